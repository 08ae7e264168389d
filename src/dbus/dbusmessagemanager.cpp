/*
 * Queries the package daemon and spreads its answers over shared objects. Blocking queries are
 * sent by callDaemon, the request forms use a proxy with a watcher, and both ways of asking for
 * package info end in storeLocalPackageInfo. Upgrade notices are filtered into a map of updatable
 * packages, which replaces the stored one. An install leaves here as a signal, after a parent's
 * approval when the caller wants that check; a mutex guards the map of packages being installed.
 */
#include "dbus/dbusmessagemanager.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "common/utils.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/daemonidentity.h"
#include "dbus/daemonproxy.h"
#include "dbus/installedpackageentry.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QDBusVariant>
#include <QMutexLocker>
#include <QMetaType>

#include <utility>

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

// `done` runs inside this call when there is no guard object and later, from the event loop,
// otherwise. A caller must be ready for both.
void askParentalControl(const StoreService::_AppBriefInfo &app, QObject *context,
                        DbusMessageManager::ApprovalDone done)
{
    ChildrenGuardDbusInterface *guard = CSingleton<ChildrenGuardDbusInterface>::getInstace();
    if (!guard) {
        // Quitting: nobody is left to approve.
        done(false);
        return;
    }
    guard->requestInstallApproval({app}, context, std::move(done));
}

} // namespace

DbusMessageManager *DbusMessageManager::instence()
{
    return CSingleton<DbusMessageManager>::getInstace();
}

DbusMessageManager::DbusMessageManager(QObject *parent)
    : QObject(parent)
    , m_approvalRequest(&askParentalControl)
{
    qRegisterMetaType<StoreService::_AppBriefInfo>("AppBriefInfo");
}

DbusMessageManager::~DbusMessageManager()
{
    CSingleton<DbusMessageManager>::forget(this);
}

// A proxy that already exists has to be told; one made later takes the member, and blocking calls
// read it each time.
void DbusMessageManager::setCallTimeoutMs(int ms)
{
    m_callTimeoutMs = ms;
    if (m_daemon)
        m_daemon->setTimeout(ms);
}

void DbusMessageManager::setInstallApprovalRequest(ApprovalRequest request)
{
    // An empty function brings the built-in request back, so onInstallApp can call the member
    // without checking it.
    m_approvalRequest = request ? std::move(request) : ApprovalRequest(&askParentalControl);
}

WareloftDaemonProxy &DbusMessageManager::daemon()
{
    // Made on first use: by then the signal listener follows the daemon, and
    // the bus connection knows the daemon's owner without asking.
    if (!m_daemon)
        m_daemon = makeDaemonProxy(QDBusConnection::systemBus(), m_callTimeoutMs);
    return *m_daemon;
}

// QDBusPendingReply also reports an error when the arguments don't match its type. A failed call
// and an answer of the wrong type are thus both caught here, and callers read value() only after
// true.
template <typename Reply>
bool DbusMessageManager::answered(const char *method, const Reply &reply)
{
    if (!reply.isError())
        return true;
    // An error's only argument is its text, not an answer.
    qCWarning(logMain()) << method << "failed:" << reply.error().name() << reply.error().message();
    return false;
}

// Builds the message by hand so that a worker thread doesn't touch the proxy, which belongs to the
// thread that made it. In debug builds the assertion stops a call that would freeze the user
// interface until the daemon answers or the limit ends.
QDBusMessage DbusMessageManager::callDaemon(const char *method, const QVariantList &args) const
{
    Q_ASSERT_X(!Utils::onGuiThread(), method, "a blocking bus call on the GUI thread");
    QDBusMessage call = QDBusMessage::createMethodCall(kWareloftDaemonServiceName, kWareloftDaemonServicePath,
                                                       kWareloftDaemonServiceInterface, QString::fromLatin1(method));
    call.setArguments(args);
    return QDBusConnection::systemBus().call(call, QDBus::Block, m_callTimeoutMs);
}

QStringList DbusMessageManager::getInstalledAppDesktopFilePath(QString key)
{
    // Wrapping the finished reply puts it through the same typed check as the asynchronous form. A
    // failure gives an empty list, just like a package without desktop files.
    const QDBusPendingReply<QStringList> reply =
        QDBusPendingCall::fromCompletedCall(callDaemon("GetPackageDesktopFile", {key}));
    return answered("GetPackageDesktopFile", reply) ? reply.value() : QStringList();
}

