// The token of the account web service: asking for it, keeping it alive,
// and following the account daemon's profile.
#include "services/account/accountmanager.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"
#include "config/utils_config.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/utils_daemonlink.h"
#include "services/catalogue/catalogueaddress.h"
#include "services/requestheaders.h"
#include "services/webrequestrunner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using StoreService::LoginState;

namespace {

// Counted in units of m_secondMs, so the longest pause is 300000 ms at the normal length of a
// second.
constexpr qint64 kMaxRetrySeconds = 300;

} // namespace

// The result is true even when the request only joins the queue; it says nothing about whether a
// token will arrive.
bool AccountManager::requestSecret()
{
    startTokenRequest(Purpose::Refresh);
    return true;
}

// Each path ends in tokenReplied(), now or after the running request: by the runner's reply, by a
// refusal posted below, or by way of the queue flags.
void AccountManager::startTokenRequest(Purpose purpose)
{
    init();
    // The flags are plain marks, so several calls made while a request runs shrink to one waiting
    // login and one waiting refresh.
    if (m_tokenRequestRunning) {
        // One at a time, so that an older answer never overwrites a newer token.
        (purpose == Purpose::Login ? m_loginQueued : m_refreshQueued) = true;
        return;
    }

    // A refresh sends the code of the last authorisation as well; a refresh token, once one is
    // stored, is added to it.
    CatalogueAddress::QueryItems query{{u"clientId"_s, m_clientId}, {u"code"_s, m_code}};
    const QString refreshToken = getUserInfoCache().value(u"RefreshToken"_s).toString();
    if (!refreshToken.isEmpty())
        query.append({u"refreshToken"_s, refreshToken});
    const QUrl url = CatalogueAddress::make(getTokenUrl(), u"/account/kestrid/access-token"_s, QString(), query);
    if (Utils::checkOpenUrlDebug())
        qCDebug(logMain()) << "----------" << LogText::address(url);

    // Set before the address is checked, because the refusal also ends in tokenReplied(), which
    // clears it.
    m_tokenRequestRunning = true;
    if (!url.isValid() || !RequestHeaders::tokenAllowed(url, url)) {
        // The code and the refresh token travel in the address: never in the clear.
        qCWarning(logMain()) << "Refusing the token request to" << LogText::address(url);
        // Posted instead of called, so that a refusal arrives after this method has returned, as a
        // network reply does. tokenReplied() may start the next request, and a direct call would
        // nest the two.
        QMetaObject::invokeMethod(
            this, [this, purpose] { tokenReplied(purpose, WebReply{{}, QNetworkReply::ProtocolUnknownError, {}, 0, false, {}, {}}); },
            Qt::QueuedConnection);
        return;
    }

    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::existingInstance();
    // Hardware values from the storer replace those init() filled in; without a storer the
    // identity stays as it is.
    if (storer) {
        m_identity.user_agent.cpuid = storer->getCpuInfo().cpuID;
        m_identity.user_agent.uuid = storer->getBoardInfo().board_uuid;
        m_identity.user_agent.SN = storer->getHardDriveSN();
    }
    QNetworkRequest request(url);
    request.setRawHeader("versionType", Utils::systemPlatform().toUtf8());
    request.setHeader(QNetworkRequest::UserAgentHeader, m_identity.user_agent.toUserAgentStrAccount().toUtf8());
    Utils::setSslConfig(request);
    m_runner->setTimeoutMs(m_tokenTimeoutMs);
    m_runner->get(request, [this, purpose](const WebReply &reply) { tokenReplied(purpose, reply); });
}

void AccountManager::tokenReplied(Purpose purpose, const WebReply &reply)
{
    // Cleared first, or the queued request started at the end would only be queued again.
    m_tokenRequestRunning = false;
    if (reply.failed())
        qCWarning(logMain()) << "Token request failed:" << reply.errorText;
    const bool ok = !reply.failed() && storeToken(reply.body);
    if (purpose == Purpose::Login) {
        // A refresh result matters only while still logged in; if the login ended in the meantime,
        // neither the refresh timers nor the retry start again.
        finishLogin(ok);
    } else if (getLoginState() == StoreService::LoggedIn) {
        if (ok)
            startRefreshTimers(lifetimeSeconds(getUserInfoCache().value(u"expires_in"_s)));
        else
            refreshFailed();
    }

    // A waiting login goes first. A waiting refresh keeps its flag and follows when the login's
    // own reply has been handled.
    if (m_loginQueued) {
        m_loginQueued = false;
        startTokenRequest(Purpose::Login);
    } else if (m_refreshQueued) {
        m_refreshQueued = false;
        startTokenRequest(Purpose::Refresh);
    }
}

