#pragma once

#include "common/csingleton.h"
#include "common/dbusendpoint.h"

#include <QObject>

// Whether developer mode is on, as the system's sync helper
// ("com.orvane.sync.Helper" on the system bus) says. The feedback client
// sends it along; it grants nothing. The question waits for the bus, so it
// belongs on a worker thread.
class SystemDevelopModeState : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.sync.Helper";
    static constexpr const char *kPath = "/com/orvane/sync/Helper";
    static constexpr const char *kInterface = "com.orvane.sync.Helper";

    // Created on first use, without a parent.
    static SystemDevelopModeState *instance();
    ~SystemDevelopModeState() override;

    // True without a sync helper; false when it fails or its answer is not
    // a boolean; otherwise its answer.
    bool getIsDeveloperMode() const;

    void setCallTimeoutMs(int ms);

private:
    friend class CSingleton<SystemDevelopModeState>;
    explicit SystemDevelopModeState(QObject *parent = nullptr);

    DBusEndpoint m_interface;
};
