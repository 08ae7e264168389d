#include "startmanager.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>

namespace {

const char kIntrospection[] =
    "  <interface name=\"com.orvane.StartManager\">\n"
    "    <method name=\"Launch\">\n"
    "      <arg name=\"desktopFile\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"started\" type=\"b\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"LaunchApp\">\n"
    "      <arg name=\"desktopFile\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"timestamp\" type=\"i\" direction=\"in\"/>\n"
    "      <arg name=\"fields\" type=\"as\" direction=\"in\"/>\n"
    "      <arg name=\"started\" type=\"b\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n";

} // namespace

StartManager::StartManager(const QDBusConnection &bus, QObject *parent)
    : QDBusVirtualObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QLatin1String(kPath), QLatin1String(kInterface), this))
{
}

StartManager::~StartManager() = default;

bool StartManager::registerOnBus()
{
    if (!m_bus.registerVirtualObject(QLatin1String(kPath), this, QDBusConnection::SingleNode)) {
        qCWarning(logStandin()) << "Register start manager failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

QString StartManager::introspect(const QString &path) const
{
    Q_UNUSED(path)
    return QString::fromLatin1(kIntrospection);
}

bool StartManager::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(kInterface))
        return false;
    if (message.member() == QLatin1String("Launch")) {
        answer(message, QStringLiteral("s"));
        return true;
    }
    if (message.member() == QLatin1String("LaunchApp")) {
        answer(message, QStringLiteral("sias"));
        return true;
    }
    return false;
}

void StartManager::answer(const QDBusMessage &message, const QString &signature)
{
    // Recorded before the check, so a test sees exactly what arrived.
    const TestControl::Decision decision = m_control->intercept(message);
    if (decision.answered)
        return;
    if (message.signature() != signature) {
        m_bus.send(message.createErrorReply(QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), got (%3)").arg(message.member(), signature, message.signature())));
        return;
    }
    m_control->replyLater(message, {true}, decision.delayMs);
}
