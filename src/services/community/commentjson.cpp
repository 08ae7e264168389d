/*
 * Turns the reply bodies of the comment service into records and an outcome. A whole-reply reader
 * first passes the body to open(), which ends the call for a blank or unreadable one, then maps
 * the envelope's status to `ret`, and then reads the payload with the key helpers. Those helpers
 * write into the caller's records and append to the caller's lists, so what a reply omits keeps
 * its earlier value. The element readers at the end build one fresh record per value and are
 * mostly handed to readList() as functions. No state is kept between calls.
 */
#include "services/community/commentjson.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "services/replyenvelope.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace CommentJson {

namespace {

using JsonFields::read;

// The publishing date of the personal lists: the day of a time stamp.
void readDate(const QJsonObject &obj, QLatin1String key, QString &field)
{
    // Keeps the first ten characters, so "2024-05-06 12:30:00" becomes "2024-05-06". The text is
    // cut and not parsed as a date: a shorter one is kept whole, and another layout is cut at the
    // same place.
    const auto it = obj.constFind(key);
    if (it != obj.constEnd())
        field = JsonFields::toText(*it).left(10);
}

// A present key overwrites the field even when its value is no JSON boolean: the number 1 or the
// text "true" gives false. Only an absent key leaves the field alone.
void readFlag(const QJsonObject &obj, QLatin1String key, bool &field)
{
    const auto it = obj.constFind(key);
    if (it != obj.constEnd())
        field = it->toBool(false);
}

// Appends `readElement` of each element of the array under `key`.
template <typename Record, typename ReadElement>
void readList(const QJsonObject &obj, QLatin1String key, QList<Record> &list, ReadElement readElement)
{
    // The list is not cleared first, so a page object used for two replies holds the rows of both.
    // A value that is no array converts to an empty one and adds nothing.
    const auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return;
    // The named copy keeps the array alive for the loop, whose elements are references into it.
    const QJsonArray elements = it->toArray();
    // No element is skipped: one that is no object still goes to `readElement` and becomes a
    // record with default fields, so the list grows by the array's length.
    for (const QJsonValueConstRef element : elements)
        list.append(readElement(element));
}

// The keys comments and replies share, under the same names.
template <typename Record>
void readShared(const QJsonObject &obj, Record &record)
{
    // The template fits a record type only if it has fields of exactly these names. A field added
    // here must exist in both the comment and the reply record.
    read(obj, "id"_L1, record.id);
    read(obj, "content"_L1, record.content);
    read(obj, "publish_time"_L1, record.publish_time);
    read(obj, "nick_name"_L1, record.nick_name);
    read(obj, "profile_image_url"_L1, record.profile_image_url);
    read(obj, "thumbsUp_counts"_L1, record.thumbsUp_counts);
    read(obj, "is_thumbsUp"_L1, record.is_thumbsUp);
    read(obj, "location"_L1, record.location);
    read(obj, "appVer"_L1, record.appVer);
    read(obj, "archName"_L1, record.archName);
    read(obj, "sysName"_L1, record.sysName);
}

// The envelope, or nothing for a blank body; warns of a body that is no
// JSON object with `failure`.
std::optional<ReplyEnvelope> open(const QByteArray &body, const char *failure, ServicesInterface &ret)
{
    ReplyEnvelope envelope = ReplyEnvelope::read(body);
    // Returns before `ret` is touched, so the outcome of a blank body is whatever the caller put
    // there. Callers get the same empty result as for an unreadable body and cannot tell the two
    // apart except by `ret`.
    if (envelope.form == ReplyEnvelope::Blank)
        return std::nullopt;
    if (!envelope.isObject()) {
        ret = StoreService::ServicesBadReply;
        qCWarning(logMain()) << failure << envelope.parseError << LogText::cut(body);
        return std::nullopt;
    }
    return envelope;
}

// Compares with exactly 200, so another code of the 2xx range, such as 201, counts as a bad reply
// too.
ServicesInterface plainStatus(const ReplyEnvelope &envelope)
{
    return envelope.status == 200 ? StoreService::ServicesSuccess : StoreService::ServicesBadReply;
}

QJsonObject datasObject(const ReplyEnvelope &envelope)
{
    // A missing "datas", or one that is text, a number or an array, converts to an empty object.
    // The key readers then find nothing and leave their fields as they were, so no caller has to
    // test for it.
    return envelope.datas().toObject();
}

// "current_page" and "has_nex_page" (a flag, kept as 0 or 1 where the page holds a number).
template <typename Page>
void readPageHead(const QJsonObject &datas, Page &page)
{
    read(datas, "current_page"_L1, page.current_page);
    // The detour through a bool lets readFlag() work on a numeric field. Starting from the present
    // value keeps its meaning when the key is absent: a field of 5 ends as 1, a field of 0 stays
    // 0, and a reply with false gives 0.
    bool next = page.has_nex_page != 0;
    readFlag(datas, "has_nex_page"_L1, next);
    page.has_nex_page = next;
}

// A page of rows under the plain status (200: 1, else -1) with its "desc";
// the page object for the keys of its own, or nothing for a body that
// gave none.
template <typename Page, typename ReadRow>
std::optional<QJsonObject> readPlainPage(const QByteArray &body, const char *failure, ServicesInterface &ret,
                                         QString &desc, Page &page, ReadRow readRow)
{
    const std::optional<ReplyEnvelope> envelope = open(body, failure, ret);
    if (!envelope)
        return std::nullopt;
    // The status does not stop the reading: a reply with status 500 and three rows gives -1 and
    // still appends the three rows. Callers must therefore judge the page by `ret`, not by whether
    // it holds rows.
    ret = plainStatus(*envelope);
    desc = envelope->desc;
    const QJsonObject datas = datasObject(*envelope);
    readPageHead(datas, page);
    readList(datas, "rows"_L1, page.rows, readRow);
    // Handed back even for a refused status, and as an empty object when "datas" is unusable. An
    // empty optional means only that open() gave no envelope.
    return datas;
}

} // namespace

