#pragma once

#include <rvk/gui/dguiapplicationhelper.h>

#include <QColor>
#include <QWidget>

// `colour` at `alpha`.
inline QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The ink of a widget's window: black on a light window and white on a dark
// one, so that glyphs and faint faces drawn "black at some alpha" stay
// visible in the dark palette. A see-through window (a card page over a
// pop-up's face) shows the one beneath: the first widget up the chain with
// a window colour of its own decides.
inline QColor inkColour(const QWidget *widget, qreal alpha = 1.0)
{
    using Rvk::Gui::DGuiApplicationHelper;
    QColor window = widget->palette().color(QPalette::Window);
    for (const QWidget *below = widget->parentWidget(); window.alpha() == 0 && below; below = below->parentWidget())
        window = below->palette().color(QPalette::Window);
    QColor ink = DGuiApplicationHelper::toColorType(window) == DGuiApplicationHelper::DarkType ? QColor(Qt::white)
                                                                                               : QColor(Qt::black);
    ink.setAlphaF(float(alpha));
    return ink;
}

// Gives `widget` the ink at `alpha` as its text colour; call it again when
// the palette changes.
inline void setInkTextColour(QWidget *widget, qreal alpha)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, inkColour(widget, alpha));
    widget->setPalette(palette);
}