void DbusMessageManager::requestInstalledAppDesktopFiles(const QString &key, QObject *context,
                                                         std::function<void(const QStringList &desktops)> done)
{
    // The watcher is a child of this object, so it can't outlive it when no answer comes. After an
    // answer it is released with deleteLater(), because it must not be destroyed while its own
    // signal is being delivered.
    auto *watcher = new QDBusPendingCallWatcher(daemon().GetPackageDesktopFile(key), this);
    const QPointer<QObject> guard(context);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [guard, done = std::move(done)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                const QStringList desktops =
                    answered("GetPackageDesktopFile", reply) ? reply.value() : QStringList();
                // A null `context` leaves the guard null, so `done` would not be called; callers
                // have to pass a living object.
                if (guard && done)
                    done(desktops);
            });
}

int DbusMessageManager::getLocalPackageInfoByPackageName(QString key)
{
    qCDebug(logMain()) << "GetLocalPackageInfo start";
    const QDBusPendingReply<QString> reply = QDBusPendingCall::fromCompletedCall(callDaemon("GetLocalPackageInfo", {key}));
    qCInfo(logMain()) << "GetLocalPackageInfo end";
    return storeLocalPackageInfo(key, answered("GetLocalPackageInfo", reply) ? reply.value() : QString());
}

void DbusMessageManager::requestLocalPackageInfo(const QString &key, QObject *context,
                                                 std::function<void(int answer)> done)
{
    qCDebug(logMain()) << "GetLocalPackageInfo start";
    auto *watcher = new QDBusPendingCallWatcher(daemon().GetLocalPackageInfo(key), this);
    const QPointer<QObject> guard(context);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key, guard, done = std::move(done)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                qCInfo(logMain()) << "GetLocalPackageInfo end";
                const QDBusPendingReply<QString> reply = *finished;
                // Stored before the guard is looked at, so the shared data is updated even when
                // whoever asked is gone.
                const int answer =
                    storeLocalPackageInfo(key, answered("GetLocalPackageInfo", reply) ? reply.value() : QString());
                if (guard && done)
                    done(answer);
            });
}

// Gives 1 for a package with desktop files, 0 for one without and -1 for a text that can't be
// parsed. Version and size are recorded for 0 as well as for 1.
int DbusMessageManager::storeLocalPackageInfo(const QString &key, const QString &text)
{
    // The install that asked is over, whatever the answer says.
    removeInstallingAppInfoMapItem(key);

    const std::optional<InstalledPackageEntry> entry =
        InstalledPackageEntry::parse(text, InstalledPackageEntry::Form::PackageInfo);
    if (!entry) {
        qCWarning(logMain()) << "Parse LocalPackageInfo error:" << LogText::cut(text);
        return -1;
    }
    qCDebug(logMain()) << "packagename:" << key << "version:" << entry->version << "packageSize" << entry->sizeText;
    DBussMessageStorer *storer = store();
    // From here on the key found in the answer is used; the installing entry above was removed by
    // the key that was asked.
    storer->addLocalPackageVersionMapItem(entry->key, entry->version);
    storer->addLocalPackageSizeMapItem(entry->key, entry->sizeText);
    return recordDesktopFiles(entry->key, entry->desktops, entry->size) ? 1 : 0;
}

// A package goes to one of two places: the store when it has desktop files, otherwise the hub's
// list together with its size.
bool DbusMessageManager::recordDesktopFiles(const QString &key, const QStringList &desktops, qint64 size)
{
    if (desktops.isEmpty()) {
        hub()->insertInstallCantOpenList(key, size);
        return false;
    }
    store()->addLocalPackageDesktopMap(key, desktops);
    return true;
}

