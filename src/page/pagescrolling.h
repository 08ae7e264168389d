#pragma once

#include "common/utils.h"
#include "controls/smoothscrollbar.h"

#include <QEasingCurve>
#include <QPropertyAnimation>

// What the scrolling pages share about their back-to-top button.
namespace PageScrolling {

// The button is wanted once the content is more than twice the page's
// height and the page has scrolled more than twice its height.
inline bool wantsBackToTop(int contentHeight, int pageHeight, int scrollValue)
{
    return contentHeight > 2 * pageHeight && scrollValue > 2 * pageHeight;
}

// Back to the top: a glide of 1200 ms in the youngster layout, a jump
// otherwise.
inline void backToTop(SmoothScrollBar *bar)
{
    if (Utils::getBIsYoungster()) {
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(1200);
        animation->setEasingCurve(QEasingCurve::InQuad);
        animation->setStartValue(bar->value());
        animation->setEndValue(0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    bar->setValue(0);
}

} // namespace PageScrolling
