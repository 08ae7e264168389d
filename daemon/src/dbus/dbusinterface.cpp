#include "dbus/dbusinterface.h"

#include "plugin/pluginlog.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>

DBusInterface::DBusInterface(const char *name, QObject *parent)
    : QObject(parent)
    , m_connectionName(name ? QString::fromUtf8(name).trimmed() : QString())
{
}

DBusInterface::~DBusInterface()
{
    release();
}

bool DBusInterface::registerDBus()
{
    if (m_connectionName.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
            bus.isConnected() ? bus.interface()->registerService(QString::fromLatin1(kService),
                                                                QDBusConnectionInterface::DontQueueService,
                                                                QDBusConnectionInterface::DontAllowReplacement)
                              : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>(bus.lastError());
        if (!claimed.isValid() || claimed.value() != QDBusConnectionInterface::ServiceRegistered) {
            const QString why = claimed.isValid() ? QStringLiteral("the name is owned by another connection")
                                                  : claimed.error().message();
            qCCritical(logMain()).noquote() << "Register D-Bus service failed:" << why;
            return false;
        }
        m_ownsService = true;
        m_connectionName = bus.name();
    }
    return registerDBusObject(m_connectionName);
}

bool DBusInterface::registerDBusObject(const QString &connectionName)
{
    if (connectionName.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    m_registered = bus.registerObject(QString::fromLatin1(kPath), this,
                                      QDBusConnection::ExportScriptableContents);
    if (!m_registered)
        qCCritical(logMain()) << "Register D-Bus object failed:" << bus.lastError().message();
    return m_registered;
}

void DBusInterface::release()
{
    if (m_connectionName.isEmpty())
        return;
    QDBusConnection bus(m_connectionName);
    if (m_registered)
        bus.unregisterObject(QString::fromLatin1(kPath));
    if (m_ownsService)
        bus.unregisterService(QString::fromLatin1(kService));
    m_registered = false;
    m_ownsService = false;
}

void DBusInterface::Instance()
{
    qCDebug(logMain()) << "Orvane Wareloft Session Daemon started";
}
