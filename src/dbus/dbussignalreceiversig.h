#pragma once

#include "common/appstatus.h"
#include "common/downloaderrorcode.h"
#include "common/storeservice.h"
#include "dbus/dbusoperationrecords.h"
#include "dbus/packagestatuscontrol.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class DbusMessageManager;
class DbusMessageThread;
class QDBusConnection;
class QDBusServiceWatcher;

// The status hub: the last known status of every package the client has
// dealt with, and the install controls registered under each package key.
// A status change is stored, pushed to every control of its key in
// registration order, and (for most changes) announced with
// checkCurrentStatus afterwards. Reached through
// CSingleton<DbusSignalReceiverSig>; it lives on the GUI thread (it moves
// itself there when first asked for on another thread) until the process
// ends: the quit stops only its listener, so its accessor never returns null.
//
// Locking: m_mutex (not recursive) guards the status map, the control
// registry and the lists, and is never held while the hub calls out: each
// operation decides and stores under the lock, releases it, and only then
// pushes to the controls, emits its signals and asks the daemon or the
// policy. A control, and any receiver of the hub's signals, may therefore
// call every hub operation. A push walks the key's controls as registered
// when it starts; a control that leaves meanwhile is skipped, and a stored
// status is read afresh for each control, so a change made from inside a
// push wins over the push that was under way.
//
// Threads: the operations are meant for the GUI thread, except
// addAppstatusMapItem, setOperationFailed, failWhileStatus, offerUpdate,
// setAppStatus, setWaitForReply, insertInstallCantOpenList, the reads and
// clear(), which any thread may call: the store happens on the calling
// thread under the lock, while the push and the announcement are queued to
// the GUI thread, where the push shows the status stored by then.
// onReceiveCpuAndBoardInfo may run on a pool thread; its signal is then
// emitted on the GUI thread.
class DbusSignalReceiverSig : public QObject
{
    Q_OBJECT
public:
    explicit DbusSignalReceiverSig(QObject *parent = nullptr);
    ~DbusSignalReceiverSig() override;

    // Control registry. A control is held without being owned, at most once
    // per key; a key whose last control leaves is removed.
    void addItem(QString key, PackageStatusControl *control);
    void removeItem(QString key, PackageStatusControl *control);

    // The download list whose rows the hub asks about; null when there is
    // none. GUI thread; the list unsets itself before it goes.
    void setDownloadRows(DownloadRowIndex *rows);

    // Passes a refreshed record and status to the key's controls other than
    // `control` (which may be null) and announces the record with
    // sig_AppDataChanged; refreshes the store's on-the-shelf record when
    // `info` is newer. The status map is not changed.
    void updateItemData(QString key, StoreService::_AppBriefInfo info, PackageStatusControl *control,
                        AppStatus status);

    // Status reads; a key not seen before gets the zero status recorded.
    void findStatus(QString key, AppStatus &out);
    AppStatus currentStatus(const QString &key);

    // Shows waiting (1) while a parental approval is pending; not stored.
    void setWaitForReply(const QString &key);
    // Stores and pushes; nothing is announced.
    void addAppstatusMapItem(const QString &key, AppStatus status);
    // Stores, pushes and announces: 12 applies only over 9 or 13; 9 and 13
    // are pushed and announced but not stored.
    void setAppStatus(const QString &key, AppStatus status);
    // Pushes the stored status again, e.g. after a waiting display that
    // came to nothing; nothing is announced.
    void republishStatus(const QString &key);

    // Which stored statuses an update on offer may replace.
    enum class UpdateOver {
        Idle,      // nothing runs and no failure waits: 0, 9, 10, 13
        Installed, // installed only: 9, 13
    };
    // Turns the key's status into update available (12) in one step, keeping
    // its other fields, when the stored status is one `over` allows; pushes
    // it, and announces it with `announce`. True when it applied.
    bool offerUpdate(const QString &key, UpdateOver over, bool announce);

    QList<QString> installingList() const;
    QMap<QString, qint64> getCantOpenList() const;
    // Forgets all statuses and both lists; the registry stays.
    void clear();

