// The login end to end on a private session bus: the account daemon and the
// account client stand-ins, the client's own bus service that receives the
// callbacks, and the store-server stand-in's token route.
#include "accountstandincontrol.h"
#include "debuglines.h"
#include "loginservice.h"
#include "messagecapture.h"
#include "storeservercontrol.h"

#include "app/dbusmanager.h"
#include "common/systempaths.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"

#include <rvk/core/dlogmanager.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <limits>

using StoreService::LoginState;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Lists the announced states in order, as plain numbers so that whole sequences can be compared.
// The cases below pair 3 with LoggedIn and 1 with LoginFailed; 4 is the first state a login
// announces.
QList<int> states(const QSignalSpy &spy)
{
    QList<int> seen;
    for (const QList<QVariant> &arguments : spy)
        seen.append(arguments.constFirst().value<LoginState>());
    return seen;
}

} // namespace

// The helpers split by thread: login() and the signal spies are used from the test thread, while
// timers are touched only inside onService(). Spies are made before the call they watch, since a
// signal sent earlier is not recorded.
class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void fullLoginReachesLoggedIn();
    void refreshFollowsTheLifetime();
    void failedRefreshKeepsTheTokenUntilItExpires();
    void otherStateTokenFailsWithoutARequest();
    void cancelEmitsOnlyTheCancel();
    void zeroLifetimeFailsTheLogin();
    void hugeLifetimeLeavesWorkingTimers_data();
    void hugeLifetimeLeavesWorkingTimers();
    void failedTokenRequestsLogNoSecret();
    void logoutEndsOnceTheDaemonSignsOut();
    void callbackFromAnotherPeerIsIgnored();
    void profileChangeKeepsTheToken();
    void startUpLogsInASignedInUser();

private:
    // Runs `work` on the login service's thread and waits for it.
    template <typename Work>
    void onService(Work work)
    {
        // The call blocks until `work` has run, so lambdas may capture the caller's locals by
        // reference. It must come from another thread than the manager's: a blocking queued call
        // to its own thread would wait for itself forever.
        QMetaObject::invokeMethod(m_account->manager(), work, Qt::BlockingQueuedConnection);
    }
    // False when the state is not announced within ten seconds. Other states passed on the way do
    // not matter.
    bool loginTo(LoginState state);
    using ServiceTimer = QTimer *(AccountManager::*)() const;
    // The interval of one of the service's timers while it runs, else 0.
    int running(ServiceTimer timer);
    // Stops the timer and does what its end does, at once.
    void fire(ServiceTimer timer);

    QTemporaryDir m_home;
    StoreServerControl m_server;
    // Comes from LoginService::start() and is not deleted here. It is null until initTestCase()
    // has run.
    AccountProxy *m_account = nullptr;
    AccountDaemonControl m_daemon;
    AccountClientControl m_client;
};

void TestLogin::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The folders are redirected before the service starts, so that it finds the login
    // configuration written below and not the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    SystemPaths::setStagedRoot(m_home.filePath(QStringLiteral("root")));
    // The server has to be running before the configuration is written, because that file contains
    // its address.
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));

    // The account web service is the stand-in, named by the login configuration.
    QVERIFY(AccountStandins::writeLoginConfig(kClientId, QStringLiteral("base,user:read"), m_server.baseAddress()));

    m_account = LoginService::start();
    QVERIFY(m_account);
    QSignalSpy profile(m_account, &AccountProxy::sig_UserInfo);
    onService([manager = m_account->manager()] { manager->getUserInfo(); });
    QTRY_COMPARE(profile.size(), 1);
    // Proves that the service took its client from the written configuration and not from its
    // built-in one.
    QCOMPARE(m_account->manager()->clientId(), kClientId);
}

void TestLogin::init()
{
    QVERIFY2(m_client.reset(), qPrintable(m_client.lastError()));
    QVERIFY(m_server.reset());
    // Each case begins signed out, with nothing of the last one's login kept.
    QSignalSpy signedOut(m_account, &AccountProxy::sig_stateChanged);
    m_account->logout();
    QVERIFY(signedOut.wait(5000)); // the sign-out's state, announced after the profile
    // The sign-out passes through the daemon and changes it; a reset made before that would be
    // spoilt by it.
    QVERIFY2(m_daemon.reset(), qPrintable(m_daemon.lastError()));
    // A sign-out announces state 1, the number that goes with LoginFailed, so the starting state
    // is set by hand.
    onService([manager = m_account->manager()] { manager->setLoginState(StoreService::LoggedOut); });
    QVERIFY(m_account->getUserInfoCache().isEmpty());
}

