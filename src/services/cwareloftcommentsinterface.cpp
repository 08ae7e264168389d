/*
 * Turns calls about application comments, replies, ratings and thumbs-up into HTTP requests to the
 * store server and answers them with signals. A public method copies its arguments into a closure
 * for queueRequest, which hands back the request id; the closure later runs the matching private
 * method on the worker thread. That method builds the URL and any JSON body and gives sendToStore
 * a callback, which lets CommentJson read the reply and emits the finishing signal with the same
 * id. This class keeps no per-request state in members: ids and arguments travel inside the
 * closures.
 */
#include "services/cwareloftcommentsinterface.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/performancelogmanager.h"
#include "services/community/commentjson.h"
#include "services/storeaddress.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;

namespace {

// Shared by posting, deleting, listing and thumbs-up; the HTTP verb and the parts added behind the
// path tell these requests apart.
const QString kCommentPath = u"/store-dist-comment/comment"_s;
const QString kReplyPath = u"/store-dist-comment/commentReply"_s;
const QString kAllScoresPath = u"/store-dist-comment/app_score/all"_s;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Returns the opposite of `acceptable`, so a caller can write "if bad, answer and return". The
// value is logged through LogText::cut, since it may be arbitrary caller input.
bool refused(const char *what, const QString &value, bool acceptable)
{
    if (!acceptable)
        qCWarning(logMain()) << "Refusing" << what << LogText::cut(value);
    return !acceptable;
}

// True means the id must not be used. An empty id counts as bad too, so a missing id never yields
// a request for the bare comment path.
bool badCommentId(const QString &id)
{
    return refused("comment id:", id, StoreAddress::isPlainId(id));
}

bool badAppId(int appid)
{
    return refused("application id:", QString::number(appid), appid > 0);
}

// Page parameters in the spelling of the comment and score lists: page 2 of size 20 gives
// req_page_num=2 and max_results=20. The reply list spells them differently and builds its own
// query.
StoreAddress::QueryItems pageQuery(int page, int size)
{
    return {{u"req_page_num"_s, QString::number(page)}, {u"max_results"_s, QString::number(size)}};
}

} // namespace

// The payload types are registered before start(), because signals are emitted on the worker
// thread and a queued delivery to another thread needs the types known to Qt's meta-object system.
CWareloftCommentsInterface::CWareloftCommentsInterface(QObject *parent)
    : StoreWebClient(u"comments-client"_s, parent)
{
    using namespace StoreService;
    qRegisterMetaType<ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<AppCommentDatas>("AppCommentDatas");
    qRegisterMetaType<CommentTagStat>("CommentTagStat");
    qRegisterMetaType<CommentData>("CommentData");
    qRegisterMetaType<CommentRepliesData>("CommentRepliesData");
    qRegisterMetaType<MyCommentPageComment>("MyCommentPageComment");
    qRegisterMetaType<MyScorePageComment>("MyScorePageComment");
    start();
}

// The worker is shut down here rather than left to the base class: queued closures and reply
// callbacks hold `this` and call members of this class, which must still be whole while they can
// run.
CWareloftCommentsInterface::~CWareloftCommentsInterface()
{
    shutDown();
    CSingleton<CWareloftCommentsInterface>::forget(this);
}

quint64 CWareloftCommentsInterface::postComment(int appid, QString appVersion, QString appName, QString id,
                                                QString comment)
{
    // The closure runs after this call has returned, so [=] copies the arguments. `count` is the
    // request id and comes back in the finishing signal.
    return queueRequest([=](qulonglong count) { onPostComment(count, appid, appVersion, appName, id, comment); });
}

quint64 CWareloftCommentsInterface::deleteCommentOrReply(const QString &commentId, const QString &replyId)
{
    // Both parameters are references, yet [=] stores copies of the strings, so the caller's
    // originals may be gone when the closure runs.
    return queueRequest([=](qulonglong count) { onDeleteCommentOrReply(count, commentId, replyId); });
}

quint64 CWareloftCommentsInterface::getApplicationComments(int appid, int reqPageNum, int maxResults,
                                                           const QString &appVersion, int filterType, int tagId)
{
    return queueRequest([=](qulonglong count) {
        onGetApplicationComments(count, appid, reqPageNum, maxResults, appVersion, filterType, tagId);
    });
}

