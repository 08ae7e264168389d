#pragma once

#include <QListView>
#include <QMargins>

namespace Rvk {
namespace Widget {

// The toolkit's list: a QListView without a frame on the window colour, whose
// rows the toolkit's delegate (DStyledItemDelegate) draws as rounded faces,
// set apart by the item spacing and inset by the item margins.
class DListView : public QListView
{
    Q_OBJECT
public:
    explicit DListView(QWidget *parent = nullptr);
    ~DListView() override;

    // Room between the rounded faces of neighbouring rows (0 by default);
    // QListView::setSpacing stays the room around each cell.
    void setItemSpacing(int spacing);
    int itemSpacing() const;
    // Room inside a row's face around its content.
    void setItemMargins(const QMargins &margins);
    QMargins itemMargins() const;

    // Removes `count` rows from `row` on of the model; their index widgets go
    // with them. Rows that do not exist are left out.
    void removeItems(int row, int count);

Q_SIGNALS:
    // The current row changed; `previous` is the row that was current.
    void currentChanged(const QModelIndex &previous);

protected Q_SLOTS:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    int m_itemSpacing = 0;
    QMargins m_itemMargins;
};

} // namespace Widget
} // namespace Rvk
