#pragma once

#include "common/storeservice_page.h"
#include "controls/basepiclabel.h"

#include <QPixmap>

class AdsWatermarkLabel;
class ApplicationTextLabel;
class ImageItem;

// A captioned tile of the three-column banner card: the item's background
// picture (16:9, rounded, its lower half darkened towards the bottom edge),
// the icon, main title and sub title at the bottom left in white, and the
// type name as a tag in the top left corner; what the item lacks stays
// hidden. A left click inside it reports the item when it has an address or
// a link that is not blank. A touch swipe over it turns the carousel around
// it.
class DetailPageSmallImageLabel : public BasePicLabel
{
    Q_OBJECT
public:
    explicit DetailPageSmallImageLabel(QWidget *parent = nullptr);
    ~DetailPageSmallImageLabel() override;

    void setData(const StoreService::_RotationChart_Data &data);
    // A blank address does nothing at all; otherwise the placeholder shows
    // and the picture is asked for.
    void setImage(const QString &url, const QSize &size) override;
    // 16:9: the width times 0.5625, truncated.
    int heightForWidth(int width) const override;
    // The texts on the bottom edge, each no wider than its room.
    void updateWidgetsGeometry();

    StoreService::_RotationChart_Data data() const;
    AdsWatermarkLabel *typeTag() const;
    QWidget *textArea() const;
    ImageItem *icon() const;
    ApplicationTextLabel *titleLabel() const;
    ApplicationTextLabel *subTitleLabel() const;
    QPixmap sourcePixmap() const;

public Q_SLOTS:
    void updatePicData(const QPixmap &pixmap) override;

Q_SIGNALS:
    void imageClicked(const StoreService::_RotationChart_Data &data);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();

    AdsWatermarkLabel *m_badge = nullptr;
    QWidget *m_textArea = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_title = nullptr;
    ApplicationTextLabel *m_subTitle = nullptr;
    QPixmap m_sourcePixmap;
    StoreService::_RotationChart_Data m_data;
    double m_aspectRatio = 0.5625;
};
