/*
 * Both widgets turn events into signals, sent before the base handler runs; a listener gets the
 * live wheel event itself and may use it only during the call.
 */
#include "controls/detailstrips.h"

#include <QResizeEvent>
#include <QWheelEvent>

TitleWidget::TitleWidget(QWidget *parent)
    : QWidget(parent)
{
}

TitleWidget::~TitleWidget() = default;

void TitleWidget::wheelEvent(QWheelEvent *event)
{
    Q_EMIT sigMouseWheelRolled(event);
    QWidget::wheelEvent(event);
}

TopWidget::TopWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumWidth(kMinimumWidth);
}

TopWidget::~TopWidget() = default;

void TopWidget::wheelEvent(QWheelEvent *event)
{
    Q_EMIT sigMouseWheelRolled(event);
    QWidget::wheelEvent(event);
}

void TopWidget::resizeEvent(QResizeEvent *event)
{
    // size() already gives the new size here.
    Q_EMIT widgetSizeChange();
    QWidget::resizeEvent(event);
}
