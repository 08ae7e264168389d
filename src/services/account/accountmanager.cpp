/*
 * Drives the login from one state to the next and answers questions about it. login() enters
 * Authorising and sends the request to the account client; OnAuthorized() takes the code that
 * comes back and starts the token request; finishLogin() ends in LoggedIn with the refresh timers
 * running, or in LoginFailed. The state, the user information and the token's age share one mutex,
 * which is released before a signal goes out. Slots that need the timers, the runner or the bus
 * interface call init() first.
 */
#include "services/account/accountmanager.h"

#include "common/logging.h"
#include "common/systemfacts.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "config/configmanager.h"
#include "config/config.h"
#include "config/utils_config.h"
#include "dbus/utils_daemonlink.h"
#include "services/account/accountproxy.h"
#include "services/account/orvaneidinterface.h"
#include "services/webrequestrunner.h"

#include <rvk/core/dsysinfo.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QMutexLocker>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <climits>

using namespace Qt::Literals::StringLiterals;
using StoreService::LoginState;

namespace {

constexpr char kProductionAccountAddress[] = "https://account.orvane.com";
constexpr char kPreReleaseAccountAddress[] = "https://account-pre.orvane.com";
constexpr char kPreClientId[] = "3c8d1e6a7b2f49d0a5e4c7b81d2f6a93";
constexpr char kCommunityClientId[] = "b3d5f7a1c9e2b4d6f8a0c2e4b6d8f1a3c5e7b9d2";
constexpr char kClientId[] = "e4a7c2d90b1f4e6a8c3d5b7f2e9a1c04";

} // namespace

// Runs on the creating thread, before the object is moved to its own, so it makes no timer and no
// bus object; init() does that later.
AccountManager::AccountManager(QObject *parent)
    : QObject(parent)
    , m_isPre(isPreEnviroment())
{
    // Filled by init(), on the service's thread.
    SystemFacts::prefetch();
    const AccountClientAddress client = AccountProxy::accountClient();
    m_accountClient = {client.service, client.path, client.interface};

    // The pre-release mark wins over the edition, and the community edition asks for one scope
    // more than the others.
    if (m_isPre) {
        m_clientId = QString::fromLatin1(kPreClientId);
        m_scopes = {u"base"_s};
    } else if (Rvk::Core::DSysInfo::zelEditionType() == Rvk::Core::DSysInfo::ZelCommunity) {
        m_clientId = QString::fromLatin1(kCommunityClientId);
        m_scopes = {u"base"_s, u"user:read"_s};
    } else {
        m_clientId = QString::fromLatin1(kClientId);
        m_scopes = {u"base"_s};
    }
    LoginConfig config;
    // An accepted login configuration replaces the client id and scopes chosen above. The copies
    // in the m_login members are what makes getTokenUrl() return the configured address.
    if (Utils::checkLoginConfigFile(config)) {
        m_loginClientId = config.clientId;
        m_loginScopes = config.scopes;
        m_loginAddress = config.address;
        m_clientId = config.clientId;
        m_scopes = config.scopes;
    }
}

AccountManager::~AccountManager() = default;

void AccountManager::init()
{
    // m_account doubles as the mark that init() has run, so the slots can call it freely without
    // making a second set of timers.
    if (m_account)
        return;
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &AccountManager::requestSecret);
    m_expiryTimer = new QTimer(this);
    m_expiryTimer->setSingleShot(true);
    // Reached only when no refresh has restarted this timer in time. enterState() drops the token
    // and stops the other two timers before listeners hear of the failure.
    connect(m_expiryTimer, &QTimer::timeout, this, [this] {
        qCWarning(logMain()) << "The access token expired before it could be refreshed";
        enterState(StoreService::LoginFailed);
        Q_EMIT sig_stateChanged(StoreService::LoginFailed);
    });
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &AccountManager::requestSecret);
    m_runner = new WebRequestRunner(this);
    m_account = new OrvaneIDInterface(QDBusConnection::sessionBus(), this);
    connect(m_account, &OrvaneIDInterface::UserInfoChanged, this, &AccountManager::onUserInfoChanged);
    Utils::getSystemInfo(m_identity, SystemFacts::shared(), Utils::externalEnvInForce());
}

QString AccountManager::clientId() const
{
    return m_clientId;
}

QStringList AccountManager::scopes() const
{
    return m_scopes;
}

AccountManager::DBusInterface AccountManager::accountClient() const
{
    return m_accountClient;
}

// Takes effect with the next token request, which hands the limit to the runner.
void AccountManager::setTokenTimeoutMs(int ms)
{
    m_tokenTimeoutMs = ms;
}

void AccountManager::setSecondLengthMs(int ms)
{
    m_secondMs = std::max(1, ms);
}

QTimer *AccountManager::refreshTimer() const
{
    return m_refreshTimer;
}

