#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "services/storewebclient.h"

#include <QString>

// The web client of the comment service: posting and deleting comments and
// replies, an application's comment pages (filter, tag, tag counters), the
// user's own comment on an application, a comment's replies, the user's
// comments and ratings across applications, and thumbs-up. Reached through
// CSingleton<CWareloftCommentsInterface>::getInstace() (no parent), which
// starts its worker thread; deleted by the application at quit.
//
// Every operation returns its id at once (1 for the first of the client,
// one counter for all ten) and is answered by one signal carrying that id,
// on the worker thread. A transfer failure, an HTTP error status and a late
// reply give 0 and the payload's defaults; a reply that arrived is read by
// CommentJson, its outcome starting at 0. Comment and reply ids must be 1 to
// 64 letters, digits, "-" or "_", application ids above 0 and versions plain
// texts: anything else is refused with -1 (thumbs-up: false) and nothing is
// sent.
class CWareloftCommentsInterface : public StoreWebClient
{
    Q_OBJECT
public:
    explicit CWareloftCommentsInterface(QObject *parent = nullptr);
    ~CWareloftCommentsInterface() override;

    // The page size of the two personal lists.
    static constexpr int kPageSize = 20;

    quint64 postComment(int appid, QString appVersion, QString appName, QString id, QString comment);
    // Deletes the reply when `replyId` is not empty, else the comment.
    quint64 deleteCommentOrReply(const QString &commentId, const QString &replyId);
    // `filterType`: 0 all, 1 this version, 2 this system, 3 this
    // architecture; `tagId` 0: no tag filter.
    quint64 getApplicationComments(int appid, int reqPageNum, int maxResults, const QString &appVersion,
                                   int filterType, int tagId);
    quint64 getMyApplicationComments(int appid);
    quint64 postCommentReply(const QString &commentId, const QString &comment);
    quint64 getCommentReplies(const QString &commentId, int reqPageNum, int maxResults);
    quint64 getAllMyApplicationComments(int reqPageNum);
    quint64 getAllMyApplicationScore(int reqPageNum);
    // The thumbs-up results: true only for envelope status 200, with the
    // count the service gives (-1 without one).
    quint64 addCompliments(QString commentId);
    quint64 removeCompliments(QString commentId);

Q_SIGNALS:
    void sigPostCommentFinish(quint64 requestId, StoreService::ServicesInterface ret);
    void sigRemoveCommentFinish(quint64 requestId, StoreService::ServicesInterface ret, const QString &commentId,
                                const QString &replyId);
    void sigGetAppDetailPageCommentsFinish(quint64 requestId, StoreService::ServicesInterface ret, int appid,
                                           const StoreService::AppCommentDatas &page);
    void sigGetAppMyCommentFinish(quint64 requestId, StoreService::ServicesInterface ret, int appid,
                                  StoreService::CommentData comment);
    void sigPostCommentReplyFinished(quint64 requestId, StoreService::ServicesInterface ret, const QString &replyId,
                                     const QString &desc);
    void sigGetCommentRepliesFinished(quint64 requestId, StoreService::ServicesInterface ret,
                                      const QString &commentId, const StoreService::CommentRepliesData &page);
    void sigGetAllmycommentFinish(quint64 requestId, StoreService::ServicesInterface ret,
                                  StoreService::MyCommentPageComment page);
    void sigGetAllmyScoreFinish(quint64 requestId, StoreService::ServicesInterface ret,
                                StoreService::MyScorePageComment page);
    void sigAddComplimentsFinish(quint64 requestId, bool isSuccess, const QString &commentId,
                                 qint64 thumbs_up_counts);
    void sigRemoveComplimentsFinish(quint64 requestId, bool isSuccess, const QString &commentId,
                                    qint64 thumbs_up_counts);

private:
    void onPostComment(quint64 count, int appid, const QString &appVersion, const QString &appName,
                       const QString &id, const QString &comment);
    void onDeleteCommentOrReply(quint64 count, const QString &commentId, const QString &replyId);
    void onGetApplicationComments(quint64 count, int appid, int reqPageNum, int maxResults,
                                  const QString &appVersion, int filterType, int tagId);
    void onGetMyApplicationComments(quint64 count, int appid);
    void slotPostCommentReply(quint64 count, const QString &commentId, const QString &comment);
    void slotGetCommentReplies(quint64 count, const QString &commentId, int reqPageNum, int maxResults);
    void onGetAllMyComments(quint64 count, int reqPageNum);
    void onGetAllMyApplicationScore(quint64 count, int reqPageNum);
    void onAddCompliments(quint64 count, const QString &commentId);
    void onRemoveCompliments(quint64 count, const QString &commentId);
    // The thumbs-up of both kinds: POST adds, DELETE removes.
    void operateCompliments(quint64 count, const QByteArray &verb, const QString &commentId, bool adding);
};
