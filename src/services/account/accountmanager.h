#pragma once

#include "common/storeservice_header.h"
#include "common/storeservice_login.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class OrvaneIDInterface;
class QTimer;
class WebRequestRunner;
struct WebReply;

// Logs the desktop user into the store with the system account: the account
// client authorises the store (a code grant with a state token), the code is
// exchanged for an access token at the account web service, and the token is
// refreshed at 80 per cent of its lifetime. Lives on a thread of its own that
// AccountProxy runs; reached only through that facade.
//
// A failed refresh keeps the token it had and tries again with a growing
// pause until the token's lifetime is over; only then does the login end
// (state 1). One token request runs at a time.
//
// Threads: the slots run on the service's thread; getToken, getUserInfoCache,
// getLoginState and saveLogstate may be called from any thread. One mutex
// guards the state, the user information and the token's age; it is never
// held while a signal is emitted or the bus or network is used.
class AccountManager : public QObject
{
    Q_OBJECT
public:
    // The account client program on the session bus.
    struct DBusInterface
    {
        QString service;
        QString path;
        QString interface;
    };

    explicit AccountManager(QObject *parent = nullptr);
    ~AccountManager() override;

    // The client id and scopes this login asks for.
    QString clientId() const;
    QStringList scopes() const;
    DBusInterface accountClient() const;

    // Test seams: the time limit of a token request (5000 ms) and the length
    // of one second of token lifetime (1000 ms).
    void setTokenTimeoutMs(int ms);
    void setSecondLengthMs(int ms);
    // A token lifetime as a reply or the profile gives it ("expires_in"), in
    // whole seconds: 0 when it is none, no number or below a second; at most
    // INT_MAX, so that every product with a second's length stays in range.
    static qint64 lifetimeSeconds(const QVariant &expiresIn);
    // `expiresIn` seconds in milliseconds, at most INT_MAX: a lifetime longer
    // than a timer can run counts as the longest a timer runs.
    static qint64 lifetimeMs(qint64 expiresIn, int secondMs = 1000);
    // The refresh interval for a lifetime of `expiresIn` seconds: 80 per cent
    // of it, at least one second and at most a day (in units of `secondMs`).
    static qint64 refreshIntervalMs(qint64 expiresIn, int secondMs = 1000);
    // The token's timers, made by init(), on the service's thread: the
    // refresh, the end of the token's lifetime and the next try after a
    // failed refresh. Tests read their intervals and end them at once.
    QTimer *refreshTimer() const;
    QTimer *expiryTimer() const;
    QTimer *retryTimer() const;

public Q_SLOTS:
    // Makes what lives on the service's thread and fills the identity of the
    // token requests (it waits for the system facts); queued by the facade
    // once the service is there. Never on the GUI thread.
    void init();

    void login();
    void authorize(const QString &clientID, const QStringList &scopes, const QString &callback, const QString &state);
    void OnAuthorized(const QString &code, const QString &state);
    void onLoginCanceled();
    void logout();
    void initLoginState(bool isNetAvalible);
    QVariantMap getUserInfo();
    QVariantMap getUserInfoCache();
    StoreService::LoginState getLoginState();
    void setLoginState(StoreService::LoginState iState);
    // The access token while logged in and the token is alive; else empty.
    QString getToken();
    void saveLogstate();
    QString getTokenUrl();
    bool isPreEnviroment();
    // Starts a token request unless one runs (then it follows that one).
    bool requestSecret();

Q_SIGNALS:
    void sig_stateChanged(StoreService::LoginState iState);
    void userInfoChanged(QVariantMap info);
    void sig_UserInfo(QVariantMap info);
    void sig_onUserInfoChanged(bool loggedIn);
    void sig_authorizeComplete();
    void sig_logoutComplete();
    void sig_loginCancled();
    void sig_onAuthorized(bool ok, QString credtial, QString secret);

private:
    enum class Purpose { Login, Refresh };

    void startTokenRequest(Purpose purpose);
    void tokenReplied(Purpose purpose, const WebReply &reply);
    bool storeToken(const QByteArray &body);
    void finishLogin(bool tokenOk);
    void refreshFailed();
    void onUserInfoChanged(const QVariantMap &info);
    // The profile merged into the user information, the token's entries kept.
    QVariantMap mergeProfile(const QVariantMap &profile);
    // Sets the state under the lock; 1 and 2 also drop the token and stop the timers.
    void enterState(StoreService::LoginState state);
    void startRefreshTimers(qint64 expiresIn);
    void stopRefreshTimers();
    bool tokenAlive() const; // under m_mutex
    qint64 storedLifetime() const; // under m_mutex: the token's lifetime in seconds
    static void call(const DBusInterface &client, const QString &method, const QVariantList &arguments);

    mutable QMutex m_mutex;
    StoreService::LoginState m_state = StoreService::LoggedOut; // guarded by m_mutex
    QVariantMap m_userInfo;                                       // guarded by m_mutex
    QElapsedTimer m_tokenAge;                                     // guarded by m_mutex; since the last token

    QTimer *m_refreshTimer = nullptr; // made by init(), on the service's thread
    QTimer *m_expiryTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    int m_retryMs = 0;
    WebRequestRunner *m_runner = nullptr;
    OrvaneIDInterface *m_account = nullptr;
    bool m_tokenRequestRunning = false;
    bool m_loginQueued = false;   // a login's token request waits for the running one
    bool m_refreshQueued = false;

    DBusInterface m_accountClient;
    bool m_isPre = false;
    QString m_loginClientId;
    QStringList m_loginScopes;
    QString m_loginAddress;
    QString m_clientId;
    QStringList m_scopes;
    QString m_code;
    QString m_stateSent;
    StoreService::_Request_Pulic_Header m_identity; // filled by init()
    int m_tokenTimeoutMs = 5000;
    int m_secondMs = 1000;
};