// Takes the timer through a getter of the manager, such as refreshTimer. The result is the timer's
// full interval and not the time left, so comparisons stay exact however late they are made.
int TestLogin::running(ServiceTimer timer)
{
    int interval = 0;
    onService([manager = m_account->manager(), timer, &interval] {
        const QTimer *t = (manager->*timer)();
        interval = t->isActive() ? t->interval() : 0;
    });
    return interval;
}

// Emits the timer's own signal, so whatever is connected to it runs as after a real timeout.
void TestLogin::fire(ServiceTimer timer)
{
    onService([manager = m_account->manager(), timer] {
        QTimer *t = (manager->*timer)();
        // Without this stop a repeating timer, or one close to its end, could go off a second time
        // by itself.
        t->stop();
        QMetaObject::invokeMethod(t, "timeout");
    });
}

// Looks through every state since the call, so a state that is quickly followed by another is
// still found.
bool TestLogin::loginTo(LoginState state)
{
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    m_account->login();
    return QTest::qWaitFor([&] { return states(changes).contains(state); }, 10000);
}

void TestLogin::fullLoginReachesLoggedIn()
{
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-1"))));
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QSignalSpy authorised(m_account, &AccountProxy::sig_authorizeComplete);
    m_account->login();
    QTRY_VERIFY_WITH_TIMEOUT(states(changes).contains(3), 10000);
    // Comparing the whole list also rules out repeated states and any detour between the start and
    // the end of the login.
    QCOMPARE(states(changes), (QList<int>{4, 5, 3}));
    QCOMPARE(authorised.size(), 1);
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);

    const QStringList handedOut = m_server.accessTokens();
    // One token handed out means that the code was exchanged once and no refresh slipped in.
    QCOMPARE(handedOut.size(), 1);
    QCOMPARE(m_account->getToken(), handedOut.constFirst());
    const QVariantMap info = m_account->getUserInfoCache();
    QCOMPARE(info.value(QStringLiteral("UserID")).toString(), QStringLiteral("1001"));
    QCOMPARE(info.value(QStringLiteral("Nickname")).toString(), QStringLiteral("Tester"));
    QCOMPARE(info.value(QStringLiteral("userName")).toString(), QStringLiteral("tester"));

    // What the account client was asked.
    const QList<StandinCall> registered = m_client.calls(QStringLiteral("Register"));
    QCOMPARE(registered.size(), 1);
    QCOMPARE(registered.constFirst().args.value(0).toString(), kClientId);
    QCOMPARE(registered.constFirst().args.value(1).toString(), QStringLiteral("com.home.wareloft.client"));
    const QList<StandinCall> authorize = m_client.calls(QStringLiteral("Authorize"));
    QCOMPARE(authorize.size(), 1);
    // The scopes are one comma-separated text in the configuration and must reach the client as a
    // list.
    QCOMPARE(authorize.constFirst().args.value(1).toStringList(),
             (QStringList{QStringLiteral("base"), QStringLiteral("user:read")}));
    QCOMPARE(authorize.constFirst().args.value(2).toString(),
             m_server.baseAddress() + QStringLiteral("/account/kestrid/callback/ware-loft"));
    // The state token differs with each login, so only its form can be checked: 32 lowercase
    // hexadecimal digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                .match(authorize.constFirst().args.value(3).toString())
                .hasMatch());

    // The token request: its values encoded, only the two headers of the account form.
    const QList<StoreServerRequest> token = m_server.requests(QStringLiteral("accessToken"));
    QCOMPARE(token.size(), 1);
    QCOMPARE(token.constFirst().queryItems().queryItemValue(QStringLiteral("code")), QStringLiteral("code-1"));
    QCOMPARE(token.constFirst().queryItems().queryItemValue(QStringLiteral("clientId")), kClientId);
    // The exchange of a code and a refresh use the same route; this item is what tells them apart.
    QVERIFY(!token.constFirst().queryItems().hasQueryItem(QStringLiteral("refreshToken")));
    QVERIFY(token.constFirst().hasHeader("versionType"));
    QVERIFY(token.constFirst().header("user-agent").contains(" youth_sys/"));
    QVERIFY(!token.constFirst().hasHeader("token"));
}

