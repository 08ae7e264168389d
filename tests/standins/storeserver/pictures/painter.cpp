/*
 * Paints a picture from nothing but its group, name and size. Painter::draw prepares the image and
 * picks a drawing function by group; that function hashes the name into a seed from which the
 * colours come, so they stay the same from run to run and across sizes. Text goes through
 * drawText, which fills squares from the glyph table, with textWidth giving the width needed to
 * centre or fit it. Nearly all measures are fractions of the width or height, so a layout scales
 * with the picture.
 */
#include "painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A 5x7 pixel font of our own for the letters on the pictures, so that drawing needs
// no font files: seven rows per glyph, bit 4 the leftmost pixel.
struct Glyph
{
    char letter;
    unsigned char rows[7];
};

// Holds capital letters and digits only; drawText leaves a gap for any other character.
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

// Lower-case letters find their capital. A character outside Latin-1 becomes 0, which no glyph
// has, and so gives null like any other missing one.
const Glyph *glyphOf(QChar letter)
{
    const char wanted = letter.toUpper().toLatin1();
    for (const Glyph &glyph : kGlyphs) {
        if (glyph.letter == wanted)
            return &glyph;
    }
    return nullptr;
}

// Letters `pixel` units tall per font row, starting at the top left of `origin`. One
// path for all pixels, so that neighbouring pixels show no seam.
void drawText(QPainter &painter, const QString &text, QPointF origin, qreal pixel, const QColor &colour)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    qreal x = origin.x();
    for (const QChar letter : text) {
        if (const Glyph *glyph = glyphOf(letter)) {
            for (int row = 0; row < 7; ++row) {
                // The mask moves from the leftmost pixel to the right: column 0 tests 0x10, column
                // 4 tests 0x01.
                for (int column = 0; column < 5; ++column) {
                    if (glyph->rows[row] & (0x10 >> column))
                        path.addRect(QRectF(x + column * pixel, origin.y() + row * pixel, pixel, pixel));
                }
            }
        }
        // Five columns and a blank one, also for characters without a glyph; textWidth relies on
        // the same step.
        x += 6 * pixel;
    }
    painter.fillPath(path.simplified(), colour);
}

// The blank column after the last letter is left off: two letters at pixel 2 are (12 - 1) * 2 = 22
// wide. Empty text would come out negative, hence the 0.
qreal textWidth(const QString &text, qreal pixel)
{
    return text.isEmpty() ? 0 : (6 * text.size() - 1) * pixel;
}

// FNV-1a: stable across runs, unlike qHash.
quint32 stableHash(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // char may be signed; without the cast, bytes above 127 would be sign-extended and change
        // the upper bits of the hash.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

QColor hueColour(quint32 seed, int saturation, int value)
{
    // The remainder is taken while the seed is unsigned, so the hue stays within 0 to 359: seed
    // 400 gives hue 40. Callers add to the seed to turn the hue by as many degrees.
    return QColor::fromHsv(int(seed % 360), saturation, value);
}

// The base name without its ordinal ("quill-2" → "quill") and the ordinal (2, or 0).
QPair<QString, int> splitName(const QString &name)
{
    // Only a number after the last dash is split off: "night-sky" stays whole with ordinal 0, and
    // so does "-2", whose dash comes first. The ordinal is never negative, which the remainders in
    // drawScreenshot need.
    const int dash = name.lastIndexOf(QLatin1Char('-'));
    bool ok = false;
    const int ordinal = dash > 0 ? name.mid(dash + 1).toInt(&ok) : 0;
    return ok ? qMakePair(name.left(dash), ordinal) : qMakePair(name, 0);
}

void fillGradient(QPainter &painter, const QRectF &area, const QColor &from, const QColor &to)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(area, gradient);
}

