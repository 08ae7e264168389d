/*
 * Answers Launch calls for a whole tree of application objects through one virtual object, so no
 * application needs registering. A message passes from handleMessage() to launch(), which lets the
 * test control record or answer it first, then checks signature and path and replies with a new
 * instance path. Tests narrow the accepted paths through configure(), and a reset accepts all
 * paths below the root again and restarts the numbering.
 */
#include "applicationmanager.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

// D-Bus notation for a string, a string array and a string-to-variant map; it must match the input
// arguments in the introspection text below.
constexpr char kLaunchSignature[] = "sasa{sv}";

const char kApplicationIntrospection[] =
    "  <interface name=\"org.kelvaro.ApplicationManager1.Application\">\n"
    "    <method name=\"Launch\">\n"
    "      <arg name=\"action\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"fields\" type=\"as\" direction=\"in\"/>\n"
    "      <arg name=\"options\" type=\"a{sv}\" direction=\"in\"/>\n"
    "      <arg name=\"instance\" type=\"o\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n";

} // namespace

ApplicationManager::ApplicationManager(const QDBusConnection &bus, QObject *parent)
    : VirtualStandin(bus, QLatin1String(kRootPath), QLatin1String(kApplicationInterface), kApplicationIntrospection, parent,
                     QDBusConnection::SubPath)
{
    control()->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    control()->setResetHandler([this]() {
        m_applications.clear();
        m_instances = 0;
    });
}

ApplicationManager::~ApplicationManager() = default;

QString ApplicationManager::introspect(const QString &path) const
{
    if (path == QLatin1String(kRootPath))
        return QString();
    return QString::fromLatin1(kApplicationIntrospection);
}

// Returning true claims the message, even when launch() answers it with an error; false leaves it
// unhandled.
bool ApplicationManager::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == QLatin1String(kApplicationInterface) && message.member() == QLatin1String("Launch")) {
        launch(message);
        return true;
    }
    return false;
}

void ApplicationManager::launch(const QDBusMessage &message)
{
    // Recorded before any check, so a test sees exactly what arrived.
    const TestControl::Decision decision = control()->intercept(message);
    // The test control has already dealt with the reply here, so going on would answer the same
    // call twice.
    if (decision.answered)
        return;
    if (message.signature() != QLatin1String(kLaunchSignature)) {
        bus().send(message.createErrorReply(QDBusError::InvalidArgs,
            QStringLiteral("Launch takes (%1), got (%2)").arg(QLatin1String(kLaunchSignature), message.signature())));
        return;
    }
    // The root is refused even when the set is empty, because an empty set accepts only the paths
    // below it.
    if (message.path() == QLatin1String(kRootPath)
        || (!m_applications.isEmpty() && !m_applications.contains(message.path()))) {
        bus().send(message.createErrorReply(QDBusError::UnknownObject,
            QStringLiteral("No application at %1").arg(message.path())));
        return;
    }
    // One counter serves all applications: if the first launch is of .../a it yields
    // .../a/instance_1, and a following one of .../b yields .../b/instance_2. Scripted and refused
    // calls return earlier and use up no number.
    const QDBusObjectPath instance(message.path() + QStringLiteral("/instance_%1").arg(++m_instances));
    control()->replyLater(message, {QVariant::fromValue(instance)}, decision.delayMs);
}

QString ApplicationManager::configure(const QString &key, const QVariant &value)
{
    if (key != QLatin1String("applications"))
        return QStringLiteral("Unknown setting %1").arg(key);
    const QStringList paths = value.toStringList();
    // The new list replaces the old one, so sending an empty list makes every path below the root
    // an application again.
    m_applications = QSet<QString>(paths.cbegin(), paths.cend());
    return {};
}
