/*
 * Turns per-star vote counts into percentages and builds the widgets that show them, plus a hidden
 * delete confirmation. The functions keep no state: new widgets go back through return values, an
 * out-parameter or appended lists, and Qt parents own them. Index 0 stands for 5 stars in the
 * shares, the legend rows and the bars alike, so the result of starShares can be passed to
 * addStarBars as its initial values.
 */
#include "cards/ratingparts.h"

#include "cards/cardparts.h"
#include "controls/customprogressbar.h"
#include "controls/scorecontainer.h"

#include <rvk/widget/ddialog.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QIcon>
#include <QObject>

namespace RatingParts {

QList<int> starShares(const QList<StoreService::_ScoreStar> &levels, int *total)
{
    // Filled with zeros first, so a star without an entry, and the early return below, still give
    // a list of five values.
    QList<int> shares(kStarCount, 0);
    int sum = 0;
    for (const StoreService::_ScoreStar &level : levels) {
        if (level.star >= 1 && level.star <= kStarCount)
            sum += level.persons;
    }
    if (total)
        *total = sum;
    // Guards the division below: with no votes there is nothing to share out and the zeros stand.
    if (sum <= 0)
        return shares;
    for (const StoreService::_ScoreStar &level : levels) {
        // Star 5 lands at index 0 and star 1 at index 4. With 3 of 8 persons the share is 300 / 8
        // = 37; fractions are dropped, so the shares may add up to less than 100.
        if (level.star >= 1 && level.star <= kStarCount)
            shares[kStarCount - level.star] = level.persons * 100 / sum;
    }
    return shares;
}

QWidget *makeAverageBox(QWidget *parent, QLabel *average, QLabel *count, scoreContainer **stars)
{
    auto *box = new QWidget(parent);
    box->setFixedWidth(200);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    average->setTextFormat(Qt::PlainText);
    average->setFont(CardParts::pixelFont(true, 32));
    average->setFixedSize(34, 34);
    average->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    count->setTextFormat(Qt::PlainText);
    count->setFont(CardParts::pixelFont(false, 12));
    count->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    *stars = new scoreContainer(box, false, 0, kStarCount);
    // Adding the labels to the grid makes the box their parent, whatever parent they came with, so
    // they are deleted together with the box.
    grid->addWidget(average, 0, 0);
    grid->addWidget(count, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(*stars, 1, 0, 1, 2);
    return box;
}

void addStarBars(QHBoxLayout *row, QWidget *parent, const QList<int> &initial, QList<scoreContainer *> &legend,
                 QList<CustomProgressBar *> &bars)
{
    auto *legendBox = new QWidget(parent);
    legendBox->setFixedSize(80, 65);
    auto *legendColumn = new QVBoxLayout(legendBox);
    legendColumn->setContentsMargins(0, 0, 0, 0);
    legendColumn->setSpacing(0);
    auto *barBox = new QWidget(parent);
    barBox->setFixedHeight(65);
    auto *barColumn = new QVBoxLayout(barBox);
    barColumn->setContentsMargins(0, 3, 0, 0);
    barColumn->setSpacing(6);
    for (int i = 0; i < kStarCount; ++i) {
        auto *stars = new scoreContainer(legendBox, false, 0, kStarCount - i);
        stars->setStarSize(8);
        legendColumn->addWidget(stars, 0, Qt::AlignRight);
        legend.append(stars);
        auto *bar = new CustomProgressBar(barBox);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setFixedSize(90, 2);
        // value() gives 0 past the end of the list, so a short or empty `initial` starts the
        // remaining bars at zero.
        bar->setValue(initial.value(i));
        barColumn->addWidget(bar);
        bars.append(bar);
    }
    row->addWidget(legendBox);
    row->addSpacing(5);
    row->addWidget(barBox);
}

Rvk::Widget::DDialog *makeDeleteDialog(QWidget *host)
{
    using Rvk::Widget::DDialog;
    auto *dialog = new DDialog(host);
    dialog->hide();
    // Set while the dialog is hidden, because Qt applies a change of modality only when the window
    // is next shown.
    dialog->setModal(true);
    dialog->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    dialog->setMessage(QObject::tr("Are you sure you want to delete this comment?"));
    dialog->addButton(QObject::tr("Cancel"), false, DDialog::ButtonNormal);
    dialog->addButton(QObject::tr("Delete"), true, DDialog::ButtonWarning);
    return dialog;
}

} // namespace RatingParts