void TestLogin::refreshFollowsTheLifetime()
{
    // A lifetime of 20 s: the refresh is due at 16 s, which the test does not wait for.
    QVERIFY(m_server.setTokenReply(20));
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-2"))));
    QVERIFY(loginTo(StoreService::LoggedIn));
    // Four fifths of 20 s is 16 s, and the token itself runs out at 20 s. The retry timer reads 0
    // because no refresh has failed yet.
    QCOMPARE(running(&AccountManager::refreshTimer), 16000);
    QCOMPARE(running(&AccountManager::expiryTimer), 20000);
    QCOMPARE(running(&AccountManager::retryTimer), 0);
    fire(&AccountManager::refreshTimer);
    // The count includes the login's own token request, so the refresh is the second one, at index
    // 1.
    const auto requests = m_server.waitForRequests(2, QStringLiteral("accessToken"), 10000);
    QVERIFY(requests);
    QCOMPARE(requests->at(1).queryItems().queryItemValue(QStringLiteral("refreshToken")),
             m_server.refreshTokens().constFirst());
    // The request reaches the server before the client has dealt with the reply, so the new token
    // has to be waited for. value(1) gives an empty text while there is no second token, and that
    // cannot match the one still held.
    QTRY_COMPARE_WITH_TIMEOUT(m_account->getToken(), m_server.accessTokens().value(1), 5000);
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);
    // The new token's lifetime starts the timers again.
    QCOMPARE(running(&AccountManager::refreshTimer), 16000);
}

// Walks through the three timers in turn: refresh, retry, expiry. Failures move the next try
// further away but leave the login alone; only the end of the lifetime takes the token and the
// state.
void TestLogin::failedRefreshKeepsTheTokenUntilItExpires()
{
    // With 50 s the refresh would come at 40 s and the expiry at 50 s, which leaves room to set
    // both off by hand first.
    QVERIFY(m_server.setTokenReply(50));
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-3"))));
    QVERIFY(loginTo(StoreService::LoggedIn));
    const QString token = m_account->getToken();
    QVERIFY(!token.isEmpty());
    // Matches refreshes only, and has no times() limit because both the refresh and its retry have
    // to fail.
    QVERIFY(m_server.addFault(StoreServerFault::httpStatus(QStringLiteral("accessToken"), 500)
                                  .matching(QStringLiteral("refreshToken="))));

    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    // The refresh fails: the token stays, and the next try comes after a
    // second, the one after that after two.
    fire(&AccountManager::refreshTimer);
    QVERIFY(m_server.waitForRequests(2, QStringLiteral("accessToken"), 10000));
    // The retry timer starts once the failed reply has been handled, which is later than the
    // request's arrival at the server.
    QTRY_COMPARE_WITH_TIMEOUT(running(&AccountManager::retryTimer), 1000, 10000);
    QCOMPARE(m_account->getToken(), token);
    fire(&AccountManager::retryTimer);
    QVERIFY(m_server.waitForRequests(3, QStringLiteral("accessToken"), 10000));
    // fire() stopped this timer, so 2000 can only come from a new start after the second failure:
    // the wait doubled from 1000.
    QTRY_COMPARE_WITH_TIMEOUT(running(&AccountManager::retryTimer), 2000, 10000);
    QCOMPARE(m_account->getToken(), token);
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);

    // Then the lifetime is over.
    fire(&AccountManager::expiryTimer);
    QTRY_VERIFY_WITH_TIMEOUT(states(changes).contains(1), 10000);
    QCOMPARE(m_account->getToken(), QString());
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoginFailed);
    // No further try may follow once the token is gone.
    QCOMPARE(running(&AccountManager::retryTimer), 0);
}

