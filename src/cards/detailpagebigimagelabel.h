#pragma once

#include "common/storeservice_page.h"
#include "controls/basepiclabel.h"

#include <QPixmap>

class AutoWrapedTextLabel;

// The picture of the big-picture card: one wide picture with rounded corners
// (radius 12), stretched over the whole label, and the item's main title and
// sub title laid over its left part in white, as plain text. Above 1384
// pixels of width the texts are bold 50 and regular 32 pixels on lines of 94
// and 46, else bold 32 and regular 24 on lines of 37 and 30; both texts take
// two lines when the label is high enough for two of each, else one. The
// picture comes through the picture loader; the placeholder shows until then,
// and an item without a picture address keeps the label as it was. A left
// release inside the label reports the item; no release goes on to the
// parent.
class DetailPageBigImageLabel : public BasePicLabel
{
    Q_OBJECT
public:
    explicit DetailPageBigImageLabel(QWidget *parent = nullptr);
    ~DetailPageBigImageLabel() override;

    void updateData(const StoreService::_RotationChart_Data &data);
    // A blank address does nothing at all; otherwise the placeholder shows
    // and the picture is asked for.
    void setImage(const QString &url, const QSize &size) override;
    // Fonts, line counts, widths and places of the texts for the label's
    // size.
    void setTextWidgetGeometry();

    StoreService::_RotationChart_Data data() const;
    // The picture as it arrived (or the placeholder), unscaled.
    QPixmap sourcePixmap() const;
    AutoWrapedTextLabel *titleLabel() const;
    AutoWrapedTextLabel *subTitleLabel() const;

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

    AutoWrapedTextLabel *m_titleLabel = nullptr;
    AutoWrapedTextLabel *m_subTitleLabel = nullptr;
    QPixmap m_sourcePixmap;
    StoreService::_RotationChart_Data m_data;
    // The line heights of the wide texts.
    int m_titleLineHeight = 94;
    int m_subTitleLineHeight = 46;
};
