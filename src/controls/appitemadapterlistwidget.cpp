/*
 * Deals a flat list of entries into grid pages of rows times columns cells and hands the pages to
 * a carousel. The layout setters and a changed column count end in updateColumn(), which builds
 * fresh pages and moves the entries over from the old ones, so entries outlive the pages that show
 * them. Both ways of replacing the list settle what becomes of the held entries before
 * takeEntries() overwrites m_entries.
 */
#include "controls/appitemadapterlistwidget.h"

#include "controls/appapplicationitem.h"
#include "controls/gridcolumns.h"
#include "controls/switchpagewidget.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kColumnSpacing = 20;
constexpr int kDefaultRows = 3;

} // namespace

AppItemAdapterListWidget::AppItemAdapterListWidget(QWidget *parent, QList<AppApplicationItem *> entries, int rows,
                                                   ListOrientation orientation, ItemType type)
    : QWidget(parent)
    , m_entries(std::move(entries))
    , m_rows(rows < 1 ? kDefaultRows : rows)
    , m_orientation(orientation)
    , m_itemType(type)
{
    setAccessibleName(QStringLiteral("AppItemAdapterListWidget"));
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_carousel = new SwitchPageWidget(this, false, SwitchPageWidget::SwitchButtonType, 0);
    layout->addWidget(m_carousel);
    layout->addStretch();
    connect(m_carousel, &SwitchPageWidget::fetchData, this, &AppItemAdapterListWidget::fetchData);
    connect(WindowStateManagerment::instance(), &WindowStateManagerment::sig_windowSizeChanged, this,
            &AppItemAdapterListWidget::slot_windowSizeChanged);
}

AppItemAdapterListWidget::~AppItemAdapterListWidget()
{
    // Laid-out entries would go with their pages; ones never laid out would not.
    qDeleteAll(std::exchange(m_entries, {}));
}

void AppItemAdapterListWidget::takeEntries(const QList<AppApplicationItem *> &entries, bool show)
{
    m_entries = entries;
    for (AppApplicationItem *entry : m_entries) {
        // Ignored drops the entry's own width hint, so wide content cannot widen a column and the
        // equal stretches decide.
        QSizePolicy policy = entry->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        entry->setSizePolicy(policy);
        if (show)
            entry->show();
    }
}

void AppItemAdapterListWidget::setWidgetList(QList<AppApplicationItem *> entries)
{
    // For another item type the list is not taken over: nothing is stored or deleted here.
    if (m_itemType != ItemWidget)
        return;
    qDeleteAll(std::exchange(m_entries, {}));
    takeEntries(entries, false);
    updateColumn();
}

void AppItemAdapterListWidget::setWidgetListRefresh(QList<AppApplicationItem *> entries)
{
    for (AppApplicationItem *entry : std::as_const(m_entries)) {
        // Takes the entries out of their pages before those are replaced. Once m_entries is
        // overwritten, this parent link is what deletes the entries missing from the new list. One
        // in both lists is shown again by takeEntries().
        entry->setParent(this);
        entry->hide();
    }
    takeEntries(entries, true);
    updateColumn();
    // Nudges the carousel and its pages into laying themselves out anew.
    const QSize now = size();
    resize(now - QSize(1, 1));
    resize(now);
}

void AppItemAdapterListWidget::setRow(int rows)
{
    m_rows = rows < 1 ? kDefaultRows : rows;
    updateColumn();
}

void AppItemAdapterListWidget::setListOrientation(ListOrientation orientation)
{
    m_orientation = orientation;
    updateColumn();
}

void AppItemAdapterListWidget::setAdapterType(CountAdapterType type)
{
    m_adapterType = type;
    // Before the layout, so that its new pages already follow the mode.
    m_carousel->setOnlyShowFirstPage(type == AdapterFirstPageOnly);
    updateColumn();
}

void AppItemAdapterListWidget::setSmallColumnCount(int count)
{
    m_smallColumn = count;
}

void AppItemAdapterListWidget::setMiddlelColumnCount(int count)
{
    m_middleColumn = count;
}

void AppItemAdapterListWidget::setBiglColumnCount(int count)
{
    m_bigColumn = count;
}

void AppItemAdapterListWidget::setSwitchBtnLayoutMargin(int left, int top, int right, int bottom)
{
    m_carousel->setSwitchBtnLayoutMargin(left, top, right, bottom);
}