    // ---- User commands and daemon events ----
    //
    // User commands, called by the sender right before the daemon command.
    // An install waits (1): the download-list row, the push and the
    // performance mark only for a package that a control shows, the store
    // and the announcement always. A removal waits for removal (2), stored
    // always and pushed to the controls if any; nothing is announced.
    void setPreporeInstall(QString key);
    void setStartRemove(QString key);
    // The daemon reported the pause: paused (11), kept progress. Empty keys
    // are ignored.
    void setPause(QString key);
    // The daemon dropped the operation: update available (12) when the
    // store offers an update of the package, else normal (0).
    void cancelDownload(QString key);
public Q_SLOTS:
    // The listener's daemon events; `id` is ignored (the listener has
    // dropped other clients' reports).
    void onReceivePauseFinished(QString id, QString packageName);
    // Drops the download-list row (downloadRowRemoved) and ends the
    // operation, then cancelDownload.
    void onReceiveCancelInstall(QString id, QString packageName);
    // Removing (4); not announced.
    void onReceiveSigStartPurge(QString id, QString packageName);
    // An install the client does not follow yet (not 1, 3 or 8) turns
    // waiting (1) and its operation is asked from the daemon (job 8).
    void onReceiveStartInstall(QString id, QString packageName);
    // Removed (10, progress and bytes 0; the store forgets the package and
    // removeSuccess is emitted) or remove failed (7, progress 0). Stored and
    // announced whether or not a control shows the package.
    void onReceiveRemoveProgressChanged(QString id, QString packageName, bool issuccess);
    // A removal seen by the daemon's package hook: the store forgets the
    // package, removeSuccess, then removed (10) with the other fields kept.
    void onReceiveRemovePackgeFromHook(QString packagename);
    // An install seen by the package hook: recorded in the store; the
    // catalogue's latest record (job 4) and the install policy then decide
    // the status (onInstallHookLatestInfo).
    void onReceiveInstallPackageFromHook(QString packagename, QString packageVersion, QString packageSize,
                                         QStringList desktopList, QString channelId);
public:
    // ---- end of user commands and daemon events ----

    // ---- Start-up recovery, reload and reports ----
    //
    // The sender restarts an interrupted or failed download: waiting (1)
    // with progress and bytes 0, error code and message kept; a row and a
    // push for a package that a control shows; announced always.
    void setRecovery(QString key);
    // Pushes every registered key's status again (the zero status, not
    // recorded, for a key without one) and announces each key.
    void updateAllItemData();
    // After each progress step: queues the download or install report that
    // `status` stands for (`state` 0 download, 1 installation).
    void onCheckNeedUpload(StoreService::_AppBriefInfo app, AppStatus status, int state);
    // True when a report may go out now: not on edition 3, and only once the
    // user's agreement is known to be given ("1"). While it is unknown
    // reports are held; a refusal ("0") drops them.
    bool onCheckCanUpload();
    void uploadInstallLogData(StoreService::_AppBriefInfo app, bool isSuccess);
    void uploadDownloadLogData(StoreService::_AppBriefInfo app, bool isSuccess, DownloadErrorCode code);
    // Reports waiting for the user's agreement.
    int heldReportCount() const;
    // Report kinds of sigUploadReport; the report queue's UploadType values.
    enum ReportType : int {
        InstallReport = 1,        // an install, success or failure
        UpdateDownloadReport = 2, // a download of a package installed before
        NewDownloadReport = 3,    // a download of a package not installed before
    };
    // Shutdown: deletes the listener and the daemon's watcher; no daemon
    // signal reaches the hub after.
    void stop();

