#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class ImageUploadHoverWidget;

namespace Rvk {
namespace Widget {
class DIconButton;
}
} // namespace Rvk

// One square tile of a picture attachment control: the "add" tile that
// asks for the file chooser, or a chosen picture. A picture is checked (a
// JPEG, PNG or GIF by its first bytes, at most 2 MiB), shown, handed to the
// owner for its upload, and shows the owner's progress, success or failure;
// a failed one retries on a click. The tile uploads nothing itself.
class ImageUploadWidget : public QWidget
{
    Q_OBJECT
public:
    enum UploadState { Empty, Rejected, Uploading, Uploaded, Failed };
    enum DisplayState { Normal, Hover, Pressed, Disabled };
    enum ImageFormat { JPEG, PNG, GIF, Invalid };
    static constexpr qint64 kMaxFileSize = 2 * 1024 * 1024;

    explicit ImageUploadWidget(QWidget *parent = nullptr);
    ~ImageUploadWidget() override;

    // Both meant for the time the tile is built: they reset its states.
    void setWidgetSize(int size);
    void setWidgetRadius(int radius);
    void setRingRadius(int radius);
    void setRingWidth(int width);
    void setFailedTipMargin(int margin);
    void setRefreshIconSize(int size);

    // Checks and shows the file; an accepted one asks for its upload
    // (sigUploadImg) before this returns, a refused one is Rejected. The
    // size is checked before anything is decoded, and the picture is
    // decoded at the tile's size. Nothing happens on a Disabled tile.
    void setPixmap(QString fileName);
    // Progress 0..99, 100 uploaded, -1 failed; dropped without a picture
    // or while Disabled.
    void setValue(int value);
    void setDisabled();
    // Enabled and Empty again; the file name stays.
    void clear();

    QString getFileName() const;
    DisplayState getDisplayState() const;
    UploadState getUploadState() const;
    QPixmap picture() const;
    ImageUploadHoverWidget *overlay() const;

    // By the file's first bytes; its name plays no part.
    static ImageFormat isValidImageFormat(QString fileName);

Q_SIGNALS:
    void sigChooseImg();
    void sigUploadImg(QString fileName);
    void sigDeleteImg(QString fileName);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void resetOverlay();
    bool loadScaled(ImageFormat format);

    ImageUploadHoverWidget *m_overlay = nullptr;
    int m_size = 64;
    int m_radius = 8;
    QColor m_background = Qt::white;
    QString m_fileName;
    QPixmap m_picture;
};

// What lies over a tile's picture: border, veil, icons, texts, the
// progress ring and the delete button; it keeps the tile's states and
// turns the pointer into the tile's requests.
class ImageUploadHoverWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageUploadHoverWidget(QWidget *parent = nullptr);
    ~ImageUploadHoverWidget() override;

    void setWidgetRadius(int radius);
    void setRingRadius(int radius);
    void setRingWidth(int width);
    void setFailedTipMargin(int margin);
    void setRefreshIconSize(int size);
    void setDisplayState(ImageUploadWidget::DisplayState state);
    void setUploadState(ImageUploadWidget::UploadState state);
    // No repaint of its own.
    void setFailTip(QString tip);
    QString failTip() const;
    ImageUploadWidget::DisplayState getDisplayState() const;
    ImageUploadWidget::UploadState getUploadState() const;
    int value() const;
    int ringWidth() const;
    Rvk::Widget::DIconButton *deleteButton() const;

    // 100 uploaded (the overlay hides), -1 failed, anything else uploading.
    void setValue(int value);

Q_SIGNALS:
    void sigChooseImg();
    void sigUploadImg();
    void sigDeleteImg();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintContent(QPainter &painter, const QRect &square);
    void paintValue(QPainter &painter);
    void paintFailedTip(QPainter &painter);
    void paintRefreshButton(QPainter &painter, const QRect &square);
    void placeDeleteButton();

    Rvk::Widget::DIconButton *m_deleteButton = nullptr;
    int m_radius = 8;
    int m_iconSize = 24;
    int m_ringRadius = 8;
    int m_ringWidth = 3;
    int m_tipMargin = 4;
    ImageUploadWidget::DisplayState m_displayState = ImageUploadWidget::Normal;
    ImageUploadWidget::UploadState m_uploadState = ImageUploadWidget::Empty;
    int m_value = 0;
    QString m_failTip;
    QPoint m_ringCentre;
};
