/*
 * Places entry widgets in an icon-mode list view and derives the grid's height from them. For
 * ItemWidget, m_entries mirrors the model's rows in the same order, while m_count counts rows for
 * both item types. Changes to entries, width or window class end in mainResizeEvent(), which
 * chooses the columns, writes the size hints and passes the height on to handleHeight(), where the
 * height policy is applied and heightChanged emitted. The view's scroll bar drives the other path,
 * which requests more entries and shows the spinner.
 */
#include "controls/app3adapterscrolllistwidget.h"

#include "controls/appapplicationitem.h"
#include "controls/gridcolumns.h"
#include "controls/customspinner.h"

#include <rvk/widget/dlistview.h>
#include <rvk/widget/dpalettehelper.h>

#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerHeight = 30;
constexpr int kItemSpacing = 20;
// Room the rows leave at the right end; the cells share the rest.
constexpr int kRowSlack = 20;

} // namespace

App3AdapterScrollListWidget::App3AdapterScrollListWidget(QWidget *parent, bool stopSpinnerNow, ItemType type)
    : QWidget(parent)
    , m_itemType(type)
{
    setAccessibleName(QStringLiteral("App3AdapterScrollListWidget"));
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(this);
    // Gives the inactive group the active base colour, so the list's background does not change
    // when the window loses focus.
    palette.setBrush(QPalette::Inactive, QPalette::Base, QBrush(palette.color(QPalette::Active, QPalette::Base)));
    helper->setPalette(this, palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);

    m_listView = new Rvk::Widget::DListView(this);
    m_listView->setAccessibleName(QStringLiteral("App3AdapterScrollListWidgetChildListView"));
    m_model = new QStandardItemModel(m_listView);
    m_listView->setModel(m_model);
    m_listView->setAutoFillBackground(true);
    m_listView->viewport()->setAutoFillBackground(true);
    m_listView->setFrameShape(QFrame::StyledPanel);
    m_listView->setLineWidth(0);
    m_listView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The policy only hides the bar; its range and value still exist, and
    // slotScrollBarValueChanged() depends on them.
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setItemMargins(QMargins(0, 0, 0, 0));
    m_listView->setItemSpacing(kItemSpacing);
    m_listView->setSpacing(0);
    layout->addWidget(m_listView);

    m_spinner = new CustomSpinner(this);
    m_spinner->setFixedHeight(kSpinnerHeight);
    m_spinner->setSpinnerSize(QSize(kSpinnerHeight, kSpinnerHeight));
    m_spinner->setText(QString());
    layout->addWidget(m_spinner);

    connect(m_listView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &App3AdapterScrollListWidget::slotScrollBarValueChanged);
    // Queued, so the layout runs from the event loop and not inside the emitter's call.
    connect(WindowStateManagerment::instance(), &WindowStateManagerment::sig_windowSizeChanged, this,
            &App3AdapterScrollListWidget::slotWindowSizeChanged, Qt::QueuedConnection);

    // With no entries and the default policy, this also fixes the grid's height at 0.
    if (stopSpinnerNow)
        stopSpinner();
}

App3AdapterScrollListWidget::~App3AdapterScrollListWidget() = default;

// Lays out before it returns, so listHeight() is current for the caller; an empty list gives 0.
void App3AdapterScrollListWidget::setWidgetList(const QList<AppApplicationItem *> &entries, bool hasMore)
{
    if (m_itemType != ItemWidget)
        return;
    m_hasMore = hasMore;
    // The view disposes of the cleared rows' entry widgets.
    m_model->clear();
    m_entries.clear();
    m_count = entries.size();
    appendRows(entries);
    mainResizeEvent(size());
}

void App3AdapterScrollListWidget::addWidgetList(const QList<AppApplicationItem *> &entries, bool hasMore)
{
    if (m_itemType != ItemWidget)
        return;
    m_hasMore = hasMore;
    m_count += entries.size();
    appendRows(entries);
    mainResizeEvent(size());
}

void App3AdapterScrollListWidget::appendRows(const QList<AppApplicationItem *> &entries)
{
    for (AppApplicationItem *entry : entries) {
        // Used as the model row too, which holds only while m_entries and the model have equally
        // many rows. With 4 entries present, the next one gets row 4.
        const int row = m_entries.size();
        m_entries.append(entry);
        auto *item = new QStandardItem;
        item->setEditable(false);
        item->setData(QStringLiteral("AppApplicationItem_%1").arg(row), Qt::AccessibleTextRole);
        m_model->appendRow(item);
        // The row must exist before its widget can be set; from here on the view owns the entry.
        m_listView->setIndexWidget(m_model->index(row, 0), entry);
    }
}

