/*
 * Paints a plain cover with the application icon and fades it out once through an opacity effect
 * on the whole widget. The constructor prepares the icon and the effect, startFadeAnimation drives
 * the effect's opacity from 1 to 0, and the end of the animation is passed on as
 * sigAnimationFinished.
 */
#include "mainwindow/mainwindowhoverwidget.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

constexpr int kIconSize = 64;
constexpr int kFadeMs = 500;

} // namespace

MainWindowHoverWidget::MainWindowHoverWidget(QWidget *parent)
    : QWidget(parent)
    , m_effect(new QGraphicsOpacityEffect(this))
{
    setAccessibleName(QStringLiteral("MainWindowHoverWidget"));
    m_effect->setOpacity(1.0);
    setGraphicsEffect(m_effect);
    QIcon icon = QIcon::fromTheme(QStringLiteral("orvane-ware-loft"));
    if (icon.isNull())
        icon = QApplication::windowIcon();
    m_icon = icon.pixmap(QSize(kIconSize, kIconSize), QIcon::Normal, QIcon::Off);
}

MainWindowHoverWidget::~MainWindowHoverWidget() = default;

void MainWindowHoverWidget::startFadeAnimation()
{
    if (m_animation)
        return;
    m_animation = new QPropertyAnimation(m_effect, "opacity", this);
    connect(m_animation, &QPropertyAnimation::finished, this, &MainWindowHoverWidget::sigAnimationFinished);
    m_animation->setDuration(kFadeMs);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    // KeepWhenStopped keeps m_animation valid after the fade, so a later call still returns early
    // and doesn't emit the signal again.
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

QPropertyAnimation *MainWindowHoverWidget::animation() const
{
    return m_animation;
}

void MainWindowHoverWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::transparent);
    // The window's colour, so the cover matches either palette.
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRect(rect());
    // The icon ends 30 px above the centre: on an 800 x 600 cover its top left corner is at (367,
    // 205) and its lower edge at 269, with the centre at 299.
    if (!m_icon.isNull())
        painter.drawPixmap(rect().center() - QPoint(kIconSize / 2, 94), m_icon);
    QWidget::paintEvent(event);
}
