/*
 * Frames a page stack with two arrows and turns clicks, hovering and the timer into moves of that
 * stack. A click goes through a guard here to the SwitchPage, whose signals come back to update
 * the arrows: chevrons are hidden and shown, flat grey arrows are disabled and enabled. The flag
 * m_timing records that automatic turning is wanted, while the page's timer itself is paused
 * during hovering and while the widget is hidden. The arrows have to exist before their columns
 * are built and their signals connected, so construction follows that order.
 */
#include "controls/switchpagewidget.h"

#include "controls/flatgreyswitchbutton.h"
#include "controls/switchbutton.h"
#include "controls/touchclickfilter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SwitchPageWidget::SwitchPageWidget(QWidget *parent, bool circular, ButtonType buttonType, int spacing)
    : QWidget(parent)
    , m_circular(circular)
    , m_buttonType(buttonType)
    , m_spacing(spacing)
{
    setAccessibleName(QStringLiteral("SwitchPageWidget"));
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_leftSpacer = new QWidget(this);
    m_rightSpacer = new QWidget(this);
    buildArrows();
    m_leftColumn = column(m_left, m_leftSpacer);
    m_rightColumn = column(m_right, m_rightSpacer);
    connect(m_left, &BaseSwitchButton::clicked, this, &SwitchPageWidget::slot_leftButtonClicked);
    connect(m_right, &BaseSwitchButton::clicked, this, &SwitchPageWidget::slot_rightButtonClicked);

    m_page = new SwitchPage(QList<QWidget *>(), this, circular);
    connect(m_page, &SwitchPage::signal_leftBtnStateChange, this, &SwitchPageWidget::slot_leftBtnStateChanged);
    connect(m_page, &SwitchPage::signal_rightBtnStateChange, this, &SwitchPageWidget::slot_rightBtnStateChanged);
    connect(this, &SwitchPageWidget::sig_runThumbnailAnimation, m_page, &SwitchPage::slot_runThumbnailAnimation);
    // Flat arrows need the index because they stay visible at the ends and are only disabled
    // there. Chevrons follow the two end signals instead.
    if (m_buttonType == FlatGreyButtonType)
        connect(m_page, &SwitchPage::sigCurrentIndexChanged, this, &SwitchPageWidget::slot_onCurrentIndexChanged);

    layout->addLayout(m_leftColumn);
    layout->addWidget(m_page, 1);
    layout->addLayout(m_rightColumn);
    if (m_spacing > 0)
        layout->setSpacing(m_spacing);

    setAttribute(Qt::WA_Hover);
    connect(m_page, &SwitchPage::sig_sizeChanged, this, &SwitchPageWidget::slot_onSizeChanged);
    connect(m_page, &SwitchPage::sigCurrentIndexChanged, this, &SwitchPageWidget::sigCurrentIndexChanged);
    new TouchClickFilter(m_page);
}

// Creates both arrows hidden; setWidgetList, the end signals and resizeEvent decide later which of
// them show.
void SwitchPageWidget::buildArrows()
{
    if (m_buttonType == FlatGreyButtonType) {
        auto *left = new FlatGreySwitchButton(this);
        auto *right = new FlatGreySwitchButton(this);
        left->setButtonType(QStringLiteral("left"));
        right->setButtonType(QStringLiteral("right"));
        for (FlatGreySwitchButton *arrow : {left, right})
            arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The button reports only on or off, so each lambda adds the side it stands for.
        connect(left, &BaseSwitchButton::mouseOnEvent, this, [this](bool on) { Q_EMIT sig_mouseOnEvent(on, OrientationLeft); });
        connect(right, &BaseSwitchButton::mouseOnEvent, this,
                [this](bool on) { Q_EMIT sig_mouseOnEvent(on, OrientationRight); });
        m_left = left;
        m_right = right;
    } else {
        m_left = new SwitchButton(this);
        m_right = new SwitchButton(this);
        m_left->setFixedWidth(40);
        m_right->setFixedWidth(40);
    }
    m_left->setAccessibleName(QStringLiteral("SwitchButton_left"));
    m_right->setAccessibleName(QStringLiteral("SwitchButton_right"));
    for (BaseSwitchButton *arrow : {m_left, m_right}) {
        QSizePolicy policy = arrow->sizePolicy();
        // A hidden arrow keeps its place in the layout. Without this the pages would shift and
        // widen whenever an arrow disappears at an end, and resizeAround, which counts both arrow
        // widths, would no longer match.
        policy.setRetainSizeWhenHidden(true);
        arrow->setSizePolicy(policy);
        arrow->hide();
    }
}

// The arrow takes the whole height of the column, since the spacer below it is hidden and has no
// height until setSwitchBtnIsVCenter gives it one.
QVBoxLayout *SwitchPageWidget::column(BaseSwitchButton *arrow, QWidget *spacer)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    spacer->setFixedHeight(0);
    spacer->hide();
    column->addWidget(arrow, 1);
    column->addWidget(spacer, 0);
    return column;
}

