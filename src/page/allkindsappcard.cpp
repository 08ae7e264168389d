/*
 * Shows a floating category strip above a scrolling grid of applications and loads the grid page
 * by page. A strip selection sets the category, refills the sort buttons and emits their change
 * signal, which starts the first request for the chosen sort rule. Replies are matched by request
 * id, turned into items and followed by a scroll check that may ask for the next page. The
 * fetching flag, the request id and the page number are shared by these steps, so each new choice
 * resets them before it asks for anything. The strip lies outside the scrolled layout; a spacer at
 * the top of the content mirrors its height.
 */
#include "page/allkindsappcard.h"

#include "common/csingleton.h"
#include "common/performancelogmanager.h"
#include "controls/allkindsinfowidget.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/sortselectionbuttonbox.h"
#include "page/pagescrolling.h"
#include "routing/pageitemfactory.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dspinner.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The strip floats this far from the page's sides, and the content begins
// this far below it.
constexpr int kSideMargin = 40;
constexpr int kBelowStrip = 40;
// Below this far past the top (the sort row and its gaps) the strip may
// unfold again.
constexpr int kUnfoldRoom = SortSelectionButtonBox::widgetHeight + 47;
// A strip that shrinks by more than this keeps the content in place.
constexpr int kKeepContentShrink = 300;
// Height of the waiting page and both sides of the spinner in it.
constexpr int kWaitingHeight = 30;

const QString kRequestName = QStringLiteral("全部分类应用列表");

} // namespace

AdjustSizeStackedWidget::AdjustSizeStackedWidget(QWidget *parent)
    : QStackedWidget(parent)
{
    setAccessibleName(QStringLiteral("AdjustSizeStackedWidget"));
}

// The frame's hint comes from the frame width alone, so a page that is not shown cannot make the
// stack higher.
QSize AdjustSizeStackedWidget::sizeHint() const
{
    return QFrame::sizeHint();
}

QSize AdjustSizeStackedWidget::minimumSizeHint() const
{
    return QWidget::minimumSizeHint();
}

// The value itself carries nothing: initialising it registers the page, normally before main()
// runs, so initRegisted() must not depend on an application object.
bool AllKindsAppCard::__init__ = AllKindsAppCard::initRegisted();

AllKindsAppCard::AllKindsAppCard(QWidget *parent)
    : PageItem(parent)
    , m_sortButtons(new SortSelectionButtonBox(this))
    , m_appGrid(new App3AdapterScrollListWidget(this, true, App3AdapterScrollListWidget::ItemWidget))
{
    // The order matters: initUI() reads the strip's height for the spacer and raises the strip,
    // and initConnections() needs the scroll area that initUI() creates.
    makeStrip();
    installEventFilter(this);
    initUI();
    initConnections();
}

// Runs once from the constructor and again from loadConfigData(). It overwrites m_strip, so the
// caller has to dispose of the former strip first. The event filter and both connections belong to
// the strip object and must be made anew for each one.
void AllKindsAppCard::makeStrip()
{
    m_strip = new AllKindsInfoWidget(this);
    m_strip->installEventFilter(this);
    m_strip->move(kSideMargin, 0);
    // The strip is in no layout, so its width is computed here: a page 1000 wide gives 920, and
    // one narrower than 80 gives 0 instead of a negative width.
    m_strip->setFixedWidth(qMax(0, width() - 2 * kSideMargin));
    m_strip->raise();
    connect(m_strip, &AllKindsInfoWidget::itemChanged, this, &AllKindsAppCard::slotKindSelect);
    connect(m_strip, &AllKindsInfoWidget::heightChanged, this, &AllKindsAppCard::onStripHeightChanged);
}

AllKindsAppCard::~AllKindsAppCard() = default;

PageItem *AllKindsAppCard::init(QWidget *parent)
{
    return new AllKindsAppCard(parent);
}

bool AllKindsAppCard::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("category"), &AllKindsAppCard::init);
    return true;
}

