// Start-up recovery of the daemon's operations, the recovery restart, the
// reload on this user's return, the download and install reports, the
// daemon relays and the listener's wiring.

#include "dbus/dbussignalreceiversig.h"

#include "common/agreementsign.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalsender.h"

#include <QDBusServiceWatcher>

#include <limits>
#include <utility>

#include <cmath>

namespace {

// The download fills the first 75 points of a package's progress and the installation the rest, so
// a restored installation starts here.
constexpr int kDownloadShare = 75;
// Reports waiting for the agreement are bounded; the oldest go first.
constexpr int kMaxHeldReports = 256;
constexpr int kEditionWithoutReports = 3;

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

// Builds a record from the daemon's answer alone, so that a row can be added to the download list
// without asking the catalogue. Fields not set here keep their defaults.
StoreService::_AppBriefInfo operationRecord(const PackageOperation &op)
{
    StoreService::_AppBriefInfo record;
    record.package_name = op.packagename;
    record.package_version = op.pkgVer;
    record.name = op.name;
    record.icon_url = op.icon_url;
    record.app_package_url = op.downloadLink;
    record.file_size = op.packageSize;
    record.sha256 = op.sh256;
    record.package_mode = op.packagemode;
    record.isSpecificPkg = op.isSpecificPkg;
    record.pkgInstallMode = op.pkgInstallMode;
    record.channelId = op.channelId;
    record.channelPkgs = op.channelData;
    // Parsed from the same string as channelPkgs, so the two describe the same channels; change
    // them together.
    record.channelPkgMap = StoreService::_ChannelPkg::parseChannelPkgJsonStr(op.channelData);
    return record;
}

// The download share of a paused operation, rounded up. Without a total
// there is no share: the stored progress stays.
int pausedProgress(const PackageOperation &op, int stored)
{
    // Also keeps the division below from running with a zero or negative total.
    if (op.totalSize <= 0)
        return stored;
    // With 500 of 1000 bytes this gives 37.5, stored as 38, where a running download's report
    // rounds down to 37. After a resume, onCheckProgress() ignores shares below the stored value,
    // so the progress does not step back.
    const double share = std::ceil(double(op.downloadedSize) / double(op.totalSize) * kDownloadShare);
    // A downloaded size past the total ends at 75, and a negative one at 0.
    return int(qBound(0.0, share, double(kDownloadShare)));
}

// Applies the operation to `status`; returns the download-list row state
// the operation asks for, or -1 for none.
int applyOperation(const PackageOperation &op, AppStatus &status)
{
    const QString &operation = op.operation;
    if (operation == QLatin1String("install") || operation == QLatin1String("pending")) {
        status.status = AppStatusCodes::Installing;
        // The download is over by now, so the progress jumps to the start of the install share,
        // whatever was stored.
        status.progress = kDownloadShare;
        return DlInstalling;
    }
    if (operation == QLatin1String("purging")) {
        // A removal has no place in the download list, hence -1 here and for a purge that still
        // waits; progress and bytes stay as stored.
        status.status = AppStatusCodes::Removing;
        return -1;
    }
    if (operation == QLatin1String("purge")) {
        status.status = AppStatusCodes::WaitingForRemoval;
        return -1;
    }
    if (operation == QLatin1String("download")) {
        status.status = AppStatusCodes::Waiting;
        return DlWaiting;
    }
    // A download stopped by a crash is restored like one the user paused, with its share worked
    // out from the sizes the daemon reports.
    if (operation == QLatin1String("pause") || operation == QLatin1String("crashpause")) {
        status.status = AppStatusCodes::Paused;
        status.progress = pausedProgress(op, status.progress);
        status.bytes = op.downloadedSize;
        return DlPaused;
    }
    if (operation == QLatin1String("downloaderror")) {
        status.status = AppStatusCodes::DownloadFailed;
        return DlDownloadFailed;
    }
    if (operation == QLatin1String("installerror")) {
        status.status = AppStatusCodes::InstallFailed;
        return DlInstallFailed;
    }
    // An operation not named above leaves the status untouched and asks for no row.
    // restoreOperation() still stores and delivers that unchanged status.
    return -1;
}

} // namespace

// Wiring.

