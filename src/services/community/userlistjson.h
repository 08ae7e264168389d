#pragma once

#include "common/storeservice.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"

#include <QByteArray>
#include <QJsonObject>

// The readers of the install-record and wish-list replies: pure functions
// from a reply body to an outcome and a page, callable on any thread.
//
// Every reader answers -1 for a body that is blank after trimming (no
// answer is no success), no JSON object or an envelope status other than
// 200, each warned of but the blank one; the page readers also for a
// "datas" that is no object. Otherwise 1.
namespace UserListJson {

using StoreService::ServicesInterface;

// The install records' and their deletion's replies ("msg", "desc").
ServicesInterface parseSubmitRecordReply(const QByteArray &body);
ServicesInterface parseDeleteRecordReply(const QByteArray &body);
// One page of records: "current_page", "has_nex_page" and the applications
// of "rows" in order, up to the first element that is no object.
ServicesInterface parseRecordPage(const QByteArray &body, StoreService::_AppList_Card &page);

// The wish-list add: status 401 gives 8 (sign-in required).
ServicesInterface parseAddWishReply(const QByteArray &body);
ServicesInterface parseDeleteWishReply(const QByteArray &body);
// One page of wishes: "currentPage", "hasNextPage" and the entries of the
// inner "datas" in order, up to the first element that is no object; an
// inner "datas" that is no array, or whose first element is no object,
// gives none.
ServicesInterface parseWishPage(const QByteArray &body, StoreService::_MyWishListPageInfo &page);
StoreService::_MyWishListData parseWishListInfo(const QJsonObject &entry);

} // namespace UserListJson
