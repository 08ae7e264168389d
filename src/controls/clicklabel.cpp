/*
 * Two plain-text labels that turn mouse events into clicked(), one on a left press and the other
 * on a left release. The first also fills a rounded background before its base class draws the
 * text on top; its colour and radius are only stored until the next paint.
 */
#include "controls/clicklabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ClickLabel::ClickLabel(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

ClickLabel::~ClickLabel() = default;

void ClickLabel::setBackgroundColor(const QColor &color)
{
    m_background = color;
}

void ClickLabel::setRadius(int radius)
{
    m_radius = radius;
}

void ClickLabel::setText(const QString &text)
{
    DLabel::setText(text);
    // Measured with the font of this moment: a font 17 high gives 19. A caller that wants another
    // height sets it after the text.
    QWidget::setFixedHeight(fontMetrics().height() + 2);
}

void ClickLabel::setFixedSize(const QSize &size)
{
    QWidget::setFixedSize(size);
}

void ClickLabel::setFixedHeight(int height)
{
    QWidget::setFixedHeight(height);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    DLabel::mousePressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    // An unset QColor is invalid, so by default nothing is filled.
    if (m_background.isValid()) {
        // The block ends this painter before the base class paints, as a widget can have only one
        // active painter.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(rect(), m_radius, m_radius);
        painter.fillPath(path, m_background);
    }
    DLabel::paintEvent(event);
}

ControlLabel::ControlLabel(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

ControlLabel::~ControlLabel() = default;

void ControlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    // QWidget's handler ignores the event, so the release can travel on to the parent.
    QWidget::mouseReleaseEvent(event);
}
