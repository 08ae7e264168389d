/*
 * Turns install-record and wish-list replies into an outcome and, for the two page requests, a
 * filled page. Most readers go through open(), which settles the envelope and its status; the page
 * readers then need an object from pageObject() before they read any key. The caller's page is
 * first written after both checks, so a refused reply leaves it untouched. The wish-list add
 * checks its envelope itself because it tells a missing sign-in apart from other failures. Nothing
 * is stored between calls.
 */
#include "services/community/userlistjson.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "services/replyenvelope.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace UserListJson {

namespace {

using JsonFields::read;

// Holds bare pointers and copies no text, so the strings must outlive the call. The callers here
// pass literals, which do.
struct Labels
{
    const char *parseFailure; // a body that is no JSON object
    const char *refused;      // an envelope status other than 200
};

// The envelope of `body`; 1 when it is an object with status 200, else -1
// with the warning of its kind, naming "msg" or "desc".
ServicesInterface open(const QByteArray &body, const Labels &labels, bool messageInMsg, ReplyEnvelope &envelope)
{
    // The caller's envelope is overwritten before any check, so it is filled on failure as well.
    // Use its payload only after ServicesSuccess.
    envelope = ReplyEnvelope::read(body);
    // A blank body fails like an unreadable one but is not logged. This differs from the comment
    // readers, where a blank body leaves the outcome alone.
    if (envelope.form == ReplyEnvelope::Blank)
        return StoreService::ServicesBadReply;
    if (!envelope.isObject()) {
        qCWarning(logMain()) << labels.parseFailure << envelope.parseError << LogText::cut(body);
        return StoreService::ServicesBadReply;
    }
    if (envelope.status != 200) {
        // The flag only chooses which text of the envelope is logged; it has no influence on the
        // outcome.
        qCWarning(logMain()) << labels.refused << envelope.status
                             << LogText::cut(messageInMsg ? envelope.msg : envelope.desc);
        return StoreService::ServicesBadReply;
    }
    return StoreService::ServicesSuccess;
}

// The page object of an accepted reply, or nothing (warned of).
std::optional<QJsonObject> pageObject(const ReplyEnvelope &envelope, const char *failure)
{
    // A missing "datas" fails here as well as one of another type. An empty object passes and
    // gives a page without entries.
    if (!envelope.datas().isObject()) {
        // The body is not at hand here, so the parsed envelope is written out again as compact
        // JSON and cut for the log.
        qCWarning(logMain()) << failure << LogText::cut(QJsonDocument(envelope.object).toJson(QJsonDocument::Compact));
        return std::nullopt;
    }
    return envelope.datas().toObject();
}

// Calls `take` with each element of `array` up to the first that is no object.
template <typename Take>
void readObjects(const QJsonArray &array, Take take)
{
    for (const QJsonValueConstRef element : array) {
        // Ends the whole walk and does not just skip the element: of [{A}, {B}, 3, {C}] only A and
        // B are taken. What was taken before the stop is kept, and the caller is not told.
        if (!element.isObject())
            return;
        take(element.toObject());
    }
}

} // namespace

ServicesInterface parseSubmitRecordReply(const QByteArray &body)
{
    // Needed only as the target of open(); the outcome is the whole answer, so the payload is
    // dropped.
    ReplyEnvelope envelope;
    return open(body, {"Parse UploadDownloadRecord failed:", "parseUploadDownloadRecordReplyData failed:"}, true,
                envelope);
}

ServicesInterface parseDeleteRecordReply(const QByteArray &body)
{
    ReplyEnvelope envelope;
    return open(body, {"Parse DeleteDownloadRecord failed:", "parseDeleteDownloadRecordReplyData failed:"}, false,
                envelope);
}

