#include "sessiondaemon.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>

namespace {

const char kIntrospection[] =
    "  <interface name=\"com.orvane.wareloft.daemon\">\n"
    "    <method name=\"Instance\"/>\n"
    "  </interface>\n";

} // namespace

SessionDaemon::SessionDaemon(const QDBusConnection &bus, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QLatin1String(kPath), QLatin1String(kInterface), this))
{
}

SessionDaemon::~SessionDaemon() = default;

bool SessionDaemon::registerOnBus()
{
    if (!m_bus.registerVirtualObject(QLatin1String(kPath), this, QDBusConnection::SingleNode)) {
        qCWarning(logStandin()) << "Register session daemon failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

QString SessionDaemon::introspect(const QString &path) const
{
    Q_UNUSED(path)
    return QString::fromLatin1(kIntrospection);
}

bool SessionDaemon::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(kInterface)
        || message.member() != QLatin1String("Instance")) {
        return false;
    }
    // Recorded before the check, so a test sees exactly what arrived.
    const TestControl::Decision decision = m_control->intercept(message);
    if (decision.answered || !message.isReplyRequired())
        return true;
    if (!message.signature().isEmpty()) {
        m_bus.send(message.createErrorReply(QDBusError::InvalidArgs,
            QStringLiteral("Instance takes no arguments, got (%1)").arg(message.signature())));
        return true;
    }
    m_control->replyLater(message, {}, decision.delayMs);
    return true;
}
