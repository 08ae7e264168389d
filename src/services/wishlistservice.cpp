/*
 * Turns wish-list calls into store requests on the worker thread and their replies into signals.
 * Each public request queues its slot with copies of the arguments and returns the id; the slot
 * builds the address and sends, and the reply callback emits the result under that same id. A
 * failed transfer is settled before any parsing, so UserListJson sees just the bodies of requests
 * that succeeded.
 */
#include "services/wishlistservice.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "services/community/userlistjson.h"
#include "services/storeaddress.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;

namespace {

const QString kWishPath = u"/store-common-report/user/wishlist"_s;

} // namespace

WishListService::WishListService(QObject *parent)
    : StoreWebClient(u"wishlist-client"_s, parent)
{
    // The results are emitted on the worker thread, so receivers on other threads get them through
    // queued connections, which need these argument types known to the meta-type system.
    qRegisterMetaType<StoreService::ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<StoreService::MyWishListPageInfo>("StoreService::MyWishListPageInfo");
    // Last in the constructor: from here on the object lives on the worker thread.
    start();
}

WishListService::~WishListService()
{
    // Has to come first: the reply callbacks capture `this` and emit this class's signals, so the
    // worker must have ended before the object is taken apart.
    shutDown();
    CSingleton<WishListService>::forget(this);
}

qulonglong WishListService::requestAddWishList(const QVariantMap &data)
{
    return queueRequest([this, data](qulonglong count) { slotAddWishList(count, data); });
}

qulonglong WishListService::requestDeleteWishList(int id)
{
    return queueRequest([this, id](qulonglong count) { slotDeleteWishList(count, id); });
}

qulonglong WishListService::requestAllWishList(int reqPageNum, int maxResults)
{
    return queueRequest(
        [this, reqPageNum, maxResults](qulonglong count) { slotGetAllWishList(count, reqPageNum, maxResults); });
}

void WishListService::slotAddWishList(qulonglong count, const QVariantMap &data)
{
    const QByteArray body = QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact);
    sendToStore(QByteArrayLiteral("POST"), StoreAddress::make(serverAddress(), kWishPath), body,
                [this, count](const WebReply &reply) {
                    const ServicesInterface ret = reply.failed() ? StoreService::ServicesNetworkError
                                                                 : UserListJson::parseAddWishReply(reply.body);
                    Q_EMIT sigReplyAddWishListFinished(count, ret);
                });
}

void WishListService::slotDeleteWishList(qulonglong count, int id)
{
    // A refused id is still answered by the usual signal, so a caller waiting for its request id
    // is not left hanging. An id of 0, for example, gives ServicesBadReply with id 0.
    if (id < 1) {
        qCWarning(logMain()) << "Refusing wish id:" << id;
        Q_EMIT sigReplyDeleteWishListFinished(count, StoreService::ServicesBadReply, id);
        return;
    }
    const QUrl url = StoreAddress::make(serverAddress(), kWishPath, {QString::number(id)});
    // The wish id is captured along with the request id, so the receiver learns which wish the
    // outcome belongs to.
    sendToStore(QByteArrayLiteral("DELETE"), url, QByteArray(), [this, count, id](const WebReply &reply) {
        const ServicesInterface ret = reply.failed() ? StoreService::ServicesNetworkError
                                                     : UserListJson::parseDeleteWishReply(reply.body);
        Q_EMIT sigReplyDeleteWishListFinished(count, ret, id);
    });
}

void WishListService::slotGetAllWishList(qulonglong count, int reqPageNum, int maxResults)
{
    const QUrl url = StoreAddress::make(serverAddress(), kWishPath, {},
                                        {{u"reqPageNum"_s, QString::number(reqPageNum)},
                                         {u"maxResults"_s, QString::number(maxResults)}});
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count](const WebReply &reply) {
        StoreService::MyWishListPageInfo page;
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed())
            ret = UserListJson::parseWishPage(reply.body, page);
        // The parser may have filled part of the page before it gave up; receivers get an empty
        // page with any result but success.
        if (ret != StoreService::ServicesSuccess)
            page = StoreService::MyWishListPageInfo();
        Q_EMIT sigReplyGetAllWishListFinished(count, ret, page);
    });
}
