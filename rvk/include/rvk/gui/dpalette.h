#pragma once

#include <QColor>
#include <QPalette>

namespace Rvk {
namespace Gui {

// The toolkit's palette: Qt's roles and a few colours of its own (the frame
// border among them), each per colour group. Colours of its own that were
// never set follow the window: faint ink on it.
class DPalette : public QPalette
{
public:
    enum ColorType {
        NoType,
        ItemBackground,
        TextTitle,
        TextTips,
        TextWarning,
        TextLively,
        LightLively,
        DarkLively,
        FrameBorder,
        PlaceholderText,
        FrameShadowBorder,
        ObviousBackground,
        NColorTypes
    };

    DPalette();
    DPalette(const QPalette &palette); // NOLINT: a QPalette is a DPalette without colours of its own

    using QPalette::color;
    using QPalette::setColor;
    QColor color(ColorGroup group, ColorType type) const;
    QColor color(ColorType type) const; // of the current group
    void setColor(ColorGroup group, ColorType type, const QColor &color);
    void setColor(ColorType type, const QColor &color); // every group
    bool isSet(ColorGroup group, ColorType type) const;

private:
    QColor m_colours[NColorGroups][NColorTypes];
};

} // namespace Gui
} // namespace Rvk
