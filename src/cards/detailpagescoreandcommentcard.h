#pragma once

#include "cards/basecard.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class CAppScoreServicesInterface;
class CommentListChoices;
class CommentListWidget;
class CommentReplyDialog;
class CustomProgressBar;
class CWareloftCommentsInterface;
class DownloadMessageDialog;
class LoginMessageDialog;
class MyCommentDisplayWidget;
class scoreContainer;

namespace Rvk {
namespace Widget {
class DDialog;
class DLabel;
} // namespace Widget
} // namespace Rvk

// Type 36 of a detail page: the rating summary (average, count, the share
// of each star value), the user's own rating, the user's own comment or the
// editor for one, and the application's comments page by page with their
// filter, tags, replies and deletes.
//
// The card page hands it the header's application (setAppData, before
// updateData), which loads the user's rating, comment page 1 and the own
// comment, and asks it for the next comment page at the column's end
// (requestCommentData). Ratings go through the score client, comments
// through the comments client (CommentsClient); a reply of either counts
// only when it carries the id of the card's latest request of its kind and
// the card's application. Rating and commenting need a sign-in and the
// package installed; otherwise the sign-in prompt or a message says so.
//
// Comment pages, the own comment and the refreshes after a post, a reply
// or a delete are asked for one step delay (1000 ms) after they are
// decided, on timers of the card's own. A delete keeps what it deletes,
// comment or reply, from the click on "Delete" until its answer, whatever
// the confirmation does meanwhile. GUI thread only.
class DetailPageScoreAndCommentCard : public BaseCard
{
    Q_OBJECT
public:
    static constexpr int kCommentPageSize = 10;
    static constexpr int kStepDelayMs = 1000;

    explicit DetailPageScoreAndCommentCard(QWidget *parent = nullptr);
    ~DetailPageScoreAndCommentCard() override;

    StoreService::_ScoreInfo record() const;

    void setAppData(const StoreService::_AppBriefInfo &app);
    StoreService::_AppBriefInfo appData() const;
    // Loads the next page of comments when there is one and none is on its
    // way.
    void requestCommentData();

    // The delay of the card's delayed steps from now on.
    void setStepDelayMs(int ms);

    Rvk::Widget::DLabel *averageLabel() const;
    Rvk::Widget::DLabel *countLabel() const;
    scoreContainer *averageStars() const;
    // The bars of 5 down to 1 stars.
    QList<CustomProgressBar *> starBars() const;
    scoreContainer *myRatingStars() const;
    MyCommentDisplayWidget *myComment() const;
    CommentListWidget *commentList() const;
    CommentReplyDialog *replyDialog() const;
    LoginMessageDialog *loginDialog() const;
    DownloadMessageDialog *messageDialog() const;
    Rvk::Widget::DDialog *deleteDialog() const;
    int selectedTagId() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // What one delete asked for: a reply when replyId is not empty.
    struct Deletion
    {
        QString commentId;
        QString replyId;
    };

    void initUI();
    QWidget *buildSummary();
    void initDialogs();
    void initConnections();
    void applyColours();
    void handleScoreProgressBar();

    bool isSignedIn() const;
    bool isInstalled() const;
    void tell(const QString &message);
    void showMessageDialog(const QString &message);
    // One step delay later, on a timer of the card's own.
    void later(std::function<void()> step);

    void fetchCommentData(int appId, int page, bool force, int tagId);
    // Clears the list and the tag, and loads page 1.
    void refreshCommentList();
    // The own comment and the list anew.
    void refreshAll();
    void requestMyCommentData();
    void requestScore();

    void slotReplyAppScoreData(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                               const StoreService::AppScore &score);
    void slotReplyPutAppScore(qulonglong id, StoreService::ServicesInterface status, const QString &appid, int star);
    void slotGetAppMyCommentFinish(quint64 id, StoreService::ServicesInterface status, int appid,
                                   const StoreService::CommentData &comment);
    void slotPostCommentFinish(quint64 id, StoreService::ServicesInterface status);
    void slotRemoveCommentFinish(quint64 id, StoreService::ServicesInterface status);
    void slotGetAppDetailPageCommentsFinish(quint64 id, StoreService::ServicesInterface status, int appid,
                                            const StoreService::AppCommentDatas &page);
    void slotLoginStateChanged(StoreService::LoginState state);

    void slotScoreStarClicked(int index);
    void slotMyCommentSendButtonClicked();
    void slotMyCommentDeleteButtonClicked(const QString &commentId);
    void slotDeleteReply(const QString &commentId, const QString &replyId);
    void slotDeleteConfirmation(int index);
    void forgetPendingDelete();
    void confirmDelete(const QString &message);
    void slotCommentRefreshButtonClicked();
    void refreshReplies(const QString &commentId);

    Rvk::Widget::DLabel *m_average = nullptr;
    Rvk::Widget::DLabel *m_count = nullptr;
    scoreContainer *m_averageStars = nullptr;
    QList<CustomProgressBar *> m_bars;
    QList<scoreContainer *> m_legendStars;
    Rvk::Widget::DLabel *m_myRatingLabel = nullptr;
    scoreContainer *m_myStars = nullptr;
    MyCommentDisplayWidget *m_myComment = nullptr;
    CommentListWidget *m_commentList = nullptr;

    // The filter, the tag chips and the reply dialog.
    CommentListChoices *m_choices = nullptr;
    QPointer<LoginMessageDialog> m_loginDialog;
    QPointer<DownloadMessageDialog> m_messageDialog;
    QPointer<Rvk::Widget::DDialog> m_deleteDialog;

    CAppScoreServicesInterface *m_scores = nullptr;
    CWareloftCommentsInterface *m_comments = nullptr;

    StoreService::_CardType m_card;
    StoreService::_ScoreInfo m_record;
    StoreService::_AppBriefInfo m_appData;

    quint64 m_scoreId = 0;
    quint64 m_putScoreId = 0;
    quint64 m_myCommentId = 0;
    quint64 m_postId = 0;
    quint64 m_commentPageId = 0;
    // Deletes sent and not answered, by request id.
    QHash<quint64, Deletion> m_deletions;

    // What the confirmation is asked about; empty: nothing.
    QString m_pendingCommentId;
    QString m_pendingReplyId;

    bool m_posting = false;
    bool m_fetching = false;
    int m_stepDelayMs = kStepDelayMs;
};
