/*
 * A small centred text label on a rounded face, used either as a tooltip window of its own or
 * inside a parent. Without a parent it becomes a frameless translucent window and the face is
 * painted here; with one, the face appears only when autoFillBackground is set. The text itself is
 * left to DLabel, which paints over the face.
 */
#include "rvk/widget/dtiplabel.h"

#include "rvk/widget/dfontsizemanager.h"
#include "rvk/widget/dstyle.h"

#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DTipLabel::DTipLabel(const QString &text, QWidget *parent)
    : DLabel(text, parent)
{
    if (!parent)
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // The face is drawn rounded; the window around it stays clear.
    setAttribute(Qt::WA_TranslucentBackground, !parent);
    setForegroundRole(QPalette::PlaceholderText);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(6, 2, 6, 2);
    DFontSizeManager::instance()->bind(this, DFontSizeManager::T8);
}

DTipLabel::~DTipLabel() = default;

void DTipLabel::show(const QPoint &pos)
{
    // Sized to the current text before it is placed; pos is the top-left corner, in the parent's
    // coordinates if there is one.
    adjustSize();
    move(pos);
    DLabel::show();
}

void DTipLabel::paintEvent(QPaintEvent *event)
{
    if (autoFillBackground() || testAttribute(Qt::WA_TranslucentBackground)) {
        // This painter must end with the block, before DLabel opens its own on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = DStyle::pixelMetric(style(), DStyle::PM_FrameRadius, nullptr, this);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, palette().color(QPalette::ToolTipBase));
        painter.setPen(QColor(0, 0, 0, 26));
        painter.drawPath(path);
    }
    DLabel::paintEvent(event);
}

} // namespace Widget
} // namespace Rvk