// The answer carries a code but a state token that is not the one sent with Authorize. The login
// ends before the code goes anywhere, so the server sees no token request.
void TestLogin::otherStateTokenFailsWithoutARequest()
{
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-4"), QStringLiteral("forged"))));
    QVERIFY(loginTo(StoreService::LoginFailed));
    QVERIFY(m_server.requests(QStringLiteral("accessToken")).isEmpty());
    QCOMPARE(m_account->getToken(), QString());
}

void TestLogin::cancelEmitsOnlyTheCancel()
{
    QVERIFY(m_client.setAnswer(AccountClientControl::cancelled()));
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QSignalSpy cancelled(m_account, &AccountProxy::sig_loginCancled);
    m_account->login();
    QVERIFY(cancelled.wait(10000));
    // The state reads LoginFailed afterwards although no signal announced it: a listener learns of
    // a cancel from sig_loginCancled alone.
    QCOMPARE(states(changes), QList<int>{4});
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoginFailed);
}

// The exchange itself works and the server does answer, but a token with no lifetime is not kept,
// and the login counts as failed.
void TestLogin::zeroLifetimeFailsTheLogin()
{
    QVERIFY(m_server.setTokenReply(0));
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-5"))));
    QVERIFY(loginTo(StoreService::LoginFailed));
    QCOMPARE(m_server.requests(QStringLiteral("accessToken")).size(), 1);
    QCOMPARE(m_account->getToken(), QString());
}

// 1e16 s at 1000 ms each is 1e19, above the 64-bit limit of about 9.22e18. The second row starts
// from that limit itself, with a shorter second.
void TestLogin::hugeLifetimeLeavesWorkingTimers_data()
{
    QTest::addColumn<qint64>("expiresIn");
    QTest::addColumn<int>("secondMs");
    // In real seconds 1e16 overflows a product in milliseconds.
    QTest::newRow("1e16 seconds") << qint64(10000000000000000) << 1000;
    QTest::newRow("largest 64-bit lifetime") << std::numeric_limits<qint64>::max() << 100;
}

void TestLogin::hugeLifetimeLeavesWorkingTimers()
{
    QFETCH(qint64, expiresIn);
    QFETCH(int, secondMs);
    // Set before the login, because the timers are started with this length when the token reply
    // comes in.
    onService([secondMs, manager = m_account->manager()] { manager->setSecondLengthMs(secondMs); });
    const auto restore = qScopeGuard(
        [this] { onService([manager = m_account->manager()] { manager->setSecondLengthMs(100); }); });
    QVERIFY(m_server.setTokenReply(expiresIn));
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-11"))));
    QVERIFY(loginTo(StoreService::LoggedIn));
    QCOMPARE(m_account->getToken(), m_server.accessTokens().value(0));

    // The longest a timer runs, and a day to the refresh.
    bool active = false;
    int refreshMs = 0;
    int expiryMs = 0;
    // All three values are read in one call on the service's thread, so they belong to the same
    // moment.
    onService([&, manager = m_account->manager()] {
        active = manager->refreshTimer()->isActive() && manager->expiryTimer()->isActive();
        refreshMs = manager->refreshTimer()->interval();
        expiryMs = manager->expiryTimer()->interval();
    });
    QVERIFY(active);
    // A day counted in the row's seconds: 86400 * 1000 is 86400000 ms, and 86400 * 100 is 8640000
    // ms. Both fit an int, so only the expiry is cut to the int limit.
    QCOMPARE(refreshMs, 86400 * secondMs);
    QCOMPARE(expiryMs, std::numeric_limits<int>::max());

    // Its refresh still runs and brings the next token.
    bool fired = false;
    // The result is carried out and checked afterwards, since QVERIFY inside the lambda would
    // return from the lambda only and let the case run on.
    onService([&fired, manager = m_account->manager()] {
        fired = QMetaObject::invokeMethod(manager->refreshTimer(), "timeout");
    });
    QVERIFY(fired);
    const auto requests = m_server.waitForRequests(2, QStringLiteral("accessToken"), 10000);
    QVERIFY(requests);
    QCOMPARE(requests->at(1).queryItems().queryItemValue(QStringLiteral("refreshToken")),
             m_server.refreshTokens().constFirst());
    QTRY_COMPARE_WITH_TIMEOUT(m_account->getToken(), m_server.accessTokens().value(1), 5000);
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);
}