void AllKindsAppCard::initUI()
{
    setAccessibleName(QStringLiteral("AllKindsAppCard"));
    setContentsMargins(0, 0, 0, 0);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    pageLayout->addWidget(m_scrollArea);

    m_contentWidget = new QWidget(m_scrollArea);
    m_contentWidget->setAccessibleName(QStringLiteral("AllKindsAppCardChildScrollAreaWidget"));
    m_contentWidget->setContentsMargins(0, 0, 0, 0);
    m_contentLayout = new QVBoxLayout(m_contentWidget);
    m_contentLayout->setContentsMargins(0, 0, 0, 16);
    m_contentLayout->setSpacing(0);

    // Reserves the room that the floating strip covers at scroll position 0. A strip 100 high
    // gives a spacer of 140, so the sort row starts 40 below it. It must stay the first item,
    // because onStripHeightChanged() puts it back at index 0.
    m_topSpacer = new QSpacerItem(0, m_strip->height() + kBelowStrip, QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_contentLayout->addSpacerItem(m_topSpacer);

    auto *sortRow = new QHBoxLayout;
    sortRow->setContentsMargins(kSideMargin, 0, 0, 0);
    sortRow->setAlignment(Qt::AlignLeft);
    sortRow->addWidget(m_sortButtons);
    m_contentLayout->addLayout(sortRow);
    m_contentLayout->addSpacing(7);

    m_stackedWidget = new AdjustSizeStackedWidget(m_contentWidget);
    m_stackedWidget->setContentsMargins(0, 0, 0, 0);
    // Size hints play no part in the stack's size; loadAppStackedWidgetAdjustSize() fixes its
    // height by hand.
    m_stackedWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    m_waitingPage = new QWidget(m_stackedWidget);
    m_waitingPage->setContentsMargins(0, 0, 0, 0);
    m_waitingPage->setFixedHeight(kWaitingHeight);
    m_waitingPage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *waitingRow = new QHBoxLayout(m_waitingPage);
    waitingRow->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new Rvk::Widget::DSpinner(m_waitingPage);
    spinner->setFixedSize(kWaitingHeight, kWaitingHeight);
    spinner->start();
    waitingRow->addStretch();
    waitingRow->addWidget(spinner);
    waitingRow->addStretch();

    m_listPage = new QWidget(m_stackedWidget);
    m_listPage->setAccessibleName(QStringLiteral("AdjustSizeStackedWidgetChildWidget"));
    m_listPage->setContentsMargins(0, 0, 0, 0);
    m_listPageLayout = new QHBoxLayout(m_listPage);
    m_listPageLayout->setContentsMargins(0, 0, 0, 0);
    m_listPageLayout->setSpacing(0);
    m_listPageLayout->addSpacing(kSideMargin);
    // The grid grows to the height of its rows, which leaves the scrolling to the page's own
    // scroll area.
    m_appGrid->setHeightPolicy(App3AdapterScrollListWidget::HeightToRows);
    m_appGrid->setNeedSpinner(true);
    m_listPageLayout->addWidget(m_appGrid);
    // As far from the right side as the strip is.
    m_listPageLayout->addSpacing(kSideMargin);

    // The order of these two calls defines the indexes used elsewhere: 0 is the waiting page, 1
    // the list.
    m_stackedWidget->addWidget(m_waitingPage);
    m_stackedWidget->addWidget(m_listPage);
    m_stackedWidget->setCurrentIndex(1);
    m_contentLayout->addWidget(m_stackedWidget);
    // Takes up the spare height when the content is shorter than the viewport, so the rows stay at
    // the top.
    m_contentLayout->addStretch(0);
    m_scrollArea->setWidget(m_contentWidget);
    // Over the scroll area, which came later.
    m_strip->raise();
}

void AllKindsAppCard::initConnections()
{
    connect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyCategoryAppsData, this,
            &AllKindsAppCard::slotReplyCategoryAppsData);
    // Kept in its own method because onStripHeightChanged() cuts this connection and makes it
    // again.
    connectScrollBar();
    // A page that arrived shows in the range: the scrolling steps run again.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_pageToCheck)
            checkScroll();
    });
    // The button box reports only the new index; -1 fills the slot's second parameter, which it
    // ignores.
    connect(m_sortButtons, &SortSelectionButtonBox::currentChanged, this,
            [this](int index) { slotSortSelect(index, -1); });
    connect(m_appGrid, &App3AdapterScrollListWidget::sig_sizeChanged, this, &AllKindsAppCard::slotApplistSizeChanged);
    connect(this, &AllKindsAppCard::sigBackToTopClicked, this, &AllKindsAppCard::slotBackToTopClicked);
    connect(this, &AllKindsAppCard::sigMouseWheelRolled, this, &AllKindsAppCard::slotMouseWheelRolled);
}