QTimer *AccountManager::expiryTimer() const
{
    return m_expiryTimer;
}

QTimer *AccountManager::retryTimer() const
{
    return m_retryTimer;
}

// A value of 7200.9 gives 7200, 0.5 gives 0 and 1e300 gives INT_MAX; text that reads as a number
// is converted as well.
qint64 AccountManager::lifetimeSeconds(const QVariant &expiresIn)
{
    bool ok = false;
    const double seconds = expiresIn.toDouble(&ok);
    if (!ok || !(seconds >= 1)) // NaN too
        return 0;
    // Compared as a double, before any conversion: 1e16 or 1e300 fit no integer product.
    if (seconds >= double(INT_MAX))
        return INT_MAX;
    return qint64(seconds);
}

qint64 AccountManager::lifetimeMs(qint64 expiresIn, int secondMs)
{
    // Both factors below 2^31: the product fits.
    const qint64 seconds = std::clamp<qint64>(expiresIn, 0, INT_MAX);
    return std::min<qint64>(seconds * std::max(secondMs, 1), INT_MAX);
}

// At 1000 ms a second, 7200 s gives 5760000 ms, which is 96 minutes. A lifetime of 1 s would give
// 800 ms and is raised to 1000; 200000 s would give 160000000 ms and is cut to the day's 86400000.
qint64 AccountManager::refreshIntervalMs(qint64 expiresIn, int secondMs)
{
    const qint64 second = std::max(secondMs, 1);
    const qint64 day = std::min<qint64>(86400 * second, INT_MAX);
    const qint64 wanted = lifetimeMs(expiresIn, secondMs) * 8 / 10;
    return std::clamp(wanted, std::min(second, day), day);
}

// A login that already stands is only announced again. Otherwise the state is set to LoggedOut,
// and a new login starts only with a network and a Username in the daemon's profile, which is not
// asked for when the network is missing.
void AccountManager::initLoginState(bool isNetAvalible)
{
    init();
    if (getLoginState() == StoreService::LoggedIn) {
        Q_EMIT sig_stateChanged(StoreService::LoggedIn);
        return;
    }
    enterState(StoreService::LoggedOut);
    Q_EMIT sig_stateChanged(StoreService::LoggedOut);
    if (isNetAvalible && !getUserInfo().value(u"Username"_s).toString().isEmpty())
        login();
}

// From here until finishLogin() succeeds getToken() returns nothing, since it demands LoggedIn.
// Every login makes a fresh random state token.
void AccountManager::login()
{
    init();
    {
        const QMutexLocker locker(&m_mutex);
        m_state = StoreService::Authorising;
    }
    const QString state = QUuid::createUuid().toString(QUuid::Id128);
    authorize(m_clientId, m_scopes, QStringLiteral("%1/account/kestrid/callback/ware-loft").arg(getTokenUrl()), state);
}

void AccountManager::authorize(const QString &clientID, const QStringList &scopes, const QString &callback,
                               const QString &state)
{
    qCDebug(logMain()) << "start authorize...";
    Q_EMIT sig_stateChanged(getLoginState());
    // Kept before the request goes out, for OnAuthorized() to compare. A second authorize()
    // replaces it, so the answer to the first is then refused.
    m_stateSent = state;
    call(m_accountClient, u"Register"_s,
         {clientID, u"com.home.wareloft.client"_s, u"/com/home/wareloft/client"_s, u"com.home.wareloft.client"_s});
    call(m_accountClient, u"Authorize"_s, {clientID, scopes, callback, state});
    // Tells only that both calls were sent; the outcome arrives later through OnAuthorized() or
    // onLoginCanceled().
    Q_EMIT sig_authorizeComplete();
}

void AccountManager::call(const DBusInterface &client, const QString &method, const QVariantList &arguments)
{
    // Straight to the account client on the bus, in order, answers not awaited.
    QDBusMessage message = QDBusMessage::createMethodCall(client.service, client.path, client.interface, method);
    message.setArguments(arguments);
    // Lets the bus start the account client when it is not running yet.
    message.setAutoStartService(true);
    QDBusConnection::sessionBus().send(message);
}

void AccountManager::OnAuthorized(const QString &code, const QString &state)
{
    init();
    if (state != m_stateSent) {
        qCWarning(logMain()) << "Authorisation refused: its state token is not the one sent";
        enterState(StoreService::LoginFailed);
        Q_EMIT sig_stateChanged(StoreService::LoginFailed);
        return;
    }
    m_code = code;
    enterState(StoreService::FetchingToken);
    Q_EMIT sig_stateChanged(StoreService::FetchingToken);
    startTokenRequest(Purpose::Login);
}