void DbusSignalReceiverSig::initConnection()
{
    // The listener must exist before this runs, and a second call would connect each signal twice.
    // Queued connections make the slots run from this object's event loop, after the emitting code
    // has gone on, and not inside the emission.
    DbusMessageThread *l = m_listener;
    const auto queued = Qt::QueuedConnection;
    connect(l, &DbusMessageThread::DownLoadProgressChanged, this,
            &DbusSignalReceiverSig::onReceiveDownLoadProgressChanged, queued);
    connect(l, &DbusMessageThread::RemoveProgressChanged, this,
            &DbusSignalReceiverSig::onReceiveRemoveProgressChanged, queued);
    connect(l, &DbusMessageThread::InstallPackgeFromHook, this,
            &DbusSignalReceiverSig::onReceiveInstallPackageFromHook, queued);
    connect(l, &DbusMessageThread::RemovePackgeFromHook, this,
            &DbusSignalReceiverSig::onReceiveRemovePackgeFromHook, queued);
    connect(l, &DbusMessageThread::pauseFinished, this, &DbusSignalReceiverSig::onReceivePauseFinished, queued);
    connect(l, &DbusMessageThread::sigStartPurge, this, &DbusSignalReceiverSig::onReceiveSigStartPurge, queued);
    connect(l, &DbusMessageThread::sigSaveAllHardWareFileFinished, this,
            &DbusSignalReceiverSig::sigSaveAllHardWareFileFinished, queued);
    connect(l, &DbusMessageThread::sigGetCpuAndBoardInfoFinished, this,
            &DbusSignalReceiverSig::onReceiveCpuAndBoardInfo, queued);
    connect(l, &DbusMessageThread::sigGetIsQSMotherBoard, this, &DbusSignalReceiverSig::onReceiveIsQSMotherBoard,
            queued);
    connect(l, &DbusMessageThread::sigGetLocalUpgradeCheckStatus, this,
            &DbusSignalReceiverSig::onReceiveLocalUpgradeCheckStatus, queued);
    connect(l, &DbusMessageThread::sigWineAutoStartChanged, this, &DbusSignalReceiverSig::slotWineAutoStartChanged,
            queued);
    connect(l, &DbusMessageThread::cancelInstall, this, &DbusSignalReceiverSig::onReceiveCancelInstall, queued);
    connect(l, &DbusMessageThread::startInstall, this, &DbusSignalReceiverSig::onReceiveStartInstall, queued);
    connect(l, &DbusMessageThread::localOnTheShelvesAppChanged, this,
            &DbusSignalReceiverSig::onReceiveLocalOnTheShelvesAppChanged, queued);
    connect(l, &DbusMessageThread::sigLocalUserChanged, this, &DbusSignalReceiverSig::reloadAllData, queued);
}

// Asks for the current operation of one package; finishReportWithoutControls() uses it when
// progress arrives for a package without a download row.
void DbusSignalReceiverSig::startOperationInfoJob(const QString &key)
{
    // Read before the job exists, so that a status set while the question is under way counts as
    // newer than the answer. Reading the clock in the callback would let an old answer overwrite
    // that status.
    const quint64 askedAt = statusClock();
    auto *job = new DbusMessageThread(PackageAptOperationJob, {key}, nullptr);
    connect(
        job, &DbusMessageThread::packageOperation, this,
        [this, askedAt](const PackageOperation &op) { restoreOperation(op, askedAt); }, Qt::QueuedConnection);
    connect(job, &DbusMessageThread::finish, job, &QObject::deleteLater, Qt::QueuedConnection);
}

// Asks for the operations of all packages; each one arrives separately through packageOperation
// and is judged against the same clock value.
void DbusSignalReceiverSig::startOperationListJob()
{
    const quint64 askedAt = statusClock();
    auto *job = new DbusMessageThread(AptOperationListJob, QStringList(), nullptr);
    m_operationListJob = job;
    // A reload can start a second list while the first still runs. With jobs 1 and 2 under way,
    // the end of job 1 finds the serial at 2 and leaves the pending flag set; only the newest job
    // clears it.
    const quint64 serial = ++m_operationListSerial;
    m_operationListPending = true;
    connect(
        job, &DbusMessageThread::packageOperation, this,
        [this, askedAt](const PackageOperation &op) { restoreOperation(op, askedAt); }, Qt::QueuedConnection);
    connect(
        job, &DbusMessageThread::finish, this,
        [this, job, serial]() {
            if (serial == m_operationListSerial)
                m_operationListPending = false;
            // An overtaken job is deleted as well; only the pending flag depends on the serial.
            job->deleteLater();
        },
        Qt::QueuedConnection);
}

// Deleting the listener also ends the connections made in initConnection(). The pointers are set
// to null so that a second call deletes nothing.
void DbusSignalReceiverSig::stop()
{
    delete m_listener;
    m_listener = nullptr;
    delete m_daemonWatcher;
    m_daemonWatcher = nullptr;
}

// Recovery.

void DbusSignalReceiverSig::onReceivePackageOperation(const PackageOperation &op)
{
    // The largest possible clock value marks the operation as later than any stored status change,
    // so it is applied and not dropped as stale.
    restoreOperation(op, std::numeric_limits<quint64>::max());
}

