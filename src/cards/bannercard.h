#pragma once

#include "cards/basecard.h"

#include <QList>

class CardTitle;
class QVBoxLayout;
class SwitchPageWidget;

// What the banner cards share: an optional title row (hidden without a
// name) over a carousel of pages of banner items, the advertisement ids of
// their items, and the click on an item, which opens its target through the
// page router and reports a click event.
class BannerCard : public BaseCard
{
    Q_OBJECT
public:
    ~BannerCard() override;

    QWidget *titleWidget() const;
    CardTitle *cardTitle() const;
    SwitchPageWidget *switchPageWidget() const;

protected:
    // `circular`: the carousel keeps its pages in the kit's own stack and goes
    // round (the big banner).
    BannerCard(bool circular, QWidget *parent);

    // The title row and the carousel, one under the other, `spacing` apart.
    QVBoxLayout *buildLayout(const QString &accessibleName, int spacing);
    // The title row from the stored header.
    void parseCardBaseData();
    // Lists the ids of the advertisement items among `items`.
    void listAdvertisements(const QList<StoreService::_RotationChart_Data> &items);

    QWidget *m_titleWidget = nullptr;
    CardTitle *m_cardTitle = nullptr;
    SwitchPageWidget *m_switchPageWidget = nullptr;
    StoreService::_CardType m_cardType;
    QList<StoreService::_RotationChart_Data> m_dataList;

protected Q_SLOTS:
    void slotImageClicked(const StoreService::_RotationChart_Data &data);
};

// The banner cards whose pages each hold a row of `m_column` tiles, the last
// page filled up with tiles without data: the two- and three-column banner
// cards. The tiles per page follow the card's own width; a resize that keeps
// the count only sizes the tiles again. currentData() holds the items of the
// page shown; every change of page emits sigPageSwitched.
class BannerPagesCard : public BannerCard
{
    Q_OBJECT
public:
    ~BannerPagesCard() override;

    int columnCount() const;

protected:
    explicit BannerPagesCard(QWidget *parent);

    // The tile for place `index`, with the item's data when there is one.
    virtual QWidget *makeTile(int index) = 0;
    // The places the pages hold (filled up to whole pages).
    virtual int placeCount() const;
    virtual int columnsForWidth(int width) const = 0;
    // Sizes every tile for a tile width and gives the carousel's height.
    virtual int sizeTiles(int tileWidth) = 0;

    // Builds the pages anew and hands them to the carousel.
    void updateColumn();
    // Every child of the carousel's pages, in page order.
    QList<QWidget *> pageChildren() const;

    void resizeEvent(QResizeEvent *event) override;

    QList<QWidget *> m_pageList;
    int m_column = 2;

protected Q_SLOTS:
    void slotCurrentIndexChanged(int index);
    // The width adjustment of every resize.
    void slot_windowSizeChanged();
};
