/*
 * Reads and rewrites request addresses as plain text, without parsing them as URLs. Reading cuts
 * the address at "&", strips the path from the first part and compares the text before "=" with
 * the wanted name. Decoding happens solely in searchKeyword(), after the cut, so encoded
 * separators never split a keyword.
 */
#include "page/searchresultaddress.h"

#include <QStringList>
#include <QUrl>

namespace SearchResultAddress {

namespace {

const QLatin1String kSearchPrefix("searchApp?keyword=");
const QLatin1String kTagPrefix("tagApps/");

// The query item a part of the address split at "&" holds: the first part
// carries the path and "?" before its item.
QString itemOf(const QString &part, bool first)
{
    // From "searchApp?keyword=a" this takes "keyword=a". A first part without "?" is pure path and
    // gives an empty string, which the callers skip.
    if (!first)
        return part;
    const qsizetype question = part.indexOf(QLatin1Char('?'));
    return question < 0 ? QString() : part.mid(question + 1);
}

QString nameOf(const QString &item)
{
    return item.section(QLatin1Char('='), 0, 0);
}

QString joined(const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts.join(QLatin1Char(','));
}

// The address split at "&", empty parts dropped, with whether each is the
// first (the one holding the path).
QStringList partsOf(const QString &address)
{
    return address.split(QLatin1Char('&'), Qt::SkipEmptyParts);
}

// Dropping empty parts turns "&package_mode=1" into a first part that is already a query item, so
// it must not be searched for a path.
bool startsWithPath(const QString &address)
{
    return !address.startsWith(QLatin1Char('&'));
}

} // namespace

int pageKind(const QString &address)
{
    if (address.startsWith(kSearchPrefix))
        return 1;
    if (address.startsWith(kTagPrefix))
        return 2;
    return 0;
}

bool hasFilter(const QString &address, const QString &name)
{
    const QStringList parts = partsOf(address);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString item = itemOf(parts.at(i), i == 0 && startsWithPath(address));
        if (!item.isEmpty() && nameOf(item) == name)
            return true;
    }
    return false;
}

QList<int> filterValues(const QString &address, const QString &name)
{
    QList<int> values;
    const QStringList parts = partsOf(address);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString item = itemOf(parts.at(i), i == 0 && startsWithPath(address));
        if (item.isEmpty() || nameOf(item) != name)
            continue;
        const QString value = item.section(QLatin1Char('='), 1, 1);
        for (const QString &piece : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int number = piece.toInt();
            if (!values.contains(number))
                values.append(number);
        }
    }
    return values;
}

// With the value 2 for "package_mode", "searchApp?keyword=a&package_mode=0&x=1" becomes
// "searchApp?keyword=a&x=1&package_mode=2". Empty values still leave "package_mode=", which
// hasFilter() finds and filterValues() reads as no values.
QString withSearchFilter(const QString &address, const QString &name, const QList<int> &values)
{
    QString result;
    const QStringList parts = partsOf(address);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString item = itemOf(parts.at(i), i == 0 && startsWithPath(address));
        if (!item.isEmpty() && nameOf(item) == name)
            continue;
        result += parts.at(i) + QLatin1Char('&');
    }
    return result + name + QLatin1Char('=') + joined(values);
}

// Base "tagApps/7" with package modes 0 and 2 and install mode 1 gives
// "tagApps/7_0_2?pkg_install_mode=1".
QString tagRequestAddress(const QString &base, const QList<int> &packageModes, const QList<int> &installModes)
{
    QString result = base;
    for (int mode : packageModes)
        result += QLatin1Char('_') + QString::number(mode);
    return result + QLatin1Char('?') + QLatin1String(kInstallModeKey) + QLatin1Char('=') + joined(installModes);
}

QString tagListAddress(const QString &base)
{
    return base + QLatin1String("_0_1_2");
}

QString searchKeyword(const QString &address)
{
    if (!address.startsWith(kSearchPrefix))
        return QString();
    const QString first = partsOf(address).value(0);
    // From "searchApp?keyword=a%26b&package_mode=1" the cut leaves "a%26b", which decodes to
    // "a&b".
    return QUrl::fromPercentEncoding(first.mid(kSearchPrefix.size()).toUtf8());
}

} // namespace SearchResultAddress
