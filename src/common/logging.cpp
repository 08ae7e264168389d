/*
 * Builds each log category on its first call, with debug and every more severe level enabled by
 * default.
 */
#include "common/logging.h"

const QLoggingCategory &logMain()
{
    static const QLoggingCategory category("com.orvane.ware-loft.client", QtDebugMsg);
    return category;
}

const QLoggingCategory &logPerformance()
{
    static const QLoggingCategory category("com.orvane.ware-loft.client.performance", QtDebugMsg);
    return category;
}
