/*
 * Builds a desktop notification step by step and sends it over D-Bus. The setters copy the sender,
 * change one field in the copy and return it, so calls can be chained and the object they start
 * from keeps its values. call() packs the collected fields into one message for the bus held by
 * the sender, the session bus unless bus() replaced it.
 */
#include <rvk/core/dnotifysender.h>

#include <QDBusMessage>

namespace Rvk {
namespace Core {
namespace DUtil {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

DNotifySender::DNotifySender(const QString &summary)
    : m_bus(QDBusConnection::sessionBus())
    , m_summary(summary)
{
}

DNotifySender DNotifySender::appName(const QString &name) const
{
    // The change lives only in the returned copy: dropping the result drops the change.
    DNotifySender next(*this);
    next.m_appName = name;
    return next;
}

DNotifySender DNotifySender::appIcon(const QString &icon) const
{
    DNotifySender next(*this);
    next.m_icon = icon;
    return next;
}

DNotifySender DNotifySender::appBody(const QString &body) const
{
    DNotifySender next(*this);
    next.m_body = body;
    return next;
}

DNotifySender DNotifySender::replaceId(uint id) const
{
    DNotifySender next(*this);
    next.m_replaceId = id;
    return next;
}

DNotifySender DNotifySender::actions(const QStringList &actions) const
{
    DNotifySender next(*this);
    next.m_actions = actions;
    return next;
}

DNotifySender DNotifySender::hints(const QVariantMap &hints) const
{
    DNotifySender next(*this);
    next.m_hints = hints;
    return next;
}

DNotifySender DNotifySender::timeOut(int milliseconds) const
{
    DNotifySender next(*this);
    next.m_timeOut = milliseconds;
    return next;
}

DNotifySender DNotifySender::bus(const QDBusConnection &bus) const
{
    DNotifySender next(*this);
    next.m_bus = bus;
    return next;
}

QDBusPendingCall DNotifySender::call() const
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // D-Bus matches arguments by position and type, so this must stay the parameter order of
    // Notify.
    message << m_appName << m_replaceId << m_icon << m_summary << m_body << m_actions << m_hints << m_timeOut;
    // Returns without waiting; the reply or error arrives through the pending call.
    return m_bus.asyncCall(message);
}

} // namespace DUtil
} // namespace Core
} // namespace Rvk
