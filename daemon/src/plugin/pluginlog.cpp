/*
 * Builds the logging category on the first call and returns that same object afterwards.
 */
#include "plugin/pluginlog.h"

extern "C" PLUGIN_EXPORT const QLoggingCategory &logMain()
{
    static const QLoggingCategory category("com.orvane.ware-loft.session-daemon", QtDebugMsg);
    return category;
}
