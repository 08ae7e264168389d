/*
 * Draws a rounded box with an arrow on the middle of one side, a soft shadow and an optional
 * border, and holds one content widget inside. The widget is larger than the box: arrowMargins()
 * reserves room for shadow and arrow, resizeWithContent() adds it to the body size, and bodyRect()
 * takes it off again for placing and painting. Setters that change this geometry go through
 * resizeWithContent(), while those that change only the look ask for a repaint. A layout request
 * from the content leads to the same resizing.
 */
#include "rvk/widget/darrowrectangle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DArrowRectangle::DArrowRectangle(ArrowDirection direction, QWidget *parent)
    : DArrowRectangle(direction, FloatWindow, parent)
{
}

DArrowRectangle::DArrowRectangle(ArrowDirection direction, FloatMode floatMode, QWidget *parent)
    : QWidget(parent)
    , m_direction(direction)
    , m_floatMode(floatMode)
{
    // In this mode the widget becomes a frameless top-level window even when it has a parent.
    // Otherwise the default flags stay, and with a parent it is an ordinary child.
    if (floatMode == FloatWindow)
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // The shadow, the rounded corners and the space beside the arrow must let the background show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
}

DArrowRectangle::~DArrowRectangle() = default;

DArrowRectangle::ArrowDirection DArrowRectangle::arrowDirection() const
{
    return m_direction;
}

void DArrowRectangle::setArrowDirection(ArrowDirection direction)
{
    m_direction = direction;
    // The arrow's strip moves to another side, so both the total size and the content's place can
    // change.
    resizeWithContent();
}

DArrowRectangle::FloatMode DArrowRectangle::floatMode() const
{
    return m_floatMode;
}

// This is the height of the body alone, without shadow and arrow. A negative value means that the
// content decides, see resizeWithContent().
void DArrowRectangle::setHeight(int height)
{
    m_height = height;
    resizeWithContent();
}

void DArrowRectangle::setWidth(int width)
{
    m_width = width;
    resizeWithContent();
}

int DArrowRectangle::radius() const
{
    return m_radius;
}

void DArrowRectangle::setRadius(int radius)
{
    m_radius = radius;
    update();
}

int DArrowRectangle::arrowWidth() const
{
    return m_arrowWidth;
}

void DArrowRectangle::setArrowWidth(int width)
{
    m_arrowWidth = width;
    // The width runs along the side of the body and takes no margin, so a repaint is enough,
    // unlike for the arrow's height.
    update();
}

int DArrowRectangle::arrowHeight() const
{
    return m_arrowHeight;
}

void DArrowRectangle::setArrowHeight(int height)
{
    m_arrowHeight = height;
    resizeWithContent();
}

QColor DArrowRectangle::backgroundColor() const
{
    // Until a valid colour is set, the palette's tool tip colour is used; setting an invalid
    // QColor returns to it.
    return m_background.isValid() ? m_background : palette().color(QPalette::ToolTipBase);
}

void DArrowRectangle::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QColor DArrowRectangle::borderColor() const
{
    return m_border.isValid() ? m_border : QColor(0, 0, 0, 26);
}

void DArrowRectangle::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

int DArrowRectangle::borderWidth() const
{
    return m_borderWidth;
}

void DArrowRectangle::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

qreal DArrowRectangle::shadowBlurRadius() const
{
    return m_shadowBlurRadius;
}

void DArrowRectangle::setShadowBlurRadius(qreal radius)
{
    m_shadowBlurRadius = radius;
    resizeWithContent();
}

void DArrowRectangle::setContent(QWidget *content)
{
    m_content = content;
    if (content) {
        content->setParent(this);
        // Changing the parent hides a widget, so it has to be shown again here.
        content->show();
    }
    resizeWithContent();
}

QWidget *DArrowRectangle::getContent() const
{
    return m_content;
}

QMargins DArrowRectangle::arrowMargins() const
{
    // The shadow takes the same room on four sides and the arrow adds its height on its own side.
    // With a blur radius of 10, an arrow height of 8 and ArrowTop, the margins are 10 left, 18
    // top, 10 right and 10 bottom.
    const int shadow = qRound(m_shadowBlurRadius);
    QMargins margins(shadow, shadow, shadow, shadow);
    switch (m_direction) {
    case ArrowLeft:
        margins.setLeft(margins.left() + m_arrowHeight);
        break;
    case ArrowRight:
        margins.setRight(margins.right() + m_arrowHeight);
        break;
    case ArrowTop:
        margins.setTop(margins.top() + m_arrowHeight);
        break;
    case ArrowBottom:
        margins.setBottom(margins.bottom() + m_arrowHeight);
        break;
    }
    return margins;
}

QRect DArrowRectangle::bodyRect() const
{
    return rect().marginsRemoved(arrowMargins());
}

