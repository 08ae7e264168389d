/*
 * Returns a scroll bar to 0, gliding or jumping by the layout; a null bar is ignored.
 */
#include "page/pagescroll.h"

#include "common/utils.h"
#include "controls/smoothscrollbar.h"

#include <QPropertyAnimation>

namespace PageScroll {

void backToTop(SmoothScrollBar *bar)
{
    if (!bar)
        return;
    if (Utils::getBIsYoungster()) {
        // The bar is the parent, so destroying it mid-glide also ends the animation.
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

} // namespace PageScroll
