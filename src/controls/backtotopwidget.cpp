/*
 * Runs a floating button that plays pictures on a timer and flies upwards through an animation of
 * its position. Entering and leaving start and stop the timer, a left release starts the flight,
 * and the flight's end hides the button and restores its resting state. The animation's own state
 * tells whether it flies; hover and positioning leave the timer and place alone meanwhile.
 * setArgs() has to run before the first click, since it gives the flight its start and end.
 */
#include "controls/backtotopwidget.h"

#include "display/utils_display.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 140;
constexpr int kHoverFrameMs = 32;
constexpr int kFlightFrameMs = 16;
constexpr int kFlightMs = 1200;
constexpr int kLastFrame = 31;
// Below this parent width (plus two buttons) the button keeps to the
// parent's right edge; above it, to the page's.
constexpr int kWideParent = 1721;

QPixmap frame(int index)
{
    return Utils::renderSVG(QStringLiteral(":/images/EducationCenter/topicons/image_%1.png").arg(index),
                            QSize(kWidth, kHeight));
}

} // namespace

BackToTopWidget::BackToTopWidget(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_imageLabel(new QLabel(this))
    , m_frameTimer(new QTimer(this))
    , m_fly(new QPropertyAnimation(this, "pos", this))
{
    setAccessibleName(QStringLiteral("BackToTopWidget"));
    setFixedSize(kWidth, kHeight);
    m_imageLabel->setAccessibleName(QStringLiteral("BackToTopWidgetChildImageLabel"));
    // The label covers the whole button, so mouse events must pass through it to reach the
    // handlers here.
    m_imageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageLabel->setFixedSize(kWidth, kHeight);
    m_imageLabel->move(0, 0);
    resetFrames();
    connect(m_frameTimer, &QTimer::timeout, this, &BackToTopWidget::nextFrame);
    connect(m_fly, &QPropertyAnimation::finished, this, &BackToTopWidget::flightEnded);
}

void BackToTopWidget::setArgs(int x, int y, const QRect &pageRect, const QSize &pageSize)
{
    m_x = x;
    m_y = y;
    m_pageRect = pageRect;
    m_pageSize = pageSize;
    updatePosition();
    setUpFlight();
}

void BackToTopWidget::updatePosition()
{
    // A move now would fight the animation; flightEnded() calls this again once the flight is
    // over.
    if (flying())
        return;
    const int parentWidth = m_parent ? m_parent->width() : 0;
    // With the button 80 wide the limit is 1881. A parent of 1880 puts x at 1800; from 1881 on, a
    // page at left 200 and 1400 wide puts it at 1600.
    const int x = parentWidth < 2 * width() + kWideParent ? parentWidth - width()
                                                          : m_pageRect.left() + m_pageSize.width();
    move(x, m_y);
}

QAbstractAnimation::State BackToTopWidget::getAnimationState() const
{
    return m_fly->state();
}

int BackToTopWidget::frameIndex() const
{
    return m_frameIndex;
}

QTimer *BackToTopWidget::frameTimer() const
{
    return m_frameTimer;
}

QPropertyAnimation *BackToTopWidget::flyAnimation() const
{
    return m_fly;
}

bool BackToTopWidget::flying() const
{
    return m_fly->state() == QAbstractAnimation::Running;
}

// It takes off from where it rests, which in a wide window is beside the
// page rather than at the host's x.
void BackToTopWidget::setUpFlight()
{
    if (flying())
        return;
    m_fly->setStartValue(QPoint(x(), m_y));
    // Minus the full height, so the button ends just above the parent's top edge.
    m_fly->setEndValue(QPoint(x(), -height()));
    m_fly->setDuration(kFlightMs);
    m_fly->setEasingCurve(QEasingCurve::InQuad);
}

void BackToTopWidget::flightEnded()
{
    hide();
    m_frameTimer->stop();
    resetFrames();
    // The animation has already stopped when it reports its end, so the flying() checks here and
    // in setUpFlight() let both calls through. The position comes first because the next flight
    // starts from x().
    updatePosition();
    setUpFlight();
}

void BackToTopWidget::showFrame(int index)
{
    m_imageLabel->setPixmap(frame(index));
}

void BackToTopWidget::resetFrames()
{
    m_frameIndex = 0;
    m_frameInterval = kHoverFrameMs;
    m_frameTimer->setInterval(m_frameInterval);
    showFrame(0);
}

void BackToTopWidget::nextFrame()
{
    ++m_frameIndex;
    showFrame(m_frameIndex);
    // After picture 31 the index becomes -1, so the next tick shows picture 0. A loop of 32
    // pictures takes 1024 ms at the hover pace and 512 ms in flight.
    if (m_frameIndex >= kLastFrame)
        m_frameIndex = -1;
}

void BackToTopWidget::enterEvent(QEnterEvent *event)
{
    if (!flying())
        m_frameTimer->start();
    update();
    QWidget::enterEvent(event);
}

void BackToTopWidget::leaveEvent(QEvent *event)
{
    // Leaving during the flight keeps the pictures playing; flightEnded() stops them.
    if (!flying()) {
        m_frameTimer->stop();
        resetFrames();
    }
    update();
    QWidget::leaveEvent(event);
}

void BackToTopWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void BackToTopWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
        m_frameInterval = kFlightFrameMs;
        m_frameTimer->setInterval(m_frameInterval);
        // A release during the flight emits clicked() again, but start() does nothing to a running
        // animation.
        m_fly->start();
    }
    QWidget::mouseReleaseEvent(event);
}
