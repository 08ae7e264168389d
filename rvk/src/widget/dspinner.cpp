/*
 * Draws a faint ring with an accent-coloured arc that turns once every kTurnMs. The animation
 * supplies an angle from 0 to 360, each change asks for a repaint, and paintEvent() reads the
 * angle back. Whether the spinner should turn is kept in m_playing, apart from the animation's own
 * state, so that hiding can pause the animation and showing can pick it up again.
 */
#include "rvk/widget/dspinner.h"

#include "rvk/gui/dguiapplicationhelper.h"

#include <QPainter>
#include <QVariantAnimation>

namespace Rvk {
namespace Widget {

namespace {
constexpr int kTurnMs = 1000;
constexpr int kArcDegrees = 100;
} // namespace

DSpinner::DSpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_turn->setStartValue(0);
    // 360 draws the same picture as 0, so the endless loop has no visible jump.
    m_turn->setEndValue(360);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this]() { update(); });
}

DSpinner::~DSpinner() = default;

// On a hidden spinner this just records the wish, and showEvent() starts the animation. A running
// one is left alone, so a repeated call does not throw the arc back to the top.
void DSpinner::start()
{
    m_playing = true;
    if (isVisible() && m_turn->state() != QAbstractAnimation::Running)
        m_turn->start();
}

void DSpinner::stop()
{
    m_playing = false;
    m_turn->stop();
    update();
}

// Tells what was asked for, not whether the arc is moving: it stays true while a playing spinner
// is hidden.
bool DSpinner::isPlaying() const
{
    return m_playing;
}

QVariantAnimation *DSpinner::animation() const
{
    return m_turn;
}

QSize DSpinner::sizeHint() const
{
    return QSize(32, 32);
}

// A spinner nobody sees need not turn; it goes on where it was when shown.
void DSpinner::hideEvent(QHideEvent *event)
{
    if (m_turn->state() == QAbstractAnimation::Running)
        m_turn->pause();
    QWidget::hideEvent(event);
}

void DSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // stop() may have been called while hidden, in which case the spinner stays still.
    if (!m_playing)
        return;
    if (m_turn->state() == QAbstractAnimation::Paused)
        m_turn->resume();
    else if (m_turn->state() == QAbstractAnimation::Stopped)
        m_turn->start();
}

void DSpinner::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const Gui::DGuiApplicationHelper *look = Gui::DGuiApplicationHelper::instance();
    const bool dark = look->themeType() == Gui::DGuiApplicationHelper::DarkType;
    QColor accent = look->accentColor();
    if (dark)
        accent = accent.lighter(125);
    QColor track = dark ? QColor(Qt::white) : QColor(Qt::black);
    track.setAlphaF(0.1f);

    const int side = qMin(width(), height());
    // The stroke grows with the size but is at least 2 wide: a side of 36 gives 4, a side of 9
    // gives 2.
    const qreal pen = qMax<qreal>(2.0, side / 9.0);
    // The ring is centred as a square and pulled in by half the stroke, since a pen paints to both
    // sides of its line and would otherwise be cut off at the edge.
    const QRectF ring = QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side)
                            .adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(accent, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise.
    const int angle = m_turn->currentValue().toInt();
    // Angle 0 starts at 90 degrees, the top; angle 90 starts at 0 degrees, the right. Both the
    // falling start and the negative span therefore run clockwise.
    painter.drawArc(ring, (90 - angle) * 16, -kArcDegrees * 16);
}

} // namespace Widget
} // namespace Rvk
