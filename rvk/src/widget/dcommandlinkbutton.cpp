/*
 * Shows a button as a single line of text in the accent colour, like a link. The colour is worked
 * out afresh at each paint from the enabled, pressed and hover states, and the size follows the
 * text and font.
 */
#include "rvk/widget/dcommandlinkbutton.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace Rvk {
namespace Widget {

DCommandLinkButton::DCommandLinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    // Makes Qt repaint on entering and leaving, which the hover colour in textColor() depends on.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    // Maximum keeps layouts from stretching the button, so empty space beside the text does not
    // become clickable.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

DCommandLinkButton::~DCommandLinkButton() = default;

QSize DCommandLinkButton::sizeHint() const
{
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2, 0);
}

QSize DCommandLinkButton::minimumSizeHint() const
{
    return sizeHint();
}

QColor DCommandLinkButton::textColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::Highlight);
    const QColor accent = palette().color(QPalette::Highlight);
    // Tested before hover, because a button is normally under the mouse while it is pressed.
    if (isDown())
        return accent.darker(120);
    if (underMouse())
        return accent.lighter(115);
    return accent;
}

void DCommandLinkButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace Widget
} // namespace Rvk
