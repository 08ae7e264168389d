/*
 * Fills the widget's whole rectangle with one rounded, almost transparent ink colour at each
 * paint.
 */
#include "controls/backgroundwidget.h"

#include "controls/inkcolour.h"

#include <QPainter>
#include <QPainterPath>

BackgroundWidget::BackgroundWidget(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("BackgroundWidget"));
}

BackgroundWidget::~BackgroundWidget() = default;

void BackgroundWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // Read at each paint: the window's colour follows the palette.
    painter.fillPath(path, inkColour(this, kInkAlpha));
    // The painter has to end before the base handler runs, as a widget may have only one active
    // painter.
    painter.end();
    QWidget::paintEvent(event);
}
