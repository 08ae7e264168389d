/*
 * Fills and sends the header set of store server requests. apply() calls refresh(), which makes
 * sure the identity is filled, gathers the changing values and returns a copy; apply() then blanks
 * what the target host may not get and writes the rest to the request. The referer and token come
 * from process-wide lookups with a mutex of their own, while each set guards its values with
 * `m_mutex`. Slow or foreign calls are made with neither lock held.
 */
#include "services/requestheaders.h"

#include "common/csingleton.h"
#include "common/systemfacts.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/utils_daemonlink.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkRequest>

namespace {

// The lookups others install; copied out under the lock and called outside it.
struct Lookups
{
    QMutex mutex;
    RequestHeaders::RefererLookup referer;
    RequestHeaders::TokenLookup token;
};

Lookups &lookups()
{
    // Created at first use, so a lookup can be installed at any point of the start-up.
    static Lookups stored;
    return stored;
}

QString currentReferer(const QString &pageAddress)
{
    // The mutex is not recursive: calling the lookup while holding it would deadlock if the lookup
    // installed another one, and a slow lookup would block every other thread.
    RequestHeaders::RefererLookup lookup;
    {
        Lookups &stored = lookups();
        const QMutexLocker locker(&stored.mutex);
        lookup = stored.referer;
    }
    return lookup ? lookup(pageAddress) : QString();
}

QString currentToken()
{
    RequestHeaders::TokenLookup lookup;
    {
        Lookups &stored = lookups();
        const QMutexLocker locker(&stored.mutex);
        lookup = stored.token;
    }
    return lookup ? lookup() : QString();
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// apply() pairs these names by position with its `fields` array; a name added, removed or moved
// here needs the same change there.
const QList<QByteArray> &RequestHeaders::names()
{
    static const QList<QByteArray> order{
        "arch",     "iswayland", "mode",        "platform",  "region",      "language",
        "baseline_version",      "baseline_main_version",    "os_build",    "client_version",
        "eabi",     "mac",       "token",       "referer",   "motherboard", "cpu_clip",
        "supfeatures",           "templateId"};
    return order;
}

RequestHeaders::RequestHeaders()
    : m_overrides(Utils::externalEnvInForce())
{
    SystemFacts::prefetch();
}

// As `m_filled` starts true, fill() returns before its thread check. apply() still refreshes the
// token, referer, template id and hardware over the given values.
RequestHeaders::RequestHeaders(const StoreService::_Request_Pulic_Header &values)
    : m_filled(true)
    , m_values(values)
{
}

void RequestHeaders::fill() const
{
    {
        const QMutexLocker locker(&m_mutex);
        if (m_filled)
            return;
    }
    // Comes after the filled check, so a set that is already filled does not trip it.
    Q_ASSERT_X(!Utils::onGuiThread(), "RequestHeaders", "the GUI thread would wait for the system facts");
    // Outside the lock: the account type may be a bus call. Two threads that
    // get here at once both fill it, with the same values.
    StoreService::_Request_Pulic_Header identity;
    Utils::getSystemInfo(identity, SystemFacts::shared(), m_overrides);

    const QMutexLocker locker(&m_mutex);
    // Checked again because another thread may have filled the set and refreshed it meanwhile;
    // assigning now would wipe the token and hardware values it stored.
    if (m_filled)
        return;
    m_values = identity;
    m_filled = true;
}

void RequestHeaders::setRefererLookup(RefererLookup lookup)
{
    Lookups &stored = lookups();
    const QMutexLocker locker(&stored.mutex);
    stored.referer = std::move(lookup);
}

void RequestHeaders::setTokenLookup(TokenLookup lookup)
{
    Lookups &stored = lookups();
    const QMutexLocker locker(&stored.mutex);
    stored.token = std::move(lookup);
}

bool RequestHeaders::sameHost(const QUrl &url, const QUrl &storeServer)
{
    // Without the first test, a URL with no host would match a server address that has none
    // either.
    return !url.host().isEmpty() && url.host().compare(storeServer.host(), Qt::CaseInsensitive) == 0;
}

bool RequestHeaders::tokenAllowed(const QUrl &url, const QUrl &storeServer)
{
    if (!sameHost(url, storeServer))
        return false;
    // For the store server's own host, https passes, and plain http passes only when that host is
    // loopback, such as localhost.
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 || isLoopback(url.host());
}

StoreService::_Request_Pulic_Header RequestHeaders::refresh(const QString &pageAddress)
{
    // Has to come first: a later fill would overwrite the values stored below.
    fill();
    // Read outside our lock: each owner guards its own value.
    const QString token = currentToken();
    const QString referer = currentReferer(pageAddress);
    const QString templateId = Utils::templateId();
    // Only asks for a storer that exists and never creates one. Until there is one, the hardware
    // values come from default records.
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::existingInstance();
    const CpuInfo cpu = storer ? storer->getCpuInfo() : CpuInfo();
    const BoardInfo board = storer ? storer->getBoardInfo() : BoardInfo();
    const QString serial = storer ? storer->getHardDriveSN() : QString();

    const QMutexLocker locker(&m_mutex);
    m_values.token = token;
    m_values.referer = referer;
    m_values.templateId = templateId;
    m_values.motherboard = board.board_name;
    m_values.cpu_clip = cpu.modelName;
    m_values.user_agent.cpuid = cpu.cpuID;
    m_values.user_agent.uuid = board.board_uuid;
    m_values.user_agent.SN = serial;
    return m_values;
}

void RequestHeaders::apply(QNetworkRequest &request, const QString &pageAddress, const QUrl &storeServer)
{
    // This request's values, whatever another thread refreshes meanwhile.
    StoreService::_Request_Pulic_Header values = refresh(pageAddress);

    const QUrl url = request.url();
    // Blanks the local copy only, so `m_values` keeps the identifiers for the next request to the
    // store server.
    if (!sameHost(url, storeServer)) {
        values.mac.clear();
        values.user_agent.device_id.clear();
        values.user_agent.cpuid.clear();
        values.user_agent.uuid.clear();
        values.user_agent.SN.clear();
    }
    if (!tokenAllowed(url, storeServer))
        values.token.clear();

    // Same order and length as names(): the loop below takes its bound from names() and indexes
    // this array with it.
    const QString *const fields[] = {
        &values.arch,        &values.iswayland,  &values.mode,     &values.platform,
        &values.region,      &values.language,   &values.baseline_version,
        &values.baseline_main_version,           &values.os_build, &values.client_version,
        &values.eabi,        &values.mac,        &values.token,    &values.referer,
        &values.motherboard, &values.cpu_clip,   &values.supfeatures, &values.templateId};
    const QList<QByteArray> &headers = names();
    // Empty values go out too (a null value would drop the header), so
    // every request carries the same set.
    for (qsizetype i = 0; i < headers.size(); ++i)
        request.setRawHeader(headers.at(i), fields[i]->isEmpty() ? QByteArray("") : fields[i]->toUtf8());
    // Built after the blanking above, so the identifiers cleared for another host are missing from
    // this text too.
    request.setHeader(QNetworkRequest::UserAgentHeader, values.user_agent.toUserAgentStr().toUtf8());

    if (Utils::isEnableHttps())
        Utils::setSslConfig(request);
}

StoreService::_Request_Pulic_Header RequestHeaders::values() const
{
    fill();
    const QMutexLocker locker(&m_mutex);
    return m_values;
}
