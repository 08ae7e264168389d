#pragma once

#include "common/csingleton.h"
#include "dconfig/manualproxyconfig.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

class GSettingsObject;

// Mirrors the desktop's proxy settings into the process's proxy environment
// variables and makes Qt's network requests follow the system proxy
// configuration. Runs on the thread that made it, whose GLib main context
// must be iterated; the environment is changed only there.
//
// The process-wide monitor is created on its first use, without a parent, and
// deleted at quit, after which instance() is null. A host that owns its own
// (a plug-in, a test) may construct one directly.
//
// With the desktop's schemas not installed the mode stays empty, every kind
// is invalid and nothing is mirrored.
class SystemProxyMonitor : public QObject
{
    Q_OBJECT

public:
    static SystemProxyMonitor *instance();
    explicit SystemProxyMonitor(QObject *parent = nullptr);
    ~SystemProxyMonitor() override;

    static QString schemaId();
    // The seven mirrored variables, each present, empty when unset. Holds
    // credentials: never log it.
    static QVariantMap getEnvironment();

    QString mode() const { return m_mode; }
    const ManualProxyConfig *manualProxyConfig(ManualProxyType proxyType) const;
    // Sets the application-wide proxy to the first valid kind of https, http
    // and socks, or to the default proxy.
    void resetApplicationManualProxy();

Q_SIGNALS:
    void sigEnvironmentChanged();

private Q_SLOTS:
    void slotGSettingsValueChanged(const QString &key);
    void slotManualProxyConfigChanged(ManualProxyType proxyType);

private:
    void applyMode();
    void applyIgnoreHosts();
    QString proxyAddress(ManualProxyType proxyType) const;

    GSettingsObject *m_settings = nullptr;
    QString m_mode;
    QMap<ManualProxyType, ManualProxyConfig *> m_manualProxyConfigs;
    bool m_initialised = false;
};
