#include "dbus/hierarchicalcontrolinterface.h"

#include "common/logging.h"

#include <QDBusArgument>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

constexpr int kDefaultTimeoutMs = 5000;

// a(ib): application type and whether it may be installed.
QMap<int, bool> readAllowFlags(const QVariant &value)
{
    QMap<int, bool> flags;
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return flags;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return flags;
    argument.beginArray();
    while (!argument.atEnd()) {
        int type = 0;
        bool allow = true;
        argument.beginStructure();
        argument >> type >> allow;
        argument.endStructure();
        flags.insert(type, allow);
    }
    argument.endArray();
    return flags;
}

} // namespace

// The last mode and allow flags read; kept when a reply cannot be read.
struct HierarchicalControlInterface::Policy
{
    QMutex mutex;
    int mode = 0;                // guarded by mutex
    QMap<int, bool> allowByType; // guarded by mutex

    // Takes the reply of "GetMode" and answers whether installing is allowed.
    bool answer(const QDBusMessage &reply)
    {
        const QVariantList args = reply.arguments();
        const bool readable = reply.type() == QDBusMessage::ReplyMessage && args.size() == 2;
        if (!readable)
            qCWarning(logMain()) << "GetMode failed: arguments().size() =" << args.size() << reply.errorMessage();
        const QMap<int, bool> flags = readable ? readAllowFlags(args.at(1)) : QMap<int, bool>();
        const QMutexLocker locker(&mutex);
        if (readable) {
            mode = args.at(0).toInt();
            allowByType = flags;
        }
        return mode != kModeControlled || allowByType.value(kAppTypeStore, true);
    }
};

HierarchicalControlInterface *HierarchicalControlInterface::instance()
{
    return CSingleton<HierarchicalControlInterface>::getInstace();
}

HierarchicalControlInterface::HierarchicalControlInterface(QObject *parent)
    : QObject(parent)
    , m_control(QDBusConnection::systemBus(), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                QString::fromLatin1(kInterface), kDefaultTimeoutMs)
    , m_policy(std::make_shared<Policy>())
{
}

HierarchicalControlInterface::~HierarchicalControlInterface()
{
    CSingleton<HierarchicalControlInterface>::forget(this);
}

void HierarchicalControlInterface::setCallTimeoutMs(int ms)
{
    m_control.setTimeoutMs(ms);
}

bool HierarchicalControlInterface::allowInstall()
{
    if (!m_control.isValid())
        return true;
    return m_policy->answer(m_control.call(QStringLiteral("GetMode")));
}

void HierarchicalControlInterface::allowInstall(QObject *context, AllowHandler done)
{
    const DBusEndpoint control = m_control;
    const std::shared_ptr<Policy> policy = m_policy;
    const QPointer<QObject> guard(context);
    control.checkValid(context, [control, policy, guard, done = std::move(done)](bool valid) {
        if (!valid) {
            done(true);
            return;
        }
        if (!guard)
            return;
        control.asyncCall(QStringLiteral("GetMode"), {}, guard,
                          [policy, done](const QDBusMessage &reply) { done(policy->answer(reply)); });
    });
}
