// The fixed-layout detail page's lower half: the rating summary and the
// user's own rating, the own comment with its post and delete, the comment
// pages with their filter, tags, replies and reply deletes, ask for update
// and the feedback form on the page's application.
#include "page/infowidget.h"

#include "cards/askforupdate.h"
#include "cards/cardparts.h"
#include "cards/commentlistchoices.h"
#include "cards/ratingparts.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commentsclient.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/customprogressbar.h"
#include "controls/detailstrips.h"
#include "controls/downloadbtn.h"
#include "controls/downloadmessagedialog.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/inkcolour.h"
#include "controls/loginmessagedialog.h"
#include "controls/scorecontainer.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"
#include "services/account/accountproxy.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dmessagemanager.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using Rvk::Widget::DDialog;
using Rvk::Widget::DFloatingMessage;
using RatingParts::kStarCount;

namespace {

const QString kWarningIcon = QStringLiteral(":/images/warning_info.svg");
const QString kOkIcon = QStringLiteral(":/images/ok.svg");
constexpr int kFloatingMs = 3000;

// The score service is one shared object, so its signals reach every page connected to it,
// including answers to requests this page never sent. That is why the score slots below compare
// the request id and the appid before they touch anything.
CAppScoreServicesInterface *scores()
{
    return CSingleton<CAppScoreServicesInterface>::getInstace();
}

} // namespace

// ---- layout ----

void InfoWidget::initLowerSections()
{
    // Needs m_content and m_lowerSections to exist, and has to run before initCommentConnect(),
    // which connects to the widgets, dialogs and helpers made here.
    auto *ratings = new QWidget(m_content);
    ratings->setObjectName(QStringLiteral("RatingsSection"));
    auto *ratingsLayout = new QVBoxLayout(ratings);
    ratingsLayout->setContentsMargins(40, 0, 40, 0);
    ratingsLayout->setSpacing(0);
    m_ratingsTitle = new CardTitle(ratings);
    // An invalid colour: the window's ink, light or dark.
    if (Utils::getBIsYoungster())
        m_ratingsTitle->setData(QStringLiteral(":/images/EducationCenter/titleicons/stars.svg"),
                                QObject::tr("User ratings"), 24, QColor(QStringLiteral("#FD8933")), -1, false, true);
    else
        m_ratingsTitle->setData(QString(), QObject::tr("User ratings"), 20, QColor(), -1, false, true);
    m_ratingsTitle->catAllButtonShow(false);
    ratingsLayout->addWidget(m_ratingsTitle);
    ratingsLayout->addSpacing(16);
    ratingsLayout->addWidget(makeRatingSummary());
    ratingsLayout->addStretch(1);
    m_lowerSections->addWidget(ratings);
    m_lowerSections->addSpacing(40);

    m_myComment = new MyCommentDisplayWidget(m_content);
    m_lowerSections->addWidget(m_myComment);
    m_lowerSections->addSpacing(40);
    m_commentList = new CommentListWidget(m_content);
    m_lowerSections->addWidget(m_commentList);
    m_lowerSections->addStretch(1);

    // activeWindow() is null while no window of the application is active; the two dialogs are
    // then made with a null host. Either way they are not children of the page, so
    // releaseDialogs() has to delete them.
    QWidget *host = QApplication::activeWindow();
    m_loginDialog = new LoginMessageDialog(host);
    m_loginDialog->hide();
    m_messageDialog = new DownloadMessageDialog(host);
    m_messageDialog->hide();
    initDeleteCommentDialog();
    m_choices = new CommentListChoices(m_commentList, window(), this);

    // The callback gets only a success flag and a text, so the kind of failure is told by
    // comparing with the translated string. The wording and the QObject context must match what
    // the helper sends: a message reworded on one side only still shows, but lands in
    // m_errorMessage and replaces whatever was there.
    m_askForUpdate = new AskForUpdate(
        m_askButton, m_askCountLabel, QStringLiteral("催更"),
        [this](bool success, const QString &text) {
            if (success)
                showFloating(m_successMessage, kOkIcon, text);
            else if (text == QObject::tr("Please install the app first"))
                showFloating(m_installFirstMessage, kWarningIcon, text);
            else if (text == QObject::tr("Please check the network"))
                showFloating(m_networkMessage, kWarningIcon, text);
            else
                showFloating(m_errorMessage, kWarningIcon, text);
        },
        this);
}

