#include "personallist.h"

#include <QScrollBar>
#include <QWheelEvent>

bool PersonalList::pastPagingMark(const QScrollBar *bar, int value)
{
    return bar && bar->maximum() > 0 && double(value) > 0.8 * double(bar->maximum());
}

bool PersonalList::swallowsWheel(const QScrollBar *bar, QEvent *event)
{
    if (!bar || event->type() != QEvent::Wheel)
        return false;
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    if ((delta < 0 && bar->value() >= bar->maximum()) || (delta > 0 && bar->value() <= bar->minimum())) {
        event->accept();
        return true;
    }
    return false;
}
