/*
 * Sends one question to the package daemon on a thread of its own and turns the reply into store
 * entries or result signals. The constructor posts startWorker to the creating thread's event
 * loop; startWorker moves the job to a new thread and posts setFunction there, which makes the
 * call. That thread's event loop later brings the answer through whenAnswered to a reply handler,
 * which reports it. Deleting the job quits the thread, and JobThreads keeps the thread object
 * listed until it is destroyed. The listener type takes another path: it subscribes inside the
 * constructor and gets no thread.
 */
#include "dbus/dbusmessagethread.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/ownpackage.h"
#include "dbus/daemonproxy.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/installedpackageentry.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

// Default target for installed packages without a desktop file. It runs on the job's thread and
// drops the entry when the accessor returns null.
void hubNothingToOpen(const QString &key, qint64 size)
{
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace())
        hub->insertInstallCantOpenList(key, size);
}

// Job threads whose deleteLater the creating thread has not run yet. Once the application
// object goes that event loop runs no more, so the rest are ended and deleted then.
class JobThreads
{
public:
    static void add(QThread *thread)
    {
        {
            const QMutexLocker locker(&s_mutex);
            s_threads.insert(thread);
            if (s_reapRegistered)
                return;
            // Set under the lock, so two jobs starting at once register the reaper only once per
            // application object. The registration itself follows after the lock is released.
            s_reapRegistered = true;
        }
        qAddPostRoutine(&JobThreads::reap);
    }
    static int count()
    {
        const QMutexLocker locker(&s_mutex);
        return int(s_threads.size());
    }
    // Only compares the pointer: the thread is being destroyed.
    static void remove(QThread *thread)
    {
        const QMutexLocker locker(&s_mutex);
        // Removing a pointer that is not in the set does nothing, which is the case for threads
        // the reaper has already taken out.
        s_threads.remove(thread);
    }

private:
    static void reap()
    {
        QSet<QThread *> threads;
        {
            const QMutexLocker locker(&s_mutex);
            // The set is emptied under the lock but worked through without it: deleting a thread
            // emits destroyed, which calls remove(), and that would deadlock on this non-recursive
            // mutex. Clearing the flag lets a later application object in the same process
            // register the reaper again.
            threads.swap(s_threads);
            s_reapRegistered = false;
        }
        for (QThread *thread : std::as_const(threads)) {
            thread->quit();
            // The wait has no time limit. It must come before the delete, because destroying a
            // QThread that is still running aborts the program.
            thread->wait();
            delete thread;
        }
    }

    static inline QMutex s_mutex;
    static inline QSet<QThread *> s_threads;
    static inline bool s_reapRegistered = false;
};

bool isJobType(int type)
{
    // Relies on the enumerators from OnTheShelvesAppsJob to AgreeVersionJob being contiguous, 3 to
    // 10. So 1 and 7 pass, while 0, 2 and 11 do not.
    return type == InstalledPackagesJob || (type >= OnTheShelvesAppsJob && type <= AgreeVersionJob);
}

// Hands the reply's value, or an empty one after an error or a time-out, to `handler` on
// the job's thread. The watcher is the job's child, so a job deleted first takes it along.
template <typename T, typename Handler>
void whenAnswered(DbusMessageThread *job, const char *method, const QDBusPendingCall &call, Handler handler)
{
    auto *watcher = new QDBusPendingCallWatcher(call, job);
    // With the job as context object, the handler, which captures the job's pointer, cannot run
    // after the job is destroyed.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, job, [method, handler](QDBusPendingCallWatcher *w) {
        // Deletion waits for the event loop, so the watcher is still valid when the reply is read
        // from it below.
        w->deleteLater();
        const QDBusPendingReply<T> reply = *w;
        // A reply whose signature does not match T is also an error here, so the handlers need not
        // check types.
        if (reply.isError()) {
            qCWarning(logMain()) << method << "failed:" << reply.error().name() << reply.error().message();
            // The handler must run on failure too, since it emits the job's only result; without
            // it the requester would wait forever and never delete the job.
            handler(T());
            return;
        }
        handler(reply.value());
    });
}

// Parses `data` into a default record appended to `list`; an empty text adds nothing.
template <typename Record>
void appendParsed(const QByteArray &data, QList<Record> &list)
{
    if (data.isEmpty())
        return;
    Record record;
    record.parseJsonByteArray(data);
    list.append(record);
}

} // namespace

