/*
 * Asks the sync helper over the system bus whether developer mode is on, with one blocking call
 * per question and no stored answer. A missing service and a failed call give opposite results, so
 * the order of the tests matters.
 */
#include "dbus/systemdevelopmodestate.h"

#include "common/logging.h"

namespace {

// The bus library's default limit.
constexpr int kDefaultTimeoutMs = -1;

} // namespace

SystemDevelopModeState *SystemDevelopModeState::instance()
{
    return CSingleton<SystemDevelopModeState>::getInstace();
}

SystemDevelopModeState::SystemDevelopModeState(QObject *parent)
    : QObject(parent)
    , m_interface(QDBusConnection::systemBus(), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                  QString::fromLatin1(kInterface), kDefaultTimeoutMs)
{
}

SystemDevelopModeState::~SystemDevelopModeState()
{
    CSingleton<SystemDevelopModeState>::forget(this);
}

void SystemDevelopModeState::setCallTimeoutMs(int ms)
{
    m_interface.setTimeoutMs(ms);
}

bool SystemDevelopModeState::getIsDeveloperMode() const
{
    // This test has to come before the call: a missing helper counts as on, whereas an error reply
    // from the call counts as off.
    if (!m_interface.isValid()) {
        qCWarning(logMain()).noquote()
            << QStringLiteral("D-Bus interface %1 is NOT valid, assuming developer mode is turned on").arg(m_interface.service());
        return true;
    }
    const QDBusMessage reply = m_interface.call(QStringLiteral("IsDeveloperMode"));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(logMain()) << "IsDeveloperMode interface error:" << reply.errorMessage();
        return false;
    }
    if (reply.arguments().isEmpty())
        return false;
    const QVariant answer = reply.arguments().first();
    // The type is compared exactly because toBool also converts other types: a text "yes" would
    // become true, but here it gives false.
    if (answer.metaType() != QMetaType::fromType<bool>()) {
        qCWarning(logMain()) << "IsDeveloperMode failed: reply signature" << reply.signature() << "is not b";
        return false;
    }
    qCDebug(logMain()) << "IsDeveloperMode:" << (answer.toBool() ? "true" : "false");
    return answer.toBool();
}
