/*
 * Answers D-Bus calls by looking at the message itself. handleMessage() sorts them: property calls
 * go to answerProperties(), the two methods to answerChecked() with the signature they must have,
 * and for anything else it returns false. A property call first passes control()->intercept(),
 * which may have answered it already or set a delay for the reply. The version text is the state
 * kept here; the configure handler changes it and the reset handler puts the default back.
 */
#include "tesseldock.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kClientVersion = QStringLiteral("clientVersion");

// Only describes the object: a method or property added here also needs its branch in the code
// below.
const char kIntrospection[] =
    "  <interface name=\"com.orvane.OrvaneTesseldock\">\n"
    "    <property name=\"clientVersion\" type=\"s\" access=\"read\"/>\n"
    "    <method name=\"installProgram\">\n"
    "      <arg name=\"appid\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"id\" type=\"s\" direction=\"in\"/>\n"
    "    </method>\n"
    "    <method name=\"showMainWindow\"/>\n"
    "  </interface>\n";

} // namespace

Tesseldock::Tesseldock(const QDBusConnection &bus, QObject *parent)
    : VirtualStandin(bus, QLatin1String(kPath), QLatin1String(kInterface), kIntrospection, parent)
    , m_clientVersion(QString::fromLatin1(kDefaultVersion))
{
    // An unknown key returns a message, a stored value an empty string.
    control()->setConfigureHandler([this](const QString &key, const QVariant &value) {
        if (key != kClientVersion)
            return QStringLiteral("Unknown setting %1").arg(key);
        m_clientVersion = value.toString();
        return QString();
    });
    control()->setResetHandler([this]() { m_clientVersion = QString::fromLatin1(kDefaultVersion); });
}

Tesseldock::~Tesseldock() = default;

bool Tesseldock::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Has to come before the test for our own interface, which would turn property calls away.
    if (message.interface() == kProperties) {
        answerProperties(message);
        return true;
    }
    // D-Bus lets a caller leave the interface out, so an empty one counts as ours.
    const bool ours = message.interface().isEmpty() || message.interface() == QLatin1String(kInterface);
    if (!ours)
        return false;
    if (message.member() == QLatin1String("installProgram")) {
        answerChecked(message, QStringLiteral("ss"));
        return true;
    }
    if (message.member() == QLatin1String("showMainWindow")) {
        answerChecked(message, QString());
        return true;
    }
    return false;
}

void Tesseldock::answerProperties(const QDBusMessage &message)
{
    const TestControl::Decision decision = control()->intercept(message);
    if (decision.answered)
        return;
    const QString member = message.member();
    // A call without arguments gives an empty name here, passes this check and is refused at the
    // end by its signature.
    const QString interface = message.arguments().value(0).toString();
    if (!interface.isEmpty() && interface != QLatin1String(kInterface)) {
        bus().send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface)));
        return;
    }
    if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        control()->replyLater(message, {QVariant::fromValue(QVariantMap{{kClientVersion, m_clientVersion}})},
                              decision.delayMs);
        return;
    }
    if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        if (message.arguments().value(1).toString() != kClientVersion) {
            bus().send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property")));
            return;
        }
        // "Get" returns a variant, hence the QDBusVariant around the text; "GetAll" above returns
        // a map whose values are variants already.
        control()->replyLater(message, {QVariant::fromValue(QDBusVariant(m_clientVersion))}, decision.delayMs);
        return;
    }
    // "Set" ends here, and so does "Get" or "GetAll" with a wrong signature.
    bus().send(message.createErrorReply(QDBusError::NotSupported, QStringLiteral("%1 is not supported").arg(member)));
}