DbusMessageThread::DbusMessageThread(ThreadType type, QStringList args, QObject *parent, const QDBusConnection &bus)
    : QObject(parent)
    , m_bus(bus)
    , m_type(type)
    , m_args(std::move(args))
    , m_nothingToOpen(&hubNothingToOpen)
{
    // Results reach the requester through queued connections, which can carry these types only
    // once they are registered.
    StoreService::registerMetaTypes();
    registerOperationRecordMetaTypes();

    if (m_type == SignalListenerType) {
        m_dbusMessageManager = DbusMessageManager::instence();
        listenSignal();
        return;
    }
    if (!isJobType(m_type)) {
        qCWarning(logMain()) << "DbusMessageThread: no job of type" << int(m_type);
        // Returning before the queued call below means a rejected type never gets a thread and
        // never counts as running.
        return;
    }
    if (parent) {
        // A job moves to its own thread, which an object with a parent cannot.
        qCWarning(logMain()) << "DbusMessageThread: a job takes no parent, type" << int(m_type);
        // From here the former parent no longer deletes the job; the requester has to.
        setParent(nullptr);
    }
    // Started from the creating thread's event loop, after the requester
    // has connected to the result.
    QMetaObject::invokeMethod(this, &DbusMessageThread::startWorker, Qt::QueuedConnection);
}

DbusMessageThread::~DbusMessageThread()
{
    if (m_thread) {
        m_thread->requestInterruption();
        // Only asks the thread to end and does not wait: a job deleted with deleteLater is
        // destroyed on this very thread, which would then be waiting for itself. The pointer is
        // null for a listener or a job that has not started.
        m_thread->quit();
    }
}

bool DbusMessageThread::isValid() const
{
    return m_type == SignalListenerType || isJobType(m_type);
}

void DbusMessageThread::setReplyTimeout(int ms)
{
    // Read once, when setFunction makes the proxy; a later change has no effect on the call.
    m_replyTimeoutMs = ms;
}

void DbusMessageThread::setNothingToOpenHandler(NothingToOpenHandler handler)
{
    // An empty handler is allowed: packages with nothing to open are then still stored, just not
    // passed on.
    m_nothingToOpen = std::move(handler);
}

int DbusMessageThread::runningJobs()
{
    // A job counts from startWorker, not from its construction, and keeps counting after its
    // result until its thread object is destroyed.
    return JobThreads::count();
}

void DbusMessageThread::startWorker()
{
    if (m_started)
        return;
    m_started = true;
    auto *thread = new QThread;
    m_thread = thread;
    // The thread object belongs to the creating thread, so this deletion needs that thread's event
    // loop.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A thread ended while its job lives (the reaper at exit, before the
    // requester took the result) takes the job along: the thread deletes it
    // as it finishes.
    connect(thread, &QThread::finished, this, &QObject::deleteLater, Qt::DirectConnection);
    // No context object is given, so this runs directly on whichever thread destroys the object,
    // be it the creating thread's event loop or the reaper.
    connect(thread, &QObject::destroyed, [thread]() { JobThreads::remove(thread); });
    // Listed before it starts, so a running thread is never unknown to the reaper.
    JobThreads::add(thread);
    moveToThread(thread);
    thread->start(QThread::InheritPriority);
    // The job now belongs to the new thread, so this call waits in that thread's queue until its
    // event loop runs.
    QMetaObject::invokeMethod(this, &DbusMessageThread::setFunction, Qt::QueuedConnection);
}

void DbusMessageThread::setFunction()
{
    if (m_type == SignalListenerType)
        return;
    // The proxy is destroyed when this function returns. The pending call is held by the watcher
    // instead, so the reply still arrives.
    const std::unique_ptr<WareloftDaemonProxy> daemon = makeDaemonProxy(m_bus, m_replyTimeoutMs);
    // A new job type needs a case here, a place in isJobType, and a handler that reports in every
    // outcome.
    switch (m_type) {
    case InstalledPackagesJob: getAllInstalledApp(*daemon); break;
    case OnTheShelvesAppsJob: getLocalOnTheShelvesAppInfo(*daemon); break;
    case PackageLatestInfoJob: getPackgeInfoList(*daemon); break;
    case WareLoftPackageInfoJob: getWareLoftPackageInfo(*daemon); break;
    case InstallHistoryJob: getHistoryInstalledPackageList(*daemon); break;
    case AptOperationListJob: getAptOperationList(*daemon); break;
    case PackageAptOperationJob: getPackageAptOperationInfo(*daemon); break;
    case AgreeStateJob: getAgreeState(*daemon); break;
    case AgreeVersionJob: getAgreeVersion(*daemon); break;
    case SignalListenerType: break;
    }
}