quint64 CWareloftCommentsInterface::getMyApplicationComments(int appid)
{
    return queueRequest([=](qulonglong count) { onGetMyApplicationComments(count, appid); });
}

quint64 CWareloftCommentsInterface::postCommentReply(const QString &commentId, const QString &comment)
{
    return queueRequest([=](qulonglong count) { slotPostCommentReply(count, commentId, comment); });
}

quint64 CWareloftCommentsInterface::getCommentReplies(const QString &commentId, int reqPageNum, int maxResults)
{
    return queueRequest([=](qulonglong count) { slotGetCommentReplies(count, commentId, reqPageNum, maxResults); });
}

quint64 CWareloftCommentsInterface::getAllMyApplicationComments(int reqPageNum)
{
    return queueRequest([=](qulonglong count) { onGetAllMyComments(count, reqPageNum); });
}

quint64 CWareloftCommentsInterface::getAllMyApplicationScore(int reqPageNum)
{
    return queueRequest([=](qulonglong count) { onGetAllMyApplicationScore(count, reqPageNum); });
}

quint64 CWareloftCommentsInterface::addCompliments(QString commentId)
{
    return queueRequest([=](qulonglong count) { onAddCompliments(count, commentId); });
}

quint64 CWareloftCommentsInterface::removeCompliments(QString commentId)
{
    return queueRequest([=](qulonglong count) { onRemoveCompliments(count, commentId); });
}

// The texts travel in the JSON body, not in the address, so quotes or line breaks in a comment are
// escaped by the JSON writer and need no check here.
void CWareloftCommentsInterface::onPostComment(quint64 count, int appid, const QString &appVersion,
                                               const QString &appName, const QString &id, const QString &comment)
{
    const QByteArray body = compact({{u"app_id"_s, appid},
                                     {u"app_version"_s, appVersion},
                                     {u"app_name"_s, appName},
                                     {u"app_info_id"_s, id},
                                     {u"content"_s, comment}});
    sendToStore(QByteArrayLiteral("POST"), StoreAddress::make(serverAddress(), kCommentPath), body,
                [this, count](const WebReply &reply) {
                    // Ends the timing before the outcome is looked at, so a failed post is
                    // measured as well.
                    PerformanceLogManager::finishRequirePostComment();
                    // The preset outcome stands for a failed transfer; the parser takes `ret` by
                    // reference and runs only when a reply arrived.
                    ServicesInterface ret = StoreService::ServicesNetworkError;
                    if (!reply.failed())
                        CommentJson::parseAddCommentReplayData(reply.body, ret);
                    Q_EMIT sigPostCommentFinish(count, ret);
                }, false);
}

void CWareloftCommentsInterface::onDeleteCommentOrReply(quint64 count, const QString &commentId,
                                                        const QString &replyId)
{
    // Comments and replies are deleted through the same path. With comment "c1" and an empty reply
    // id the target is "c1"; with reply "r7" it is "r7" and "c1" is not sent. The signal still
    // carries both ids, so a listener can tell which kind was removed.
    const QString target = replyId.isEmpty() ? commentId : replyId;
    if (badCommentId(target)) {
        // A refusal is answered by the same signal as a real reply; returning without it would
        // leave the caller waiting for this id.
        Q_EMIT sigRemoveCommentFinish(count, StoreService::ServicesBadReply, commentId, replyId);
        return;
    }
    sendToStore(QByteArrayLiteral("DELETE"), StoreAddress::make(serverAddress(), kCommentPath, {target}), QByteArray(),
                [this, count, commentId, replyId](const WebReply &reply) {
                    ServicesInterface ret = StoreService::ServicesNetworkError;
                    if (!reply.failed())
                        CommentJson::parseRemoveCommentReplayData(reply.body, ret);
                    Q_EMIT sigRemoveCommentFinish(count, ret, commentId, replyId);
                }, false);
}

