/*
 * Shows one picture, or the invitation to choose one, as a square tile made of two stacked
 * widgets. The lower one holds the file name and the decoded picture; the overlay on top holds the
 * display and upload states and paints veil, icons, progress and failure text. Requests travel
 * upwards: the overlay's signals carry no file, and the tile adds its name where one is needed.
 * Progress comes down through the tile's setValue, which passes it on only with a picture present
 * and outside Disabled. The two states together decide what is painted and whether the delete
 * button appears.
 */
#include "controls/feedback/imageuploadwidget.h"

#include "common/logging.h"
#include "controls/feedback/feedbackresources.h"
#include "display/utils_display.h"

#include <rvk/widget/diconbutton.h>

#include <QApplication>
#include <QDomDocument>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

// Pixels given to one line of failure text. It also limits how many lines fit: a 64 pixel tile
// takes 64 / 15 = 4.
constexpr int kTipLineHeight = 15;

QColor alpha(QColor colour, qreal a)
{
    colour.setAlphaF(float(a));
    return colour;
}

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

// These are format names QImageReader takes. Invalid yields null, so callers rule it out before
// using the result as text.
const char *formatName(ImageUploadWidget::ImageFormat format)
{
    switch (format) {
    case ImageUploadWidget::JPEG: return "JPEG";
    case ImageUploadWidget::PNG: return "PNG";
    case ImageUploadWidget::GIF: return "GIF";
    case ImageUploadWidget::Invalid: break;
    }
    return nullptr;
}

} // namespace

ImageUploadWidget::ImageUploadWidget(QWidget *parent)
    : QWidget(parent)
    , m_overlay(new ImageUploadHoverWidget(this))
{
    // Also runs resetOverlay, which brings the overlay to the tile's size and to Normal and Empty.
    setWidgetSize(m_size);
    connect(m_overlay, &ImageUploadHoverWidget::sigChooseImg, this, &ImageUploadWidget::sigChooseImg);
    // The name is read when the signal fires, not when it is connected, so a retry names the file
    // last given to setPixmap. Deleting works the same way.
    connect(m_overlay, &ImageUploadHoverWidget::sigUploadImg, this, [this] { Q_EMIT sigUploadImg(m_fileName); });
    connect(m_overlay, &ImageUploadHoverWidget::sigDeleteImg, this, [this] { Q_EMIT sigDeleteImg(m_fileName); });
}

ImageUploadWidget::~ImageUploadWidget() = default;

// Starts the overlay over with the tile's present size and radius. The picture is kept, but
// paintEvent uses the plain background while the state is Empty.
void ImageUploadWidget::resetOverlay()
{
    m_overlay->setFixedSize(m_size, m_size);
    m_overlay->setWidgetRadius(m_radius);
    m_overlay->setDisplayState(Normal);
    m_overlay->setUploadState(Empty);
    m_overlay->move(0, 0);
    update();
}

void ImageUploadWidget::setWidgetSize(int size)
{
    m_size = size;
    setFixedSize(size, size);
    resetOverlay();
}

void ImageUploadWidget::setWidgetRadius(int radius)
{
    m_radius = radius;
    resetOverlay();
}

void ImageUploadWidget::setRingRadius(int radius)
{
    m_overlay->setRingRadius(radius);
}

void ImageUploadWidget::setRingWidth(int width)
{
    m_overlay->setRingWidth(width);
}

void ImageUploadWidget::setFailedTipMargin(int margin)
{
    m_overlay->setFailedTipMargin(margin);
}

void ImageUploadWidget::setRefreshIconSize(int size)
{
    m_overlay->setRefreshIconSize(size);
}

// Goes by four bytes read from the file; one that is missing, unreadable or shorter is Invalid. A
// match says nothing about the rest of the file, which is why loadScaled can still fail
// afterwards.
ImageUploadWidget::ImageFormat ImageUploadWidget::isValidImageFormat(QString fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isReadable())
        return Invalid;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Invalid;
    const QByteArray head = file.read(4);
    if (head.size() < 4)
        return Invalid;
    ImageFormat format = Invalid;
    // JPEG is told by three bytes, the others by all four. GIF8 is the common start of GIF87a and
    // GIF89a.
    if (head.startsWith("\xFF\xD8\xFF"))
        format = JPEG;
    else if (head == QByteArray("\x89PNG"))
        format = PNG;
    else if (head == QByteArray("GIF8"))
        format = GIF;
    if (format != Invalid)
        qCDebug(logMain()) << "Image Format:" << formatName(format);
    return format;
}

