/*
 * Joins a base, a path and loose values into one encoded URL, and offers checks on the form of
 * such values. make() passes each path part through segment() but runs none of the checks, so a
 * caller that needs a certain form has to test for it first. No state is kept between calls.
 */
#include "services/storeaddress.h"

#include <QUrlQuery>

namespace StoreAddress {

QByteArray segment(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

QUrl make(const QString &base, const QString &path, const QStringList &segments, const QueryItems &query)
{
    // base and path go in as they stand and must already be valid encoded text; only the parts
    // added below are encoded.
    QByteArray text = base.toUtf8() + path.toUtf8();
    for (const QString &part : segments)
        text += '/' + segment(part);
    // Strict parsing gives an invalid URL for malformed text instead of a silently corrected one.
    QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!query.isEmpty()) {
        QUrlQuery items;
        // QUrlQuery reads "%" as the start of an escape and leaves "+",
        // which servers read as a blank: both go escaped.
        for (const auto &[key, value] : query) {
            // The percent sign is replaced first: "5%+1" becomes "5%25+1", then "5%25%2B1". In the
            // other order the new "%2B" would itself turn into "%252B".
            items.addQueryItem(QString(key).replace(QLatin1Char('%'), QLatin1String("%25")),
                               QString(value)
                                   .replace(QLatin1Char('%'), QLatin1String("%25"))
                                   .replace(QLatin1Char('+'), QLatin1String("%2B")));
        }
        url.setQuery(items);
    }
    return url;
}

bool isPlainId(const QString &id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const QChar c : id) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
                           || c == QLatin1Char('_');
        if (!plain)
            return false;
    }
    return true;
}

bool isDecimalId(const QString &id)
{
    if (id.isEmpty() || id.size() > 10)
        return false;
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Ten digits can reach 9999999999, beyond 32 bits, hence the 64-bit conversion. "000" fails
    // here, while "007" passes.
    return id.toLongLong() > 0;
}

bool isPlainText(const QString &text, int maxLength)
{
    if (text.size() > maxLength)
        return false;
    // U+2028 and U+2029 belong to separator categories, not to the control category that holds tab
    // and newline, so they are tested by name.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace StoreAddress
