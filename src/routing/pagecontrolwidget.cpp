/*
 * Builds the content area as three stacked views and floats three buttons above them. A view
 * change runs through switchView(), which cancels a waiting loading request before it picks the
 * index. createPage() and backPage() bring a page into the page stack, take out the one it
 * replaces and tie the buttons to it in wireCurrentPage(); disconnectHoverNaviWidgetsSignals() has
 * to run before such a switch to untie the old page. The two visibility flags hold the page's last
 * wishes, from which updateHoverNaviWidgets() derives positions.
 */
#include "routing/pagecontrolwidget.h"

#include "common/utils.h"
#include "controls/backtotopwidget.h"
#include "controls/customspinner.h"
#include "controls/errorrefeshwidget.h"
#include "display/utils_display.h"
#include "routing/floatingpagebuttons.h"
#include "routing/pageitem.h"
#include "routing/pageswitchpage.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QWheelEvent>

namespace {

constexpr int kPageStackMaxWidth = 1720;
// Above this width the buttons stand beside the page stack, otherwise at the host's right edge.
// The two rules meet at the limit: a centred stack of 1720 in a host of 1872 starts at 76 and ends
// at 1796, so 1796 + 20 gives the same 1816 as 1872 - 56.
constexpr int kWideHost = 1872;

QHBoxLayout *centredRow(QWidget *view, QWidget *content)
{
    auto *row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignHCenter);
    row->addWidget(content);
    return row;
}

} // namespace

PageControlWidget::PageControlWidget(QWidget *parent)
    : QWidget(parent)
    , m_stackedLayout(new QStackedLayout(this))
    , m_normalWidget(new QWidget(this))
    , m_refreshWidget(new QWidget(this))
    , m_loadingWidget(new QWidget(this))
    , m_pageStack(new PageSwitchPage(this))
    , m_errorWidget(new ErrorRefeshWidget(this))
    , m_spinner(new CustomSpinner(this))
    , m_loadingTimer(new QTimer(this))
    , m_backToTopWidget(new BackToTopWidget(this))
    , m_hoverNaviWidget(new HoverNaviWidget(this))
    , m_feedBackWidget(new FeedBackWidget(this))
{
    initUI();
    // The loading view is current already, as the first widget added to the layout; this call is
    // needed to start its spinner.
    slot_timerStartShowLoadingPage();

    m_backToTopWidget->hide();
    m_hoverNaviWidget->setPixmap(Utils::renderSVG(QStringLiteral(":/images/top.svg"), QSize()));
    m_hoverNaviWidget->setText(tr("Top"));
    m_hoverNaviWidget->hide();
    m_feedBackWidget->hide();

    initConnections();
    m_loadingTimer->setObjectName(QStringLiteral("PageControlWidgetChildLoadingTimer"));
    m_loadingTimer->setSingleShot(true);
    m_loadingTimer->setInterval(m_loadingDelay);
}

void PageControlWidget::initUI()
{
    setAccessibleName(QStringLiteral("PageControlWidget"));
    m_stackedLayout->setContentsMargins(0, 0, 0, 0);
    m_stackedLayout->setSpacing(0);
    m_stackedLayout->setAlignment(Qt::AlignHCenter);
    // The order of these three calls fixes the indices and must match View: switchView() passes a
    // View as an index and currentView() casts the index back.
    m_stackedLayout->addWidget(m_loadingWidget);
    m_stackedLayout->addWidget(m_refreshWidget);
    m_stackedLayout->addWidget(m_normalWidget);

    m_normalWidget->setAccessibleName(QStringLiteral("PageControlWidgetChildNormalWidget"));
    m_refreshWidget->setAccessibleName(QStringLiteral("PageControlWidgetChildRefreshWidget"));
    m_loadingWidget->setAccessibleName(QStringLiteral("PageControlWidgetChildLoadingWidget"));
    centredRow(m_normalWidget, m_pageStack);
    centredRow(m_refreshWidget, m_errorWidget);
    centredRow(m_loadingWidget, m_spinner);
    m_pageStack->setMaximumWidth(kPageStackMaxWidth);
}

void PageControlWidget::initConnections()
{
    connect(m_loadingTimer, &QTimer::timeout, this, &PageControlWidget::slot_timerStartShowLoadingPage);
    connect(m_errorWidget, &ErrorRefeshWidget::refreshclicked, this, &PageControlWidget::refreshclicked);
    connect(m_stackedLayout, &QStackedLayout::currentChanged, this, &PageControlWidget::slotStackedWidgetCurrentChanged);
}

