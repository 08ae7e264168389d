#pragma once

#include "common/downloaderrorcode.h"
#include "common/storeservice.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusoperationrecords.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>

class DbusMessageManager;
class DbusMessageThread;
class UploadLogServiceManager;

// The status hub: the last known status of every package the client has
// dealt with, and the install controls registered under each package key.
// A status change is stored, pushed to every control of its key in
// registration order, and (for most changes) announced with
// checkCurrentStatus afterwards. Reached through
// CSingleton<DbusSignalReceiverSig>; it lives on the GUI thread (it moves
// itself there when first asked for on another thread).
//
// Locking: m_mutex (not recursive) guards the status map, the control
// registry and the lists. It is released while the controls are called
// (setStatus, and updateAppDataNotify from updateItemData) and around every
// checkCurrentStatus, so a control and a directly connected receiver may
// call any hub operation. Each push walks a copy of the key's controls
// taken under the lock; a control deleted meanwhile is skipped. Only
// updateItemDataWithOutLock calls the controls with its caller's lock held.
//
// Threads: the operations are meant for the GUI thread, except
// addAppstatusMapItem, setOperationFailed, setAppStatus, setWaitForReply,
// the reads and clear(), which any thread may call: the store happens on
// the calling thread under the lock, while the push and the announcement
// are queued to the GUI thread, where the push shows the status stored by
// then. onReceiveCpuAndBoardInfo may run on a pool thread; its signal is
// then emitted on the GUI thread.
class DbusSignalReceiverSig : public QObject
{
    Q_OBJECT
public:
    explicit DbusSignalReceiverSig(QObject *parent = nullptr);
    ~DbusSignalReceiverSig() override;

    // Control registry. A control is held without being owned, at most once
    // per key; a key whose last control leaves is removed.
    void addItem(QString key, AppControlBaseWidget *control);
    void removeItem(QString key, AppControlBaseWidget *control);

    // Passes a refreshed record and status to the key's controls other than
    // `control` (which may be null); refreshes the store's on-the-shelf
    // record when `info` is newer. The status map is not changed.
    void updateItemData(QString key, StoreService::_AppBriefInfo info, AppControlBaseWidget *control,
                        AppControlBaseWidget::AppStatus status);
    // The same for a caller that holds m_mutex; the controls are called
    // with that lock held.
    void updateItemDataWithOutLock(QString key, StoreService::_AppBriefInfo info, AppControlBaseWidget *control,
                                   AppControlBaseWidget::AppStatus status);

    // Status reads; a key not seen before gets the zero status recorded.
    void findStatus(QString key, AppControlBaseWidget::AppStatus &out);
    AppControlBaseWidget::AppStatus currentStatus(const QString &key);
    // Caller holds m_mutex.
    AppControlBaseWidget::AppStatus getCurrentStatus(const QString &key);

    // Shows waiting (1) while a parental approval is pending; not stored.
    void setWaitForReply(const QString &key);
    // Stores and pushes; nothing is announced.
    void addAppstatusMapItem(const QString &key, AppControlBaseWidget::AppStatus status);
    // Stores, pushes and announces: 12 applies only over 9 or 13; 9 and 13
    // are pushed and announced but not stored.
    void setAppStatus(const QString &key, AppControlBaseWidget::AppStatus status);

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
    // Drops the download-list row and ends the operation, then cancelDownload.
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
    // catalogue's latest record (job 4) then decides the status
    // (onInstallHookLatestInfo). Takes no hub lock.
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
    void onCheckNeedUpload(StoreService::_AppBriefInfo app, AppControlBaseWidget::AppStatus status, int state);
    // True when a report may go out now: not on edition 3, and only once the
    // user's agreement is known to be given ("1"). While it is unknown
    // reports are held; a refusal ("0") drops them.
    bool onCheckCanUpload();
    void uploadInstallLogData(StoreService::_AppBriefInfo app, bool isSuccess);
    void uploadDownloadLogData(StoreService::_AppBriefInfo app, bool isSuccess, DownloadErrorCode code);
    // Reports waiting for the user's agreement.
    int heldReportCount() const;
    // Shutdown: deletes the listener; no daemon signal reaches the hub after.
    void stop();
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
    // pushed to its controls (without m_mutex held) and may add its
    // download-list row; a report of a package nobody shows is only stored,
    // and its operation is asked from the daemon once.
public Q_SLOTS:
    // The listener's DownLoadProgressChanged. `state` 0 is the download,
    // any other value the installation; `progress` -1 reports a failure
    // whose description is in `msg`. An installation report with `total`
    // -1 changes no status. `id` is ignored.
    void onReceiveDownLoadProgressChanged(QString id, QString packageName, int state, qlonglong total,
                                          qlonglong progress, QString msg);

public:
    // The end of an installation: `isSuccess` false only closes the
    // performance mark (0). Otherwise asks the daemon for the installed
    // package (blocking) and hands what the installed-applications page
    // lists to appManagerCardItemUpdate: 1 something to open, 0 nothing,
    // -1 the daemon's answer could not be read.
    int onReceiveInstallPackageFromDaemon(bool isSuccess, QString packageName);

