#include "rvk/widget/dpalettehelper.h"

#include "rvk/gui/dguiapplicationhelper.h"

#include <QVariant>
#include <QVariantList>
#include <QWidget>

namespace Rvk {
namespace Widget {

namespace {

// The toolkit's own colours given to a widget, by group and type; invalid
// where none was given.
const char kOwnColours[] = "_rvk_dpalette_colours";

} // namespace

DPaletteHelper *DPaletteHelper::instance()
{
    static DPaletteHelper helper;
    return &helper;
}

Gui::DPalette DPaletteHelper::palette(const QWidget *widget, const QPalette &base) const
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
    QPalette resolved = own.resolve(theme);
    resolved.setResolveMask(own.resolveMask());
    Gui::DPalette result(resolved);
    const QVariantList colours = widget->property(kOwnColours).toList();
    for (int i = 0; i < colours.size(); ++i) {
        const QColor colour = colours.at(i).value<QColor>();
        if (colour.isValid())
            result.setColor(QPalette::ColorGroup(i / Gui::DPalette::NColorTypes),
                            Gui::DPalette::ColorType(i % Gui::DPalette::NColorTypes), colour);
    }
    return result;
}

void DPaletteHelper::setPalette(QWidget *widget, const Gui::DPalette &palette)
{
    if (!widget)
        return;
    QVariantList colours;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int type = 0; type < Gui::DPalette::NColorTypes; ++type) {
            const auto colourGroup = QPalette::ColorGroup(group);
            const auto colourType = Gui::DPalette::ColorType(type);
            colours.append(palette.isSet(colourGroup, colourType) ? QVariant(palette.color(colourGroup, colourType))
                                                                  : QVariant(QColor()));
        }
    }
    widget->setProperty(kOwnColours, colours);
    widget->setPalette(palette);
    widget->update();
}

void DPaletteHelper::setPalette(QWidget *widget, const QPalette &palette)
{
    if (widget)
        widget->setPalette(palette);
}

} // namespace Widget
} // namespace Rvk