void App3AdapterScrollListWidget::addItem(int row, AppApplicationItem *entry)
{
    if (!entry)
        return;
    // Both a negative row and one past the end mean append: with 3 rows, -1 and 7 both become 3.
    if (row < 0 || row >= m_model->rowCount())
        row = m_model->rowCount();
    auto *item = new QStandardItem;
    item->setEditable(false);
    m_model->insertRow(row, item);
    if (m_itemType == ItemWidget)
        m_entries.insert(qMin(row, int(m_entries.size())), entry);
    m_listView->setIndexWidget(m_model->index(row, 0), entry);
    ++m_count;
    layoutLater();
}

void App3AdapterScrollListWidget::removeItem(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Takes the entry out of the mirror list before its row goes, so that no pointer to a disposed
    // widget stays behind. Hiding it takes it off the screen at once.
    if (m_itemType == ItemWidget && row < m_entries.size()) {
        AppApplicationItem *entry = m_entries.takeAt(row);
        entry->hide();
    }
    m_model->removeRow(row);
    --m_count;
    layoutLater();
}

void App3AdapterScrollListWidget::clear()
{
    m_model->clear();
    m_count = 0;
    // Empties the member before the widgets are deleted, so code reached during their destruction
    // finds no dangling pointers in it.
    const QList<AppApplicationItem *> entries = std::exchange(m_entries, {});
    qDeleteAll(entries);
    layoutLater();
}

void App3AdapterScrollListWidget::layoutLater()
{
    // The size is captured now, but the entries are read when the queued call runs. With this grid
    // as the context object, the call is dropped if the grid is destroyed first.
    const QSize now = size();
    QMetaObject::invokeMethod(this, [this, now] { mainResizeEvent(now); }, Qt::QueuedConnection);
}

void App3AdapterScrollListWidget::startSpinner()
{
    m_spinner->show();
    m_spinner->start();
    // Must follow show(), because handleHeight() counts the spinner only while it is not hidden:
    // under HeightToRows a list of 200 makes a grid of 230.
    handleHeight();
}

void App3AdapterScrollListWidget::stopSpinner()
{
    m_spinner->hide();
    m_spinner->stop();
    handleHeight();
}

void App3AdapterScrollListWidget::setNeedSpinner(bool need)
{
    // Permission only: true does not start the spinner, it lets scrolling do so.
    m_needSpinner = need;
    if (!need)
        stopSpinner();
}

void App3AdapterScrollListWidget::setHeightPolicy(HeightPolicy policy)
{
    // Takes effect at the next layout or spinner change, not here.
    m_heightPolicy = policy;
}

void App3AdapterScrollListWidget::setMaxRow(int maxRow)
{
    m_maxRow = maxRow;
    QSizePolicy policy(sizePolicy().horizontalPolicy(), maxRow < 0 ? QSizePolicy::Ignored : QSizePolicy::Fixed);
    setSizePolicy(policy);
}

void App3AdapterScrollListWidget::setSmallColumn(int count)
{
    // Like the other two column setters, this only stores the count; the next mainResizeEvent()
    // reads it.
    m_smallColumn = count;
}

void App3AdapterScrollListWidget::setMiddleColumn(int count)
{
    m_middleColumn = count;
}

void App3AdapterScrollListWidget::setBigColumn(int count)
{
    m_bigColumn = count;
}

int App3AdapterScrollListWidget::getSmallColumn() const
{
    return m_smallColumn;
}

int App3AdapterScrollListWidget::getMiddleColumn() const
{
    return m_middleColumn;
}

int App3AdapterScrollListWidget::getBigColumn() const
{
    return m_bigColumn;
}

void App3AdapterScrollListWidget::setMaxCount(int count)
{
    m_maxCount = count;
}

int App3AdapterScrollListWidget::getMaxCount() const
{
    return m_maxCount;
}

int App3AdapterScrollListWidget::getAllCount() const
{
    return m_count;
}

int App3AdapterScrollListWidget::getCurrentColumn() const
{
    return m_currentColumn;
}

int App3AdapterScrollListWidget::getCurrentSuitableHeight() const
{
    return m_currentSuitableHeight;
}

int App3AdapterScrollListWidget::getItemHeight() const
{
    if (m_itemType != ItemWidget || m_entries.isEmpty())
        return -1;
    return m_entries.first()->height();
}

QList<AppApplicationItem *> App3AdapterScrollListWidget::entries() const
{
    return m_entries;
}

Rvk::Widget::DListView *App3AdapterScrollListWidget::listView() const
{
    return m_listView;
}

