#pragma once

#include "common/csingleton.h"
#include "common/dbusendpoint.h"

#include <QObject>
#include <QString>

// The parental-control service's two guard switches, as its configuration
// manager on the system bus holds them, followed through its "valueChanged"
// signal. For the GUI thread: the getters never call out, and every read
// goes out without waiting and lands when the service answers. Reached
// through CSingleton<ChildrenGuardConfigManager>.
class ChildrenGuardConfigManager : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ChildrenGuard.ConfigManager";
    static constexpr const char *kPath = "/com/orvane/daemon/ChildrenGuard/ConfigManager";
    static constexpr const char *kInstallGuardKey = "AppInstallGuardEnable";
    static constexpr const char *kUseGuardKey = "AppUseGuardEnable";

    // Reads both switches (the install guard first) and follows their changes.
    explicit ChildrenGuardConfigManager(QObject *parent = nullptr);
    ~ChildrenGuardConfigManager() override;

    // The switches as last read; false until the service has answered.
    bool isAppInstallGuardEnable() const { return m_appInstallGuardEnable; }
    bool isAppUseGuardEnable() const { return m_appUseGuardEnable; }

    // Read one switch again. A failed read keeps the switch as it was.
    void checkIsAppInstallGuardEnable();
    void checkIsAppUseGuardEnable();

Q_SIGNALS:
    // A read of `key` was answered; `enabled` is the switch now.
    void sigGuardSwitchRead(const QString &key, bool enabled);

public Q_SLOTS:
    // The service changed `key`: that switch is read again; other keys are ignored.
    void onConfigChanged(const QString &key);

private:
    struct Switch
    {
        const char *key;
        const char *logName; // "AppInstallGuardEnabled" or "AppUseGuardEnabled"
        bool *value;
        int *lastRead;       // the newest read asked; older answers are dropped
    };

    void read(const Switch &guard);
    Switch installSwitch();
    Switch useSwitch();

    DBusEndpoint m_interface;
    bool m_appInstallGuardEnable = false;
    bool m_appUseGuardEnable = false;
    int m_installReads = 0;
    int m_useReads = 0;
};
