// The card column of the generic card page: building the cards of each page,
// the pinned strips, paging while scrolling, back to top and the exposure
// reports of advertising items.
#include "page/indexwidget.h"

#include "cards/basecard.h"
#include "cards/cardfactory.h"
#include "cards/detailpagebaseinfocard.h"
#include "cards/detailpagescoreandcommentcard.h"
#include "cards/installationnecessarycard.h"
#include "cards/pagetitlecard.h"
#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/customspinner.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "routing/urlmanager.h"
#include "services/cardclickexposeuploadmanager.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dpalettehelper.h>

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScroller>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// In a viewport narrower than this the column scrolls sideways instead of squeezing the cards.
constexpr int kMinimumCardWidth = 520;

// The height a pinned widget takes at the page's width.
int pinnedHeight(QWidget *widget)
{
    // The answer depends on the current width, so callers fix the width first. Without a usable
    // answer the larger of height and hint is taken: 48 and 60 give 60.
    const int byWidth = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : -1;
    return byWidth > 0 ? byWidth : qMax(widget->height(), widget->sizeHint().height());
}

} // namespace

// start() on a running timer begins its wait anew, so the shared scrolling flag stays true during
// a continuous scroll and is cleared once, after the last step.
void IndexWidget::initScrollStateTimer()
{
    m_scrollStateTimer = new QTimer(this);
    m_scrollStateTimer->setSingleShot(true);
    m_scrollStateTimer->setInterval(200);
    connect(m_scrollStateTimer, &QTimer::timeout, this,
            [] { SignalManagerSingleton::getInstance()->setIsCurentIndexWidgetScroll(false); });
}

void IndexWidget::setScrollStateIntervalMs(int ms)
{
    m_scrollStateTimer->setInterval(ms);
}

// Builds the empty column, once for an address. Its items keep this order: top spacer, cards with
// their gaps, loading-more holder and, once no page is left, a closing stretch. updateUI() finds
// its insert position through the holder, so the holder must stay in the layout even while hidden.
void IndexWidget::initIndexArea()
{
    m_scrollArea = new ScrollArea(this);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &IndexWidget::slotHorizontalScrollBarValueChanged);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    if (m_needTransparentBackground) {
        Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
        QWidget *viewport = m_scrollArea->viewport();
        QPalette palette = helper->palette(viewport);
        const QBrush transparent(Qt::transparent, Qt::SolidPattern);
        // A palette keeps separate colours for each group; leaving one out would make the
        // background opaque again when the window is inactive or the page disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, QPalette::Window, transparent);
        helper->setPalette(viewport, palette);
    }
    m_mainLayout->addWidget(m_scrollArea);
    m_contentWidget = new QWidget(m_scrollArea);
    m_contentWidget->setAccessibleName(QStringLiteral("IndexWidgetChildScrollAreaWidget"));
    m_scrollArea->setWidget(m_contentWidget);

    m_columnLayout = new QVBoxLayout(m_contentWidget);
    m_columnLayout->setContentsMargins(0, m_upMargin, 0, m_bottomMargin);
    m_columnLayout->setSpacing(0);
    m_columnLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Has no height until a strip is pinned over the column. It then grows so that the first card
    // starts below the strip.
    m_topSpacer = new QSpacerItem(0, 0, QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_columnLayout->addSpacerItem(m_topSpacer);
    initSpinnerCenterWidget();
}

