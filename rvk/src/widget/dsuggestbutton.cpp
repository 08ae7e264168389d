/*
 * A push button in the highlight colour that paints its plate, focus ring and text itself, so it
 * looks the same under whichever style is active.
 */
#include <rvk/widget/dsuggestbutton.h>

#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DSuggestButton::DSuggestButton(QWidget *parent)
    : DSuggestButton(QString(), parent)
{
}

DSuggestButton::DSuggestButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // Makes Qt repaint on enter and leave, which the underMouse() test in paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
}

DSuggestButton::~DSuggestButton() = default;

QSize DSuggestButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    // Adds 16 at each side and 8 above and below, with a minimum of 80 by 36. A text of 30 by 16
    // gives 80 by 36, and one of 100 by 24 gives 132 by 40.
    return QSize(qMax(text.width() + 2 * 16, 80), qMax(text.height() + 2 * 8, 36));
}

void DSuggestButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    // The Active group is named outright, so the button keeps its accent when its window is
    // inactive.
    QColor plate = colours.color(QPalette::Active, QPalette::Highlight);
    QColor text = colours.color(QPalette::Active, QPalette::HighlightedText);
    if (!isEnabled()) {
        plate = colours.color(QPalette::Disabled, QPalette::Button);
        text = colours.color(QPalette::Disabled, QPalette::ButtonText);
    } else if (isDown()) {
        plate = plate.darker(120);
    } else if (underMouse()) {
        plate = plate.lighter(112);
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, plate);
    if (hasFocus()) {
        QColor ring = text;
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 1));
        QPainterPath inner;
        // The ring lies 2 further in than the plate, and its radius is smaller by the same 2, so
        // the two outlines stay parallel.
        inner.addRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), kRadius - 2, kRadius - 2);
        painter.drawPath(inner);
    }
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, this->text());
}

} // namespace Widget
} // namespace Rvk
