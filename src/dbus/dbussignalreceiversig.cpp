/*
 * Keeps one status per package key and shows it to the controls registered under that key. A
 * change is normally stored with m_mutex held, then passed to deliver after the lock is released;
 * deliver moves to the hub's thread if necessary, updates the controls and announces the key. Each
 * store stamps its key from a running clock, so code can ask whether a status changed since an
 * earlier tick. Some states are shown without being stored. The constructor also starts the daemon
 * listener, the watcher for the daemon's owner and the operation list job.
 */
#include "dbus/dbussignalreceiversig.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalsender.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

bool isFailureStatus(int status)
{
    return status == AppStatusCodes::DownloadFailed || status == AppStatusCodes::InstallFailed
           || status == AppStatusCodes::RemoveFailed;
}

// An update offer must not hide work in progress. With UpdateOver::Installed only the two
// installed codes give way; otherwise Normal and Removed do too. Downloading, for example, is
// refused in both cases.
bool updateMayReplace(int stored, DbusSignalReceiverSig::UpdateOver over)
{
    const bool installed = stored == AppStatusCodes::Installed || stored == AppStatusCodes::InstalledCantOpen;
    if (over == DbusSignalReceiverSig::UpdateOver::Installed)
        return installed;
    return installed || stored == AppStatusCodes::Normal || stored == AppStatusCodes::Removed;
}

} // namespace

DbusSignalReceiverSig::DbusSignalReceiverSig(QObject *parent)
    : QObject(parent)
{
    // Whoever asks first may be a worker thread; the hub still belongs to
    // the GUI thread, where its queued pushes must run.
    QCoreApplication *app = QCoreApplication::instance();
    // Qt cannot move an object that has a parent, so this applies only to a hub created without
    // one.
    if (app && !parent && thread() != app->thread())
        moveToThread(app->thread());
    m_dbusMessageManager = DbusMessageManager::instence();
    // Types are registered before the listener and the job exist, because a queued signal can
    // carry only types Qt already knows.
    registerMetaTypes();
    registerOperationRecordMetaTypes();

    // The listener and the jobs' results belong to the GUI thread as well.
    const bool elsewhere = app && QThread::currentThread() != app->thread();
    // Created without a parent because Qt wants parent and child in the same thread. It is moved
    // first and adopted afterwards; the watcher below follows the same order.
    m_listener = new DbusMessageThread(SignalListenerType, QStringList(), nullptr);
    if (elsewhere)
        m_listener->moveToThread(app->thread());
    // Owned by the hub from here on; stop() ends it early.
    m_listener->setParent(this);
    initConnection();
    // Followed before the first question, so that the daemon this question
    // starts is not asked a second time.
    m_daemonWatcher = new QDBusServiceWatcher(kWareloftDaemonServiceName, QDBusConnection::systemBus(),
                                              QDBusServiceWatcher::WatchForOwnerChange);
    if (elsewhere)
        m_daemonWatcher->moveToThread(app->thread());
    m_daemonWatcher->setParent(this);
    connect(m_daemonWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &DbusSignalReceiverSig::onDaemonOwnerChanged);
    // Restores what the daemon is running, or was running when it stopped.
    startOperationListJob();
    // The job was created on the current thread, so it is moved like the listener and the watcher.
    if (elsewhere)
        m_operationListJob->moveToThread(app->thread());
}

DbusSignalReceiverSig::~DbusSignalReceiverSig() = default;

void DbusSignalReceiverSig::registerMetaTypes()
{
    AppStatus::registerMetaTypes();
    qRegisterMetaType<QMap<QString, StoreService::AppBriefInfo>>("QMap<QString, AppBriefInfo>");
    qRegisterMetaType<QMap<QString, QList<StoreService::LocalAppBriefInfo>>>();
}

bool DbusSignalReceiverSig::onHubThread() const
{
    return QThread::currentThread() == thread();
}

// The caller holds m_mutex. value() returns an empty list for an unknown key and adds no entry to
// m_itemMap.
bool DbusSignalReceiverSig::hasControls(const QString &key) const
{
    return !m_itemMap.value(key).isEmpty();
}