// Makes a login and a refresh fail while all log output is on, then searches every captured
// message and the log file for the codes, the refresh token and the client id.
void TestLogin::failedTokenRequestsLogNoSecret()
{
    // Every line the client writes: its debug lines and the address switch too.
    const QString urlDebug = SystemPaths::resolve(SystemPaths::kOpenUrlDebugFile);
    QVERIFY(QDir().mkpath(QFileInfo(urlDebug).path()));
    QFile urlDebugFile(urlDebug);
    QVERIFY(urlDebugFile.open(QIODevice::WriteOnly));
    urlDebugFile.write("true\n");
    urlDebugFile.close();
    const DebugLinesOn debugLines("com.orvane.ware-loft.client");
    QTemporaryDir logDir;
    QVERIFY(logDir.isValid());
    const QString logFile = logDir.filePath(QStringLiteral("client.log"));
    Rvk::Core::DLogManager::setLogFilePath(logFile);
    Rvk::Core::DLogManager::registerConsoleAppender();
    Rvk::Core::DLogManager::registerFileAppender();
    MessageCapture capture;
    // Declared after the log folder and the capture, so it runs before they are destroyed, also
    // when a check ends the case early. Logging is taken down while its folder still exists, and
    // the switch file is gone before the next case.
    const auto restore = qScopeGuard([&urlDebug] {
        Rvk::Core::DLogManager::reset();
        QFile::remove(urlDebug);
    });

    // A login whose token request is answered with 500.
    QVERIFY(m_server.addFault(StoreServerFault::httpStatus(QStringLiteral("accessToken"), 500).times(1)));
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("one-time-code-a"))));
    QVERIFY(loginTo(StoreService::LoginFailed));
    // A login that succeeds, then a refresh answered with 500.
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("one-time-code-b"))));
    QVERIFY(loginTo(StoreService::LoggedIn));
    const QString refreshToken = m_server.refreshTokens().value(0);
    // An empty text is contained in every line, so an empty token would make the search at the end
    // fail for the wrong reason.
    QVERIFY(!refreshToken.isEmpty());
    QVERIFY(m_server.addFault(StoreServerFault::httpStatus(QStringLiteral("accessToken"), 500)
                                  .matching(QStringLiteral("refreshToken="))));
    onService([manager = m_account->manager()] { QMetaObject::invokeMethod(manager->refreshTimer(), "timeout"); });
    // Three requests by now: the failed login, the good login and the refresh, which is at index
    // 2.
    const auto requests = m_server.waitForRequests(3, QStringLiteral("accessToken"), 10000);
    QVERIFY(requests);
    QCOMPARE(requests->at(2).queryItems().queryItemValue(QStringLiteral("refreshToken")), refreshToken);
    const QString category = QStringLiteral("com.orvane.ware-loft.client");
    // Waits for the last warning of the failed refresh, since the counts below are taken once and
    // do not wait.
    QTRY_VERIFY_WITH_TIMEOUT(capture.count(QtWarningMsg, category, QStringLiteral("Token refresh failed")) > 0, 5000);

    // Both failures were told, with what went wrong and where.
    QCOMPARE(capture.count(QtWarningMsg, category, QStringLiteral("Token request failed:")), 2);
    QCOMPARE(capture.count(QtWarningMsg, category, QStringLiteral("InternalServerError, HTTP status 500")), 2);
    // At least one address line for each of the three token requests. This shows that the lines
    // most likely to carry a secret were really written and are part of the search.
    QVERIFY(capture.count(QtDebugMsg, category, QStringLiteral("/account/kestrid/access-token")) >= 3);
    QStringList logged;
    for (const MessageCapture::Message &message : capture.messages())
        logged.append(message.text);
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString fileText = QString::fromUtf8(file.readAll());
    // Shows that the file received the client's lines; an empty file would pass the search without
    // proving anything.
    QVERIFY(fileText.contains(QLatin1String("Token request failed:")));
    logged.append(fileText.split(QLatin1Char('\n')));
    const QStringList secrets{QStringLiteral("one-time-code-a"), QStringLiteral("one-time-code-b"), refreshToken,
                              kClientId};
    for (const QString &line : logged) {
        for (const QString &secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

// Logging out has two ends: sig_logoutComplete comes first, and the state changes only after the
// daemon has signed out.
void TestLogin::logoutEndsOnceTheDaemonSignsOut()
{
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-6"))));
    QVERIFY(loginTo(StoreService::LoggedIn));
    // The daemon signs out a little later, as a real one may.
    QVERIFY(m_daemon.scriptDelay(QStringLiteral("Logout"), 300));
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QSignalSpy loggedOut(m_account, &AccountProxy::sig_logoutComplete);
    m_account->logout();
    QVERIFY(loggedOut.wait(5000));
    QVERIFY(changes.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(states(changes), QList<int>{1}, 5000);
    QCOMPARE(m_account->getToken(), QString());
    QVERIFY(m_account->getUserInfoCache().isEmpty());
}

// No answer is scripted, so the login stays open after Authorize and the case can send the
// callbacks itself.
void TestLogin::callbackFromAnotherPeerIsIgnored()
{
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    m_account->login();
    // The state token exists only once the client has been asked, so it can be read only after
    // this wait.
    QVERIFY(m_client.waitForCall(QStringLiteral("Authorize")));
    const QString state = m_client.calls(QStringLiteral("Authorize")).constFirst().args.value(3).toString();

    // The right state token, but from a peer that does not own the account client's name.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    QDBusMessage callback = QDBusMessage::createMethodCall(QStringLiteral("com.home.wareloft.client"),
                                                           QStringLiteral("/com/home/wareloft/client"),
                                                           QStringLiteral("com.home.wareloft.client"),
                                                           QStringLiteral("OnAuthorized"));
    callback << QStringLiteral("code-7") << state;
    // BlockWithGui keeps this thread's event loop running during the wait, which a plain blocking
    // call would not do. The called service belongs to this same process.
    const QDBusMessage reply = other.call(callback, QDBus::BlockWithGui, 5000);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));

    // The owner's own callback still goes through afterwards.
    QVERIFY(m_client.callBack(AccountClientControl::authorized(QStringLiteral("code-8"))));
    QTRY_VERIFY_WITH_TIMEOUT(states(changes).contains(3), 10000);
    const QList<StoreServerRequest> token = m_server.requests(QStringLiteral("accessToken"));
    // One request, with the second code: the refused callback neither started an exchange nor
    // ended the login.
    QCOMPARE(token.size(), 1);
    QCOMPARE(token.constFirst().queryItems().queryItemValue(QStringLiteral("code")), QStringLiteral("code-8"));
}