void CWareloftCommentsInterface::onGetApplicationComments(quint64 count, int appid, int reqPageNum, int maxResults,
                                                          const QString &appVersion, int filterType, int tagId)
{
    // The checks stop at the first bad value: with application id 0 the version is not examined
    // and one warning is logged.
    if (badAppId(appid) || refused("version:", appVersion, StoreAddress::isPlainText(appVersion))) {
        Q_EMIT sigGetAppDetailPageCommentsFinish(count, StoreService::ServicesBadReply, appid,
                                                 StoreService::AppCommentDatas());
        return;
    }
    // The filter is sent even when it is 0, whereas a tag of 0 is left out of the query. Tag 5 on
    // page 2 of size 20 adds tagId=5, then req_page_num=2 and max_results=20.
    StoreAddress::QueryItems query{{u"app_version"_s, appVersion}, {u"filterType"_s, QString::number(filterType)}};
    if (tagId != 0)
        query.append({u"tagId"_s, QString::number(tagId)});
    query.append(pageQuery(reqPageNum, maxResults));
    const QUrl url = StoreAddress::make(serverAddress(), kCommentPath, {QString::number(appid)}, query);
    // Unlike the other requests of this class, this one leaves the last argument of sendToStore at
    // its default instead of passing false.
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count, appid](const WebReply &reply) {
        StoreService::AppCommentDatas page;
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed()) {
            // Filled by the parser and then dropped, as the signal has no place for a description.
            QString desc;
            CommentJson::parseApplicationDetailPageCommentData(reply.body, ret, desc, page);
            // Set after parsing, so the page names the requested application whatever the parser
            // left there. After a failed transfer the page stays at its defaults, and listeners
            // must use the signal's own `appid`.
            page.appId = appid;
        }
        Q_EMIT sigGetAppDetailPageCommentsFinish(count, ret, appid, page);
    });
}

void CWareloftCommentsInterface::onGetMyApplicationComments(quint64 count, int appid)
{
    if (badAppId(appid)) {
        Q_EMIT sigGetAppMyCommentFinish(count, StoreService::ServicesBadReply, appid, StoreService::CommentData());
        return;
    }
    // The application id and "my" follow the comment path, so application 12 ends in
    // /comment/12/my; without "my" the address would be that of the public list.
    const QUrl url = StoreAddress::make(serverAddress(), kCommentPath, {QString::number(appid), u"my"_s});
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count, appid](const WebReply &reply) {
        StoreService::CommentData comment;
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed()) {
            QString desc;
            CommentJson::parseApplicationMyComment(reply.body, ret, desc, comment);
        }
        Q_EMIT sigGetAppMyCommentFinish(count, ret, appid, comment);
    }, false);
}

// Here the description is passed on to the listener. It and the reply id stay empty when the
// comment id is refused or the transfer fails.
void CWareloftCommentsInterface::slotPostCommentReply(quint64 count, const QString &commentId, const QString &comment)
{
    if (badCommentId(commentId)) {
        Q_EMIT sigPostCommentReplyFinished(count, StoreService::ServicesBadReply, QString(), QString());
        return;
    }
    const QByteArray body = compact({{u"commentId"_s, commentId}, {u"content"_s, comment}});
    sendToStore(QByteArrayLiteral("POST"), StoreAddress::make(serverAddress(), kReplyPath), body,
                [this, count](const WebReply &reply) {
                    ServicesInterface ret = StoreService::ServicesNetworkError;
                    QString replyId;
                    QString desc;
                    if (!reply.failed())
                        CommentJson::parsePostCommentReplyData(reply.body, ret, replyId, desc);
                    Q_EMIT sigPostCommentReplyFinished(count, ret, replyId, desc);
                }, false);
}

