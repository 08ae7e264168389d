/*
 * Turns each client request into one asynchronous call on the package daemon over the system bus.
 * The public methods wrap their daemon call in a lambda and give it to send(), which moves it to
 * the sender's thread and queues it; sendWaiting() starts calls while slots are free, and each
 * finished reply frees a slot and starts the next. The value of a successful reply is dropped, and
 * an error is logged and passed to the caller's handler if there is one. Installs and removals
 * mark the package in the status hub before sending, because their error handlers act only on that
 * mark. Hardware information is read from a local file first, with the daemon as fallback.
 */
#include "dbus/dbussignalsender.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "common/appstatus.h"
#include "dbus/daemonidentity.h"
#include "dbus/daemonproxy.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace {

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

// The failure the hub shows when the daemon refuses a command or cannot be
// reached. It applies only while the package still shows the waiting state
// this client set: once the daemon has reported on the operation, its own
// signals decide.
void failIfStillWaiting(const QString &key, int waitingStatus, int failedStatus, const QString &text)
{
    // waitingStatus is the condition and failedStatus the outcome: a refused removal passes
    // WaitingForRemoval and RemoveFailed, so it leaves alone a package that has meanwhile moved to
    // another status.
    if (DbusSignalReceiverSig *receiver = hub())
        receiver->failWhileStatus(key, waitingStatus, failedStatus, ErrorDownloadFailed, text);
}

// Returns one member of root as compact JSON text. A missing key gives an empty string, while a
// key that holds something other than an object gives "{}", because toObject() then yields an
// empty object.
QString compactObjectText(const QJsonObject &root, const QString &key)
{
    if (!root.contains(key))
        return QString();
    return QString::fromUtf8(QJsonDocument(root.value(key).toObject()).toJson(QJsonDocument::Compact));
}

} // namespace

DbusSignalSender *DbusSignalSender::instence()
{
    return CSingleton<DbusSignalSender>::getInstace();
}

DbusSignalSender::DbusSignalSender(QObject *parent)
    : QObject(parent)
    , m_bus(QDBusConnection::systemBus())
    , m_clientIdentity(QString::fromLatin1(kClientIdentity))
{
}

DbusSignalSender::~DbusSignalSender()
{
    CSingleton<DbusSignalSender>::forget(this);
}

// There is no lock around the creation: the only caller is sendWaiting(), which runs on the
// sender's thread.
WareloftDaemonProxy &DbusSignalSender::daemon()
{
    if (!m_daemon)
        m_daemon = makeDaemonProxy(m_bus);
    return *m_daemon;
}

// The method pointer is stored, not copied, and is read again when the reply arrives, so it must
// point to text that outlives the call, such as a string literal.
void DbusSignalSender::send(const char *method, DaemonCall call, ErrorHandler onError)
{
    // The proxy belongs to the sender's thread; a command from elsewhere
    // (the agreement is written from a worker thread) goes out from there.
    if (QThread::currentThread() != thread()) {
        // The queued lambda enters send() again on the sender's thread, where the check above no
        // longer matches. That thread needs a running event loop, and the caller gets control back
        // before the call has even been queued in m_waiting.
        QMetaObject::invokeMethod(
            this, [this, method, call, onError]() { send(method, call, onError); }, Qt::QueuedConnection);
        return;
    }
    // A bus refuses a connection more than a limited number of calls
    // awaiting their replies (128 on a stock system bus), so a large batch
    // would lose its tail: the rest waits here, in order.
    m_waiting.push_back({method, std::move(call), std::move(onError)});
    // Starts the call at once when a slot is free; otherwise it stays queued until a reply comes
    // in.
    sendWaiting();
}