// The rounding is a fraction of the size. At 0.5 the radius exceeds half of the inset shape and Qt
// limits it, so a square icon becomes a circle.
void drawIcon(QPainter &painter, const QString &name, int width, int height, qreal rounding)
{
    const quint32 seed = stableHash(name);
    const QRectF area(0, 0, width, height);
    QPainterPath shape;
    shape.addRoundedRect(area.adjusted(width * 0.04, height * 0.04, -width * 0.04, -height * 0.04),
                         width * rounding, height * rounding);
    // Keeps the gradient and the highlight inside the shape, so the margin and the corners stay
    // transparent.
    painter.setClipPath(shape);
    fillGradient(painter, area, hueColour(seed, 170, 235), hueColour(seed + 47, 200, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Centred at 80% of the width with a radius of 45%, the highlight would reach 125%; the clip
    // cuts it off.
    painter.drawEllipse(QPointF(width * 0.8, height * 0.2), width * 0.45, height * 0.45);
    painter.setClipping(false);
    const QString letter = name.left(1);
    // The letter takes half the height: at 140 by 140 a pixel is 10, so the letter is 50 by 70 and
    // starts at (45, 35).
    const qreal pixel = height * 0.5 / 7;
    drawText(painter, letter, QPointF((width - textWidth(letter, pixel)) / 2, (height - 7 * pixel) / 2), pixel, Qt::white);
}

// A gradient with the whole name across it, as large as fits.
void drawSample(QPainter &painter, const QString &name, int width, int height)
{
    const quint32 seed = stableHash(name);
    fillGradient(painter, QRectF(0, 0, width, height), hueColour(seed, 150, 230), hueColour(seed + 90, 190, 150));
    QString text = name;
    text.remove(QLatin1Char('-'));
    const qreal fits = textWidth(text, 1.0);
    // The smaller of the height and width limits wins. "bench-007" at 96 by 96 has 8 letters, 47
    // units wide: the height allows 5.49 and the width 86.4 / 47 = 1.84, so 1.84 is used. A text
    // that is empty without its dashes would divide by zero, so it takes the height limit.
    const qreal pixel = qMin(height * 0.4 / 7, fits > 0 ? width * 0.9 / fits : height * 0.4 / 7);
    drawText(painter, text, QPointF((width - textWidth(text, pixel)) / 2, (height - 7 * pixel) / 2), pixel, Qt::white);
}

void drawScreenshot(QPainter &painter, const QString &name, int width, int height)
{
    const auto [base, ordinal] = splitName(name);
    // Hashes the name without its ordinal, so the screenshots of one series share their accent
    // colour.
    const quint32 seed = stableHash(base);
    const QColor accent = hueColour(seed, 160, 210);
    painter.fillRect(0, 0, width, height, QColor(246, 247, 249));
    const qreal bar = height * 0.06;
    painter.fillRect(QRectF(0, 0, width, bar), accent.darker(115));
    const bool portrait = height > width;
    // Portrait pictures have no sidebar; a width of 0 also ends the loop over its rows at once. A
    // square counts as landscape.
    const qreal side = portrait ? 0 : width * 0.2;
    painter.fillRect(QRectF(0, bar, side, height - bar), QColor(232, 234, 238));
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 6 && side > 0; ++row) {
        // The ordinal picks the highlighted row: "quill-2" marks the third.
        painter.setBrush(row == ordinal % 6 ? accent : QColor(200, 204, 210));
        painter.drawRoundedRect(QRectF(side * 0.1, bar * 1.5 + row * bar * 1.3, side * 0.8, bar * 0.8), 4, 4);
    }
    const QRectF content(side + width * 0.03, bar * 1.5, width - side - width * 0.06, height - bar * 2.5);
    // In landscape, even ordinals get three columns and odd ones four, so neighbouring screenshots
    // differ.
    const int columns = portrait ? 2 : 3 + ordinal % 2;
    const qreal cell = content.width() / columns;
    for (int i = 0; i < columns * 2; ++i) {
        // Tiles fill two rows from left to right: with 3 columns, i = 4 is column 1 of row 1,
        // counted from 0.
        const QRectF tile(content.left() + (i % columns) * cell + cell * 0.05, content.top() + (i / columns) * content.height() * 0.45,
                          cell * 0.9, content.height() * 0.38);
        // Each tile turns the hue by 29 degrees and each ordinal by 71: tile 1 of "quill-2" is 29
        // + 142 = 171 from the base hue.
        painter.setBrush(hueColour(seed + quint32(i * 29 + ordinal * 71), 90, 240));
        painter.drawRoundedRect(tile, 8, 8);
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawRoundedRect(QRectF(tile.left() + tile.width() * 0.1, tile.bottom() - tile.height() * 0.25,
                                       tile.width() * 0.6, tile.height() * 0.1), 3, 3);
    }
    // Comes to a tenth of the bar, so letters are 0.7 of its height: a picture 1000 high has a bar
    // of 60 and letters of 42.
    const qreal pixel = bar * 0.5 / 7 * 1.4;
    drawText(painter, base.toUpper().replace(QLatin1Char('-'), QLatin1Char(' ')), QPointF(bar * 0.4, (bar - 7 * pixel) / 2),
             pixel, Qt::white);
}

void drawBanner(QPainter &painter, const QString &name, int width, int height)
{
    const quint32 seed = stableHash(name);
    fillGradient(painter, QRectF(0, 0, width, height), hueColour(seed, 150, 200), hueColour(seed + 90, 170, 120));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // A hash of its own for each circle, as the name's seed alone would put all five in one
        // place. Centres fall between 45% and 99% of the width, mostly to the right of the title.
        const quint32 s = stableHash(name + QString::number(i));
        painter.setBrush(QColor(255, 255, 255, 25 + int(s % 40)));
        painter.drawEllipse(QPointF(width * (0.45 + (s % 55) / 100.0), height * ((s >> 8) % 100) / 100.0),
                            height * (0.3 + (s % 30) / 60.0), height * (0.3 + (s % 30) / 60.0));
    }
    const QString title = name.toUpper().replace(QLatin1Char('-'), QLatin1Char(' '));
    // Limits the title to 22% of the height and half of the width; qMax keeps an empty title from
    // dividing by zero.
    const qreal pixel = qMin(height * 0.22 / 7, width * 0.5 / qMax<qreal>(1, textWidth(title, 1)));
    drawText(painter, title, QPointF(width * 0.06, height * 0.35), pixel, Qt::white);
}

