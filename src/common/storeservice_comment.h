#pragma once

#include "common/storeservice_page.h"

#include <QList>
#include <QMetaType>
#include <QString>

// The user-generated and user-specific records the store server returns:
// comments and replies, the user's own lists, ratings, the emoji catalogue.
// Field names are the JSON keys their readers use.
namespace StoreService {

// One reply to a comment.
struct _ReplyData
{
    QString id;
    int from = 1;
    QString content;
    QString publish_time;
    QString nick_name;
    QString profile_image_url;
    qint64 thumbsUp_counts = 0;
    int is_thumbsUp = 0;
    QString location;
    QString appVer;
    QString archName;
    QString sysName;
    QString userId;
};
typedef _ReplyData ReplyData;

// One comment.
struct _CommentData
{
    QString id;
    QString content;
    QString publish_time;
    int is_good_comment = 0;
    QString nick_name;
    QString profile_image_url;
    qint64 thumbsUp_counts = 0;
    int is_thumbsUp = 0;
    _ReplyData reply; // "reply_content"
    QList<_ReplyData> officialReplyList;
    QString location;
    QString appVer;
    QString archName;
    QString sysName;
    qint64 replyTotal = 0;
    int userType = 1;  // not read from JSON
    QString userId;    // not read from JSON
};
typedef _CommentData CommentData;

// One of the user's own comments.
struct _MyCommentData
{
    QString id;
    int appId = 0;
    QString app_name;
    QString app_version;
    QString content;
    QString publish_time;
    qint64 thumbsUp_counts = 0;
    qint64 replyTotal = 0;
    int is_good_comment = 0;
    int status = 0;
    int isComment = 1; // 0: the row is a reply
};
typedef _MyCommentData MyCommentData;

// One of the user's ratings.
struct _MyScoreData
{
    QString id;
    QString app_name;
    int score = 0;
    QString publish_time;
};
typedef _MyScoreData MyScoreData;

// One of the user's feedback entries.
struct _MyFeedbackData
{
    QString app_id; // the server's number, as decimal text
    QString app_name;
    QString app_version;
    QString content_title;
    QString fedbak_time;
    QString reply_content;
};
typedef _MyFeedbackData MyFeedbackData;

// One wish-list entry.
struct _MyWishListData
{
    int id = 0;
    QString appName;
    QString pkgName;
    QString uri;
    int status = 0;
    QString createTime;
};
typedef _MyWishListData MyWishListData;

// One emoji of the comment editor; the cache keeps the five strings as a row
// of "app_comment_emoji".
struct _EmojiInfo
{
    QString id;
    QString url;
    QString toast;
    QString toast_en;
    QString file_path; // the local copy of the picture
};
typedef _EmojiInfo EmojiInfo;
typedef _EmojiInfo EmojiData;

struct _CommentTagStat
{
    int tagId = 0;
    QString tagName;
    int total = 0;
};
typedef _CommentTagStat CommentTagStat;

// One page of an application's comments.
struct _AppCommentDatas
{
    int appId = -1; // set by the client from the request
    int current_page = 0;
    int has_nex_page = 0; // 0 or 1
    int total = 0;
    QList<_CommentData> rows;
    QList<_CommentTagStat> commentTagStat;
};
typedef _AppCommentDatas AppCommentDatas;

// One page of replies to a comment.
struct _CommentRepliesData
{
    int current_page = 0;
    bool has_nex_page = false;
    qint64 total = 0;
    QList<_ReplyData> rows;
};
typedef _CommentRepliesData CommentRepliesData;

struct _MyCommentPageComment
{
    int current_page = 0;
    bool has_nex_page = false;
    QList<_MyCommentData> rows;
};
typedef _MyCommentPageComment MyCommentPageComment;

struct _MyScorePageComment
{
    int current_page = 0;
    bool has_nex_page = false;
    QList<_MyScoreData> rows;
};
typedef _MyScorePageComment MyScorePageComment;

struct _MyFeedbackPageInfo
{
    int current_page = 0;
    bool has_nex_page = false;
    QList<_MyFeedbackData> rows;
};
typedef _MyFeedbackPageInfo MyFeedbackPageInfo;

struct _MyWishListPageInfo
{
    int currentPage = 0;
    bool hasNextPage = false;
    QList<_MyWishListData> datas;
};
typedef _MyWishListPageInfo MyWishListPageInfo;

// An application's rating summary and the user's own rating.
struct _AppScore
{
    QString userid;
    _CardType card_def; // left at its defaults
    int totalScore = 0;
    int totalPerson = 0;
    int myScore = 0;
    QList<_ScoreStar> starLevel;
};
typedef _AppScore AppScore;

// Unread markers of the personal lists.
struct _UserReadStatus
{
    int fedbakReply = 0;
    int wishlistReply = 0;
    int commentReplyStatus = 0;
};
typedef _UserReadStatus UserReadStatus;

// Update-reminder state of an application.
struct _AppUrgeMoreInfoData
{
    int urge_update_status = 0;
    int urge_update_times = 0;
};
typedef _AppUrgeMoreInfoData AppUrgeMoreInfoData;

// A feedback subject and its sub-subjects.
struct _Fedbak_Title
{
    int id = -1;
    QString title_name;
    QList<_Fedbak_Title> sub_titles;
};
typedef _Fedbak_Title Fedbak_Title;

// Registers the comment and personal-list records, and the lists of them
// that queued signals carry, under their typedef names (emojis as
// "StoreService::EmojiData"). Called by registerMetaTypes().
void registerCommentMetaTypes();

} // namespace StoreService

// One download or install report waiting to be sent.
struct _BI_DownloadInstall_Data
{
    quint64 id = 0; // the report queue's task id
    int appid = 0;
    QString uri;
    QString mac;    // the machine id
    int type = 0;   // download or install, set by the reporting service
    int state = 0;  // outcome, set by the reporting service
    QString sign;   // computed by the reporting service
};
typedef _BI_DownloadInstall_Data BI_DownloadInstall_Data;

Q_DECLARE_METATYPE(StoreService::CommentData)
Q_DECLARE_METATYPE(StoreService::ReplyData)
Q_DECLARE_METATYPE(StoreService::MyCommentData)
Q_DECLARE_METATYPE(StoreService::MyScoreData)
Q_DECLARE_METATYPE(StoreService::MyFeedbackData)
Q_DECLARE_METATYPE(StoreService::MyWishListData)
Q_DECLARE_METATYPE(StoreService::EmojiData)
Q_DECLARE_METATYPE(StoreService::AppCommentDatas)
Q_DECLARE_METATYPE(StoreService::CommentRepliesData)
Q_DECLARE_METATYPE(StoreService::MyCommentPageComment)
Q_DECLARE_METATYPE(StoreService::MyScorePageComment)
Q_DECLARE_METATYPE(StoreService::MyFeedbackPageInfo)
Q_DECLARE_METATYPE(StoreService::MyWishListPageInfo)
Q_DECLARE_METATYPE(StoreService::AppScore)
Q_DECLARE_METATYPE(StoreService::UserReadStatus)
Q_DECLARE_METATYPE(StoreService::AppUrgeMoreInfoData)
Q_DECLARE_METATYPE(StoreService::Fedbak_Title)
Q_DECLARE_METATYPE(BI_DownloadInstall_Data)
