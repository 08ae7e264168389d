#pragma once

#include "common/storeservice.h"
#include "dbus/dbusoperationrecords.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DbusMessageManager;
class QThread;
class WareloftDaemonProxy;

// The kind of a DbusMessageThread. The numbers are fixed: requesters store
// and pass them.
enum ThreadType : int {
    SignalListenerType = 0,          // the daemon signal listener, no thread
    InstalledPackagesJob = 1,        // "GetLocalPackageList" -> finish
    // 2 is reserved: no job has it
    OnTheShelvesAppsJob = 3,         // "GetLocalOnTheShelvesAppInfo" -> finish
    PackageLatestInfoJob = 4,        // "GetPackageLatestList"(args) -> finish with records
    WareLoftPackageInfoJob = 5,      // "GetPackageLatestList"(own package) -> finish with records
    InstallHistoryJob = 6,           // "GetHistoryInstalledPackageList" -> getHistoryInstalledPackageListFinished
    AptOperationListJob = 7,         // "GetAptOperationList" -> packageOperation..., finish
    PackageAptOperationJob = 8,      // "GetPackageAptOperationInfo"(args[0]) -> packageOperation?, finish
    AgreeStateJob = 9,               // "GetAgreeState" -> sigAgreeInfo
    AgreeVersionJob = 10,            // "GetAgreeVersion" -> sigAgreeInfo
};

// One slower question to the package daemon, answered on a thread of its
// own, or (type 0) the listener of the daemon's signals.
//
// A job (types 1 and 3 to 10):
// 1. Create it with `new` and a null parent on a thread that runs an event
//    loop; set the time-out or the nothing-to-open handler if needed.
// 2. Connect its result signal (queued) before control returns to that
//    thread's event loop: the job starts from there, with a queued call its
//    constructor posts, so no result can come before the requester listens.
// 3. On the result call deleteLater(); its thread then ends and deletes
//    itself. Never delete a started job directly. A thread still there when
//    the application object goes is ended and deleted then.
// Each job reports exactly once: an error reply, a time-out or a reply of
// another type counts as an empty reply, and job 8 without a package key
// reports an empty result at once. Type 2 and values outside 0 to 10 are
// rejected: isValid() is false, nothing starts and nothing is reported.
// Nothing touches the bus before the job's thread runs: its daemon proxy is
// made there.
//
// The listener (type 0) lives on the GUI thread. It subscribes to the daemon's
// signals at construction and passes them on as its own signals; the ones
// that name a client pass only with this client's identity (exact match).
// While another user's session is active (the screen-lock service's
// "UserChanged") it drops its daemon subscriptions and reports
// sigLocalUserChanged(false); on this user's return it subscribes again and
// reports sigLocalUserChanged(true). Deleting it ends its own subscriptions;
// those of the two upgrade notices, whose receiver is DbusMessageManager, stay.
class DbusMessageThread : public QObject
{
    Q_OBJECT
public:
    // `bus` is where the daemon and the screen-lock service are reached (the
    // lock service's form is looked up on the system bus). A job takes no
    // parent, since it moves to its own thread; the listener may have one.
    DbusMessageThread(ThreadType type, QStringList args, QObject *parent = nullptr,
                      const QDBusConnection &bus = QDBusConnection::systemBus());
    ~DbusMessageThread() override;

    ThreadType type() const { return m_type; }
    bool isValid() const;

    // For a job, before it starts: the reply time-out in ms (-1, the default,
    // is the bus library's own).
    void setReplyTimeout(int ms);
    // For job 1, before it starts: where an installed package with nothing
    // to open goes (key, installed size). By default the status hub's
    // insertInstallCantOpenList, called on the job's thread.
    using NothingToOpenHandler = std::function<void(const QString &key, qint64 size)>;
    void setNothingToOpenHandler(NothingToOpenHandler handler);

    // The listener's subscription state: true while the daemon's signals
    // are followed.
    bool isSubscribed() const { return m_isSubscribed; }

    // Started jobs whose threads are not deleted yet, on any thread.
    static int runningJobs();

    // Reply parsers: an empty text adds nothing; a blank or unreadable one
    // adds a default record (after a warning). Records go into the map under
    // their package key, a later one replacing an earlier.
    static void parseAppBriefInfosReplyData(const QByteArray &data, QMap<QString, StoreService::AppBriefInfo> &map);
    static void parseHistoryInstalledPackageInfo(const QByteArray &data, QList<HistoryInstalledPackageInfo> &list);
    static void parsePackageOperationData(const QByteArray &data, QList<PackageOperation> &list);

Q_SIGNALS:
    // Jobs 1, 3, 4, 5, 7 and 8; only 4 and 5 fill the map.
    void finish(QMap<QString, StoreService::AppBriefInfo> result);
    void getHistoryInstalledPackageListFinished(QList<HistoryInstalledPackageInfo> resList);
    // Jobs 7 and 8, before their finish.
    void packageOperation(PackageOperation packageOperation);
    void sigAgreeInfo(QString result);

