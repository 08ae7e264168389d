#pragma once

// The sign-in and sign-out of the ratings screens' tests, against the
// account stand-ins: each sign-in with a new authorisation code.
#include "accountstandincontrol.h"

#include "services/account/accountproxy.h"

#include <QSignalSpy>
#include <QTest>

namespace RatingsCard {

class Signing
{
public:
    explicit Signing(AccountProxy *account = nullptr)
        : m_account(account)
    {
    }
    void setAccount(AccountProxy *account) { m_account = account; }

    // The next login the client starts ends signed in.
    bool answerNextLogin()
    {
        return m_client.reset()
            && m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-%1").arg(++m_logins)));
    }

    bool signIn()
    {
        if (m_account->getCurrentLoginState() == StoreService::LoggedIn)
            return true;
        if (!answerNextLogin())
            return false;
        // The service sets its state on its own thread and tells it by a
        // queued signal: the sign-in has ended for the screens, and the
        // test, once that signal is here.
        QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
        m_account->login();
        return QTest::qWaitFor(
            [&changes]() {
                return !changes.isEmpty()
                    && changes.constLast().constFirst().value<StoreService::LoginState>() == StoreService::LoggedIn;
            },
            20000);
    }

    bool signOut()
    {
        // The account service reports the user signed out as a failed login.
        QSignalSpy signedOut(m_account, &AccountProxy::sig_stateChanged);
        m_account->logout();
        if (!signedOut.wait(20000) || m_account->getCurrentLoginState() == StoreService::LoggedIn)
            return false;
        // The desktop account signed in again unheard, so that the next
        // login of the store can end.
        return m_daemon.setSilent(true) && m_daemon.setProfile(AccountDaemonControl::startProfile())
            && m_daemon.setSilent(false);
    }

private:
    AccountProxy *m_account = nullptr;
    AccountDaemonControl m_daemon;
    AccountClientControl m_client;
    int m_logins = 0;
};

} // namespace RatingsCard
