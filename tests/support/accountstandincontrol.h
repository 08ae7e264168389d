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
    // The start profile with "Region" set to `region` (left out when empty),
    // announced as setProfile() does.
    bool setRegion(const QString &region);
    // Later changes, by setProfile() or "Logout", are not announced.
    bool setSilent(bool silent);
    // Announces the current profile, unchanged, as a change of `interface`'s properties.
    bool announceProfile(const QString &interface = kInterface);
};

// Drives the account client stand-in under one of its two names on the session bus. It
// records "Register" and "Authorize" and calls the store client's bus service
// ("com.home.wareloft.client") back as set here.
class AccountClientControl : public StandinControl
{
    Q_OBJECT

public:
    enum class Form {
        OrvaneId, // "com.orvane.orvaneid.Client" at "/com/orvane/orvaneid/Client"
        HomeSync, // "com.orvane.home.sync.Client" at "/com/orvane/home/sync/Client"
    };
    // The service name, also the object's interface.
    static QString serviceOf(Form form);
    static QString pathOf(Form form);

    explicit AccountClientControl(Form form = Form::OrvaneId,
                                  const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                  QObject *parent = nullptr);

    // The dialog's answers: "OnAuthorized" with the code and the state token the
    // "Authorize" carried (or, for a call back now, the latest one), "OnAuthorized" with the
    // code and another state token (the code holds no ":"), "OnCancel".
    static QString authorized(const QString &code);
    static QString authorized(const QString &code, const QString &state);
    static QString cancelled();

    // How every later "Authorize" is answered; an empty answer: not at all (the default).
    bool setAnswer(const QString &answer);
    // Calls back now; authorized(code) is refused while no "Authorize" has arrived.
    bool callBack(const QString &answer);
};

namespace AccountStandins {

// Writes the client's login configuration into this process's configuration
// folder, so that the store login asks for `clientId` and `scopes` ("a,b")
// at the account web service at `address` (the store-server stand-in's
// base address). Made before the login service is; false when it cannot be
// written.
bool writeLoginConfig(const QString &clientId, const QString &scopes, const QString &address);

} // namespace AccountStandins
