/*
 * Gives handlers lookups on a parsed request, with a fallback for values that are absent or
 * unusable.
 */
#include "serverrequest.h"

QByteArray ServerRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

QString ServerRequest::queryValue(const QString &key, const QString &fallback) const
{
    if (!query.hasQueryItem(key))
        return fallback;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

int ServerRequest::queryInt(const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key, an empty value and text such as "5x" all fail the conversion and give the
    // fallback; negative numbers pass.
    const int value = queryValue(key).toInt(&ok);
    return ok ? value : fallback;
}

QString ServerRequest::language() const
{
    const QString language = QString::fromUtf8(header("language")).trimmed();
    // A header of blanks only counts as absent after the trim.
    return language.isEmpty() ? QStringLiteral("en_US") : language;
}
