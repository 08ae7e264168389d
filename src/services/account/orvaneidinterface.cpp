/*
 * Reads the desktop user's profile with a blocking property call, sends the sign-out without
 * waiting, and turns the daemon's property changes into UserInfoChanged. The read and the change
 * path unwrap the profile through one helper, so callers and receivers both get a plain
 * QVariantMap.
 */
#include "services/account/orvaneidinterface.h"

#include "common/logging.h"
#include "common/utils.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("com.orvane.orvaneid");
const QString kPath = QStringLiteral("/com/orvane/orvaneid");
const QString kInterface = QStringLiteral("com.orvane.orvaneid");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariantMap toMap(const QVariant &value)
{
    // A map nested in a D-Bus variant arrives still marshalled as a QDBusArgument, which toMap()
    // would turn into an empty map.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

} // namespace

OrvaneIDInterface::OrvaneIDInterface(const QDBusConnection &bus, QObject *parent)
    : QDBusAbstractInterface(kService, kPath, kInterface.toLatin1().constData(), bus, parent)
{
    setTimeout(Utils::dbusCallTimeoutMs());
    // Profile changes come as property changes of the daemon's object. Hooked
    // by path alone, since a hook by name misses what comes before Qt has
    // learnt the name's owner; the sender is checked on arrival instead.
    QDBusConnection(bus).connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                                 SLOT(slotPropertiesChanged(QString, QVariantMap, QStringList)));
}

QVariantMap OrvaneIDInterface::userInfo() const
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kInterface << QStringLiteral("UserInfo");
    // The interface's timeout is passed by hand because a call made on the connection itself does
    // not pick it up. The calling thread waits here until the reply or that timeout.
    const QDBusMessage reply = QDBusAbstractInterface::connection().call(get, QDBus::Block, timeout());
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCWarning(logMain()) << "UserInfo interface error:" << reply.errorMessage();
        return {};
    }
    // Get wraps the value in a variant of its own, hence the extra step before the map.
    return toMap(reply.arguments().constFirst().value<QDBusVariant>().variant());
}

void OrvaneIDInterface::Logout()
{
    asyncCall(QStringLiteral("Logout"));
}

void OrvaneIDInterface::slotPropertiesChanged(const QString &interface, const QVariantMap &properties,
                                              const QStringList &)
{
    if (interface != kInterface)
        return;
    // message() describes the signal being delivered, so it is of use only while D-Bus is calling
    // this slot. The sender is a unique name such as ":1.42", so it is compared with the owner's
    // unique name and not with kService itself.
    const QString sender = message().service();
    const QDBusReply<QString> owner = QDBusAbstractInterface::connection().interface()->serviceOwner(kService);
    if (!owner.isValid() || owner.value() != sender) {
        qCWarning(logMain()) << "Profile change refused: the sender" << sender << "does not own" << kService;
        return;
    }
    const auto it = properties.constFind(QStringLiteral("UserInfo"));
    if (it != properties.constEnd())
        Q_EMIT UserInfoChanged(toMap(*it));
}
