/*
 * Turns addresses into page keys: routingKey() cuts the key out of an address, getClassName() maps
 * a key to a class name, and rewriteAppAddress() moves app detail addresses under a tab.
 */
#include "routing/urlmanager.h"

#include <QStringList>

namespace {

const QLatin1String kDefaultAppDetail("tab/defaultAppDetail");
const QLatin1String kAppPrefix("app/");
const QLatin1String kAppDetailInfoPrefix("app_detail_info/");
const QLatin1String kPluginPrefix("plugin/");

// Routing keys that are page keys as they stand; tested before any other
// name, so nothing else can take them over.
bool isFixedPageKey(const QString &key)
{
    static const QStringList keys = {
        QStringLiteral("manager"), QStringLiteral("update"),   QStringLiteral("app"),
        QStringLiteral("WebGamePage"), QStringLiteral("comment"), QStringLiteral("feedback"),
        QStringLiteral("record"),  QStringLiteral("wishlist"),
    };
    return keys.contains(key);
}

} // namespace

// "tab/update" gives "update" and "plugin/demo/x" gives "demo", while "app/demo" gives "app";
// value() yields an empty string where a part is absent.
QString UrlManager::routingKey(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('/'));
    if (address == QLatin1String("tab/update") || address == QLatin1String("tab/manager")
        || address.startsWith(kPluginPrefix))
        return parts.value(1);
    return parts.value(0);
}

QString UrlManager::getClassName(const QString &key) const
{
    if (isFixedPageKey(key) || m_plugins.contains(key))
        return key;
    if (key == QLatin1String("app_detail_info"))
        return QStringLiteral("app");
    return QStringLiteral("tab");
}

// With tabId "tab/5", "app/demo" becomes "tab/5/app/demo" and "app_detail_info/demo" becomes
// "tab/5/apppkg/demo"; an address that fits no case comes back unchanged.
QString UrlManager::rewriteAppAddress(const QString &address, const QString &tabId)
{
    const QString detail = tabId.isEmpty() ? QString(kDefaultAppDetail) : tabId;
    if (address.startsWith(kAppPrefix))
        return detail + QLatin1Char('/') + address;
    if (address.startsWith(kAppDetailInfoPrefix))
        return detail + QLatin1String("/apppkg/") + address.mid(kAppDetailInfoPrefix.size());
    // The cut leaves the slash in place, so "tab/defaultAppDetail/app/demo" becomes
    // "tab/5/app/demo".
    if (!tabId.isEmpty() && address.startsWith(QLatin1String("tab/defaultAppDetail/")))
        return tabId + address.mid(kDefaultAppDetail.size());
    return address;
}