// For 40 installs sent in a row with nothing else pending, the first 32 start at once and 8 wait;
// the first reply lowers m_inFlight to 31, and the loop then starts the 33rd.
void DbusSignalSender::sendWaiting()
{
    while (m_inFlight < kMaxCallsInFlight && !m_waiting.empty()) {
        // The entry is moved out before pop_front(), which destroys the element that front()
        // refers to.
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Each increment is matched by one decrement in the finished handler. A path that skipped
        // either would shrink the limit for good or let more calls through than intended.
        ++m_inFlight;
        // The sender is the watcher's parent, so replies still pending when the sender is
        // destroyed have no handler left to run.
        auto *watcher = new QDBusPendingCallWatcher(next.call(daemon()), this);
        // next ends with this loop pass, so the handler takes over the method name and onError.
        // Connecting after construction misses nothing, since a call that has already failed still
        // reports through the event loop.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, method = next.method, onError = std::move(next.onError)](QDBusPendingCallWatcher *finished) {
                    // The watcher is the object emitting this signal, so it may only be deleted
                    // once control is back in the event loop.
                    finished->deleteLater();
                    // The slot is released before onError runs, so a handler that sends a new
                    // command can already use it.
                    --m_inFlight;
                    if (finished->isError()) {
                        const QDBusError error = finished->error();
                        qCWarning(logMain()) << "Daemon refused" << method << ":" << error.name() << error.message();
                        if (onError)
                            onError(error.name(), error.message());
                    }
                    // Runs after success and failure alike; without it, queued calls would sit
                    // still until someone called send() again.
                    sendWaiting();
                });
    }
}

// Shared path of install, update and recovery: the daemon call is the same, and only the log text
// and the hub mark differ. The mark and installSent happen on the caller's thread; just the bus
// call moves to the sender's.
void DbusSignalSender::sendInstall(const StoreService::_AppBriefInfo &app, const char *logText, bool recovery)
{
    const QString key = app.package_name;
    qCInfo(logMain()) << logText << key;
    if (recovery)
        hub()->setRecovery(key);
    // The record is turned into text here, so the queued call holds its own copy and does not
    // depend on app after this method returns.
    const QString json = app.toJsonString();
    if (!recovery)
        hub()->setPreporeInstall(key);
    // Captures by value because the call may start much later, when earlier ones have been
    // answered.
    const auto call = [=](WareloftDaemonProxy &daemon) { return daemon.IntallPackage(m_clientIdentity, json); };
    send("IntallPackage", call, [key](const QString &, const QString &) {
        failIfStillWaiting(key, AppStatusCodes::Waiting, AppStatusCodes::DownloadFailed,
                           Utils::getDownLoadErrorMessage(ErrorDownloadFailed));
    });
    // Emitted without waiting for the reply, and possibly while the call is still queued, so a
    // receiver must not read it as acceptance by the daemon.
    Q_EMIT installSent(key, app.package_version);
}

void DbusSignalSender::emitInstallAppSignal(const StoreService::_AppBriefInfo &app)
{
    sendInstall(app, "InstallPackage:", false);
}

// Each app becomes a call of its own with its own failure handling, so one refusal does not affect
// the others. Calls start in list order.
void DbusSignalSender::emitInstallAppSignal(QList<StoreService::_AppBriefInfo> apps)
{
    for (const StoreService::_AppBriefInfo &app : std::as_const(apps))
        sendInstall(app, "InstallPackage:", false);
}

// The daemon gets the same IntallPackage call as for a first install; nothing but the record
// itself can tell the two apart.
void DbusSignalSender::emitUpgradePackgeSignal(const StoreService::_AppBriefInfo &app)
{
    sendInstall(app, "InstallPackage:", false);
}

void DbusSignalSender::emitRecoveryDownloadSignal(const StoreService::_AppBriefInfo &app)
{
    sendInstall(app, "RecoryInstallPackage:", true);
}

void DbusSignalSender::emitRemoveAppSignal(const QString &key, const QString &appName)
{
    qCInfo(logMain()) << "RemovePackage:" << key;
    // Must come before send(): the error handler changes the package only while it shows
    // WaitingForRemoval.
    hub()->setStartRemove(key);
    const auto call = [=](WareloftDaemonProxy &daemon) { return daemon.RemovePackage(m_clientIdentity, key, appName); };
    send("RemovePackage", call, [key](const QString &, const QString &) {
        failIfStillWaiting(key, AppStatusCodes::WaitingForRemoval, AppStatusCodes::RemoveFailed,
                           Utils::getRemoveErrorMessage());
    });
}

