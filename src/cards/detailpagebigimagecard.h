#pragma once

#include "cards/bannercard.h"

#include <QList>

class DetailPageBigImageLabel;

// Type 32, among the detail cards and wherever the server places it: the
// first item of its record as one wide picture with its texts
// (DetailPageBigImageLabel), under the optional title row. The carousel only
// ever shows that page, without arrows, at 38/205 of the card's width, and
// currentData() is that item. The other items are kept but never shown, so
// only the first counts as an advertisement. A click on the picture opens
// the item's target through the page router and reports a click event. No
// item: the card hides itself and withdraws its wish to be shown.
class DetailPageBigImageCard : public BannerCard
{
    Q_OBJECT
public:
    explicit DetailPageBigImageCard(QWidget *parent = nullptr);
    ~DetailPageBigImageCard() override;

    // The carousel's height for a card `width` pixels wide.
    static int pagerHeight(int width);

    StoreService::_Big_SliderChart_Card record() const;
    // The picture shown; null before an item came.
    DetailPageBigImageLabel *imageLabel() const;

public Q_SLOTS:
    // A type 32 header with its record, once; nothing while the application
    // quits.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void resizeItem();

    QList<QWidget *> m_labels;
    StoreService::_Big_SliderChart_Card m_record;
};
