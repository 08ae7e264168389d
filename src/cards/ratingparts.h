#pragma once

#include "common/storeservice_page.h"

#include <QList>

class QWidget;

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

// The confirmation of a delete, modal over `host` and hidden: the warning
// icon, "Cancel" (index 0) and "Delete" (index 1, warning, default).
Rvk::Widget::DDialog *makeDeleteDialog(QWidget *host);

} // namespace RatingParts