    // ---- The daemon's presence ----
    //
    // From construction the hub follows the daemon's name on the system bus.
    // When the name loses its owner, every package whose operation ran there
    // shows the failure of its kind, progress kept, pushed and announced:
    // waiting (1) and downloading (3) as download failed (5), installing (8)
    // as install failed (6), waiting for removal (2) and removing (4) as
    // remove failed (7); then daemonLost. An installation the daemon
    // reported ended keeps waiting for the answer on its package. When a daemon owns the name again
    // it is asked for its operations (job 7) as at start, unless the list
    // asked for last has not come yet.
    // Follows `serviceName` on `bus` instead. GUI thread.
    void watchDaemon(const QDBusConnection &bus, const QString &serviceName);
public Q_SLOTS:
    // One running or interrupted operation of the daemon (jobs 7 and 8):
    // status, progress and a download-list row as the operation stands.
    void onReceivePackageOperation(const PackageOperation &op);
    // On this user's return (true): forgets every status, restores the
    // daemon's operations (job 7) and emits sig_reloadData. False: nothing.
    void reloadAllData(bool isCurrent);
    void onReceiveLocalOnTheShelvesAppChanged(QStringList list);
    // Stored and relayed unless a value above 0 is known already.
    void onReceiveIsQSMotherBoard(int value);
    void slotWineAutoStartChanged(const QStringList &pkgNames);
    void onReceiveLocalUpgradeCheckStatus(bool isLocalUpgradeCheckRunning);
public:
    // ---- end of start-up recovery, reload and reports ----

    // A command the daemon refused or could not receive: stores `status`
    // (5 download failed, 6 install failed or 7 remove failed) with the
    // error code and message, keeping progress and bytes; pushes and
    // announces it. Other codes and an empty key are ignored.
    void setOperationFailed(const QString &key, int status, int errorCode, const QString &message);
    // The same, in one step under the lock, only while the key's stored
    // status is still `whileStatus`: a refusal that arrives after the
    // daemon has reported on the operation changes nothing. True when it
    // applied.
    bool failWhileStatus(const QString &key, int whileStatus, int status, int errorCode, const QString &message);

    // Installed packages with nothing to open. Records the size (also in the
    // store's no-desktop map) and shows 13, except over a removal (2, 4) or
    // an update on offer (12). Any thread: the push and the announcement
    // reach the GUI thread.
    void insertInstallCantOpenList(const QString &key, qint64 size);

public Q_SLOTS:
    // The hardware list (CPU, board and GPU JSON texts, hard-drive serial).
    // Only the first description is stored and announced.
    void onReceiveCpuAndBoardInfo(const QStringList &resList);
    // The user's agreement as the main window read it: "1" given (held
    // reports go out), "0" refused (held reports are dropped).
    void slot_agreeValue(QString value);

    // ---- Download and install progress and completion ----
    //
    // One progress scale for the whole operation: the download fills 0-75,
    // the installation 75-100. A report of a package that a control shows is
    // pushed to its controls and may add its download-list row; a report of
    // a package nobody shows is only stored, and its operation is asked from
    // the daemon once.
public Q_SLOTS:
    // The listener's DownLoadProgressChanged. `state` 0 is the download,
    // any other value the installation; `progress` -1 reports a failure
    // whose description is in `msg`. An installation report with `total`
    // -1 changes no status. `id` is ignored.
    //
    // The end of an installation waits for the daemon's answer on the
    // installed package without blocking: until it comes the package stays
    // installing (8); then it turns 13 when it has nothing to open, else 9
    // (also when the answer cannot be read: the install did succeed). A
    // status stored after the report (the install hook's, a new operation)
    // stands; the install is reported all the same.
    void onReceiveDownLoadProgressChanged(QString id, QString packageName, int state, qlonglong total,
                                          qlonglong progress, QString msg);

public:
    // The end of an installation: `isSuccess` false only closes the
    // performance mark and answers 0. Otherwise asks the daemon for the
    // installed package (without waiting), hands what the
    // installed-applications page lists to appManagerCardItemUpdate, and
    // answers `done` from the event loop: 1 something to open, 0 nothing,
    // -1 the daemon's answer could not be read. `record` is the package's
    // catalogue record as the caller knows it.
    void onReceiveInstallPackageFromDaemon(bool isSuccess, const QString &packageName,
                                           const StoreService::_AppBriefInfo &record,
                                           std::function<void(int result)> done);

    // Marks an installed package as installed (9) with its size, except
    // during a removal (2, 4), when it is shown installed already, or when
    // an update is on offer; a running install (1, 3, 8) keeps its status
    // unless `force`.
    void insertInstallSuccessList(QString key, qint64 size, bool force);

    // The status clock now; a key changed after a tick has a later stamp.
    quint64 statusClock() const;