void AllKindsAppCard::connectScrollBar()
{
    // Member pointers instead of a lambda allow the matching disconnect(), and UniqueConnection
    // keeps a repeated call from running the scroll steps twice per change.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AllKindsAppCard::slotScrollBarValueChanged, Qt::UniqueConnection);
}

void AllKindsAppCard::loadConfigData(const StoreService::_Total_Category_Card &card)
{
    m_selectedCategory.reset();
    m_selectedSortRule.reset();
    // Whatever the former categories still wait for is not theirs any more.
    m_requestId = 0;
    // With the id at 0 no reply would ever clear this flag, so it has to be cleared by hand.
    m_fetching = false;
    m_hasNextPage = false;
    m_currentPage = 0;
    m_appGrid->clear();
    m_appGrid->stopSpinner();
    setloadAppStackedWidgetIndex(1);
    // The strip only ever adds categories: new ones get a new strip.
    if (!m_card.datas.isEmpty()) {
        m_strip->hide();
        // Deletion waits for the event loop, so the old strip is hidden first to leave the screen
        // at once.
        m_strip->deleteLater();
        makeStrip();
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_strip->show();
    }
    // Stored before the strip is filled and selected, because slotKindSelect() looks the strip's
    // index up in m_card.
    m_card = card;
    m_strip->addData(m_card.datas);
    m_strip->setExpanded(true);
    m_strip->setDefaultSelect();
}

StoreService::_Total_Category_Card AllKindsAppCard::configData() const
{
    return m_card;
}

QString AllKindsAppCard::getParam()
{
    return m_address;
}

void AllKindsAppCard::setParam(const QString &param)
{
    m_address = param;
}

bool AllKindsAppCard::getBackToTopVisible()
{
    return m_backToTopVisible;
}

void AllKindsAppCard::slotKindSelect(int current, int previous)
{
    Q_UNUSED(previous)
    if (current < 0 || current >= m_card.datas.size())
        return;
    // A copy, so the sort rules used later do not depend on the strip or on the position in
    // m_card.
    m_selectedCategory = m_card.datas.at(current);
    updateSortWidget();
    // Emits the button box's own signal to reach slotSortSelect() through the normal connection.
    // This happens even for a category without rules; there index 0 is out of range and leads to
    // the empty list.
    Q_EMIT m_sortButtons->currentChanged(0);
}

void AllKindsAppCard::updateSortWidget()
{
    QList<QString> names;
    if (m_selectedCategory) {
        for (const StoreService::_CategorySort_Data &rule : m_selectedCategory->sort_rule)
            names.append(rule.name);
    }
    m_sortButtons->setTextList(names);
    // An empty list of names hides the whole box, and the next category that has rules shows it
    // again.
    m_sortButtons->setVisible(!names.isEmpty());
}

void AllKindsAppCard::slotSortSelect(int current, int previous)
{
    Q_UNUSED(previous)
    setloadAppStackedWidgetIndex(0);
    // Stays empty when the index fits no rule, and everything below depends on that.
    m_selectedSortRule.reset();
    if (m_selectedCategory && current >= 0 && current < m_selectedCategory->sort_rule.size())
        m_selectedSortRule = m_selectedCategory->sort_rule.at(current);
    // The former choice's answer, if any is still to come, is not shown.
    m_requestId = 0;
    m_pageToCheck = false;
    m_currentPage = 0;
    // A first page is assumed to exist until its reply says whether more follow.
    m_hasNextPage = m_selectedSortRule.has_value();
    // Counted as fetching already, so that the scroll to the top below asks
    // for nothing itself.
    m_fetching = m_hasNextPage;
    m_appGrid->clear();
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    bar->setValue(bar->minimum());
    if (!m_selectedSortRule) {
        // Without sort rules there is nothing to ask for: an empty list.
        endWaiting();
        return;
    }
    // The force argument is required: m_fetching is already true here, so an unforced call would
    // return without sending anything.
    fetchData(m_selectedSortRule->uri, 1, true);
}

