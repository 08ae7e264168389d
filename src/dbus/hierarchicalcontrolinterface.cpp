/*
 * Asks the policy service whether installing is allowed, either blocking or through a callback.
 * Both forms first check that the service is available and allow if it is not; otherwise they send
 * GetMode, let readMode() decode the reply and let allowedBy() decide. A reply that cannot be
 * decoded keeps read false, which refuses.
 */
#include "dbus/hierarchicalcontrolinterface.h"

#include "common/logging.h"

#include <QPointer>

namespace {

constexpr int kDefaultTimeoutMs = 5000;
const QString kAppTypeListSignature = QStringLiteral("a(ib)");

// Compares the exact type, because toInt() alone would also convert a string or a boolean.
bool isInt(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<int>();
}

// The list when `value` is an a(ib); false for anything else.
bool readAppTypes(const QVariant &value, QList<HierarchicalControlInterface::AppType> &entries)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The signature is checked before any element is read, since the loop below extracts int and
    // bool pairs without further checks.
    if (argument.currentSignature() != kAppTypeListSignature)
        return false;
    argument.beginArray();
    while (!argument.atEnd()) {
        HierarchicalControlInterface::AppType entry;
        argument >> entry;
        entries.append(entry);
    }
    argument.endArray();
    return true;
}

} // namespace

const QDBusArgument &operator>>(const QDBusArgument &argument, HierarchicalControlInterface::AppType &entry)
{
    argument.beginStructure();
    // The order must follow the wire structure (ib): the integer first, then the boolean.
    argument >> entry.type >> entry.allowed;
    argument.endStructure();
    return argument;
}

HierarchicalControlInterface *HierarchicalControlInterface::instance()
{
    return CSingleton<HierarchicalControlInterface>::getInstace();
}

HierarchicalControlInterface::HierarchicalControlInterface(QObject *parent)
    : QObject(parent)
    , m_control(QDBusConnection::systemBus(), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                QString::fromLatin1(kInterface), kDefaultTimeoutMs)
{
    qRegisterMetaType<AppType>("AppType");
}

HierarchicalControlInterface::~HierarchicalControlInterface()
{
    CSingleton<HierarchicalControlInterface>::forget(this);
}

void HierarchicalControlInterface::setCallTimeoutMs(int ms)
{
    m_control.setTimeoutMs(ms);
}

HierarchicalControlInterface::Mode HierarchicalControlInterface::readMode(const QDBusMessage &reply)
{
    Mode result;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(logMain()) << "GetMode interface error:" << reply.errorMessage();
        return result;
    }
    const QVariantList args = reply.arguments();
    if (args.size() != 2) {
        qCWarning(logMain()) << "GetMode failed: arguments().size() =" << args.size();
        return result;
    }
    if (!isInt(args.at(0)) || !readAppTypes(args.at(1), result.appTypes)) {
        qCWarning(logMain()) << "GetMode failed: reply signature" << reply.signature() << "is not (ia(ib))";
        result.appTypes.clear();
        return result;
    }
    // Set only after both arguments have passed their checks; each earlier return leaves it false.
    result.read = true;
    result.mode = args.at(0).toInt();
    for (const AppType &entry : std::as_const(result.appTypes)) {
        if (entry.type == kAppTypeStore) {
            result.allowed = entry.allowed;
            // The first match wins: with mode 1 and the list (0,false), (0,true), allowed stays
            // false and installing is refused.
            break;
        }
    }
    qCDebug(logMain()) << "GetMode:" << result.mode << "allowed:" << result.allowed;
    return result;
}

bool HierarchicalControlInterface::allowedBy(const Mode &mode)
{
    if (!mode.read) {
        qCWarning(logMain()) << "Installing refused: the install policy could not be read";
        return false;
    }
    // With mode 0 this is true even when allowed is false; with mode 1 the list entry alone
    // decides.
    return mode.mode != kModeControlled || mode.allowed;
}

HierarchicalControlInterface::Mode HierarchicalControlInterface::getMode()
{
    return readMode(m_control.call(QStringLiteral("GetMode")));
}

bool HierarchicalControlInterface::allowInstall()
{
    if (!m_control.isValid())
        return true;
    return allowedBy(getMode());
}

void HierarchicalControlInterface::allowInstall(QObject *context, AllowHandler done)
{
    // The callbacks keep their own copy of the endpoint, so they do not need this object to be
    // alive.
    const DBusEndpoint control = m_control;
    const QPointer<QObject> guard(context);
    control.checkValid(context, [control, guard, done = std::move(done)](bool valid) {
        if (!valid) {
            done(true);
            return;
        }
        // The context may have been destroyed since the question was asked, and the second call
        // needs it as a live receiver; done is then dropped.
        if (!guard)
            return;
        control.asyncCall(QStringLiteral("GetMode"), {}, guard,
                          [done](const QDBusMessage &reply) { done(allowedBy(readMode(reply))); });
    });
}
