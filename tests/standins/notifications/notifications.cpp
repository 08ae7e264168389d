/*
 * Plays a desktop notification service that shows nothing but remembers which actions were offered
 * under which id. handleMessage picks the result for a method and leaves recording, the signature
 * check and the reply to answerChecked. Notify fills m_actions, which the "invokeAction" setting
 * later reads to decide whether it may emit ActionInvoked. A reset through the test control clears
 * that memory and restarts the ids.
 */
#include "notifications.h"

#include "testcontrol.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Only the interface element, because Qt puts the surrounding node element around what introspect
// returns. The base class keeps the bare pointer, which static storage keeps valid.
const char kIntrospection[] =
    "  <interface name=\"org.freedesktop.Notifications\">\n"
    "    <method name=\"Notify\">\n"
    "      <arg name=\"app_name\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"replaces_id\" type=\"u\" direction=\"in\"/>\n"
    "      <arg name=\"app_icon\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"summary\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"body\" type=\"s\" direction=\"in\"/>\n"
    "      <arg name=\"actions\" type=\"as\" direction=\"in\"/>\n"
    "      <arg name=\"hints\" type=\"a{sv}\" direction=\"in\"/>\n"
    "      <arg name=\"expire_timeout\" type=\"i\" direction=\"in\"/>\n"
    "      <arg name=\"id\" type=\"u\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"CloseNotification\">\n"
    "      <arg name=\"id\" type=\"u\" direction=\"in\"/>\n"
    "    </method>\n"
    "    <method name=\"GetCapabilities\">\n"
    "      <arg name=\"capabilities\" type=\"as\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"GetServerInformation\">\n"
    "      <arg name=\"name\" type=\"s\" direction=\"out\"/>\n"
    "      <arg name=\"vendor\" type=\"s\" direction=\"out\"/>\n"
    "      <arg name=\"version\" type=\"s\" direction=\"out\"/>\n"
    "      <arg name=\"spec_version\" type=\"s\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <signal name=\"ActionInvoked\">\n"
    "      <arg name=\"id\" type=\"u\"/>\n"
    "      <arg name=\"action_key\" type=\"s\"/>\n"
    "    </signal>\n"
    "    <signal name=\"NotificationClosed\">\n"
    "      <arg name=\"id\" type=\"u\"/>\n"
    "      <arg name=\"reason\" type=\"u\"/>\n"
    "    </signal>\n"
    "  </interface>\n";

// The "in" arguments of Notify above, joined in order: s, u, s, s, s, as, a{sv}, i. The two must
// change together, and so must the argument indexes used below.
const char kNotifySignature[] = "susssasa{sv}i";

// One line per notice in the file WARELOFT_STANDIN_NOTICES_FILE names, so
// that a whole session (tools/run-client) can show what was posted.
void writeNotice(const QVariantList &args)
{
    // Expects arguments already checked against kNotifySignature, since the fixed indexes below
    // are not range-checked. Without the variable nothing is written.
    const QString path = qEnvironmentVariable("WARELOFT_STANDIN_NOTICES_FILE");
    if (path.isEmpty())
        return;
    QJsonObject hints;
    // A map of variants arrives as a QDBusArgument still to be unpacked, so a plain toMap() would
    // not read it.
    const QVariantMap hintMap = qdbus_cast<QVariantMap>(args.at(6));
    for (auto it = hintMap.constBegin(); it != hintMap.constEnd(); ++it)
        hints.insert(it.key(), QJsonValue::fromVariant(it.value()));
    const QJsonObject notice{{QStringLiteral("appName"), args.at(0).toString()},
                             {QStringLiteral("summary"), args.at(3).toString()},
                             {QStringLiteral("body"), args.at(4).toString()},
                             {QStringLiteral("actions"), QJsonArray::fromStringList(args.at(5).toStringList())},
                             {QStringLiteral("hints"), hints}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(logStandin()) << "Cannot write notices to" << path;
        return;
    }
    // Compact JSON contains no line breaks, which keeps a notice on one line even when its body
    // has several; they are escaped.
    file.write(QJsonDocument(notice).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace

Notifications::Notifications(const QDBusConnection &bus, QObject *parent)
    : VirtualStandin(bus, QLatin1String(kPath), QLatin1String(kInterface), kIntrospection, parent)
{
    control()->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    control()->setResetHandler([this]() { reset(); });
}

Notifications::~Notifications() = default;

bool Notifications::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Returning false leaves the call to Qt's own handling. That covers other interfaces, unknown
    // members and also calls that name no interface, which D-Bus permits.
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(kInterface))
        return false;
    const QString member = message.member();
    if (member == QLatin1String("Notify")) {
        // Stays 0 for a call with the wrong signature, which answerChecked then refuses, so such a
        // call uses up no id.
        uint id = 0;
        if (message.signature() == QLatin1String(kNotifySignature)) {
            const QVariantList args = message.arguments();
            // A non-zero replaces_id is kept as the id and does not advance the counter:
            // replaces_id 0, 0, 1, 0 gives ids 1, 2, 1, 3. The insert then overwrites the actions
            // of the replaced notice. This happens before answerChecked, so it also holds when a
            // scripted answer replaces the id in the reply.
            id = args.at(1).toUInt() != 0 ? args.at(1).toUInt() : m_nextId++;
            m_actions.insert(id, args.at(5).toStringList());
            writeNotice(args);
        }
        answerChecked(message, QLatin1String(kNotifySignature), {id});
    } else if (member == QLatin1String("CloseNotification")) {
        answerChecked(message, QStringLiteral("u"));
    } else if (member == QLatin1String("GetCapabilities")) {
        // The inner list is a single result of type "as"; without it the two texts would go out as
        // two separate arguments.
        answerChecked(message, QString(), {QStringList{QStringLiteral("actions"), QStringLiteral("body")}});
    } else if (member == QLatin1String("GetServerInformation")) {
        answerChecked(message, QString(), {QStringLiteral("wareloft-standin-notifications"), QStringLiteral("wareloft"),
                                           QStringLiteral("1.0"), QStringLiteral("1.2")});
    } else {
        return false;
    }
    return true;
}

QString Notifications::configure(const QString &key, const QVariant &value)
{
    if (key != QLatin1String("invokeAction"))
        return QStringLiteral("Unknown setting %1").arg(key);
    // Expects a text such as {"id":1,"action":"open"}. Text that is not a JSON object yields id 0
    // and an empty action, which ends in the "offers no action" error.
    const QJsonObject invoke = QJsonDocument::fromJson(value.toString().toUtf8()).object();
    const uint id = uint(invoke.value(QStringLiteral("id")).toInteger());
    const QString action = invoke.value(QStringLiteral("action")).toString();
    const QStringList actions = m_actions.value(id);
    bool offered = false;
    // Keys sit at even positions, labels after them. For ("open", "Open it", "later", "Not now")
    // only "open" and "later" match, and a last key without a label is passed over.
    for (qsizetype i = 0; i + 1 < actions.size(); i += 2)
        offered = offered || actions.at(i) == action;
    if (!offered)
        return QStringLiteral("Notice %1 offers no action \"%2\"").arg(id).arg(action);
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kPath), QLatin1String(kInterface),
                                                     QStringLiteral("ActionInvoked"));
    // The id must stay a uint so that the signal carries the "us" arguments its introspection
    // declares.
    signal << id << action;
    bus().send(signal);
    return {};
}

void Notifications::reset()
{
    // Ids start over, so the stored actions have to go as well; otherwise a new notice's id could
    // still stand for an old one's actions until it is posted.
    m_nextId = 1;
    m_actions.clear();
}