// The division is rounded up after one row is added. With a screen of 1080, a strip of 100, items
// of 100 and 3 columns: 980 / 100 + 1 = 10.8, so 11 rows and a page size of 33. The lower bounds
// keep the result at 1 or more when an item height is 0, there are no columns, or the strip is
// higher than the screen.
int AllKindsAppCard::pageSizeFor(int screenHeight, int stripHeight, int itemHeight, int columns)
{
    const double rows = std::ceil(double(screenHeight - stripHeight) / double(qMax(1, itemHeight)) + 1.0);
    return qMax(1, int(rows)) * qMax(1, columns);
}

void AllKindsAppCard::fetchData(const QString &uri, int page, bool force)
{
    if (!force && m_fetching)
        return;
    m_fetching = true;
    m_appGrid->startSpinner();
    // The size is computed for page 1 only and reused for the later pages. If it changed midway,
    // for example because the strip folded, the page boundaries would move and items could be
    // repeated or skipped.
    if (page == 1) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Without a screen the height counts as 0, and pageSizeFor() still answers at least one
        // row.
        const int screenHeight = screen ? screen->geometry().height() : 0;
        // A temporary item is created just to measure its height, since the grid may be empty at
        // this point.
        const int itemHeight = AppSmallRecommendWidget().sizeHint().height();
        m_pageSize = pageSizeFor(screenHeight, m_strip->height(), itemHeight, m_appGrid->getBigColumn());
    }
    PerformanceLogManager::startRequestPage(uri, kRequestName);
    // Remembered for replies that do not state a page number of their own.
    m_requestedPage = page;
    m_requestId = CSingleton<CServicesInterfaceEx>::getInstace()->getCategoryAppsAsyn(uri, page, m_pageSize);
}

void AllKindsAppCard::slotReplyCategoryAppsData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                QString uri, StoreService::CategoryApps_Card data)
{
    // Id 0 means that nothing is awaited, as after a new sort choice. Replies to other requests
    // and to abandoned choices end here and leave the list untouched.
    if (m_requestId == 0 || replyCount != m_requestId)
        return;
    if (ret != StoreService::ServicesSuccess) {
        // The page number stays: the next scroll to the end asks for the
        // same page again.
        endWaiting();
        return;
    }
    PerformanceLogManager::finishPageDataParse(uri);
    // A page number of 0 or less in the reply falls back to the one asked for, so the next request
    // still moves forward.
    m_currentPage = data.current_page > 0 ? data.current_page : m_requestedPage;
    m_hasNextPage = data.has_next_page != 0;
    QList<AppApplicationItem *> items;
    items.reserve(data.datas.size());
    for (int i = 0; i < data.datas.size(); ++i) {
        auto *item = new AppSmallRecommendWidget(data.datas.at(i));
        // The number counts within this reply, so every page starts again at "appitem0".
        item->setObjectName(QStringLiteral("appitem") + QString::number(i));
        connect(item, &AppControlBaseWidget::itemClicked, this, &AllKindsAppCard::itemClicked);
        item->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        items.append(item);
    }
    m_appGrid->addWidgetList(items, false);
    // Must come before the scroll check: while m_fetching is set, that check only starts the
    // spinner and asks for no further page.
    endWaiting();
    PerformanceLogManager::finishRequestPage(uri);
    // The new items are checked once the scroll range follows them; content
    // still within the page changes no range, so it is checked from the
    // event loop. Only a page that arrived is: a failed one would otherwise
    // be asked for again and again as the spinner comes and goes.
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    if (bar->maximum() <= bar->minimum())
        QMetaObject::invokeMethod(this, &AllKindsAppCard::checkScroll, Qt::QueuedConnection);
    else
        m_pageToCheck = true;
}

void AllKindsAppCard::checkScroll()
{
    // Cleared before the steps run, so that later range changes, such as those from resizing, do
    // not repeat the check.
    m_pageToCheck = false;
    slotScrollBarValueChanged(m_scrollArea->verticalScrollBar()->value());
}

