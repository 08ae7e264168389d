/*
 * Adds extra colour types to QPalette, stored per colour group beside the standard roles. A type
 * that was never set gets a faint black or white derived from the group's window colour, so it
 * follows a light or dark palette.
 */
#include "rvk/gui/dpalette.h"

namespace Rvk {
namespace Gui {

namespace {

bool valid(QPalette::ColorGroup group, DPalette::ColorType type)
{
    // Guards the array index. Current and All lie above NColorGroups, so they are refused too.
    return group >= 0 && group < QPalette::NColorGroups && type > DPalette::NoType && type < DPalette::NColorTypes;
}

} // namespace

DPalette::DPalette() = default;

DPalette::DPalette(const QPalette &palette)
    : QPalette(palette)
{
}

QColor DPalette::color(ColorGroup group, ColorType type) const
{
    if (!valid(group, type))
        return QColor();
    if (m_colours[group][type].isValid())
        return m_colours[group][type];
    // A window lightness below 128 gives white ink, otherwise black.
    const bool dark = QPalette::color(group, Window).lightness() < 128;
    QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    ink.setAlphaF(type == FrameBorder || type == FrameShadowBorder ? 0.1f : 0.05f);
    return ink;
}

QColor DPalette::color(ColorType type) const
{
    return color(currentColorGroup(), type);
}

void DPalette::setColor(ColorGroup group, ColorType type, const QColor &color)
{
    // Storing an invalid colour clears the entry, and color() derives it again.
    if (valid(group, type))
        m_colours[group][type] = color;
}

void DPalette::setColor(ColorType type, const QColor &color)
{
    for (int group = 0; group < NColorGroups; ++group)
        setColor(ColorGroup(group), type, color);
}

bool DPalette::isSet(ColorGroup group, ColorType type) const
{
    return valid(group, type) && m_colours[group][type].isValid();
}

} // namespace Gui
} // namespace Rvk
