#pragma once

#include "common/storeservice.h"
#include "controls/appcontrolbasewidget.h"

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

    // User commands, called by the sender right before the daemon command.
    // An install or a recovery waits (1); a removal waits for removal (2),
    // only for a package that a control shows.
    void setPreporeInstall(QString key);
    void setStartRemove(QString key);
    void setRecovery(QString key);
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
    void slot_agreeValue(QString value);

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
};
