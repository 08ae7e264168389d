#pragma once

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
    QPalette palette(const QWidget *widget, const QPalette &base = QPalette()) const;
    // Gives the widget the palette; the colours it sets stay the widget's own
    // when the theme changes.
    void setPalette(QWidget *widget, const QPalette &palette);

private:
    DPaletteHelper() = default;
};

} // namespace Widget
} // namespace Rvk
