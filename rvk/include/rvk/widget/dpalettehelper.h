#pragma once

#include "rvk/gui/dpalette.h"

#include <QObject>
#include <QPalette>

class QWidget;

namespace Rvk {
namespace Widget {

// Reads and sets a widget's colours against the application's light or dark
// palette, so that a widget that changes a few colours keeps the theme's
// others. GUI thread only.
class DPaletteHelper : public QObject
{
    Q_OBJECT
public:
    static DPaletteHelper *instance();

    // The theme's palette (light or dark, with the accent colour) with the
    // colours set on the widget itself laid over it; `base` instead of the
    // theme's palette when it is given.
    // The toolkit's own colours (DPalette::FrameBorder, ...) that were given
    // to the widget come with it.
    Gui::DPalette palette(const QWidget *widget, const QPalette &base = QPalette()) const;
    // Gives the widget the palette; the colours it sets stay the widget's own
    // when the theme changes.
    void setPalette(QWidget *widget, const QPalette &palette);
    // The same, and the toolkit's own colours set on `palette` stay the
    // widget's.
    void setPalette(QWidget *widget, const Gui::DPalette &palette);

private:
    DPaletteHelper() = default;
};

} // namespace Widget
} // namespace Rvk
