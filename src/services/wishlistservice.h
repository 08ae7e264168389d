#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "services/storewebclient.h"

#include <QVariantMap>

// The user's wish list on the store server: adding a wish (the keys the
// wish-list dialog collects), reading the wishes page by page and deleting
// one. Reached through CSingleton<WishListService>::getInstace() (no
// parent), which starts its worker thread; deleted by the application at quit.
//
// Each request returns its id at once (1 for the first of the service) and
// is answered by one signal carrying that id, on the worker thread: 1 for
// envelope status 200; 0 after a reply error, an HTTP error status (401
// included) or a late reply; -1 for a blank body, one that is no JSON
// object, another status or a page without its "datas" object; 8 for an add
// refused with envelope status 401. A wish id below 1 is refused with -1 and
// nothing is sent.
class WishListService : public StoreWebClient
{
    Q_OBJECT
public:
    explicit WishListService(QObject *parent = nullptr);
    ~WishListService() override;

    qulonglong requestAddWishList(const QVariantMap &data);
    qulonglong requestDeleteWishList(int id);
    qulonglong requestAllWishList(int reqPageNum, int maxResults);

Q_SIGNALS:
    void sigReplyAddWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret);
    void sigReplyDeleteWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret, int id);
    void sigReplyGetAllWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                        StoreService::MyWishListPageInfo page);

private:
    void slotAddWishList(qulonglong count, const QVariantMap &data);
    void slotDeleteWishList(qulonglong count, int id);
    void slotGetAllWishList(qulonglong count, int reqPageNum = 1, int maxResults = 50);
};