// Applies the daemon's answer to the stored status, unless that status has changed since
// `askedAt`. Status and staleness are settled under the lock; signals go out after it is released,
// so no receiver runs while the mutex is held.
void DbusSignalReceiverSig::restoreOperation(const PackageOperation &op, quint64 askedAt)
{
    const QString &key = op.packagename;
    // An answer without a package name means that the query failed; there is no key to store
    // anything under.
    if (key.isEmpty()) {
        qCWarning(logMain()) << "GetPackageAptOperationInfo failed";
        return;
    }
    // The daemon's own running step; its progress reports follow.
    if (op.operation == QLatin1String("installing"))
        return;

    AppStatus status;
    int rowState = -1;
    bool stale = false;
    {
        // Reading, changing, checking and storing share one lock; otherwise a status set by
        // another thread in between could be overwritten.
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        rowState = applyOperation(op, status);
        // The daemon's own signals since the question are newer than its answer.
        stale = changedSince(key, askedAt);
        if (!stale)
            storeLocked(key, status);
    }
    // This comes before the stale check on purpose of order: even an outdated answer adds a
    // missing row, and only its status is dropped. An existing row is left alone, and without a
    // row provider the row counts as missing.
    if (rowState >= 0 && !(m_downloadRows && m_downloadRows->hasDownloadRow(key)))
        Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(operationRecord(op),
                                                                         static_cast<EmDownloadState>(rowState));
    if (stale) {
        qCInfo(logMain()) << "Operation answer older than the package's status, status kept:" << key << op.operation;
        return;
    }
    deliver(key, status, true, PushAndAnnounce);

    // An installation that waits for answers is told it is being recovered.
    if (op.operation == QLatin1String("pending"))
        DbusSignalSender::instence()->emitConfigureInstallSignal(key, QStringLiteral("\n[Recovering...]\n"));
}

// Puts the package back to waiting with nothing downloaded. The status is stored and announced
// even when no control shows the package; the download list and the controls are updated only when
// one does.
void DbusSignalReceiverSig::setRecovery(QString key)
{
    qCInfo(logMain()) << "SetRecovery:" << key;
    AppStatus status;
    bool shown = false;
    {
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        status.status = AppStatusCodes::Waiting;
        status.progress = 0;
        status.bytes = 0;
        storeLocked(key, status);
        shown = !key.isEmpty() && hasControls(key);
    }
    StoreService::_AppBriefInfo record;
    if (shown && controlRecord(key, false, record)) {
        Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(record, DlWaiting);
        // Push and announcement are separate calls, so that the announcement below goes out
        // exactly once, with or without controls.
        deliver(key, status, true, PushOnly);
    }
    deliver(key, status, true, AnnounceOnly);
}

// Reload.

void DbusSignalReceiverSig::reloadAllData(bool isCurrent)
{
    // The signal also reports a change to another user, which needs no reload here.
    if (!isCurrent)
        return;
    qCInfo(logMain()) << "ReloadAllData";
    // Must come before the list job: that job reads the status clock, and a reset after the
    // reading could make the answers look older than the statuses.
    clear();
    startOperationListJob();
    Q_EMIT sig_reloadData();
}

void DbusSignalReceiverSig::updateAllItemData()
{
    // Receivers may register or unregister controls meanwhile; the walk
    // stays on the keys it started with.
    QList<QString> keys;
    {
        Locker locker(&m_mutex);
        keys = m_itemMap.keys();
    }
    for (const QString &key : std::as_const(keys)) {
        AppStatus status;
        {
            Locker locker(&m_mutex);
            // Read afresh for each key, so a change made by an earlier receiver is seen. A key
            // without a stored status gets a default one, and value() does not insert it.
            status = m_appStatusMap.value(key);
        }
        deliver(key, status, false, PushAndAnnounce);
    }
}

// Reports.

void DbusSignalReceiverSig::onCheckNeedUpload(StoreService::_AppBriefInfo app, AppStatus status, int state)
{
    // Turns the status after a progress report into an upload: failures and finished installations
    // are reported, while waiting, paused or removing packages fall through to the default.
    switch (status.status) {
    case AppStatusCodes::DownloadFailed:
        uploadDownloadLogData(app, false, static_cast<DownloadErrorCode>(status.errorCode));
        break;
    case AppStatusCodes::InstallFailed:
        uploadInstallLogData(app, false);
        break;
    case AppStatusCodes::Installing:
        // Only the report that ends the download.
        if (state == 0)
            uploadDownloadLogData(app, true, ErrorNone);
        break;
    case AppStatusCodes::Installed:
    case AppStatusCodes::InstalledCantOpen:
        uploadInstallLogData(app, true);
        break;
    default:
        break;
    }
}