CustomSpinner *App3AdapterScrollListWidget::spinner() const
{
    return m_spinner;
}

QStandardItemModel *App3AdapterScrollListWidget::model() const
{
    return m_model;
}

int App3AdapterScrollListWidget::listHeight() const
{
    return m_listHeight;
}

void App3AdapterScrollListWidget::mainResizeEvent(QSize size)
{
    if (m_count <= 0) {
        m_listHeight = 0;
        handleHeight();
        return;
    }
    // Columns depend on the window's class, not on the grid's own width; the width only decides
    // how wide each cell is.
    const int windowClass = WindowStateManagerment::instance()->getWindowState();
    // At least one column, because the count is a divisor below.
    const int columns = qMax(1, columnsForWindowClass(windowClass, m_smallColumn, m_middleColumn, m_bigColumn));
    m_currentColumn = columns;

    int rows = 0;
    int lastHeight = 0;
    int rowHeight = 0;
    // For ItemOther rows stays 0, so the list height comes down to the frame alone.
    if (m_itemType == ItemWidget && !m_entries.isEmpty()) {
        const int n = int(m_entries.size());
        // Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows.
        rows = (n + columns - 1) / columns;
        const int lastRow = lastRowStart(n, columns);
        // A width of 920 with 3 columns gives cells of 300; a remainder of the division stays
        // unused.
        const int cellWidth = (size.width() - kRowSlack) / columns;
        for (int i = 0; i < n; ++i) {
            AppApplicationItem *entry = m_entries.at(i);
            // The entry's height may follow its line state: set it first.
            entry->setBottomLineState(i < lastRow ? AppApplicationItem::Line : AppApplicationItem::NoLine);
            m_model->setData(m_model->index(i, 0), QSize(cellWidth, entry->height()), Qt::SizeHintRole);
        }
        rowHeight = m_entries.first()->height();
        lastHeight = m_entries.last()->height();
    }
    m_rowCount = rows;
    // The last row is counted apart, since its entries carry no line and may be lower. With 3
    // rows, a first entry of 143 and a last of 125, the height is 2 * 143 + 125 = 411.
    m_listHeight = rows <= 1 ? lastHeight * rows : (rows - 1) * rowHeight + lastHeight;
    m_listHeight += 2 * m_listView->frameWidth();
    handleHeight();
    // The spacing is 0 already; setting it again makes a visible view lay out its items with the
    // new size hints.
    m_listView->setSpacing(0);
}

void App3AdapterScrollListWidget::handleHeight()
{
    const int old = height();
    if (m_heightPolicy == HeightToRows) {
        // Uses isHidden() because it reports the spinner's own state: a spinner that was shown
        // counts even while the page around it is not yet visible.
        const int total = m_listHeight + (m_spinner->isHidden() ? 0 : m_spinner->height());
        m_listView->setFixedHeight(m_listHeight);
        m_currentSuitableHeight = total;
        // May come back here through resizeEvent() and mainResizeEvent(). The height never derives
        // from the grid's own height, so the nested pass sets the same value and the recursion
        // ends.
        setFixedHeight(total);
        Q_EMIT heightChanged(old, total);
    } else if (m_heightPolicy == HeightByMaxRow) {
        // A negative maximum sets no limit, as its size policy says.
        const int now = m_maxRow == 0 ? 0 : m_listHeight;
        setFixedHeight(now);
        Q_EMIT heightChanged(old, now);
    }
}

void App3AdapterScrollListWidget::slotScrollBarValueChanged(int value)
{
    // Without the spinner no fetchMore is emitted either.
    if (!m_needSpinner)
        return;
    const int maximum = m_listView->verticalScrollBar()->maximum();
    // Fetching starts within half a grid height of the end: with a maximum of 1000 and a height of
    // 400, from value 800 on. Each further value change in that zone emits again, so a receiver
    // must cope with repeated requests.
    if (value < maximum - height() * 0.5 || !m_hasMore || m_count >= m_maxCount) {
        stopSpinner();
        return;
    }
    Q_EMIT fetchMore(m_count);
    startSpinner();
}

void App3AdapterScrollListWidget::slotWindowSizeChanged(WindowStateManagerment::WindowSize state)
{
    Q_UNUSED(state)
    mainResizeEvent(size());
}

void App3AdapterScrollListWidget::resizeEvent(QResizeEvent *event)
{
    // Emitted before the layout, so column counts set by a directly connected slot already apply
    // to it.
    Q_EMIT sig_sizeChanged(event->size());
    mainResizeEvent(event->size());
    QWidget::resizeEvent(event);
}
