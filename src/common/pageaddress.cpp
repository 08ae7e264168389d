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

// A part that a server or the file system could take for "the folder above".
bool hasParentPart(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (QUrl::fromPercentEncoding(part.toUtf8()) == QLatin1String(".."))
            return true;
    }
    return false;
}

} // namespace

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
    if (hasParentPart(text))
        return refuse(why, "parent part \"..\"");
    if (why)
        why->clear();
    return true;
}