    // The listener's signals, as the daemon sent them.
    void DownLoadProgressChanged(QString id, QString packageName, int state, qlonglong total, qlonglong progress,
                                 QString msg);
    void sigStartPurge(QString id, QString packageName);
    void RemoveProgressChanged(QString id, QString packageName, bool issuccess);
    void InstallPackgeFromHook(QString packagename, QString packageVersion, QString packageSize,
                               QStringList desktopList, QString channelId);
    void RemovePackgeFromHook(QString packagename);
    void pauseFinished(QString id, QString packageName);
    void cancelInstall(QString id, QString packagename);
    void startInstall(QString id, QString packageName);
    void localOnTheShelvesAppChanged(QStringList currentDbContentJsonStringlist);
    void sigSaveAllHardWareFileFinished();
    void sigGetCpuAndBoardInfoFinished(QStringList resList);
    void sigGetIsQSMotherBoard(int isQSMotherboard);
    void sigGetLocalUpgradeCheckStatus(bool isLocalUpgradeCheckRunning);
    void sigWineAutoStartChanged(QStringList pkgNames);
    // The subscription state changed: true when this user is back.
    void sigLocalUserChanged(bool isCurrent);

private Q_SLOTS:
    void onUserChanged(QString info);
    void onReceiveDownLoadProgressChanged(QString id, QString packageName, int state, qlonglong total,
                                          qlonglong progress, QString msg);
    void onReceiveSigStartPurge(QString id, QString packageName);
    void onReceiveRemoveProgressChanged(QString id, QString packageName, bool issuccess);
    void onReceiveInstallPackgeFromHook(QString packagename, QString packageVersion, QString packageSize,
                                        QStringList desktopList, QString channelId);
    void onReceiveRemovePackgeFromHook(QString packagename);
    void onReceivePauseFinished(QString id, QString packageName);
    void onReceiveCancelInstall(QString id, QString packageName);
    void onReceiveSigStartInstall(QString id, QString packageName);
    void onReceiveSigLocalOnTheShelvesAppChanged(QStringList currentDbContentJsonStringlist);

private:
    // Job start and run. Each query sends its call through a proxy made for it on the
    // job's thread, which is gone again before the reply comes.
    void startWorker();
    void setFunction();

    void getAllInstalledApp(WareloftDaemonProxy &daemon);
    void getLocalOnTheShelvesAppInfo(WareloftDaemonProxy &daemon);
    void getPackgeInfoList(WareloftDaemonProxy &daemon);
    void getWareLoftPackageInfo(WareloftDaemonProxy &daemon);
    void getHistoryInstalledPackageList(WareloftDaemonProxy &daemon);
    void getAptOperationList(WareloftDaemonProxy &daemon);
    void getPackageAptOperationInfo(WareloftDaemonProxy &daemon);
    void getAgreeState(WareloftDaemonProxy &daemon);
    void getAgreeVersion(WareloftDaemonProxy &daemon);

    // Reply handlers; an error reply or a time-out arrives as an empty reply.
    void onInstalledPackagesReply(const QStringList &entries);
    void onOnTheShelvesReply(const QStringList &entries);
    void onPackageLatestReply(const QStringList &entries);
    void onHistoryReply(const QStringList &entries);
    void onAptOperationListReply(const QStringList &entries);
    void onPackageAptOperationReply(const QString &entry);
    void onAgreeReply(const QString &text);

    // One "GetLocalPackageList" entry into the state store.
    void storeInstalledPackage(const QString &entry);

    // Listener.
    void listenSignal();
    void listenDaemonSignal();
    void disConnectDaemonSignal();
    // The daemon subscriptions, made (true) or removed (false).
    void subscribeDaemonSignals(bool subscribe);
    void subscribeManager(bool subscribe);
    static bool isOwnClient(const QString &id);

    QDBusConnection m_bus;
    // Null for the listener, and once the thread is gone at the application's end.
    QPointer<QThread> m_thread;
    DbusMessageManager *m_dbusMessageManager = nullptr;
    ThreadType m_type;
    QStringList m_args;
    QString m_logname;
    bool m_isSubscribed = false;
    bool m_started = false;
    int m_replyTimeoutMs = -1;
    NothingToOpenHandler m_nothingToOpen;
    // The listener's view of the daemon, whose signals it follows.
    std::unique_ptr<WareloftDaemonProxy> m_daemon;
    // The listener's connections to m_daemon's signals while subscribed.
    QList<QMetaObject::Connection> m_subscriptions;
};