void drawEmpty(QPainter &painter, const QString &name, int width, int height)
{
    const quint32 seed = stableHash(name);
    painter.fillRect(0, 0, width, height, QColor(250, 250, 252));
    // Integer division: a width of 600 gives a line of 10, while 90 would give 1 and is raised to
    // 2.
    painter.setPen(QPen(hueColour(seed, 60, 190), qMax(2, width / 60)));
    painter.setBrush(hueColour(seed, 25, 245));
    const QRectF box(width * 0.3, height * 0.35, width * 0.4, height * 0.4);
    painter.drawRoundedRect(box, width * 0.03, width * 0.03);
    painter.drawLine(QPointF(box.left(), box.top()), QPointF(box.left() + box.width() * 0.2, box.top() - height * 0.12));
    painter.drawLine(QPointF(box.right(), box.top()), QPointF(box.right() - box.width() * 0.2, box.top() - height * 0.12));
}

} // namespace

QImage Painter::draw(const QString &group, const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and icons do not cover all of theirs.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (group == QLatin1String("icon"))
        drawIcon(painter, name, width, height, 0.22);
    else if (group == QLatin1String("category") || group == QLatin1String("tab"))
        drawIcon(painter, name, width, height, 0.5);
    else if (group == QLatin1String("edu"))
        drawIcon(painter, name, width, height, 0.12);
    else if (group == QLatin1String("screenshot"))
        drawScreenshot(painter, name, width, height);
    else if (group == QLatin1String("banner"))
        drawBanner(painter, name, width, height);
    else if (group == QLatin1String("empty"))
        drawEmpty(painter, name, width, height);
    else if (group == QLatin1String("sample"))
        drawSample(painter, name, width, height);
    else
        fillGradient(painter, QRectF(0, 0, width, height), hueColour(stableHash(name), 120, 220), Qt::white);
    // Ends the painting explicitly, so no painter is active on the image when it is returned.
    painter.end();
    return image;
}
