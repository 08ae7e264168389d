/*
 * Builds the ratings card and shows its score summary. The constructor makes the widgets, the
 * dialogs and the connections in that order and then colours the text and stars; a palette change
 * colours them again. A type 36 record reaches updateData(), which fills the average, the count,
 * the stars and the bars. setAppData() stores the application and starts the loading of the user's
 * rating, the first comment page and the own comment. The short getters at the end give access to
 * child widgets and dialogs that the card goes on managing.
 */
#include "cards/detailpagescoreandcommentcard.h"

#include "cards/cardresources.h"
#include "cards/commentlistchoices.h"
#include "cards/ratingparts.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/utils.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commentreplydialog.h"
#include "controls/comments/commentsclient.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/customiconbutton.h"
#include "controls/customprogressbar.h"
#include "controls/downloadmessagedialog.h"
#include "controls/inkcolour.h"
#include "controls/loginmessagedialog.h"
#include "controls/scorecontainer.h"
#include "display/utils_display.h"
#include "services/cappscoreservicesinterface.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Rvk::Widget::DDialog;
using Rvk::Widget::DLabel;

namespace {

constexpr int kStarCount = 5;
// What the bars show before the card's record arrives: 5 down to 1 stars.
constexpr int kInitialBarValues[kStarCount] = {100, 80, 60, 40, 20};

// The ink of the card's window: a child's own palette is not yet renewed
// when the card hears of a new one.
void setTextInk(QWidget *widget, const QWidget *card, qreal alpha)
{
    // Working on a copy of the widget's palette keeps its other roles; only WindowText changes, in
    // all colour groups.
    QPalette colours = widget->palette();
    colours.setBrush(QPalette::All, QPalette::WindowText, inkColour(card, alpha));
    widget->setPalette(colours);
}

QFont fontOf(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

DetailPageScoreAndCommentCard::DetailPageScoreAndCommentCard(QWidget *parent)
    : BaseCard(parent)
    , m_scores(CSingleton<CAppScoreServicesInterface>::getInstace())
    , m_comments(CommentsClient::get())
{
    setAccessibleName(QStringLiteral("DetailPageScoreAndCommentCard"));
    CardResources::init();
    // The order matters: initDialogs() hands m_commentList to the choices, initConnections()
    // connects m_choices and m_deleteDialog, and applyColours() uses the labels and star rows
    // without null checks.
    initUI();
    initDialogs();
    initConnections();
    applyColours();
}

// The dialogs are held in QPointers, which turn null if the window destroyed them first, so the
// tests keep deleteLater() off a dead object. deleteLater() waits for the event loop, so a dialog
// still delivering a signal can finish.
DetailPageScoreAndCommentCard::~DetailPageScoreAndCommentCard()
{
    // They live in the window, which outlasts the card; the reply dialog
    // goes with the list's choices.
    if (m_loginDialog)
        m_loginDialog->deleteLater();
    if (m_messageDialog)
        m_messageDialog->deleteLater();
    if (m_deleteDialog)
        m_deleteDialog->deleteLater();
}

void DetailPageScoreAndCommentCard::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(40);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(buildSummary());
    m_myComment = new MyCommentDisplayWidget(this);
    layout->addWidget(m_myComment);
    m_commentList = new CommentListWidget(this);
    layout->addWidget(m_commentList);
}

// Besides returning the summary widget, this sets the label, star and bar members that
// updateData() and applyColours() use later.
QWidget *DetailPageScoreAndCommentCard::buildSummary()
{
    auto *summary = new QWidget(this);
    auto *layout = new QVBoxLayout(summary);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(16);
    layout->setAlignment(Qt::AlignTop);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    titleRow->setAlignment(Qt::AlignLeft);
    auto *title = new CardTitle(summary);
    // An invalid colour: the window's ink, light or dark.
    if (Utils::getBIsYoungster())
        title->setData(QStringLiteral(":/images/EducationCenter/titleicons/stars.svg"), QObject::tr("User ratings"),
                       24, QColor(QStringLiteral("#FD8933")), -1, false, true);
    else
        title->setData(QString(), QObject::tr("User ratings"), 20, QColor(), -1, false, true);
    title->catAllButtonShow(false);
    // The help stands right after the title, not at the row's end.
    title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    titleRow->addWidget(title);
    auto *help = new HelpWidget(summary);
    // applyColours() finds the help by this name; if the two strings differ, its ink is no longer
    // renewed.
    help->setObjectName(QStringLiteral("ratingsHelp"));
    help->setToolTip(Utils::getlineFeedString(QObject::tr(
        "User ratings is displayed if more than 10 users rated, or an average of 3 points is displayed.")));
    titleRow->addWidget(help, 0, Qt::AlignVCenter);
    layout->addLayout(titleRow);

    auto *scoreRow = new QHBoxLayout;
    scoreRow->setContentsMargins(0, 0, 0, 0);
    scoreRow->setSpacing(17);
    scoreRow->setAlignment(Qt::AlignLeft);

    // The average, its count and stars, the legend of star rows and the bars.
    auto *totals = new QHBoxLayout;
    totals->setContentsMargins(0, 0, 0, 0);
    totals->setSpacing(0);
    m_average = new DLabel(summary);
    m_count = new DLabel(summary);
    // The star row is made inside the helper and handed back through the address of
    // m_averageStars.
    totals->addWidget(RatingParts::makeAverageBox(summary, m_average, m_count, &m_averageStars));
    totals->addStretch(1);

    RatingParts::addStarBars(totals, summary, QList<int>(std::begin(kInitialBarValues), std::end(kInitialBarValues)),
                             m_legendStars, m_bars);
    // The stretch factors 3 here and 2 for the own rating share what the divider and the two gaps
    // leave. In a row of 535 pixels these take 1 + 2 * 17 = 35, and the other 500 split into 300
    // and 200 where the size limits allow.
    scoreRow->addLayout(totals, 3);

    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, summary);
    divider->setFixedSize(1, 64);
    scoreRow->addWidget(divider);

