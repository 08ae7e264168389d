#pragma once

#include <rvk/widget/dpalettehelper.h>

#include <QColor>
#include <QWidget>

// Sets a label's text colour over the theme's palette, so that its other
// colours keep following the theme.
inline void setTileTextColour(QWidget *label, const QColor &colour)
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(label);
    palette.setBrush(QPalette::All, QPalette::WindowText, colour);
    palette.setBrush(QPalette::All, QPalette::Text, colour);
    helper->setPalette(label, palette);
}