// Nothing is stored until every check has passed, so a refused reply leaves the old token in use.
// Code 0 with an AccessToken and expires_in 7200 is accepted; a reply without a code counts as
// 500, and a code that is no number counts as -1.
bool AccountManager::storeToken(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        qCWarning(logMain()) << "Token reply is no JSON object";
        return false;
    }
    const QJsonObject reply = document.object();
    const int code = reply.contains("code"_L1) ? reply.value("code"_L1).toInt(-1) : 500;
    const QJsonObject data = reply.value("data"_L1).toObject();
    const QString accessToken = data.value("AccessToken"_L1).toString();
    const QJsonValue lifetime = data.value("expires_in"_L1);
    const qint64 expiresIn = lifetimeSeconds(lifetime.toVariant());
    if (code != 0 || accessToken.isEmpty() || expiresIn < 1) {
        qCWarning(logMain()) << "Token reply refused: code" << code << LogText::cut(reply.value("desc"_L1).toString())
                             << "expires_in" << lifetime;
        return false;
    }
    const QMutexLocker locker(&m_mutex);
    const QString refreshToken = data.value("RefreshToken"_L1).toString();
    // A reply without a refresh token keeps the earlier one for the next refresh.
    if (!refreshToken.isEmpty())
        m_userInfo.insert(u"RefreshToken"_s, refreshToken);
    m_userInfo.insert(u"AccessToken"_s, accessToken);
    for (const char *key : {"userName", "userNick", "avatar"})
        m_userInfo.insert(QLatin1String(key), data.value(QLatin1String(key)).toString());
    m_userInfo.insert(u"expires_in"_s, expiresIn);
    // Restarted under the same lock as the new token, so getToken() cannot pair the new token with
    // the old age.
    m_tokenAge.start();
    return true;
}

// With a second of 1000 ms the pauses run 1000, 2000, 4000 and so on to 256000, then stay at
// 300000. An m_retryMs of 0 marks the first failure. The retries end when a refresh succeeds or
// enterState() stops the timers.
void AccountManager::refreshFailed()
{
    // The token stays until its lifetime is over (the expiry timer); until
    // then try again, each pause twice the last.
    const qint64 longest = kMaxRetrySeconds * m_secondMs;
    m_retryMs = int(std::min<qint64>(m_retryMs ? qint64(m_retryMs) * 2 : m_secondMs, longest));
    qCWarning(logMain()) << "Token refresh failed; trying again in" << m_retryMs << "ms";
    m_retryTimer->start(m_retryMs);
}

// Called after a login and after each successful refresh. Starting a running timer restarts it, so
// the old token's expiry can no longer end the login.
void AccountManager::startRefreshTimers(qint64 expiresIn)
{
    m_retryMs = 0;
    m_retryTimer->stop();
    // Both within a timer's int milliseconds, whatever the server said.
    m_refreshTimer->start(int(refreshIntervalMs(expiresIn, m_secondMs)));
    m_expiryTimer->start(int(lifetimeMs(expiresIn, m_secondMs)));
}

void AccountManager::stopRefreshTimers()
{
    // The state can be set before init() has made the timers; there is nothing to stop then.
    if (!m_refreshTimer)
        return;
    m_refreshTimer->stop();
    m_expiryTimer->stop();
    m_retryTimer->stop();
    m_retryMs = 0;
}

// Builds the map anew, so an entry that only an earlier profile had disappears. Token entries are
// carried over from the old map.
QVariantMap AccountManager::mergeProfile(const QVariantMap &profile)
{
    // The entries the token reply added; the profile's are the daemon's.
    static const QStringList tokenKeys{u"AccessToken"_s, u"RefreshToken"_s, u"userName"_s,
                                       u"userNick"_s,    u"avatar"_s,       u"expires_in"_s};
    const QMutexLocker locker(&m_mutex);
    QVariantMap merged;
    for (const QString &key : tokenKeys) {
        if (m_userInfo.contains(key))
            merged.insert(key, m_userInfo.value(key));
    }
    // Inserted last, so the profile wins where both have a key: a stored expires_in of 7200
    // becomes 3600 if the profile says so, and storedLifetime() then returns 3600.
    merged.insert(profile);
    m_userInfo = merged;
    return merged;
}

// The daemon's profile can end or start a login. Signed out, the stored information is cleared and
// a state other than LoggedOut or Authorising becomes LoginFailed.
void AccountManager::onUserInfoChanged(const QVariantMap &info)
{
    LoginState state = getLoginState();
    Q_EMIT userInfoChanged(mergeProfile(info));

    if (!info.value(u"IsLoggedIn"_s).toBool()) {
        {
            const QMutexLocker locker(&m_mutex);
            m_userInfo.clear();
        }
        Q_EMIT sig_onUserInfoChanged(false);
        if (state != StoreService::LoggedOut && state != StoreService::Authorising) {
            enterState(StoreService::LoginFailed);
            state = StoreService::LoginFailed;
        }
        Q_EMIT sig_stateChanged(state);
        return;
    }
    Q_EMIT sig_onUserInfoChanged(true);
    // A login that is complete or already fetching its token is left alone. In Authorising the
    // request is sent again with a new state token, so a code for the earlier one is refused.
    if (state == StoreService::LoginFailed || state == StoreService::LoggedOut || state == StoreService::Authorising)
        login();
}
