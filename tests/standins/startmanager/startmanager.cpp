/*
 * Plays a launcher that starts nothing: each of its two methods is checked against a fixed
 * signature and given true as the answer. Messages are matched by type, interface and then member,
 * and false is returned for those that don't match.
 */
#include "startmanager.h"

#include <QDBusMessage>

namespace {

// The argument types here mirror the signatures given to answerChecked, so a changed argument has
// to be changed in both places.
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
    : VirtualStandin(bus, QLatin1String(kPath), QLatin1String(kInterface), kIntrospection, parent)
{
}

StartManager::~StartManager() = default;

bool StartManager::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(kInterface))
        return false;
    if (message.member() == QLatin1String("Launch")) {
        answerChecked(message, QStringLiteral("s"), {true});
        return true;
    }
    if (message.member() == QLatin1String("LaunchApp")) {
        // The signature reads as text, 32-bit integer, list of texts: desktop file, timestamp and
        // fields.
        answerChecked(message, QStringLiteral("sias"), {true});
        return true;
    }
    return false;
}

