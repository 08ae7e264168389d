/*
 * Shows a banner picture with a badge in its corner and turns a left click into one of two
 * signals, chosen by m_picClickIsBig. setData passes an item on to setUri, setImage and
 * setWatermark, and the picture then arrives through updatePicData. The unscaled picture stays in
 * m_sourcePixmap, which serves both resizing and the big-picture signal. The painting helper is a
 * free function because other tiles draw with it too.
 */
#include "cards/filletedimagelabel.h"

#include "cards/cardresources.h"
#include "controls/tiplabels.h"
#include "controls/touchclickfilter.h"
#include "display/utils_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kPlaceholder = QStringLiteral(":/images/Placeholderimages/tribleBanner.png");

} // namespace

// Opens its own painter, so call it from the widget's paintEvent while no other painter is active
// on that widget. The picture's proportions are not kept: a square one on a 320 by 180 widget is
// flattened.
void paintRoundedPicture(QWidget *widget, int radius, const QPixmap &picture)
{
    QPainter painter(widget);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(widget->rect()), radius, radius, Qt::AbsoluteSize);
    painter.setClipPath(clip);
    painter.drawPixmap(widget->rect(), picture);
}

FilletedImageLabel::FilletedImageLabel(QWidget *parent)
    : BasePicLabel(parent)
    , m_badge(new AdsWatermarkLabel(this))
{
    CardResources::init();
    m_badge->hide();
    setAccessibleName(QStringLiteral("FilledImageLabel"));
    setRadius(8);
    setAdsWatermarkGeometry();
    new TouchClickFilter(this);
}

FilletedImageLabel::~FilletedImageLabel() = default;

void FilletedImageLabel::setData(const StoreService::_RotationChart_Data &data)
{
    m_data = data;
    setUri(m_data.uri, m_data.external_link_info);
    setImage(m_data.slider_image_url, QSize(0, 0));
    setWatermark(m_data.ad_type == 1);
}

// Clicks are judged by m_data and not by these copies, so calling setUri alone does not make the
// picture emit imageUri.
void FilletedImageLabel::setUri(const QString &uri, const StoreService::_WebGameInfo &info)
{
    m_uri = uri;
    m_webGameInfo = info;
    setAccessibleDescription(uri.isEmpty() ? info.uri : uri);
}

void FilletedImageLabel::setImage(const QString &url, const QSize &size)
{
    if (url.trimmed().isEmpty())
        return;
    // Set when the picture is asked for and not when it arrives, so an early click in big-picture
    // mode can report the placeholder.
    m_hasImage = true;
    Utils::getPixFromPathBuffer(kPlaceholder, m_sourcePixmap);
    setPixmap(m_sourcePixmap);
    BasePicLabel::setImage(url, size);
}

void FilletedImageLabel::updatePicData(const QPixmap &pixmap)
{
    m_sourcePixmap = pixmap;
    BasePicLabel::updatePicData(pixmap);
}

void FilletedImageLabel::setRectSize(const QSize &size)
{
    m_rectSize = size;
    resize(size);
}

void FilletedImageLabel::setIndex(int index)
{
    m_index = index;
}

void FilletedImageLabel::setPicClickIsBig()
{
    m_picClickIsBig = true;
}

void FilletedImageLabel::setWatermark(bool show)
{
    if (!show) {
        m_badge->hide();
        return;
    }
    // The place is worked out again before showing, since it depends on both the label's and the
    // badge's current width.
    setAdsWatermarkGeometry();
    m_badge->show();
    m_badge->raise();
}

void FilletedImageLabel::setAdsWatermarkGeometry()
{
    // With a label 320 wide and a badge of 30 the left edge is at 286, which leaves 4 pixels on
    // the right.
    m_badge->move(width() - m_badge->width() - 4, 4);
}

StoreService::_RotationChart_Data FilletedImageLabel::data() const
{
    return m_data;
}

QPixmap FilletedImageLabel::sourcePixmap() const
{
    return m_sourcePixmap;
}

AdsWatermarkLabel *FilletedImageLabel::badge() const
{
    return m_badge;
}

QSize FilletedImageLabel::rectSize() const
{
    return m_rectSize;
}

// Other buttons go straight to the base class, as does a release outside the picture unless
// big-picture mode is on. In that mode the base class gets every release, but only one inside is
// reported.
void FilletedImageLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() != Qt::LeftButton || (!m_picClickIsBig && !inside)) {
        BasePicLabel::mouseReleaseEvent(event);
        return;
    }
    if (!m_picClickIsBig) {
        if (!m_data.uri.isEmpty() || !m_data.external_link_info.uri.isEmpty())
            Q_EMIT imageUri(m_data);
        // The tile around a picture handles the click.
        event->ignore();
        return;
    }
    if (m_hasImage && inside)
        Q_EMIT imageClick(m_sourcePixmap, m_index);
    BasePicLabel::mouseReleaseEvent(event);
}

void FilletedImageLabel::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the picture covers what it draws; the badge is a child
    // widget and still appears above both.
    BasePicLabel::paintEvent(event);
    paintRoundedPicture(this, radius(), picture());
}

void FilletedImageLabel::resizeEvent(QResizeEvent *event)
{
    setPixmap(m_sourcePixmap);
    setAdsWatermarkGeometry();
    BasePicLabel::resizeEvent(event);
}
