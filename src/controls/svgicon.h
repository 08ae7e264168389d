#pragma once

#include <QColor>
#include <QDomDocument>
#include <QRectF>
#include <QString>

class QPainter;

// Monochrome SVG icons recoloured rather than tinted: the file is parsed
// once into a document, and on each state or palette change the "fill" (and
// where asked the "opacity") of every "path" is set before the document is
// rendered. Shapes that are not paths keep their colours.
namespace SvgIcon {

// "#" and six lower-case hexadecimal digits (red, green, blue); the alpha is
// not part of it.
QString fillColour(const QColor &colour);
// Parses the whole file into `document`; false leaves it as it was (a file
// that does not exist, cannot be opened or does not parse).
bool load(const QString &path, QDomDocument &document);
// Sets "fill" on every "path" and, when `opacity` is not empty, "opacity".
void recolour(QDomDocument &document, const QColor &colour, const QString &opacity = QString());
// Renders the document, serialised with indentation 1, into `rect`; an empty
// document draws nothing.
void render(const QDomDocument &document, QPainter *painter, const QRectF &rect);

} // namespace SvgIcon