void AppItemAdapterListWidget::startAnimationTiming()
{
    m_carousel->startAnimationTiming();
}

void AppItemAdapterListWidget::stopAnimationTiming()
{
    m_carousel->stopAnimationTiming();
}

int AppItemAdapterListWidget::getCount() const
{
    return int(m_entries.size());
}

int AppItemAdapterListWidget::rowCount() const
{
    return m_rows;
}

int AppItemAdapterListWidget::columnCount() const
{
    return m_columns;
}

QList<AppApplicationItem *> AppItemAdapterListWidget::entries() const
{
    return m_entries;
}

SwitchPageWidget *AppItemAdapterListWidget::switchPageWidget() const
{
    return m_carousel;
}

void AppItemAdapterListWidget::slot_windowSizeChanged(WindowStateManagerment::WindowSize iState)
{
    // At least 1, because updateColumn() takes indexes modulo rows times columns; m_rows is kept
    // above zero for the same use.
    const int columns = qMax(1, columnsForWindowClass(iState, m_smallColumn, m_middleColumn, m_bigColumn));
    if (columns == m_columns)
        return;
    m_columns = columns;
    updateColumn();
}

void AppItemAdapterListWidget::resizeEvent(QResizeEvent *event)
{
    // Runs on every resize, but the slot rebuilds the pages only when the column count differs.
    // Changed per-class counts are picked up here too.
    slot_windowSizeChanged(WindowStateManagerment::instance()->getWindowState());
    QWidget::resizeEvent(event);
}

void AppItemAdapterListWidget::updateColumn()
{
    if (m_itemType != ItemWidget || m_entries.isEmpty())
        return;
    // Holds back painting while entries move between pages. The return above comes first, as it
    // would skip switching updates on again.
    setUpdatesEnabled(false);
    const int n = int(m_entries.size());
    const int columns = m_columns;
    const int rows = m_rows;
    // With 2 rows and 3 columns a page takes 6 entries, so of 8 entries indexes 6 and 7 go to a
    // second page.
    const int perPage = rows * columns;
    const int lastRow = lastRowStart(n, columns);

    QList<QWidget *> pages;
    QGridLayout *grid = nullptr;
    int row = 0;
    int column = 0;
    for (int i = 0; i < n; ++i) {
        if (i % perPage == 0) {
            auto *page = new QWidget(this);
            grid = new QGridLayout(page);
            grid->setVerticalSpacing(0);
            grid->setSpacing(0);
            grid->setContentsMargins(0, 0, 0, 0);
            for (int c = 0; c < columns; ++c)
                grid->setColumnStretch(c, 1);
            for (int r = 0; r < rows; ++r)
                grid->setRowStretch(r, 1);
            // Must follow setSpacing(0), which sets both directions and would wipe out this gap.
            grid->setHorizontalSpacing(kColumnSpacing);
            pages.append(page);
        }
        AppApplicationItem *entry = m_entries.at(i);
        const int onPage = i % perPage;
        if (m_orientation == OrientationRows) {
            // With 2 rows and 3 columns, index 7 has onPage 1 and gets row 0, column 1. The column
            // can use i directly, as a page holds a multiple of the column count. The page's
            // bottom row and indexes from lastRow on get no line.
            row = onPage / columns;
            column = i % columns;
            const bool line = i < lastRow && row != rows - 1;
            entry->setBottomLineState(line ? AppApplicationItem::Line : AppApplicationItem::NoLine);
        } else if (m_orientation == OrientationColumns) {
            // With 3 rows and 2 columns, index 4 gets row 1, column 1. Here the line depends on
            // the row alone, not on lastRow.
            row = i % rows;
            column = onPage / rows;
            entry->setBottomLineState(row != rows - 1 ? AppApplicationItem::Line : AppApplicationItem::NoLine);
        } else {
            row = 0;
            column = 0;
        }
        // This also takes the entry out of its old layout and makes the new page its parent.
        grid->addWidget(entry, row, column);
    }
    // Fillers keep the last row's cells as wide as the full rows'.
    for (int c = column + 1; c < columns; ++c)
        grid->addWidget(new QWidget(this), row, c);
    // The entries sit in the new pages already, so the old ones go empty.
    m_carousel->setWidgetList(pages);
    setUpdatesEnabled(true);
}
