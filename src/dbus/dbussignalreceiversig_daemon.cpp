// The daemon's presence on the bus: the operations of a daemon that went
// away fail where they stand, and a daemon that comes (back) is asked for
// what it runs.

#include "dbus/dbussignalreceiversig.h"

#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "dbus/dbusmessagemanager.h"

#include <QDBusServiceWatcher>

namespace {

// The failure an operation of a lost daemon ends in; -1 for a status that
// runs nothing there.
int failureOfLostOperation(int status)
{
    switch (status) {
    case AppStatusCodes::Waiting:
    case AppStatusCodes::Downloading:
        return AppStatusCodes::DownloadFailed;
    case AppStatusCodes::Installing:
        return AppStatusCodes::InstallFailed;
    case AppStatusCodes::WaitingForRemoval:
    case AppStatusCodes::Removing:
        return AppStatusCodes::RemoveFailed;
    default:
        return -1;
    }
}

} // namespace

void DbusSignalReceiverSig::watchDaemon(const QDBusConnection &bus, const QString &serviceName)
{
    if (!m_daemonWatcher)
        return;
    m_daemonWatcher->setConnection(bus);
    m_daemonWatcher->setWatchedServices({serviceName});
}

void DbusSignalReceiverSig::onDaemonOwnerChanged(const QString &name, const QString &oldOwner,
                                                 const QString &newOwner)
{
    if (!oldOwner.isEmpty()) {
        qCWarning(logMain()) << "Package daemon left the bus:" << name;
        // What was asked of it will not be answered by the next one.
        m_operationListPending = false;
        failOperationsOfLostDaemon();
    }
    if (newOwner.isEmpty())
        return;
    // A daemon started by the list's own question answers that question.
    if (m_operationListPending)
        return;
    qCInfo(logMain()) << "Package daemon on the bus, asking for its operations:" << name;
    startOperationListJob();
}

void DbusSignalReceiverSig::failOperationsOfLostDaemon()
{
    const QString downloadMessage = Utils::getDownLoadErrorMessage(ErrorDownloadFailed);
    const QString removeMessage = Utils::getRemoveErrorMessage();
    QList<QPair<QString, AppStatus>> failed;
    {
        Locker locker(&m_mutex);
        for (auto it = m_appStatusMap.cbegin(); it != m_appStatusMap.cend(); ++it) {
            const int code = failureOfLostOperation(it->status);
            if (code < 0 || m_completingInstalls.contains(it.key()))
                continue;
            AppStatus status = *it;
            status.status = code;
            status.errorCode = ErrorDownloadFailed;
            status.message = code == AppStatusCodes::RemoveFailed ? removeMessage : downloadMessage;
            failed.append({it.key(), status});
        }
        for (const auto &[key, status] : std::as_const(failed))
            storeLocked(key, status);
        // A new daemon's reports of these packages ask for their operation again.
        m_operationInfoRequestedList.clear();
    }
    QStringList keys;
    for (const auto &[key, status] : std::as_const(failed)) {
        keys.append(key);
        m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
        if (status.status == AppStatusCodes::InstallFailed)
            PerformanceLogManager::finishInstall(key);
        else if (status.status == AppStatusCodes::RemoveFailed)
            PerformanceLogManager::finishRemove(key);
        deliver(key, status, true, PushAndAnnounce);
    }
    if (!keys.isEmpty())
        qCWarning(logMain()) << "Operations of the lost package daemon shown as failed:" << keys;
    Q_EMIT daemonLost(keys);
}
