/*
 * Makes the comment, rating, feedback and wish-list records known to Qt's meta-type system, as one
 * step of StoreService::registerMetaTypes.
 */
#include "common/storeservice_comment.h"

#include <QVector>

namespace StoreService {

// Registering the same type under the same name again yields the same id, so repeated calls do no
// harm. A new record that queued signals carry needs its line here and a Q_DECLARE_METATYPE in the
// header.
void registerCommentMetaTypes()
{
    qRegisterMetaType<ReplyData>("StoreService::ReplyData");
    qRegisterMetaType<QList<ReplyData>>("QList<StoreService::ReplyData>");
    qRegisterMetaType<CommentData>("StoreService::CommentData");
    qRegisterMetaType<QList<CommentData>>("QList<StoreService::CommentData>");
    qRegisterMetaType<MyCommentData>("StoreService::MyCommentData");
    qRegisterMetaType<MyScoreData>("StoreService::MyScoreData");
    qRegisterMetaType<MyFeedbackData>("StoreService::MyFeedbackData");
    qRegisterMetaType<MyWishListData>("StoreService::MyWishListData");

    // The struct is also known as EmojiInfo, but this is the spelling registered here, so signals
    // should use it.
    qRegisterMetaType<EmojiData>("StoreService::EmojiData");
    qRegisterMetaType<QVector<EmojiData>>("QVector<StoreService::EmojiData>");

    qRegisterMetaType<AppCommentDatas>("StoreService::AppCommentDatas");
    qRegisterMetaType<CommentRepliesData>("StoreService::CommentRepliesData");
    qRegisterMetaType<MyCommentPageComment>("StoreService::MyCommentPageComment");
    qRegisterMetaType<MyScorePageComment>("StoreService::MyScorePageComment");
    qRegisterMetaType<MyFeedbackPageInfo>("StoreService::MyFeedbackPageInfo");
    qRegisterMetaType<MyWishListPageInfo>("StoreService::MyWishListPageInfo");
    qRegisterMetaType<AppScore>("StoreService::AppScore");
    qRegisterMetaType<UserReadStatus>("StoreService::UserReadStatus");
    qRegisterMetaType<AppUrgeMoreInfoData>("StoreService::AppUrgeMoreInfoData");
    qRegisterMetaType<Fedbak_Title>("StoreService::Fedbak_Title");
    qRegisterMetaType<QList<Fedbak_Title>>("QList<StoreService::Fedbak_Title>");

    // Declared outside the namespace, hence the name without a prefix.
    qRegisterMetaType<BI_DownloadInstall_Data>("BI_DownloadInstall_Data");
}

} // namespace StoreService