// The caller holds m_mutex, even for a mere lookup, because an unknown key is inserted with a
// default status. That insertion gets no stamp, so asking for a status does not count as a change
// in changedSince.
AppStatus DbusSignalReceiverSig::getCurrentStatus(const QString &key)
{
    auto it = m_appStatusMap.find(key);
    if (it == m_appStatusMap.end())
        it = m_appStatusMap.insert(key, AppStatus());
    return *it;
}

// The caller holds m_mutex. The clock advances before stamping, so the stamp is higher than any
// tick statusClock returned earlier.
void DbusSignalReceiverSig::storeLocked(const QString &key, const AppStatus &status)
{
    m_appStatusMap.insert(key, status);
    m_statusStamps.insert(key, ++m_statusClock);
}

quint64 DbusSignalReceiverSig::statusClock() const
{
    Locker locker(&m_mutex);
    return m_statusClock;
}

// Takes no lock itself, unlike statusClock. If the tick was 7 and the key is stored next, its
// stamp is 8 and the answer is true; a key never stored counts as 0 and gives false.
bool DbusSignalReceiverSig::changedSince(const QString &key, quint64 tick) const
{
    return m_statusStamps.value(key, 0) > tick;
}

// Delivery.

DbusSignalReceiverSig::RegistrySnapshot DbusSignalReceiverSig::registrationsOf(const QString &key) const
{
    // List and generation are copied under one lock, so the generation really describes this list.
    Locker locker(&m_mutex);
    return RegistrySnapshot{m_itemMap.value(key), m_registryGeneration};
}

// The caller holds m_mutex. An unchanged generation proves that no control came or went, which
// spares the search. Otherwise the serial must match as well as the pointer: a control removed
// with serial 4 and added again with serial 9, or a new one at the same address, is not the one in
// the snapshot.
bool DbusSignalReceiverSig::isRegistered(const QString &key, const Registration &registration,
                                         const RegistrySnapshot &snapshot) const
{
    if (snapshot.generation == m_registryGeneration)
        return true;
    const auto it = m_itemMap.constFind(key);
    if (it == m_itemMap.constEnd())
        return false;
    for (const Registration &current : *it) {
        if (current.control == registration.control && current.serial == registration.serial)
            return true;
    }
    return false;
}

// Walks a copy of the list, because setStatus may lead back into addItem or removeItem. Each
// control is checked again just before its turn, since the pointer in the copy may be gone by
// then.
void DbusSignalReceiverSig::pushToControls(const QString &key, const AppStatus &status, bool stored)
{
    const RegistrySnapshot snapshot = registrationsOf(key);
    for (const Registration &registration : snapshot.registrations) {
        AppStatus shown = status;
        {
            Locker locker(&m_mutex);
            // A control may have taken another one away, or changed the
            // status, while an earlier one was shown it.
            if (!isRegistered(key, registration, snapshot))
                continue;
            // Reading the map again shows the newest status even if this push waited in the queue.
            // An unstored status is not in the map, so the one passed in is shown.
            if (stored)
                shown = m_appStatusMap.value(key);
        }
        // Called with the lock released, so that a control can call the hub from here.
        registration.control->setStatus(shown);
    }
}

// Copies the data of the first control still registered, in order of registration or, with last,
// from the newest backwards. If none is left it returns false and does not touch record.
bool DbusSignalReceiverSig::controlRecord(const QString &key, bool last, StoreService::_AppBriefInfo &record) const
{
    RegistrySnapshot snapshot = registrationsOf(key);
    Registrations ordered = snapshot.registrations;
    if (last)
        std::reverse(ordered.begin(), ordered.end());
    for (const Registration &registration : std::as_const(ordered)) {
        {
            Locker locker(&m_mutex);
            if (!isRegistered(key, registration, snapshot))
                continue;
        }
        record = registration.control->appData();
        return true;
    }
    return false;
}

