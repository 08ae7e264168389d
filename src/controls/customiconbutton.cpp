/*
 * Draws two small widgets from an SVG document that is recoloured just before it is rendered.
 * Mouse and hover events set flags, send the signals and ask for a repaint; paintEvent then
 * derives colour and opacity from the flags. One document therefore serves all states, and setIcon
 * only has to replace it.
 */
#include "controls/customiconbutton.h"

#include "controls/controlsresources.h"
#include "controls/inkcolour.h"
#include "controls/svgicon.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QMouseEvent>
#include <QPainter>

CustomIconButton::CustomIconButton(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(28, 28);
}

CustomIconButton::~CustomIconButton() = default;

void CustomIconButton::setIcon(const QString &path)
{
    if (SvgIcon::load(path, m_icon))
        update();
}

void CustomIconButton::setIconSize(const QSize &size)
{
    m_iconSize = size;
    update();
}

QSize CustomIconButton::iconSize() const
{
    return m_iconSize;
}

void CustomIconButton::setRadius(int radius)
{
    m_radius = radius;
    update();
}

int CustomIconButton::radius() const
{
    return m_radius;
}

bool CustomIconButton::isPressed() const
{
    return m_pressed;
}

bool CustomIconButton::isHovered() const
{
    return m_hovered;
}

bool CustomIconButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click; without this case it would not
    // look pressed.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_pressed = true;
            update();
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release after the pointer was dragged off the button does not click. The signal goes
        // out while isPressed() is still true.
        if (mouse->button() == Qt::LeftButton && rect().contains(mouse->position().toPoint()))
            Q_EMIT clicked();
        m_pressed = false;
        update();
        break;
    }
    case QEvent::MouseMove:
        // Ends the move here. QWidget would ignore it, and it would travel on to the parent.
        return true;
    case QEvent::Enter:
        m_hovered = true;
        update();
        break;
    case QEvent::Leave:
        m_hovered = false;
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CustomIconButton::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class's paintEvent runs.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        // Pressing deepens the face from 0.05 to 0.1, but only while hovered; otherwise there is
        // no face.
        painter.setBrush(m_hovered ? inkColour(this, m_pressed ? 0.1 : 0.05) : QColor(Qt::transparent));
        painter.drawRoundedRect(rect(), m_radius, m_radius);

        // Centred: a 20-pixel icon in a 28-pixel button starts at (28 - 20) / 2 = 4.
        const QRect iconRect((width() - m_iconSize.width()) / 2, (height() - m_iconSize.height()) / 2,
                             m_iconSize.width(), m_iconSize.height());
        const QPalette application = Rvk::Gui::DGuiApplicationHelper::applicationPalette();
        // The accent is the application's, read in this widget's own colour group.
        const QColor colour = m_pressed ? application.color(palette().currentColorGroup(), QPalette::Highlight)
                                        : inkColour(this);
        SvgIcon::recolour(m_icon, colour, m_hovered ? QStringLiteral("1") : QStringLiteral("0.7"));
        SvgIcon::render(m_icon, &painter, iconRect);
    }
    QWidget::paintEvent(event);
}

HelpWidget::HelpWidget(QWidget *parent)
    : QWidget(parent)
{
    // The picture set below lives in the library's resources, which have to be registered before
    // it can be read.
    ControlsResources::init();
    setFixedSize(16, 16);
    setIcon(QStringLiteral(":/images/PackageModeIcons/help.svg"));
}

HelpWidget::~HelpWidget() = default;

void HelpWidget::setIcon(const QString &path)
{
    SvgIcon::load(path, m_icon);
}

void HelpWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    Q_EMIT hovered(true);
    update();
}

void HelpWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    Q_EMIT hovered(false);
    update();
}

void HelpWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Both colours come from the widget's own palette, so one set by its owner takes effect.
        const QColor colour = palette().color(m_hovered ? QPalette::Highlight : QPalette::WindowText);
        SvgIcon::recolour(m_icon, colour, QStringLiteral("1.00"));
        SvgIcon::render(m_icon, &painter, rect());
        painter.restore();
    }
    QWidget::paintEvent(event);
}
