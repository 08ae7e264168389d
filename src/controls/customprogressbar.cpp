/*
 * Draws the style's own progress bar with translucent ink as highlight, set on the paint's style
 * option alone, so the widget's palette stays as it was.
 */
#include "controls/customprogressbar.h"

#include "controls/inkcolour.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

CustomProgressBar::CustomProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
}

CustomProgressBar::~CustomProgressBar() = default;

void CustomProgressBar::paintEvent(QPaintEvent *)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(inkColour(this, 0.6)));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}