QWidget *InfoWidget::makeRatingSummary()
{
    auto *row = new QWidget(m_content);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    auto *left = new QHBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_average = new QLabel(row);
    m_ratingCount = new QLabel(row);
    // The box hands its stars back through the last argument; loadLowerSections() and
    // applyLowerColours() use m_averageStars later and rely on it being set here.
    left->addWidget(RatingParts::makeAverageBox(row, m_average, m_ratingCount, &m_averageStars));
    left->addStretch(1);

    // The bars start with kStarCount zeros and get their real shares from handleScorePrgress()
    // once a card is known. The call also fills m_legendStars and m_bars, over which the later
    // loops run.
    RatingParts::addStarBars(left, row, QList<int>(kStarCount, 0), m_legendStars, m_bars);
    left->addSpacing(17);
    // The stretch factors 6 here and 4 for the right half share the width: a row of 1000 pixels
    // gives about 600 to the average and the bars and 400 to the user's own rating, as long as
    // neither half needs more.
    rowLayout->addLayout(left, 6);

    auto *right = new QHBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_ratingDivider = new AppLineLabel(AppLineLabel::VerticalLine, row);
    m_ratingDivider->setFixedSize(1, 64);
    // The divider shows its palette's Window brush, which applyLowerColours() sets; without the
    // automatic fill that brush would not be painted for a plain child widget.
    m_ratingDivider->setAutoFillBackground(true);
    right->addWidget(m_ratingDivider);
    right->addSpacing(17);
    m_myRatingLabel = new QLabel(QObject::tr("My rating:"), row);
    m_myRatingLabel->setFont(CardParts::pixelFont(false, 12));
    // The width is measured after the font is set and then fixed, so the stars stay right beside
    // the label and the stretch at the end takes the spare room.
    m_myRatingLabel->setFixedWidth(CardParts::textWidth(m_myRatingLabel, m_myRatingLabel->text()));
    right->addWidget(m_myRatingLabel);
    right->addSpacing(2);
    m_myStars = new scoreContainer(row, true, 0, kStarCount);
    m_myStars->setFixedWidth(150);
    right->addWidget(m_myStars);
    right->addStretch(1);
    rowLayout->addLayout(right, 4);
    return row;
}

void InfoWidget::initDeleteCommentDialog()
{
    m_deleteDialog = RatingParts::makeDeleteDialog(window());
    m_deleteDialog->setTitle(QString());
}

