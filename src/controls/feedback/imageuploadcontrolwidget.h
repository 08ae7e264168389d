#pragma once

#include "controls/feedback/feedbackwidgetitem.h"
#include "services/cwareloftuploadfilestask.h"

#include <rvk/widget/dlabel.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class ArrowRectangle;
class CWareloftUploadFilesManager;
class FeedBackHotLable;
class ImageUploadWidget;
class QGridLayout;

// The control's tip line: shortened to 371 pixels, its whole text as tool
// tip while shortened.
class TipLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    static constexpr int kTextWidth = 371;

    TipLabel(const QString &text, QWidget *parent);
    ~TipLabel() override;

    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
};

// Up to nine pictures for the feedback form: the add tile and one tile per
// chosen picture in rows of five, under them a tip line. Every accepted
// picture is uploaded at once; the form gets the keys the server stored
// them under. Each tile follows its own upload only: a result or progress
// of an upload it no longer waits for (deleted, cleared, retried) changes
// nothing, deleting a picture or clearing stops its upload, and a tile
// shows at most 99 % until its key has arrived.
class ImageUploadControlWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 9;
    static constexpr int kColumns = 5;

    // The chooser asked on a click on the add tile; the paths chosen, in order.
    using FileChooser = std::function<QStringList(QWidget *parent)>;

    // What sets one form's pictures apart from another's; the defaults are
    // the feedback form's.
    struct Shape
    {
        int maxPictures = kMaxPictures;
        int columns = kColumns; // the tip line spans them
        UploadFilesTaskType uploadType = UploadFeedbackPicture;
        // Tile sizes; 0 keeps the tile's own.
        int tileSize = 0;
        int ringRadius = 0;
        int ringWidth = 0;
        int failedTipMargin = 0;
        int margins = 1;
        int verticalSpacing = 2;
        QString tipText; // empty: the feedback form's
        int tipHeight = 28;
        // False: the owner fixes the height, and no height is announced.
        bool growsWithRows = true;
    };

    // `uploads` null: the process's upload pool.
    explicit ImageUploadControlWidget(QWidget *parent = nullptr, CWareloftUploadFilesManager *uploads = nullptr);
    ImageUploadControlWidget(const Shape &shape, QWidget *parent, CWareloftUploadFilesManager *uploads = nullptr);
    ~ImageUploadControlWidget() override;

    // Tests replace the file dialog.
    void setFileChooser(FileChooser chooser);

    // Every picture uploaded (also when there is none).
    bool getisValid();
    // The keys of the uploaded pictures, ordered by their paths.
    QVariant getVaildValue();
    // Removes every picture and stops the uploads still running.
    void clear();
    void handleHeight();
    void showNoVaildAlert();

    // The height for `pictures` pictures: 96 up to four, 162 from five.
    static int heightFor(int pictures);
    ImageUploadWidget *addTile() const;
    QList<ImageUploadWidget *> pictureTiles() const;
    ImageUploadWidget *tileOf(const QString &path) const;
    QGridLayout *grid() const;
    TipLabel *tipLabel() const;
    int pictureCount() const;
    const Shape &shape() const;
    // Chooses `paths` as the chooser would have.
    void addPictures(const QStringList &paths);

Q_SIGNALS:
    void heightChanged(int height);
    void sigStartUpload(QString fileName);
    void sigCancelUpload(QString fileName);

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void on_sigChooseImg();
    void on_sigUploadImg(QString fileName);
    void on_sigDeleteImg(QString fileName);
    void on_sigUploadProgress(UploadFilesTaskStatus status, QString filePath, qlonglong currentByteSize, qlonglong total);
    void on_sigUploadFinished(UploadFilesTaskStatus status, QString filePath, QString file_key, qulonglong taskId);

private:
    void initUI();
    void initConnections();
    void colourTip();
    void prepareTile(ImageUploadWidget *tile) const;
    void placeTile(ImageUploadWidget *tile, int place);
    void rebuildGrid();
    // Stops the upload `path` waits for, if any.
    void stopUpload(const QString &path);

    Shape m_shape;
    QGridLayout *m_layout = nullptr;
    QList<ImageUploadWidget *> m_tiles; // the add tile first
    QMap<QString, ImageUploadWidget *> m_tileMap;
    QMap<QString, QString> m_keyMap;
    QStringList m_keys;
    QHash<QString, quint64> m_runningTasks; // the upload each picture waits for
    ImageUploadWidget *m_addTile = nullptr;
    QString m_tipText;
    TipLabel *m_tipLabel = nullptr;
    int m_count = 0;
    QPointer<CWareloftUploadFilesManager> m_uploads;
    FileChooser m_chooser;
};

// A form's picture field: a caption, the control, and the bubble shown under
// the control when a picture is not uploaded at submit time. The bubble
// floats in the item's parent.
class PictureFieldItem : public QWidget, public FeedBackWidgetItem
{
    Q_OBJECT
public:
    ~PictureFieldItem() override;

    bool getisValid() override;
    QVariant getVaildValue() override;
    void showNoVaildAlert(bool show) override;
    void clearData() override;

    ImageUploadControlWidget *control() const;
    FeedBackHotLable *caption() const;
    ArrowRectangle *alert() const;

protected:
    PictureFieldItem(const QString &caption, const ImageUploadControlWidget::Shape &shape, QWidget *parent,
                     CWareloftUploadFilesManager *uploads);

    FeedBackHotLable *m_caption = nullptr;
    ImageUploadControlWidget *m_control = nullptr;
    ArrowRectangle *m_alert = nullptr;
};

// The control as the feedback form's field, under the caption "Upload
// pictures"; it grows with the rows of pictures.
class ImageUploadControlWidgetDiaLogItem : public PictureFieldItem
{
    Q_OBJECT
public:
    explicit ImageUploadControlWidgetDiaLogItem(QWidget *parent = nullptr, CWareloftUploadFilesManager *uploads = nullptr);
    ImageUploadControlWidgetDiaLogItem(const QString &caption, QWidget *parent,
                                       CWareloftUploadFilesManager *uploads = nullptr);
    ~ImageUploadControlWidgetDiaLogItem() override;

Q_SIGNALS:
    void heightChanged(int height);

public Q_SLOTS:
    void slot_heightChanged(int h);

private:
    void initUi();
};
