#include "rvk/widget/dtextedit.h"

#include "rvk/widget/dpalettehelper.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DTextEdit::DTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setUp();
}

DTextEdit::DTextEdit(const QString &text, QWidget *parent)
    : QTextEdit(text, parent)
{
    setUp();
}

DTextEdit::~DTextEdit() = default;

void DTextEdit::setUp()
{
    setFrameShape(QFrame::NoFrame);
    // The panel is painted on the edit itself; the viewport stays clear so
    // that it shows through, and the ring keeps out of the text's way.
    viewport()->setAutoFillBackground(false);
    setViewportMargins(focusRingWidth, focusRingWidth, focusRingWidth, focusRingWidth);
}

bool DTextEdit::event(QEvent *event)
{
    // QAbstractScrollArea paints its own face (the frame) without a virtual
    // call, so the panel takes that paint event here.
    if (event->type() == QEvent::Paint) {
        paintPanel();
        return true;
    }
    return QTextEdit::event(event);
}

void DTextEdit::paintPanel()
{
    const QPalette colours = DPaletteHelper::instance()->palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(outer, radius, radius);
    painter.fillPath(panel, colours.brush(QPalette::Button));
    if (hasFocus()) {
        const qreal half = focusRingWidth / 2.0;
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius - half, radius - half);
        painter.setPen(QPen(colours.color(QPalette::Highlight), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }
}

void DTextEdit::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    update();
}

void DTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    update();
}

} // namespace Widget
} // namespace Rvk