// Showing goes through here so that m_onlyShowFirstPage can veto it; hiding may call hide()
// directly.
void SwitchPageWidget::showArrow(BaseSwitchButton *arrow, bool shown)
{
    arrow->setVisible(shown && !m_onlyShowFirstPage);
}

void SwitchPageWidget::setWidgetList(const QList<QWidget *> &pages)
{
    // The arrows are set before the page gets its list, so that any end signal sent while it takes
    // the pages has the last word. Fewer than two pages leave nothing to turn to.
    if (pages.size() < 2) {
        m_left->hide();
        m_right->hide();
    } else {
        // At the first page a plain chevron has nowhere to go on the left. A circular carousel
        // does, and a flat arrow shows that state by being disabled.
        showArrow(m_left, m_circular || m_buttonType == FlatGreyButtonType);
        showArrow(m_right, true);
    }
    setContentsMargins(0, 0, 0, 0);
    m_page->setWidgetList(pages);
    update();
}

void SwitchPageWidget::addWidgetList(const QList<QWidget *> &pages)
{
    m_page->addWidgetList(pages);
    // A flat right arrow may have been disabled at the old last page. Adding pages need not change
    // the index, and without an index change slot_onCurrentIndexChanged does not run to enable it.
    if (m_page->getCount() > 1)
        m_right->setEnabled(true);
    update();
}

QList<QWidget *> SwitchPageWidget::getWidgetList() const
{
    return m_page->getWidgetList();
}

QList<QWidget *> SwitchPageWidget::getAllChildWidget() const
{
    return m_page->getAllWidget();
}

QStackedWidget *SwitchPageWidget::getStackedWidget() const
{
    return m_page->getStackedWidget();
}

CustomStackedWidget *SwitchPageWidget::getCustomStackedWidget() const
{
    return m_page->getCustomStackedWidget();
}

void SwitchPageWidget::setStackWidget(const QStackedWidget *stack)
{
    Q_UNUSED(stack)
}

SwitchPage *SwitchPageWidget::switchPage() const
{
    return m_page;
}

int SwitchPageWidget::getCurrentIndex() const
{
    return m_page->getCurrentIndex();
}

int SwitchPageWidget::getStackedCount() const
{
    return m_page->getStackedCount();
}

void SwitchPageWidget::setCurrentIndex(int index)
{
    m_page->setCurrentIndex(index);
}

void SwitchPageWidget::setAnimationType(SwitchPage::AnimationType type)
{
    m_page->setAnimationType(type);
}

void SwitchPageWidget::setAdjustSizePolicy(SwitchPage::AdjustSizePolicy policy)
{
    m_page->setAdjustSizePolicy(policy);
}

void SwitchPageWidget::startAnimationTiming()
{
    m_timing = true;
    m_page->startAnimationTiming();
}

void SwitchPageWidget::stopAnimationTiming()
{
    m_timing = false;
    m_page->stopAnimationTiming();
}

// Pauses the timer on the page directly. Calling this class's own stopAnimationTiming would clear
// m_timing, and finishSwitch would then not know that it has to start the timer again.
void SwitchPageWidget::startSwitch()
{
    m_left->setButtonType(QStringLiteral("left"));
    m_right->setButtonType(QStringLiteral("right"));
    // The casts hold because buildArrows creates SwitchButton objects for exactly this type.
    if (m_buttonType == SwitchButtonType) {
        static_cast<SwitchButton *>(m_left)->startAnimation();
        static_cast<SwitchButton *>(m_right)->startAnimation();
    }
    if (m_timing) {
        m_page->stopAnimationTiming();
        showArrow(m_left, true);
    }
}

void SwitchPageWidget::finishSwitch()
{
    if (m_buttonType == SwitchButtonType) {
        static_cast<SwitchButton *>(m_left)->stopAnimation();
        static_cast<SwitchButton *>(m_right)->stopAnimation();
    }
    if (m_timing)
        m_page->startAnimationTiming();
}

// Both columns get the same margins; left and right are not mirrored.
void SwitchPageWidget::setSwitchBtnLayoutMargin(int left, int top, int right, int bottom)
{
    m_leftColumn->setContentsMargins(left, top, right, bottom);
    m_rightColumn->setContentsMargins(left, top, right, bottom);
}

void SwitchPageWidget::setSwitchBtnIsVCenter(int height)
{
    const bool pinned = height >= 1;
    for (QWidget *spacer : {m_leftSpacer, m_rightSpacer}) {
        // Below 1 the old fixed height stays set, but a hidden spacer takes no room in the column.
        if (pinned)
            spacer->setFixedHeight(height);
        spacer->setVisible(pinned);
    }
}

// Takes effect at the next showArrow call; arrows that are already visible stay as they are.
void SwitchPageWidget::setOnlyShowFirstPage(bool only)
{
    m_onlyShowFirstPage = only;
}

int SwitchPageWidget::getBtnWidth() const
{
    return m_left->width();
}

// The room one arrow takes beside the pages, gap included: a 40 wide chevron with a spacing of 10
// gives 50.
int SwitchPageWidget::getSwitchBtnWidth() const
{
    return m_left ? m_left->width() + m_spacing : 0;
}