void DbusSignalReceiverSig::deliver(const QString &key, const AppStatus &status, bool stored, Delivery what)
{
    if (!onHubThread()) {
        // The lambda captures copies, as the caller's references may be gone when it runs. Off the
        // hub's thread the call returns before any control has been updated.
        QMetaObject::invokeMethod(
            this, [this, key, status, stored, what]() { deliver(key, status, stored, what); },
            Qt::QueuedConnection);
        return;
    }
    // Controls are updated before the key is announced, so receivers of checkCurrentStatus find
    // them up to date. A combined Delivery passes both tests.
    if (what & PushOnly)
        pushToControls(key, status, stored);
    if (what & AnnounceOnly)
        Q_EMIT checkCurrentStatus(key);
}

// Changes the code alone and keeps the other fields of the status. Nothing is delivered; that is
// left to the caller, who can learn through shown whether controls were registered at the moment
// of storing.
AppStatus DbusSignalReceiverSig::storeCode(const QString &key, int code, bool *shown)
{
    Locker locker(&m_mutex);
    AppStatus status = getCurrentStatus(key);
    status.status = code;
    storeLocked(key, status);
    if (shown)
        *shown = hasControls(key);
    return status;
}

// The inner block releases the lock before deliver, which takes it again for every control.
void DbusSignalReceiverSig::storeAndDeliver(const QString &key, const AppStatus &status, Delivery what)
{
    {
        Locker locker(&m_mutex);
        storeLocked(key, status);
    }
    deliver(key, status, true, what);
}

// Registry.

void DbusSignalReceiverSig::addItem(QString key, PackageStatusControl *control)
{
    Locker locker(&m_mutex);
    Registrations &registrations = m_itemMap[key];
    for (const Registration &registration : std::as_const(registrations)) {
        // Adding the same control twice under a key keeps the first registration and its serial,
        // so it is not shown each status twice.
        if (registration.control == control)
            return;
    }
    registrations.append(Registration{control, m_nextSerial++});
    // Makes running pushes compare their entries one by one instead of relying on the snapshot.
    ++m_registryGeneration;
}

void DbusSignalReceiverSig::removeItem(QString key, PackageStatusControl *control)
{
    Locker locker(&m_mutex);
    if (key.isEmpty())
        return;
    const auto it = m_itemMap.find(key);
    if (it == m_itemMap.end())
        return;
    for (auto registration = it->begin(); registration != it->end(); ++registration) {
        if (registration->control == control) {
            it->erase(registration);
            ++m_registryGeneration;
            // erase invalidates the iterator, so the loop has to end here; addItem ensures there
            // is no second entry to find.
            break;
        }
    }
    // Dropping the empty list keeps m_itemMap from collecting keys without controls.
    if (it->isEmpty())
        m_itemMap.erase(it);
}

void DbusSignalReceiverSig::setDownloadRows(DownloadRowIndex *rows)
{
    m_downloadRows = rows;
}

// Spreads newer package data from one control to the others under the key. The sender is skipped
// because it already has the data.
void DbusSignalReceiverSig::updateItemData(QString key, StoreService::_AppBriefInfo info,
                                           PackageStatusControl *control, AppStatus status)
{
    Q_EMIT sig_AppDataChanged(info);
    if (SignalManagerSingleton::getInstance()->getIsMainWindowgetLocalOnTheShelvesThreadFinish()) {
        DBussMessageStorer *storer = store();
        // The stored entry is replaced only for a package in the local version map and only by a
        // higher version: 1.2 replaces 1.1, while an equal or older one leaves both the store and
        // its database alone.
        if (storer->getLocalPackageVersionMap().contains(key)
            && Utils::compareVersion(info.package_version,
                                     storer->getTargetOnTheShelvesAppInfo(key).package_version) > 0) {
            storer->addOnTheShelvesAppMapItem(key, info);
            DbusSignalSender::instence()->updateLocalOnTheShelfAppDb(QStringList{key}, true);
        }
    }
    const RegistrySnapshot snapshot = registrationsOf(key);
    for (const Registration &registration : snapshot.registrations) {
        if (registration.control == control)
            continue;
        {
            Locker locker(&m_mutex);
            if (!isRegistered(key, registration, snapshot))
                continue;
        }
        registration.control->updateAppDataNotify(info, status);
    }
}