// Common end of a successful reply, a failed one and a choice without a rule. The stack is
// switched only if the waiting page is showing; later pages load while the list stays visible.
void AllKindsAppCard::endWaiting()
{
    m_fetching = false;
    m_appGrid->stopSpinner();
    if (m_stackedWidget->currentIndex() == 0)
        setloadAppStackedWidgetIndex(1);
}

void AllKindsAppCard::slotScrollBarValueChanged(int value)
{
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    collapseOrExpandStrip(value, bar->maximum());

    const int pageHeight = height();
    const int contentHeight = m_contentWidget->height();
    setBackToTopFlag(PageScrolling::wantsBackToTop(contentHeight, pageHeight, value));

    // The last half page height counts as near the end. With a maximum of 2000 and a page height
    // of 800, the next page is asked for from 1600 on. When the content fits and the maximum is 0,
    // the limit is negative, so pages keep loading until the view can scroll or no page is left.
    if (value < bar->maximum() - pageHeight * 0.5) {
        m_appGrid->stopSpinner();
    } else if (m_fetching) {
        m_appGrid->startSpinner();
    } else if (m_hasNextPage && m_selectedSortRule) {
        fetchData(m_selectedSortRule->uri, m_currentPage + 1, false);
    } else {
        m_appGrid->stopSpinner();
    }
}

// Folds or unfolds the strip from the direction of the scroll, found by comparing with the values
// of the previous call. Near the top, moving up unfolds it, provided that the user did not fold it
// and the range has not shrunk. Further down, a strip unfolded by the page folds only on moving
// down, while one unfolded by the user folds at any scroll step.
void AllKindsAppCard::collapseOrExpandStrip(int value, int maximum)
{
    const int status = m_strip->currentStatus();
    const bool unfolded = status == AllKindsInfoWidget::UnfoldedByPage || status == AllKindsInfoWidget::UnfoldedByUser;
    if (value <= m_scrollArea->verticalScrollBar()->minimum() + kUnfoldRoom) {
        if (status != AllKindsInfoWidget::FoldedByUser && value < m_lastScrollValue && maximum > 0
            && maximum >= m_lastScrollMaximum)
            m_strip->setExpanded(true);
        else if (unfolded && value < m_lastScrollValue)
            m_strip->setExpanded(false);
    } else if ((status == AllKindsInfoWidget::UnfoldedByPage && value > m_lastScrollValue)
               || status == AllKindsInfoWidget::UnfoldedByUser) {
        m_strip->setExpanded(false);
    }
    // Stored last, since the comparisons above need the previous values. A call with an unchanged
    // value counts as no movement in either direction.
    m_lastScrollValue = value;
    m_lastScrollMaximum = maximum;
}

void AllKindsAppCard::setBackToTopFlag(bool visible)
{
    // Stored as well as announced, because enterEvent() and getBackToTopVisible() reuse it without
    // computing it again.
    m_backToTopVisible = visible;
    Q_EMIT sigBackToTopVisible(visible);
}

