#pragma once

#include "common/storeservice_page.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

class AdsWatermarkLabel;
class AutoWrapedTextLabel;

// One page of the big banner: a wide rounded background panel over the
// lower 89 % of the page, the foreground picture right-aligned over the full
// height (as wide as 1.125 times the height), the item's main title and sub
// title in white on the left and, for an advertisement, the "Ad" badge in
// the lower left corner. Above 984 pixels of width the texts are 38 and 20
// pixels high, else 28 and 14. Both pictures come from the picture cache's
// entry for server data; placeholders show until then. The pictures are
// scaled once per size change and per arrival, from the pictures as they
// came, and only drawn while painting. Every mouse event stops here; a left
// release reports the item. A touch swipe turns the carousel.
class BigPictureZoomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BigPictureZoomWidget(QWidget *parent = nullptr);
    ~BigPictureZoomWidget() override;

    // Fills the page from one item; once, right after construction.
    void updateData(const StoreService::_RotationChart_Data &data);

    StoreService::_RotationChart_Data data() const;
    // The pictures as they came (or the placeholder).
    QPixmap backgroundPicture() const;
    QPixmap foregroundPicture() const;
    // Whether a picture it asked the cache for has not been answered yet.
    bool waitsForPictures() const;
    // Where the panel and the foreground picture are painted.
    QRect panelRect() const;
    QRect foregroundRect() const;
    AutoWrapedTextLabel *titleLabel() const;
    AutoWrapedTextLabel *subTitleLabel() const;
    AdsWatermarkLabel *badge() const;

Q_SIGNALS:
    void imageUri(const StoreService::_RotationChart_Data &data);

public Q_SLOTS:
    void slotDownloadImageFinished(QString url, const QSize &iSize, QString imagePath, const QImage &iPixmap);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void initConnections();
    void setTextWidgetGeometry();
    void setTitleLineHeight();
    void setAdsWatermarkGeometry();
    void drawBackGround(QPainter &painter, QPaintEvent *event);
    void drawItemPixmap(QPainter &painter, QPaintEvent *event);
    QPixmap scaledForSize(const QPixmap &pixmap) const;

    AutoWrapedTextLabel *m_titleLabel = nullptr;
    AutoWrapedTextLabel *m_subTitleLabel = nullptr;
    AdsWatermarkLabel *m_adsWatermarkLabel = nullptr;
    QPixmap m_bgPixmap;
    QPixmap m_scaledBgPixmap;
    QPixmap m_itemPixmap;
    QPixmap m_scaledItemPixmap;
    double m_itemWidthRatio = 1.125;
    int m_titleLineHeight = 53;
    int m_subTitleLineHeight = 28;
    StoreService::_RotationChart_Data m_data;
    QString m_bgImageUrl;
    QString m_imageUrl;
    bool m_placingTexts = false;
    bool m_bgImagePending = false;
    bool m_itemImagePending = false;
};
