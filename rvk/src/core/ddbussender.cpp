/*
 * Builds a D-Bus method call step by step and sends it without waiting. Each setter copies the
 * sender and changes one field of the copy, so a partly filled sender can be kept and reused for
 * several targets. Naming the method yields a caller that holds its own copy of the target, and
 * its call() turns that and the arguments into a message.
 */
#include <rvk/core/ddbussender.h>

#include <QDBusMessage>

namespace Rvk {
namespace Core {

DDBusSender::DDBusSender(const QDBusConnection &bus)
    : m_bus(bus)
{
}

DDBusSender DDBusSender::service(const QString &service) const
{
    DDBusSender next(*this);
    next.m_service = service;
    return next;
}

DDBusSender DDBusSender::path(const QString &path) const
{
    DDBusSender next(*this);
    next.m_path = path;
    return next;
}

DDBusSender DDBusSender::interface(const QString &interface) const
{
    DDBusSender next(*this);
    next.m_interface = interface;
    return next;
}

DDBusCaller DDBusSender::method(const QString &method) const
{
    return DDBusCaller(*this, method);
}

QDBusConnection DDBusSender::bus() const
{
    return m_bus;
}

QString DDBusSender::serviceName() const
{
    return m_service;
}

QString DDBusSender::objectPath() const
{
    return m_path;
}

QString DDBusSender::interfaceName() const
{
    return m_interface;
}

DDBusCaller::DDBusCaller(const DDBusSender &target, const QString &method)
    : m_target(target)
    , m_method(method)
{
}

QVariantList DDBusCaller::arguments() const
{
    return m_arguments;
}

QDBusPendingCall DDBusCaller::call() const
{
    // createMethodCall accepts any text; the connection refuses bad names
    // and hands the refusal back in the pending call.
    QDBusMessage message = QDBusMessage::createMethodCall(m_target.serviceName(), m_target.objectPath(),
                                                          m_target.interfaceName(), m_method);
    // The message is built anew for each call, so one caller can send repeatedly; the reply or
    // error arrives through the returned pending call.
    message.setArguments(m_arguments);
    return m_target.bus().asyncCall(message);
}

} // namespace Core
} // namespace Rvk