void AllKindsAppCard::onStripHeightChanged(int height)
{
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    // Moving the bar below would otherwise run the scroll steps, which could fold or unfold the
    // strip again in the middle of its own height change.
    disconnect(bar, &QScrollBar::valueChanged, this, &AllKindsAppCard::slotScrollBarValueChanged);
    const int oldHeight = m_topSpacer->sizeHint().height();
    const int value = bar->value();
    // The scroll value at which the content keeps its place on screen. If the strip shrinks from
    // 400 to 60 at value 900, the spacer goes from 440 to 100 and the result is 560. The shift of
    // 340 exceeds 300, so the bar moves. A growing strip gives a larger result than the current
    // value and never moves the bar.
    const int kept = height + kBelowStrip + value - oldHeight;
    if (value > kept + bar->minimum() + kKeepContentShrink && kept != value)
        bar->setValue(kept);
    m_topSpacer->changeSize(0, height + kBelowStrip, QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A layout does not notice changeSize() by itself; taking the spacer out and inserting it
    // again makes it recalculate. removeItem() does not delete the item, so the same object can go
    // back in.
    m_contentLayout->removeItem(m_topSpacer);
    m_contentLayout->insertItem(0, m_topSpacer);
    connectScrollBar();
}

// While the waiting page shows, the grid's size is of no account; switching back to the list
// measures it anew.
void AllKindsAppCard::slotApplistSizeChanged(const QSize &size)
{
    Q_UNUSED(size)
    if (m_stackedWidget->currentIndex() == 1)
        loadAppStackedWidgetAdjustSize();
}

void AllKindsAppCard::setloadAppStackedWidgetIndex(int index)
{
    m_stackedWidget->setCurrentIndex(index);
    loadAppStackedWidgetAdjustSize();
}

void AllKindsAppCard::loadAppStackedWidgetAdjustSize()
{
    QWidget *shown = m_stackedWidget->currentWidget();
    if (!shown)
        return;
    // Set before the stack's height, because the list page may be the one measured on the next
    // line.
    m_listPage->setFixedHeight(m_appGrid->height());
    m_stackedWidget->setFixedHeight(shown->height());
}

void AllKindsAppCard::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

void AllKindsAppCard::slotMouseWheelRolled(QWheelEvent *event)
{
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}

// Watches the page itself and the strip, so the up and down keys scroll the content by a single
// step when either receives them. The bar limits the value to its range at both ends, and other
// keys go on to the base class.
bool AllKindsAppCard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == this || watched == m_strip)
        && (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
            const int step = key == Qt::Key_Up ? -bar->singleStep() : bar->singleStep();
            bar->setValue(bar->value() + step);
            // Taken here: an ignored shortcut override would go on to the
            // page and step a second time.
            event->accept();
            return true;
        }
    }
    return PageItem::eventFilter(watched, event);
}

void AllKindsAppCard::enterEvent(QEnterEvent *event)
{
    // The base would tell the host a second time.
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
    QWidget::enterEvent(event);
}

void AllKindsAppCard::resizeEvent(QResizeEvent *event)
{
    // No layout holds the strip, so it has to follow the page's width here.
    m_strip->setFixedWidth(width() - 2 * kSideMargin);
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    // The value has not changed, so the bar would not signal by itself. Emitting it by hand reruns
    // the scroll steps, whose limits for loading and for the back-to-top flag depend on the page
    // height.
    Q_EMIT bar->valueChanged(bar->value());
    PageItem::resizeEvent(event);
}

// The pointer holds only until loadConfigData() replaces a card that had categories, since the
// strip is then deleted and built anew.
AllKindsInfoWidget *AllKindsAppCard::categoryStrip() const
{
    return m_strip;
}

SortSelectionButtonBox *AllKindsAppCard::sortButtons() const
{
    return m_sortButtons;
}

App3AdapterScrollListWidget *AllKindsAppCard::appGrid() const
{
    return m_appGrid;
}

ScrollArea *AllKindsAppCard::scrollArea() const
{
    return m_scrollArea;
}

QWidget *AllKindsAppCard::contentWidget() const
{
    return m_contentWidget;
}

AdjustSizeStackedWidget *AllKindsAppCard::stackedWidget() const
{
    return m_stackedWidget;
}

QSpacerItem *AllKindsAppCard::topSpacer() const
{
    return m_topSpacer;
}

std::optional<StoreService::_Total_Category> AllKindsAppCard::selectedCategory() const
{
    return m_selectedCategory;
}

std::optional<StoreService::_CategorySort_Data> AllKindsAppCard::selectedSortRule() const
{
    return m_selectedSortRule;
}

int AllKindsAppCard::currentPage() const
{
    return m_currentPage;
}

// Also true between a sort choice and its first reply, when it is still an assumption.
bool AllKindsAppCard::hasNextPage() const
{
    return m_hasNextPage;
}

bool AllKindsAppCard::isFetching() const
{
    return m_fetching;
}

// Returns to 0 with each new card or sort choice until the next request is sent, and keeps its
// value after the reply has arrived.
qulonglong AllKindsAppCard::requestId() const
{
    return m_requestId;
}

int AllKindsAppCard::pageSize() const
{
    return m_pageSize;
}
