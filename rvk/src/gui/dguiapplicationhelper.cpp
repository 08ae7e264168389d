/*
 * Decides the application's light or dark look and its accent colour, and builds the palette for
 * them. A chosen palette type wins; with UnknownType the look follows the palette the platform
 * supplied, which is saved before being replaced. Setters store the choice and then call
 * applyPalette(), which does nothing until an application object exists. Attributes are separate:
 * they sit in one atomic bit mask and need neither the helper nor an application.
 */
#include <rvk/gui/dguiapplicationhelper.h>

#include <QGuiApplication>

#include <algorithm>
#include <atomic>

namespace Rvk {
namespace Gui {
namespace {

// Set before the application object exists, read by every window later.
std::atomic<unsigned> g_attributes{0};

unsigned bit(DGuiApplicationHelper::Attribute attribute)
{
    // Attributes are bit positions, not masks: value 3 gives 1 << 3 = 8. Values must stay below
    // the bit width of unsigned.
    return 1u << static_cast<unsigned>(attribute);
}

// The palette the platform gave before this helper replaced it.
QPalette &desktopPalette()
{
    // Captured on the first call and kept from then on. That call must come before the first
    // setPalette(), or the helper's own colours would be taken for the platform's.
    static QPalette palette = QGuiApplication::palette();
    return palette;
}

} // namespace

DGuiApplicationHelper::DGuiApplicationHelper()
    : m_accent(defaultAccentColor())
{
}

DGuiApplicationHelper *DGuiApplicationHelper::instance()
{
    // Never deleted, so the pointer stays valid until the process ends.
    static DGuiApplicationHelper *helper = new DGuiApplicationHelper;
    return helper;
}

void DGuiApplicationHelper::setAttribute(Attribute attribute, bool enable)
{
    // Atomic read-modify-write operations, so threads changing different attributes at once do not
    // lose each other's bits.
    if (enable)
        g_attributes.fetch_or(bit(attribute));
    else
        g_attributes.fetch_and(~bit(attribute));
}

bool DGuiApplicationHelper::testAttribute(Attribute attribute)
{
    return (g_attributes.load() & bit(attribute)) != 0;
}

DGuiApplicationHelper::ColorType DGuiApplicationHelper::paletteType() const
{
    return m_paletteType;
}

void DGuiApplicationHelper::setPaletteType(ColorType type)
{
    // Must be read before m_paletteType changes, as themeType() depends on it.
    const ColorType before = themeType();
    if (QGuiApplication::instance())
        desktopPalette(); // keep the platform's palette before it is replaced
    const bool changed = type != m_paletteType;
    m_paletteType = type;
    applyPalette();
    if (changed)
        Q_EMIT paletteTypeChanged(type);
    // The two signals differ: going from UnknownType to LightType on a light desktop changes the
    // palette type but not the theme, so only paletteTypeChanged is sent. Both come after the new
    // palette is applied.
    if (themeType() != before)
        Q_EMIT themeTypeChanged(themeType());
}

DGuiApplicationHelper::ColorType DGuiApplicationHelper::themeType() const
{
    if (m_paletteType != UnknownType)
        return m_paletteType;
    // Without an application there is no platform palette to judge, so light is assumed.
    if (!QGuiApplication::instance())
        return LightType;
    return toColorType(desktopPalette().color(QPalette::Window));
}

QColor DGuiApplicationHelper::accentColor() const
{
    return m_accent;
}

void DGuiApplicationHelper::setAccentColor(const QColor &color)
{
    // An invalid colour resets the accent to the default.
    m_accent = color.isValid() ? color : defaultAccentColor();
    applyPalette();
}

void DGuiApplicationHelper::applyPalette()
{
    if (!QGuiApplication::instance())
        return;
    // Following the desktop keeps its colours except for the two accent roles. Starting from the
    // saved palette, not the current one, drops what an earlier explicit type had set.
    if (m_paletteType == UnknownType) {
        QPalette palette = desktopPalette();
        palette.setColor(QPalette::Highlight, m_accent);
        palette.setColor(QPalette::Link, m_accent);
        QGuiApplication::setPalette(palette);
        return;
    }
    QGuiApplication::setPalette(standardPalette(m_paletteType, m_accent));
}

// Computes the palette without installing it. Before an application exists, UnknownType falls
// through to the standard palette, where themeType() gives LightType.
QPalette DGuiApplicationHelper::applicationPalette()
{
    const DGuiApplicationHelper *look = instance();
    if (look->m_paletteType == UnknownType && QGuiApplication::instance()) {
        QPalette palette = desktopPalette();
        palette.setColor(QPalette::Highlight, look->m_accent);
        palette.setColor(QPalette::Link, look->m_accent);
        return palette;
    }
    return standardPalette(look->themeType(), look->m_accent);
}

QColor DGuiApplicationHelper::adjustColor(const QColor &base, qint8 hueFloat, qint8 saturationFloat, qint8 lightFloat,
                                          qint8 redFloat, qint8 greenFloat, qint8 blueFloat, qint8 alphaFloat)
{
    // Each float moves its component by that many hundredths of its range.
    const auto moved = [](float value, qint8 percent, float range) {
        // With range 1, 0.5 moved by 20 becomes 0.7, while 0.9 moved by 20 stops at 1. Hue is
        // clamped in the same way and does not wrap round.
        return std::clamp(value + range * percent / 100.0f, 0.0f, range);
    };
    QColor color = base.toHsl();
    float hue = color.hslHueF();
    // Qt reports hue -1 for greys. Left so, a shift of 20 would give -0.8 and be clamped to 0,
    // losing the shift.
    if (hue < 0)
        hue = 0; // achromatic
    // Alpha passes through unchanged here; it is moved once, in the RGB step.
    color.setHslF(moved(hue, hueFloat, 1.0f), moved(color.hslSaturationF(), saturationFloat, 1.0f),
                  moved(color.lightnessF(), lightFloat, 1.0f), color.alphaF());
    color = color.toRgb();
    // The RGB shifts build on the result of the HSL step, so swapping the two steps would give
    // other colours.
    color.setRgbF(moved(color.redF(), redFloat, 1.0f), moved(color.greenF(), greenFloat, 1.0f),
                  moved(color.blueF(), blueFloat, 1.0f), moved(color.alphaF(), alphaFloat, 1.0f));
    return color;
}

QColor DGuiApplicationHelper::defaultAccentColor()
{
    return QColor(0x00, 0x81, 0xff);
}

DGuiApplicationHelper::ColorType DGuiApplicationHelper::toColorType(const QColor &windowColor)
{
    // Lightness runs from 0 to 255 and is split in the middle. The window colours of
    // standardPalette() fall back on their own type: the dark one has lightness 38, the light one
    // 246.
    return windowColor.lightness() < 128 ? DarkType : LightType;
}

QPalette DGuiApplicationHelper::standardPalette(ColorType type, const QColor &accent)
{
    // Any type other than DarkType gets the light colours, UnknownType included.
    const bool dark = type == DarkType;
    const QColor window = dark ? QColor(0x25, 0x25, 0x27) : QColor(0xf5, 0xf6, 0xf8);
    const QColor base = dark ? QColor(0x1c, 0x1c, 0x1e) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xe8, 0xe8, 0xea) : QColor(0x1c, 0x1c, 0x1e);
    const QColor muted = dark ? QColor(0x9a, 0x9a, 0xa0) : QColor(0x6b, 0x6b, 0x72);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3e) : QColor(0xe8, 0xe9, 0xec);
    // Brightened by a quarter so the accent stands out on the dark window.
    const QColor accentShown = dark ? accent.lighter(125) : accent;

    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, disabled ? muted : text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, disabled ? muted : text);
        palette.setColor(group, QPalette::PlaceholderText, muted);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, disabled ? muted : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        // A disabled selection loses the accent, so it does not look active; links keep it in all
        // three groups.
        palette.setColor(group, QPalette::Highlight, disabled ? muted : accentShown);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, accentShown);
        palette.setColor(group, QPalette::LinkVisited, accentShown.darker(115));
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        // The toolkit's style fills a button from Light at its top to Dark at
        // its bottom: both are button faces, close to each other.
        palette.setColor(group, QPalette::Light, dark ? QColor(0x48, 0x48, 0x4d) : QColor(0xee, 0xef, 0xf2));
        palette.setColor(group, QPalette::Midlight, dark ? button.lighter(115) : button.lighter(105));
        palette.setColor(group, QPalette::Mid, dark ? QColor(0x4a, 0x4a, 0x4f) : QColor(0xd0, 0xd1, 0xd6));
        palette.setColor(group, QPalette::Dark, dark ? QColor(0x3c, 0x3c, 0x41) : QColor(0xe2, 0xe3, 0xe7));
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, dark ? 160 : 60));
    }
    return palette;
}

} // namespace Gui
} // namespace Rvk
