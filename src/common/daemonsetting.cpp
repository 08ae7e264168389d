/*
 * Creates the settings object on first request and ends its singleton when it is destroyed.
 */
#include "common/daemonsetting.h"

DaemonSetting *DaemonSetting::instance()
{
    return CSingleton<DaemonSetting>::getInstace();
}

DaemonSetting::DaemonSetting(QObject *parent)
    : QObject(parent)
{
}

DaemonSetting::~DaemonSetting()
{
    CSingleton<DaemonSetting>::forget(this);
}