void InfoWidget::initCommentConnect()
{
    connect(m_myStars, &scoreContainer::starClick, this, &InfoWidget::onScoreStarClick);
    connect(m_askButton, &QAbstractButton::clicked, this, &InfoWidget::slot_urgeMoreClick);
    // A new count changes the room the information row needs, so its texts are fitted again
    // whenever one is shown.
    connect(m_askForUpdate, &AskForUpdate::countShown, this, &InfoWidget::updateInfoTextByWidth);
    connect(scores(), &CAppScoreServicesInterface::sigReplyAppScoreData, this, &InfoWidget::onSigReplyAppScoreData);
    connect(scores(), &CAppScoreServicesInterface::sigReplyPutAppScore, this, &InfoWidget::onSigReplyPutAppScore);
    CWareloftCommentsInterface *comments = CommentsClient::get();
    connect(comments, &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish, this,
            &InfoWidget::onSigGetAppDetailPageCommentsFinish);
    connect(comments, &CWareloftCommentsInterface::sigGetAppMyCommentFinish, this,
            &InfoWidget::onSigGetAppMyCommentFinish);
    connect(comments, &CWareloftCommentsInterface::sigPostCommentFinish, this, &InfoWidget::onSigPostCommentFinish);
    connect(comments, &CWareloftCommentsInterface::sigRemoveCommentFinish, this,
            &InfoWidget::onSigRemoveCommentFinish);
    connect(m_commentList, &CommentListWidget::sig_refreshErrorBtn, this, &InfoWidget::errorRefreshAllComment);
    connect(m_commentList, &CommentListWidget::sigDeleteReply, this, &InfoWidget::slotDeleteReply);
    connect(m_myComment, &MyCommentDisplayWidget::sigDeleteReply, this, &InfoWidget::slotDeleteReply);
    // Forced, because a changed filter or tag must not wait for a page still loading under the old
    // choice. The new request id makes the older answer stale, and it is dropped when it arrives.
    connect(m_choices, &CommentListChoices::firstPageWanted, this,
            [this]() { fetchCommentData(m_card.appid, 1, true); });
    connect(m_choices, &CommentListChoices::replyPosted, this, &InfoWidget::refreshReplies);
    connect(m_choices, &CommentListChoices::commentNotFound, this, [this]() {
        m_myComment->clearEditor();
        refreshAfterLogin();
    });
    connect(m_myComment, &MyCommentDisplayWidget::sigSubmitButtonClicked, this,
            &InfoWidget::slot_sendCommentBtnClicekd);
    connect(m_myComment, &MyCommentDisplayWidget::sigRefreshClicked, this, &InfoWidget::requestMyCommentData);
    connect(m_myComment, &MyCommentDisplayWidget::sigDeleteButtonClicked, this, &InfoWidget::slot_deleteMyComment);
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this, &InfoWidget::slot_onLoginStateChanged);

    // Button 1 goes on to the delete; any other button, a close or Escape ends in
    // forgetPendingDelete(). All of these ways out must stay connected, or the ids of an abandoned
    // question would linger.
    connect(m_deleteDialog, &DDialog::buttonClicked, this, &InfoWidget::deleteConfirmed);
    connect(m_deleteDialog, &DDialog::closed, this, &InfoWidget::forgetPendingDelete);
    // Escape ends the confirmation with neither a button nor a close.
    connect(m_deleteDialog, &QDialog::rejected, this, &InfoWidget::forgetPendingDelete);
}

void InfoWidget::applyLowerColours()
{
    // Inks are worked out from the page at the time of the call, so this has to run again after a
    // change between light and dark. It needs the widgets of initLowerSections().
    CardParts::setInkText(m_average, this, 0.85);
    CardParts::setInkText(m_ratingCount, this, 0.45);
    CardParts::setInkText(m_myRatingLabel, this, 0.85);
    for (scoreContainer *stars : std::as_const(m_legendStars))
        stars->setDisableColor(inkColour(this, 0.6));
    // The unlit stars of the two rows that light some.
    for (scoreContainer *stars : {m_averageStars, m_myStars}) {
        stars->setDisableColor(inkColour(this, 0.1));
        stars->setHighlightCount(stars->getHighligntCount());
    }
    QPalette line = m_ratingDivider->palette();
    line.setBrush(QPalette::All, QPalette::Window, inkColour(this, 0.1));
    m_ratingDivider->setPalette(line);
}

void InfoWidget::releaseDialogs()
{
    // They live in the window, which outlasts the page.
    if (m_loginDialog)
        m_loginDialog->deleteLater();
    // Each pointer is checked because the window may have gone first and taken its dialogs with
    // it; a QPointer is null then. deleteLater() leaves a dialog alive until control is back in
    // the event loop, so one that is just emitting a signal can finish.
    if (m_messageDialog)
        m_messageDialog->deleteLater();
    if (m_deleteDialog)
        m_deleteDialog->deleteLater();
}