void DbusMessageThread::getAllInstalledApp(WareloftDaemonProxy &daemon)
{
    qCDebug(logMain()) << "GetLocalPackageList start";
    whenAnswered<QStringList>(this, "GetLocalPackageList", daemon.GetLocalPackageList(),
                              [this](const QStringList &entries) { onInstalledPackagesReply(entries); });
}

void DbusMessageThread::getLocalOnTheShelvesAppInfo(WareloftDaemonProxy &daemon)
{
    qCDebug(logMain()) << "GetLocalOnTheShelvesAppInfo start";
    whenAnswered<QStringList>(this, "GetLocalOnTheShelvesAppInfo", daemon.GetLocalOnTheShelvesAppInfo(),
                              [this](const QStringList &entries) { onOnTheShelvesReply(entries); });
}

void DbusMessageThread::getPackgeInfoList(WareloftDaemonProxy &daemon)
{
    qCDebug(logMain()) << "GetPackageLatestList start" << m_args.size();
    whenAnswered<QStringList>(this, "GetPackageLatestList", daemon.GetPackageLatestList(m_args, false),
                              [this](const QStringList &entries) { onPackageLatestReply(entries); });
}

void DbusMessageThread::getWareLoftPackageInfo(WareloftDaemonProxy &daemon)
{
    // Replaces whatever arguments the requester passed; from here the job behaves as
    // PackageLatestInfoJob with a single key.
    m_args = QStringList{QString::fromLatin1(kOwnPackageKey)};
    getPackgeInfoList(daemon);
}

void DbusMessageThread::getHistoryInstalledPackageList(WareloftDaemonProxy &daemon)
{
    qCDebug(logMain()) << "GetHistoryInstalledPackageList start";
    whenAnswered<QStringList>(this, "GetHistoryInstalledPackageList", daemon.GetHistoryInstalledPackageList(),
                              [this](const QStringList &entries) { onHistoryReply(entries); });
}

void DbusMessageThread::getAptOperationList(WareloftDaemonProxy &daemon)
{
    whenAnswered<QStringList>(this, "GetAptOperationList", daemon.GetAptOperationList(),
                              [this](const QStringList &entries) { onAptOperationListReply(entries); });
}

void DbusMessageThread::getPackageAptOperationInfo(WareloftDaemonProxy &daemon)
{
    // first() on an empty list is invalid, so the job reports at once without calling the daemon.
    if (m_args.isEmpty()) {
        qCWarning(logMain()) << "GetPackageAptOperationInfo without a package key";
        Q_EMIT finish({});
        return;
    }
    qCDebug(logMain()) << "GetPackageAptOperationInfo start";
    whenAnswered<QString>(this, "GetPackageAptOperationInfo", daemon.GetPackageAptOperationInfo(m_args.first()),
                          [this](const QString &entry) { onPackageAptOperationReply(entry); });
}

void DbusMessageThread::getAgreeState(WareloftDaemonProxy &daemon)
{
    whenAnswered<QString>(this, "GetAgreeState", daemon.GetAgreeState(),
                          [this](const QString &text) { onAgreeReply(text); });
}

void DbusMessageThread::getAgreeVersion(WareloftDaemonProxy &daemon)
{
    whenAnswered<QString>(this, "GetAgreeVersion", daemon.GetAgreeVersion(),
                          [this](const QString &text) { onAgreeReply(text); });
}

void DbusMessageThread::onInstalledPackagesReply(const QStringList &entries)
{
    qCInfo(logMain()) << "GetLocalPackageList end";
    for (const QString &entry : entries)
        storeInstalledPackage(entry);
    // Emitted after the last entry is stored, so a receiver finds the data in the store; the map
    // in the signal is empty. Entries already in the store but absent from the reply are not
    // removed, and a failed call looks like an empty list.
    Q_EMIT finish({});
}

