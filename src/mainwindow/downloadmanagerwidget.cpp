/*
 * Draws the title bar's download indicator and the picture that flashes over it. The indicator
 * paints a still arrow or the current movie frame, chosen by one running flag, and the movie's
 * frame signal requests repaints while it runs. The flash is a child widget with its own timer:
 * starting it looks up a cached picture, then ticks raise and lower an opacity that its paint code
 * reads. It does not depend on the running flag, but stopping the indicator also ends and hides
 * it.
 */
#include "mainwindow/downloadmanagerwidget.h"

#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "display/utils_display.h"
#include "mainwindow/mainwindowresources.h"

#include <QEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int kIndicatorSize = 38;
constexpr int kDiscSize = 26;

// The centre in whole pixels, rounded towards the top left for an even size: a width of 38 gives
// (38 - 1) / 2 = 18.
QPoint centreOf(const QWidget *widget)
{
    return QPoint((widget->width() - 1) / 2, (widget->height() - 1) / 2);
}

} // namespace

AppIcon::AppIcon(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    // 500 / 20 gives a tick of 25 ms. slotTimeout derives its opacity step from this interval, so
    // changing it alters both the tick and the number of steps.
    m_timer->setInterval(m_period / 20);
    initConnections();
}

AppIcon::~AppIcon() = default;

void AppIcon::initConnections()
{
    connect(m_timer, &QTimer::timeout, this, &AppIcon::slotTimeout);
}

void AppIcon::start(const QString &url)
{
    m_url = url;
    m_picture = QPixmap();
    ImageManager::CacheData data;
    // The cache may be null. Without a cache, a cached file or a readable image the fade still
    // runs, with the white disc alone.
    ImageManager *cache = CSingleton<ImageManager>::existingInstance();
    if (cache && cache->isLocalCache(url, QSize(0, 0), data)) {
        QImage image;
        if (Utils::getPixFromPath(data.path, image))
            m_picture = QPixmap::fromImage(image);
    }
    // A finished fade leaves this false; without the reset the first tick would find opacity 0.0
    // on the way down and stop the timer at once.
    m_rising = true;
    m_opacity = 0.0;
    update();
    m_timer->start();
}

void AppIcon::stop()
{
    m_timer->stop();
    m_rising = true;
    m_opacity = 0.0;
    update();
}

double AppIcon::opacity() const
{
    return m_opacity;
}

bool AppIcon::hasPicture() const
{
    return !m_picture.isNull();
}

QTimer *AppIcon::fadeTimer() const
{
    return m_timer;
}

void AppIcon::slotTimeout()
{
    // One step per tick: 1 / 25 ms, about 1.25 s in and out again.
    const double step = 1.0 / m_timer->interval();
    if (m_opacity >= 1.0) {
        // The turn happens within one tick: at 1.0 the direction flips and the step below already
        // subtracts, giving 0.96.
        m_rising = false;
    } else if (m_opacity <= 0.0 && !m_rising) {
        // A fresh start also has opacity 0.0, but it is rising and so does not end here. The
        // widget stays shown, fully transparent, until stopDownload hides it.
        m_timer->stop();
        return;
    }
    m_opacity += m_rising ? step : -step;
    update();
}

void AppIcon::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintIcon(painter);
    QWidget::paintEvent(event);
}

void AppIcon::paintIcon(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.save();
    m_center = centreOf(this);
    // With the centre at 18 the disc starts at x 5 and y 6 and is 26 pixels wide and high.
    const QRect square(m_center.x() - kDiscSize / 2, m_center.y() - 12, kDiscSize, kDiscSize);
    QPainterPath path;
    path.addRoundedRect(square, 99, 99, Qt::AbsoluteSize);
    painter.setOpacity(m_opacity);
    painter.setClipPath(path, Qt::ReplaceClip);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    if (!m_picture.isNull())
        painter.drawPixmap(square, m_picture, m_picture.rect());
    painter.restore();
}

DownloadManagerWidget::DownloadManagerWidget(QWidget *parent)
    : QWidget(parent)
{
    MainwindowResources::init();
    m_icon = new AppIcon(this);
    setFocusPolicy(Qt::WheelFocus);
    setFixedSize(m_size, m_size);
    m_icon->setFixedSize(m_size, m_size);
    m_icon->hide();
    m_movie = new QMovie(QStringLiteral(":/images/running_arrow.gif"), QByteArray(), this);
    // Frames drive the repaints; the movie stands still while nothing runs.
    connect(m_movie, &QMovie::frameChanged, this, &DownloadManagerWidget::onTimeOut);
}

DownloadManagerWidget::~DownloadManagerWidget() = default;

void DownloadManagerWidget::startDownload()
{
    m_running = true;
    if (m_movie->state() != QMovie::Running)
        m_movie->start();
    update();
}

void DownloadManagerWidget::stopDownload()
{
    m_icon->stop();
    m_icon->hide();
    m_movie->stop();
    m_running = false;
    update();
}

void DownloadManagerWidget::setIconRuning(const QString &iconUrl)
{
    m_icon->show();
    m_icon->raise();
    m_icon->start(iconUrl);
}

bool DownloadManagerWidget::isRunning() const
{
    return m_running;
}

QMovie *DownloadManagerWidget::movie() const
{
    return m_movie;
}

AppIcon *DownloadManagerWidget::appIcon() const
{
    return m_icon;
}

void DownloadManagerWidget::onTimeOut()
{
    update();
}

bool DownloadManagerWidget::event(QEvent *event)
{
    switch (event->type()) {
    // Presses are consumed so that they do not travel on to the parent widget. A double click
    // yields two signals, as both of its releases pass through the case below.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Q_EMIT clicked();
        // Returning without QWidget::event keeps mouseReleaseEvent from emitting the signal a
        // second time.
        return true;
    default:
        return QWidget::event(event);
    }
}

void DownloadManagerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases end in event(); this is reached only by direct calls.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void DownloadManagerWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.save();
    m_center = centreOf(this);
    paintArrow(&painter);
    painter.restore();
    QWidget::paintEvent(event);
}

void DownloadManagerWidget::paintArrow(QPainter *painter)
{
    const QRect square(m_center.x() - m_radius, m_center.y() - m_radius + 1, kIndicatorSize, kIndicatorSize);
    if (m_running) {
        const QPixmap frame = m_movie->currentPixmap();
        painter->drawPixmap(square, frame, frame.rect());
        painter->setPen(QColor(0xff, 0, 0));
        painter->setBrush(QColor(0xff, 0, 0));
        // A circle 6 pixels across that touches the right edge: its left side is at 38 - 6 = 32.
        painter->drawRoundedRect(QRect(width() - 6, 6, 6, 6), 3, 3, Qt::AbsoluteSize);
    } else {
        const QPixmap still = Utils::renderSVG(QStringLiteral(":/images/stop_arrow.svg"), QSize(38, 38));
        painter->drawPixmap(square, still, still.rect());
    }
}
