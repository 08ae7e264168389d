#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// The readers of the comment service's replies: pure functions from a reply
// body to the comment records and an outcome, callable on any thread; they
// touch nothing but their arguments and the log.
//
// A whole-reply reader trims the body first; a blank body changes nothing,
// not even the outcome. A body that is no JSON object sets -1 and warns with
// the reader's text, the parser's error and the body; on that path no other
// output changes. Otherwise the outcome follows "status" (per reader below)
// and the payload in "datas" is read whatever the status: a payload of the
// wrong JSON type reads as empty, silently. Keys are read only when present.
namespace CommentJson {

using StoreService::ServicesInterface;

// 200: 1; 50001: 4 (barred); 50002: 5 (too many); anything else: -1.
void parseAddCommentReplayData(const QByteArray &body, ServicesInterface &ret);
// 200: 1; anything else: -1, warned of with the code and "desc".
void parseRemoveCommentReplayData(const QByteArray &body, ServicesInterface &ret);
// 200: 1 and the new reply's id; 401: 8, 403: 4, 404: 7, 429: 5, 500: -1,
// each warned of; any other code, or none, leaves `ret` as it was.
void parsePostCommentReplyData(const QByteArray &body, ServicesInterface &ret, QString &replyId, QString &desc);
// 200: 1; anything else: -1. `count` is "datas" when it holds a number.
void parseOperateComplimentsReplayData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                                       qint64 &count);
// 200: 1; 401: 8 and 500: -1, warned of; any other code, or none, leaves `ret`.
void parseCommentReplies(const QByteArray &body, ServicesInterface &ret, StoreService::_CommentRepliesData &page);
// The rest: 200 gives 1, anything else -1.
void parseApplicationDetailPageCommentData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                                           StoreService::_AppCommentDatas &page);
// "datas" replaces `comment` whole: an object as read, another value an
// empty comment; an absent "datas" leaves it.
void parseApplicationMyComment(const QByteArray &body, ServicesInterface &ret, QString &desc,
                               StoreService::_CommentData &comment);
void parseMyCommentsPageData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                             StoreService::_MyCommentPageComment &page);
void parseMyScorePageReplayData(const QByteArray &body, ServicesInterface &ret, QString &desc,
                                StoreService::_MyScorePageComment &page);

// One element each, read as an object (another value as an empty one).
StoreService::_CommentData parseCommentData(const QJsonValue &value);
StoreService::_ReplyData parseCommentReplyData(const QJsonValue &value);
StoreService::_CommentTagStat parseCommentTags(const QJsonValue &value);
StoreService::_MyCommentData parseMyCommentPageData(const QJsonValue &value);
StoreService::_MyScoreData parseMyScoretPageData(const QJsonValue &value);

} // namespace CommentJson
