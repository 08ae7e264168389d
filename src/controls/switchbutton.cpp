/*
 * Implements a clickable label base and, on top of it, a chevron that bounces sideways. A timer
 * tick moves m_shift by one, InitPosition turns shift and direction into three points, and
 * paintEvent strokes them. Running and showing are separate: setButtonType starts the timer but
 * leaves the chevron hidden, while startAnimation and stopAnimation switch both.
 */
#include "controls/switchbutton.h"

#include "controls/inkcolour.h"
#include "controls/touchclickfilter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kBounceMs = 45;
constexpr int kBounceReach = 10;
} // namespace

BaseSwitchButton::BaseSwitchButton(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
{
    new TouchClickFilter(this);
}

void BaseSwitchButton::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
}

bool BaseSwitchButton::isEnabled() const
{
    return QWidget::isEnabled();
}

bool BaseSwitchButton::isHover() const
{
    return false;
}

void BaseSwitchButton::setDisabled(bool disabled)
{
    setEnabled(!disabled);
}

void BaseSwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    Rvk::Widget::DLabel::mouseReleaseEvent(event);
}

SwitchButton::SwitchButton(QWidget *parent)
    : BaseSwitchButton(parent)
    , m_timer(new QTimer(this))
{
    setFixedSize(30, 50);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    m_timer->setInterval(kBounceMs);
    connect(m_timer, &QTimer::timeout, this, &SwitchButton::slot_onTimeOut);
}

void SwitchButton::setButtonType(const QString &type)
{
    m_direction = type == QLatin1String("right") ? DirectionRight : DirectionLeft;
    // Drawable at once, not only from the first tick on.
    InitPosition(m_direction);
    m_timer->start();
}

void SwitchButton::startAnimation()
{
    m_timer->start();
    // No update() here: the running timer repaints at its next tick.
    m_visible = true;
}

void SwitchButton::stopAnimation()
{
    m_timer->stop();
    m_visible = false;
    // With the timer stopped no tick follows, so the hiding needs its own repaint.
    update();
}

int SwitchButton::shift() const
{
    return m_shift;
}

bool SwitchButton::chevronVisible() const
{
    return m_visible;
}

QTimer *SwitchButton::bounceTimer() const
{
    return m_timer;
}

// 0, 1, ..., 10, 9, ..., 0, -1, 0, ...: about a second a bounce.
void SwitchButton::slot_onTimeOut()
{
    // The direction turns at 10 and at -1, not at 0: on the way back, shift 0 still steps down
    // here, and the last branch then turns it. A full cycle takes 22 ticks, 22 * 45 = 990 ms.
    if (m_shift >= 0 && m_shift < kBounceReach) {
        m_shift += m_forward ? 1 : -1;
    } else if (m_shift >= kBounceReach) {
        m_forward = false;
        --m_shift;
    } else {
        m_forward = true;
        ++m_shift;
    }
    InitPosition(m_direction);
    update();
}

void SwitchButton::InitPosition(Direction direction)
{
    const qreal o = m_shift;
    // With shifts from -1 to 10, x stays between 9 and 30 in a widget 30 wide.
    if (direction == DirectionLeft) {
        m_points[0] = QPointF(20 + o, 5);
        m_points[1] = QPointF(10 + o, 25);
        m_points[2] = QPointF(20 + o, 45);
    } else {
        m_points[0] = QPointF(10 + o, 5);
        m_points[1] = QPointF(20 + o, 25);
        m_points[2] = QPointF(10 + o, 45);
    }
}

// The empty override leaves the press accepted, so it does not travel on to the parent widget.
void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void SwitchButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The dark ink would vanish on a dark window.
    const bool dark = inkColour(this) == QColor(Qt::white);
    const QColor ink = dark ? inkColour(this, 0.85) : QColor(QStringLiteral("#262626"));
    painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Hidden through opacity rather than hide(), so the widget keeps its place and still receives
    // mouse events.
    painter.setOpacity(m_visible ? 1.0 : 0.0);
    painter.drawPolyline(m_points, 3);
}
