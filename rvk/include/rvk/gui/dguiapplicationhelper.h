#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

namespace Rvk {
namespace Gui {

// The application's look: its light or dark palette with the accent colour,
// and the switches a program sets before it makes its application object.
// GUI thread only.
class DGuiApplicationHelper : public QObject
{
    Q_OBJECT
public:
    // Programs pass these as numbers: the values stay as they are.
    enum Attribute {
        // The toolkit's own windows (its dialogs) draw their frame themselves,
        // with rounded corners, instead of taking the window manager's.
        RoundedWindowFrames = 4,
    };
    Q_ENUM(Attribute)

    enum ColorType {
        UnknownType = 0, // follow the desktop's palette
        LightType = 1,
        DarkType = 2,
    };
    Q_ENUM(ColorType)

    static DGuiApplicationHelper *instance();

    static void setAttribute(Attribute attribute, bool enable);
    static bool testAttribute(Attribute attribute);

    // The type the program chose; UnknownType until it chooses one.
    ColorType paletteType() const;
    // Chooses the type and, once the application object exists, gives the
    // application the matching palette.
    void setPaletteType(ColorType type);
    // The type in force: the chosen one, else the desktop's.
    ColorType themeType() const;

    QColor accentColor() const;
    void setAccentColor(const QColor &color);

    // The palette of a light or dark window with `accent` as its highlight
    // and link colour; UnknownType reads as light.
    static QPalette standardPalette(ColorType type, const QColor &accent = defaultAccentColor());
    static QColor defaultAccentColor();
    // The palette in force: the standard palette of the theme type with the
    // accent colour, or the desktop's with the accent when no type is chosen.
    static QPalette applicationPalette();
    // `base` with each component moved by the given hundredths of its range
    // (hue, saturation and lightness first, then red, green, blue and alpha),
    // clamped; lightFloat 10 makes a colour a tenth of the scale lighter.
    static QColor adjustColor(const QColor &base, qint8 hueFloat, qint8 saturationFloat, qint8 lightFloat,
                              qint8 redFloat, qint8 greenFloat, qint8 blueFloat, qint8 alphaFloat);
    // Dark for a dark window colour.
    static ColorType toColorType(const QColor &windowColor);

Q_SIGNALS:
    void paletteTypeChanged(Rvk::Gui::DGuiApplicationHelper::ColorType type);
    void themeTypeChanged(Rvk::Gui::DGuiApplicationHelper::ColorType type);

private:
    DGuiApplicationHelper();
    void applyPalette();

    ColorType m_paletteType = UnknownType;
    QColor m_accent;
};

} // namespace Gui
} // namespace Rvk
