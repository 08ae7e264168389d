// The user's install and removal commands, and the daemon's reports of a
// started install, a pause, a cancel, a purge, a removal and its package
// hooks.

#include "dbus/dbussignalreceiversig.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "common/utils.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/utils_daemonlink.h"

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

// The daemon already runs an install that the client follows.
bool followsInstall(int status)
{
    // Statuses 1, 3 and 8 count as followed. A paused (11) or failed (5, 6) package does not, so a
    // start reported by the daemon turns it back to waiting.
    return status == AppStatusCodes::Waiting || status == AppStatusCodes::Downloading
           || status == AppStatusCodes::Installing;
}

// Reads a plain decimal byte count. Text that is empty, carries a unit or overflows qint64 gives
// 0, so "2048" becomes 2048 and "2 MB" becomes 0.
qint64 sizeFromText(const QString &text)
{
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    return ok ? size : 0;
}

} // namespace

void DbusSignalReceiverSig::setPreporeInstall(QString key)
{
    qCInfo(logMain()) << "SetPrepareInstall:" << key;
    if (key.isEmpty())
        return;
    bool shown = false;
    // The status is stored before any signal goes out, so a receiver that reads it back already
    // finds waiting (1). `shown` is taken in the same locked step.
    const AppStatus status = storeCode(key, AppStatusCodes::Waiting, &shown);
    StoreService::_AppBriefInfo record;
    // The lock has been released since `shown` was set, so the last control may have left by now.
    // controlRecord then finds no record, and only the announcement below goes out.
    if (shown && controlRecord(key, true, record)) {
        Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(record, DlWaiting);
        deliver(key, status, true, PushOnly);
        PerformanceLogManager::startDownload(key);
    }
    deliver(key, status, true, AnnounceOnly);
}

void DbusSignalReceiverSig::setStartRemove(QString key)
{
    qCInfo(logMain()) << "SetStartRemove:" << key;
    // Stored even when nothing shows the package, so a list or row that
    // reads the status later sees the removal under way.
    bool shown = false;
    const AppStatus status = storeCode(key, AppStatusCodes::WaitingForRemoval, &shown);
    // With no control there is nobody to push to, and no performance mark is opened; the stored
    // status is the whole effect.
    if (!shown)
        return;
    deliver(key, status, true, PushOnly);
    PerformanceLogManager::startRemove(key);
}

void DbusSignalReceiverSig::onReceivePauseFinished(QString id, QString packageName)
{
    Q_UNUSED(id)
    setPause(packageName);
}

void DbusSignalReceiverSig::setPause(QString key)
{
    qCInfo(logMain()) << "SetPause:" << key;
    if (key.isEmpty())
        return;
    // storeCode changes only the code, so a download at progress 40 stays at 40 while it shows
    // paused (11).
    deliver(key, storeCode(key, AppStatusCodes::Paused), true, PushAndAnnounce);
}

void DbusSignalReceiverSig::onReceiveCancelInstall(QString id, QString packageName)
{
    Q_UNUSED(id)
    Q_EMIT downloadRowRemoved(packageName);
    // The operation is over: the package's next download is announced again.
    m_dbusMessageManager->removeInstallingAppInfoMapItem(packageName);
    // Comes last because it announces the new status: by then the row's removal has been signalled
    // and the manager's entry for the package dropped.
    cancelDownload(packageName);
}

void DbusSignalReceiverSig::cancelDownload(QString key)
{
    qCInfo(logMain()) << "CancelDownload:" << key;
    AppStatus status;
    {
        // Reading, deciding and storing share one lock, so a change from another thread cannot
        // slip in between and be overwritten. The storer is called with m_mutex held, so that call
        // must not lead back into a hub operation that locks: the mutex is not recursive.
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        // Only the code changes. A download cancelled at progress 40 becomes 12 or 0 and still
        // carries 40.
        status.status = store()->getUpdatableAppMap().contains(key) ? AppStatusCodes::UpdateAvailable
                                                                     : AppStatusCodes::Normal;
        storeLocked(key, status);
    }
    deliver(key, status, true, PushAndAnnounce);
}

void DbusSignalReceiverSig::onReceiveSigStartPurge(QString id, QString packageName)
{
    Q_UNUSED(id)
    deliver(packageName, storeCode(packageName, AppStatusCodes::Removing), true, PushOnly);
}

void DbusSignalReceiverSig::onReceiveStartInstall(QString id, QString packageName)
{
    Q_UNUSED(id)
    const QString &key = packageName;
    AppStatus status;
    {
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        // The daemon's report of an install the client itself began ends here, so a status of 3 is
        // not thrown back to 1 and no second query is made. The locker releases the mutex on
        // return.
        if (followsInstall(status.status))
            return;
        status.status = AppStatusCodes::Waiting;
        storeLocked(key, status);
    }
    deliver(key, status, true, PushOnly);
    // The daemon's operation brings the progress and the download-list row.
    startOperationInfoJob(key);
    deliver(key, status, true, AnnounceOnly);
}

