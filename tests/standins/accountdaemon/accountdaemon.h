#pragma once

#include "virtualstandin.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

// The stand-in account daemon: "com.orvane.orvaneid" at "/com/orvane/orvaneid" with the
// read-only property "UserInfo" (a{sv}, the signed-in user's profile) and "Logout" (no
// arguments). The property is read through "org.freedesktop.DBus.Properties"; those reads
// are recorded and scriptable like the method. Every change of the profile is announced
// with "PropertiesChanged" from the same object, unless a test silenced the daemon.
class AccountDaemon : public VirtualStandin
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.orvaneid";
    static constexpr const char *kPath = "/com/orvane/orvaneid";
    static constexpr const char *kInterface = "com.orvane.orvaneid";

    // The profile at start and after Reset: signed in as "tester".
    static QVariantMap startProfile();

    explicit AccountDaemon(const QDBusConnection &bus, QObject *parent = nullptr);
    ~AccountDaemon() override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void answerProperties(const QDBusMessage &message);
    void answerLogout(const QDBusMessage &message);
    void signOut();
    void setProfile(const QVariantMap &profile);
    // Sends "PropertiesChanged" for `interface` with the current profile.
    void announce(const QString &interface);
    void answer(const QDBusMessage &call, const QDBusMessage &reply);
    QString configure(const QString &key, const QVariant &value);
    void reset();

    QVariantMap m_profile;
    bool m_silent = false;
};
