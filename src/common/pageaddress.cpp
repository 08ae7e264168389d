#include "common/pageaddress.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

bool refuse(QString *why, const char *reason)
{
    if (why)
        *why = QString::fromLatin1(reason);
    return false;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

} // namespace

PageAddress::Parts PageAddress::split(const QString &address)
{
    Parts parts;
    const qsizetype end = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    parts.path = end < 0 ? address : address.left(end);
    if (end >= 0 && address.at(end) == QLatin1Char('?')) {
        parts.hasQuery = true;
        parts.query = address.mid(end + 1);
    }
    return parts;
}

bool PageAddress::isSafe(const QString &address, QString *why)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return refuse(why, "blank address");
    if (hasControlCharacter(text))
        return refuse(why, "control character");
    if (text.startsWith(QLatin1Char('/')))
        return refuse(why, "leading slash");
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(text).hasMatch())
        return refuse(why, "scheme");

    // Judged as a server or the file system reads it: decoded first, so an
    // escaped "." or separator counts as one.
    const QString path = QUrl::fromPercentEncoding(split(text).path.toUtf8());
    if (hasControlCharacter(path))
        return refuse(why, "control character");
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separator);
    for (const QString &part : parts) {
        // An escaped "?" or "#" after it still leaves ".." where a server
        // that decodes first cuts the query off.
        if (split(part).path == QLatin1String(".."))
            return refuse(why, "parent part \"..\"");
    }
    // "." and empty parts name no page of their own: a request would be
    // sent for another address than its copy is kept under.
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            return refuse(why, "empty or \".\" part");
    }
    if (why)
        why->clear();
    return true;
}