    // Marks an installed package as installed (9) with its size, except
    // during a removal (2, 4), when it is shown installed already, or when
    // an update is on offer; a running install (1, 3, 8) keeps its status
    // unless `force`.
    void insertInstallSuccessList(QString key, qint64 size, bool force);

    // The install hook's completion, connected to the finish of the
    // latest-record job (4) started for the hooked package: the catalogue's
    // records `result`, the reported `version`, `sizeText`, `channelId` and
    // `desktopMap` {key: desktop files}. Deletes `job` later; turns the
    // package into 12 when the catalogue offers a newer version and installing
    // is allowed, else into 9 or 13.
    void onInstallHookLatestInfo(DbusMessageThread *job, const QString &key, const QString &channelId,
                                 const QString &version, const QString &sizeText,
                                 QMap<QString, QStringList> desktopMap,
                                 const QMap<QString, StoreService::AppBriefInfo> &result);

private:
    void onReceiveProgress(const QString &key, int state, qint64 total, qint64 progress,
                           QList<AppControlBaseWidget *> &controls, const QString &msg);
    void onReceiveProgressNoItem(const QString &key, int state, qint64 total, qint64 progress,
                                 const QString &msg);
    // Applies the scale to `status` (the key's current status on entry) and
    // stores it.
    void onCheckProgress(const QString &key, int state, qint64 total, qint64 progress,
                         AppControlBaseWidget::AppStatus &status, const QString &msg);
    void storeProgressStatus(const QString &key, const AppControlBaseWidget::AppStatus &status);
    // What the installed-applications page would list of the package with
    // `desktops`; empty when it has nothing to show.
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> needToShowList(const QString &key,
                                                                          const QStringList &desktops,
                                                                          bool keepOnShelf);
    // One row without desktop files for an installed package that shows
    // nothing; from the catalogue's record (job 4) unless pre-installed.
    void requestNoDesktopCard(const QString &key);
    // ---- end of progress and completion ----

Q_SIGNALS:
    void checkCurrentStatus(QString packagename);
    void removeSuccess(QString packagename);
    void aptOutputRead(QString packageName, QString output);
    void sigSaveAllHardWareFileFinished();
    void onTheShelvesAppInfoChanged();
    void appManagerCardItemUpdate(QMap<QString, QList<StoreService::_LocalAppBriefInfo>> appMap);
    void sigCpuAndBoardInfoReceived();
    void sigIsQSMotherBoardReceived(int isQSMotherBoard);
    void sigLocalUpgradeCheckStatusReceived(bool isLocalUpgradeCheckRunning);
    void sig_AppDataChanged(StoreService::_AppBriefInfo info);
    void sig_reloadData();
    void sigWineAutoStartChanged(QStringList pkgNames);
    void sigInstallPackageSuccess(QString packageName);

private:
    using Locker = QMutexLocker<QMutex>;

    static void registerMetaTypes();

    // Building blocks; `locker` holds m_mutex on entry and on return.
    // Calls setStatus with a copy of `status` on each control of the key.
    void pushStatus(Locker &locker, const QString &key, const AppControlBaseWidget::AppStatus &status);
    // Emits checkCurrentStatus(key) with the lock released.
    void announce(Locker &locker, const QString &key);
    // Pushes and/or announces on the GUI thread; from another thread both
    // are queued there. `stored` tells that `status` is the key's stored
    // record, so a queued push takes the record stored by then instead.
    void publish(Locker &locker, const QString &key, const AppControlBaseWidget::AppStatus &status, bool stored,
                 bool pushToControls, bool announceChange);
    void publishQueued(const QString &key, const AppControlBaseWidget::AppStatus &status, bool stored,
                       bool pushToControls, bool announceChange);
    bool onHubThread() const;

    void updateItemDataLocked(Locker &locker, const QString &key, const StoreService::_AppBriefInfo &info,
                              AppControlBaseWidget *control, const AppControlBaseWidget::AppStatus &status);
    // Steps shared by both updateItemData variants; caller holds m_mutex.
    void refreshOnTheShelfRecord(const QString &key, const StoreService::_AppBriefInfo &info);
    bool hasControls(const QString &key) const;

    QMap<QString, AppControlBaseWidget::AppStatus> m_appStatusMap;
    QMap<QString, QList<AppControlBaseWidget *>> m_itemMap;
    QList<QString> m_installingList;
    QMap<QString, qint64> m_installCantOpenList;
    QList<QString> m_operationInfoRequestedList;

    // The daemon link: the signal listener (job 0), the latest
    // operation-list job (job 7) and the blocking-query manager.
    DbusMessageThread *m_listener = nullptr;
    DbusMessageThread *m_operationListJob = nullptr;
    DbusMessageManager *m_dbusMessageManager = nullptr;
    UploadLogServiceManager *m_uploadLogServiceManager = nullptr; // taken on the first report

    mutable QMutex m_mutex;
    QString m_agreeValue;

    // ---- Start-up recovery, reload and reports (private) ----
    // Starts an operation-list job (7) whose operations are restored.
    void startOperationListJob();
    // Every listener signal to its receiver here, queued.
    void initConnection();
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
    void sendReport(const HeldReport &report);
    // GUI thread only, like the report functions.
    QList<HeldReport> m_heldReports;
};