// Decodes m_fileName into m_picture. If the reader yields no image, m_picture stays as it was, so
// setPixmap empties it beforehand.
bool ImageUploadWidget::loadScaled(ImageFormat format)
{
    QImageReader reader(m_fileName, formatName(format));
    // Keeps the reader to the format named above, so a PNG called photo.jpg is read as a PNG.
    reader.setDecideFormatFromContent(false);
    // Drawn stretched over the tile: no more pixels than the tile shows.
    const QSize original = reader.size();
    const qreal ratio = devicePixelRatioF();
    const QSize shown(qRound(m_size * ratio), qRound(m_size * ratio));
    // One side over the limit is enough, and the target is square whatever the proportions. With a
    // 64 pixel tile at ratio 1.5 the limit is 96: 4000 x 3000 becomes 96 x 96, while 50 x 40 stays
    // as it is. If the reader cannot tell the size beforehand, the picture is decoded in full.
    if (original.isValid() && (original.width() > shown.width() || original.height() > shown.height()))
        reader.setScaledSize(shown);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    m_picture = QPixmap::fromImage(image);
    return !m_picture.isNull();
}

// Checks run from cheap to costly: first bytes, file size, decoding. Each refusal sets its text
// and falls through to the common end, which marks the tile Rejected; only the accepted case
// returns early.
void ImageUploadWidget::setPixmap(QString fileName)
{
    if (m_overlay->getDisplayState() == Disabled)
        return;
    // Stored before the checks, so that a Rejected tile can still be deleted by its name. The old
    // picture goes at once and cannot show behind a refusal.
    m_fileName = fileName;
    m_picture = QPixmap();
    const ImageFormat format = isValidImageFormat(fileName);
    if (format == Invalid) {
        qCDebug(logMain()) << fileName << "File Invalid!";
        m_overlay->setFailTip(tr("Wrong picture format"));
    } else if (QFileInfo(fileName).size() > kMaxFileSize) {
        // Refused before it is decoded.
        qCDebug(logMain()) << fileName << "File Oversize!";
        // Exactly 2097152 bytes still pass; one more ends here.
        m_overlay->setFailTip(tr("Picture size too large"));
    } else if (!loadScaled(format)) {
        qCDebug(logMain()) << fileName << "File Invalid!";
        m_overlay->setFailTip(tr("Wrong picture format"));
    } else {
        // The state becomes Uploading before the request goes out. An owner that answers inside
        // the signal, with a failure for instance, would otherwise have its answer overwritten.
        m_overlay->setValue(0);
        update();
        Q_EMIT sigUploadImg(fileName);
        return;
    }
    m_overlay->setDisplayState(Normal);
    m_overlay->setUploadState(Rejected);
    update();
}

// A refusal, clear and setDisabled all drop the picture, so a late progress report cannot turn
// such a tile back into an Uploading one.
void ImageUploadWidget::setValue(int value)
{
    if (m_picture.isNull() || m_overlay->getDisplayState() == Disabled)
        return;
    m_overlay->setValue(value);
}

// Takes no argument and hides QWidget's setDisabled(bool). Qt's enabled flag is left alone, so
// pointer events still arrive and the overlay has to check its own state. File name and upload
// state stay.
void ImageUploadWidget::setDisabled()
{
    m_picture = QPixmap();
    m_overlay->setDisplayState(Disabled);
    update();
}

// The overlay's last value and failure text are left behind. Neither is painted while Empty, and
// each is set again before a state that paints it.
void ImageUploadWidget::clear()
{
    m_picture = QPixmap();
    m_overlay->setDisplayState(Normal);
    m_overlay->setUploadState(Empty);
    update();
}

QString ImageUploadWidget::getFileName() const
{
    return m_fileName;
}

ImageUploadWidget::DisplayState ImageUploadWidget::getDisplayState() const
{
    return m_overlay->getDisplayState();
}

ImageUploadWidget::UploadState ImageUploadWidget::getUploadState() const
{
    return m_overlay->getUploadState();
}

QPixmap ImageUploadWidget::picture() const
{
    return m_picture;
}

ImageUploadHoverWidget *ImageUploadWidget::overlay() const
{
    return m_overlay;
}

