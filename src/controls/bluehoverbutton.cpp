/*
 * Mouse events set two flags, hover and pressed, and ask for a repaint; paintEvent then derives
 * the whole look from them through the three colour functions. The pressed flag also carries the
 * click: a left press sets it, leaving the button clears it, and a left release emits clicked()
 * only if it is still set and the pointer is inside.
 */
#include "controls/bluehoverbutton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kBlue(QStringLiteral("#0080FF"));
const QColor kHoverFace(QStringLiteral("#E5F2FF"));
const QColor kHoverText(QStringLiteral("#2391FF"));
const QColor kPressedFace(QStringLiteral("#ACD5FF"));
const QColor kPressedText(QStringLiteral("#5CAEFF"));

} // namespace

BlueHoverButton::BlueHoverButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

BlueHoverButton::~BlueHoverButton() = default;

void BlueHoverButton::setText(const QString &text)
{
    m_text = text;
    // The size hint is measured from the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString BlueHoverButton::text() const
{
    return m_text;
}

void BlueHoverButton::setShowBorder(bool show)
{
    m_showBorder = show;
    update();
}

bool BlueHoverButton::showsBorder() const
{
    return m_showBorder;
}

QColor BlueHoverButton::textColour() const
{
    // Pressed is tested first because both flags are normally set during a press.
    return m_pressed ? kPressedText : m_hover ? kHoverText : kBlue;
}

QColor BlueHoverButton::faceColour() const
{
    return m_pressed ? kPressedFace : m_hover ? kHoverFace : QColor(Qt::transparent);
}

QColor BlueHoverButton::borderColour() const
{
    // paintEvent tests the flag itself and draws without a pen, so this value serves other
    // callers.
    if (!m_showBorder)
        return Qt::transparent;
    return m_pressed ? kPressedText : m_hover ? kHoverText : kBlue;
}

QSize BlueHoverButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 40 wide in a font 17 high gives 64 by 29.
    return {metrics.horizontalAdvance(m_text) + 2 * kHorizontalMargin, metrics.height() + 12};
}

void BlueHoverButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void BlueHoverButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    // Leaving also drops a held press, so a release that arrives later emits nothing.
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void BlueHoverButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void BlueHoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Read before it is cleared: slots of clicked() already find isPressed() false.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    // A press dragged off the button and released there is no click.
    if (wasPressed && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void BlueHoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path. On a 100 by 30 button the path runs from 0.5 to 99.5
    // and from 0.5 to 29.5, so the stroke fills whole pixels and is not clipped.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_showBorder ? QPen(borderColour(), 1) : QPen(Qt::NoPen));
    painter.setBrush(faceColour());
    painter.drawRoundedRect(face, 8, 8);
    painter.setPen(textColour());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