ServicesInterface parseRecordPage(const QByteArray &body, StoreService::_AppList_Card &page)
{
    ReplyEnvelope envelope;
    if (open(body, {"Parse AppBriefInfo failed:", "parseAppBriefInfosReplyData failed:"}, false, envelope)
        != StoreService::ServicesSuccess)
        return StoreService::ServicesBadReply;
    // Must follow the status check, since a refused reply should be reported by its status and not
    // by its lack of a page object.
    const std::optional<QJsonObject> datas = pageObject(envelope, "Parse AppBriefInfo failed: Invalid datas object");
    if (!datas)
        return StoreService::ServicesBadReply;
    read(*datas, "current_page"_L1, page.current_page);
    // Without the test an absent key would read as false and reset the field. A present value that
    // is no boolean, such as 1, gives 0.
    if (datas->contains("has_nex_page"_L1))
        page.has_next_page = datas->value("has_nex_page"_L1).toBool() ? 1 : 0;
    // Anything but an array under "rows" reads as an empty one, and the page is still a success.
    // Rows are appended, so a page that is used again keeps its earlier ones.
    readObjects(datas->value("rows"_L1).toArray(), [&page](const QJsonObject &row) {
        StoreService::_AppBriefInfo app;
        app.fromJsonObject(row);
        page.datas.append(app);
    });
    return StoreService::ServicesSuccess;
}

ServicesInterface parseAddWishReply(const QByteArray &body)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (envelope.form == ReplyEnvelope::Blank)
        return StoreService::ServicesBadReply;
    if (!envelope.isObject()) {
        qCWarning(logMain()) << "Parse AddWishList failed:" << envelope.parseError << LogText::cut(body);
        return StoreService::ServicesBadReply;
    }
    // The three failing branches differ in their log text, but only 401 has its own outcome; 500
    // and unknown codes both end as ServicesBadReply. All of them log "msg".
    switch (envelope.status) {
    case 200: return StoreService::ServicesSuccess;
    case 401:
        qCWarning(logMain()) << "AddWishList Authenticate failed:" << envelope.status << LogText::cut(envelope.msg);
        return StoreService::ServicesUnauthorised;
    case 500:
        qCWarning(logMain()) << "AddWishList failed:" << envelope.status << LogText::cut(envelope.msg);
        return StoreService::ServicesBadReply;
    default:
        qCWarning(logMain()) << "AddWishList Unknown status:" << envelope.status << LogText::cut(envelope.msg);
        return StoreService::ServicesBadReply;
    }
}

ServicesInterface parseDeleteWishReply(const QByteArray &body)
{
    ReplyEnvelope envelope;
    return open(body, {"Parse DeleteWishList failed:", "parseDeleteWishListReplyData failed:"}, false, envelope);
}

ServicesInterface parseWishPage(const QByteArray &body, StoreService::_MyWishListPageInfo &page)
{
    ReplyEnvelope envelope;
    if (open(body, {"Parse MyWishListPageInfo failed:", "parseGetAllWishListReplyData failed:"}, false, envelope)
        != StoreService::ServicesSuccess)
        return StoreService::ServicesBadReply;
    const std::optional<QJsonObject> datas =
        pageObject(envelope, "Parse MyWishListPageInfo failed: Invalid datas object");
    if (!datas)
        return StoreService::ServicesBadReply;
    read(*datas, "currentPage"_L1, page.currentPage);
    // As with the record page, an absent flag keeps the caller's value, though here the field
    // takes the bool directly.
    if (datas->contains("hasNextPage"_L1))
        page.hasNextPage = datas->value("hasNextPage"_L1).toBool();
    // The entries lie one level deeper than the envelope's payload: in
    // {"status":200,"datas":{"datas":[{...}]}} the outer "datas" is the page and the inner one is
    // the list.
    readObjects(datas->value("datas"_L1).toArray(),
                [&page](const QJsonObject &entry) { page.datas.append(parseWishListInfo(entry)); });
    return StoreService::ServicesSuccess;
}

StoreService::_MyWishListData parseWishListInfo(const QJsonObject &entry)
{
    // Starts from a fresh record, so a key missing in one entry cannot take over the value of the
    // entry before it.
    StoreService::_MyWishListData wish;
    read(entry, "id"_L1, wish.id);
    read(entry, "appName"_L1, wish.appName);
    read(entry, "pkgName"_L1, wish.pkgName);
    read(entry, "uri"_L1, wish.uri);
    read(entry, "status"_L1, wish.status);
    read(entry, "createTime"_L1, wish.createTime);
    return wish;
}

} // namespace UserListJson
