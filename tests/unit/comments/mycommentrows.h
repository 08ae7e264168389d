#pragma once

// The user's own comments as the stand-in keeps them: posted through the
// comments client and read back as the personal list's page, and rows made
// up by the tests.
#include "common/storeservice_comment.h"
#include "services/cwareloftcommentsinterface.h"

#include <QTest>

inline StoreService::_MyCommentData madeUpComment(int n, const QString &content = QStringLiteral("Works well."))
{
    StoreService::_MyCommentData row;
    row.id = QStringLiteral("m%1").arg(n);
    row.appId = 10001 + n % 20;
    row.app_name = QStringLiteral("Application %1").arg(n);
    row.content = content;
    row.publish_time = QStringLiteral("2024-05-%1 10:00:00").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
    row.thumbsUp_counts = n;
    row.replyTotal = n % 4;
    row.is_good_comment = n % 3 == 0 ? 1 : 0;
    row.isComment = n % 5 == 4 ? 0 : 1;
    return row;
}

inline QList<StoreService::_MyCommentData> madeUpComments(int first, int count)
{
    QList<StoreService::_MyCommentData> rows;
    for (int n = first; n < first + count; ++n)
        rows << madeUpComment(n);
    return rows;
}

// Waits on this thread for the answer of `client` carrying the id `send`
// returns; false when none came.
template<typename Signal, typename Take, typename Send>
bool answerOf(CWareloftCommentsInterface *client, Signal signal, Take take, Send send)
{
    bool heard = false;
    quint64 asked = 0;
    QObject here;
    QObject::connect(client, signal, &here, [&](quint64 requestId, auto... rest) {
        if (requestId == asked) {
            take(rest...);
            heard = true;
        }
    });
    asked = send();
    return QTest::qWaitFor([&heard]() { return heard; }, 60000);
}

// Posts a comment on `appid` as the user of the requests.
inline bool postOwnComment(CWareloftCommentsInterface *client, int appid, const QString &content)
{
    StoreService::ServicesInterface outcome = StoreService::ServicesNetworkError;
    const bool heard = answerOf(
        client, &CWareloftCommentsInterface::sigPostCommentFinish,
        [&](StoreService::ServicesInterface ret) { outcome = ret; },
        [&]() { return client->postComment(appid, QStringLiteral("3.2.1"), QStringLiteral("App"),
                                           QString::number(appid), content); });
    return heard && outcome == StoreService::ServicesSuccess;
}

// The user's comments and replies, newest first, as the list's page 1.
inline QList<StoreService::_MyCommentData> ownComments(CWareloftCommentsInterface *client)
{
    QList<StoreService::_MyCommentData> rows;
    answerOf(
        client, &CWareloftCommentsInterface::sigGetAllmycommentFinish,
        [&](StoreService::ServicesInterface, const StoreService::MyCommentPageComment &page) { rows = page.rows; },
        [&]() { return client->getAllMyApplicationComments(1); });
    return rows;
}
