// The ratings card's requests and their answers: the score and the user's
// rating, the own comment, its post and delete, reply deletes, the comment
// pages, and what a login change asks for anew.
#include "cards/detailpagescoreandcommentcard.h"

#include "cards/commentlistchoices.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commentreplydialog.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/downloadmessagedialog.h"
#include "controls/loginmessagedialog.h"
#include "controls/scorecontainer.h"
#include "dbus/dbusmessagestorer.h"
#include "services/account/accountproxy.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dmessagemanager.h>

#include <QIcon>
#include <QTimer>

using Rvk::Widget::DDialog;

namespace {

const QString kWarningIcon = QStringLiteral(":/images/warning_info.svg");

} // namespace

void DetailPageScoreAndCommentCard::initConnections()
{
    // The widgets exist by now, so they are connected without tests; the two service clients below
    // may be null. Each place that sends a request tests its client again.
    connect(m_myStars, &scoreContainer::starClick, this, &DetailPageScoreAndCommentCard::slotScoreStarClicked);
    connect(m_myComment, &MyCommentDisplayWidget::sigSubmitButtonClicked, this,
            &DetailPageScoreAndCommentCard::slotMyCommentSendButtonClicked);
    connect(m_myComment, &MyCommentDisplayWidget::sigRefreshClicked, this,
            &DetailPageScoreAndCommentCard::requestMyCommentData);
    connect(m_myComment, &MyCommentDisplayWidget::sigDeleteButtonClicked, this,
            &DetailPageScoreAndCommentCard::slotMyCommentDeleteButtonClicked);
    connect(m_myComment, &MyCommentDisplayWidget::sigDeleteReply, this,
            &DetailPageScoreAndCommentCard::slotDeleteReply);
    connect(m_commentList, &CommentListWidget::sig_refreshErrorBtn, this,
            &DetailPageScoreAndCommentCard::slotCommentRefreshButtonClicked);
    connect(m_commentList, &CommentListWidget::sigDeleteReply, this, &DetailPageScoreAndCommentCard::slotDeleteReply);
    // The choices ask for page 1 through this signal and name the tag to use. The fetch is forced,
    // so a new choice replaces a page load under way instead of being dropped.
    connect(m_choices, &CommentListChoices::firstPageWanted, this,
            [this](int tagId) { fetchCommentData(m_appData.appid, 1, true, tagId); });

    // Escape ends the confirmation with neither a button nor a close.
    connect(m_deleteDialog, &DDialog::closed, this, &DetailPageScoreAndCommentCard::forgetPendingDelete);
    connect(m_deleteDialog, &QDialog::rejected, this, &DetailPageScoreAndCommentCard::forgetPendingDelete);
    connect(m_deleteDialog, &DDialog::buttonClicked, this, &DetailPageScoreAndCommentCard::slotDeleteConfirmation);

    connect(m_choices, &CommentListChoices::replyPosted, this,
            [this](const QString &commentId) { later([this, commentId]() { refreshReplies(commentId); }); });
    connect(m_choices, &CommentListChoices::commentNotFound, this, &DetailPageScoreAndCommentCard::refreshAll);

    if (m_scores) {
        connect(m_scores, &CAppScoreServicesInterface::sigReplyAppScoreData, this,
                &DetailPageScoreAndCommentCard::slotReplyAppScoreData);
        connect(m_scores, &CAppScoreServicesInterface::sigReplyPutAppScore, this,
                &DetailPageScoreAndCommentCard::slotReplyPutAppScore);
    }
    if (m_comments) {
        connect(m_comments, &CWareloftCommentsInterface::sigGetAppMyCommentFinish, this,
                &DetailPageScoreAndCommentCard::slotGetAppMyCommentFinish);
        connect(m_comments, &CWareloftCommentsInterface::sigPostCommentFinish, this,
                &DetailPageScoreAndCommentCard::slotPostCommentFinish);
        connect(m_comments, &CWareloftCommentsInterface::sigRemoveCommentFinish, this,
                &DetailPageScoreAndCommentCard::slotRemoveCommentFinish);
        connect(m_comments, &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish, this,
                &DetailPageScoreAndCommentCard::slotGetAppDetailPageCommentsFinish);
    }
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this,
            &DetailPageScoreAndCommentCard::slotLoginStateChanged);
}

// ---- shared steps ----

bool DetailPageScoreAndCommentCard::isSignedIn() const
{
    // No account object yet counts as signed out, and so does any state other than LoggedIn, such
    // as Authorising.
    AccountProxy *account = AccountProxy::existingInstance();
    return account && account->getCurrentLoginState() == StoreService::LoggedIn;
}

