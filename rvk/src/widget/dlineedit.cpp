/*
 * Draws a line edit on a rounded, tinted plate, with a ring in the highlight colour while it has
 * the focus. The constructor clears the frame and base fill, and paintEvent() paints the plate
 * before QLineEdit adds text and cursor.
 */
#include <rvk/widget/dlineedit.h>

#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DLineEdit::DLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The plate is painted here: the style's frame and base fill would lie
    // over it, whatever style is in force.
    setFrame(false);
    QPalette clear = palette();
    clear.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
    setPalette(clear);
    setTextMargins(8, 0, 8, 0);
}

DLineEdit::~DLineEdit() = default;

QLineEdit *DLineEdit::lineEdit()
{
    return this;
}

QSize DLineEdit::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    return QSize(hint.width(), qMax(hint.height(), 36));
}

void DLineEdit::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end with the block, because QLineEdit::paintEvent() opens its own on
        // the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor plate = palette().color(QPalette::Active, QPalette::WindowText);
        plate.setAlphaF(isEnabled() ? 0.08 : 0.04);
        QPainterPath path;
        // The inset of 1 leaves room for the outer half of the 2 pixel focus ring, which would
        // otherwise be cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
        painter.fillPath(path, plate);
        if (hasFocus() && isEnabled()) {
            painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
            painter.drawPath(path);
        }
    }
    QLineEdit::paintEvent(event);
}

} // namespace Widget
} // namespace Rvk
