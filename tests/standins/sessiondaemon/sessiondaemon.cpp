/*
 * Answers the single method Instance and leaves every other message to the caller by returning
 * false.
 */
#include "sessiondaemon.h"

#include <QDBusMessage>

namespace {

// Repeats the interface and method names that handleMessage compares, so change them together.
const char kIntrospection[] =
    "  <interface name=\"com.orvane.wareloft.daemon\">\n"
    "    <method name=\"Instance\"/>\n"
    "  </interface>\n";

} // namespace

SessionDaemon::SessionDaemon(const QDBusConnection &bus, QObject *parent)
    : VirtualStandin(bus, QLatin1String(kPath), QLatin1String(kInterface), kIntrospection, parent)
{
}

SessionDaemon::~SessionDaemon() = default;

bool SessionDaemon::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    Q_UNUSED(connection)
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != QLatin1String(kInterface)
        || message.member() != QLatin1String("Instance")) {
        return false;
    }
    // True follows whatever the signature check finds: the message counts as handled.
    answerChecked(message, QString());
    return true;
}
