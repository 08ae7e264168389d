#pragma once

#include "cards/bannercard.h"

#include <QList>

class ThumbnailWidget;

// The card of type 1: a full-width carousel of big banner pages
// (BigPictureZoomWidget), one per item, under an optional title row, with a
// row of page indicators over its lower edge. With two or more pages it turns
// by itself every 3000 ms (paused while the pointer is over it or over the
// indicators) and currentData() holds the item shown; every change of the
// page shown emits sigPageSwitched. One item: a still picture, no indicators.
// No item: the card hides itself and withdraws its wish to be shown. The
// carousel is 218 pixels high up to 600 pixels of width and 406 from 1465,
// growing in three straight pieces between. A click on a picture opens the
// item's target through the page router and reports a click event.
class BannerBigCard : public BannerCard
{
    Q_OBJECT
public:
    explicit BannerBigCard(QWidget *parent = nullptr);
    ~BannerBigCard() override;

    // The carousel's height for a card `width` pixels wide.
    static int carouselHeight(int width);

    ThumbnailWidget *thumbnailWidget() const;
    QList<QWidget *> pictureWidgets() const;

public Q_SLOTS:
    // A type 1 header with its record; nothing while the application quits.
    void updateData(const StoreService::_CardType &cardData, StoreService::_Card_Base *data) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void slotCurrentIndexChanged(int index);
    void slotFetchData();
    void slotAppDataRecv(const StoreService::_CardDetailInfo &iData);

private:
    void initUI();
    void initConnections();
    void resizeItem();
    void updateThumbnailWidgetPos();
    void fetchData(int page, const QString &uri);
    void addData(const StoreService::_Big_SliderChart_Card &data);
    // Pictures for the items, their clicks connected.
    QList<QWidget *> makePictures(const QList<StoreService::_RotationChart_Data> &items);

    ThumbnailWidget *m_thumbnailWidget = nullptr;
    QList<QWidget *> m_pictureWidgets;
    int m_minHeight = 218;
    int m_maxHeight = 406;
    int m_currentPage = 0;
    StoreService::_Big_SliderChart_Card m_cardData;
    Qt::WindowStates m_lastWindowState;
};
