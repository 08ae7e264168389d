// The report of the desktop's proxy environment to the package daemon.
#include "dbus/wareloftdaemoninterface.h"

#include "dbus/proxyreport.h"
#include "plugin/guard.h"
#include "plugin/pluginlog.h"
#include "plugin/sessionenvironment.h"

#include "common/logtext.h"
#include "dconfig/systemproxymonitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QDBusReply>

#include <malloc.h>

void WareloftDaemonInterface::slotSystemProxyEnvironmentChanged()
{
    TRIM_MEMORY_ON_RETURN();
    const QVariantMap environment = SystemProxyMonitor::getEnvironment();
    if (environment == m_proxyEnvironment || (m_reportsInFlight > 0 && environment == m_sentEnvironment))
        return;
    reportSystemProxyEnvironment(environment);
}

void WareloftDaemonInterface::slotUserChanged(const QString &userName)
{
    const QJsonObject user = QJsonDocument::fromJson(userName.toUtf8()).object();
    if (!user.contains(QLatin1String("Name")))
        return;
    if (user.value(QLatin1String("Name")).toString() != m_logName)
        return;
    TRIM_MEMORY_ON_RETURN();
    // What the daemon accepted last; the desktop's present one when a report
    // since was refused.
    reportSystemProxyEnvironment(SystemProxyMonitor::getEnvironment());
}

void WareloftDaemonInterface::slotDaemonOwnerChanged(const QString &service, const QString &oldOwner,
                                                     const QString &newOwner)
{
    Q_UNUSED(service)
    Q_UNUSED(oldOwner)
    m_daemonOwner = newOwner;
    // A report under way tells, when answered, whether this owner has it.
    if (newOwner.isEmpty() || m_reportsInFlight > 0 || newOwner == m_reportedOwner)
        return;
    TRIM_MEMORY_ON_RETURN();
    reportSystemProxyEnvironment(SystemProxyMonitor::getEnvironment());
}

void WareloftDaemonInterface::reportSystemProxyEnvironment(const QVariantMap &environment)
{
    if (!m_daemonInterface)
        return;
    if (m_logName.isEmpty()) {
        qCWarning(logMain()) << "No login name: the proxy environment is not reported";
        return;
    }
    const QString json = ProxyReport::json(environment);
    ++m_reportsInFlight;
    m_sentEnvironment = environment;
    auto *watcher = new QDBusPendingCallWatcher(
        m_daemonInterface->asyncCall(QStringLiteral("SetSystemProxy"), m_logName, json), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, environment](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        --m_reportsInFlight;
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCWarning(logMain()) << "SetSystemProxy failed:" << reply.errorName();
            return;
        }
        m_proxyEnvironment = environment;
        m_reportedOwner = reply.service();
        // The name changed hands while the report was under way.
        if (m_reportsInFlight == 0 && !m_daemonOwner.isEmpty() && m_daemonOwner != m_reportedOwner)
            reportSystemProxyEnvironment(SystemProxyMonitor::getEnvironment());
    });
    qCDebug(logMain()).noquote() << "System Proxy:" << ProxyReport::describe(environment);
}

void WareloftDaemonInterface::getLogName()
{
    const SessionEnvironment &system = sessionEnvironment();
    m_logName = system.processLogin().trimmed();
    if (!m_logName.isEmpty())
        return;
    m_logName = system.userName(system.realUserId()).trimmed();
    if (!m_logName.isEmpty())
        return;
    const LockServiceNames lock = checkDBusServiceAvailable(LockServiceNames::current().service, true)
                                      ? LockServiceNames::current()
                                      : LockServiceNames::legacy();
    const QDBusMessage call =
        QDBusMessage::createMethodCall(lock.service, lock.path, lock.interface, QStringLiteral("CurrentUser"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QByteArray text = reply.arguments().constFirst().toString().toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse CurrentUser failed:" << error.errorString() << LogText::cut(text);
        return;
    }
    const QJsonObject user = document.object();
    if (user.contains(QLatin1String("Name")))
        m_logName = user.value(QLatin1String("Name")).toString().trimmed();
    if (m_logName.isEmpty() && user.contains(QLatin1String("Uid")))
        m_logName = system.userName(uint(user.value(QLatin1String("Uid")).toInt())).trimmed();
}

bool WareloftDaemonInterface::checkDBusServiceAvailable(const QString &service, bool systemBus)
{
    QDBusInterface bus(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"),
                       systemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus());
    const QDBusReply<QStringList> reply = bus.call(QStringLiteral("ListActivatableNames"));
    if (!reply.isValid()) {
        qCWarning(logMain()) << "Failed to call ListActivatableNames:" << reply.error().message();
        return false;
    }
    return reply.value().contains(service);
}
