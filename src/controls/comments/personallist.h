#pragma once

#include <QAbstractItemModel>
#include <QVariant>

class QAbstractItemDelegate;
class QEvent;
class QListView;
class QScrollBar;

// What the user's personal lists (comments, ratings, feedback) share: when
// a scroll asks for the next page, the wheel turns they keep to themselves,
// and how their delegates store what they measured. GUI thread only.
namespace PersonalList {

// The look and behaviour every personal list has: no frame, no editing,
// no selection, the pointer followed, growing both ways; `model` and
// `delegate` become the view's.
void setUpView(QListView *view, QAbstractItemModel *model, QAbstractItemDelegate *delegate);

// Past 80 % of the bar's range (never with an empty range).
bool pastPagingMark(const QScrollBar *bar, int value);
// A wheel turn past the end the bar already stands at.
bool swallowsWheel(const QScrollBar *bar, QEvent *event);

// Stores `value` in `role` of `index` only when it differs from what is
// there: a delegate stores at every paint, and each store that changes
// nothing would otherwise lay the list out and paint it again.
template<typename T>
void storeIfChanged(QAbstractItemModel *model, const QModelIndex &index, int role, const T &value)
{
    if (!model || !index.isValid())
        return;
    const QVariant stored = model->data(index, role);
    if (stored.canConvert<T>() && stored.value<T>() == value)
        return;
    model->setData(index, QVariant::fromValue(value), role);
}

} // namespace PersonalList
