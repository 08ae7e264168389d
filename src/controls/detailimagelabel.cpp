/*
 * A picture label with rounded corners that holds two pixmaps: the picture as received and a copy
 * scaled to the target size, which is painted and gives the size hint. A new size or a new picture
 * makes the copy again from the received one, so repeated resizing does not blur it.
 * sigSizeChanged then reports the copy's size.
 */
#include "controls/detailimagelabel.h"

#include "controls/controlsresources.h"
#include "controls/touchclickfilter.h"
#include "display/utils_display.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QString kPlaceholder = QStringLiteral(":/images/Placeholderimages/appIcon.png");

} // namespace

DetailImageLabel::DetailImageLabel(QWidget *parent)
    : BasePicLabel(parent)
{
    ControlsResources::init();
    setRadius(8);
    // A swipe over the picture turns the viewer's page instead of clicking.
    new TouchClickFilter(this);
}

DetailImageLabel::~DetailImageLabel() = default;

void DetailImageLabel::setImage(const QString &url, const QSize &size)
{
    // A blank address leaves the present picture as it is.
    if (url.trimmed().isEmpty())
        return;
    // Loaded before setSize(), which scales whatever m_original holds.
    Utils::getPixFromPathBuffer(kPlaceholder, m_original);
    setSize(size);
    BasePicLabel::setImage(url, size);
}

void DetailImageLabel::setSize(const QSize &size)
{
    if (size == m_target)
        return;
    m_target = size;
    setPixmap(m_original);
    Q_EMIT sigSizeChanged(m_pixmap.size());
}

QSize DetailImageLabel::targetSize() const
{
    return m_target;
}

void DetailImageLabel::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    scalePixmap(m_pixmap, m_target);
    updateGeometry();
    update();
}

QPixmap DetailImageLabel::originalPicture() const
{
    return m_original;
}

QSize DetailImageLabel::sizeHint() const
{
    return m_pixmap.size();
}

void DetailImageLabel::scalePixmap(QPixmap &pixmap, const QSize &size)
{
    // Without a usable target the picture keeps its own size, and sizeHint() follows it.
    if (pixmap.isNull() || size.width() < 1 || size.height() < 1)
        return;
    // A picture of 400 x 200 for a target of 100 x 100 becomes 100 x 50.
    pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void DetailImageLabel::updatePicData(const QPixmap &pixmap)
{
    m_original = pixmap;
    setPixmap(m_original);
    Q_EMIT sigSizeChanged(m_pixmap.size());
}

void DetailImageLabel::paintEvent(QPaintEvent *event)
{
    BasePicLabel::paintEvent(event);
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius(), radius());
    painter.setClipPath(clip);
    // Stretched over the whole widget, so the proportions hold as long as the widget has those of
    // its size hint.
    painter.drawPixmap(rect(), m_pixmap);
}