// Null once the dialog is destroyed, since the member is a QPointer; the same holds for
// messageDialog() and deleteDialog().
LoginMessageDialog *InfoWidget::loginDialog() const
{
    return m_loginDialog;
}

DownloadMessageDialog *InfoWidget::messageDialog() const
{
    return m_messageDialog;
}

DDialog *InfoWidget::deleteDialog() const
{
    return m_deleteDialog;
}

CommentReplyDialog *InfoWidget::replyDialog() const
{
    return m_choices->replyDialog();
}

int InfoWidget::selectedTagId() const
{
    return m_choices->selectedTagId();
}

// ---- shared steps ----

bool InfoWidget::isSignedIn() const
{
    // existingInstance() may be null, and a missing account object counts as signed out. So do the
    // states on the way to a sign-in, such as Authorising and FetchingToken: LoggedIn alone
    // passes.
    AccountProxy *account = AccountProxy::existingInstance();
    return account && account->getCurrentLoginState() == StoreService::LoggedIn;
}

bool InfoWidget::isInstalled() const
{
    // Only the package name is looked up, so any installed version counts, even one other than the
    // card's.
    return CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap().contains(m_card.package_name);
}

void InfoWidget::showMessageDialog(const QString &text)
{
    m_messageDialog->setMessageText(text);
    m_messageDialog->setBtnText(QObject::tr("OK"));
    m_messageDialog->show();
}

void InfoWidget::showFloating(QPointer<DFloatingMessage> &slot, const QString &icon, const QString &text)
{
    CommentResources::init();
    // slot is a reference to the member for this kind of message, so the new message replaces the
    // old one there. Messages of other kinds stay up, each in its own slot.
    if (slot)
        slot->deleteLater();
    slot = new DFloatingMessage(DFloatingMessage::TransientType, this);
    slot->setIcon(QIcon(QIcon(icon).pixmap(40, 40)));
    slot->setMessage(text);
    slot->setDuration(kFloatingMs);
    // The width is the text's own plus 70 pixels for what surrounds it: a text of 130 pixels gives
    // a message of 200 by 58. On a page of 1000 by 700 the move below then puts it at (400, 321),
    // in the page's own coordinates.
    slot->setFixedSize(QFontMetrics(slot->font()).horizontalAdvance(text) + 70, 58);
    slot->move((width() - slot->width()) / 2, (height() - slot->height()) / 2);
    slot->show();
    slot->raise();
}

void InfoWidget::centreFloatingMessages()
{
    // showFloating() works out the place only once, so this has to run after the page changes
    // size. Slots that are empty or hidden are skipped; the next message of that kind is a new one
    // and is centred when made.
    for (DFloatingMessage *message : {m_successMessage.data(), m_installFirstMessage.data(),
                                      m_networkMessage.data(), m_errorMessage.data()}) {
        if (message && message->isVisible())
            message->move((width() - message->width()) / 2, (height() - message->height()) / 2);
    }
}

// ---- after a detail card ----

void InfoWidget::loadLowerSections()
{
    // m_card must already hold the new card, as each step below reads it. The average, count and
    // bars come straight from the card; the user's own score, the comments and the own comment are
    // asked for and arrive later through their slots.
    m_average->setText(QStringLiteral("%1").arg(m_card.score_info.totalScore));
    const int persons = m_card.score_info.totalPerson;
    // One is handled apart because the untranslated source text has no plural forms and would read
    // "1 ratings". Zero takes the other branch and gives "0 ratings".
    m_ratingCount->setText(persons == 1 ? QObject::tr("1 rating") : QObject::tr("%n ratings", nullptr, persons));
    m_averageStars->setHighlightCount(m_card.score_info.totalScore);
    handleScorePrgress();
    requestScore();
    m_askForUpdate->setApplication(m_card.id, m_card.package_name);
    fetchCommentData(m_card.appid, 1, true);
    requestMyCommentData();
}

