#pragma once

#include <rvk/core/dsettingsbackend.h>

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The settings dialog's backend: every option names its store in the
// description's field "backend". "dconfig" options are keys of the client's
// DConfig configuration, kept as booleans; "daemon" options are configuration
// nodes of the package daemon, kept as "2" (on) or "0" (off). Options of any
// other store are not among the keys.
//
// The backend keeps the last value each store reported. Reads answer from
// that cache and ask the store again; the store's answer comes back as a
// change. The daemon's calls never wait: a write counts only once the daemon
// reports the node, and one it does not report within the confirmation time
// puts the option back to the cached value. GUI thread only.
class CustomDaemonSettingsBackend : public Rvk::Core::DSettingsBackend
{
    Q_OBJECT

public:
    static constexpr int kDefaultConfirmTimeoutMs = 3000;

    explicit CustomDaemonSettingsBackend(QObject *parent = nullptr);
    // The package daemon on `bus` instead of the system bus.
    CustomDaemonSettingsBackend(const QDBusConnection &bus, QObject *parent);
    ~CustomDaemonSettingsBackend() override;

    // `options`: full key -> {"backend": store name, "default": bool}. When
    // two full keys end in the same key, the one that sorts last wins.
    void initKeyAndDefaultValue(const QMap<QString, QVariant> &options);

    // The short keys (the part after the last "."), sorted.
    QStringList keys() const override;
    // The cached value of a short key as a boolean; an empty text for a key
    // that is not among the keys. Also asks the key's store again.
    QVariant getOption(const QString &key) const override;

    // How long a daemon write may stay unreported.
    void setConfirmTimeoutMs(int ms);

protected Q_SLOTS:
    void doSync() override;
    // `key` is a full key.
    void doSetOption(const QString &key, const QVariant &value) override;

private Q_SLOTS:
    void slotConfigNodeStatusChanged(const QString &nodeName, const QString &status);
    void slotDConfigValueChanged(const QString &appId, const QString &name, const QString &subpath,
                                 const QString &key, const QVariant &value);

private:
    struct Private;

    QString backendOf(const QString &shortKey) const;
    void writeNode(const QString &nodeName, const QString &value);
    void confirmTimedOut(const QString &nodeName);

    std::unique_ptr<Private> d;
    QMap<QString, QString> m_backendMap; // full key -> store name
    QMap<QString, QString> m_fullKeyMap; // short key -> full key
    QMap<QString, QVariant> m_valueMap;  // short key -> last known value
};