BaseSwitchButton *SwitchPageWidget::button(ButtonOrientation orientation) const
{
    return orientation == OrientationLeft ? m_left : m_right;
}

bool SwitchPageWidget::getSwitchButtonIsEnable(ButtonOrientation orientation) const
{
    const BaseSwitchButton *arrow = button(orientation);
    return arrow && arrow->isEnabled();
}

bool SwitchPageWidget::getSwitchButtonIsHover(ButtonOrientation orientation) const
{
    const BaseSwitchButton *arrow = button(orientation);
    return arrow && arrow->isHover();
}

void SwitchPageWidget::slot_leftButtonClicked()
{
    if (m_page->getCurrentIndex() >= 1 || m_circular)
        m_page->leftButtonClicked();
}

// Asks for the move first and then looks at the queue, so that more pages can be requested before
// the last one is on screen. Each accepted click that reaches that far emits fetchData, so a
// receiver can get it several times.
void SwitchPageWidget::slot_rightButtonClicked()
{
    if (m_page->getCurrentIndex() >= m_page->getStackedCount() - 1 && !m_circular)
        return;
    m_page->rightButtonClicked();
    // How far the queued moves reach to the right at their furthest.
    int total = 0;
    // Starting at 0 keeps moves to the left from counting as negative reach. Right, right, left
    // gives totals 1, 2, 1 and a reach of 2: from index 2 of 6 pages that is 4, short of the last
    // index 5, while three moves to the right reach it.
    int reach = 0;
    const QList<SwitchPage::AnimationTransPage> queue = m_page->getleftTrans();
    for (SwitchPage::AnimationTransPage move : queue) {
        total += move == SwitchPage::TransRight ? 1 : -1;
        reach = qMax(reach, total);
    }
    if (m_page->getCurrentIndex() + reach >= m_page->getStackedCount() - 1)
        Q_EMIT fetchData();
}

void SwitchPageWidget::slot_leftBtnStateChanged(bool b)
{
    if (m_buttonType != SwitchButtonType)
        return;
    if (b) {
        m_left->hide();
        showArrow(m_right, true);
        // A circular carousel can go left from its first page, so its left arrow comes back.
        if (m_circular)
            showArrow(m_left, true);
    } else {
        showArrow(m_left, true);
    }
}

void SwitchPageWidget::slot_rightBtnStateChanged(bool b)
{
    if (m_buttonType != SwitchButtonType)
        return;
    if (b) {
        m_right->hide();
        showArrow(m_left, true);
    } else {
        showArrow(m_right, true);
    }
}

// The layout has three items and so two gaps: a 600 x 300 page with 40 wide arrows and a spacing
// of 10 gives 700 x 300.
void SwitchPageWidget::resizeAround(QSize pageSize)
{
    resize(pageSize.width() + m_left->width() + m_right->width() + 2 * m_spacing, pageSize.height());
}

void SwitchPageWidget::slot_onSizeChanged(QSize iSize)
{
    resizeAround(iSize);
    Q_EMIT sig_sizeChanged(size());
}

void SwitchPageWidget::slot_onItemSizeChanged(QSize iSize)
{
    // Only the page on show may set the size; a page resizing behind it is ignored. The stack has
    // to be resized here as well, because the signal comes from a page inside it.
    if (sender() != m_page->getCurrentWidget())
        return;
    resizeAround(iSize);
    m_page->resize(iSize);
    Q_EMIT sig_sizeChanged(size());
}

// With 3 pages, index 0 disables the left arrow, index 2 the right one, and index 1 leaves both
// enabled.
void SwitchPageWidget::slot_onCurrentIndexChanged(int iIndex)
{
    m_right->setEnabled(iIndex < m_page->getCount() - 1);
    m_left->setEnabled(iIndex >= 1);
}

void SwitchPageWidget::enterEvent(QEnterEvent *event)
{
    startSwitch();
    QWidget::enterEvent(event);
}

void SwitchPageWidget::leaveEvent(QEvent *event)
{
    finishSwitch();
    QWidget::leaveEvent(event);
}

void SwitchPageWidget::resizeEvent(QResizeEvent *event)
{
    const int count = m_page->getStackedCount();
    // Runs only when the number of pages differs from that at the last resize. Ordinary resizes
    // thus leave alone what the end signals have set.
    if (count != m_lastResizeCount && m_left && m_right) {
        m_lastResizeCount = count;
        const int index = m_page->getCurrentIndex();
        showArrow(m_left, index > 0);
        showArrow(m_right, index < count - 1);
    }
    QWidget::resizeEvent(event);
}

void SwitchPageWidget::showEvent(QShowEvent *event)
{
    if (m_timing)
        m_page->startAnimationTiming();
    QWidget::showEvent(event);
}

// Keeps m_timing, so that showEvent can resume the automatic turning.
void SwitchPageWidget::hideEvent(QHideEvent *event)
{
    if (m_timing)
        m_page->stopAnimationTiming();
    QWidget::hideEvent(event);
}