// Map operations.

void DbusSignalReceiverSig::findStatus(QString key, AppStatus &out)
{
    Locker locker(&m_mutex);
    out = getCurrentStatus(key);
}

AppStatus DbusSignalReceiverSig::currentStatus(const QString &key)
{
    Locker locker(&m_mutex);
    return getCurrentStatus(key);
}

// Waiting is shown but not stored, as deliver is told by false. The map keeps the former status,
// and republishStatus can bring it back to the controls.
void DbusSignalReceiverSig::setWaitForReply(const QString &key)
{
    qCInfo(logMain()) << "SetWaitForReply:" << key;
    if (key.isEmpty())
        return;
    AppStatus status = currentStatus(key);
    status.status = AppStatusCodes::Waiting;
    deliver(key, status, false, PushAndAnnounce);
}

void DbusSignalReceiverSig::addAppstatusMapItem(const QString &key, AppStatus status)
{
    storeAndDeliver(key, status, PushOnly);
}

// The two installed codes are shown and announced but not stored here. UpdateAvailable is dropped
// unless the stored status is one of those codes, so a late update result cannot cover a download,
// for example.
void DbusSignalReceiverSig::setAppStatus(const QString &key, AppStatus status)
{
    const bool keep = status.status == AppStatusCodes::Installed || status.status == AppStatusCodes::InstalledCantOpen;
    {
        Locker locker(&m_mutex);
        const AppStatus stored = getCurrentStatus(key);
        if (status.status == AppStatusCodes::UpdateAvailable && stored.status != AppStatusCodes::Installed
            && stored.status != AppStatusCodes::InstalledCantOpen)
            return;
        if (!keep)
            storeLocked(key, status);
    }
    // With keep set the map holds something else, so the controls must show the status passed in
    // rather than read the map.
    deliver(key, status, !keep, PushAndAnnounce);
}

void DbusSignalReceiverSig::republishStatus(const QString &key)
{
    deliver(key, currentStatus(key), true, PushOnly);
}

// Test and store share one lock, so a download started on another thread cannot slip in between
// and be overwritten. A refusal returns false and delivers nothing.
bool DbusSignalReceiverSig::offerUpdate(const QString &key, UpdateOver over, bool announce)
{
    AppStatus status;
    {
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        if (!updateMayReplace(status.status, over))
            return false;
        status.status = AppStatusCodes::UpdateAvailable;
        storeLocked(key, status);
    }
    deliver(key, status, true, announce ? PushAndAnnounce : PushOnly);
    return true;
}

QList<QString> DbusSignalReceiverSig::installingList() const
{
    Locker locker(&m_mutex);
    return m_installingList;
}

QMap<QString, qint64> DbusSignalReceiverSig::getCantOpenList() const
{
    Locker locker(&m_mutex);
    return m_installCantOpenList;
}

// Registrations stay and controls are not told, so a caller must publish new statuses itself. The
// clock is not reset: stamps made after the clear remain higher than ticks taken before it.
void DbusSignalReceiverSig::clear()
{
    // Worker threads store statuses while a reload clears them.
    Locker locker(&m_mutex);
    m_installingList.clear();
    m_installCantOpenList.clear();
    m_appStatusMap.clear();
    m_statusStamps.clear();
}

void DbusSignalReceiverSig::setOperationFailed(const QString &key, int status, int errorCode,
                                               const QString &message)
{
    // A whileStatus of -1 turns off the comparison, so the failure replaces whatever status is
    // stored.
    failWhileStatus(key, -1, status, errorCode, message);
}

