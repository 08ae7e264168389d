/*
 * Keeps local copies of two boolean switches held by a service on the system bus and refreshes
 * them without blocking. Construction asks for both and then subscribes to the change signal; a
 * notice carries just a key, so its handler starts a new read of the matching switch. Both
 * switches share one read routine, which is handed pointers to the value and the read counter it
 * has to update. The counter decides which answer counts: one that is no longer the newest asked
 * is dropped.
 */
#include "dbus/childrenguardconfigmanager.h"

#include "common/logging.h"

#include <QDBusVariant>
#include <QPointer>

namespace {

// The bus library's default limit.
constexpr int kDefaultTimeoutMs = -1;

// A reply may carry its value wrapped in a D-Bus variant. toBool() on the wrapper would give false
// whatever is inside, so one layer is taken off; a plain value passes through unchanged.
QVariant unwrapped(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

ChildrenGuardConfigManager::ChildrenGuardConfigManager(QObject *parent)
    : QObject(parent)
    , m_interface(QDBusConnection::systemBus(), QString::fromLatin1(kService), QString::fromLatin1(kPath),
                  QString::fromLatin1(kService), kDefaultTimeoutMs)
{
    checkIsAppInstallGuardEnable();
    checkIsAppUseGuardEnable();
    // Any sender: naming the service would make the bus connection look up
    // its owner while we wait. A notice only makes us ask the service itself.
    QDBusConnection bus = m_interface.bus();
    if (!bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kService),
                     QStringLiteral("valueChanged"), this, SLOT(onConfigChanged(QString))))
        qCWarning(logMain()) << "Failed to follow valueChanged of" << kService;
}

ChildrenGuardConfigManager::~ChildrenGuardConfigManager()
{
    CSingleton<ChildrenGuardConfigManager>::forget(this);
}

ChildrenGuardConfigManager::Switch ChildrenGuardConfigManager::installSwitch()
{
    return {kInstallGuardKey, "AppInstallGuardEnabled", &m_appInstallGuardEnable, &m_installReads};
}

ChildrenGuardConfigManager::Switch ChildrenGuardConfigManager::useSwitch()
{
    return {kUseGuardKey, "AppUseGuardEnabled", &m_appUseGuardEnable, &m_useReads};
}

void ChildrenGuardConfigManager::checkIsAppInstallGuardEnable()
{
    read(installSwitch());
}

void ChildrenGuardConfigManager::checkIsAppUseGuardEnable()
{
    read(useSwitch());
}

void ChildrenGuardConfigManager::onConfigChanged(const QString &key)
{
    if (key == QLatin1String(kUseGuardKey))
        checkIsAppUseGuardEnable();
    else if (key == QLatin1String(kInstallGuardKey))
        checkIsAppInstallGuardEnable();
}

void ChildrenGuardConfigManager::read(const Switch &guard)
{
    // Numbers run separately for each switch. With reads 1 and 2 of one switch under way the
    // counter stands at 2, so answer 1 fails the comparison below and a slow old reply can't
    // overwrite a newer one. If read 2 then fails, the value from before both stays.
    const int asked = ++*guard.lastRead;
    // Answers come only while this object lives, so the pointers stay good.
    m_interface.asyncCall(QStringLiteral("value"), {QString::fromLatin1(guard.key)}, this,
                          [this, guard, asked](const QDBusMessage &reply) {
                              if (asked != *guard.lastRead)
                                  return;
                              if (reply.type() != QDBusMessage::ReplyMessage) {
                                  qCWarning(logMain()).noquote()
                                      << QLatin1String(guard.logName) + QLatin1String(" interface error:")
                                      << reply.errorMessage();
                                  return;
                              }
                              // An answer without arguments changes nothing and emits nothing,
                              // like an error.
                              if (reply.arguments().isEmpty())
                                  return;
                              *guard.value = unwrapped(reply.arguments().first()).toBool();
                              qCDebug(logMain()).noquote() << QLatin1String(guard.logName) + QLatin1Char(':')
                                                           << (*guard.value ? "true" : "false");
                              Q_EMIT sigGuardSwitchRead(QString::fromLatin1(guard.key), *guard.value);
                          });
}
