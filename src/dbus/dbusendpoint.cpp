/*
 * Builds and sends method calls to one remote object under the endpoint's own time limit, and asks
 * the bus daemon whether the object's service can be reached. No answer is remembered, so each
 * check asks the bus again.
 */
#include "dbus/dbusendpoint.h"

namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kBusInterface = QStringLiteral("org.freedesktop.DBus");

// Questions to the bus daemon itself answer at once; a long call limit of
// the remote object does not apply to them.
constexpr int kBusQueryTimeoutMs = 5000;

} // namespace

DBusEndpoint::DBusEndpoint(const QDBusConnection &bus, const QString &service, const QString &path,
                           const QString &interface, int timeoutMs)
    : m_bus(bus)
    , m_service(service)
    , m_path(path)
    , m_interface(interface)
    , m_timeoutMs(timeoutMs)
{
}

bool DBusEndpoint::isValid() const
{
    // Takes the shorter of the two limits, and 5000 when the endpoint's own isn't positive:
    // 1800000 gives 5000, 200 gives 200 and -1 gives 5000.
    const int timeoutMs = m_timeoutMs > 0 && m_timeoutMs < kBusQueryTimeoutMs ? m_timeoutMs : kBusQueryTimeoutMs;
    if (!m_bus.isConnected())
        return false;
    const QDBusMessage owned = m_bus.call(
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusInterface, QStringLiteral("NameHasOwner"))
            << m_service,
        QDBus::Block, timeoutMs);
    if (owned.type() == QDBusMessage::ReplyMessage && !owned.arguments().isEmpty() && owned.arguments().first().toBool())
        return true;
    // A service nobody owns may still be startable, so a "no" or a failed first question leads
    // here. If both questions time out, the check lasts twice the limit.
    const QDBusMessage names = m_bus.call(
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusInterface, QStringLiteral("ListActivatableNames")),
        QDBus::Block, timeoutMs);
    return names.type() == QDBusMessage::ReplyMessage && !names.arguments().isEmpty()
        && names.arguments().first().toStringList().contains(m_service);
}

QDBusMessage DBusEndpoint::message(const QString &method, const QVariantList &args) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, m_interface, method);
    call.setArguments(args);
    return call;
}

QDBusMessage DBusEndpoint::call(const QString &method, const QVariantList &args) const
{
    return m_bus.call(message(method, args), QDBus::Block, m_timeoutMs);
}
