#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace Rvk {
namespace Widget {

// The toolkit's delegate: a row on a rounded face that is tinted while
// hovered and takes the accent (Highlight) while selected; its size is the
// row's own size hint, or the content's with the view's item margins.
class DStyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DStyledItemDelegate(QAbstractItemView *parent = nullptr);
    ~DStyledItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The face of the row; subclasses that draw their own content call it.
    void paintFace(QPainter *painter, const QStyleOptionViewItem &option) const;
};

} // namespace Widget
} // namespace Rvk