// Without `refresh` this returns the last stored flag and makes no bus call.
bool DbusMessageManager::getIsQuillonSupported(bool refresh)
{
    DBussMessageStorer *storer = store();
    if (refresh) {
        Q_ASSERT_X(!Utils::onGuiThread(), "IsQuillonSupported", "a blocking bus call on the GUI thread");
        // A property isn't a method of the daemon's interface, so it is fetched through the
        // standard Properties interface.
        QDBusMessage get = QDBusMessage::createMethodCall(kWareloftDaemonServiceName,
                                                          kWareloftDaemonServicePath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << kWareloftDaemonServiceInterface << QStringLiteral("IsQuillonSupported");
        const QDBusMessage reply = QDBusConnection::systemBus().call(get, QDBus::Block, m_callTimeoutMs);
        // Stays false after an error or an empty reply, and that false replaces the stored flag.
        // Get answers with a variant, hence the unwrapping before toBool().
        bool supported = false;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            supported = reply.arguments().first().value<QDBusVariant>().variant().toBool();
        storer->setIsQuillonSupported(supported);
    }
    return storer->isQuillonSupported();
}

void DbusMessageManager::addInstallingAppInfoMapItem(StoreService::_AppBriefInfo app)
{
    const QString key = app.package_name;
    {
        // Check and insert share one lock, so two threads adding the same key make one entry and
        // one signal. The lock ends before the signal, which lets a directly connected slot use
        // the installing map itself.
        const QMutexLocker locker(&m_installingMutex);
        if (m_installingAppInfoMap.contains(key))
            return;
        m_installingAppInfoMap.insert(key, app);
    }
    Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(app, DlDownloading);
}

void DbusMessageManager::removeInstallingAppInfoMapItem(const QString &key)
{
    const QMutexLocker locker(&m_installingMutex);
    m_installingAppInfoMap.remove(key);
}

bool DbusMessageManager::isInstallingAppInfoMapItem(const QString &key) const
{
    const QMutexLocker locker(&m_installingMutex);
    return m_installingAppInfoMap.contains(key);
}

// A record must pass two filters: on Wayland its supportWayland must be 1, and its package must be
// among the stored local versions. When a key comes twice the later record stays, because insert()
// replaces.
void DbusMessageManager::parseUpdateableAppInfoData(const QByteArray &data,
                                                    QMap<QString, StoreService::_AppBriefInfo> &updatable)
{
    StoreService::_AppBriefInfo app;
    app.parseJsonByteArray(data);
    const QString key = app.package_name;
    if (Utils::isWayland() && app.supportWayland != 1) {
        qCDebug(logMain()).noquote() << QStringLiteral("Package %1 supportWayland: %2, skip").arg(key).arg(app.supportWayland);
        return;
    }
    // Only installed packages can be updated.
    if (!store()->getLocalPackageVersionMap().contains(key))
        return;
    qCDebug(logMain()).noquote() << QStringLiteral("Package %1 need update, version: %2").arg(key, app.package_version);

    hub()->offerUpdate(key, DbusSignalReceiverSig::UpdateOver::Installed, true);
    updatable.insert(key, app);
}

void DbusMessageManager::onReceiveLocalPackageUpgradeSig(QStringList infos)
{
    qCInfo(logMain()) << "Receive Local Package Upgrade Sig:" << infos.size();
    SignalManagerSingleton::getInstance()->setIsCacheUpdateInfoReceived(true);

    QMap<QString, StoreService::_AppBriefInfo> updatable;
    for (const QString &info : std::as_const(infos))
        parseUpdateableAppInfoData(info.toUtf8(), updatable);

    DbusSignalReceiverSig *statusHub = hub();
    // Runs once all records are parsed, so a key that came twice is passed on once. The status
    // handed over is the one the hub holds at this moment.
    for (auto it = updatable.cbegin(); it != updatable.cend(); ++it) {
        statusHub->updateItemData(it.key(), it.value(), nullptr, statusHub->currentStatus(it.key()));
    }
    // Replaces the whole map: a package missing from this notice loses its entry, and an empty
    // notice leaves an empty map.
    store()->setUpdateableAppMap(updatable);
}

void DbusMessageManager::onReceiveWareloftUpgradeSig(QString info)
{
    store()->setWareLoftClientInfo(info);
}

void DbusMessageManager::onInstallApp(StoreService::_AppBriefInfo app, bool isNeedCheckChildrenGuard)
{
    if (!isNeedCheckChildrenGuard) {
        DbusSignalSender::instence()->emitInstallAppSignal(app);
        return;
    }
    // The record is copied into the callback because a parent may take long to answer. `this`
    // serves as the context, so the built-in request drops the callback once this object is gone;
    // a request set from outside has to do the same.
    m_approvalRequest(app, this, [this, app](bool approved) {
        if (approved)
            DbusSignalSender::instence()->emitInstallAppSignal(app);
        else
            installRefused(app);
    });
}

void DbusMessageManager::installRefused(const StoreService::_AppBriefInfo &app)
{
    const QString key = app.package_name;
    qCInfo(logMain()) << "Install not approved by a parent:" << key;
    // If the key stayed, addInstallingAppInfoMapItem would take the next attempt for a duplicate
    // and return without its signal.
    removeInstallingAppInfoMapItem(key);
    // The controls showed waiting while the parent was asked; show again
    // what the hub holds for the package.
    hub()->republishStatus(key);
}