// Qt hands an ignored mouse move on to the parent widget. The overlay leaves moves ignored, so
// they arrive here, and accepting them keeps them from the control around the tile.
void ImageUploadWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ImageUploadWidget::enterEvent(QEnterEvent *event)
{
    // The overlay of an Uploaded tile is hidden; it has to return here for its delete button to be
    // reachable.
    m_overlay->show();
    QWidget::enterEvent(event);
}

// In the other states the overlay stays, because progress and failure text must remain visible
// without the pointer.
void ImageUploadWidget::leaveEvent(QEvent *event)
{
    // A finished picture shows clean.
    if (m_overlay->getUploadState() == Uploaded)
        m_overlay->hide();
    QWidget::leaveEvent(event);
}

void ImageUploadWidget::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class handles the event, since only
        // one painter may be active on a widget.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        // One pixel in on each side with the radius one smaller, the same shape as the overlay's
        // inner area, so the picture does not show under the border.
        path.addRoundedRect(QRectF(1, 1, m_size - 2, m_size - 2), m_radius - 1, m_radius - 1, Qt::AbsoluteSize);
        // A pixmap brush repeats from the widget's corner, so the picture is first stretched to
        // the whole tile; a smaller one would appear as a pattern. After a refusal there is no
        // picture, and the background lies under the veil.
        if (m_overlay->getUploadState() == Empty || m_picture.isNull())
            painter.fillPath(path, m_background);
        else
            painter.fillPath(path, QBrush(m_picture.scaled(size() * m_picture.devicePixelRatio(), Qt::IgnoreAspectRatio,
                                                           Qt::FastTransformation)));
    }
    QWidget::paintEvent(event);
}

ImageUploadHoverWidget::ImageUploadHoverWidget(QWidget *parent)
    : QWidget(parent)
{
    FeedbackResources::init();
    // Made once the states are set: its arrival is an event here.
    m_deleteButton = new Rvk::Widget::DIconButton(this);
    m_deleteButton->setFixedSize(m_iconSize, m_iconSize);
    m_deleteButton->setIcon(QStringLiteral(":/images/image_del.svg"));
    m_deleteButton->setIconSize(QSize(m_iconSize, m_iconSize));
    m_deleteButton->setFlat(true);
    m_deleteButton->setEnabledCircle(true);
    // Starts hidden: paintContent brings it up, and the Leave event takes it away again.
    m_deleteButton->hide();
    connect(m_deleteButton, &QAbstractButton::clicked, this, &ImageUploadHoverWidget::sigDeleteImg);
}

ImageUploadHoverWidget::~ImageUploadHoverWidget() = default;

void ImageUploadHoverWidget::setWidgetRadius(int radius)
{
    m_radius = radius;
    update();
}

void ImageUploadHoverWidget::setRingRadius(int radius)
{
    m_ringRadius = radius;
    update();
}

void ImageUploadHoverWidget::setRingWidth(int width)
{
    m_ringWidth = width;
    update();
}

void ImageUploadHoverWidget::setFailedTipMargin(int margin)
{
    m_tipMargin = margin;
    update();
}

void ImageUploadHoverWidget::setRefreshIconSize(int size)
{
    m_iconSize = size;
    m_deleteButton->move(width() - size, 0);
    update();
}

void ImageUploadHoverWidget::setDisplayState(ImageUploadWidget::DisplayState state)
{
    m_displayState = state;
    update();
}

void ImageUploadHoverWidget::setUploadState(ImageUploadWidget::UploadState state)
{
    m_uploadState = state;
    update();
}

void ImageUploadHoverWidget::setFailTip(QString tip)
{
    m_failTip = std::move(tip);
}

QString ImageUploadHoverWidget::failTip() const
{
    return m_failTip;
}

ImageUploadWidget::DisplayState ImageUploadHoverWidget::getDisplayState() const
{
    return m_displayState;
}

ImageUploadWidget::UploadState ImageUploadHoverWidget::getUploadState() const
{
    return m_uploadState;
}

int ImageUploadHoverWidget::value() const
{
    return m_value;
}

int ImageUploadHoverWidget::ringWidth() const
{
    return m_ringWidth;
}

Rvk::Widget::DIconButton *ImageUploadHoverWidget::deleteButton() const
{
    return m_deleteButton;
}

// Any number but 100 and -1 counts as progress, so 0 also takes a tile out of Failed. Hiding at
// 100 takes the delete button along until the tile's enterEvent shows the overlay again.
void ImageUploadHoverWidget::setValue(int value)
{
    m_value = value;
    if (value == 100) {
        m_uploadState = ImageUploadWidget::Uploaded;
        hide();
    } else if (value == -1) {
        m_uploadState = ImageUploadWidget::Failed;
        m_failTip = tr("Upload failed");
    } else {
        m_uploadState = ImageUploadWidget::Uploading;
    }
    update();
}

