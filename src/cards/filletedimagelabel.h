#pragma once

#include "common/storeservice_page.h"
#include "controls/basepiclabel.h"

#include <QPixmap>
#include <QSize>

class AdsWatermarkLabel;

// A banner picture with rounded corners (8 unless set otherwise) and, for an
// advertisement, the "Ad" badge 4 pixels from its top right corner. The
// picture comes through the picture loader; a placeholder shows until then.
// A left click inside it reports the item when the item has an address or
// an external link (imageUri) and passes the release on to the parent; with
// the big-picture setting it reports the picture and its index instead
// (imageClick), while a picture was asked for. Accessible name
// "FilledImageLabel"; a touch swipe over it turns the carousel around it.
class FilletedImageLabel : public BasePicLabel
{
    Q_OBJECT
public:
    explicit FilletedImageLabel(QWidget *parent = nullptr);
    ~FilletedImageLabel() override;

    // Keeps the item, its address and link, asks for its picture and shows
    // the badge for an advertisement (ad_type 1).
    void setData(const StoreService::_RotationChart_Data &data);
    // The address or, when it is empty, the link's becomes the accessible
    // description.
    void setUri(const QString &uri, const StoreService::_WebGameInfo &info);
    // A blank address does nothing at all; otherwise the placeholder shows
    // and the picture is asked for.
    void setImage(const QString &url, const QSize &size) override;
    void setRectSize(const QSize &size);
    void setIndex(int index);
    // For good: a click reports the picture instead of the item.
    void setPicClickIsBig();
    void setWatermark(bool show);
    void setAdsWatermarkGeometry();

    StoreService::_RotationChart_Data data() const;
    // The picture as it arrived (or the placeholder), unscaled.
    QPixmap sourcePixmap() const;
    AdsWatermarkLabel *badge() const;
    QSize rectSize() const;

public Q_SLOTS:
    void updatePicData(const QPixmap &pixmap) override;

Q_SIGNALS:
    void imageUri(const StoreService::_RotationChart_Data &data);
    void imageClick(QPixmap pixmap, int index);
    void imageShowUrl(const QString &iUrl);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AdsWatermarkLabel *m_badge = nullptr;
    QPixmap m_sourcePixmap;
    QSize m_rectSize;
    QString m_uri;
    int m_index = -1;
    bool m_picClickIsBig = false;
    bool m_hasImage = false;
    StoreService::_WebGameInfo m_webGameInfo;
    StoreService::_RotationChart_Data m_data;
};

// Paints a picture stretched over the whole of `widget`, clipped to its
// rounded corners.
void paintRoundedPicture(QWidget *widget, int radius, const QPixmap &picture);
