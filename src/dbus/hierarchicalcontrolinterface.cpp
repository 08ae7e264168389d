#include "dbus/hierarchicalcontrolinterface.h"

#include "common/logging.h"

#include <QDBusArgument>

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

HierarchicalControlInterface *HierarchicalControlInterface::instance()
{
    return CSingleton<HierarchicalControlInterface>::getInstace();
}

HierarchicalControlInterface::HierarchicalControlInterface(QObject *parent)
    : QObject(parent)
    , m_control(QDBusConnection::systemBus(), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                QString::fromLatin1(kInterface), kDefaultTimeoutMs)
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
    const QDBusMessage reply = m_control.call(QStringLiteral("GetMode"));
    const QVariantList args = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || args.size() != 2) {
        qCWarning(logMain()) << "GetMode failed: arguments().size() =" << args.size() << reply.errorMessage();
    } else {
        m_mode = args.at(0).toInt();
        m_allowByType = readAllowFlags(args.at(1));
    }
    if (m_mode != kModeControlled)
        return true;
    return m_allowByType.value(kAppTypeStore, true);
}
