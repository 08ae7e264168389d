#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Rvk {
namespace Core {

class DDBusCaller;

// Builds one D-Bus method call step by step:
//   DDBusSender().service(s).path(p).interface(i).method(m).arg(a).arg(b).call();
// Every step returns a new value, so a half-built sender can be reused. The
// call goes to the session bus unless another connection is given.
class DDBusSender
{
public:
    explicit DDBusSender(const QDBusConnection &bus = QDBusConnection::sessionBus());

    DDBusSender service(const QString &service) const;
    DDBusSender path(const QString &path) const;
    DDBusSender interface(const QString &interface) const;
    DDBusCaller method(const QString &method) const;

    QDBusConnection bus() const;
    QString serviceName() const;
    QString objectPath() const;
    QString interfaceName() const;

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
};

// A method call with its arguments so far. Arguments keep the D-Bus type of
// their C++ type (QString "s", int "i", QStringList "as", QVariantMap "a{sv}").
class DDBusCaller
{
public:
    template<typename T>
    DDBusCaller arg(const T &argument) const
    {
        DDBusCaller next(*this);
        next.m_arguments.append(QVariant::fromValue(argument));
        return next;
    }

    QVariantList arguments() const;

    // Sends the call without waiting; the service is started by the bus when
    // it is activatable. A call with an invalid service, path, interface or
    // method name is not sent: the pending call then holds the error.
    QDBusPendingCall call() const;

private:
    friend class DDBusSender;
    DDBusCaller(const DDBusSender &target, const QString &method);

    DDBusSender m_target;
    QString m_method;
    QVariantList m_arguments;
};

} // namespace Core
} // namespace Rvk
