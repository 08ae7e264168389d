// The user's install and removal commands, and the daemon's reports of a
// started install, a pause, a cancel, a purge, a removal and its package
// hooks.

#include "dbus/dbussignalreceiversig.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "mainwindow/downloadmanager.h"

using AppStatus = AppControlBaseWidget::AppStatus;

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

// The daemon already runs an install that the client follows.
bool followsInstall(int status)
{
    return status == AppControlBaseWidget::Waiting || status == AppControlBaseWidget::Downloading
           || status == AppControlBaseWidget::Installing;
}

// An installed size as the no-desktop map keeps it: 0 for a text that is
// not a number or does not fit.
int sizeAsInt(const QString &text)
{
    bool ok = false;
    const int size = text.toInt(&ok);
    return ok ? size : 0;
}

} // namespace

void DbusSignalReceiverSig::setPreporeInstall(QString key)
{
    Locker locker(&m_mutex);
    qCInfo(logMain()) << "SetPrepareInstall:" << key;
    if (key.isEmpty())
        return;
    AppStatus status = getCurrentStatus(key);
    status.status = AppControlBaseWidget::Waiting;
    m_appStatusMap.insert(key, status);
    const QList<AppControlBaseWidget *> controls = m_itemMap.value(key);
    if (!controls.isEmpty()) {
        Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(controls.last()->appData(), DlWaiting);
        publish(locker, key, status, true, true, false);
        PerformanceLogManager::startDownload(key);
    }
    publish(locker, key, status, true, false, true);
}

void DbusSignalReceiverSig::setStartRemove(QString key)
{
    Locker locker(&m_mutex);
    qCInfo(logMain()) << "SetStartRemove:" << key;
    // Stored even when nothing shows the package, so a list or row that
    // reads the status later sees the removal under way.
    AppStatus status = getCurrentStatus(key);
    status.status = AppControlBaseWidget::WaitingForRemoval;
    m_appStatusMap.insert(key, status);
    if (!hasControls(key))
        return;
    publish(locker, key, status, true, true, false);
    PerformanceLogManager::startRemove(key);
}

void DbusSignalReceiverSig::onReceivePauseFinished(QString id, QString packageName)
{
    Q_UNUSED(id)
    setPause(packageName);
}

void DbusSignalReceiverSig::setPause(QString key)
{
    Locker locker(&m_mutex);
    qCInfo(logMain()) << "SetPause:" << key;
    if (key.isEmpty())
        return;
    AppStatus status = getCurrentStatus(key);
    status.status = AppControlBaseWidget::Paused;
    m_appStatusMap.insert(key, status);
    publish(locker, key, status, true, true, true);
}

void DbusSignalReceiverSig::onReceiveCancelInstall(QString id, QString packageName)
{
    Q_UNUSED(id)
    DownLoadManager::getInstance(nullptr)->removeWidget(packageName);
    // The operation is over: the package's next download is announced again.
    m_dbusMessageManager->removeInstallingAppInfoMapItem(packageName);
    cancelDownload(packageName);
}

void DbusSignalReceiverSig::cancelDownload(QString key)
{
    Locker locker(&m_mutex);
    qCInfo(logMain()) << "CancelDownload:" << key;
    AppStatus status = getCurrentStatus(key);
    status.status = store()->getUpdatableAppMap().contains(key) ? AppControlBaseWidget::UpdateAvailable
                                                                 : AppControlBaseWidget::Normal;
    m_appStatusMap.insert(key, status);
    publish(locker, key, status, true, true, true);
}

void DbusSignalReceiverSig::onReceiveSigStartPurge(QString id, QString packageName)
{
    Q_UNUSED(id)
    Locker locker(&m_mutex);
    AppStatus status = getCurrentStatus(packageName);
    status.status = AppControlBaseWidget::Removing;
    m_appStatusMap.insert(packageName, status);
    publish(locker, packageName, status, true, true, false);
}

void DbusSignalReceiverSig::onReceiveStartInstall(QString id, QString packageName)
{
    Q_UNUSED(id)
    const QString &key = packageName;
    Locker locker(&m_mutex);
    AppStatus status = getCurrentStatus(key);
    if (followsInstall(status.status))
        return;
    status.status = AppControlBaseWidget::Waiting;
    m_appStatusMap.insert(key, status);
    publish(locker, key, status, true, true, false);

    // The daemon's operation brings the progress and the download-list row.
    auto *job = new DbusMessageThread(PackageAptOperationJob, {key}, nullptr);
    connect(job, &DbusMessageThread::packageOperation, this, &DbusSignalReceiverSig::onReceivePackageOperation,
            Qt::QueuedConnection);
    connect(job, &DbusMessageThread::finish, job, &QObject::deleteLater, Qt::QueuedConnection);

    publish(locker, key, status, true, false, true);
}

void DbusSignalReceiverSig::onReceiveRemoveProgressChanged(QString id, QString packageName, bool issuccess)
{
    Q_UNUSED(id)
    const QString &key = packageName;
    Locker locker(&m_mutex);
    qCInfo(logMain()) << "ReceiveRemoveProgressChanged:" << key << (issuccess ? "true" : "false");
    // A removal ends whether or not a control shows the package: the store
    // and the lists that follow removeSuccess must forget it either way.
    AppStatus status = getCurrentStatus(key);
    if (issuccess) {
        qCInfo(logMain()) << QStringLiteral("Package %1 remove succeeded").arg(key);
        status.status = AppControlBaseWidget::Removed;
        status.progress = 0;
        status.bytes = 0;
        m_appStatusMap.insert(key, status);
        m_operationInfoRequestedList.removeAll(key);
        locker.unlock();
        store()->removeDataItem(key);
        Q_EMIT removeSuccess(key);
        m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
        locker.relock();
    } else {
        qCWarning(logMain()) << QStringLiteral("Package %1 remove failed").arg(key);
        status.status = AppControlBaseWidget::RemoveFailed;
        status.progress = 0;
        m_appStatusMap.insert(key, status);
    }
    publish(locker, key, status, true, true, true);
    PerformanceLogManager::finishRemove(key);
}

void DbusSignalReceiverSig::onReceiveRemovePackgeFromHook(QString packagename)
{
    const QString &key = packagename;
    store()->removeDataItem(key);
    Q_EMIT removeSuccess(key);
    m_dbusMessageManager->removeInstallingAppInfoMapItem(key);

    Locker locker(&m_mutex);
    AppStatus status = getCurrentStatus(key);
    status.status = AppControlBaseWidget::Removed;
    m_appStatusMap.insert(key, status);
    m_operationInfoRequestedList.removeAll(key);
    publish(locker, key, status, true, true, true);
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
    if (desktopList.isEmpty())
        storer->addNodesktopAppMapItem(key, sizeAsInt(packageSize));
    else
        storer->addLocalPackageDesktopMap(key, desktopList);
    storer->addLocalPackageVersionMapItem(key, packageVersion);
    storer->addLocalPackageChannelMapItem(key, channelId);

    // The catalogue's latest record decides between installed and update
    // available.
    auto *job = new DbusMessageThread(PackageLatestInfoJob, {key}, nullptr);
    const QMap<QString, QStringList> desktopMap{{key, desktopList}};
    connect(
        job, &DbusMessageThread::finish, this,
        [this, job, key, channelId, packageVersion, packageSize,
         desktopMap](const QMap<QString, StoreService::AppBriefInfo> &result) {
            onInstallHookLatestInfo(job, key, channelId, packageVersion, packageSize, desktopMap, result);
        },
        Qt::QueuedConnection);
}
