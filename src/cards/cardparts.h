#pragma once

#include "common/storeservice.h"
#include "common/storeservice_page.h"

#include <QList>
#include <QString>

#include <functional>

class ApplicationTextLabel;
class CardTitle;
class QFont;
class QLabel;
class QWidget;

// What several cards do alike.
namespace CardParts {

// Fills a card's title row from its header: the icon, the name (an empty one
// hides the row), 20 pixels or, for a child account, the header's size, the
// header's colour (the row's own for one that does not read), no count, the
// check box for the essential-software type 12 only, bold; "View all" exactly
// when the header names an address for it.
void fillTitle(CardTitle *title, const StoreService::_CardType &header);

// The small caption over the search cards' contents, a child of `card`:
// plain text in the regular font at 12 pixels, 18 pixels high, in the
// card's ink at 45 %.
QLabel *makeCaption(QWidget *card);
// Gives the caption the ink of `card`'s window again; for a palette change.
void colourCaption(QLabel *caption, const QWidget *card);

// The client's regular or bold font at `px` pixels.
QFont pixelFont(bool bold, int px);
// A one-line label in that font that asks for its whole text's width.
ApplicationTextLabel *makeTextLabel(QWidget *parent, bool bold, int px);
// The advance of `text` in the widget's font.
int textWidth(const QWidget *widget, const QString &text);
// The package mode the selectors know for a value: 1 Windows, 2 Android,
// any other value the native one (0).
int knownPackageMode(int mode);

// The install controls' record of a detail card's application: its ids,
// package, texts, channels and flags, the score as text with one decimal,
// the update date read as "yyyy-MM-dd" and written with the time, and the
// detail views' number -1 and application type 1.
StoreService::_AppBriefInfo detailApplication(const StoreService::_DetailsPage_Card &details);

// Opens an in-app address through the page router, as a new page.
void openPage(const QString &uri);

// A click on a banner item: the router opens its external link when it has
// one (the router accepts only absolute http and https addresses with a
// host), else its address in the client; the click is reported with the
// item's id and advertisement type whether or not anything opened.
void openBannerItem(const StoreService::_RotationChart_Data &item);

// The items on page `index` of pages of `perPage` items; none for an index
// or a count below 1.
QList<StoreService::_RotationChart_Data> itemsOfPage(const QList<StoreService::_RotationChart_Data> &items, int index,
                                                      int perPage);

// The ids of the advertisement items (ad_type 1), in item order.
QStringList advertisementIdsOf(const QList<StoreService::_RotationChart_Data> &items);

// Gives `label` the ink of `owner`'s window at `alpha` as its text colour
// in every colour group, through the toolkit's palette helper: black on a
// light window, white on a dark one. The owner calls it again when its
// palette changes.
void setInkText(QWidget *label, const QWidget *owner, qreal alpha);

// The width of one of `columns` pictures side by side on a card `cardWidth`
// wide, between the carousel's two 40-pixel arrow columns and 20 pixels
// apart.
int pictureWidth(int cardWidth, int columns);

// The append path of the banner cards: `count` new pictures (`make(j)` gives
// the j-th) after `existing` ones, `columns` to a page. They first fill the
// free columns of the last page when it is a grid page of this path, then
// new grid pages (one row, 20 pixels apart, every column stretched alike).
// Returns the new pages, children of `card`, for the carousel.
QList<QWidget *> appendToGridPages(QWidget *card, QWidget *lastPage, int existing, int columns, int count,
                                   const std::function<QWidget *(int)> &make);

} // namespace CardParts