void DArrowRectangle::resizeWithContent()
{
    QSize body(m_width, m_height);
    if (m_content) {
        // A fixed side stays; another follows the content's size hint.
        const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
        const int contentWidth =
            m_content->minimumWidth() == m_content->maximumWidth() ? m_content->minimumWidth() : hint.width();
        const int contentHeight =
            m_content->minimumHeight() == m_content->maximumHeight() ? m_content->minimumHeight() : hint.height();
        // Zero or more is a size set by the caller and wins over the content; a negative value is
        // still open and is filled in here.
        if (body.width() < 0)
            body.setWidth(contentWidth);
        if (body.height() < 0)
            body.setHeight(contentHeight);
    }
    // Without content an open side is still negative at this point and becomes 0.
    body = body.expandedTo(QSize(0, 0));
    const QMargins margins = arrowMargins();
    const QSize whole(body.width() + margins.left() + margins.right(), body.height() + margins.top() + margins.bottom());
    if (size() != whole)
        resize(whole);
    // Needed even when the total size stays the same: turning the arrow from left to right keeps
    // the width but shifts the body.
    placeContent();
    update();
}

void DArrowRectangle::placeContent()
{
    if (!m_content)
        return;
    const QRect body = bodyRect();
    m_content->move(body.topLeft());
    // The minimum is applied last and so wins over both the body and the maximum. Content that may
    // not grow to the body's size stays in its top left corner.
    m_content->resize(body.size().boundedTo(m_content->maximumSize()).expandedTo(m_content->minimumSize()));
}

// The point (x, y) is where the tip of the arrow goes, in screen coordinates for a window and in
// the parent's for a child. Margin minus arrow height leaves the shadow: with margins.top() 18,
// arrow height 8 and y 100, the widget's top is at 90 and the tip is drawn 10 below it, at 100.
void DArrowRectangle::show(int x, int y)
{
    // The offsets below use width() and height(), so the size must be settled first.
    resizeWithContent();
    QPoint topLeft;
    const QMargins margins = arrowMargins();
    switch (m_direction) {
    case ArrowTop:
        topLeft = QPoint(x - width() / 2, y - margins.top() + m_arrowHeight);
        break;
    case ArrowBottom:
        topLeft = QPoint(x - width() / 2, y - height() + margins.bottom() - m_arrowHeight);
        break;
    case ArrowLeft:
        topLeft = QPoint(x - margins.left() + m_arrowHeight, y - height() / 2);
        break;
    case ArrowRight:
        topLeft = QPoint(x - width() + margins.right() - m_arrowHeight, y - height() / 2);
        break;
    }
    move(topLeft);
    QWidget::show();
    raise();
}

bool DArrowRectangle::event(QEvent *event)
{
    // The content asks for another size.
    if (event->type() == QEvent::LayoutRequest)
        resizeWithContent();
    return QWidget::event(event);
}

void DArrowRectangle::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, m_radius, m_radius);
    // The arrow stands on the middle of its side.
    const qreal half = m_arrowWidth / 2.0;
    QPolygonF arrow;
    const QPointF c = body.center();
    switch (m_direction) {
    case ArrowTop:
        // The base lies one pixel inside the body, so the two shapes overlap and unite without a
        // seam.
        arrow << QPointF(c.x() - half, body.top() + 1) << QPointF(c.x(), body.top() - m_arrowHeight)
              << QPointF(c.x() + half, body.top() + 1);
        break;
    case ArrowBottom:
        arrow << QPointF(c.x() - half, body.bottom() - 1) << QPointF(c.x(), body.bottom() + m_arrowHeight)
              << QPointF(c.x() + half, body.bottom() - 1);
        break;
    case ArrowLeft:
        arrow << QPointF(body.left() + 1, c.y() - half) << QPointF(body.left() - m_arrowHeight, c.y())
              << QPointF(body.left() + 1, c.y() + half);
        break;
    case ArrowRight:
        arrow << QPointF(body.right() - 1, c.y() - half) << QPointF(body.right() + m_arrowHeight, c.y())
              << QPointF(body.right() - 1, c.y() + half);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    // One common outline keeps the border from running across the base of the arrow.
    path = path.united(arrowPath);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_shadowBlurRadius > 0) {
        // A soft edge: rings of falling alpha around the face.
        const int rings = qRound(m_shadowBlurRadius);
        // A pen of width 2 * i reaches i pixels out from the outline, and the rings add up towards
        // the face. With a radius of 10 there are ten rings of alpha 4 each: one covers the
        // outermost pixel, all ten the innermost. A radius that rounds to 0 skips the loop, and
        // with it the division.
        for (int i = rings; i > 0; --i) {
            QPen pen(QColor(0, 0, 0, 40 / rings), i * 2);
            painter.strokePath(path, pen);
        }
    }
    // Painted after the shadow, because the inner half of those strokes lies on the face and has
    // to be covered.
    painter.fillPath(path, backgroundColor());
    if (m_borderWidth > 0)
        painter.strokePath(path, QPen(borderColor(), m_borderWidth));
}

} // namespace Widget
} // namespace Rvk