// The daemon announces another user id while a login is in place. The cached profile is replaced,
// but the token and the login state stay.
void TestLogin::profileChangeKeepsTheToken()
{
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-9"))));
    QVERIFY(loginTo(StoreService::LoggedIn));
    const QString token = m_account->getToken();

    QSignalSpy changed(m_account, &AccountProxy::userInfoChanged);
    // Starts from the daemon's usual profile, so the user id, 1001 before, is the only difference.
    QVariantMap profile = AccountDaemonControl::startProfile();
    profile.insert(QStringLiteral("UserID"), QStringLiteral("2002"));
    QVERIFY(m_daemon.setProfile(profile));
    QVERIFY(changed.wait(5000));
    QCOMPARE(m_account->getToken(), token);
    const QVariantMap info = m_account->getUserInfoCache();
    QCOMPARE(info.value(QStringLiteral("UserID")).toString(), QStringLiteral("2002"));
    // The cached profile also carries the token, so the token must still be in it after the new
    // profile has taken the old one's place.
    QCOMPARE(info.value(QStringLiteral("AccessToken")).toString(), token);
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);
}

// Starting up with a signed-in user announces 2 first and then goes through the same 4, 5, 3 as a
// login asked for by hand, without any call to login() here.
void TestLogin::startUpLogsInASignedInUser()
{
    QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-10"))));
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    m_account->initLoginState(true);
    QTRY_VERIFY_WITH_TIMEOUT(states(changes).contains(3), 10000);
    QCOMPARE(states(changes), (QList<int>{2, 4, 5, 3}));
}

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