void parseAddCommentReplayData(const QByteArray &body, ServicesInterface &ret)
{
    const std::optional<ReplyEnvelope> envelope = open(body, "Parse AddCommentReply failed:", ret);
    if (!envelope)
        return;
    // Unlike the post reader below, the default case sets an outcome, so a reply with an unlisted
    // status cannot leave an old value in `ret`.
    switch (envelope->status) {
    case 200: ret = StoreService::ServicesSuccess; break;
    case 50001: ret = StoreService::ServicesBarred; break;
    case 50002: ret = StoreService::ServicesTooMany; break;
    default: ret = StoreService::ServicesBadReply; break;
    }
}

void parseRemoveCommentReplayData(const QByteArray &body, ServicesInterface &ret)
{
    const std::optional<ReplyEnvelope> envelope = open(body, "Parse RemoveCommentReply failed:", ret);
    if (!envelope)
        return;
    ret = plainStatus(*envelope);
    // open() has already warned of and returned from an unreadable body, so a single reply is
    // logged once at most.
    if (ret != StoreService::ServicesSuccess)
        qCWarning(logMain()) << "Parse RemoveCommentReply failed:" << envelope->status << LogText::cut(envelope->desc);
}

void parsePostCommentReplyData(const QByteArray &body, ServicesInterface &ret, QString &replyId, QString &desc)
{
    const std::optional<ReplyEnvelope> envelope = open(body, "Parse PostCommentReply failed:", ret);
    if (!envelope)
        return;
    // The default case leaves `ret` alone, so the caller's starting value is the outcome for an
    // unlisted status: with `ret` at -1 beforehand, a status of 201 ends as -1.
    switch (envelope->status) {
    case 200: ret = StoreService::ServicesSuccess; break;
    case 401: ret = StoreService::ServicesUnauthorised; break;
    case 403: ret = StoreService::ServicesBarred; break;
    case 404: ret = StoreService::ServicesCommentGone; break;
    case 429: ret = StoreService::ServicesTooMany; break;
    case 500: ret = StoreService::ServicesBadReply; break;
    default: break;
    }
    // These codes repeat the failure cases of the switch above. A code added there is logged only
    // if it is added here as well.
    const int status = envelope->status;
    if (status == 401 || status == 403 || status == 404 || status == 429 || status == 500)
        qCWarning(logMain()) << "Parse CommentReplies failed:" << envelope->status << LogText::cut(envelope->desc);
    desc = envelope->desc;
    // Runs for every status, so a refused reply that carries an "id" also sets `replyId`. Without
    // the key the caller's text stays.
    read(datasObject(*envelope), "id"_L1, replyId);
}

void parseOperateComplimentsReplayData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                                       qint64 &count)
{
    const std::optional<ReplyEnvelope> envelope = open(body, "Parse ThumbupCommentReply failed:", ret);
    if (!envelope)
        return;
    ret = plainStatus(*envelope);
    desc = envelope->desc;
    // Without this test an absent "datas" would be converted as well, and the caller's present
    // count could be lost.
    if (envelope->hasDatas())
        count = JsonFields::toInt(envelope->datas());
}

void parseCommentReplies(const QByteArray &body, ServicesInterface &ret, StoreService::_CommentRepliesData &page)
{
    const std::optional<ReplyEnvelope> envelope = open(body, "Parse CommentReplies failed:", ret);
    if (!envelope)
        return;
    // Statuses other than 200, 401 and 500 pass through both branches: the outcome stays as the
    // caller set it, and nothing is logged.
    if (envelope->status == 200) {
        ret = StoreService::ServicesSuccess;
    } else if (envelope->status == 401 || envelope->status == 500) {
        ret = envelope->status == 401 ? StoreService::ServicesUnauthorised : StoreService::ServicesBadReply;
        qCWarning(logMain()) << "Parse CommentReplies failed:" << envelope->status << LogText::cut(envelope->desc);
    }
    // Reached after a refused status too, so the page may be filled although `ret` reports a
    // failure.
    const QJsonObject datas = datasObject(*envelope);
    readPageHead(datas, page);
    read(datas, "total"_L1, page.total);
    readList(datas, "rows"_L1, page.rows, &parseCommentReplyData);
}