// The edition is checked first, then a refused agreement; both drop reports for good. Any value
// other than signed or unsigned, such as before an answer has come, holds them.
DbusSignalReceiverSig::ReportGate DbusSignalReceiverSig::reportGate() const
{
    if (Utils::getSystemEditionForActive() == kEditionWithoutReports) {
        qCDebug(logMain()) << "Orvane don't need report";
        return ReportGate::Drop;
    }
    if (m_agreeValue == QLatin1String(kAgreeUnsigned)) {
        qCDebug(logMain()) << "User agreement is NOT signed, don't need report";
        return ReportGate::Drop;
    }
    // Nothing leaves the machine before the user has agreed.
    return m_agreeValue == QLatin1String(kAgreeSigned) ? ReportGate::Send : ReportGate::Hold;
}

bool DbusSignalReceiverSig::onCheckCanUpload()
{
    // Hold counts as no here, although a held report may still go out later.
    return reportGate() == ReportGate::Send;
}

void DbusSignalReceiverSig::uploadInstallLogData(StoreService::_AppBriefInfo app, bool isSuccess)
{
    qCDebug(logMain()) << app.package_name << "install finished:" << (isSuccess ? "true" : "false");
    // The code stays ErrorNone for a failed installation too; only isSuccess tells the outcomes
    // apart.
    queueReport(HeldReport{app, InstallReport, isSuccess, ErrorNone});
}

void DbusSignalReceiverSig::uploadDownloadLogData(StoreService::_AppBriefInfo app, bool isSuccess,
                                                  DownloadErrorCode code)
{
    qCDebug(logMain()) << app.package_name << "download finished:" << (isSuccess ? "true" : "false") << code;
    // Decided now: by the time a held report goes out the package may be installed.
    const int type = store()->getLocalPackageVersionMap().contains(app.package_name)
                         ? UpdateDownloadReport
                         : NewDownloadReport;
    queueReport(HeldReport{app, type, isSuccess, code});
}

// The agreement value and the held list are used without the mutex, so calls must stay on the
// thread that runs slot_agreeValue().
void DbusSignalReceiverSig::queueReport(const HeldReport &report)
{
    switch (reportGate()) {
    case ReportGate::Send:
        Q_EMIT sigUploadReport(report.app, report.type, report.isSuccess, report.code);
        break;
    case ReportGate::Hold:
        // With 256 reports held, the next one pushes out the first, so the list does not grow past
        // the limit.
        if (m_heldReports.size() >= kMaxHeldReports)
            m_heldReports.removeFirst();
        m_heldReports.append(report);
        break;
    case ReportGate::Drop:
        break;
    }
}

int DbusSignalReceiverSig::heldReportCount() const
{
    return int(m_heldReports.size());
}

void DbusSignalReceiverSig::slot_agreeValue(QString value)
{
    m_agreeValue = value;
    const ReportGate gate = reportGate();
    if (gate == ReportGate::Hold)
        return;
    // The list is emptied before anything is emitted, so a report queued by a receiver cannot
    // alter the list being walked. When the gate says drop, this is also what discards the held
    // reports.
    const QList<HeldReport> held = std::exchange(m_heldReports, {});
    if (gate == ReportGate::Send) {
        for (const HeldReport &report : held)
            Q_EMIT sigUploadReport(report.app, report.type, report.isSuccess, report.code);
    }
}

// Relays.

void DbusSignalReceiverSig::onReceiveLocalOnTheShelvesAppChanged(QStringList list)
{
    DBussMessageStorer *storer = store();
    // The store is refilled before the signal, so receivers that read it find the new list.
    storer->resetLocalOnTheShelvesAppInfo(list);
    qCDebug(logMain()) << "LocalOnTheShelvesApp count:" << storer->getOnTheShelvesAppMapCount();
    Q_EMIT onTheShelvesAppInfoChanged();
}

void DbusSignalReceiverSig::onReceiveIsQSMotherBoard(int value)
{
    DBussMessageStorer *storer = store();
    // The first positive value stays: a 0 followed by a 1 is stored and relayed both times, but a
    // later 0 is ignored.
    if (storer->getIsQSMotherBoard() > 0)
        return;
    qCDebug(logMain()) << "IsQSMotherBoard:" << value;
    storer->setIsQSMotherBoard(value);
    Q_EMIT sigIsQSMotherBoardReceived(value);
}

void DbusSignalReceiverSig::slotWineAutoStartChanged(const QStringList &pkgNames)
{
    qCDebug(logMain()) << "WineAutoStart package list:" << pkgNames;
    // Stored first, so a receiver that asks the store sees the same names as the signal carries.
    store()->setWineAutoStartPkgNames(pkgNames);
    Q_EMIT sigWineAutoStartChanged(pkgNames);
}

void DbusSignalReceiverSig::onReceiveLocalUpgradeCheckStatus(bool isLocalUpgradeCheckRunning)
{
    qCDebug(logMain()) << "IsLocalUpgradeCheckRunning:" << (isLocalUpgradeCheckRunning ? "true" : "false");
    Q_EMIT sigLocalUpgradeCheckStatusReceived(isLocalUpgradeCheckRunning);
}
