/*
 * Lays out the category list above an expand button and keeps the strip's height in step with the
 * number of lines. A resize or a new window class sets the column value, from which onSizechanged
 * derives the cell width, the line count and the unfolded height. Folding and unfolding then
 * switch between that stored height and the height of one line. Each change of layout is announced
 * through heightChanged, and m_status records whether the page or the user folded the strip last.
 */
#include "controls/allkindsinfowidget.h"

#include "controls/allkindsinfolistview.h"
#include "controls/backgroundwidget.h"
#include "controls/expandbuttonwidget.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kMaximumWidth = 1401;
constexpr int kLineHeight = 40;
// The strip around the list's lines: the gap above the panel, the panel's
// gaps and the expand button.
constexpr int kFrameHeight = 91;
// One line of 40 and the frame of 91 make 131.
constexpr int kFoldedHeight = kLineHeight + kFrameHeight;
constexpr int kSideRoom = 20;

int columnsOf(int columnValue)
{
    // The widest class has the value 6 but still gets 5 columns.
    return qMin(columnValue, 5);
}

} // namespace

AllKindsInfoWidget::AllKindsInfoWidget(QWidget *parent)
    : AllKindsInfoWidget(nullptr, parent)
{
}

AllKindsInfoWidget::AllKindsInfoWidget(ImageManager *cache, QWidget *parent)
    : QWidget(parent)
    , m_list(new AllKindsInfoListview(cache, this))
    , m_expandButton(new ExpandButtonWidget(this))
    , m_panel(new BackgroundWidget(this))
{
    setMaximumWidth(kMaximumWidth);
    initUi();
    initConnection();
}

AllKindsInfoWidget::~AllKindsInfoWidget() = default;

void AllKindsInfoWidget::initUi()
{
    setAccessibleName(QStringLiteral("AllKindsInfoWidget"));
    // The window's own colour under the panel, whichever palette is in force.
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(16);
    outer->addWidget(m_panel);
    m_panel->setContentsMargins(0, 0, 0, 0);

    auto *panelRow = new QHBoxLayout(m_panel);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    panelRow->addLayout(column);

    // The three gaps of 20 in this column and the 16 above the panel make 76 of the 91 in
    // kFrameHeight, which leaves 15 for the button row. A change to a gap needs the same change
    // there.
    column->addSpacing(20);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 10, 0);
    listRow->setSpacing(0);
    // Its width follows the strip's from resizeEvent; never a minimum that
    // would keep the strip from narrowing.
    m_list->setMinimumWidth(0);
    // The panel's face shows through the list.
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    listRow->addWidget(m_list);
    column->addLayout(listRow);
    column->addSpacing(20);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_expandButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addSpacing(20);
}

void AllKindsInfoWidget::initConnection()
{
    connect(WindowStateManagerment::instance(), &WindowStateManagerment::sig_windowSizeChanged, this,
            &AllKindsInfoWidget::slot_windowSizeChanged);
    connect(m_expandButton, &ExpandButtonWidget::clicked, this, &AllKindsInfoWidget::onSwitchButtonClicked);
    connect(m_list, &AllKindsInfoListview::itemChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // An invalid index has row -1, so the first selection arrives with -1 as the
                // previous row.
                Q_EMIT itemChanged(current.row(), previous.row());
            });
}

void AllKindsInfoWidget::addData(QList<StoreService::_Total_Category> &list)
{
    m_list->addData(list);
    // Otherwise the stored height would count the lines before these
    // until the next resize.
    if (m_columnValue != 0)
        onSizechanged(width());
}

void AllKindsInfoWidget::setDefaultSelect()
{
    if (m_list->model()->rowCount() < 1)
        return;
    // Making the row current goes through the list's currentChanged, so listeners get itemChanged
    // as they would for a click.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
}

int AllKindsInfoWidget::columnValueFor(int windowSize)
{
    // Also covers the state 0, before the main window has set a class.
    if (windowSize < WindowStateManagerment::Medium)
        return 3;
    if (windowSize == WindowStateManagerment::Medium)
        return 4;
    if (windowSize == WindowStateManagerment::Wide)
        return 5;
    return 6;
}

