/*
 * Links a label to the shared picture loader. A request leaves through setImage(), and the picture
 * comes back through updatePicData() to setPixmap(), which keeps a scaled copy for subclasses to
 * paint.
 */
#include "controls/basepiclabel.h"

#include "controls/picasynloading.h"
#include "display/utils_display.h"

#include <QMouseEvent>

#include <cmath>

BasePicLabel::BasePicLabel(QWidget *parent)
    : QLabel(parent)
{
}

BasePicLabel::~BasePicLabel()
{
    // A loader that was never made has never heard of this label.
    if (picAsynLoading *loader = CSingleton<picAsynLoading>::existingInstance())
        loader->destructPicLab(this);
}

void BasePicLabel::setImage(const QString &url, const QSize &size)
{
    if (picAsynLoading *loader = CSingleton<picAsynLoading>::getInstace())
        loader->getImageData(url, this, size);
}

void BasePicLabel::setPixmap(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    m_pixmap = pixmap;
    // Scaled once, to the size the label has now; a later resize does not scale it again.
    scalePixmap(m_pixmap, size());
    update();
}

void BasePicLabel::updatePicData(const QPixmap &pixmap)
{
    setPixmap(pixmap);
}

QPixmap BasePicLabel::picture() const
{
    return m_pixmap;
}

void BasePicLabel::setRadius(int radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged(radius);
}

int BasePicLabel::radius() const
{
    return m_radius;
}

void BasePicLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void BasePicLabel::scalePixmap(QPixmap &pixmap, const QSize &size)
{
    if (size.width() < 1 || size.height() < 1)
        return;
    const double ratio = Utils::getScreenResolution();
    // A 40 x 40 label at a ratio of 1.5 gives a target of 60 x 60, into which a 100 x 50 picture
    // fits as 60 x 30.
    const QSize target(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    pixmap = pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
