#include "virtualstandin.h"

#include "testcontrol.h"

#include <QDBusError>
#include <QDBusMessage>


// controlInterface is the service's own interface, from which the control emits signals, not the
// interface of the control itself. The control is a child and is deleted with this object.
VirtualStandin::VirtualStandin(const QDBusConnection &bus, const QString &path, const QString &controlInterface,
                               const char *introspection, QObject *parent,
                               QDBusConnection::VirtualObjectRegisterOption option)
    : QDBusVirtualObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, path, controlInterface, this))
    , m_path(path)
    , m_introspection(introspection)
    , m_option(option)
{
}

VirtualStandin::~VirtualStandin() = default;

bool VirtualStandin::registerOnBus()
{
    if (!m_bus.registerVirtualObject(m_path, this, m_option)) {
        qCWarning(logStandin()) << "Register stand-in object at" << m_path
                                << "failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

QString VirtualStandin::introspect(const QString &path) const
{
    Q_UNUSED(path)
    return QString::fromLatin1(m_introspection);
}

void VirtualStandin::answerChecked(const QDBusMessage &message, const QString &signature, const QVariantList &results)
{
    // Recorded before the check, so a test sees exactly what arrived.
    const TestControl::Decision decision = m_control->intercept(message);
    // A caller that wants no reply is done once the call is recorded, even if its arguments are
    // wrong.
    if (decision.answered || !message.isReplyRequired())
        return;
    if (message.signature() != signature) {
        // Sent at once, since a scripted delay holds back only the results. A signed id gives
        // "CloseNotification takes (u), got (i)".
        m_bus.send(message.createErrorReply(QDBusError::InvalidArgs,
            QStringLiteral("%1 takes (%2), got (%3)").arg(message.member(), signature, message.signature())));
        return;
    }
    m_control->replyLater(message, results, decision.delayMs);
}

QDBusConnection &VirtualStandin::bus()
{
    return m_bus;
}

TestControl *VirtualStandin::control() const
{
    return m_control;
}