void InfoWidget::handleScorePrgress()
{
    int total = 0;
    // starShares() returns the bar values and reports the number of ratings through total.
    // value(i) yields 0 past the end of the list, so a bar without a share is emptied rather than
    // read out of range.
    const QList<int> shares = RatingParts::starShares(m_card.score_info.scoreLevel, &total);
    for (int i = 0; i < m_bars.size(); ++i)
        m_bars.at(i)->setValue(shares.value(i));
    if (total < 1)
        qCWarning(logMain()) << "score totol is zore";
}

// ---- the user's rating ----

void InfoWidget::requestScore()
{
    // Keeping only the newest id makes answers to earlier calls stale. The appid goes out as
    // decimal text, and the slots compare against the same form.
    m_scoreRequestId = scores()->getAppScore(QString::number(m_card.appid));
}

void InfoWidget::onSigReplyAppScoreData(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                                        const StoreService::AppScore &score)
{
    // A failed answer is dropped like a stale one: the stars keep what they show and the user gets
    // no message, as nobody asked for this request by hand.
    if (id != m_scoreRequestId || appid != QString::number(m_card.appid) || status != StoreService::ServicesSuccess)
        return;
    m_myStars->setHighlightCount(score.myScore);
}

void InfoWidget::onScoreStarClick(int index)
{
    // index counts from 0, so a click on the third star arrives as 2 and is sent as 3. The rating
    // is lit from the server's answer in onSigReplyPutAppScore(), not here.
    if (index < 0)
        return;
    if (!isSignedIn()) {
        // A sign-in still awaited for the feedback form is given up first; otherwise signing in to
        // rate would open that form.
        dropFeedbackLogin();
        m_loginDialog->setRatingText();
        m_loginDialog->show();
    } else if (!isInstalled()) {
        showMessageDialog(QObject::tr("Rate the app after using it"));
    } else {
        m_rateRequestId = scores()->putAppScore(QString::number(m_card.appid), index + 1);
    }
}

void InfoWidget::onSigReplyPutAppScore(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                                       int star)
{
    // Only the latest rating counts: after two quick clicks the answer to the first is ignored,
    // whether it succeeded or failed. The value lit is the one in the answer.
    if (id != m_rateRequestId || appid != QString::number(m_card.appid))
        return;
    if (status == StoreService::ServicesSuccess)
        m_myStars->setHighlightCount(star);
    else
        showMessageDialog(QObject::tr("Rating failed"));
}

// ---- the own comment ----

void InfoWidget::requestMyCommentData()
{
    if (!isSignedIn()) {
        // An answer asked for while signed in shows nothing now.
        m_myCommentRequestId = 0;
        m_myComment->setEdit();
        return;
    }
    // The old comment is cleared before the request goes out, so that one user's comment does not
    // stay on view while another's is loading.
    m_myComment->clearData();
    m_myComment->setLoading();
    m_myCommentRequestId = CommentsClient::get()->getMyApplicationComments(m_card.appid);
}

void InfoWidget::onSigGetAppMyCommentFinish(quint64 id, StoreService::ServicesInterface status, int appid,
                                            const StoreService::CommentData &comment)
{
    // Id 0 means that no answer is awaited: requestMyCommentData() sets it when signed out, so a
    // late answer cannot bring back the comment of the account just left.
    if (id == 0 || id != m_myCommentRequestId || appid != m_card.appid)
        return;
    if (status == StoreService::ServicesSuccess)
        m_myComment->setData(comment);
    else
        m_myComment->setError();
}

void InfoWidget::slot_sendCommentBtnClicekd()
{
    if (!isSignedIn()) {
        dropFeedbackLogin();
        m_loginDialog->setCommentText();
        m_loginDialog->show();
        return;
    }
    if (!isInstalled()) {
        showMessageDialog(QObject::tr("Post your comment after using it"));
        return;
    }
    // One post at a time: a second click before the answer sends nothing and only ends the time
    // measurement for that click. onSigPostCommentFinish() lifts the block when the answer with
    // the stored id comes.
    if (m_posting) {
        PerformanceLogManager::finishRequirePostComment();
        return;
    }
    m_posting = true;
    m_postRequestId = CommentsClient::get()->postComment(m_card.appid, m_card.package_version, m_card.name, m_card.id,
                                                         m_myComment->getEditPostText());
}