// Success takes both a stored token and a daemon profile with IsLoggedIn set; without a token the
// daemon is not asked.
void AccountManager::finishLogin(bool tokenOk)
{
    // The fresh profile joins the token, so the user id is known at once.
    const bool signedIn = tokenOk && mergeProfile(m_account->userInfo()).value(u"IsLoggedIn"_s).toBool();
    if (!signedIn) {
        enterState(StoreService::LoginFailed);
        Q_EMIT sig_stateChanged(StoreService::LoginFailed);
        return;
    }
    qint64 expiresIn = 0;
    {
        const QMutexLocker locker(&m_mutex);
        m_state = StoreService::LoggedIn;
        // Read after the merge above, because a profile with its own expires_in changes the
        // lifetime that the timers must follow.
        expiresIn = storedLifetime();
    }
    Q_EMIT sig_stateChanged(StoreService::LoggedIn);
    startRefreshTimers(expiresIn);
}

void AccountManager::onLoginCanceled()
{
    enterState(StoreService::LoginFailed);
    Q_EMIT sig_loginCancled();
}

// Leaves m_state alone. With the entries cleared storedLifetime() is 0, so getToken() is empty at
// once; the state follows when the daemon reports the change to onUserInfoChanged().
void AccountManager::logout()
{
    init();
    m_account->Logout();
    {
        const QMutexLocker locker(&m_mutex);
        m_userInfo.clear();
    }
    Q_EMIT sig_logoutComplete();
}

// Asks the daemon and stores the merged result, while getUserInfoCache() returns what was stored
// last without any bus call.
QVariantMap AccountManager::getUserInfo()
{
    init();
    const QVariantMap merged = mergeProfile(m_account->userInfo());
    Q_EMIT sig_UserInfo(merged);
    return merged;
}

QVariantMap AccountManager::getUserInfoCache()
{
    const QMutexLocker locker(&m_mutex);
    return m_userInfo;
}

LoginState AccountManager::getLoginState()
{
    const QMutexLocker locker(&m_mutex);
    return m_state;
}

void AccountManager::setLoginState(LoginState iState)
{
    enterState(iState);
}

// Sends no signal, so callers that want listeners to know emit one themselves. Only the access
// token is dropped; a RefreshToken stays in the map and goes out with the next token request.
void AccountManager::enterState(LoginState state)
{
    {
        const QMutexLocker locker(&m_mutex);
        m_state = state;
        if (state == StoreService::LoginFailed || state == StoreService::LoggedOut)
            m_userInfo.remove(u"AccessToken"_s);
    }
    // Timers may be stopped only on their own thread: the call runs directly there and is queued
    // when the caller is on another one.
    if (state == StoreService::LoginFailed || state == StoreService::LoggedOut)
        QMetaObject::invokeMethod(this, &AccountManager::stopRefreshTimers, Qt::AutoConnection);
}

// An age never started counts as not alive, and so does a stored lifetime of 0, since the elapsed
// time must be below it.
bool AccountManager::tokenAlive() const
{
    return m_tokenAge.isValid() && m_tokenAge.elapsed() < lifetimeMs(storedLifetime(), m_secondMs);
}

qint64 AccountManager::storedLifetime() const
{
    // The profile may have replaced the token's own value.
    return lifetimeSeconds(m_userInfo.value(u"expires_in"_s));
}

// Checks the age itself instead of relying on the expiry timer, so an overdue token is held back
// even if that timer has not fired yet.
QString AccountManager::getToken()
{
    const QMutexLocker locker(&m_mutex);
    if (m_state != StoreService::LoggedIn || !tokenAlive())
        return QString();
    return m_userInfo.value(u"AccessToken"_s).toString();
}

void AccountManager::saveLogstate()
{
    ConfigManager *config = ConfigManager::getInstance();
    if (!config)
        return;
    QSettings *settings = config->getSettings();
    settings->setValue(u"login_state"_s, int(getLoginState()));
    // Writes the value out now rather than at some later turn of an event loop.
    settings->sync();
}

// The configured address counts only when the client id, scopes and address are all set; otherwise
// the pre-release mark picks one of the two built-in ones.
QString AccountManager::getTokenUrl()
{
    if (!m_loginClientId.isEmpty() && !m_loginScopes.isEmpty() && !m_loginAddress.isEmpty())
        return m_loginAddress;
    return QString::fromLatin1(m_isPre ? kPreReleaseAccountAddress : kProductionAccountAddress);
}

// The mark may stand anywhere in a line, as in "export ORVANEID_PRE=1", and the value after it is
// not read. Lines that begin with # are passed over, and a file that cannot be opened means no
// mark.
bool AccountManager::isPreEnviroment()
{
    QFile file(SystemPaths::resolve(SystemPaths::kEnvironmentFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.contains(u"ORVANEID_PRE="_s) && !line.startsWith(QLatin1Char('#')))
            return true;
    }
    return false;
}