    // The install hook's completion, once the catalogue's latest records
    // `result` (job 4) and the install policy's answer `allowed` are known,
    // with the reported `version`, `sizeText`, `channelId` and desktop
    // files. Turns the package into 12 when the catalogue offers a newer
    // version and installing is allowed (a running operation keeps its
    // stored status; the controls still hear of the update), else into 9
    // or 13, unless an operation begun since the install (1, 2, 3, 4, 11)
    // runs, or a removal ended (10) after the hook (clock tick `hookAt`):
    // those keep their status.
    void onInstallHookLatestInfo(const QString &key, const QString &channelId, const QString &version,
                                 const QString &sizeText, const QStringList &reportedDesktops,
                                 const QMap<QString, StoreService::AppBriefInfo> &result, bool allowed,
                                 quint64 hookAt);

Q_SIGNALS:
    void checkCurrentStatus(QString packagename);
    void removeSuccess(QString packagename);
    // The daemon dropped the package's operation: its download-list row goes.
    void downloadRowRemoved(QString packagename);
    void aptOutputRead(QString packageName, QString output);
    void sigSaveAllHardWareFileFinished();
    void onTheShelvesAppInfoChanged();
    void appManagerCardItemUpdate(QMap<QString, QList<StoreService::_LocalAppBriefInfo>> appMap);
    void sigCpuAndBoardInfoReceived();
    void sigIsQSMotherBoardReceived(int isQSMotherBoard);
    void sigLocalUpgradeCheckStatusReceived(bool isLocalUpgradeCheckRunning);
    void sig_AppDataChanged(StoreService::_AppBriefInfo info);
    void sig_reloadData();
    // The daemon's name lost its owner; the failures of `failedKeys` are
    // pushed and announced already.
    void daemonLost(QStringList failedKeys);
    void sigWineAutoStartChanged(QStringList pkgNames);
    void sigInstallPackageSuccess(QString packageName);
    // A report that passed the gate, for the report queue (ReportType,
    // and 0 or the failure's DownloadErrorCode).
    void sigUploadReport(StoreService::_AppBriefInfo app, int type, bool isSuccess, int code);

private:
    using Locker = QMutexLocker<QMutex>;

    struct Registration
    {
        PackageStatusControl *control = nullptr;
        quint64 serial = 0; // tells a control apart from a later one at the same address
    };
    using Registrations = QList<Registration>;
    // The key's controls as registered at one moment of the registry.
    struct RegistrySnapshot
    {
        Registrations registrations;
        quint64 generation = 0;
    };

    // What a status change hands out once the lock is released.
    enum Delivery : int {
        PushOnly = 1,
        AnnounceOnly = 2,
        PushAndAnnounce = PushOnly | AnnounceOnly,
    };

    static void registerMetaTypes();
    bool onHubThread() const;

    // Caller holds m_mutex.
    AppStatus getCurrentStatus(const QString &key);
    // Stores `status` and stamps the key with the next tick of the status
    // clock. Caller holds m_mutex.
    void storeLocked(const QString &key, const AppStatus &status);
    // True when the key's status changed after `tick`. Caller holds m_mutex.
    bool changedSince(const QString &key, quint64 tick) const;
    bool hasControls(const QString &key) const;

    // Delivery, called without m_mutex. `stored` tells that `status` is the
    // key's stored record, so each control is shown the record stored when
    // its turn comes. From another thread both steps are queued to the hub's.
    void deliver(const QString &key, const AppStatus &status, bool stored, Delivery what);
    void pushToControls(const QString &key, const AppStatus &status, bool stored);
    RegistrySnapshot registrationsOf(const QString &key) const;
    // True while `registration` of `snapshot` is still among the key's
    // controls. Caller holds m_mutex.
    bool isRegistered(const QString &key, const Registration &registration, const RegistrySnapshot &snapshot) const;
    // The record of the key's first (or last) control still registered.
    bool controlRecord(const QString &key, bool last, StoreService::_AppBriefInfo &record) const;
    // In one step under the lock: the key's status with its code set to
    // `code` is stored; `shown` tells whether a control shows the key.
    AppStatus storeCode(const QString &key, int code, bool *shown = nullptr);
    // Stores `status` under `key` (locked) and delivers it.
    void storeAndDeliver(const QString &key, const AppStatus &status, Delivery what);