// Stores the failure only while the key still has the expected status. A job that expected
// Downloading, for example, leaves the status alone and gets false once the key has moved on to
// Installing.
bool DbusSignalReceiverSig::failWhileStatus(const QString &key, int whileStatus, int status, int errorCode,
                                            const QString &message)
{
    if (key.isEmpty() || !isFailureStatus(status)) {
        qCWarning(logMain()) << "SetOperationFailed ignored:" << key << status;
        return false;
    }
    AppStatus failed;
    {
        Locker locker(&m_mutex);
        // Starting from the stored status keeps fields such as bytes; only code, error and message
        // are replaced.
        failed = getCurrentStatus(key);
        if (whileStatus >= 0 && failed.status != whileStatus)
            return false;
        failed.status = status;
        failed.errorCode = errorCode;
        failed.message = message;
        storeLocked(key, failed);
    }
    qCInfo(logMain()) << "SetOperationFailed:" << key << status << errorCode;
    deliver(key, failed, true, PushAndAnnounce);
    return true;
}

// Installed packages with nothing to open.

void DbusSignalReceiverSig::insertInstallCantOpenList(const QString &key, qint64 size)
{
    AppStatus status;
    {
        Locker locker(&m_mutex);
        // The size is recorded even if the status below is kept, so getCantOpenList also covers a
        // package that is being removed or has an update.
        m_installCantOpenList.insert(key, size);
        status = getCurrentStatus(key);
        const bool keeps = status.status == AppStatusCodes::WaitingForRemoval
                           || status.status == AppStatusCodes::Removing
                           || status.status == AppStatusCodes::UpdateAvailable;
        if (!keeps) {
            status.status = AppStatusCodes::InstalledCantOpen;
            status.bytes = size;
            storeLocked(key, status);
        } else {
            // Marks only the local copy, so that nothing is delivered after the lock; the stored
            // status is unchanged.
            status.status = -1;
        }
    }
    store()->addNodesktopAppMapItem(key, size);
    if (status.status >= 0)
        deliver(key, status, true, PushAndAnnounce);
}

// Records an installed package unless something more telling is stored. A plain call leaves
// Waiting, Downloading and Installing alone, while force turns them into Installed. Removal states
// and a known update win even with force, and a package already Installed is not delivered again.
void DbusSignalReceiverSig::insertInstallSuccessList(QString key, qint64 size, bool force)
{
    AppStatus status;
    {
        // The store's locks come after the hub's: the store never calls the
        // hub while it holds one.
        Locker locker(&m_mutex);
        status = getCurrentStatus(key);
        switch (status.status) {
        case AppStatusCodes::WaitingForRemoval:
        case AppStatusCodes::Removing:
        case AppStatusCodes::Installed:
            return;
        default:
            break;
        }
        if (store()->getUpdatableAppMap().contains(key))
            return;
        const bool running = status.status == AppStatusCodes::Waiting || status.status == AppStatusCodes::Downloading
                             || status.status == AppStatusCodes::Installing;
        if (!force && running)
            return;
        status.status = AppStatusCodes::Installed;
        status.bytes = size;
        storeLocked(key, status);
    }
    deliver(key, status, true, PushAndAnnounce);
}

void DbusSignalReceiverSig::onReceiveCpuAndBoardInfo(const QStringList &resList)
{
    DBussMessageStorer *storer = store();
    // A cheap early exit for repeated answers. The result of storeHardwareDescriptionOnce below is
    // what decides whether the signal goes out.
    if (storer->getbIsCpuAndBoardInfoReceived())
        return;
    qCDebug(logMain()) << "GetCpuAndBoardInfo:" << LogText::cut(resList.join(QLatin1Char(' ')));
    // value() gives an empty string for a missing position, so a list shorter than four entries
    // does not read out of range.
    if (!storer->storeHardwareDescriptionOnce(resList.value(0), resList.value(1), resList.value(2),
                                              resList.value(3)))
        return;
    if (onHubThread()) {
        Q_EMIT sigCpuAndBoardInfoReceived();
        return;
    }
    // The signal is emitted on the hub's thread in either case, here through the event loop after
    // this call has returned.
    QMetaObject::invokeMethod(
        this, [this]() { Q_EMIT sigCpuAndBoardInfoReceived(); }, Qt::QueuedConnection);
}