void DbusMessageThread::storeInstalledPackage(const QString &text)
{
    const std::optional<InstalledPackageEntry> entry = InstalledPackageEntry::parse(text);
    if (!entry) {
        qCWarning(logMain()) << "Parse LocalPackageInfo error:" << LogText::cut(text);
        return;
    }
    DBussMessageStorer *storer = store();
    // Each map locks separately, so another thread can briefly see the version of a package whose
    // size or channel is not stored yet.
    storer->addLocalPackageVersionMapItem(entry->key, entry->version);
    storer->addLocalPackageSizeMapItem(entry->key, entry->sizeText);
    storer->addLocalPackageChannelMapItem(entry->key, entry->channel);
    if (!entry->desktops.isEmpty())
        storer->addLocalPackageDesktopMap(entry->key, entry->desktops);
    else if (m_nothingToOpen)
        m_nothingToOpen(entry->key, entry->size);
}

void DbusMessageThread::onOnTheShelvesReply(const QStringList &entries)
{
    // Adds records one at a time, unlike resetLocalOnTheShelvesAppInfo: readers may see a partly
    // filled map, and older records missing from the reply stay.
    DBussMessageStorer *storer = store();
    for (const QString &entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(entry.toUtf8(), &error);
        // Valid JSON that is not an object, such as an array, is skipped here as well.
        if (!document.isObject()) {
            qCDebug(logMain()) << "parseJson:" << error.errorString() << LogText::cut(entry);
            continue;
        }
        StoreService::AppBriefInfo record;
        record.fromJsonObject(document.object());
        storer->addOnTheShelvesAppMapItem(record.package_name, record);
    }
    // Counts the whole map, including records stored before this reply, so it can differ from the
    // number of entries received.
    qCInfo(logMain()) << "GetLocalOnTheShelvesAppInfo end, count:" << storer->getOnTheShelvesAppMapCount();
    Q_EMIT finish({});
}

void DbusMessageThread::onPackageLatestReply(const QStringList &entries)
{
    qCInfo(logMain()) << "GetPackageLatestList end" << m_args.size();
    QMap<QString, StoreService::AppBriefInfo> records;
    for (const QString &entry : entries)
        parseAppBriefInfosReplyData(entry.toUtf8(), records);
    // Entries for packages a, b and a again give two records, with the third entry's data under a.
    // An empty map may mean a failed call as well as no records.
    Q_EMIT finish(records);
}

void DbusMessageThread::onHistoryReply(const QStringList &entries)
{
    qCInfo(logMain()) << "GetHistoryInstalledPackageList end";
    QList<HistoryInstalledPackageInfo> history;
    for (const QString &entry : entries)
        parseHistoryInstalledPackageInfo(entry.toUtf8(), history);
    // Unlike the map of latest records, the list keeps the reply's order and any duplicates. This
    // job does not emit finish.
    Q_EMIT getHistoryInstalledPackageListFinished(history);
}

void DbusMessageThread::onAptOperationListReply(const QStringList &entries)
{
    QList<PackageOperation> operations;
    for (const QString &entry : entries)
        parsePackageOperationData(entry.toUtf8(), operations);
    for (const PackageOperation &operation : std::as_const(operations))
        Q_EMIT packageOperation(operation);
    // Comes last because the requester may delete the job on it. Three parsed operations give
    // three packageOperation signals and then this one.
    Q_EMIT finish({});
}

void DbusMessageThread::onPackageAptOperationReply(const QString &entry)
{
    qCInfo(logMain()) << "GetPackageAptOperationInfo end";
    QList<PackageOperation> operations;
    parsePackageOperationData(entry.toUtf8(), operations);
    if (!operations.isEmpty())
        Q_EMIT packageOperation(operations.first());
    Q_EMIT finish({});
}

void DbusMessageThread::onAgreeReply(const QString &text)
{
    // Serves both agreement jobs and passes the text on unparsed, so the receiver must know which
    // job it asked. An empty text can also mean an error or a time-out.
    Q_EMIT sigAgreeInfo(text);
}

void DbusMessageThread::parseAppBriefInfosReplyData(const QByteArray &data,
                                                    QMap<QString, StoreService::AppBriefInfo> &map)
{
    if (data.isEmpty())
        return;
    StoreService::AppBriefInfo record;
    record.parseJsonByteArray(data);
    map.insert(record.package_name, record);
}

void DbusMessageThread::parseHistoryInstalledPackageInfo(const QByteArray &data,
                                                         QList<HistoryInstalledPackageInfo> &list)
{
    appendParsed(data, list);
}

void DbusMessageThread::parsePackageOperationData(const QByteArray &data, QList<PackageOperation> &list)
{
    appendParsed(data, list);
}
