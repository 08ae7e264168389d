/*
 * Keeps a local copy of the store's updatable map next to the ignore list read from DConfig, and
 * tells listeners how many updates are left once the ignored keys are taken out. A count notice or
 * an upgrade-check status leads to refresh(), which copies the whole map again; a removal or a
 * changed ignore list adjusts only the member it concerns. The slots change the members first and
 * emit afterwards, so a receiver that reads back through the getters sees the new state.
 */
#include "process/localappupdatemanager.h"

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "dconfig/dconfigwatcher.h"

namespace {

const QString kIgnoreUpdatesKey = QStringLiteral("appsIgnoreUpdates");

} // namespace

LocalAppUpdateManager *LocalAppUpdateManager::instance()
{
    return CSingleton<LocalAppUpdateManager>::getInstace();
}

LocalAppUpdateManager::LocalAppUpdateManager(QObject *parent)
    : QObject(parent)
{
    // Connected before the request that follows, so that its answer cannot arrive unheard.
    initConnections();
    // The answer fills the map for the first time.
    DbusSignalSender::instence()->getLocalUpgradeCheckStatus();
    if (DConfigWatcher *watcher = DConfigWatcher::instance()) {
        // Read once here because sigValueChanged reports only later changes. An invalid value
        // leaves the list empty, so every update counts.
        const QVariant ignored =
            watcher->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreUpdatesKey);
        if (ignored.isValid())
            m_ignoredUpdatesPackageNames = ignored.toStringList();
    }
}

LocalAppUpdateManager::~LocalAppUpdateManager()
{
    CSingleton<LocalAppUpdateManager>::forget(this);
}

void LocalAppUpdateManager::initConnections()
{
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::updatableAppCount, this,
            &LocalAppUpdateManager::slotUpdatableAppCountChanged);
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace()) {
        connect(hub, &DbusSignalReceiverSig::removeSuccess, this, &LocalAppUpdateManager::slotRemoveFinished);
        connect(hub, &DbusSignalReceiverSig::sigLocalUpgradeCheckStatusReceived, this,
                &LocalAppUpdateManager::slotLocalUpgradeCheckStatusReceived);
    }
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        connect(watcher, &DConfigWatcher::sigValueChanged, this, &LocalAppUpdateManager::slotDConfigValueChanged);
}

void LocalAppUpdateManager::checkAppUpgrade()
{
    DbusSignalSender::instence()->emitCheckAppUpgrade();
}

QMap<QString, StoreService::_AppBriefInfo> LocalAppUpdateManager::getUpdatableAppBriefInfoMap() const
{
    return m_updatableAppMap;
}

QStringList LocalAppUpdateManager::getIgnoredUpdatesPackageNames() const
{
    return m_ignoredUpdatesPackageNames;
}

QList<StoreService::_AppBriefInfo> LocalAppUpdateManager::getWithoutIgnoredUpdatesAppBriefInfoVector()
{
    QList<StoreService::_AppBriefInfo> updates;
    // With a, b and c in the map and b and x ignored, the result is a and c. An ignored key
    // without an update has no effect, so the count cannot be had by subtracting the two sizes.
    for (auto it = m_updatableAppMap.constBegin(); it != m_updatableAppMap.constEnd(); ++it) {
        if (!m_ignoredUpdatesPackageNames.contains(it.key()))
            updates.append(*it);
    }
    return updates;
}

int LocalAppUpdateManager::updateCount()
{
    return int(getWithoutIgnoredUpdatesAppBriefInfoVector().size());
}

void LocalAppUpdateManager::refresh()
{
    // The store's map as it is now: the count that came with the notice may
    // be older.
    m_updatableAppMap = CSingleton<DBussMessageStorer>::getInstace()->getUpdatableAppMap();
    // Emitted even when the number is the same as before, since one update may have taken
    // another's place.
    Q_EMIT sigUpdatableAppCountChanged(updateCount());
}

void LocalAppUpdateManager::slotUpdatableAppCountChanged(int count)
{
    Q_UNUSED(count)
    refresh();
}

void LocalAppUpdateManager::slotLocalUpgradeCheckStatusReceived(bool isLocalUpgradeCheckRunning)
{
    Q_UNUSED(isLocalUpgradeCheckRunning)
    refresh();
}

void LocalAppUpdateManager::slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath,
                                                    const QString &key, const QVariant &value)
{
    Q_UNUSED(subpath)
    if (appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName || key != kIgnoreUpdatesKey)
        return;
    const QStringList ignored = value.toStringList();
    // The comparison depends on order: the same keys in another order count as a change and are
    // announced.
    if (ignored == m_ignoredUpdatesPackageNames)
        return;
    m_ignoredUpdatesPackageNames = ignored;
    Q_EMIT sigIgnoredUpdatesPackageNamesChanged(m_ignoredUpdatesPackageNames);
    Q_EMIT sigUpdatableAppCountChanged(updateCount());
}

void LocalAppUpdateManager::slotRemoveFinished(const QString &packageName)
{
    // remove() returns 0 for a package that had no update, and then the count is unchanged and
    // nothing is emitted. Only the local copy loses the entry; the next refresh() takes over
    // whatever the store holds.
    if (!m_updatableAppMap.remove(packageName))
        return;
    Q_EMIT sigUpdatableAppCountChanged(updateCount());
}