void InfoWidget::onSigPostCommentFinish(quint64 id, StoreService::ServicesInterface status)
{
    if (id == 0 || id != m_postRequestId)
        return;
    // Reset so that a repeated signal with the same id is ignored. The flag is cleared on failure
    // too, which lets the user submit again; the editor is emptied on success only, so a refused
    // text is not lost.
    m_postRequestId = 0;
    m_posting = false;
    if (status == StoreService::ServicesSuccess) {
        m_myComment->clearEditor();
        refreshAfterLogin();
    } else if (status == StoreService::ServicesBarred) {
        showMessageDialog(QObject::tr("You are on the blacklist, please contact the administrator for help."));
    } else {
        Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(kWarningIcon),
                                                              QObject::tr("Failed to submit"));
    }
    PerformanceLogManager::finishPostComment();
}

// ---- deleting the own comment or a reply ----

void InfoWidget::slot_deleteMyComment(const QString &commentId)
{
    m_deleteCommentId = commentId;
    // An empty reply id is what marks the question as one about the whole comment, so an id left
    // from an earlier reply question has to go.
    m_deleteReplyId.clear();
    confirmDelete(QObject::tr("Are you sure you want to delete this comment?"));
}

void InfoWidget::slotDeleteReply(const QString &commentId, const QString &replyId)
{
    // Must not go on with an empty id: deleteConfirmed() would take it for a request to delete the
    // whole comment.
    if (replyId.isEmpty())
        return;
    m_deleteCommentId = commentId;
    m_deleteReplyId = replyId;
    confirmDelete(QObject::tr("Are you sure you want to delete this reply?"));
}

void InfoWidget::confirmDelete(const QString &message)
{
    m_deleteDialog->setMessage(message);
    m_deleteDialog->show();
    // The size is fixed after show(), because showing lays the dialog out for its message; before
    // that, size() need not fit the text.
    m_deleteDialog->setFixedSize(m_deleteDialog->size());
}

void InfoWidget::deleteConfirmed(int index)
{
    if (index != 1) {
        forgetPendingDelete();
        return;
    }
    // Nothing is pending, for example when the question was already answered or dropped; a click
    // then sends no request.
    if (m_deleteCommentId.isEmpty())
        return;
    // What is deleted is taken now: the confirmation may close, and ask
    // about another, before the answer comes.
    const QString commentId = m_deleteCommentId;
    const QString replyId = m_deleteReplyId;
    m_deleteCommentId.clear();
    m_deleteReplyId.clear();
    if (!replyId.isEmpty()) {
        // The comment's id is kept under the request id, so the answer can refresh the replies of
        // that comment alone. Several reply deletes may be under way together, and none of them
        // switches off the own comment's Delete.
        m_replyDeletes.insert(CommentsClient::get()->deleteCommentOrReply(commentId, replyId), commentId);
        return;
    }
    m_myComment->setIsDeleting(true);
    m_deleteRequestIds.append(CommentsClient::get()->deleteCommentOrReply(commentId, QString()));
}

void InfoWidget::forgetPendingDelete()
{
    m_deleteCommentId.clear();
    m_deleteReplyId.clear();
    // A delete under way keeps the block's Delete off until it is done.
    if (m_deleteRequestIds.isEmpty())
        m_myComment->setIsDeleting(false);
}