bool DetailPageScoreAndCommentCard::isInstalled() const
{
    // Only the package name is looked up; the installed version is not compared with the one on
    // the page.
    return CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap().contains(m_appData.package_name);
}

void DetailPageScoreAndCommentCard::tell(const QString &message)
{
    Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(kWarningIcon), message);
}

void DetailPageScoreAndCommentCard::showMessageDialog(const QString &message)
{
    m_messageDialog->setMessageText(message);
    m_messageDialog->setBtnText(QObject::tr("OK"));
    m_messageDialog->show();
}

void DetailPageScoreAndCommentCard::later(std::function<void()> step)
{
    // With the card as context object, Qt drops the timer when the card is destroyed, so a step
    // that captured this cannot run on a dead card. Steps do not replace one another: two calls
    // run two steps.
    QTimer::singleShot(m_stepDelayMs, this, std::move(step));
}

// ---- the score and the user's rating ----

void DetailPageScoreAndCommentCard::requestScore()
{
    // Each request overwrites the id, so the answer to an earlier one no longer matches and is
    // ignored.
    if (m_scores)
        m_scoreId = m_scores->getAppScore(QString::number(m_appData.appid));
}

void DetailPageScoreAndCommentCard::slotReplyAppScoreData(qulonglong id, StoreService::ServicesInterface status,
                                                          const QString &appid, const StoreService::AppScore &score)
{
    // A failed request is ignored as well: the stars keep what they show and no message appears.
    if (id != m_scoreId || appid != QString::number(m_appData.appid) || status != StoreService::ServicesSuccess)
        return;
    m_myStars->setHighlightCount(score.myScore);
}

void DetailPageScoreAndCommentCard::slotScoreStarClicked(int index)
{
    if (index < 0)
        return;
    // The sign-in is tested before the installation, so a signed-out user without the package gets
    // the sign-in prompt first.
    if (!isSignedIn()) {
        m_loginDialog->setRatingText();
        m_loginDialog->show();
    } else if (!isInstalled()) {
        showMessageDialog(QObject::tr("Rate the app after using it"));
    } else if (m_scores) {
        // The index counts from 0 and the rating from 1: a click on index 3 sends 4 stars.
        m_putScoreId = m_scores->putAppScore(QString::number(m_appData.appid), index + 1);
    }
}

void DetailPageScoreAndCommentCard::slotReplyPutAppScore(qulonglong id, StoreService::ServicesInterface status,
                                                         const QString &appid, int star)
{
    if (id != m_putScoreId || appid != QString::number(m_appData.appid))
        return;
    // The row takes the star value from the answer, not from the click. On failure its count is
    // not touched here, and only a dialog reports it.
    if (status == StoreService::ServicesSuccess)
        m_myStars->setHighlightCount(star);
    else
        showMessageDialog(QObject::tr("Rating failed"));
}

// ---- the own comment ----

void DetailPageScoreAndCommentCard::requestMyCommentData()
{
    if (!isSignedIn()) {
        // An answer asked for while signed in shows nothing now.
        m_myCommentId = 0;
        m_myComment->setEdit();
        return;
    }
    m_myComment->clearData();
    m_myComment->setLoading();
    // The application is captured now, because m_appData may change before the timer fires. An
    // answer for the old one then fails the appid test in slotGetAppMyCommentFinish().
    const int appid = m_appData.appid;
    later([this, appid]() {
        if (m_comments)
            m_myCommentId = m_comments->getMyApplicationComments(appid);
    });
}

void DetailPageScoreAndCommentCard::slotGetAppMyCommentFinish(quint64 id, StoreService::ServicesInterface status,
                                                              int appid, const StoreService::CommentData &comment)
{
    // Zero means that no answer is awaited, as after signing out. Without the first test, an
    // answer with id 0 would match it.
    if (id == 0 || id != m_myCommentId || appid != m_appData.appid)
        return;
    if (status == StoreService::ServicesSuccess)
        m_myComment->setData(comment);
    else
        m_myComment->setError();
}

void DetailPageScoreAndCommentCard::slotMyCommentSendButtonClicked()
{
    if (!isSignedIn()) {
        m_loginDialog->setCommentText();
        m_loginDialog->show();
        return;
    }
    if (!isInstalled()) {
        showMessageDialog(QObject::tr("Post your comment after using it"));
        return;
    }
    // Only one post runs at a time. The flag is set before sending and falls on failure or, after
    // a success, in the delayed refresh.
    if (m_posting || !m_comments) {
        PerformanceLogManager::finishRequirePostComment();
        return;
    }
    m_posting = true;
    m_postId = m_comments->postComment(m_appData.appid, m_appData.package_version, m_appData.name, m_appData.id,
                                       m_myComment->getEditPostText());
}

