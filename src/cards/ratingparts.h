#pragma once

#include "common/storeservice_page.h"

#include <QList>

class CustomProgressBar;
class QHBoxLayout;
class QLabel;
class QWidget;
class scoreContainer;

namespace Rvk {
namespace Widget {
class DDialog;
} // namespace Widget
} // namespace Rvk

// What the two detail views' ratings sections share.
namespace RatingParts {

constexpr int kStarCount = 5;

// The share of each star value in percent, 5 down to 1 stars, from the
// entries of stars 1 to 5 (a later entry of a star wins, integer division).
// All 0 when those entries count no one; `total` gets their sum.
QList<int> starShares(const QList<StoreService::_ScoreStar> &levels, int *total = nullptr);

// The average block, a child of `parent`, 200 wide: `average` (bold 32,
// 34 x 34, left and vertically centred) and `count` (regular 12, left and
// bottom) side by side, and below them a new row of 5 summary stars, given
// back in `stars`. Both labels show plain text.
QWidget *makeAverageBox(QWidget *parent, QLabel *average, QLabel *count, scoreContainer **stars);

// Adds to `row` the star-value column (80 x 65: rows of 5 down to 1 stars
// of 8 pixels, aligned right), 5 pixels and the bar column (65 high, bars
// of 90 x 2 from 0 to 100, 6 apart, 5 stars on top), children of `parent`;
// `initial` holds the bars' first values. The rows and bars are appended
// to `legend` and `bars`.
void addStarBars(QHBoxLayout *row, QWidget *parent, const QList<int> &initial, QList<scoreContainer *> &legend,
                 QList<CustomProgressBar *> &bars);

// The confirmation of a delete, modal over `host` and hidden: the warning
// icon, "Cancel" (index 0) and "Delete" (index 1, warning, default).
Rvk::Widget::DDialog *makeDeleteDialog(QWidget *host);

} // namespace RatingParts