void parseApplicationDetailPageCommentData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                                           StoreService::_AppCommentDatas &page)
{
    // The shared reader has already set the outcome, "desc" and the rows; only the keys peculiar
    // to this page remain. They are read whatever the status was.
    const std::optional<QJsonObject> datas =
        readPlainPage(body, "Parse AppCommentDatas failed:", ret, desc, page, &parseCommentData);
    if (!datas)
        return;
    read(*datas, "total"_L1, page.total);
    readList(*datas, "commentTagStat"_L1, page.commentTagStat, &parseCommentTags);
}

void parseApplicationMyComment(const QByteArray &body, ServicesInterface &ret, QString &desc,
                               StoreService::_CommentData &comment)
{
    const std::optional<ReplyEnvelope> envelope = open(body, "Parse AppDetailPageComment failed:", ret);
    if (!envelope)
        return;
    ret = plainStatus(*envelope);
    desc = envelope->desc;
    // The assignment discards the old comment completely, unlike the page readers, which add to
    // what is there.
    if (envelope->hasDatas())
        comment = parseCommentData(envelope->datas());
}

void parseMyCommentsPageData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                             StoreService::_MyCommentPageComment &page)
{
    readPlainPage(body, "Parse MyCommentPageDatas failed:", ret, desc, page, &parseMyCommentPageData);
}

void parseMyScorePageReplayData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                                StoreService::_MyScorePageComment &page)
{
    readPlainPage(body, "Parse MyScorePageDatas failed:", ret, desc, page, &parseMyScoretPageData);
}

// Serves three places: the rows of a reply page, the single "reply_content" of a comment and its
// "officialReplyList".
StoreService::_ReplyData parseCommentReplyData(const QJsonValue &value)
{
    const QJsonObject obj = value.toObject();
    StoreService::_ReplyData reply;
    readShared(obj, reply);
    read(obj, "from"_L1, reply.from);
    read(obj, "userId"_L1, reply.userId);
    return reply;
}

StoreService::_CommentData parseCommentData(const QJsonValue &value)
{
    const QJsonObject obj = value.toObject();
    StoreService::_CommentData comment;
    readShared(obj, comment);
    read(obj, "is_good_comment"_L1, comment.is_good_comment);
    // An absent key leaves the default reply of the new comment. A present value that is no object
    // also ends as an empty reply, so the record does not show which of the two occurred.
    if (obj.contains("reply_content"_L1))
        comment.reply = parseCommentReplyData(obj.value("reply_content"_L1));
    readList(obj, "officialReplyList"_L1, comment.officialReplyList, &parseCommentReplyData);
    read(obj, "replyTotal"_L1, comment.replyTotal);
    return comment;
}

StoreService::_CommentTagStat parseCommentTags(const QJsonValue &value)
{
    const QJsonObject obj = value.toObject();
    StoreService::_CommentTagStat tag;
    read(obj, "tagId"_L1, tag.tagId);
    read(obj, "tagName"_L1, tag.tagName);
    read(obj, "total"_L1, tag.total);
    return tag;
}

StoreService::_MyCommentData parseMyCommentPageData(const QJsonValue &value)
{
    const QJsonObject obj = value.toObject();
    StoreService::_MyCommentData row;
    read(obj, "id"_L1, row.id);
    read(obj, "appId"_L1, row.appId);
    read(obj, "app_name"_L1, row.app_name);
    read(obj, "app_version"_L1, row.app_version);
    read(obj, "content"_L1, row.content);
    // These rows keep only the day, while readShared() hands over the whole "publish_time" for
    // comments and replies.
    readDate(obj, "publish_time"_L1, row.publish_time);
    read(obj, "thumbsUp_counts"_L1, row.thumbsUp_counts);
    read(obj, "replyTotal"_L1, row.replyTotal);
    read(obj, "is_good_comment"_L1, row.is_good_comment);
    read(obj, "status"_L1, row.status);
    read(obj, "isComment"_L1, row.isComment);
    return row;
}

StoreService::_MyScoreData parseMyScoretPageData(const QJsonValue &value)
{
    const QJsonObject obj = value.toObject();
    StoreService::_MyScoreData row;
    read(obj, "id"_L1, row.id);
    read(obj, "app_name"_L1, row.app_name);
    read(obj, "score"_L1, row.score);
    // Shortened to the day as in the personal comment list.
    readDate(obj, "publish_time"_L1, row.publish_time);
    return row;
}

} // namespace CommentJson
