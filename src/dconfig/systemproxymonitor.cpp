/*
 * Copies the desktop's proxy mode, auto-configuration address and excluded hosts into environment
 * variables, and does so again as the settings change. Changes arrive through two slots, one for
 * the shared proxy schema and one for the per-kind configs; both write variables first and then
 * announce it. The stored mode steers this work, as it decides which variables are filled and
 * which are cleared. It must therefore be read before the other keys, and the per-kind configs
 * must exist before it is applied.
 */
#include "dconfig/systemproxymonitor.h"

#include "common/processenvironment.h"
#include "dconfig/gsettingsobject.h"

#include <QNetworkProxyFactory>
#include <QUrl>

namespace {

const char *const kManualVariables[] = {"SOCKS_SERVER", "all_proxy", "ftp_proxy", "http_proxy", "https_proxy",
                                        "no_proxy"};
const char kAutoVariable[] = "auto_proxy";

using ProcessEnvironment::setVariable;

void unsetVariable(const char *name)
{
    // A null string stands for "unset" here; proxyAddress returns one for an invalid kind, which
    // clears its variable the same way.
    ProcessEnvironment::setVariable(name, QString());
}

} // namespace

SystemProxyMonitor *SystemProxyMonitor::instance()
{
    return CSingleton<SystemProxyMonitor>::getInstace();
}

SystemProxyMonitor::SystemProxyMonitor(QObject *parent)
    : QObject(parent)
    , m_settings(new GSettingsObject(schemaId(), this))
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Filled before the first mode is applied: manual mode asks proxyAddress for each kind, which
    // needs that kind in the map.
    for (ManualProxyType proxyType : {http, https, ftp, socks}) {
        auto *config = new ManualProxyConfig(proxyType, this);
        m_manualProxyConfigs.insert(proxyType, config);
        connect(config, &ManualProxyConfig::sigManualProxyConfigChanged, this,
                &SystemProxyMonitor::slotManualProxyConfigChanged);
    }
    connect(m_settings, &GSettingsObject::changed, this, &SystemProxyMonitor::slotGSettingsValueChanged);
    // Starting values go through the same slot as later changes. The mode comes first because the
    // other two keys test m_mode, and m_initialised is still false, so no signal leaves the
    // constructor.
    for (const char *key : {"mode", "autoconfigUrl", "ignoreHosts"})
        slotGSettingsValueChanged(QString::fromLatin1(key));
    m_initialised = true;
}

SystemProxyMonitor::~SystemProxyMonitor()
{
    CSingleton<SystemProxyMonitor>::forget(this);
}

QString SystemProxyMonitor::schemaId()
{
    return QStringLiteral("com.orvane.wrap.gnome.system.proxy");
}

// Reads the process environment, not a monitor's state, so it needs no instance.
QVariantMap SystemProxyMonitor::getEnvironment()
{
    QVariantMap environment;
    for (const char *name : kManualVariables)
        environment.insert(QString::fromLatin1(name), ProcessEnvironment::variable(name));
    environment.insert(QString::fromLatin1(kAutoVariable), ProcessEnvironment::variable(kAutoVariable));
    return environment;
}

// The config stays owned by the monitor and is deleted with it.
const ManualProxyConfig *SystemProxyMonitor::manualProxyConfig(ManualProxyType proxyType) const
{
    return m_manualProxyConfigs.value(proxyType);
}

// Goes by validity alone, whatever the mode, and passes over ftp. Setting an application proxy
// also ends Qt's use of the system configuration that the constructor turned on.
void SystemProxyMonitor::resetApplicationManualProxy()
{
    for (ManualProxyType proxyType : {https, http, socks}) {
        const ManualProxyConfig *config = m_manualProxyConfigs.value(proxyType);
        if (config->isValid()) {
            QNetworkProxy::setApplicationProxy(config->networkProxy());
            return;
        }
    }
    QNetworkProxy::setApplicationProxy(QNetworkProxy());
}

void SystemProxyMonitor::slotGSettingsValueChanged(const QString &key)
{
    if (key == QLatin1String("autoconfigUrl")) {
        setVariable(kAutoVariable,
                    m_mode == QLatin1String("auto") ? m_settings->value(key).toString() : QString());
    } else if (key == QLatin1String("ignoreHosts")) {
        applyIgnoreHosts();
    } else if (key == QLatin1String("mode")) {
        m_mode = m_settings->value(key).toString();
        applyMode();
    } else {
        return;
    }
    // A later switch to manual emits five times: once for each kind from
    // slotManualProxyConfigChanged, then once here with all variables written.
    if (m_initialised)
        Q_EMIT sigEnvironmentChanged();
}

// Any other mode, the empty one included, leaves the variables as they are.
void SystemProxyMonitor::applyMode()
{
    if (m_mode == QLatin1String("none") || m_mode == QLatin1String("auto")) {
        for (const char *name : kManualVariables)
            unsetVariable(name);
        setVariable(kAutoVariable, m_mode == QLatin1String("auto")
                                       ? m_settings->value(QStringLiteral("autoconfigUrl")).toString()
                                       : QString());
    } else if (m_mode == QLatin1String("manual")) {
        unsetVariable(kAutoVariable);
        for (ManualProxyType proxyType : {http, https, ftp, socks})
            slotManualProxyConfigChanged(proxyType);
        // Excluded hosts hold from the switch on, not from their next change.
        applyIgnoreHosts();
    }
}

void SystemProxyMonitor::applyIgnoreHosts()
{
    // The hosts "localhost" and "intranet" become "localhost,intranet"; outside manual mode the
    // null string clears the variable.
    const QString hosts = m_mode == QLatin1String("manual")
                              ? m_settings->value(QStringLiteral("ignoreHosts")).toStringList().join(QLatin1Char(','))
                              : QString();
    setVariable("no_proxy", hosts);
}

void SystemProxyMonitor::slotManualProxyConfigChanged(ManualProxyType proxyType)
{
    // Nothing is lost by returning: applyMode calls this slot for each kind when manual mode
    // begins.
    if (m_mode != QLatin1String("manual"))
        return;
    const QString address = proxyAddress(proxyType);
    switch (proxyType) {
    case http: setVariable("http_proxy", address); break;
    case https: setVariable("https_proxy", address); break;
    case ftp: setVariable("ftp_proxy", address); break;
    case socks:
        setVariable("SOCKS_SERVER", address);
        setVariable("all_proxy", address);
        break;
    }
    if (m_initialised)
        Q_EMIT sigEnvironmentChanged();
}

QString SystemProxyMonitor::proxyAddress(ManualProxyType proxyType) const
{
    const ManualProxyConfig *config = m_manualProxyConfigs.value(proxyType);
    if (!config->isValid())
        return QString();
    const QNetworkProxy proxy = config->networkProxy();
    // The scheme tells how to speak to the proxy, not what it carries, so the https and ftp kinds
    // also start with http.
    QString address = proxyType == socks ? QStringLiteral("socks5://") : QStringLiteral("http://");
    // Encoded, so that "@", ":" or "/" in them keep the address whole.
    if (config->useAuthentication()) {
        // User "a@b" with password "p:1" is written a%40b:p%3A1, leaving one bare "@" before the
        // host.
        address += QString::fromLatin1(QUrl::toPercentEncoding(proxy.user())) + QLatin1Char(':')
                   + QString::fromLatin1(QUrl::toPercentEncoding(proxy.password())) + QLatin1Char('@');
    }
    return address + proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}
