/*
 * Paints list rows in two layers: a rounded face that shows selection or hover, then the icon and
 * text drawn by the current style. The delegate works for item views in general, but spacing and
 * margins come from its parent and apply only when that is a DListView. Spacing narrows the face,
 * while margins move the content and enlarge the size hint.
 */
#include "rvk/widget/dstyleditemdelegate.h"

#include "rvk/widget/dlistview.h"
#include "rvk/widget/dstyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DStyledItemDelegate::DStyledItemDelegate(QAbstractItemView *parent)
    : QStyledItemDelegate(parent)
{
}

DStyledItemDelegate::~DStyledItemDelegate() = default;

void DStyledItemDelegate::paintFace(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const auto *view = qobject_cast<const DListView *>(parent());
    // Half the spacing comes off every side, so two neighbouring faces are one spacing apart. The
    // division is on integers: a spacing of 5 takes 2 from each side and leaves a gap of 4.
    const int half = view ? view->itemSpacing() / 2 : 0;
    QRectF face = QRectF(option.rect).adjusted(half, half, -half, -half);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (!selected && !hovered)
        return; // a resting row lies on the view's own colour
    // Selection wins over hover when a row has both.
    const QColor color = option.palette.color(selected ? QPalette::Highlight : QPalette::Button);
    // Without a widget the style is null, and pixelMetric() then falls back to the toolkit's
    // radius.
    const qreal radius = DStyle::pixelMetric(option.widget ? option.widget->style() : nullptr, DStyle::PM_FrameRadius);
    QPainterPath path;
    path.addRoundedRect(face, radius, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, color);
    painter->restore();
}

void DStyledItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The face gets the untouched option, so it covers the full row; the margins below apply to
    // the content alone.
    paintFace(painter, option);
    QStyleOptionViewItem content(option);
    initStyleOption(&content, index);
    if (const auto *view = qobject_cast<const DListView *>(parent()))
        content.rect = content.rect.marginsRemoved(view->itemMargins());
    // The face shows the state; the base draws only the content on it.
    const bool selected = content.state & QStyle::State_Selected;
    // With these flags left in, the style would draw its own selection, hover and focus over the
    // face. The selection has to be read first, as the text colour depends on it.
    content.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (selected)
        content.palette.setColor(QPalette::Text, content.palette.color(QPalette::HighlightedText));
    // A background brush from the model would otherwise be painted over the face.
    content.backgroundBrush = Qt::NoBrush;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &content, painter, widget);
}

// A size given by the model is final and gets no margins. Otherwise they are added to the base
// size: 80 by 20 with margins of 10 at the sides and 4 above and below becomes 100 by 28.
QSize DStyledItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant own = index.data(Qt::SizeHintRole);
    if (own.isValid())
        return own.toSize();
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (const auto *view = qobject_cast<const DListView *>(parent())) {
        const QMargins m = view->itemMargins();
        size += QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    return size;
}

} // namespace Widget
} // namespace Rvk
