#include "cards/bigpicturezoomwidget.h"

#include "cache/imagemanager.h"
#include "cards/cardresources.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/tilecolours.h"
#include "controls/tiplabels.h"
#include "controls/touchclickfilter.h"
#include "display/utils_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString kPlaceholder = QStringLiteral(":/images/Placeholderimages/bigBanner.png");
// Above this width the texts take their wide sizes.
constexpr int kNarrowWidth = 984;
constexpr int kRadius = 12;

} // namespace

BigPictureZoomWidget::BigPictureZoomWidget(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new AutoWrapedTextLabel(this))
    , m_subTitleLabel(new AutoWrapedTextLabel(this))
    , m_adsWatermarkLabel(new AdsWatermarkLabel(this))
{
    CardResources::init();
    setAccessibleName(QStringLiteral("BigPictureZoomWidget"));
    initUI();
    initConnections();
    new TouchClickFilter(this);
}

BigPictureZoomWidget::~BigPictureZoomWidget() = default;

void BigPictureZoomWidget::initUI()
{
    QFont title = Utils::getBoldFont();
    title.setPixelSize(38);
    m_titleLabel->setFont(title);
    QFont subTitle = Utils::getRegularFont();
    subTitle.setPixelSize(20);
    m_subTitleLabel->setFont(subTitle);
    for (AutoWrapedTextLabel *label : {m_titleLabel, m_subTitleLabel})
        setTileTextColour(label, Qt::white);
    setTitleLineHeight();
    setTextWidgetGeometry();
    setAdsWatermarkGeometry();
    m_adsWatermarkLabel->hide();
}

void BigPictureZoomWidget::initConnections()
{
    connect(m_titleLabel, &AutoWrapedTextLabel::sig_sizeChanged, this, &BigPictureZoomWidget::setTextWidgetGeometry);
    connect(m_subTitleLabel, &AutoWrapedTextLabel::sig_sizeChanged, this,
            &BigPictureZoomWidget::setTextWidgetGeometry);
    // Every picture widget hears every finished download, on this thread.
    connect(CSingleton<ImageManager>::getInstace(), &ImageManager::sigDownloadImageFinished, this,
            &BigPictureZoomWidget::slotDownloadImageFinished, Qt::QueuedConnection);
}

void BigPictureZoomWidget::updateData(const StoreService::_RotationChart_Data &data)
{
    m_data = data;
    for (AutoWrapedTextLabel *label : {m_titleLabel, m_subTitleLabel})
        label->setFixedWidth(width() / 2);
    setTitleLineHeight();
    m_bgImageUrl = m_data.slider_bg_image_url;
    m_imageUrl = m_data.slider_image_url;
    m_titleLabel->setText(m_data.main_title);
    m_subTitleLabel->setText(m_data.sub_title);

    // Server data: only the cache's entry for it, which takes web addresses
    // and resources and refuses the rest.
    ImageManager *cache = CSingleton<ImageManager>::getInstace();
    // The cache answers every address but an empty one.
    m_bgImagePending = !m_bgImageUrl.isEmpty();
    m_itemImagePending = !m_imageUrl.isEmpty();
    cache->downloadImageUrl(m_bgImageUrl, QSize(0, 0));
    Utils::getPixFromPathBuffer(kPlaceholder, m_bgPixmap);
    m_scaledBgPixmap = scaledForSize(m_bgPixmap);
    cache->downloadImageUrl(m_imageUrl, QSize(0, 0));
    Utils::getPixFromPathBuffer(kPlaceholder, m_itemPixmap);
    m_scaledItemPixmap = scaledForSize(m_itemPixmap);

    setTextWidgetGeometry();
    setAdsWatermarkGeometry();
    if (m_data.ad_type == 1) {
        m_adsWatermarkLabel->show();
        m_adsWatermarkLabel->raise();
    }
    update();
}

StoreService::_RotationChart_Data BigPictureZoomWidget::data() const
{
    return m_data;
}

QPixmap BigPictureZoomWidget::backgroundPicture() const
{
    return m_bgPixmap;
}

QPixmap BigPictureZoomWidget::foregroundPicture() const
{
    return m_itemPixmap;
}

bool BigPictureZoomWidget::waitsForPictures() const
{
    return m_bgImagePending || m_itemImagePending;
}

AutoWrapedTextLabel *BigPictureZoomWidget::titleLabel() const
{
    return m_titleLabel;
}

AutoWrapedTextLabel *BigPictureZoomWidget::subTitleLabel() const
{
    return m_subTitleLabel;
}

AdsWatermarkLabel *BigPictureZoomWidget::badge() const
{
    return m_adsWatermarkLabel;
}

