#pragma once

#include "standincontrol.h"

#include <QVariantMap>

// Drives the account daemon stand-in: "com.orvane.orvaneid" at "/com/orvane/orvaneid" on
// the session bus, whose "UserInfo" property is the desktop user's profile.
class AccountDaemonControl : public StandinControl
{
    Q_OBJECT

public:
    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

    explicit AccountDaemonControl(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                  QObject *parent = nullptr);

    // The profile at start and after reset(): signed in as "tester", with one entry
    // ("Nickname") that the client does not read.
    static QVariantMap startProfile();

    // Replaces the profile, announced with "PropertiesChanged" unless silenced.
    bool setProfile(const QVariantMap &profile);
    // Later changes, by setProfile() or "Logout", are not announced.
    bool setSilent(bool silent);
    // Announces the current profile, unchanged, as a change of `interface`'s properties.
    bool announceProfile(const QString &interface = kInterface);
};