void PageControlWidget::switchView(View view)
{
    // A loading request still waiting must not cover the view chosen now: with a delay of 200 ms,
    // a page that is ready after 120 ms stops the timer here and the spinner is not shown.
    m_loadingTimer->stop();
    setUpdatesEnabled(false);
    if (view == LoadingView)
        m_spinner->start();
    else
        m_spinner->stop();
    m_stackedLayout->setCurrentIndex(view);
    // Queued on this object, so it runs after the caller has finished changing pages and is
    // dropped if the widget is destroyed first.
    QMetaObject::invokeMethod(this, [this]() { setUpdatesEnabled(true); }, Qt::QueuedConnection);
}

void PageControlWidget::showMainPage()
{
    switchView(NormalView);
}

void PageControlWidget::slot_timerStartShowLoadingPage()
{
    switchView(LoadingView);
}

void PageControlWidget::showErrorRefeshPage(StoreService::LoadingState state)
{
    m_errorWidget->setInfoType(state);
    switchView(RefreshView);
}

void PageControlWidget::showLoadingPage()
{
    // A repeated request does not restart the countdown: with requests at 0 and 150 ms and a delay
    // of 200 ms, the loading view still comes at 200 ms.
    if (m_loadingTimer->isActive() || currentView() == LoadingView)
        return;
    m_loadingTimer->start(m_loadingDelay);
}

// A stacked layout takes its size hint from all its widgets; the Ignored policy takes the hidden
// views out of that, so they cannot stretch the host.
void PageControlWidget::slotStackedWidgetCurrentChanged(int index)
{
    for (int i = 0; i < m_stackedLayout->count(); ++i) {
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_stackedLayout->widget(i)->setSizePolicy(policy, policy);
    }
}