// Moves the display state with the pointer and turns a left click into a request. Each event still
// goes on to QWidget afterwards.
bool ImageUploadHoverWidget::event(QEvent *event)
{
    const bool disabled = m_displayState == ImageUploadWidget::Disabled;
    const auto leftButton = [event] { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this event instead of a press, so both must
    // lead to Pressed.
    case QEvent::MouseButtonDblClick:
        if (!disabled && leftButton())
            m_displayState = ImageUploadWidget::Pressed;
        update();
        break;
    case QEvent::MouseButtonRelease:
        if (!disabled && leftButton()) {
            // Set before the signals, because choosing may open a dialog with its own event loop,
            // and the tile would stay drawn as pressed meanwhile.
            m_displayState = ImageUploadWidget::Hover;
            if (m_uploadState == ImageUploadWidget::Empty) {
                // The overlay is used again after either signal, by update() and the base handler,
                // so a receiver must not delete it on the spot.
                Q_EMIT sigChooseImg();
            } else if (m_uploadState == ImageUploadWidget::Failed) {
                // Leaves Failed first: a second click then finds Uploading and asks for nothing,
                // and an answer given inside the signal is kept.
                setValue(0);
                Q_EMIT sigUploadImg();
            }
        }
        update();
        break;
    case QEvent::Enter:
        if (!disabled)
            m_displayState = ImageUploadWidget::Hover;
        update();
        break;
    case QEvent::Leave:
        // Normal also brings the failure text back on a Failed tile. An Uploaded overlay that is
        // not Disabled is hidden by the tile's leaveEvent instead.
        if (!disabled) {
            m_displayState = ImageUploadWidget::Normal;
            m_deleteButton->hide();
        } else if (m_uploadState == ImageUploadWidget::Uploaded) {
            hide();
        }
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ImageUploadHoverWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDeleteButton();
}

// Keeps the button in the top right corner: a 64 pixel overlay with a 24 pixel icon puts it at x =
// 40.
void ImageUploadHoverWidget::placeDeleteButton()
{
    m_deleteButton->move(width() - m_iconSize, 0);
}

void ImageUploadHoverWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const int w = width();
        const int h = height();
        QColor border = alpha(Qt::black, 0.15);
        QColor fill = alpha(Qt::black, 0.5); // the veil over the picture
        if (m_uploadState == ImageUploadWidget::Empty) {
            fill = alpha(Qt::white, m_displayState == ImageUploadWidget::Disabled ? 0.3 : 1.0);
            if (m_displayState == ImageUploadWidget::Hover)
                border = alpha(Qt::black, 0.25);
            else if (m_displayState == ImageUploadWidget::Pressed)
                border = QApplication::palette().color(QPalette::Highlight);
        } else if (m_uploadState == ImageUploadWidget::Uploaded) {
            border = Qt::transparent;
            fill = Qt::transparent;
        }
        // The border is a full rounded area with the fill laid over it one pixel further in, not a
        // stroked line. Under the veil both layers count: black at 0.15 and then at 0.5 lets 0.85
        // x 0.5 = 0.425 of the picture through.
        fillRounded(painter, QRectF(0, 0, w, h), m_radius, border);
        fillRounded(painter, QRectF(1, 1, w - 2, h - 2), m_radius - 1, fill);
        paintContent(painter, QRect((w - m_iconSize) / 2, (h - m_iconSize) / 2, m_iconSize, m_iconSize));
    }
    QWidget::paintEvent(event);
}

