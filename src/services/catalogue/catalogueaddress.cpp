#include "services/catalogue/catalogueaddress.h"

#include "common/pageaddress.h"

namespace CatalogueAddress {

namespace {

// Sub-delimiters that paths and query values may hold as they are.
const QByteArray kPathKept = QByteArrayLiteral("/:@,;=!$'()*");
const QByteArray kQueryKept = QByteArrayLiteral(":@,/");

void appendItem(QByteArray &query, const QString &key, const QString &value)
{
    if (!query.isEmpty())
        query += '&';
    query += encodeQueryValue(key) + '=' + encodeQueryValue(value);
}

} // namespace

QByteArray encodeQueryValue(const QString &value)
{
    return QUrl::toPercentEncoding(value, kQueryKept);
}

QUrl make(const QString &base, const QString &endpoint, const QString &pageAddress, const QueryItems &extra,
          QString *why)
{
    const QString address = pageAddress.trimmed();
    if (!address.isEmpty() && !PageAddress::isSafe(address, why))
        return QUrl();

    // Taken apart as the address rule judged it.
    const PageAddress::Parts parts = PageAddress::split(address);
    QByteArray query;
    if (parts.hasQuery) {
        // The caller's query may hold escapes of its own: read them, then
        // write every value the one way.
        const QStringList items = parts.query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString &item : items) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            const QString key = equals < 0 ? item : item.left(equals);
            const QString value = equals < 0 ? QString() : item.mid(equals + 1);
            appendItem(query, QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8()));
        }
    }
    for (const auto &[key, value] : extra)
        appendItem(query, key, value);

    QByteArray text = base.toUtf8() + endpoint.toUtf8() + QUrl::toPercentEncoding(parts.path, kPathKept);
    if (!query.isEmpty())
        text += '?' + query;
    const QUrl url = QUrl::fromEncoded(text, QUrl::TolerantMode);
    if (!url.isValid() && why)
        *why = url.errorString();
    return url;
}

} // namespace CatalogueAddress