void CWareloftCommentsInterface::slotGetCommentReplies(quint64 count, const QString &commentId, int reqPageNum,
                                                       int maxResults)
{
    if (badCommentId(commentId)) {
        Q_EMIT sigGetCommentRepliesFinished(count, StoreService::ServicesBadReply, commentId,
                                            StoreService::CommentRepliesData());
        return;
    }
    // The comment id goes into the query, not the path, and the page parameters are written
    // reqPageNum and maxResults. Replacing them with pageQuery() would change the names the
    // service receives.
    const QUrl url = StoreAddress::make(serverAddress(), kReplyPath, {},
                                        {{u"commentId"_s, commentId},
                                         {u"reqPageNum"_s, QString::number(reqPageNum)},
                                         {u"maxResults"_s, QString::number(maxResults)}});
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count, commentId](const WebReply &reply) {
        StoreService::CommentRepliesData page;
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed())
            CommentJson::parseCommentReplies(reply.body, ret, page);
        Q_EMIT sigGetCommentRepliesFinished(count, ret, commentId, page);
    }, false);
}

void CWareloftCommentsInterface::onGetAllMyComments(quint64 count, int reqPageNum)
{
    // The word "all" stands where an application id stands in the per-application list; the page
    // size is fixed, so callers choose just the page number.
    const QUrl url = StoreAddress::make(serverAddress(), kCommentPath, {u"all"_s}, pageQuery(reqPageNum, kPageSize));
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count](const WebReply &reply) {
        // Closes the page timing on failure too, before the body is parsed.
        PerformanceLogManager::finishRequestPage(u"tab/comment"_s);
        StoreService::MyCommentPageComment page;
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed()) {
            QString desc;
            CommentJson::parseMyCommentsPageData(reply.body, ret, desc, page);
        }
        Q_EMIT sigGetAllmycommentFinish(count, ret, page);
    }, false);
}

// Works like the list of the user's comments, but has its own path and no page timing to close.
void CWareloftCommentsInterface::onGetAllMyApplicationScore(quint64 count, int reqPageNum)
{
    const QUrl url = StoreAddress::make(serverAddress(), kAllScoresPath, {}, pageQuery(reqPageNum, kPageSize));
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count](const WebReply &reply) {
        StoreService::MyScorePageComment page;
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed()) {
            QString desc;
            CommentJson::parseMyScorePageReplayData(reply.body, ret, desc, page);
        }
        Q_EMIT sigGetAllmyScoreFinish(count, ret, page);
    }, false);
}

void CWareloftCommentsInterface::onAddCompliments(quint64 count, const QString &commentId)
{
    operateCompliments(count, QByteArrayLiteral("POST"), commentId, true);
}

void CWareloftCommentsInterface::onRemoveCompliments(quint64 count, const QString &commentId)
{
    operateCompliments(count, QByteArrayLiteral("DELETE"), commentId, false);
}

// Adding and removing share this path and differ in verb, body and final signal. `adding` must
// agree with `verb`: it picks the body and the signal, while the verb alone tells the service what
// to do.
void CWareloftCommentsInterface::operateCompliments(quint64 count, const QByteArray &verb, const QString &commentId,
                                                    bool adding)
{
    // One place picks the signal, for a refusal as well as a reply. The reply callback takes a
    // copy of this closure, because it runs after this function has returned.
    const auto finish = [this, count, commentId, adding](bool ok, qint64 thumbsUp) {
        if (adding)
            Q_EMIT sigAddComplimentsFinish(count, ok, commentId, thumbsUp);
        else
            Q_EMIT sigRemoveComplimentsFinish(count, ok, commentId, thumbsUp);
    };
    if (badCommentId(commentId)) {
        finish(false, -1);
        return;
    }
    const QUrl url = StoreAddress::make(serverAddress(), kCommentPath, {commentId, u"thumbs-up"_s});
    // Adding sends an empty JSON object as its body, removing sends no body at all.
    const QByteArray body = adding ? QByteArrayLiteral("{}") : QByteArray();
    sendToStore(verb, url, body, [finish](const WebReply &reply) {
        PerformanceLogManager::finishRequirePostCompliments();
        ServicesInterface ret = StoreService::ServicesNetworkError;
        QString desc;
        // Stays -1 unless the parser writes a count, so -1 means "unknown" and must not be shown
        // as a number of votes.
        qint64 thumbsUp = -1;
        if (!reply.failed())
            CommentJson::parseOperateComplimentsReplayData(reply.body, ret, desc, thumbsUp);
        // Only the service's yes is a success: a late or empty answer is none.
        finish(ret == StoreService::ServicesSuccess, thumbsUp);
    }, false);
}