// Neither marks the hub nor passes an error handler, so a refused pause is logged and the package
// keeps the status it shows.
void DbusSignalSender::emitPauseDownloadSignal(QString key)
{
    qCInfo(logMain()) << "PauseInstallPackage:" << key;
    send("PauseInstallPackage",
         [=](WareloftDaemonProxy &daemon) { return daemon.PauseInstallPackage(m_clientIdentity, key); });
}

// The whole list travels in one call and takes one slot whatever its length, unlike a batch of
// installs.
void DbusSignalSender::emitPauseDownloadListSignal(const QStringList &keys)
{
    qCInfo(logMain()) << "PausePartAptTasks:" << keys;
    send("PausePartAptTasks",
         [=](WareloftDaemonProxy &daemon) { return daemon.PausePartAptTasks(m_clientIdentity, keys); });
}

void DbusSignalSender::emitCancelInstalSignal(const QString &key)
{
    qCInfo(logMain()) << "CancelInstall:" << key;
    send("CancelInstall", [=](WareloftDaemonProxy &daemon) { return daemon.CancelInstall(m_clientIdentity, key); });
}

void DbusSignalSender::emitPrepareToDeletePackageSignal(QString key)
{
    qCInfo(logMain()) << "PrepareToDeletePackage:" << key;
    send("prepareToDeletePackage",
         [=](WareloftDaemonProxy &daemon) { return daemon.prepareToDeletePackage(m_clientIdentity, key); });
}

void DbusSignalSender::emitDeleteDownloadCompleteListSignal(const QStringList &keys)
{
    qCInfo(logMain()) << "ClearPartHistoryInstalledPackageList:" << keys;
    send("ClearPartHistoryInstalledPackageList", [=](WareloftDaemonProxy &daemon) {
        return daemon.ClearPartHistoryInstalledPackageList(m_clientIdentity, keys);
    });
}

void DbusSignalSender::emitConfigureInstallSignal(QString key, QString input)
{
    // The answer may be a password: only its length goes to the log.
    qCInfo(logMain()) << "ConfigureInstallPackage:" << key << "answer of" << input.size() << "characters";
    send("ConfigureInstallPackage",
         [=](WareloftDaemonProxy &daemon) { return daemon.ConfigureInstallPackage(m_clientIdentity, key, input); });
}

// Call it on the sender's thread, because the watcher is created as a child of this object. The
// daemon is asked when the file is absent or when reading it returns false.
void DbusSignalSender::getCpuAndBoardInfo()
{
    const QString path = SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonHardwareFile));
    if (!QFile::exists(path)) {
        askDaemonForHardwareInfo();
        return;
    }
    auto *watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture(), so that a read that ends quickly cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher]() {
        if (!watcher->result())
            askDaemonForHardwareInfo();
        watcher->deleteLater();
    });
    // Opening and parsing the file happen on a thread pool thread, which keeps the sender's thread
    // free.
    watcher->setFuture(QtConcurrent::run(&DbusSignalSender::readHardwareInfoFromFile));
}

void DbusSignalSender::askDaemonForHardwareInfo()
{
    qCInfo(logMain()) << "GetCpuAndBoardInfo";
    send("GetCpuAndBoardInfo", [=](WareloftDaemonProxy &daemon) { return daemon.GetCpuAndBoardInfo(); });
    CSingleton<DBussMessageStorer>::getInstace()->setbIsCpuAndBoardInfoReceived(false);
}

bool DbusSignalSender::readHardwareInfoFromFile()
{
    QFile file(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonHardwareFile)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // An empty or half-written file fails to parse and ends here, which makes getCpuAndBoardInfo()
    // turn to the daemon.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    qCDebug(logMain()) << "Reading hardware info from json file";
    const QJsonObject root = doc.object();
    // The list carries no names, so position gives the meaning: CPU, board, GPU, drive serial. A
    // missing section leaves an empty string in its place and does not shift the others.
    const QStringList info{
        compactObjectText(root, QStringLiteral("cpuInfo")),
        compactObjectText(root, QStringLiteral("boardInfo")),
        compactObjectText(root, QStringLiteral("gpuInfo")),
        root.value(QLatin1String("hardDriveSN")).toString(),
    };
    // Reached on the pool thread when getCpuAndBoardInfo() started the read, so the hub is called
    // from outside the sender's thread.
    hub()->onReceiveCpuAndBoardInfo(info);
    return true;
}