void AllKindsInfoWidget::slot_windowSizeChanged(WindowStateManagerment::WindowSize iState)
{
    // Must come before the layout below, which divides by the column count.
    m_columnValue = columnValueFor(iState);
    onSizechanged(width());
}

void AllKindsInfoWidget::onSizechanged(int width)
{
    // Needs a column value other than 0. With a width of 1020, 4 columns and 10 rows, the room is
    // 1000, a cell is 249 wide, the lines are (10 + 3) / 4 = 3 and the unfolded height is 3 * 40 +
    // 91 = 211.
    const int room = width - kSideRoom;
    const int columns = columnsOf(m_columnValue);
    m_list->setStatus(room / columns - 1);
    const int lines = (m_list->rowCount() + columns - 1) / columns;
    m_unfoldedHeight = lines * kLineHeight + kFrameHeight;
    const int listWidth = qMax(0, room);
    m_list->setMaximumWidth(listWidth);
    // The unfolded height is stored above even while folded, so that a later setExpanded(true) can
    // use it without measuring again.
    if (m_folded) {
        m_list->setFixedHeight(kLineHeight);
        setFixedHeight(kFoldedHeight);
        Q_EMIT heightChanged(kFoldedHeight);
    } else {
        setFixedHeight(m_unfoldedHeight);
        Q_EMIT heightChanged(m_unfoldedHeight);
        m_list->setFixedHeight(m_unfoldedHeight - kFrameHeight);
    }
}

void AllKindsInfoWidget::setExpanded(bool expanded)
{
    m_folded = !expanded;
    if (expanded) {
        // The list's flag blocks the wheel, so it takes the opposite of the strip's state.
        m_list->setIsExpanded(false);
        setFixedHeight(m_unfoldedHeight);
        Q_EMIT heightChanged(m_unfoldedHeight);
        // A stored height below the frame's 91 would otherwise give a negative list height.
        m_list->setFixedHeight(qMax(0, m_unfoldedHeight - kFrameHeight));
        m_expandButton->setExpanded(true);
        m_status = UnfoldedByPage;
    } else {
        // Folded to one line, the wheel must not scroll the others into it.
        m_list->setIsExpanded(true);
        m_list->setFixedHeight(kLineHeight);
        setFixedHeight(kFoldedHeight);
        Q_EMIT heightChanged(kFoldedHeight);
        m_expandButton->setExpanded(false);
        m_status = FoldedByPage;
    }
}

void AllKindsInfoWidget::onSwitchButtonClicked()
{
    // Passing the old folded state toggles it. setExpanded also records a change by the page, so
    // the user's status has to be written after it, from the new state.
    setExpanded(m_folded);
    m_status = m_folded ? FoldedByUser : UnfoldedByUser;
}

int AllKindsInfoWidget::currentStatus() const
{
    return m_status;
}

bool AllKindsInfoWidget::isFolded() const
{
    return m_folded;
}

int AllKindsInfoWidget::unfoldedHeight() const
{
    return m_unfoldedHeight;
}

int AllKindsInfoWidget::columnCount() const
{
    // Before the first layout the stored value is 0, so the count comes from the current window
    // class instead.
    return columnsOf(m_columnValue == 0 ? columnValueFor(WindowStateManagerment::instance()->getWindowState())
                                        : m_columnValue);
}

AllKindsInfoListview *AllKindsInfoWidget::categoryList() const
{
    return m_list;
}

ExpandButtonWidget *AllKindsInfoWidget::expandButton() const
{
    return m_expandButton;
}

BackgroundWidget *AllKindsInfoWidget::panel() const
{
    return m_panel;
}

void AllKindsInfoWidget::resizeEvent(QResizeEvent *event)
{
    // The class comes from the main window's state, not from this widget's width; the width only
    // sets the cell size.
    slot_windowSizeChanged(WindowStateManagerment::instance()->getWindowState());
    QWidget::resizeEvent(event);
}