    auto *rating = new QHBoxLayout;
    rating->setContentsMargins(0, 0, 0, 0);
    rating->setSpacing(0);
    rating->setAlignment(Qt::AlignLeft);
    m_myRatingLabel = new DLabel(QObject::tr("My rating:"), summary);
    m_myRatingLabel->setFont(fontOf(Utils::getRegularFont(), 12));
    // The text is measured in the label's own font, so the font has to be set first. The limit
    // keeps the layout from widening the label and pushing the stars away from it.
    m_myRatingLabel->setMaximumWidth(QFontMetrics(m_myRatingLabel->font()).horizontalAdvance(m_myRatingLabel->text()));
    m_myStars = new scoreContainer(summary, true, 0, kStarCount);
    m_myStars->setFixedWidth(150);
    rating->addWidget(m_myRatingLabel);
    rating->addSpacing(8);
    rating->addWidget(m_myStars);
    scoreRow->addLayout(rating, 2);
    layout->addLayout(scoreRow);
    return summary;
}

void DetailPageScoreAndCommentCard::initDialogs()
{
    // The host is taken once, at construction. Moving the card to another window later does not
    // move the dialogs with it.
    QWidget *host = window();
    m_choices = new CommentListChoices(m_commentList, host, this);
    m_loginDialog = new LoginMessageDialog(host);
    m_loginDialog->hide();
    m_messageDialog = new DownloadMessageDialog(host);
    m_messageDialog->hide();

    m_deleteDialog = RatingParts::makeDeleteDialog(host);
}

void DetailPageScoreAndCommentCard::applyColours()
{
    // The ink goes to the children and not to the card itself, so this does not cause another
    // palette change on the card and a loop through changeEvent().
    setTextInk(m_average, this, 0.85);
    setTextInk(m_count, this, 0.45);
    setTextInk(m_myRatingLabel, this, 0.85);
    if (auto *help = findChild<HelpWidget *>(QStringLiteral("ratingsHelp")))
        setTextInk(help, this, 0.85);
    for (scoreContainer *stars : std::as_const(m_legendStars))
        stars->setDisableColor(inkColour(this, 0.6));
    // The unlit stars of the two rows that light some.
    for (scoreContainer *stars : {m_averageStars, m_myStars}) {
        stars->setDisableColor(inkColour(this, 0.1));
        // Sets the count the row already has, after its new colour; the rating shown stays the
        // same.
        stars->setHighlightCount(stars->getHighligntCount());
    }
}

void DetailPageScoreAndCommentCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    BaseCard::changeEvent(event);
}

StoreService::_ScoreInfo DetailPageScoreAndCommentCard::record() const
{
    return m_record;
}

void DetailPageScoreAndCommentCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    // The type code must be tested before the static_cast below, which checks nothing itself. A
    // rejected call changes neither the record nor the display.
    if (Utils::getBAppIsFinished() || !data || card.card_type != 36)
        return;
    m_card = card;
    m_record = *static_cast<const StoreService::_ScoreInfo *>(data);
    m_average->setText(QStringLiteral("%1").arg(m_record.totalScore));
    // Only exactly 1 takes the singular text; 0 and 12 both go through the plural form with their
    // number.
    m_count->setText(m_record.totalPerson == 1 ? QObject::tr("1 rating")
                                               : QObject::tr("%n ratings", nullptr, m_record.totalPerson));
    m_averageStars->setHighlightCount(m_record.totalScore);
    handleScoreProgressBar();
}

void DetailPageScoreAndCommentCard::handleScoreProgressBar()
{
    int total = 0;
    const QList<int> shares = RatingParts::starShares(m_record.scoreLevel, &total);
    // Bar 0 stands for 5 stars and bar 4 for 1 star, so the shares must come in that order.
    // value() gives 0 where the list is shorter than the bars. The bars are set even when the
    // total is zero, which replaces the initial values.
    for (int i = 0; i < m_bars.size(); ++i)
        m_bars.at(i)->setValue(shares.value(i));
    if (total <= 0)
        qCDebug(logMain()) << "Calculate star progress failed: Total is zero";
}

void DetailPageScoreAndCommentCard::setAppData(const StoreService::_AppBriefInfo &app)
{
    // Stored first, because the requests below read the application from m_appData and their
    // answers are compared with it.
    m_appData = app;
    requestScore();
    // Forced, so that a page still loading for an earlier application cannot block page 1 of this
    // one. Tag 0 is passed instead of the tag selected so far.
    fetchCommentData(m_appData.appid, 1, true, 0);
    requestMyCommentData();
}

StoreService::_AppBriefInfo DetailPageScoreAndCommentCard::appData() const
{
    return m_appData;
}

void DetailPageScoreAndCommentCard::setStepDelayMs(int ms)
{
    // Timers already running keep the delay they were started with.
    m_stepDelayMs = ms;
}

Rvk::Widget::DLabel *DetailPageScoreAndCommentCard::averageLabel() const
{
    return m_average;
}

Rvk::Widget::DLabel *DetailPageScoreAndCommentCard::countLabel() const
{
    return m_count;
}

scoreContainer *DetailPageScoreAndCommentCard::averageStars() const
{
    return m_averageStars;
}

QList<CustomProgressBar *> DetailPageScoreAndCommentCard::starBars() const
{
    return m_bars;
}

scoreContainer *DetailPageScoreAndCommentCard::myRatingStars() const
{
    return m_myStars;
}

MyCommentDisplayWidget *DetailPageScoreAndCommentCard::myComment() const
{
    return m_myComment;
}

CommentListWidget *DetailPageScoreAndCommentCard::commentList() const
{
    return m_commentList;
}

CommentReplyDialog *DetailPageScoreAndCommentCard::replyDialog() const
{
    // The reply dialog belongs to m_choices, so this needs initDialogs() to have run.
    return m_choices->replyDialog();
}

LoginMessageDialog *DetailPageScoreAndCommentCard::loginDialog() const
{
    return m_loginDialog;
}

DownloadMessageDialog *DetailPageScoreAndCommentCard::messageDialog() const
{
    return m_messageDialog;
}

Rvk::Widget::DDialog *DetailPageScoreAndCommentCard::deleteDialog() const
{
    return m_deleteDialog;
}

int DetailPageScoreAndCommentCard::selectedTagId() const
{
    return m_choices->selectedTagId();
}
