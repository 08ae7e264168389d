/*
 * Paints pictures clipped to a rounded outline, for a general picture widget and for a round
 * avatar. Both pass a picture's address to BasePicLabel and draw the stored m_pixmap over QLabel's
 * own painting. The first starts from a placeholder and lets an icon take the picture's place; the
 * second keeps its present picture and uses m_pending to drop a result it no longer waits for.
 */
#include "controls/imageitem.h"

#include "controls/controlsresources.h"
#include "display/utils_display.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString kPlaceholder = QStringLiteral(":/images/Placeholderimages/appIcon.png");
const QString kDefaultAvatar = QStringLiteral(":/images/defaultUserAvatar.jpg");
const QString kRedDot = QStringLiteral(":/images/redPoint.svg");

// The stored picture over the whole label, inside its rounded corners.
void paintClipped(QWidget *label, int radius, const QPixmap &pixmap, const QIcon &icon)
{
    QPainter painter(label);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // Qt limits the radius to half the side, so a radius of 99 on a 40x40 label acts as 20 and
    // gives a circle.
    clip.addRoundedRect(QRectF(label->rect()), radius, radius, Qt::AbsoluteSize);
    painter.setClipPath(clip);
    if (icon.isNull()) {
        painter.drawPixmap(label->rect(), pixmap);
        return;
    }
    const double ratio = Utils::getScreenResolution();
    // The icon is asked for in physical pixels to stay sharp on scaled screens: a 40x40 label at
    // ratio 1.5 asks for 60x60.
    const QSize physical(int(std::lround(label->width() * ratio)), int(std::lround(label->height() * ratio)));
    QPixmap drawn = icon.pixmap(physical, QIcon::Normal, QIcon::Off);
    drawn.setDevicePixelRatio(ratio);
    painter.drawPixmap(label->rect(), drawn);
}

} // namespace

ImageItem::ImageItem(QWidget *parent)
    : BasePicLabel(parent)
{
    ControlsResources::init();
    setAccessibleName(QStringLiteral("ImageItem"));
    setRadius(8);
}

ImageItem::~ImageItem() = default;

void ImageItem::setImage(const QString &url, const QSize &size)
{
    if (url.trimmed().isEmpty())
        return;
    setAccessibleDescription(url);
    // The placeholder goes in before the request, so it cannot overwrite the picture asked for.
    // Once an icon is set neither is seen, since painting prefers the icon.
    Utils::getPixFromPathBuffer(kPlaceholder, m_pixmap);
    setPixmap(m_pixmap);
    BasePicLabel::setImage(url, size);
}

void ImageItem::setIcon(const QIcon &icon)
{
    if (icon.isNull())
        return;
    m_icon = icon;
    update();
}

QIcon ImageItem::icon() const
{
    return m_icon;
}

void ImageItem::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    paintClipped(this, radius(), m_pixmap, m_icon);
}

UserAvatar::UserAvatar(QWidget *parent)
    : BasePicLabel(parent)
    , m_redDot(new QLabel(this))
{
    ControlsResources::init();
    m_redDot->setFixedSize(10, 10);
    m_redDot->setPixmap(Utils::renderSVG(kRedDot, QSize(10, 10)));
    m_redDot->hide();
    // A circle at any size up to 198 pixels.
    setRadius(99);
    QPixmap avatar;
    if (Utils::getPixFromPathBuffer(kDefaultAvatar, avatar))
        setPixmap(avatar);
}

UserAvatar::~UserAvatar() = default;

void UserAvatar::setImage(const QString &url, const QSize &size)
{
    if (url.trimmed().isEmpty())
        return;
    // Set before the request, because updatePicData drops whatever arrives while the flag is
    // false.
    m_pending = true;
    BasePicLabel::setImage(url, size);
}

void UserAvatar::setPixmap(const QPixmap &pixmap)
{
    m_pending = false;
    BasePicLabel::setPixmap(pixmap);
}

void UserAvatar::updatePicData(const QPixmap &pixmap)
{
    if (!m_pending)
        return;
    // This clears the flag too, so a further result is taken only after another setImage.
    setPixmap(pixmap);
}

void UserAvatar::setIsNeedtips(bool need)
{
    m_needTips = need;
    m_redDot->setVisible(need);
    if (need)
        m_redDot->raise();
}

bool UserAvatar::isNeedtips() const
{
    return m_needTips;
}

QLabel *UserAvatar::redDot() const
{
    return m_redDot;
}

void UserAvatar::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    paintClipped(this, radius(), m_pixmap, QIcon());
}

void UserAvatar::resizeEvent(QResizeEvent *event)
{
    BasePicLabel::resizeEvent(event);
    // The dot is 10 pixels wide and overlaps the corner: at a width of 40 it starts at x 33 and y
    // -2. A child is clipped to its parent, so 7 by 8 pixels of it can show.
    m_redDot->move(width() - 7, -2);
}
