/*
 * Reads an SVG file into a DOM document, rewrites the colours of its paths in place and draws it
 * through a fresh renderer. The caller keeps the document between the steps, so it can recolour
 * and draw again without reading the file.
 */
#include "controls/svgicon.h"

#include "display/utils_display.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// Opaque red is ffff0000 as ARGB and becomes #ff0000.
QString SvgIcon::fillColour(const QColor &colour)
{
    // The ARGB value in eight digits with its alpha pair replaced by "#":
    // also a colour of little alpha keeps six digits of colour.
    return QLatin1Char('#') + QStringLiteral("%1").arg(colour.rgba(), 8, 16, QLatin1Char('0')).mid(2);
}

bool SvgIcon::load(const QString &path, QDomDocument &document)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument parsed;
    if (!parsed.setContent(file.readAll()))
        return false;
    document = parsed;
    return true;
}

void SvgIcon::recolour(QDomDocument &document, const QColor &colour, const QString &opacity)
{
    // The element shares its nodes with the document, so changes below it reach the caller's
    // document.
    QDomElement root = document.documentElement();
    if (root.isNull())
        return;
    Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("fill"), fillColour(colour));
    if (!opacity.isEmpty())
        Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("opacity"), opacity);
}

void SvgIcon::render(const QDomDocument &document, QPainter *painter, const QRectF &rect)
{
    if (document.isNull() || document.documentElement().isNull())
        return;
    QSvgRenderer renderer(document.toByteArray(1));
    if (renderer.isValid())
        renderer.render(painter, rect);
}