void DbusSignalReceiverSig::onReceiveRemoveProgressChanged(QString id, QString packageName, bool issuccess)
{
    Q_UNUSED(id)
    const QString &key = packageName;
    qCInfo(logMain()) << "ReceiveRemoveProgressChanged:" << key << (issuccess ? "true" : "false");
    // A removal ends whether or not a control shows the package: the store
    // and the lists that follow removeSuccess must forget it either way.
    AppStatus status;
    {
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        if (issuccess) {
            status.status = AppStatusCodes::Removed;
            status.progress = 0;
            status.bytes = 0;
            // Forgetting the key here lets a later install, reported while no control shows the
            // package, ask the daemon for its operation again.
            m_operationInfoRequestedList.removeAll(key);
        } else {
            status.status = AppStatusCodes::RemoveFailed;
            // The bytes are left as they were; only a successful removal clears both fields.
            status.progress = 0;
        }
        storeLocked(key, status);
    }
    if (issuccess) {
        qCInfo(logMain()) << QStringLiteral("Package %1 remove succeeded").arg(key);
        // The store forgets the package before removeSuccess is emitted, so a receiver that
        // rereads the store no longer finds it there.
        store()->removeDataItem(key);
        Q_EMIT removeSuccess(key);
        m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
    } else {
        qCWarning(logMain()) << QStringLiteral("Package %1 remove failed").arg(key);
    }
    deliver(key, status, true, PushAndAnnounce);
    // Closes the mark opened by setStartRemove, after a failure as well as a success.
    PerformanceLogManager::finishRemove(key);
}

void DbusSignalReceiverSig::onReceiveRemovePackgeFromHook(QString packagename)
{
    const QString &key = packagename;
    store()->removeDataItem(key);
    Q_EMIT removeSuccess(key);
    m_dbusMessageManager->removeInstallingAppInfoMapItem(key);

    // Unlike the daemon's own removal report, this changes the code alone; progress and bytes keep
    // their last values.
    const AppStatus status = storeCode(key, AppStatusCodes::Removed);
    {
        // A second, separate lock: storeCode takes m_mutex itself, so it cannot be called from
        // inside this block.
        Locker locker(&m_mutex);
        m_operationInfoRequestedList.removeAll(key);
    }
    deliver(key, status, true, PushAndAnnounce);
}

void DbusSignalReceiverSig::onReceiveInstallPackageFromHook(QString packagename, QString packageVersion,
                                                            QString packageSize, QStringList desktopList,
                                                            QString channelId)
{
    const QString &key = packagename;
    qCInfo(logMain()) << "ReceiveInstallPackageFromHook:"
                      << "PackageName:" << key << "PackageVersion:" << packageVersion
                      << "PackageSize:" << packageSize << "DesktopList:" << desktopList
                      << "ChannelId:" << channelId;

    DBussMessageStorer *storer = store();
    storer->addLocalPackageSizeMapItem(key, packageSize);
    // A package goes into one of two maps: without desktop files it is recorded by size as having
    // nothing to open, otherwise with its list of desktop files.
    if (desktopList.isEmpty())
        storer->addNodesktopAppMapItem(key, sizeFromText(packageSize));
    else
        storer->addLocalPackageDesktopMap(key, desktopList);
    storer->addLocalPackageVersionMapItem(key, packageVersion);
    storer->addLocalPackageChannelMapItem(key, channelId);

    // The catalogue's latest record and the install policy decide between
    // installed and update available; neither is waited for here.
    const quint64 hookAt = statusClock();
    // `hookAt` is read before the question is put, so every status stored from here on carries a
    // later stamp. With a clock of 7 at the hook, a removal stored at 8 is recognised as newer
    // than the answer.
    auto *job = new DbusMessageThread(PackageLatestInfoJob, {key}, nullptr);
    // With the hub as context and a queued connection, the handler runs from the event loop of the
    // hub's thread, whichever thread emits finish.
    connect(
        job, &DbusMessageThread::finish, this,
        [this, job, key, channelId, packageVersion, packageSize, desktopList,
         hookAt](const QMap<QString, StoreService::AppBriefInfo> &result) {
            // The job has no parent, so it has to be released here, once its result has arrived.
            job->deleteLater();
            // The policy answers through a callback, so the hook's values and the result are
            // captured by copy: this handler may have returned by the time `allowed` is known.
            Utils::checkHierarchicalControlAllowInstall(
                this, false,
                [this, key, channelId, packageVersion, packageSize, desktopList, result, hookAt](bool allowed) {
                    onInstallHookLatestInfo(key, channelId, packageVersion, packageSize, desktopList, result,
                                            allowed, hookAt);
                });
        },
        Qt::QueuedConnection);
}
