#pragma once

#include "cards/bannercard.h"

#include <QList>
#include <QPixmap>
#include <QStringList>

class FilletedImageLabel;

// Banner pictures (FilletedImageLabel) side by side, a page of them at a
// time, under the card's title row: the card of types 2 and 20, and the
// screenshot strip of the application detail page. The pictures per page
// follow the card's own width (up to 864, 865 to 1464, from 1465 pixels) by
// the column rule; each is as wide as the page allows between the carousel's
// two 40-pixel arrow columns and 20 pixels apart, and as high as the rule's
// aspect makes it. The carousel never turns by itself. With the big-picture
// setting a click is relayed as imageClickUrl instead of opening the item.
// Types 2 and 20 with fewer than two items hide the card and withdraw its
// wish to be shown; a screenshot strip shows a single picture.
class BannerDoubleCard : public BannerPagesCard
{
    Q_OBJECT
public:
    enum EMDoubleType : unsigned {
        BannerRule = 0,         // type 2: 2, 2, 3 per page; 89/196
        ScreenshotRule = 1,     // detail page: 2, 2, 3 per page; 709/1064
        TallScreenshotRule = 2, // detail page, taller than wide: 3, 4, 5 per page; 587/330
        TwoColumnRule = 3,      // type 20: two per page at every width
    };

    explicit BannerDoubleCard(bool twoColumns = false, QWidget *parent = nullptr);
    ~BannerDoubleCard() override;

    // Stores the rule's counts; the next fill or resize applies them.
    void setChangeRule(EMDoubleType rule);
    // For pictures made later.
    void setPicRadius(int radius);
    void setPicClickIsBig();

    // The screenshot strip of a detail page: the wide screenshots (image
    // mode 1) with their rule when there is one, else the tall ones (mode 0)
    // with theirs, in order; any other mode never shows. Returns the ones
    // shown.
    QList<StoreService::_ScreenShot> showScreenshots(const QList<StoreService::_ScreenShot> &screenshots);

    EMDoubleType changeRule() const;
    double aspectRatio() const;
    int itemHeight() const;
    // Every picture of the carousel's pages, in page order.
    QList<FilletedImageLabel *> pictures() const;

public Q_SLOTS:
    // Any header with its record (the detail page gives its own); nothing
    // while the application quits.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

Q_SIGNALS:
    // A picture made with the big-picture setting was clicked.
    void imageClickUrl(QPixmap pix, int index);

protected:
    QWidget *makeTile(int index) override;
    int placeCount() const override;
    int columnsForWidth(int width) const override;
    int sizeTiles(int tileWidth) override;

private Q_SLOTS:
    void slot_appDataRecv(const StoreService::_CardDetailInfo &iData);

private:
    void updateAspect();
    void takeRuleAspect();
    void addData(const StoreService::_Middle_SliderChart_Card &data);
    void updateColumnWithAddedItem(const QList<StoreService::_RotationChart_Data> &items);
    void initItemWithData(const StoreService::_RotationChart_Data &item, FilletedImageLabel **out);
    FilletedImageLabel *makePicture();

    QStringList m_imageUrlList;
    int m_itemHeight = 0;
    double m_aspectRatio = 89.0 / 196.0;
    int m_columnNarrow = 2;
    int m_columnMiddle = 2;
    int m_columnWide = 3;
    StoreService::_Middle_SliderChart_Card m_cardData;
    EMDoubleType m_changeRule = BannerRule;
    int m_picRadius = 8;
    bool m_picClickIsBig = false;
};
