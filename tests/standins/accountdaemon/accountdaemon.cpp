/*
 * Plays an account daemon that holds one profile and serves it as a D-Bus property.
 * handleMessage() sorts raw calls into property access and Logout; both go through the test
 * control's intercept() first, which may answer in the daemon's place or set a delay. Profile
 * changes from Logout or Configure pass through setProfile(), which stores and announces them,
 * whereas reset() writes the fields directly and stays quiet.
 */
#include "accountdaemon.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kUserInfo = QStringLiteral("UserInfo");

// Only describes the interface to callers that introspect it. The dispatch below is written by
// hand, so a new method or property has to be added in both places.
const char kIntrospection[] =
    "  <interface name=\"com.orvane.orvaneid\">\n"
    "    <property name=\"UserInfo\" type=\"a{sv}\" access=\"read\">\n"
    "      <annotation name=\"org.qtproject.QtDBus.QtTypeName\" value=\"QVariantMap\"/>\n"
    "    </property>\n"
    "    <method name=\"Logout\"/>\n"
    "  </interface>\n";

// Properties.Get returns a variant, so the map is wrapped in a QDBusVariant; without it the reply
// would have the signature a{sv} instead of v. GetAll needs no wrapping, as the values of a
// QVariantMap travel as variants anyway.
QVariant wrapped(const QVariantMap &profile)
{
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(profile)));
}

} // namespace

QVariantMap AccountDaemon::startProfile()
{
    return {{QStringLiteral("IsLoggedIn"), true},
            {QStringLiteral("Username"), QStringLiteral("tester")},
            {QStringLiteral("UserID"), QStringLiteral("1001")},
            {QStringLiteral("Region"), QStringLiteral("CN")},
            // Not read by the client, which must pass it on.
            {QStringLiteral("Nickname"), QStringLiteral("Tester")}};
}

AccountDaemon::AccountDaemon(const QDBusConnection &bus, QObject *parent)
    : VirtualStandin(bus, QLatin1String(kPath), QLatin1String(kInterface), kIntrospection, parent)
{
    // Gives the first profile without a signal, since reset() does not go through setProfile().
    reset();
    control()->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    control()->setResetHandler([this]() { reset(); });
}

AccountDaemon::~AccountDaemon() = default;

// Returns true once a message has been dealt with, error replies included, and false for one that
// is not for this object.
bool AccountDaemon::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == kProperties) {
        answerProperties(message);
        return true;
    }
    // D-Bus lets a method call leave out its interface, so an empty one counts as ours.
    const bool ours = message.interface().isEmpty() || message.interface() == QLatin1String(kInterface);
    if (!ours || message.member() != QLatin1String("Logout"))
        return false;
    answerLogout(message);
    return true;
}

