#pragma once

// Pages of comments made up by the tests, with emojis, line breaks and
// version lines as the store server sends them, and pages read from the
// store-server stand-in through the comments client.
#include "common/storeservice_comment.h"
#include "services/cwareloftcommentsinterface.h"

#include <QTest>

inline StoreService::_AppCommentDatas commentPage(int page, int count, bool more, int firstNumber = 0)
{
    StoreService::_AppCommentDatas data;
    data.current_page = page;
    data.has_nex_page = more ? 1 : 0;
    data.total = 500;
    for (int i = 0; i < count; ++i) {
        StoreService::_CommentData row;
        const int n = firstNumber + i;
        row.id = QStringLiteral("c%1").arg(n);
        row.nick_name = QStringLiteral("user %1").arg(n);
        row.publish_time = QStringLiteral("2024-05-%1 10:00:00").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
        row.content = QStringLiteral("Comment %1 &#1F001; works well.\nSecond line &#1F002;").arg(n);
        row.appVer = QStringLiteral("1.%1").arg(n);
        row.archName = QStringLiteral("amd64");
        row.thumbsUp_counts = n;
        data.rows.append(row);
    }
    return data;
}

// All comments of `appid`, page `page` of `size`, as `client` reads them from
// the stand-in; its answer comes on its worker thread and is taken here on
// this one. A page of current_page 0 when none came.
inline StoreService::_AppCommentDatas servedCommentPage(CWareloftCommentsInterface *client, int appid, int page,
                                                        int size)
{
    StoreService::_AppCommentDatas served;
    bool heard = false;
    quint64 asked = 0;
    QObject here;
    using Page = StoreService::AppCommentDatas;
    QObject::connect(client, &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish, &here,
                     [&](quint64 requestId, StoreService::ServicesInterface, int, const Page &data) {
                         if (requestId == asked) {
                             served = data;
                             heard = true;
                         }
                     });
    asked = client->getApplicationComments(appid, page, size, QString(), 0, 0);
    // The client answers every request, a failed one after its own time limit.
    if (!QTest::qWaitFor([&heard]() { return heard; }, 60000))
        return StoreService::_AppCommentDatas();
    return served;
}