void InfoWidget::onSigRemoveCommentFinish(quint64 id, StoreService::ServicesInterface status)
{
    // An answer belongs to a reply delete, to an own-comment delete or to neither; in the last
    // case it is another page's and is ignored. take() and removeOne() also forget the id, so each
    // answer is handled once.
    if (m_replyDeletes.contains(id)) {
        const QString commentId = m_replyDeletes.take(id);
        if (status == StoreService::ServicesSuccess)
            refreshReplies(commentId);
        else
            Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(kWarningIcon),
                                                                  QObject::tr("Failed to delete your reply"));
        return;
    }
    if (!m_deleteRequestIds.removeOne(id))
        return;
    // With two deletes under way the first answer leaves Delete off and the second turns it on
    // again, whether they succeeded or not.
    if (m_deleteRequestIds.isEmpty())
        m_myComment->setIsDeleting(false);
    if (status == StoreService::ServicesSuccess) {
        m_myComment->clearEditor();
        refreshAfterLogin();
    } else {
        Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(kWarningIcon),
                                                              QObject::tr("Failed to delete your comment"));
    }
}

// ---- the comment pages ----

void InfoWidget::fetchCommentData(int appid, int page, bool force)
{
    // Without force a call during a load does nothing, which keeps scrolling from asking for the
    // same page repeatedly. With force a new request replaces the one under way.
    if (m_commentLoading && !force)
        return;
    m_commentLoading = true;
    m_commentList->setLoading(true);
    if (page == 1) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int screenHeight = screen ? screen->geometry().height() : 0;
        // Integer division: a screen 1080 high gives 1080 / 160 + 1 = 7 comments, and no screen
        // gives 1. The size is set for page 1 only, because a different size for a later page
        // would shift the page borders and repeat or skip comments.
        m_commentPageSize = screenHeight / 160 + 1;
    }
    // Later pages keep the list's filter and the selected tag.
    m_commentPageRequestId = CommentsClient::get()->getApplicationComments(
        appid, page, m_commentPageSize, m_downloadBtn->appData().package_version, m_commentList->filterType(),
        m_choices->selectedTagId());
}

void InfoWidget::onSigGetAppDetailPageCommentsFinish(quint64 id, StoreService::ServicesInterface status, int appid,
                                                     const StoreService::AppCommentDatas &comments)
{
    // A replaced request's answer returns before the loading flag is cleared, so the list stays in
    // its loading state until the newest answer is in.
    if (id == 0 || id != m_commentPageRequestId || appid != m_card.appid)
        return;
    m_commentLoading = false;
    m_commentList->setLoading(false);
    if (status == StoreService::ServicesSuccess)
        m_commentList->addData(comments, m_choices->selectedTagId());
    else if (m_commentList->currentPage() < 2)
        m_commentList->setError();
    // A failed later page keeps the pages shown; the next scroll asks again.
}

void InfoWidget::checkNextCommentPage(int value)
{
    // Scrolling can happen before the list is built or a card has arrived; an appid of 0 or less
    // means there is no application to ask for.
    if (!m_commentList || m_card.appid <= 0)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // The next page is wanted within one screen height of the end: with a maximum of 3000 and a
    // screen of 1080 that starts at 1920. A column with a maximum of 800 gives 0, so there any
    // scroll position qualifies.
    const int threshold = qMax(0, m_scrollArea->verticalScrollBar()->maximum() - screenHeight);
    if (value >= threshold && !m_commentLoading && m_commentList->hasNextPage())
        fetchCommentData(m_card.appid, m_commentList->currentPage() + 1, false);
}

void InfoWidget::errorRefreshAllComment()
{
    // Asks for the page after the last one the list has. It is not forced, so pressing the button
    // again during a load sends nothing more.
    fetchCommentData(m_card.appid, m_commentList->currentPage() + 1, false);
}

// ---- the login ----

void InfoWidget::slot_onLoginStateChanged(StoreService::LoginState state)
{
    // Nothing to ask for before a detail card; a sign-in under way changes nothing yet.
    if (state == StoreService::Authorising || state == StoreService::FetchingToken || m_card.appid <= 0)
        return;
    // A sign-out comes through here as well; requestMyCommentData() then shows the empty editor
    // instead of asking the server.
    refreshAfterLogin();
}