void DetailPageScoreAndCommentCard::slotPostCommentFinish(quint64 id, StoreService::ServicesInterface status)
{
    if (id == 0 || id != m_postId)
        return;
    // Cleared so that a repeated answer with the same id does nothing.
    m_postId = 0;
    if (status == StoreService::ServicesSuccess) {
        // The posted text stays in the editor until the refresh: the flag
        // keeps a second click from posting it again meanwhile.
        later([this]() {
            m_posting = false;
            m_myComment->clearEditor();
            m_myComment->clearData();
            requestMyCommentData();
            PerformanceLogManager::finishPostComment();
            refreshCommentList();
        });
        return;
    }
    // After a failure the flag falls at once and the editor is not cleared, so the user can send
    // the same text again.
    m_posting = false;
    tell(status == StoreService::ServicesBarred
             ? QObject::tr("You are on the blacklist, please contact the administrator for help.")
             : QObject::tr("Failed to submit"));
    PerformanceLogManager::finishPostComment();
}

// ---- deletes ----

void DetailPageScoreAndCommentCard::confirmDelete(const QString &message)
{
    m_deleteDialog->setMessage(message);
    m_deleteDialog->show();
    // The size is read after show(), when the dialog has been laid out, and then fixed.
    m_deleteDialog->setFixedSize(m_deleteDialog->size());
}

void DetailPageScoreAndCommentCard::slotMyCommentDeleteButtonClicked(const QString &commentId)
{
    // A reply id left from an earlier question would make slotDeleteConfirmation() delete that
    // reply instead of this comment.
    m_pendingReplyId.clear();
    m_pendingCommentId = commentId;
    confirmDelete(QObject::tr("Are you sure you want to delete this comment?"));
}

void DetailPageScoreAndCommentCard::slotDeleteReply(const QString &commentId, const QString &replyId)
{
    // Both ids are needed: the reply id is what gets deleted, the comment id tells
    // refreshReplies() whose replies to load again.
    m_pendingCommentId = commentId;
    m_pendingReplyId = replyId;
    confirmDelete(QObject::tr("Are you sure you want to delete this reply?"));
}

void DetailPageScoreAndCommentCard::slotDeleteConfirmation(int index)
{
    // Only button 1 confirms; any other index drops the question.
    if (index != 1) {
        forgetPendingDelete();
        return;
    }
    if (!m_comments || (m_pendingCommentId.isEmpty() && m_pendingReplyId.isEmpty()))
        return;
    // What the answer is judged by is taken now: the confirmation may close,
    // and ask about something else, before it comes.
    const Deletion deletion{m_pendingCommentId, m_pendingReplyId};
    m_pendingCommentId.clear();
    m_pendingReplyId.clear();
    // The reply id decides what is sent. With comment "c7" and no reply, "c7" is deleted and the
    // own comment block is marked as deleting; with comment "c7" and reply "r3", only "r3" is sent
    // and the block is left alone.
    if (deletion.replyId.isEmpty()) {
        m_myComment->setIsDeleting(true);
        m_deletions.insert(m_comments->deleteCommentOrReply(deletion.commentId, QString()), deletion);
    } else {
        m_deletions.insert(m_comments->deleteCommentOrReply(deletion.replyId, QString()), deletion);
    }
}

void DetailPageScoreAndCommentCard::forgetPendingDelete()
{
    // Only the open question is dropped. A delete already sent is held in m_deletions, so closing
    // the confirmation after that does not affect its answer.
    m_pendingCommentId.clear();
    m_pendingReplyId.clear();
    // A comment being deleted keeps the block's Delete off until it is done.
    for (const Deletion &deletion : std::as_const(m_deletions)) {
        // One entry without a reply id is a comment still being deleted, so the mark must stay. If
        // only replies such as {"c7", "r3"} are waiting, the loop runs through and the mark is
        // removed.
        if (deletion.replyId.isEmpty())
            return;
    }
    m_myComment->setIsDeleting(false);
}

