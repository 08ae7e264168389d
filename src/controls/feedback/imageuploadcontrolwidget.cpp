/*
 * Lets the user pick pictures, uploads them through the upload manager and hands the resulting
 * keys to a form. addPictures() makes a tile for a path, the tile's signal starts an upload task,
 * and the manager's signals bring progress and key back to that tile. The path ties m_tileMap,
 * m_runningTasks and m_keyMap together, so adding, retrying, deleting and clearing must keep all
 * three in step. m_tiles holds the order on screen with the add tile first, and m_count counts the
 * pictures alone. PictureFieldItem puts a caption and a bubble around the control, and the
 * dialog's item also follows its height.
 */
#include "controls/feedback/imageuploadcontrolwidget.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "controls/arrowrectangle.h"
#include "controls/feedback/feedbackhotlable.h"
#include "controls/feedback/formparts.h"
#include "controls/feedback/imageuploadwidget.h"
#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "display/utils_display.h"
#include "services/cwareloftuploadfilesmanager.h"

#include <rvk/widget/dpalettehelper.h>

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
constexpr int kTileSize = 64;
constexpr int kTipRow = 1;
} // namespace

TipLabel::TipLabel(const QString &text, QWidget *parent)
    : DLabel(parent)
    , m_text(text)
{
    setTextFormat(Qt::PlainText);
    setText(m_text);
}

TipLabel::~TipLabel() = default;

// Cuts the text to kTextWidth pixels, whatever the label's own width is. If the result differs
// from m_text, the tool tip gives m_text whole; otherwise the tool tip is emptied.
void TipLabel::setText(const QString &text)
{
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, kTextWidth);
    DLabel::setText(shown);
    setToolTip(shown != m_text ? plainToolTip(m_text) : QString());
}

void TipLabel::paintEvent(QPaintEvent *event)
{
    DLabel::paintEvent(event);
}

void TipLabel::resizeEvent(QResizeEvent *event)
{
    DLabel::resizeEvent(event);
    setText(m_text);
}

ImageUploadControlWidget::ImageUploadControlWidget(QWidget *parent, CWareloftUploadFilesManager *uploads)
    : ImageUploadControlWidget(Shape(), parent, uploads)
{
}

ImageUploadControlWidget::ImageUploadControlWidget(const Shape &shape, QWidget *parent,
                                                   CWareloftUploadFilesManager *uploads)
    : QWidget(parent)
    , m_shape(shape)
    , m_layout(new QGridLayout(this))
    , m_addTile(new ImageUploadWidget(this))
    , m_tipText(shape.tipText.isEmpty() ? tr("1-9 pictures. Each one < 2 MB (*.jpg *.jpeg *.png *.gif).")
                                        : shape.tipText)
    , m_tipLabel(new TipLabel(m_tipText, this))
    , m_uploads(uploads ? uploads : CSingleton<CWareloftUploadFilesManager>::getInstace())
    , m_chooser([](QWidget *chooserParent) {
        return QFileDialog::getOpenFileNames(chooserParent, tr("Open"), QDir::homePath(),
                                             tr("Pictures (*.jpg *.jpeg *.png *.gif)"));
    })
{
    // A queued connection can copy the status argument only if its type is registered.
    qRegisterMetaType<UploadFilesTaskStatus>("UploadFilesTaskStatus");
    // The add tile stays at index 0. Hence a picture's place starts at 1, and the code below takes
    // an index of 0 or -1 as "not a picture".
    m_tiles.append(m_addTile);
    prepareTile(m_addTile);
    initUI();
    initConnections();
}

ImageUploadControlWidget::~ImageUploadControlWidget()
{
    // Nobody waits for them any more.
    for (auto it = m_runningTasks.constBegin(); it != m_runningTasks.constEnd(); ++it) {
        if (m_uploads)
            m_uploads->cancelUploadTask(it.value());
    }
}

