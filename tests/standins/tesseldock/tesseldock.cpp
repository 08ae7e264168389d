#include "tesseldock.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kClientVersion = QStringLiteral("clientVersion");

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
    : QDBusVirtualObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QLatin1String(kPath), QLatin1String(kInterface), this))
    , m_clientVersion(QString::fromLatin1(kDefaultVersion))
{
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) {
        if (key != kClientVersion)
            return QStringLiteral("Unknown setting %1").arg(key);
        m_clientVersion = value.toString();
        return QString();
    });
    m_control->setResetHandler([this]() { m_clientVersion = QString::fromLatin1(kDefaultVersion); });
}

Tesseldock::~Tesseldock() = default;

bool Tesseldock::registerOnBus()
{
    if (!m_bus.registerVirtualObject(QLatin1String(kPath), this, QDBusConnection::SingleNode)) {
        qCWarning(logStandin()) << "Register installer tool failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

QString Tesseldock::introspect(const QString &path) const
{
    Q_UNUSED(path)
    return QString::fromLatin1(kIntrospection);
}

bool Tesseldock::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == kProperties) {
        answerProperties(message);
        return true;
    }
    const bool ours = message.interface().isEmpty() || message.interface() == QLatin1String(kInterface);
    if (!ours)
        return false;
    if (message.member() == QLatin1String("installProgram")) {
        answerMethod(message, QStringLiteral("ss"));
        return true;
    }
    if (message.member() == QLatin1String("showMainWindow")) {
        answerMethod(message, QString());
        return true;
    }
    return false;
}

void Tesseldock::answerMethod(const QDBusMessage &message, const QString &signature)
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
    m_control->replyLater(message, {}, decision.delayMs);
}

void Tesseldock::answerProperties(const QDBusMessage &message)
{
    const TestControl::Decision decision = m_control->intercept(message);
    if (decision.answered)
        return;
    const QString member = message.member();
    const QString interface = message.arguments().value(0).toString();
    if (!interface.isEmpty() && interface != QLatin1String(kInterface)) {
        m_bus.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface)));
        return;
    }
    if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        m_control->replyLater(message, {QVariant::fromValue(QVariantMap{{kClientVersion, m_clientVersion}})},
                              decision.delayMs);
        return;
    }
    if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        if (message.arguments().value(1).toString() != kClientVersion) {
            m_bus.send(message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property")));
            return;
        }
        m_control->replyLater(message, {QVariant::fromValue(QDBusVariant(m_clientVersion))}, decision.delayMs);
        return;
    }
    m_bus.send(message.createErrorReply(QDBusError::NotSupported, QStringLiteral("%1 is not supported").arg(member)));
}
