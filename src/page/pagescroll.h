#pragma once

#include "controls/smoothscrollbar.h"
#include "common/utils.h"

#include <QEasingCurve>
#include <QPropertyAnimation>

namespace PageScroll {

// Back to the top of a scrolling page: the youngster layout glides there
// over 1200 ms, the others jump.
inline void backToTop(SmoothScrollBar *bar)
{
    if (!Utils::getBIsYoungster()) {
        bar->setValue(0);
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(1200);
    animation->setEasingCurve(QEasingCurve::InQuad);
    animation->setStartValue(bar->value());
    animation->setEndValue(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace PageScroll