void IndexWidget::initSpinnerCenterWidget()
{
    m_spinnerHolder = new QWidget(m_contentWidget);
    m_spinnerHolder->setFixedHeight(m_bottomMargin);
    m_spinnerHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_spinner = new CustomSpinner(m_contentWidget);
    m_spinner->setSpinnerSize(QSize(30, 30));
    m_spinner->setText(QString());
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(m_spinner);
    row->addStretch();
    auto *holderLayout = new QVBoxLayout(m_spinnerHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    holderLayout->addLayout(row);
    m_columnLayout->addWidget(m_spinnerHolder);
}

// The spinner exists only with a column; under a special page both calls do nothing.
void IndexWidget::startSpinner()
{
    if (!m_spinner)
        return;
    m_spinner->start();
    m_spinnerHolder->show();
}

void IndexWidget::stopSpinner()
{
    if (!m_spinner)
        return;
    m_spinnerHolder->hide();
    m_spinner->stop();
}

// Answers a pointer into the given record, so it is valid as long as that record. Several types
// share a slot: 3, 28 and 33 all read smallSliderChart. The types 7 and 30 have none, because
// loadPage() makes a page of its own of them when they come first.
StoreService::_Card_Base *IndexWidget::getRightCardData(StoreService::_CardDetailInfo &info)
{
    switch (info.card_def.card_type) {
    case 1:
    case 32: return &info.bigSliderChart;
    case 2:
    case 20: return &info.middleSliderChart;
    case 3:
    case 28:
    case 33: return &info.smallSliderChart;
    case 4:
    case 35: return &info.hotRecommendationSmall;
    case 5: return &info.hotRecommendationBig;
    case 6: return &info.ranking;
    case 11: return &info.appList;
    case 12: return &info.essentialSoftwares;
    case 13: return &info.lImangerRWord;
    case 14: return &info.word;
    case 15: return &info.pageTitle;
    case 16: return &info.searchNoResult;
    case 18: return &info.hotWord;
    case 19: return &info.searchRecommend;
    case 34: return &info.detailsPage;
    case 36: return &info.scoreInfo;
    default:
        qCCritical(logMain) << "Undefined card type:" << info.card_def.card_type;
        return nullptr;
    }
}

// Takes the card out of the scrolled content and lays it over the viewport, where it stays in
// place. The width is fixed before the data and the height, as the height may depend on both.
void IndexWidget::pinPageTitleCard(BaseCard *card, const StoreService::_CardDetailInfo &record,
                                   StoreService::_Card_Base *slot)
{
    card->setParent(m_scrollArea);
    card->move(0, -1);
    card->setContentsMargins(0, 16, 0, 16);
    card->setFixedWidth(width());
    card->setAutoFillBackground(true);
    card->updateData(record.card_def, slot);
    card->setNeedVisible(true);
    // A widget given a new parent is hidden, so it has to be shown again, and raised above the
    // viewport.
    card->show();
    card->raise();
    card->resize(width(), pinnedHeight(card));
    // A card 72 high gives a spacer of 80. A changed spacer has no effect until its layout is
    // invalidated.
    m_topSpacer->changeSize(0, card->height() + 8, QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_columnLayout->invalidate();
}

void IndexWidget::pinDetailTitle(QWidget *strip)
{
    m_detailTitleWidget = strip;
    // Lets eventFilter() pass wheel turns over the strip on to the column.
    strip->installEventFilter(this);
    // The header keeps its strip hidden until it is pinned here; a new
    // parent hides it anyway.
    strip->setParent(m_scrollArea);
    strip->setFixedWidth(width());
    strip->move(0, -1);
    strip->show();
    strip->raise();
    // With the default top margin of 16, a strip 60 high gives a spacer of 44, and the cards begin
    // at 60, level with its lower edge. A strip lower than 16 gives 0, not a negative height.
    m_topSpacer->changeSize(0, qMax(0, strip->height() - 16), QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_columnLayout->invalidate();
}

// Adds the cards of m_loaded to the column; earlier pages stay. Each card is created, linked to
// the cards it depends on, filled, put into the layout and, if it wants to be visible, shown and
// registered for exposure. Afterwards the paging state is updated and, after the last page, the
// column is closed.
void IndexWidget::updateUI()
{
    m_hasContent = false;
    const QString trimmedAddress = m_address.trimmed();
    for (StoreService::_CardDetailInfo &record : m_loaded.datas) {
        BaseCard *card = CardFactory::instance()->createCard(record.card_def, m_contentWidget);
        // A record the factory makes no card for is skipped whole: it is missing from
        // m_accumulated too.
        if (!card)
            continue;
        if (m_needHorizonScroll)
            card->setMinimumWidth(kMinimumCardWidth);
        // Stays hidden until its data is in, since isNeedVisible() is asked after updateData().
        card->hide();
        m_allCards.append(card);
        connect(card, &BaseCard::itemClickedText, this, &IndexWidget::itemClickedText);
        // Connected before the card is filled, so a change of visibility caused by its data is
        // passed on as well.
        connect(card, &BaseCard::sigNeedVisibleChanged, this, &IndexWidget::sig_hasContentChanged);
        card->setIsNeedFilter(true);
        m_accumulated.datas.append(record);
        // Points into m_loaded, not into the copy just appended, so it holds until the next
        // loadPage() or clearPage() replaces m_loaded.
        StoreService::_Card_Base *slot = getRightCardData(record);

        const int type = record.card_def.card_type;
        // The title and the cards of type 12 may come in either order, even on different pages.
        // Those built before the title wait in m_waitingEssentials and are handed over here; later
        // ones find the title and go to it directly.
        if (type == 15) {
            m_pageTitleCard = card;
            if (auto *title = qobject_cast<PageTitleCard *>(card)) {
                for (const QPointer<InstallationNecessaryCard> &essential : std::as_const(m_waitingEssentials)) {
                    if (essential)
                        title->insertBaseData(essential);
                }
                m_waitingEssentials.clear();
            }
            // A pinned title is already filled and shown, so the rest of the loop is skipped: it
            // gets no place in the column, no gap and no exposure entries.
            if (record.pageTitle.isHover != 0) {
                pinPageTitleCard(card, record, slot);
                continue;
            }
        } else if (type == 12) {
            if (auto *essential = qobject_cast<InstallationNecessaryCard *>(card)) {
                essential->setParams(m_address);
                if (auto *title = qobject_cast<PageTitleCard *>(m_pageTitleCard.data()))
                    title->insertBaseData(essential);
                else
                    m_waitingEssentials.append(essential);
            }
        } else if (type == 16) {
            static const QLatin1String searchPrefix("searchApp?keyword=");
            auto *noResult = qobject_cast<SearchNoResultCard *>(card);
            if (noResult && trimmedAddress.startsWith(searchPrefix)) {
                // Cut at the ampersand before decoding, so an encoded one inside the keyword
                // survives: "searchApp?keyword=a%26b&x=1" gives "a&b".
                const QString first = trimmedAddress.split(QLatin1Char('&'), Qt::SkipEmptyParts).value(0);
                const QString keyword = QUrl::fromPercentEncoding(first.mid(searchPrefix.size()).toUtf8());
                noResult->setNeedAddToWishListButton(true, keyword);
            }
        } else if (type == 34) {
            if (auto *header = qobject_cast<DetailPageBaseInfoCard *>(card)) {
                if (QWidget *strip = header->titleWidget())
                    pinDetailTitle(strip);
            }
        } else if (type == 36) {
            // m_pageApp comes from the card of type 34, so that record has to precede this one;
            // otherwise the score card gets an empty application.
            m_scoreCard = qobject_cast<DetailPageScoreAndCommentCard *>(card);
            if (m_scoreCard)
                m_scoreCard->setAppData(m_pageApp);
        }

        card->updateData(record.card_def, slot);
        // Read after updateData(), when the header has been given its record. The same application
        // later fills the feedback dialog.
        if (type == 34) {
            if (auto *header = qobject_cast<DetailPageBaseInfoCard *>(card)) {
                m_pageApp = header->appData();
                setFeedBackVisible(true);
            }
        }
        connect(card, &BaseCard::sigPageSwitched, this, &IndexWidget::slotCardPageSwitched, Qt::QueuedConnection);
        // Before the loading-more holder, which may no longer be the last
        // item once the column was complete.
        m_columnLayout->insertWidget(m_columnLayout->indexOf(m_spinnerHolder), card);
        // A card that does not want to be seen keeps its place in the layout but adds no gap, so
        // no empty space shows.
        if (card->isNeedVisible()) {
            card->show();
            m_hasContent = true;
            m_columnLayout->insertSpacing(m_columnLayout->indexOf(m_spinnerHolder), m_spacing);
            m_visibleCards.append(card);
            // Marked as not reported yet. An id that occurs again on a later page is set back to
            // false and can be reported once more.
            const QList<StoreService::_RotationChart_Data> items = card->currentData();
            for (const StoreService::_RotationChart_Data &item : items)
                m_exposure.insert(item.id, false);
        }
        // The score card closes the page: the records after it are not built, and the code below
        // sets has_next_page to 0.
        if (m_scoreCard)
            break;
    }

    m_accumulated.current_page = m_loaded.current_page;
    // A negative value from a saved copy, a score card or an address that comes whole ends the
    // paging; otherwise the new page's own value is taken over.
    if (m_accumulated.has_next_page >= 0 && !m_scoreCard && mayPage())
        m_accumulated.has_next_page = m_loaded.has_next_page;
    else
        m_accumulated.has_next_page = 0;
    stopSpinner();
    // Turns top spacer, card, gap, holder into top spacer, card, holder, stretch: the last gap
    // goes and the stretch takes up the free height. m_columnComplete keeps this to one time,
    // since setParam() can still bring in a page afterwards. The top spacer is excluded because
    // m_topSpacer goes on pointing to it in a column without cards.
    if (m_accumulated.has_next_page == 0 && !m_scoreCard && !m_columnComplete) {
        m_columnComplete = true;
        const int holder = m_columnLayout->indexOf(m_spinnerHolder);
        QLayoutItem *before = holder > 0 ? m_columnLayout->itemAt(holder - 1) : nullptr;
        if (before && before->spacerItem() && before->spacerItem() != m_topSpacer)
            delete m_columnLayout->takeAt(holder - 1);
        m_columnLayout->addStretch(1);
    }
}

bool IndexWidget::mayPage() const
{
    // Search and tag results come whole: the client asks for them as page 1
    // of 50 whatever page it is given.
    return !m_address.startsWith(QLatin1String("searchApp")) && !m_address.startsWith(QLatin1String("tagApps"));
}

void IndexWidget::fetchData(const QString &uri, int page)
{
    if (m_fetching || !mayPage())
        return;
    // Set when the request is scheduled, not when it is sent, so scroll steps during the delay do
    // not schedule more.
    m_fetching = true;
    startSpinner();
    const quint64 generation = ++m_fetchGeneration;
    // A first request or a cleared page raises the generation meanwhile, and the delayed request
    // is then given up. With the page as context, the timer is also dropped when the page is
    // destroyed.
    QTimer::singleShot(m_fetchDelayMs, this, [this, uri, page, generation] {
        if (generation != m_fetchGeneration)
            return;
        sendFurtherRequest(uri, page);
    });
}

void IndexWidget::sendFurtherRequest(const QString &uri, int page)
{
    PerformanceLogManager::startRequestPage(uri);
    // Makes a failure of this request keep the cards and m_loadingState, so the next scroll to the
    // end can ask for the same page again.
    m_requestIsFurther = true;
    m_requestId = CSingleton<CServicesInterfaceEx>::getInstace()->getNavInfoTabPageAsyn(uri, page, 5);
}

int IndexWidget::scrollValue() const
{
    return m_scrollArea ? m_scrollArea->verticalScrollBar()->value() : 0;
}

// The central check of the column, run after scrolling, a reply, a resize or a show. It updates
// the scrolling flag, the pinned strips and the back-to-top button, reports the items in view and,
// near the end, asks for more.
void IndexWidget::slot_indexScorllBarValueChanged(int value)
{
    if (!m_scrollArea)
        return;
    // Cards built since the last pass are measured where they will stand.
    m_mainLayout->activate();
    m_columnLayout->activate();
    // Only a moved column counts as scrolling: the checks after a reply, a
    // show or a resize would otherwise hold every carousel still.
    if (value != m_lastScrollValue) {
        m_lastScrollValue = value;
        SignalManagerSingleton::getInstance()->setIsCurentIndexWidgetScroll(true);
        m_scrollStateTimer->start();
    }
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    QWidget *pinnedTitle = m_pageTitleCard && m_pageTitleCard->parentWidget() == m_scrollArea
                               ? m_pageTitleCard.data()
                               : nullptr;
    // The effect is switched on when content has moved under the strip and off again at the very
    // top.
    for (QWidget *pinned : {pinnedTitle, m_detailTitleWidget.data()}) {
        if (pinned && pinned->graphicsEffect())
            pinned->graphicsEffect()->setEnabled(value > bar->minimum());
    }

    const int pageHeight = height();
    const int contentHeight = m_contentWidget->height();
    // For a page 800 high, the button needs content higher than 1600 and a position beyond 1600.
    setBackToTopFlag(contentHeight > 2 * pageHeight && value > 2 * pageHeight);

    // A copy, so a change to m_visibleCards during the loop cannot disturb it.
    const QList<BaseCard *> visible = m_visibleCards;
    for (BaseCard *card : visible)
        updateAdvertisedCardShownStatus(card, false);

    // The end begins half a page early: with a maximum of 3000 and a height of 800, at 2600. A
    // position still at the minimum does not count, unless the content fits the page and there is
    // nothing to scroll.
    const int end = int(double(bar->maximum()) - pageHeight * 0.5);
    const bool atEnd = (value >= end && value > bar->minimum()) || contentHeight <= pageHeight;
    if (!atEnd)
        return;
    // On a page with a score card, reaching the end loads comments instead of cards. Elsewhere a
    // first page that failed is not paged further, as m_loadingState is not LoadSuccess.
    if (m_scoreCard)
        m_scoreCard->requestCommentData();
    else if (m_accumulated.has_next_page != 0 && m_loadingState == StoreService::LoadSuccess)
        fetchData(m_address, m_accumulated.current_page + 1);
}

void IndexWidget::slotHorizontalScrollBarValueChanged(int value)
{
    // The strip lies outside the scrolled content, so it has to follow sideways movement by hand;
    // its top stays at -1 as in pinDetailTitle().
    if (m_detailTitleWidget)
        m_detailTitleWidget->move(-value, -1);
}

void IndexWidget::slotBackToTopClicked()
{
    if (m_specialKind != 0) {
        Q_EMIT sigNormalWidgetRequested();
        return;
    }
    if (!m_scrollArea)
        return;
    m_scrollArea->verticalScrollBar()->backToTop();
}

void IndexWidget::scrollToMyComment()
{
    // Cleared before the test, so the wish is used up even when there is no score card to go to.
    UrlManager::instance()->setDetailPageScrollToMyComment(false);
    if (!m_scrollArea || !m_scoreCard)
        return;
    // The card's y is relative to the content widget, which is the same measure as the scroll
    // position.
    QScroller::scroller(m_scrollArea->viewport())->scrollTo(QPointF(0, m_scoreCard->y()));
}

void IndexWidget::slotCardPageSwitched()
{
    // sender() also works for the queued connection used here. A direct call has no sender, and
    // the null card is then ignored.
    updateAdvertisedCardShownStatus(qobject_cast<BaseCard *>(sender()), true);
}

// Reports a card's items when at least half its height is in the viewport. Items already reported
// are skipped unless force is set, as it is after a carousel switch, when the items shown count
// again.
void IndexWidget::updateAdvertisedCardShownStatus(BaseCard *card, bool force)
{
    if (!card || !m_scrollArea)
        return;
    const int y = card->mapTo(m_contentWidget, QPoint(0, 0)).y();
    const double half = card->height() / 2.0;
    const int scrolled = scrollValue();
    const int viewportHeight = m_scrollArea->viewport()->height();
    // For a card at 1000 with height 200 in a viewport 800 high, the range is 300 to 1100: at 299
    // just 99 pixels show below, at 1101 just 99 remain above.
    if (y + card->height() - scrolled < half || viewportHeight + scrolled - y < half)
        return;
    // Asks whether the card would show if its window did. A hidden card's items are stored as
    // false, so a later check can still report them.
    const bool visible = card->isVisibleTo(card->window());
    const QList<StoreService::_RotationChart_Data> items = card->currentData();
    for (const StoreService::_RotationChart_Data &item : items) {
        if (!force && m_exposure.value(item.id, false))
            continue;
        m_exposure.insert(item.id, visible);
        if (visible)
            CardClickExposeUploadManager::instance()->addUploadTask(CardClickExposeUploadManager::Expose, item.id,
                                                                    item.ad_type);
    }
}

// Keeps the ids and clears their marks; the next check reports what is in view afresh.
void IndexWidget::resetAdvertisedCardsShownStatus()
{
    for (auto it = m_exposure.begin(); it != m_exposure.end(); ++it)
        it.value() = false;
}

void IndexWidget::setSpacing(int spacing)
{
    m_spacing = spacing;
    if (m_columnLayout)
        m_columnLayout->setSpacing(spacing);
}

// Before the column exists the value is just kept for initIndexArea(); afterwards the layout is
// changed at once and its other margins stay.
void IndexWidget::setUpMargin(int margin)
{
    m_upMargin = margin;
    if (!m_columnLayout)
        return;
    QMargins margins = m_columnLayout->contentsMargins();
    margins.setTop(margin);
    m_columnLayout->setContentsMargins(margins);
}

void IndexWidget::setBottomMargin(int margin)
{
    m_bottomMargin = margin;
    if (!m_columnLayout)
        return;
    QMargins margins = m_columnLayout->contentsMargins();
    margins.setBottom(margin);
    m_columnLayout->setContentsMargins(margins);
}

void IndexWidget::setNeedHorizonScroll(bool need)
{
    m_needHorizonScroll = need;
}

void IndexWidget::setNeedTransparentBackground(bool need)
{
    m_needTransparentBackground = need;
}

bool IndexWidget::getHasContent() const
{
    return m_hasContent;
}

ScrollArea *IndexWidget::scrollArea() const
{
    return m_scrollArea;
}

QWidget *IndexWidget::contentWidget() const
{
    return m_contentWidget;
}

QVBoxLayout *IndexWidget::columnLayout() const
{
    return m_columnLayout;
}

QSpacerItem *IndexWidget::topSpacer() const
{
    return m_topSpacer;
}

QWidget *IndexWidget::spinnerHolder() const
{
    return m_spinnerHolder;
}

// Includes hidden cards and a pinned title. The widgets belong to their Qt parents, and the list
// is emptied by clearPage().
QList<BaseCard *> IndexWidget::allCards() const
{
    return m_allCards;
}

// Decided when each card is built; a pinned title is not among them. These are the cards the
// scroll check looks at for exposure.
QList<BaseCard *> IndexWidget::visibleCards() const
{
    return m_visibleCards;
}

// The latest title card, pinned or in the column; its parent tells which, being the scroll area
// when pinned.
BaseCard *IndexWidget::pageTitleCard() const
{
    return m_pageTitleCard;
}

QWidget *IndexWidget::detailTitleWidget() const
{
    return m_detailTitleWidget;
}

DetailPageScoreAndCommentCard *IndexWidget::scoreCard() const
{
    return m_scoreCard;
}
