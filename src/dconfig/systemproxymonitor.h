#pragma once

#include "common/csingleton.h"

#include <QObject>

// The process-wide desktop proxy monitor. Created on its first use on the GUI
// thread, without a parent; deleted at quit, after which instance() is null.
class SystemProxyMonitor : public QObject
{
    Q_OBJECT

public:
    static SystemProxyMonitor *instance();
    ~SystemProxyMonitor() override;

private:
    friend class CSingleton<SystemProxyMonitor>;
    explicit SystemProxyMonitor(QObject *parent = nullptr);
};
