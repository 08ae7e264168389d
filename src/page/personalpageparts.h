#pragma once

#include "common/storeservice_page.h"

class CustomSpinner;
class PageItem;
class QAbstractScrollArea;
class QStackedLayout;
class QWheelEvent;
class QWidget;
class SearchNoResultCard;

// What the personal pages (comments and ratings, feedback) build alike:
// the list's view between its two spinners, the no-data view over the
// server's card, and their back-to-top and wheel habits. GUI thread only.
namespace PersonalPageParts {

// A widget holding the top spinner (running), `list` (hidden until its
// first page) and the bottom spinner (hidden), each spinner 40 x 40 in a
// row 40 high without a caption.
QWidget *listView(QWidget *list, CustomSpinner *&top, CustomSpinner *&bottom);
// A frameless resizable scroll area with the card filled with `data`,
// added to `stack` and shown; with `filler`, stretches around the card and
// a 120-high empty line under it.
SearchNoResultCard *addNoDataView(QStackedLayout *stack, const StoreService::_SearchNoResult_Card &data,
                                  bool filler);
void startSpinner(CustomSpinner *spinner);
void stopSpinner(CustomSpinner *spinner);

// The page's back-to-top wish for the list's scroll value.
bool wantsBackToTop(const PageItem *page, int scrollValue);
void backToTop(QAbstractScrollArea *list);
void sendWheel(QAbstractScrollArea *list, QWheelEvent *event);

} // namespace PersonalPageParts
