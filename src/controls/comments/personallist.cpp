/*
 * Stateless helpers for list views: common set-up, the test for loading another page, and the
 * stopping of wheel events at either end.
 */
#include "personallist.h"

#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>

void PersonalList::setUpView(QListView *view, QAbstractItemModel *model, QAbstractItemDelegate *delegate)
{
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PersonalList::pastPagingMark(const QScrollBar *bar, int value)
{
    // With a maximum of 100, 80 is not past the mark and 81 is. A maximum of 0 means nothing
    // scrolls, so no page is asked for.
    return bar && bar->maximum() > 0 && double(value) > 0.8 * double(bar->maximum());
}

bool PersonalList::swallowsWheel(const QScrollBar *bar, QEvent *event)
{
    if (!bar || event->type() != QEvent::Wheel)
        return false;
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    // A negative delta scrolls down.
    if ((delta < 0 && bar->value() >= bar->maximum()) || (delta > 0 && bar->value() <= bar->minimum())) {
        event->accept();
        return true;
    }
    return false;
}
