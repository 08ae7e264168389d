#include "dbus/proxyreport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace ProxyReport {

namespace {

// "host:port" of one address ("http://user:secret@host:3128/", "host:3128",
// "socks5://host"); a host list is only said to be set.
QString hostAndPort(const QString &key, const QString &value)
{
    if (key == QLatin1String("no_proxy"))
        return QStringLiteral("(set)");
    QString address = value.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("(unreadable)");
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

} // namespace

QString json(const QVariantMap &environment)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(environment)).toJson(QJsonDocument::Compact));
}

QString describe(const QVariantMap &environment)
{
    QStringList parts;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        const QString value = it.value().toString();
        if (!value.isEmpty())
            parts.append(QStringLiteral("%1=%2").arg(it.key(), hostAndPort(it.key(), value)));
    }
    return parts.isEmpty() ? QStringLiteral("(none)") : parts.join(QLatin1String(", "));
}

} // namespace ProxyReport
