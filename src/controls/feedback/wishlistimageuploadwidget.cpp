/*
 * Sets the wish-list form's values for the shared picture field and lays its caption and tiles
 * side by side.
 */
#include "controls/feedback/wishlistimageuploadwidget.h"

#include "controls/feedback/feedbackhotlable.h"
#include "controls/feedback/imageuploadwidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>

WishListImageUploadWidget::WishListImageUploadWidget(const QString &caption, QWidget *parent,
                                                     CWareloftUploadFilesManager *uploads)
    : PictureFieldItem(caption, shape(), parent, uploads)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(m_caption, 0, Qt::AlignTop);
    layout->addWidget(m_control, 1, Qt::AlignVCenter);
    // One row of tiles and the tip line under it.
    setFixedHeight(m_control->addTile()->height() + 28);
}

WishListImageUploadWidget::~WishListImageUploadWidget() = default;

// Static because the constructor passes the result to the base class, before this object's own
// part exists.
ImageUploadControlWidget::Shape WishListImageUploadWidget::shape()
{
    ImageUploadControlWidget::Shape shape;
    shape.maxPictures = kMaxPictures;
    // 3 + 1 = 4 columns leave a place for the add tile beside the pictures, so they fit in one
    // row.
    shape.columns = kMaxPictures + 1;
    shape.uploadType = UploadWishListPicture;
    shape.tileSize = kTileSize;
    shape.ringRadius = 10;
    shape.ringWidth = 4;
    shape.failedTipMargin = 5;
    shape.margins = 0;
    shape.verticalSpacing = 8;
    shape.tipText = tr("3 pictures at most. Each one < 2 MB (*.jpg *.jpeg *.png *.gif).");
    shape.tipHeight = 18;
    shape.growsWithRows = false;
    return shape;
}

void WishListImageUploadWidget::mouseMoveEvent(QMouseEvent *event)
{
    // An accepted mouse event is not passed on to the parent widget, so the dialog gets no moves
    // from here.
    event->accept();
}
