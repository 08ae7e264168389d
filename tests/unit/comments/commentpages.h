#pragma once

// Pages of comments made up by the tests, with emojis, line breaks and
// version lines as the store server sends them.
#include "common/storeservice_comment.h"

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
