#pragma once

#include "common/csingleton.h"

#include <QObject>

// The process-wide settings model. Created on its first use on the GUI
// thread, without a parent; deleted at quit, after which instance() is null.
class DaemonSetting : public QObject
{
    Q_OBJECT

public:
    static DaemonSetting *instance();
    ~DaemonSetting() override;

private:
    friend class CSingleton<DaemonSetting>;
    explicit DaemonSetting(QObject *parent = nullptr);
};