    QMap<QString, AppStatus> m_appStatusMap;
    // When each key's status last changed, by the status clock: an answer
    // asked for earlier must not undo a change that came after the question.
    QHash<QString, quint64> m_statusStamps;
    quint64 m_statusClock = 0;
    QMap<QString, Registrations> m_itemMap;
    quint64 m_nextSerial = 1;
    quint64 m_registryGeneration = 0; // changes with every registration and removal
    QList<QString> m_installingList;
    QMap<QString, qint64> m_installCantOpenList;
    QList<QString> m_operationInfoRequestedList;
    // Installations the daemon reported ended whose package it is still
    // asked about: their own answer decides, even when the daemon goes.
    QSet<QString> m_completingInstalls;

    // The daemon link: the signal listener (job 0), the latest
    // operation-list job (job 7) and the blocking-query manager.
    DbusMessageThread *m_listener = nullptr;
    DbusMessageThread *m_operationListJob = nullptr;
    DbusMessageManager *m_dbusMessageManager = nullptr;
    QDBusServiceWatcher *m_daemonWatcher = nullptr;
    // The latest operation-list job, until it reports. GUI thread only.
    quint64 m_operationListSerial = 0;
    bool m_operationListPending = false;
    DownloadRowIndex *m_downloadRows = nullptr; // GUI thread only

    mutable QMutex m_mutex;
    QString m_agreeValue;

    // ---- Start-up recovery, reload and reports (private) ----
    // Starts an operation-list job (7) whose operations are restored.
    void startOperationListJob();
    // Asks the daemon for one package's operation (job 8).
    void startOperationInfoJob(const QString &key);
    // Restores one operation as onReceivePackageOperation does; a status
    // changed after `askedAt` (the status clock when the daemon was asked)
    // is newer than the answer and stays, the download-list row still comes.
    void restoreOperation(const PackageOperation &op, quint64 askedAt);
    // Every listener signal to its receiver here, queued.
    void initConnection();
    // The daemon's presence (private).
    void onDaemonOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    void failOperationsOfLostDaemon();
    enum class ReportGate { Send, Hold, Drop };
    ReportGate reportGate() const;
    struct HeldReport
    {
        StoreService::_AppBriefInfo app;
        int type = 0;
        bool isSuccess = false;
        DownloadErrorCode code = ErrorNone;
    };
    // Sends, holds or drops one report by the gate.
    void queueReport(const HeldReport &report);
    // GUI thread only, like the report functions.
    QList<HeldReport> m_heldReports;

    // ---- Progress and completion (private) ----
    struct ProgressReport
    {
        QString key;
        int state = 0;
        qint64 total = 0;
        qint64 progress = 0;
        QString msg;
    };
    // The outcome of one report on the scale.
    struct ProgressStep
    {
        AppStatus status;
        bool changed = false;         // a new status was computed (and stored)
        bool completes = false;       // the installation has ended; the daemon is asked first
        bool installFailed = false;   // the installation failed
    };
    void onReceiveProgress(const ProgressReport &report);
    void onReceiveProgressNoItem(const ProgressReport &report);
    // Applies the scale to `status` (the key's current status on entry) and
    // stores what it computes.
    ProgressStep onCheckProgress(const ProgressReport &report, AppStatus status);
    void storeProgressStatus(const QString &key, const AppStatus &status);
    // The rest of a report once its status is known.
    void finishReportWithControls(const ProgressReport &report, const AppStatus &status);
    void finishReportWithoutControls(const ProgressReport &report, const AppStatus &status);
    // An ended installation: asks the daemon, then stores 9, 13 or 0 and
    // finishes the report, unless another operation began meanwhile.
    void completeInstallation(const ProgressReport &report, const StoreService::_AppBriefInfo &record);
    // One row without desktop files for an installed package that shows
    // nothing; from the catalogue's record (job 4) unless pre-installed.
    void requestNoDesktopCard(const QString &key);
};