void ImageUploadControlWidget::initUI()
{
    m_layout->setContentsMargins(m_shape.margins, m_shape.margins, m_shape.margins, m_shape.margins);
    m_layout->setHorizontalSpacing(12);
    m_layout->setVerticalSpacing(m_shape.verticalSpacing);
    m_layout->addWidget(m_addTile, 0, 0, Qt::AlignCenter);
    // The tip sits between the two rows of tiles: row 0 holds tiles, row 1 the tip, row 2 the
    // remaining tiles.
    m_layout->addWidget(m_tipLabel, kTipRow, 0, 1, m_shape.columns, Qt::AlignLeft | Qt::AlignVCenter);
    m_tipLabel->setFixedHeight(m_shape.tipHeight);
    QFont tipFont = Utils::getRegularFont();
    tipFont.setPixelSize(12);
    // The constructor of the tip cut its text with the font of that moment; the label's next
    // resize event cuts it again with this one.
    m_tipLabel->setFont(tipFont);
    colourTip();
    handleHeight();
}

void ImageUploadControlWidget::colourTip()
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(m_tipLabel);
    palette.setBrush(QPalette::All, QPalette::WindowText, inkColour(this, 0.45));
    helper->setPalette(m_tipLabel, palette);
}

bool ImageUploadControlWidget::event(QEvent *event)
{
    if (m_tipLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        colourTip();
    return QWidget::event(event);
}

void ImageUploadControlWidget::initConnections()
{
    connect(m_addTile, &ImageUploadWidget::sigChooseImg, this, &ImageUploadControlWidget::on_sigChooseImg);
    connect(m_addTile, &ImageUploadWidget::sigDeleteImg, this, &ImageUploadControlWidget::on_sigDeleteImg);
    // Without a manager pictures can still be added, but on_sigUploadImg() starts no task for
    // them.
    if (!m_uploads)
        return;
    connect(m_uploads, &CWareloftUploadFilesManager::sigUploadProgress, this,
            &ImageUploadControlWidget::on_sigUploadProgress);
    connect(m_uploads, &CWareloftUploadFilesManager::sigUploadFinished, this,
            &ImageUploadControlWidget::on_sigUploadFinished);
}

void ImageUploadControlWidget::setFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

// Counts the add tile as well and rounds the rows up. If kColumns were 5, 4 pictures would give (4
// + 5) / 5 = 1 row and 64 + 0 + 32 = 96 pixels, 5 pictures (5 + 5) / 5 = 2 rows and 128 + 2 + 32 =
// 162. It uses kColumns and not the shape's columns, so the two must agree in a shape that grows
// with its rows.
int ImageUploadControlWidget::heightFor(int pictures)
{
    return (pictures + 1 + kColumns - 1) / kColumns * kTileSize + pictures / kColumns * 2 + 32;
}

void ImageUploadControlWidget::handleHeight()
{
    if (!m_shape.growsWithRows)
        return;
    const int height = heightFor(m_count);
    // The height is set before the signal, so a receiver that reads height() gets the new value. A
    // shape that does not grow gets neither.
    setFixedHeight(height);
    Q_EMIT heightChanged(height);
}

// A value of zero or less in the shape leaves the tile's own setting as it is.
void ImageUploadControlWidget::prepareTile(ImageUploadWidget *tile) const
{
    if (!tile)
        return;
    if (m_shape.tileSize > 0)
        tile->setWidgetSize(m_shape.tileSize);
    if (m_shape.ringRadius > 0)
        tile->setRingRadius(m_shape.ringRadius);
    if (m_shape.ringWidth > 0)
        tile->setRingWidth(m_shape.ringWidth);
    if (m_shape.failedTipMargin > 0)
        tile->setFailedTipMargin(m_shape.failedTipMargin);
}

// Place 0 is the add tile's. With 5 columns, place 4 goes to row 0, column 4, and place 5 to row
// 2, column 0, below the tip. There is no third row of tiles: a place of twice the columns or more
// would widen row 2, so maxPictures has to fit into two rows.
void ImageUploadControlWidget::placeTile(ImageUploadWidget *tile, int place)
{
    if (place < m_shape.columns)
        m_layout->addWidget(tile, 0, place, Qt::AlignCenter);
    else
        m_layout->addWidget(tile, kTipRow + 1, place - m_shape.columns, Qt::AlignCenter);
}

void ImageUploadControlWidget::rebuildGrid()
{
    // Deleting a layout item leaves its widget alone, as the tiles belong to this control. A grid
    // does not close gaps by itself, so it is emptied and filled again from m_tiles, which must be
    // up to date by now.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_layout->addWidget(m_addTile, 0, 0, Qt::AlignCenter);
    m_layout->addWidget(m_tipLabel, kTipRow, 0, 1, m_shape.columns, Qt::AlignLeft | Qt::AlignVCenter);
    for (int place = 1; place < m_tiles.size(); ++place)
        placeTile(m_tiles.at(place), place);
}

void ImageUploadControlWidget::on_sigChooseImg()
{
    addPictures(m_chooser ? m_chooser(this) : QStringList());
}

void ImageUploadControlWidget::addPictures(const QStringList &paths)
{
    for (const QString &path : paths) {
        // Past the limit the remaining paths are dropped together, while an unreadable or repeated
        // path is just skipped. With a limit of 9 and 8 pictures present, the first of three good
        // paths is added and the other two are not.
        if (m_count >= m_shape.maxPictures) {
            qCDebug(logMain()) << "File Overcount!";
            break;
        }
        if (!QFileInfo(path).isReadable()) {
            qCDebug(logMain()) << path << "File Unreadable!";
            continue;
        }
        // Compares the paths as text, so one file reached by two different paths counts as two
        // pictures.
        if (m_tileMap.contains(path)) {
            qCDebug(logMain()) << path << "File Duplicated!";
            continue;
        }
        auto *tile = new ImageUploadWidget(this);
        prepareTile(tile);
        connect(tile, &ImageUploadWidget::sigUploadImg, this, &ImageUploadControlWidget::on_sigUploadImg);
        connect(tile, &ImageUploadWidget::sigDeleteImg, this, &ImageUploadControlWidget::on_sigDeleteImg);
        // The map first: an accepted picture asks for its upload from here.
        m_tileMap.insert(path, tile);
        tile->setPixmap(path);
        m_tiles.append(tile);
        // The picture counts from here on, whether or not its upload succeeds. Until it is
        // uploaded or deleted, getisValid() stays false.
        ++m_count;
        qCDebug(logMain()) << "Current Upload Tasks:" << m_count;
        handleHeight();
        // The tile has just been appended, so its place is the last index: 1 for the first
        // picture, directly right of the add tile.
        placeTile(tile, int(m_tiles.size()) - 1);
        tile->show();
        if (m_count >= m_shape.maxPictures)
            m_addTile->setDisabled();
    }
}

void ImageUploadControlWidget::on_sigUploadImg(QString fileName)
{
    qCDebug(logMain()) << "Start Upload:" << fileName;
    if (!m_uploads)
        return;
    // A retry replaces the upload waited for.
    stopUpload(fileName);
    // The task's id is kept to tell its result from that of an earlier task for the same path. A
    // result arriving before this insert would be dropped by on_sigUploadFinished().
    m_runningTasks.insert(fileName, m_uploads->addUploadFileTask({fileName}, m_shape.uploadType));
}

void ImageUploadControlWidget::stopUpload(const QString &path)
{
    const auto it = m_runningTasks.constFind(path);
    if (it == m_runningTasks.constEnd())
        return;
    if (m_uploads)
        m_uploads->cancelUploadTask(it.value());
    // Once the entry is gone, late progress or results of the cancelled task no longer reach the
    // tile.
    m_runningTasks.erase(it);
}

void ImageUploadControlWidget::on_sigUploadProgress(UploadFilesTaskStatus status, QString filePath,
                                                    qlonglong currentByteSize, qlonglong total)
{
    // The manager reports the uploads of others too, so paths this control does not wait for are
    // ignored. A total of 0 would divide by zero below.
    if (total == 0 || status != UploadInProgress || !m_runningTasks.contains(filePath))
        return;
    ImageUploadWidget *tile = m_tileMap.value(filePath);
    if (!tile)
        return;
    // All bytes sent is not stored yet: the tile is uploaded once the key is there.
    tile->setValue(int(qBound(qlonglong(0), currentByteSize * 100 / total, qlonglong(99))));
}

void ImageUploadControlWidget::on_sigUploadFinished(UploadFilesTaskStatus status, QString filePath, QString file_key,
                                                    qulonglong taskId)
{
    const auto it = m_runningTasks.constFind(filePath);
    // The path alone is not enough after a retry: if task 8 has replaced task 7, a late result of
    // 7 must neither end the wait for 8 nor store its key.
    if (it == m_runningTasks.constEnd() || it.value() != taskId)
        return;
    m_runningTasks.erase(it);
    ImageUploadWidget *tile = m_tileMap.value(filePath);
    // A key is stored only for a picture that still has its tile. A failure stores none, and a
    // status that is neither success nor failure just ends the wait.
    if (status == UploadSucceeded) {
        if (tile) {
            tile->setValue(100);
            m_keyMap.insert(filePath, file_key);
        } else {
            m_keyMap.remove(filePath);
        }
    } else if (status == UploadFailed) {
        qCWarning(logMain()) << filePath << "Upload Failed!";
        if (tile)
            tile->setValue(-1);
    }
}

void ImageUploadControlWidget::on_sigDeleteImg(QString fileName)
{
    qCDebug(logMain()) << "Cancel Upload:" << fileName;
    // The upload is stopped and the key removed first, so that a deleted picture's key cannot be
    // sent with the form.
    stopUpload(fileName);
    m_keyMap.remove(fileName);
    ImageUploadWidget *tile = m_tileMap.value(fileName);
    const qsizetype place = tile ? m_tiles.indexOf(tile) : -1;
    // An unknown path gives -1 and leaves tiles and count untouched; only the height is worked out
    // again below.
    if (place > 0) {
        m_tiles.removeAt(place);
        m_tileMap.remove(fileName);
        // The tile may be the sender of the signal being handled, so it must outlive this slot.
        tile->deleteLater();
        --m_count;
        qCDebug(logMain()) << "Current Upload Tasks:" << m_count;
        // The tiles behind the removed one move up by one place.
        rebuildGrid();
        // Counterpart of the setDisabled() call in addPictures(), made when the limit was reached.
        if (m_count < m_shape.maxPictures)
            m_addTile->clear();
        // The tile now under the pointer learns that it is.
        const QPoint pointer = QCursor::pos();
        QCursor::setPos(pointer + QPoint(0, 1));
        QCursor::setPos(pointer);
    }
    handleHeight();
}

void ImageUploadControlWidget::clear()
{
    for (auto it = m_tileMap.begin(); it != m_tileMap.end(); ++it) {
        const qsizetype place = m_tiles.indexOf(it.value());
        // Skips whatever is not a picture, so the add tile at index 0 survives.
        if (place <= 0)
            continue;
        m_tiles.removeAt(place);
        m_keyMap.remove(it.key());
        it.value()->deleteLater();
    }
    // keys() returns a copy, which lets stopUpload() erase from m_runningTasks during the loop.
    for (const QString &path : m_runningTasks.keys())
        stopUpload(path);
    m_tileMap.clear();
    m_keyMap.clear();
    m_keys.clear();
    m_count = 0;
    rebuildGrid();
    m_addTile->clear();
    handleHeight();
}

// No pictures at all is valid, as the loop then finds nothing to object to. A single picture still
// uploading or failed makes the whole field invalid.
bool ImageUploadControlWidget::getisValid()
{
    for (auto it = m_tileMap.constBegin(); it != m_tileMap.constEnd(); ++it) {
        if (it.value()->getUploadState() != ImageUploadWidget::Uploaded)
            return false;
    }
    return true;
}

QVariant ImageUploadControlWidget::getVaildValue()
{
    // Filled anew at each call, so asking twice does not double the keys. They come in the order
    // of m_keyMap, not of the tiles. While an upload runs its key is absent, which is why
    // getisValid() has to be asked first.
    m_keys.clear();
    for (auto it = m_keyMap.constBegin(); it != m_keyMap.constEnd(); ++it)
        m_keys.append(it.value());
    return QVariant(m_keys);
}

void ImageUploadControlWidget::showNoVaildAlert()
{
}

ImageUploadWidget *ImageUploadControlWidget::addTile() const
{
    return m_addTile;
}

QList<ImageUploadWidget *> ImageUploadControlWidget::pictureTiles() const
{
    return m_tiles.mid(1);
}

// Null for a path that has no tile.
ImageUploadWidget *ImageUploadControlWidget::tileOf(const QString &path) const
{
    return m_tileMap.value(path);
}

QGridLayout *ImageUploadControlWidget::grid() const
{
    return m_layout;
}

TipLabel *ImageUploadControlWidget::tipLabel() const
{
    return m_tipLabel;
}

int ImageUploadControlWidget::pictureCount() const
{
    return m_count;
}

const ImageUploadControlWidget::Shape &ImageUploadControlWidget::shape() const
{
    return m_shape;
}

void ImageUploadControlWidget::mouseMoveEvent(QMouseEvent *event)
{
    // An accepted move is not passed on to the parent widget, so a drag that starts here does not
    // reach the dialog.
    event->accept();
}

PictureFieldItem::PictureFieldItem(const QString &caption, const ImageUploadControlWidget::Shape &shape,
                                   QWidget *parent, CWareloftUploadFilesManager *uploads)
    : QWidget(parent)
    , FeedBackWidgetItem(QString())
    , m_caption(new FeedBackHotLable(caption, this))
    , m_control(new ImageUploadControlWidget(shape, this, uploads))
    , m_alert(makeFormAlert(this, tr("Pictures upload failed")))
{
}

PictureFieldItem::~PictureFieldItem()
{
    // The bubble belongs to the parent.
    if (m_alert)
        m_alert->deleteLater();
}

bool PictureFieldItem::getisValid()
{
    return m_control->getisValid();
}

QVariant PictureFieldItem::getVaildValue()
{
    return m_control->getVaildValue();
}

void PictureFieldItem::showNoVaildAlert(bool show)
{
    if (!m_alert)
        return;
    if (show)
        showFormAlertUnder(m_alert, m_control);
    else
        m_alert->hide();
}

void PictureFieldItem::clearData()
{
    m_control->clear();
}

ImageUploadControlWidget *PictureFieldItem::control() const
{
    return m_control;
}

FeedBackHotLable *PictureFieldItem::caption() const
{
    return m_caption;
}

ArrowRectangle *PictureFieldItem::alert() const
{
    return m_alert;
}

ImageUploadControlWidgetDiaLogItem::ImageUploadControlWidgetDiaLogItem(QWidget *parent,
                                                                       CWareloftUploadFilesManager *uploads)
    : ImageUploadControlWidgetDiaLogItem(tr("Upload pictures"), parent, uploads)
{
}

ImageUploadControlWidgetDiaLogItem::ImageUploadControlWidgetDiaLogItem(const QString &caption, QWidget *parent,
                                                                       CWareloftUploadFilesManager *uploads)
    : PictureFieldItem(caption, ImageUploadControlWidget::Shape(), parent, uploads)
{
    initUi();
    connect(m_control, &ImageUploadControlWidget::heightChanged, this,
            &ImageUploadControlWidgetDiaLogItem::slot_heightChanged);
    // The control sent its first heightChanged from its own constructor, before the connection
    // above existed, so that height is fetched here by hand.
    slot_heightChanged(m_control->height());
}

ImageUploadControlWidgetDiaLogItem::~ImageUploadControlWidgetDiaLogItem() = default;

void ImageUploadControlWidgetDiaLogItem::initUi()
{
    auto *captionBox = new QWidget(this);
    auto *captionLayout = new QVBoxLayout(captionBox);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->addWidget(m_caption);
    // Keeps the caption beside the first row of tiles while the control grows downwards.
    captionLayout->addStretch();
    captionBox->setFixedWidth(m_caption->width());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    layout->addWidget(captionBox);
    layout->addSpacing(24);
    layout->addWidget(m_control, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImageUploadControlWidgetDiaLogItem::slot_heightChanged(int h)
{
    // Sent before this item takes the new height, so a receiver must use h and not ask the item
    // for its height().
    Q_EMIT heightChanged(h);
    setFixedHeight(h);
}
