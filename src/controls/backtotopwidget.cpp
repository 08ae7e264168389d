#include "controls/backtotopwidget.h"

#include "common/utils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {
constexpr int kSide = 48;
constexpr int kFlyUpMs = 300;
} // namespace

BackToTopWidget::BackToTopWidget(QWidget *parent)
    : QWidget(parent)
    , m_flyUp(new QPropertyAnimation(this, "pos", this))
{
    setAccessibleName(QStringLiteral("BackToTopWidget"));
    setFixedSize(kSide, kSide);
    m_icon = Utils::renderSVG(QStringLiteral(":/images/top.svg"), QSize(24, 24));
    m_flyUp->setDuration(kFlyUpMs);
    m_flyUp->setEasingCurve(QEasingCurve::InCubic);
    // Gone once it has flown; the host shows it again at its place.
    connect(m_flyUp, &QPropertyAnimation::finished, this, [this]() {
        hide();
        move(m_flyUp->startValue().toPoint());
    });
}

void BackToTopWidget::setArgs(int x, int y, const QRect &stackGeometry, const QSize &stackSize)
{
    m_stackGeometry = stackGeometry;
    m_stackSize = stackSize;
    if (m_flyUp->state() == QAbstractAnimation::Running)
        return;
    move(x, y);
    m_flyUp->setStartValue(QPoint(x, y));
    m_flyUp->setEndValue(QPoint(x, stackGeometry.top() - height()));
}

QAbstractAnimation::State BackToTopWidget::getAnimationState() const
{
    return m_flyUp->state();
}

void BackToTopWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
        m_flyUp->start();
    }
    QWidget::mouseReleaseEvent(event);
}

void BackToTopWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addEllipse(QRectF(rect()));
    painter.fillPath(tile, QColor(0, 129, 255));
    const QSize iconSize = m_icon.deviceIndependentSize().toSize();
    painter.drawPixmap((width() - iconSize.width()) / 2, (height() - iconSize.height()) / 2, m_icon);
}