// Undoes the mark the router puts on a page being left in forbidCuurentNativeWidgetMouseEvent();
// without this, a page shown again would let clicks pass through it.
void PageControlWidget::acceptMouseEvents(QWidget *page)
{
    page->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

bool PageControlWidget::showIfCurrent(QWidget *page)
{
    // Null equals the current page of an empty stack, so that case ends with true and no change of
    // view. Null with a page in the stack returns false and lets the caller go on to the wiring.
    if (page != m_pageStack->getCurrentPage())
        return false;
    if (page) {
        acceptMouseEvents(page);
        showMainPage();
    }
    return true;
}

void PageControlWidget::createPage(QWidget *page)
{
    if (showIfCurrent(page))
        return;
    if (page) {
        acceptMouseEvents(page);
        showMainPage();
        // From a stack of [A], adding B gives [A, B], the step right makes index 1 current and
        // removing index 0 leaves [B]. For a first page the step is clamped at index 0 and nothing
        // is removed.
        m_pageStack->addWidget(page);
        m_pageStack->rightButtonClicked();
        if (m_pageStack->getCount() > 1)
            m_pageStack->removeWiget(0);
    }
    wireCurrentPage();
}

void PageControlWidget::backPage(QWidget *page)
{
    if (showIfCurrent(page))
        return;
    if (page) {
        acceptMouseEvents(page);
        // Inserting B in front of [A] gives [B, A] with A still current at index 1, so the step
        // left lands on B and the loop below drops A.
        m_pageStack->insertWidget(0, page);
        m_pageStack->leftButtonClicked();
    }
    // Only the page moved to stays; the one left may already be gone.
    while (m_pageStack->getCount() > 1)
        m_pageStack->removeLast();
    wireCurrentPage();
}

void PageControlWidget::removePage(QWidget *page)
{
    m_pageStack->removePage(page);
}

void PageControlWidget::wireCurrentPage()
{
    auto *page = qobject_cast<PageItem *>(m_pageStack->getCurrentPage());
    if (!page)
        return;
    // The same page can be wired again when it returns; unique connections keep one click or wheel
    // step from reaching it twice.
    const auto unique = Qt::UniqueConnection;
    connect(m_backToTopWidget, &BackToTopWidget::clicked, page, &PageItem::slotBackToTopClicked, unique);
    connect(m_hoverNaviWidget, &HoverNaviWidget::clicked, page, &PageItem::slotBackToTopClicked, unique);
    connect(this, &PageControlWidget::mouseWheelRolled, page, &PageItem::slotMouseWheelRolled, unique);
    connect(page, &PageItem::sigBackToTopVisible, this, &PageControlWidget::slotBackToTopVisible, unique);
    // The page's own signal is emitted on its behalf, so the connection made just above carries
    // its present wish to the host.
    Q_EMIT page->sigBackToTopVisible(page->getBackToTopVisible());
    connect(m_feedBackWidget, &FeedBackWidget::clicked, page, &PageItem::slotFeedBackClicked, unique);
    connect(page, &PageItem::sigFeedBackVisible, this, &PageControlWidget::slotFeedBackVisible, unique);
    Q_EMIT page->sigFeedBackVisible(page->getFeedBackVisible());
}

void PageControlWidget::disconnectHoverNaviWidgetsSignals()
{
    // Only pages listen to the buttons: a page let go without being current
    // must not keep them either.
    disconnect(m_backToTopWidget, &BackToTopWidget::clicked, nullptr, nullptr);
    disconnect(m_hoverNaviWidget, &HoverNaviWidget::clicked, nullptr, nullptr);
    disconnect(m_feedBackWidget, &FeedBackWidget::clicked, nullptr, nullptr);
    // A page repeats its back-to-top wish whenever the pointer enters it, so a page being left
    // could bring the button back if it kept this connection.
    if (auto *page = qobject_cast<PageItem *>(m_pageStack->getCurrentPage())) {
        disconnect(page, &PageItem::sigBackToTopVisible, nullptr, nullptr);
        disconnect(page, &PageItem::sigFeedBackVisible, nullptr, nullptr);
    }
    m_backToTopVisible = false;
    m_feedBackVisible = false;
    slotBackToTopVisible(false);
    slotFeedBackVisible(false);
}

void PageControlWidget::slotBackToTopVisible(bool visible)
{
    m_backToTopVisible = visible;
    updateHoverNaviWidgets();
    if (visible) {
        QWidget *button = Utils::getBIsYoungster() ? static_cast<QWidget *>(m_backToTopWidget)
                                                   : static_cast<QWidget *>(m_hoverNaviWidget);
        button->show();
        button->raise();
        button->update();
        return;
    }
    // A fly-up under way finishes first.
    if (m_backToTopWidget->getAnimationState() != QAbstractAnimation::Running)
        m_backToTopWidget->hide();
    m_hoverNaviWidget->hide();
}

void PageControlWidget::slotFeedBackVisible(bool visible)
{
    m_feedBackVisible = visible;
    updateHoverNaviWidgets();
    if (visible) {
        m_feedBackWidget->show();
        m_feedBackWidget->raise();
        m_feedBackWidget->update();
    } else {
        m_feedBackWidget->hide();
    }
}

void PageControlWidget::updateHoverNaviWidgets()
{
    const QRect stack(m_pageStack->mapTo(this, QPoint(0, 0)), m_pageStack->size());
    // Makes room for the "Top" button. In a host 900 high and within the width limit, "Top" gets y
    // 808; with the offset 100 the feedback button ends at 800, just above it, and with 56 it ends
    // at 844.
    const int feedBackOffset = m_backToTopVisible && !Utils::getBIsYoungster() ? 100 : 56;
    if (width() > kWideHost) {
        const int right = stack.x() + stack.width();
        const int bottom = stack.height();
        m_backToTopWidget->setArgs(right, bottom - m_backToTopWidget->height() - 140, stack, stack.size());
        m_hoverNaviWidget->setArgs(right + 20, bottom - 92, stack, stack.size());
        m_feedBackWidget->setArgs(right + 20, bottom - m_feedBackWidget->height() - feedBackOffset, stack, stack.size());
    } else {
        m_backToTopWidget->setArgs(width() - m_backToTopWidget->width(),
                                   height() - m_backToTopWidget->height() - 140, stack, stack.size());
        m_hoverNaviWidget->setArgs(width() - 56, height() - 92, stack, stack.size());
        m_feedBackWidget->setArgs(width() - 56, height() - m_feedBackWidget->height() - feedBackOffset, stack,
                                  stack.size());
    }
}

QWidget *PageControlWidget::getCurrentPage() const
{
    return m_pageStack->getCurrentPage();
}

QList<QWidget *> PageControlWidget::getAllWidget() const
{
    return m_pageStack->getWidgetList();
}

PageControlWidget::View PageControlWidget::currentView() const
{
    return static_cast<View>(m_stackedLayout->currentIndex());
}

bool PageControlWidget::isLoadingPending() const
{
    return m_loadingTimer->isActive();
}

void PageControlWidget::setLoadingDelay(int ms)
{
    m_loadingDelay = ms;
}

int PageControlWidget::loadingDelay() const
{
    return m_loadingDelay;
}

void PageControlWidget::wheelEvent(QWheelEvent *event)
{
    // PageItem accepts the wheel events that reach it, so what arrives here was rolled elsewhere
    // in the host, such as beside the page stack. The event is valid during the emission only.
    Q_EMIT mouseWheelRolled(event);
    QWidget::wheelEvent(event);
}

void PageControlWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void PageControlWidget::enterEvent(QEnterEvent *event)
{
    slotBackToTopVisible(m_backToTopVisible);
    slotFeedBackVisible(m_feedBackVisible);
    QWidget::enterEvent(event);
}

void PageControlWidget::leaveEvent(QEvent *event)
{
    slotBackToTopVisible(m_backToTopVisible);
    slotFeedBackVisible(m_feedBackVisible);
    QWidget::leaveEvent(event);
}

void PageControlWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateHoverNaviWidgets();
}
