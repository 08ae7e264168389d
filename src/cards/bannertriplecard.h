#pragma once

#include "cards/bannercard.h"

class TextImage;

// Banner tiles, a page of them at a time, under the card's title row: the
// card of types 3, 28 and 33. Types 3 and 28 show TextImage tiles (a picture
// over its texts), type 33 captioned DetailPageSmallImageLabel tiles. The
// tiles per page follow the card's own width, by variant:
//
//   variant (type)  up to 864  865-1064  1065-1464  from 1465  tile height
//   0 (3)           2          3         3          5          pw × 9/16 rounded up, + 82
//   1 (28)          2          3         4          5          pw × 9/16 rounded up
//   2 (33)          2          2         3          5          16:9
//
// (3 per page before the first resize); each tile is as wide as the page
// allows between the carousel's arrow columns and 20 pixels apart. The
// carousel never turns by itself. Without items the card hides itself and
// withdraws its wish to be shown.
class BannerTripleCard : public BannerPagesCard
{
    Q_OBJECT
public:
    enum EMTripleType : unsigned {
        TextTiles = 0,      // type 3
        PictureTiles = 1,   // type 28
        CaptionedTiles = 2, // type 33
    };

    explicit BannerTripleCard(EMTripleType variant = TextTiles, QWidget *parent = nullptr);
    ~BannerTripleCard() override;

    // Called by the constructor only.
    void setChangeRule(EMTripleType variant);

    EMTripleType changeRule() const;
    // Every tile of the carousel's pages, in page order.
    QList<QWidget *> tiles() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

protected:
    QWidget *makeTile(int index) override;
    int columnsForWidth(int width) const override;
    int sizeTiles(int tileWidth) override;

private Q_SLOTS:
    void slot_appDataRecv(const StoreService::_CardDetailInfo &iData);

private:
    void addData(const StoreService::_Small_SliderChart_Card &data);
    void updateColumnWithAddedItem(const QList<StoreService::_RotationChart_Data> &items);
    void initItemWithData(const StoreService::_RotationChart_Data &item, TextImage **out);

    double m_aspectRatio = 0.5625;
    int m_columnNarrow = 2;
    int m_columnMiddle = 3;
    int m_columnLarge = 4;
    int m_columnWide = 5;
    StoreService::_Small_SliderChart_Card m_cardData;
    EMTripleType m_changeRule = TextTiles;
};