void BigPictureZoomWidget::slotDownloadImageFinished(QString url, const QSize &iSize, QString imagePath,
                                                     const QImage &iPixmap)
{
    Q_UNUSED(iSize)
    Q_UNUSED(imagePath)
    bool matched = false;
    if (url == m_bgImageUrl) {
        m_bgImagePending = false;
        m_bgPixmap = QPixmap::fromImage(iPixmap);
        m_scaledBgPixmap = scaledForSize(m_bgPixmap);
        matched = true;
    }
    if (url == m_imageUrl) {
        m_itemImagePending = false;
        m_itemPixmap = QPixmap::fromImage(iPixmap);
        m_scaledItemPixmap = scaledForSize(m_itemPixmap);
        matched = true;
    }
    if (matched)
        update();
}

QPixmap BigPictureZoomWidget::scaledForSize(const QPixmap &pixmap) const
{
    if (pixmap.isNull() || width() < 1 || height() < 1)
        return pixmap;
    const double ratio = Utils::getScreenResolution();
    const QSize target(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    return pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void BigPictureZoomWidget::setTitleLineHeight()
{
    m_titleLabel->setLineHeight(m_titleLineHeight);
    m_subTitleLabel->setLineHeight(m_subTitleLineHeight);
}

void BigPictureZoomWidget::setTextWidgetGeometry()
{
    // The labels report their own resizes, which land here again.
    if (m_placingTexts)
        return;
    m_placingTexts = true;
    const int w = width();
    const int h = height();
    const bool wide = w > kNarrowWidth;
    const auto place = [](AutoWrapedTextLabel *label, int pixelSize, int lineHeight) {
        QFont font = label->font();
        if (font.pixelSize() == pixelSize && label->lineHeight() == lineHeight)
            return;
        font.setPixelSize(pixelSize);
        label->setFont(font);
        label->setLineHeight(lineHeight);
        label->setText(label->text());
    };
    place(m_titleLabel, wide ? 38 : 28, wide ? m_titleLineHeight : 40);
    place(m_subTitleLabel, wide ? 20 : 14, wide ? m_subTitleLineHeight : 22);
    const int labelWidth = int(0.46 * w);
    m_titleLabel->setFixedWidth(labelWidth);
    m_subTitleLabel->setFixedWidth(labelWidth);
    const int x = int(0.04 * w);
    m_titleLabel->move(x, int(0.23 * h));
    m_subTitleLabel->move(x, int(0.23 * h + m_titleLabel->height() + 7));
    m_placingTexts = false;
}

void BigPictureZoomWidget::setAdsWatermarkGeometry()
{
    m_adsWatermarkLabel->move(32, height() - m_adsWatermarkLabel->height() - 16);
}

QRect BigPictureZoomWidget::panelRect() const
{
    const int panel = int(0.89 * height());
    return QRect(0, height() - panel, width(), panel);
}

QRect BigPictureZoomWidget::foregroundRect() const
{
    const int foreground = int(m_itemWidthRatio * height());
    return QRect(width() - foreground, 0, foreground, height());
}

void BigPictureZoomWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scaledBgPixmap = scaledForSize(m_bgPixmap);
    m_scaledItemPixmap = scaledForSize(m_itemPixmap);
    setTextWidgetGeometry();
    setAdsWatermarkGeometry();
    update();
}

void BigPictureZoomWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        drawBackGround(painter, event);
        drawItemPixmap(painter, event);
    }
    QWidget::paintEvent(event);
}

void BigPictureZoomWidget::drawBackGround(QPainter &painter, QPaintEvent *event)
{
    Q_UNUSED(event)
    painter.save();
    const QRect panel = panelRect();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(panel), kRadius, kRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(panel, m_scaledBgPixmap);
    painter.restore();
}

void BigPictureZoomWidget::drawItemPixmap(QPainter &painter, QPaintEvent *event)
{
    Q_UNUSED(event)
    painter.save();
    const int w = width();
    const int h = height();
    // Only the bottom right corner stays round, over the panel's corner.
    QPainterPath clip;
    clip.setFillRule(Qt::WindingFill);
    clip.addRoundedRect(QRectF(0, 0, w, h), kRadius, kRadius);
    clip.addRect(0, 0, kRadius, kRadius);
    clip.addRect(w - kRadius, 0, kRadius, kRadius);
    clip.addRect(0, h - kRadius, kRadius, kRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(foregroundRect(), m_scaledItemPixmap);
    painter.restore();
}

void BigPictureZoomWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void BigPictureZoomWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT imageUri(m_data);
    event->accept();
}

void BigPictureZoomWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void BigPictureZoomWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
