/*
 * A frameless list view that stores the spacing and margins which its DStyledItemDelegate reads
 * back when it paints and measures rows.
 */
#include "rvk/widget/dlistview.h"

#include "rvk/widget/dstyleditemdelegate.h"

#include <algorithm>

namespace Rvk {
namespace Widget {

DListView::DListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    setMouseTracking(true);
    setItemDelegate(new DStyledItemDelegate(this));
}

DListView::~DListView() = default;

// Negative spacing becomes 0. A repaint is enough, because the delegate uses the spacing to shrink
// the painted face and leaves it out of the size hint.
void DListView::setItemSpacing(int spacing)
{
    m_itemSpacing = std::max(0, spacing);
    viewport()->update();
}

int DListView::itemSpacing() const
{
    return m_itemSpacing;
}

void DListView::setItemMargins(const QMargins &margins)
{
    m_itemMargins = margins;
    // The margins are part of the delegate's size hint, so the rows have to be laid out again, not
    // just repainted.
    scheduleDelayedItemsLayout();
}

void DListView::removeItems(int row, int count)
{
    QAbstractItemModel *items = model();
    if (!items || row < 0 || count < 1)
        return;
    // Clipping to the rows that are left keeps the range valid: with 5 rows, row 3 and count 10,
    // two rows are removed.
    const int available = items->rowCount(rootIndex()) - row;
    if (available > 0)
        items->removeRows(row, std::min(count, available), rootIndex());
}

void DListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    Q_EMIT currentChanged(previous);
}

QMargins DListView::itemMargins() const
{
    return m_itemMargins;
}

} // namespace Widget
} // namespace Rvk