void DetailPageScoreAndCommentCard::slotRemoveCommentFinish(quint64 id, StoreService::ServicesInterface status)
{
    // An id not found here is not one of this card's open deletes. Several can be open at once,
    // and their answers may come in any order.
    const auto found = m_deletions.constFind(id);
    if (found == m_deletions.cend())
        return;
    // Copied before the erase, which makes the iterator and what it points to invalid.
    const Deletion deletion = found.value();
    m_deletions.erase(found);
    // A reply only needs the replies of its comment loaded again, one step delay later. A deleted
    // comment empties the own block and reloads the whole list.
    if (!deletion.replyId.isEmpty()) {
        if (status == StoreService::ServicesSuccess)
            later([this, commentId = deletion.commentId]() { refreshReplies(commentId); });
        else
            tell(QObject::tr("Failed to delete your reply"));
        return;
    }
    m_myComment->setIsDeleting(false);
    if (status == StoreService::ServicesSuccess) {
        m_myComment->clearEditor();
        m_myComment->clearData();
        // Called without later(), since the request waits one step delay by itself.
        requestMyCommentData();
        refreshCommentList();
    } else {
        tell(QObject::tr("Failed to delete your comment"));
    }
}

void DetailPageScoreAndCommentCard::refreshReplies(const QString &commentId)
{
    // Both the own comment block and the list are told, as the id alone does not say which of them
    // shows the comment.
    m_myComment->refreshCommentRepliesData(commentId);
    m_commentList->refreshCommentRepliesData(commentId);
}

// ---- the comment pages ----

void DetailPageScoreAndCommentCard::requestCommentData()
{
    // With page 2 as the current page this asks for page 3. The fetch is not forced, so repeated
    // calls while a page is loading send nothing more.
    if (m_commentList->hasNextPage())
        fetchCommentData(m_appData.appid, m_commentList->currentPage() + 1, false, m_choices->selectedTagId());
}

void DetailPageScoreAndCommentCard::fetchCommentData(int appId, int page, bool force, int tagId)
{
    if (!force && m_fetching)
        return;
    // Set at once and not when the request goes out, so the step delay already counts as loading
    // and holds back further unforced calls.
    m_fetching = true;
    m_commentList->setLoading(true);
    // The page and tag are fixed at the call, while the version and the filter are read when the
    // step runs. If a forced fetch overtakes another, both are sent, but m_commentPageId keeps the
    // id of the last one and only its answer counts.
    later([this, appId, page, tagId]() {
        if (m_comments)
            m_commentPageId = m_comments->getApplicationComments(appId, page, kCommentPageSize,
                                                                 m_appData.package_version,
                                                                 m_commentList->filterType(), tagId);
    });
}

void DetailPageScoreAndCommentCard::slotGetAppDetailPageCommentsFinish(quint64 id,
                                                                       StoreService::ServicesInterface status,
                                                                       int appid,
                                                                       const StoreService::AppCommentDatas &page)
{
    if (id == 0 || id != m_commentPageId || appid != m_appData.appid)
        return;
    // Only the awaited answer ends the loading. An outdated one returns above and leaves the flag
    // set, because the newer request is still open.
    m_fetching = false;
    m_commentList->setLoading(false);
    if (status == StoreService::ServicesSuccess) {
        SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
        // The two signals enclose addData(); any path added between them must still reach the
        // second one, or the updates stay switched off.
        Q_EMIT hub->setUpdatesEnabled(false, 250);
        m_commentList->addData(page, m_choices->selectedTagId());
        Q_EMIT hub->setUpdatesEnabled(true, 250);
    } else if (m_commentList->currentPage() < 2) {
        // The error is shown only while the current page is below 2. If page 3 fails after page 2
        // was loaded, the comments already listed stay as they are.
        m_commentList->setError();
    }
}

void DetailPageScoreAndCommentCard::refreshCommentList()
{
    // The request for page 1 comes back through firstPageWanted, which initConnections() ties to a
    // forced fetch.
    m_choices->reload();
}

void DetailPageScoreAndCommentCard::refreshAll()
{
    // The editor is emptied too, so text not yet posted is lost here.
    m_myComment->clearEditor();
    m_myComment->clearData();
    requestMyCommentData();
    refreshCommentList();
}

void DetailPageScoreAndCommentCard::slotCommentRefreshButtonClicked()
{
    // Unlike requestCommentData(), this does not ask hasNextPage(), since a retry may come when no
    // page has been loaded to tell. It asks for the page after the current one, and does nothing
    // if a load is already under way.
    fetchCommentData(m_appData.appid, m_commentList->currentPage() + 1, false, m_choices->selectedTagId());
}

// ---- the login ----

void DetailPageScoreAndCommentCard::slotLoginStateChanged(StoreService::LoginState state)
{
    // Nothing to ask for before the page hands over its application.
    if (state == StoreService::Authorising || state == StoreService::FetchingToken || m_appData.appid <= 0)
        return;
    // Runs after signing in and after signing out alike. requestMyCommentData() then decides by
    // the current state whether to load the own comment or to show the empty editor.
    requestScore();
    m_commentList->clearData();
    m_myComment->clearData();
    refreshCommentList();
    requestMyCommentData();
}