void ImageUploadHoverWidget::paintContent(QPainter &painter, const QRect &square)
{
    using W = ImageUploadWidget;
    // Tested before the upload state, so a Disabled tile shows the same icon whether it was Empty,
    // Uploading or Failed.
    if (m_displayState == W::Disabled) {
        painter.drawPixmap(square, QPixmap(QStringLiteral(":/images/image_add_disable.svg")));
        return;
    }
    const bool hover = m_displayState == W::Hover;
    switch (m_uploadState) {
    case W::Empty: {
        const QString icon = hover                                 ? QStringLiteral(":/images/image_add_hover.svg")
                             : m_displayState == W::Pressed ? QStringLiteral(":/images/image_add_click.svg")
                                                                   : QStringLiteral(":/images/image_add.svg");
        painter.drawPixmap(square, QPixmap(icon));
        return;
    }
    // Unlike Failed, the text stays under the pointer and a click asks for nothing; the delete
    // button is what remains.
    case W::Rejected:
        paintFailedTip(painter);
        break;
    case W::Uploading:
        paintValue(painter);
        break;
    case W::Uploaded:
        break;
    case W::Failed:
        // Text and refresh arrow share the middle, so the pointer decides: away from the tile the
        // reason shows, over it the retry.
        if (m_displayState == W::Normal) {
            paintFailedTip(painter);
        } else {
            paintRefreshButton(painter, square);
            m_deleteButton->show();
        }
        break;
    }
    // The button depends on both states, so it is settled at each repaint. An Empty tile has
    // nothing to delete.
    if (hover && m_uploadState != W::Empty)
        m_deleteButton->show();
}

void ImageUploadHoverWidget::paintValue(QPainter &painter)
{
    painter.save();
    const int left = (width() - m_iconSize) / 2;
    const int top = (height() - m_iconSize) / 2;
    const int right = left + m_iconSize - 1;
    const int bottom = top + m_iconSize - 1;
    // With 64 and 24 the square runs from 20 to 43, and 63 / 2 + 1 gives 32, the middle; without
    // the added pixel the ring would sit at 31.
    m_ringCentre = QPoint((left + right) / 2 + 1, (top + bottom) / 2 + 1);
    const QRect ring(m_ringCentre.x() - m_ringRadius, m_ringCentre.y() - m_ringRadius, 2 * m_ringRadius, 2 * m_ringRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(alpha(Qt::white, 0.25), m_ringWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Qt measures arcs in sixteenths of a degree, so 5760 is the full circle.
    painter.drawArc(ring, 0, 5760);
    painter.setPen(QPen(alpha(Qt::white, 0.85), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Starts at 1440, which is 90 degrees or twelve o'clock, and the minus sign makes it run
    // clockwise. A value of 25 gives a span of -1440 and ends at three o'clock.
    painter.drawArc(ring, 1440, -int(m_value / 100.0 * 360 * 16));
    painter.restore();
}

void ImageUploadHoverWidget::paintFailedTip(QPainter &painter)
{
    painter.save();
    painter.setPen(alpha(Qt::white, 0.85));
    QFont tipFont = font();
    tipFont.setPixelSize(10);
    painter.setFont(tipFont);
    const QFontMetrics metrics(tipFont);
    const int maxLines = height() / kTipLineHeight;
    QList<QString> lines;
    Utils::getCurrentShowList(m_failTip, false, metrics, width() - 2 * m_tipMargin, lines, false, 0, maxLines);
    // However many lines come back, the block stays within the tile's height.
    while (lines.size() > maxLines)
        lines.removeLast();
    // Centres the lines as one block: two lines in a 64 pixel tile take 30 and start at 17.
    const int top = (height() - kTipLineHeight * int(lines.size())) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const int advance = metrics.horizontalAdvance(lines.at(i));
        painter.drawText(QRect((width() - advance) / 2, top + i * kTipLineHeight, advance, kTipLineHeight), Qt::AlignCenter,
                         lines.at(i));
    }
    painter.restore();
}

void ImageUploadHoverWidget::paintRefreshButton(QPainter &painter, const QRect &square)
{
    // The drawing is read and recoloured as XML at each painting. If it cannot be read or parsed,
    // no arrow appears, but the caller still shows the delete button.
    QFile file(QStringLiteral(":/images/refresh.svg"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(file.readAll()))
        return;
    // The arrow is stroked and its head filled: both white, and no face.
    QDomElement root = document.documentElement();
    // The element is a handle into the document's own tree, so changes made through it reach
    // document.toByteArray() below.
    Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("stroke"), QStringLiteral("#FFFFFF"));
    Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("opacity"), QStringLiteral("0.85"));
    Utils::SetAttrRecur(root, QStringLiteral("polygon"), QStringLiteral("fill"), QStringLiteral("#FFFFFF"));
    Utils::SetAttrRecur(root, QStringLiteral("polygon"), QStringLiteral("opacity"), QStringLiteral("0.85"));
    Utils::SetAttrRecur(root, QStringLiteral("circle"), QStringLiteral("opacity"), QStringLiteral("0"));
    QSvgRenderer renderer(document.toByteArray());
    renderer.render(&painter, square);
}