void InfoWidget::refreshAfterLogin()
{
    // Besides sign-in changes this also serves a successful post, a deleted own comment and a
    // comment that is no longer found, since each can alter the score, the list and the own
    // comment together.
    requestScore();
    m_myComment->clearData();
    // The list from page 1 without a tag, so that the chips and the pages agree.
    m_choices->reload();
    requestMyCommentData();
}

void InfoWidget::refreshReplies(const QString &commentId)
{
    // Both are told because the user's own comment can also stand in the list, and its replies
    // should match in the two places.
    m_myComment->refreshCommentRepliesData(commentId);
    m_commentList->refreshCommentRepliesData(commentId);
}

// ---- ask for update ----

void InfoWidget::slot_urgeMoreClick()
{
    m_askForUpdate->click();
}

bool InfoWidget::isAskPending() const
{
    return m_askForUpdate->isPending();
}

QString InfoWidget::askCountText() const
{
    return m_askForUpdate->countText();
}

// ---- feedback ----

void InfoWidget::slotFeedBackClicked()
{
    if (isSignedIn()) {
        showFeedBackWindow();
        return;
    }
    AccountProxy *account = AccountProxy::instance();
    // Unique, so that clicking feedback again before the sign-in ends does not make the form open
    // twice. Qt can recognise duplicates only for member functions, so these two cannot become
    // lambdas.
    connect(account, &AccountProxy::sig_loginCancled, this, &InfoWidget::slot_loginCancleFeedBackHandle,
            Qt::UniqueConnection);
    connect(account, &AccountProxy::sig_stateChanged, this, &InfoWidget::slot_loginFeedBackHandle,
            Qt::UniqueConnection);
    // Set before login(), which might report a state at once: with the flag still off,
    // dropFeedbackLogin() would return early and leave both connections in place.
    m_feedbackLoginPending = true;
    account->login();
}

void InfoWidget::slot_loginFeedBackHandle(StoreService::LoginState state)
{
    // States on the way to the sign-in are passed over and the wait goes on; a cancelled sign-in
    // ends it through the other slot.
    if (state != StoreService::LoggedIn)
        return;
    // The connections go before the form opens; otherwise a later sign-in made for another reason
    // would open it again.
    dropFeedbackLogin();
    showFeedBackWindow();
}

void InfoWidget::slot_loginCancleFeedBackHandle()
{
    dropFeedbackLogin();
}

void InfoWidget::dropFeedbackLogin()
{
    if (!m_feedbackLoginPending)
        return;
    m_feedbackLoginPending = false;
    AccountProxy *account = AccountProxy::instance();
    // The slots are named so that only the feedback wait ends; slot_onLoginStateChanged() listens
    // to the same sig_stateChanged and must stay connected.
    disconnect(account, &AccountProxy::sig_loginCancled, this, &InfoWidget::slot_loginCancleFeedBackHandle);
    disconnect(account, &AccountProxy::sig_stateChanged, this, &InfoWidget::slot_loginFeedBackHandle);
}

void InfoWidget::showFeedBackWindow()
{
    FeedBackDialog *dialog = CSingleton<FeedBackDialog>::getInstace();
    if (!dialog)
        return;
    // The dialog is one shared object, so what an earlier use left in it is cleared before this
    // application is set; the other order could wipe the new data.
    dialog->clearData();
    StoreService::_AppBriefInfo app;
    app.id = m_card.id;
    app.appid = m_card.appid;
    app.package_name = m_card.package_name;
    app.package_version = m_card.package_version;
    app.name = m_card.name;
    dialog->setAppInfo(app);
    dialog->show();
    // Centred once shown: showing lays it out at its final size.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame with its title bar is centred, and move() places a window by that frame's
        // corner. A frame of 600 by 400 on a 1920 by 1080 screen at the origin goes to (660, 340).
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->geometry().center());
        dialog->move(frame.topLeft());
    }
}
