#pragma once

// Starts the client's login service for a test, as the window does: the
// client's bus service registered (the account client stand-in calls it
// back), the service made on its thread with a token time-out long enough
// for a loaded machine. Only what links the client library includes this.
#include "accountstandincontrol.h"

#include "app/dbusmanager.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"

#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>

namespace LoginService {

// Null when the client's bus name could not be taken.
inline AccountProxy *start(int tokenTimeoutMs = 10000)
{
    if (DBusManager::instance()->registerDBus() != DBusManager::Registration::Registered)
        return nullptr;
    AccountProxy *account = AccountProxy::instance();
    QMetaObject::invokeMethod(
        account->manager(),
        [manager = account->manager(), tokenTimeoutMs] {
            manager->init();
            manager->setTokenTimeoutMs(tokenTimeoutMs);
        },
        Qt::BlockingQueuedConnection);
    return account;
}

// start() against the account stand-ins: the login configuration names
// `clientId` and the token route of the store-server stand-in at `address`,
// and the user's profile has been asked once. Null when any step fails.
inline AccountProxy *startWithStandins(const QString &clientId, const QString &address)
{
    if (!AccountStandins::writeLoginConfig(clientId, QStringLiteral("base,user:read"), address))
        return nullptr;
    AccountProxy *account = start();
    if (!account)
        return nullptr;
    QSignalSpy profile(account, &AccountProxy::sig_UserInfo);
    QMetaObject::invokeMethod(
        account->manager(), [manager = account->manager()] { manager->getUserInfo(); },
        Qt::BlockingQueuedConnection);
    return QTest::qWaitFor([&profile] { return !profile.isEmpty(); }, 10000) ? account : nullptr;
}

// Logs in through the account client stand-in's answer with `code`; true
// once the service reports the user logged in.
inline bool logIn(AccountProxy *account, AccountClientControl &client, const QString &code)
{
    QSignalSpy changes(account, &AccountProxy::sig_stateChanged);
    if (!client.setAnswer(AccountClientControl::authorized(code)))
        return false;
    account->login();
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant> &change : changes) {
                if (change.constFirst().value<StoreService::LoginState>() == StoreService::LoggedIn)
                    return true;
            }
            return false;
        },
        10000);
}

// Signs the user out and brings the account daemon stand-in back to its
// start with the service's state LoggedOut, so that a case begins signed
// out; false when a step fails.
inline bool signOut(AccountProxy *account, AccountDaemonControl &daemon)
{
    QSignalSpy signedOut(account, &AccountProxy::sig_stateChanged);
    account->logout();
    if (!signedOut.wait(10000) || !daemon.reset())
        return false;
    QMetaObject::invokeMethod(
        account->manager(), [manager = account->manager()] { manager->setLoginState(StoreService::LoggedOut); },
        Qt::BlockingQueuedConnection);
    return true;
}

} // namespace LoginService