void AccountDaemon::answerProperties(const QDBusMessage &message)
{
    // Recorded before any check, so a test sees exactly what arrived.
    const TestControl::Decision decision = control()->intercept(message);
    if (decision.answered)
        return;
    const QString member = message.member();
    // Doubles as the list of known members: an empty signature means an unknown method. A Get with
    // a single string is refused with "Get takes (ss), got (s)". Past this check the arguments
    // read below are certain to exist.
    const QString signature = member == QLatin1String("Get") ? QStringLiteral("ss")
                            : member == QLatin1String("GetAll") ? QStringLiteral("s")
                            : member == QLatin1String("Set") ? QStringLiteral("ssv")
                                                              : QString();
    if (signature.isEmpty()) {
        answer(message, message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method %1").arg(member)));
        return;
    }
    if (message.signature() != signature) {
        answer(message, message.createErrorReply(QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), got (%3)").arg(member, signature, message.signature())));
        return;
    }
    // An empty interface name is let through and treated as this object's own.
    const QString interface = message.arguments().value(0).toString();
    if (!interface.isEmpty() && interface != QLatin1String(kInterface)) {
        answer(message, message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface %1").arg(interface)));
        return;
    }
    // Has to come before the property name is checked, as GetAll carries no second argument.
    if (member == QLatin1String("GetAll")) {
        control()->replyLater(message, {QVariant::fromValue(QVariantMap{{kUserInfo, QVariant::fromValue(m_profile)}})},
                              decision.delayMs);
        return;
    }
    const QString name = message.arguments().value(1).toString();
    if (name != kUserInfo) {
        answer(message, message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1").arg(name)));
        return;
    }
    // Reached only for UserInfo; setting another name has already failed as an unknown property.
    if (member == QLatin1String("Set")) {
        answer(message, message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("UserInfo is read-only")));
        return;
    }
    // Values wait for the delay a test asked for, while the errors above go out at once through
    // answer().
    control()->replyLater(message, {wrapped(m_profile)}, decision.delayMs);
}

void AccountDaemon::answerLogout(const QDBusMessage &message)
{
    // If the test control has answered already, the profile stays untouched: signing out hangs on
    // the sendLater() below. The same holds for a call with arguments, which is refused.
    const TestControl::Decision decision = control()->intercept(message);
    if (decision.answered)
        return;
    if (!message.signature().isEmpty()) {
        answer(message, message.createErrorReply(QDBusError::InvalidArgs,
            QStringLiteral("Logout takes no arguments, got (%1)").arg(message.signature())));
        return;
    }
    // A slow daemon signs out when it answers, not before.
    control()->sendLater(message.isReplyRequired() ? message.createReply() : QDBusMessage(), decision.delayMs,
                         [this]() { signOut(); });
}

void AccountDaemon::signOut()
{
    // Signed out, the daemon knows no profile: a stale user name would start a login.
    setProfile({{QStringLiteral("IsLoggedIn"), false}});
}

// Replaces the whole profile and announces it even if nothing in it differs. When silenced, the
// new profile is still stored and later reads return it.
void AccountDaemon::setProfile(const QVariantMap &profile)
{
    m_profile = profile;
    if (!m_silent)
        announce(QLatin1String(kInterface));
}

// The interface is a parameter so that a test can have the signal sent under another name through
// Configure("propertiesChanged"), which works even while the daemon is silenced.
void AccountDaemon::announce(const QString &interface)
{
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kPath), kProperties,
                                                     QStringLiteral("PropertiesChanged"));
    // The three arguments of PropertiesChanged: the interface, the changed properties with their
    // values, and the invalidated names, of which there are none.
    signal << interface << QVariantMap{{kUserInfo, QVariant::fromValue(m_profile)}} << QStringList();
    if (!bus().send(signal))
        qCWarning(logStandin()) << "Cannot announce the profile:" << bus().lastError().message();
}

void AccountDaemon::answer(const QDBusMessage &call, const QDBusMessage &reply)
{
    // A caller that asked for no reply gets none; the call has still done its work.
    if (call.isReplyRequired())
        bus().send(reply);
}

QString AccountDaemon::configure(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("userInfo")) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (!document.isObject())
            return QStringLiteral("userInfo needs a JSON object: %1").arg(error.errorString());
        const QJsonObject profile = document.object();
        // Checked before anything is stored, so a refused object leaves the old profile in place
        // and sends no signal.
        for (auto it = profile.constBegin(); it != profile.constEnd(); ++it) {
            if (it.value().isNull())
                return QStringLiteral("userInfo: %1 is null, which D-Bus cannot carry").arg(it.key());
        }
        // Nothing is merged: {"IsLoggedIn": true} alone leaves a profile without a Username.
        setProfile(profile.toVariantMap());
        return {};
    }
    if (key == QLatin1String("silent")) {
        // For a text value, QVariant takes "", "0" and "false" as false and other texts as true.
        m_silent = value.toBool();
        return {};
    }
    if (key == QLatin1String("propertiesChanged")) {
        announce(value.toString());
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}

void AccountDaemon::reset()
{
    m_profile = startProfile();
    m_silent = false;
}
