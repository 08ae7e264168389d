#include "cards/ratingparts.h"

#include <rvk/widget/ddialog.h>

#include <QIcon>
#include <QObject>

namespace RatingParts {

QList<int> starShares(const QList<StoreService::_ScoreStar> &levels, int *total)
{
    QList<int> shares(kStarCount, 0);
    int sum = 0;
    for (const StoreService::_ScoreStar &level : levels) {
        if (level.star >= 1 && level.star <= kStarCount)
            sum += level.persons;
    }
    if (total)
        *total = sum;
    if (sum <= 0)
        return shares;
    for (const StoreService::_ScoreStar &level : levels) {
        if (level.star >= 1 && level.star <= kStarCount)
            shares[kStarCount - level.star] = level.persons * 100 / sum;
    }
    return shares;
}

Rvk::Widget::DDialog *makeDeleteDialog(QWidget *host)
{
    using Rvk::Widget::DDialog;
    auto *dialog = new DDialog(host);
    dialog->hide();
    dialog->setModal(true);
    dialog->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    dialog->setMessage(QObject::tr("Are you sure you want to delete this comment?"));
    dialog->addButton(QObject::tr("Cancel"), false, DDialog::ButtonNormal);
    dialog->addButton(QObject::tr("Delete"), true, DDialog::ButtonWarning);
    return dialog;
}

} // namespace RatingParts
