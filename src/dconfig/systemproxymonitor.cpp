#include "dconfig/systemproxymonitor.h"

SystemProxyMonitor *SystemProxyMonitor::instance()
{
    return CSingleton<SystemProxyMonitor>::getInstace();
}

SystemProxyMonitor::SystemProxyMonitor(QObject *parent)
    : QObject(parent)
{
}

SystemProxyMonitor::~SystemProxyMonitor()
{
    CSingleton<SystemProxyMonitor>::forget(this);
}
