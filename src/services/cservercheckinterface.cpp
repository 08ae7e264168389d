/*
 * Fetches the store's records for a list of package keys with one GET request and reports the
 * result by signal. A call from outside is queued under an id; the queued work builds the address
 * and headers and sends the request, and the reply handler parses the body and emits the id with
 * the outcome. Each path through the slot emits once, so a caller can match answers to requests by
 * id.
 */
#include "services/cservercheckinterface.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "config/config.h"
#include "services/catalogue/catalogueaddress.h"
#include "services/catalogue/packagecheckjson.h"
#include "services/requestheaders.h"
#include "services/webrequestrunner.h"

#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kEndpoint = u"/store-dist-app/getAppBriefInfo"_s;
const QString kKeyItem = u"pkg_name_install_modes"_s;

} // namespace

// m_serverUrl is built from m_serverAddress, so the address must stay declared before it in the
// class.
CServerCheckInterface::CServerCheckInterface(QObject *parent)
    : WebClientBase(u"server-check"_s, parent)
    , m_headers(std::make_unique<RequestHeaders>())
    , m_serverAddress(Config::getServerAddress())
    , m_serverUrl(m_serverAddress)
{
    // The types are registered before the worker starts, because a signal delivered across threads
    // through a queue needs its argument types known to Qt.
    StoreService::registerMetaTypes();
    qRegisterMetaType<StoreService::ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<QMap<QString, StoreService::AppBriefInfo>>("QMap<QString, AppBriefInfo>");
    start();
}

CServerCheckInterface::~CServerCheckInterface()
{
    // Comes first, while the headers and addresses that queued work uses still exist.
    shutDown();
    CSingleton<CServerCheckInterface>::forget(this);
}

void CServerCheckInterface::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
}

QString CServerCheckInterface::serverAddress() const
{
    return m_serverAddress;
}

qulonglong CServerCheckInterface::getLocalPackagesLatestInfo(const QStringList &packageNameList)
{
    // The list is captured by value, so the caller may change or drop its own before the request
    // runs.
    return queueRequest([this, packageNameList](qulonglong id) { slotGetLocalPackagesLatestInfo(id, packageNameList); });
}

QUrl CServerCheckInterface::requestUrl(const QString &serverAddress, const QStringList &packageNameList)
{
    CatalogueAddress::QueryItems items;
    items.reserve(packageNameList.size());
    for (const QString &key : packageNameList)
        items.append({kKeyItem, key});
    return CatalogueAddress::make(serverAddress, kEndpoint, QString(), items);
}

void CServerCheckInterface::initRequestHeader(QNetworkRequest &request)
{
    m_headers->apply(request, QString(), m_serverUrl);
    // Set after the common headers, so this content type is the one that stands.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
}

void CServerCheckInterface::slotGetLocalPackagesLatestInfo(qulonglong requestCount,
                                                           const QStringList &packageNameList)
{
    // Without this exit an empty list would send a request with no package item at all.
    if (packageNameList.isEmpty()) {
        Q_EMIT sigLocalPackagesCheckFinished(requestCount, StoreService::ServicesSuccess, {});
        return;
    }
    const QUrl url = requestUrl(m_serverAddress, packageNameList);
    QNetworkRequest request(url);
    initRequestHeader(request);
    // The time limit is read at this moment, so a change also affects requests still waiting in
    // the queue but not one already sent.
    sendRequest(QByteArrayLiteral("GET"), request, QByteArray(), m_timeoutMs, [this, requestCount](const WebReply &reply) {
        if (reply.failed()) {
            Q_EMIT sigLocalPackagesCheckFinished(requestCount, StoreService::ServicesNetworkError, {});
            return;
        }
        StoreService::ServicesInterface ret = StoreService::ServicesBadReply;
        QMap<QString, StoreService::AppBriefInfo> records;
        parseAppBriefInfosReplyData(reply.body, ret, records);
        Q_EMIT sigLocalPackagesCheckFinished(requestCount, ret, records);
    });
}

void CServerCheckInterface::parseAppBriefInfosReplyData(const QByteArray &body, StoreService::ServicesInterface &ret,
                                                        QMap<QString, StoreService::_AppBriefInfo> &appBriefInfoMap)
{
    ret = CatalogueJson::parseAppBriefInfosReplyData(body, appBriefInfoMap);
}
