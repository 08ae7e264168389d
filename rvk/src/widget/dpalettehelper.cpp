#include "rvk/widget/dpalettehelper.h"

#include "rvk/gui/dguiapplicationhelper.h"

#include <QWidget>

namespace Rvk {
namespace Widget {

DPaletteHelper *DPaletteHelper::instance()
{
    static DPaletteHelper helper;
    return &helper;
}

QPalette DPaletteHelper::palette(const QWidget *widget, const QPalette &base) const
{
    QPalette theme = base;
    if (base.resolveMask() == 0) {
        const Gui::DGuiApplicationHelper *look = Gui::DGuiApplicationHelper::instance();
        theme = Gui::DGuiApplicationHelper::standardPalette(look->themeType(), look->accentColor());
    }
    if (!widget)
        return theme;
    // Only the colours set on the widget itself are laid over the theme, and
    // only they count as set: the others keep following the theme once the
    // palette is given back.
    const QPalette own = widget->palette();
    QPalette result = own.resolve(theme);
    result.setResolveMask(own.resolveMask());
    return result;
}

void DPaletteHelper::setPalette(QWidget *widget, const QPalette &palette)
{
    if (widget)
        widget->setPalette(palette);
}

} // namespace Widget
} // namespace Rvk
