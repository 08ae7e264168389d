/*
 * Keeps a target beside the bar's value and one animation that carries the value there. scroll()
 * moves the target and restarts the animation; setValue() and the mouse handlers stop it and reset
 * the target, so the next wheel delta counts from there.
 */
#include "controls/smoothscrollbar.h"

#include "common/utils.h"

#include <QPropertyAnimation>

namespace {
constexpr int kGlideMs = 1000;
} // namespace

SmoothScrollBar::SmoothScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    init();
}

SmoothScrollBar::SmoothScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    init();
}

void SmoothScrollBar::init()
{
    // The property's setter is the base class's, so every step moves the
    // content and emits valueChanged without touching the target.
    m_animation = new QPropertyAnimation(this, "value", this);
    m_animation->setEasingCurve(QEasingCurve::OutQuint);
    m_animation->setDuration(kGlideMs);
    m_targetValue = value();
}

int SmoothScrollBar::targetValue() const
{
    return m_targetValue;
}

QPropertyAnimation *SmoothScrollBar::animation() const
{
    return m_animation;
}

void SmoothScrollBar::setValue(int value)
{
    // A glide still running would overwrite the new value at its next step.
    m_animation->stop();
    m_targetValue = value;
    QScrollBar::setValue(value);
}

void SmoothScrollBar::scroll(int delta)
{
    const int current = value();
    // A negative delta raises the target. With bar and target at 100, -120 gives 220; another -120
    // while the bar passes 150 gives 340; then 120 at bar position 200 finds the target ahead and
    // gives 80.
    if (delta < 0)
        m_targetValue = m_targetValue >= current ? m_targetValue - delta : current - delta;
    else if (delta > 0)
        m_targetValue = m_targetValue <= current ? m_targetValue - delta : current - delta;
    // A turn against a running glide starts again from where the bar is.
    m_targetValue = qBound(minimum(), m_targetValue, maximum());
    // start() does nothing on a running animation, so it is stopped first to get a full new run
    // from the current value.
    m_animation->stop();
    m_animation->setStartValue(current);
    m_animation->setEndValue(m_targetValue);
    m_animation->start();
}

void SmoothScrollBar::mousePressEvent(QMouseEvent *event)
{
    m_animation->stop();
    QScrollBar::mousePressEvent(event);
    m_targetValue = value();
}

void SmoothScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_animation->stop();
    QScrollBar::mouseReleaseEvent(event);
    m_targetValue = value();
}

void SmoothScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    m_animation->stop();
    QScrollBar::mouseMoveEvent(event);
    m_targetValue = value();
}

void SmoothScrollBar::backToTop()
{
    backToTop(this);
}

void SmoothScrollBar::backToTop(QScrollBar *bar)
{
    if (Utils::getBIsYoungster()) {
        auto *fall = new QPropertyAnimation(bar, "value", bar);
        fall->setDuration(1200);
        fall->setEasingCurve(QEasingCurve::InQuad);
        fall->setStartValue(bar->value());
        fall->setEndValue(0);
        fall->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // setValue is not virtual: called through a QScrollBar pointer, it would be the base class's
    // and leave a running glide and its target alone.
    if (auto *smooth = qobject_cast<SmoothScrollBar *>(bar))
        smooth->setValue(0);
    else
        bar->setValue(0);
}
