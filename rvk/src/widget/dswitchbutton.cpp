/*
 * Paints an on/off switch by hand over QAbstractButton, which keeps the checked, pressed and focus
 * state. The constructor makes a checkable button of fixed size, and each paint reads that state
 * and the palette afresh to pick the track's colour and the knob's side. Nothing is cached between
 * paints, so a changed state or palette needs only a repaint.
 */
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dswitchbutton.h>

#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DSwitchButton::DSwitchButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(false);
    // Tab reaches the switch but a click does not focus it, so clicking alone brings up no focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

DSwitchButton::~DSwitchButton() = default;

QSize DSwitchButton::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

bool DSwitchButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void DSwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const bool dark = Gui::DGuiApplicationHelper::toColorType(colours.color(QPalette::Window))
                      == Gui::DGuiApplicationHelper::DarkType;
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);

    // Half a pixel in on each side keeps the one-pixel focus ring, drawn along this same edge,
    // inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor face = colours.color(group, QPalette::Highlight);
    if (!isChecked()) {
        face = ink;
        face.setAlphaF(dark ? 0.2f : 0.12f);
    }
    // Dimming scales the alpha chosen above: off and disabled on a light window gives 0.12 * 0.4 =
    // 0.048.
    if (!isEnabled())
        face.setAlphaF(face.alphaF() * 0.4f);
    else if (isDown())
        face = face.darker(110);
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    painter.fillPath(path, face);

    const qreal margin = 2;
    // At a widget height of 24 the track is 23 high and the knob 19 across.
    const qreal knob = track.height() - 2 * margin;
    const qreal x = isChecked() ? track.right() - margin - knob : track.left() + margin;
    QColor knobFace(Qt::white);
    if (!isEnabled())
        knobFace.setAlphaF(0.6f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobFace);
    painter.drawEllipse(QRectF(x, track.top() + margin, knob, knob));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colours.color(group, QPalette::Highlight), 1));
        painter.drawRoundedRect(track, radius, radius);
    }
}

} // namespace Widget
} // namespace Rvk
