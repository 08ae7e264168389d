#pragma once

#include "controls/feedback/imageuploadcontrolwidget.h"

// The wish-list form's pictures: at most three, on larger tiles in one row,
// uploaded as wish-list pictures, under a caption. The tiles, uploads, keys
// and the bubble follow the feedback form's rules; the item keeps one
// height, also when cleared.
class WishListImageUploadWidget : public PictureFieldItem
{
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 3;
    static constexpr int kTileSize = 84;

    // `uploads` null: the process's upload pool.
    WishListImageUploadWidget(const QString &caption, QWidget *parent, CWareloftUploadFilesManager *uploads = nullptr);
    ~WishListImageUploadWidget() override;

    // The wish-list tiles, their tip line and upload type.
    static ImageUploadControlWidget::Shape shape();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