void DbusSignalSender::isQSMainBoard()
{
    qCInfo(logMain()) << "IsQSMainBoard";
    send("IsQSMainBoard", [=](WareloftDaemonProxy &daemon) { return daemon.IsQSMainBoard(); });
}

void DbusSignalSender::getLocalUpgradeCheckStatus()
{
    qCInfo(logMain()) << "GetLocalUpgradeCheckStatus";
    send("getLocalUpgradeCheckStatus",
         [=](WareloftDaemonProxy &daemon) { return daemon.getLocalUpgradeCheckStatus(); });
}

void DbusSignalSender::emitCheckAppUpgrade()
{
    qCInfo(logMain()) << "CheckAppUpgrade";
    send("CheckAppUpgrade", [=](WareloftDaemonProxy &daemon) { return daemon.CheckAppUpgrade(); });
}

void DbusSignalSender::emitGetCacheUpdateData()
{
    qCInfo(logMain()) << "getCacheUpdateInfo";
    send("getCacheUpdateInfo", [=](WareloftDaemonProxy &daemon) { return daemon.getCacheUpdateInfo(); });
}

void DbusSignalSender::getWineAutoStartStatus()
{
    qCInfo(logMain()) << "GetWineAutoStart";
    send("GetWineAutoStart", [=](WareloftDaemonProxy &daemon) { return daemon.GetWineAutoStart(); });
}

void DbusSignalSender::setWineAutoStartStatus(const QString &package, const bool &enabled)
{
    qCInfo(logMain()) << "SetWineAutoStart:" << package << enabled;
    // The lambda copies package and enabled although they arrive as references, so the caller's
    // variables may be gone when the call starts.
    send("SetWineAutoStart", [=](WareloftDaemonProxy &daemon) { return daemon.SetWineAutoStart(package, enabled); });
}

void DbusSignalSender::emitSaveHardWareInfo()
{
    qCInfo(logMain()) << "SaveHardwareInfo";
    send("saveHardWareInfo", [=](WareloftDaemonProxy &daemon) { return daemon.saveHardWareInfo(); });
}

void DbusSignalSender::emitSetNiceAndPriority(int nice, int priority)
{
    qCInfo(logMain()) << "SetNiceAndPriority:" << nice << priority;
    send("setNiceAndPriority", [=](WareloftDaemonProxy &daemon) { return daemon.setNiceAndPriority(nice, priority); });
}

void DbusSignalSender::emitAptUpdateSource()
{
    qCInfo(logMain()) << "AptUpdateSource: startup:" << true;
    // The argument is fixed to true, and the log line above repeats that constant; change both
    // together.
    send("AptUpdateSource", [=](WareloftDaemonProxy &daemon) { return daemon.AptUpdateSource(true); });
}

void DbusSignalSender::updateLocalOnTheShelfAppDb(const QStringList &keys, const bool &flag)
{
    qCInfo(logMain()) << "GetPackageLatestList:" << keys << flag;
    send("GetPackageLatestList", [=](WareloftDaemonProxy &daemon) { return daemon.GetPackageLatestList(keys, flag); });
}

// May be called from a worker thread, since send() passes the call on to the sender's thread.
void DbusSignalSender::setAgreeSign(QString value)
{
    qCInfo(logMain()) << "SetAgreeSign:" << value;
    send("setAgreeSign", [=](WareloftDaemonProxy &daemon) { return daemon.setAgreeSign(value); });
}

void DbusSignalSender::setAgreeVersion(QString value)
{
    qCInfo(logMain()) << "SetAgreeVersion:" << value;
    send("setAgreeVersion", [=](WareloftDaemonProxy &daemon) { return daemon.setAgreeVersion(value); });
}
