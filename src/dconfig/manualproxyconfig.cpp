/*
 * Mirrors the GSettings keys of one proxy protocol in a QNetworkProxy and signals when the result
 * changes. The constructor sends each key through the same slot that handles later changes, so
 * loading and updating follow one path. The slot updates the stored proxy, recomputes whether it
 * is complete, and emits at most one signal per call. Readers get the stored proxy only while it
 * is complete.
 */
#include "dconfig/manualproxyconfig.h"

#include "dconfig/gsettingsobject.h"

namespace {

QNetworkProxy::ProxyType networkProxyType(ManualProxyType proxyType)
{
    switch (proxyType) {
    case ftp: return QNetworkProxy::FtpCachingProxy;
    case socks: return QNetworkProxy::Socks5Proxy;
    case http:
    case https: break;
    }
    // HTTPS shares the HTTP type, since Qt has no separate one for it.
    return QNetworkProxy::HttpProxy;
}

// Negative values of a signed port key read as no port.
quint16 portOf(const QVariant &value)
{
    const qint64 port = value.toLongLong();
    // An unset key reads as 0 and 8080 stays 8080. Only the low 16 bits are kept, so 70000 becomes
    // 4464.
    return port < 0 ? 0 : static_cast<quint16>(port & 0xffff);
}

} // namespace

ManualProxyConfig::ManualProxyConfig(ManualProxyType proxyType, QObject *parent)
    : QObject(parent)
    , m_proxyType(proxyType)
    , m_settings(new GSettingsObject(schemaId(proxyType), this))
{
    m_proxy.setType(networkProxyType(proxyType));
    connect(m_settings, &GSettingsObject::changed, this, &ManualProxyConfig::slotGSettingsValueChanged);
    // With authentication on, the "useAuthentication" step already loads both credentials, and the
    // two steps after it normally find nothing new. Signals sent from here reach nobody, as no one
    // can have connected yet.
    for (const char *key : {"host", "port", "useAuthentication", "authenticationUser", "authenticationPassword"})
        slotGSettingsValueChanged(QString::fromLatin1(key));
}

QString ManualProxyConfig::schemaId(ManualProxyType proxyType)
{
    // Indexed by the enum value, so the order must match that of ManualProxyType.
    static const char *const suffixes[] = {"http", "https", "ftp", "socks"};
    return QStringLiteral("com.orvane.wrap.gnome.system.proxy.") + QLatin1String(suffixes[proxyType]);
}

QNetworkProxy ManualProxyConfig::networkProxy() const
{
    // An incomplete setup gives a default-constructed proxy, not one with parts missing.
    return m_isValid ? m_proxy : QNetworkProxy();
}

void ManualProxyConfig::slotGSettingsValueChanged(const QString &key)
{
    bool changed = false;
    const QVariant value = m_settings->value(key);
    if (key == QLatin1String("host") && value.toString() != m_proxy.hostName()) {
        m_proxy.setHostName(value.toString());
        changed = true;
    } else if (key == QLatin1String("port") && portOf(value) != m_proxy.port()) {
        m_proxy.setPort(portOf(value));
        changed = true;
    }

    // Recomputed for whichever key changed: host "proxy.lan" with port 3128 is complete, but
    // either one alone is not.
    bool valid = !m_proxy.hostName().isEmpty() && m_proxy.port() != 0;
    if (key == QLatin1String("useAuthentication") && value.toBool() != m_useAuthentication) {
        m_useAuthentication = value.toBool();
        changed = true;
    }
    if (m_useAuthentication) {
        // Turning authentication on takes the credentials the schema holds:
        // they were cleared while it was off.
        const bool turnedOn = key == QLatin1String("useAuthentication");
        if (turnedOn || key == QLatin1String("authenticationUser")) {
            const QString user = m_settings->value(QStringLiteral("authenticationUser")).toString();
            if (user != m_proxy.user()) {
                m_proxy.setUser(user);
                changed = true;
            }
        }
        if (turnedOn || key == QLatin1String("authenticationPassword")) {
            const QString password = m_settings->value(QStringLiteral("authenticationPassword")).toString();
            if (password != m_proxy.password()) {
                m_proxy.setPassword(password);
                changed = true;
            }
        }
        // With authentication on, both a user and a password are needed as well, so a missing
        // password makes the whole proxy invalid.
        valid = valid && !m_proxy.user().isEmpty() && !m_proxy.password().isEmpty();
    } else {
        // This does not set `changed`: the switch to "off" has already done so, and edits to
        // unused credentials should stay silent.
        m_proxy.setUser(QString());
        m_proxy.setPassword(QString());
    }
    if (valid != m_isValid) {
        m_isValid = valid;
        changed = true;
    }

    // Emitted last, so a receiver that calls networkProxy() sees the finished state. It can also
    // fire while the proxy is still invalid, for example when only the host has been set.
    if (changed)
        Q_EMIT sigManualProxyConfigChanged(m_proxyType);
}
