/*
 * Draws icon buttons with an optional face, round or with the style's corner radius, and a
 * notification dot, and derives three title bar buttons that draw their glyphs with lines.
 * paintFace() and glyphColor() turn the button's state into colours and are shared with the
 * derived classes. The drawn glyphs take their size from iconSize() through glyphRect(), so the
 * icon size matters even where no icon is set. The window close button does without paintFace()
 * and fills its whole rectangle while hovered or pressed.
 */
#include "rvk/widget/diconbutton.h"

#include "rvk/widget/dstyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Rvk {
namespace Widget {
namespace {

constexpr int kPadding = 6;
const QColor kNotificationColor(0xff, 0x57, 0x36);
const QColor kCloseHoverColor(0xf2, 0x4b, 0x4b);

// The square a drawn glyph takes in the middle of the icon rectangle.
QRectF glyphRect(const QRect &button, const QSize &iconSize)
{
    // The glyph takes 28 percent of the shorter icon side, but at least 8 pixels: 50 gives 14, 36
    // gives about 10, and 20 would give 5.6 and becomes 8.
    const qreal side = std::max(8.0, std::min(iconSize.width(), iconSize.height()) * 0.28);
    const QPointF centre = QRectF(button).center();
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

void drawCross(QPainter &painter, const QRectF &square, const QColor &color)
{
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(square.topLeft(), square.bottomRight());
    painter.drawLine(square.topRight(), square.bottomLeft());
}

} // namespace

DIconButton::DIconButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Hover repaints are needed because the face and the icon mode depend on underMouse().
    setAttribute(Qt::WA_Hover, true);
}

DIconButton::~DIconButton() = default;

void DIconButton::setIcon(const QString &path)
{
    setIcon(QIcon(path));
}

bool DIconButton::isFlat() const
{
    return m_flat;
}

void DIconButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

bool DIconButton::enabledCircle() const
{
    return m_circle;
}

void DIconButton::setEnabledCircle(bool circle)
{
    m_circle = circle;
    update();
}

bool DIconButton::hasNewNotification() const
{
    return m_notification;
}

void DIconButton::setNewNotification(bool on)
{
    m_notification = on;
    update();
}

QSize DIconButton::sizeHint() const
{
    if (m_flat)
        return iconSize();
    // Padding goes on both sides, so a 16 pixel icon asks for 28 pixels.
    return iconSize() + QSize(2 * kPadding, 2 * kPadding);
}

QSize DIconButton::minimumSizeHint() const
{
    // Leaves out the padding, so a tight layout may squeeze it away but not the icon.
    return iconSize();
}

QColor DIconButton::glyphColor() const
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (isDown() || isChecked())
        return palette().color(group, QPalette::Highlight);
    return palette().color(group, QPalette::ButtonText);
}

void DIconButton::paintFace(QPainter &painter) const
{
    const bool active = isDown() || isChecked() || underMouse();
    // A flat button at rest has no face; it appears on hover, press or check.
    if (m_flat && !active)
        return;
    QStyle::State state = QStyle::State_None;
    if (isEnabled())
        state |= QStyle::State_Enabled;
    if (underMouse())
        state |= QStyle::State_MouseOver;
    // Checked counts as pressed, so a checked button keeps its sunken face after the mouse has
    // left.
    if (isDown() || isChecked())
        state |= QStyle::State_Sunken;
    QColor face = palette().color(QPalette::Button);
    if (m_flat)
        face.setAlphaF(0.6); // a flat button's face is only a hint
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the shorter side makes a circle of a square button: 36 by 36 leaves an area of 35 by 35
    // and a radius of 17.5. On an oblong button it gives a pill shape.
    const qreal radius = m_circle ? std::min(area.width(), area.height()) / 2.0
                                  : DStyle::pixelMetric(style(), DStyle::PM_FrameRadius, nullptr, this);
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, DStyle::stateColor(face, state));
}

void DIconButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintFace(painter);
    if (!icon().isNull()) {
        // An icon larger than the button is reduced to fit, then centred by the line below.
        const QSize side = iconSize().boundedTo(size());
        const QRect target(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side);
        // Disabled is tested first, so hovering does not light up the icon of a disabled button.
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (underMouse() ? QIcon::Active : QIcon::Normal);
        icon().paint(&painter, target, Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);
    }
    if (m_notification) {
        // The dot is an eighth of the width but at least 6 pixels: 6 on a 36 pixel button, 10 on
        // an 80 pixel one. It sits 2 pixels from the top and right edges.
        const qreal d = std::max(6.0, width() / 8.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kNotificationColor);
        painter.drawEllipse(QRectF(width() - d - 2, 2, d, d));
    }
}

DWindowOptionButton::DWindowOptionButton(QWidget *parent)
    : DIconButton(parent)
{
    setFlat(true);
    setIconSize(QSize(50, 50));
    setFocusPolicy(Qt::NoFocus);
}

DWindowOptionButton::~DWindowOptionButton() = default;

void DWindowOptionButton::paintEvent(QPaintEvent *event)
{
    // The base class paints face and icon first, and its painter has ended on return, so a new one
    // may be opened on this widget.
    DIconButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = glyphRect(rect(), iconSize());
    painter.setPen(QPen(glyphColor(), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Puts the three lines at 0.15, 0.5 and 0.85 of the square's height, evenly about its
        // middle.
        const qreal y = square.top() + square.height() * (0.15 + 0.35 * i);
        painter.drawLine(QPointF(square.left(), y), QPointF(square.right(), y));
    }
}

DWindowCloseButton::DWindowCloseButton(QWidget *parent)
    : DIconButton(parent)
{
    setFlat(true);
    setIconSize(QSize(50, 50));
    setFocusPolicy(Qt::NoFocus);
}

DWindowCloseButton::~DWindowCloseButton() = default;

void DWindowCloseButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button stays without the red fill even under the mouse.
    const bool hot = isEnabled() && (underMouse() || isDown());
    if (hot)
        painter.fillRect(rect(), isDown() ? kCloseHoverColor.darker(115) : kCloseHoverColor);
    drawCross(painter, glyphRect(rect(), iconSize()), hot ? QColor(Qt::white) : glyphColor());
}

DDialogCloseButton::DDialogCloseButton(QWidget *parent)
    : DIconButton(parent)
{
    setFlat(true);
    // As the button is also flat, the circle shows on hover, press or check, not at rest.
    setEnabledCircle(true);
    setIconSize(QSize(36, 36));
}

DDialogCloseButton::~DDialogCloseButton() = default;

void DDialogCloseButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face has to come first, or it would cover the cross.
    paintFace(painter);
    drawCross(painter, glyphRect(rect(), iconSize()), glyphColor());
}

} // namespace Widget
} // namespace Rvk
