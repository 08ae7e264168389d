#pragma once

#include "common/storeservice_login.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class AccountManager;
class QThread;

// Where the account client program is on the session bus: it shows the
// authorisation dialog and calls the client's bus methods "OnAuthorized"
// and "OnCancel" back.
struct AccountClientAddress
{
    QString service;
    QString path;
    QString interface;
};

// The one object through which the program uses the login service: it owns
// the service (AccountManager) and the thread it runs on, sends requests to
// it as queued signals, passes its signals on, and reads its state directly
// for callers on any thread.
class AccountProxy : public QObject
{
    Q_OBJECT
public:
    // Made on first use, without a parent, on the GUI thread; destroyed when
    // the application object is (the service's thread is stopped first).
    static AccountProxy *instance();
    // The facade when it has been made; never makes one. Any thread.
    static AccountProxy *existingInstance();

    // The home sync client on the Home edition (2), else the account client.
    static AccountClientAddress accountClient(int edition);
    // The same for the edition this system runs.
    static AccountClientAddress accountClient();

    ~AccountProxy() override;

    // The login service, for tests that set its seams before they use it.
    AccountManager *manager() const;

public Q_SLOTS:
    void login();
    void logout();
    void authorize(const QString &clientID, const QStringList &scopes, const QString &callback, const QString &state);
    void initLoginState(bool isNetAvalible);
    // The client's bus service hands the account client's answers here.
    void authorized(const QString &code, const QString &state);
    void loginCanceled();

    // Direct, in the caller's thread.
    StoreService::LoginState getCurrentLoginState();
    QString getToken();
    QVariantMap getUserInfoCache();
    void saveLogstate();

    void slot_onAuthorized(bool ok, QString credtial, QString secret);

Q_SIGNALS:
    // Requests, queued to the service's thread.
    void sig_login();
    void sig_logout();
    void sig_authorize(QString clientID, QStringList scopes, QString callback, QString state);
    void sig_getUserInfo();
    void sig_authorized(QString code, QString state);
    void sig_cancelLogin();

    // The service's signals, passed on.
    void userInfoChanged(QVariantMap info);
    void sig_UserInfo(QVariantMap info);
    void sig_authorizeComplete();
    void sig_logoutComplete();
    void sig_onUserInfoChanged(bool loggedIn);
    void sig_stateChanged(StoreService::LoginState iState);
    void sig_loginCancled();
    void sig_onAuthorized(bool ok, QString credtial, QString secret);

private:
    AccountProxy();

    AccountManager *m_manager = nullptr;
    QThread *m_thread = nullptr;
};
