/*
 * Registers one type twice, as queued signals look argument types up by spelling.
 */
#include "common/appstatus.h"

void AppStatus::registerMetaTypes()
{
    qRegisterMetaType<AppStatus>("AppStatus");
    qRegisterMetaType<AppStatus>("AppControlBaseWidget::AppStatus");
}
