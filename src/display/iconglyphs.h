#pragma once

#include <QString>

// The built-in icon set. Each icon is a glyph of the icon font
// (Utils::getFontIcon()) and, drawn the same, the monochrome SVG file
// ":/icons/<name>.svg" for Utils::renderSVG and recolouring.
namespace IconGlyph {

inline constexpr char16_t kSearch = 0xE600;
inline constexpr char16_t kClose = 0xE601;
inline constexpr char16_t kCheck = 0xE602;
inline constexpr char16_t kArrowLeft = 0xE603;
inline constexpr char16_t kArrowRight = 0xE604;
inline constexpr char16_t kPlus = 0xE605;
inline constexpr char16_t kMinus = 0xE606;
inline constexpr char16_t kDownload = 0xE607;
inline constexpr char16_t kMenu = 0xE608;
inline constexpr char16_t kStar = 0xE609;
// The arrows of folding lists: up (collapse) and down (expand).
inline constexpr char16_t kCollapse = 0xE690;
inline constexpr char16_t kExpand = 0xE693;

// The family the icon font declares.
inline constexpr char kFontFamily[] = "Wareloft Icons";

inline QString text(char16_t glyph)
{
    return QString(QChar(glyph));
}

inline QString svgPath(const QString &name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

} // namespace IconGlyph
