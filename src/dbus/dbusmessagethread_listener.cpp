// The daemon signal listener: DbusMessageThread of type 0.
#include "dbus/dbusmessagethread.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/daemonproxy.h"
#include "dbus/dbusmessagemanager.h"
#include "common/lockserviceidentity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>


// The logon name is read first because onUserChanged compares against it, and m_daemon must be set
// before listenDaemonSignal, which connects to it. The UserChanged subscription made here is kept
// when disConnectDaemonSignal runs, so the listener still hears when its own user comes back and
// can subscribe again.
void DbusMessageThread::listenSignal()
{
    Utils::getLogname(m_logname);
    // Service, path and interface are taken from one LockServiceForm, so the three belong
    // together; the availability of kLockService1Name selects the form.
    const LockServiceForm lock = lockServiceForm(Utils::checkDBusServiceAvailable(kLockService1Name, true));
    // A failed connection is only logged. The daemon signals are still followed below, but without
    // UserChanged nothing in this slot chain will drop them when another user takes over.
    if (!m_bus.connect(lock.service, lock.path, lock.interface, QStringLiteral("UserChanged"), this,
                       SLOT(onUserChanged(QString))))
        qCWarning(logMain()) << "Failed to follow UserChanged of" << lock.service;
    m_daemon = makeDaemonProxy(m_bus);
    listenDaemonSignal();
}

// m_isSubscribed has to change together with the connections: onUserChanged reads it to tell a
// real switch from a repeated notice.
void DbusMessageThread::listenDaemonSignal()
{
    subscribeDaemonSignals(true);
    m_isSubscribed = true;
}

void DbusMessageThread::disConnectDaemonSignal()
{
    subscribeDaemonSignals(false);
    m_isSubscribed = false;
}

// Old connections are dropped even when subscribing, so calling this twice with true leaves one
// connection per signal instead of delivering each signal twice. With false the list simply stays
// empty. m_daemon must already hold a proxy when subscribing.
void DbusMessageThread::subscribeDaemonSignals(bool subscribe)
{
    // The proxy follows a daemon signal on the bus while a connection to it exists, so
    // dropping the connections drops the subscriptions.
    for (const QMetaObject::Connection &connection : std::as_const(m_subscriptions))
        disconnect(connection);
    m_subscriptions.clear();
    if (subscribe) {
        const WareloftDaemonProxy *d = m_daemon.get();
        // The onReceive slots sit in between where an id may have to be checked or the name
        // differs. The last five connections lead directly to members of this class, so their
        // arguments pass on with no check of the client.
        m_subscriptions = {
            connect(d, &WareloftDaemonProxy::sigIntallProgress, this,
                    &DbusMessageThread::onReceiveDownLoadProgressChanged),
            connect(d, &WareloftDaemonProxy::sigStartPurge, this, &DbusMessageThread::onReceiveSigStartPurge),
            connect(d, &WareloftDaemonProxy::sigRemoveProgress, this,
                    &DbusMessageThread::onReceiveRemoveProgressChanged),
            connect(d, &WareloftDaemonProxy::sigInstallPackageFromHook, this,
                    &DbusMessageThread::onReceiveInstallPackgeFromHook),
            connect(d, &WareloftDaemonProxy::sigRemovePackageFromHook, this,
                    &DbusMessageThread::onReceiveRemovePackgeFromHook),
            connect(d, &WareloftDaemonProxy::sigPauseFinished, this, &DbusMessageThread::onReceivePauseFinished),
            connect(d, &WareloftDaemonProxy::sigCancelInstall, this, &DbusMessageThread::onReceiveCancelInstall),
            connect(d, &WareloftDaemonProxy::sigStartInstall, this, &DbusMessageThread::onReceiveSigStartInstall),
            connect(d, &WareloftDaemonProxy::sigLocalOnTheShelvesAppChanged, this,
                    &DbusMessageThread::onReceiveSigLocalOnTheShelvesAppChanged),
            connect(d, &WareloftDaemonProxy::sigSaveAllHardWareFileFinished, this,
                    &DbusMessageThread::sigSaveAllHardWareFileFinished),
            connect(d, &WareloftDaemonProxy::sigGetCpuAndBoardInfoFinished, this,
                    &DbusMessageThread::sigGetCpuAndBoardInfoFinished),
            connect(d, &WareloftDaemonProxy::sigGetIsQSMotherBoard, this, &DbusMessageThread::sigGetIsQSMotherBoard),
            connect(d, &WareloftDaemonProxy::sigGetLocalUpgradeCheckStatus, this,
                    &DbusMessageThread::sigGetLocalUpgradeCheckStatus),
            connect(d, &WareloftDaemonProxy::WineAutoStartChanged, this,
                    &DbusMessageThread::sigWineAutoStartChanged),
        };
    }
    // This runs in both directions, so the manager's upgrade notices are switched on and off
    // together with the proxy's signals.
    subscribeManager(subscribe);
}

// The upgrade notices go straight to the manager through the bus connection, not the
// proxy: those subscriptions outlive the listener, so a later one finds them in place.
void DbusMessageThread::subscribeManager(bool subscribe)
{
    // Without a manager there is no receiver for the upgrade notices; the proxy connections made
    // by the caller stay in force.
    if (!m_dbusMessageManager)
        return;
    struct Subscription
    {
        const char *name;
        const char *member;
    };
    // SLOT() turns a member into a string, which is why these can sit in a table. The argument
    // types in the string must fit what the signal carries, and a mismatch shows up at run time,
    // not when compiling.
    const Subscription subscriptions[] = {
        {"sigLocalAppsUpgradeNotify", SLOT(onReceiveLocalPackageUpgradeSig(QStringList))},
        {"sigWareloftUpgradeNotify", SLOT(onReceiveWareloftUpgradeSig(QString))},
    };
    const QString service = kWareloftDaemonServiceName;
    const QString path = kWareloftDaemonServicePath;
    const QString interface = kWareloftDaemonServiceInterface;
    // Disconnecting has to name the same service, path, interface, signal, receiver and slot as
    // connecting did, so both branches draw on the same table row.
    for (const Subscription &s : subscriptions) {
        const QString name = QString::fromLatin1(s.name);
        if (subscribe)
            m_bus.connect(service, path, interface, name, m_dbusMessageManager, s.member);
        else
            m_bus.disconnect(service, path, interface, name, m_dbusMessageManager, s.member);
    }
}

// The slots below that receive an id use this test to drop progress and results meant for another
// client of the daemon. The comparison is exact, including case.
bool DbusMessageThread::isOwnClient(const QString &id)
{
    return id == QLatin1String(kClientIdentity);
}

// Acts on changes only. With m_logname "ann" and a live subscription, a Name of "bob" gives
// isCurrent false against true, so the signals are dropped and false is emitted; a second "bob"
// compares false with false and returns. "ann" then subscribes again and emits true.
void DbusMessageThread::onUserChanged(QString info)
{
    if (info.trimmed().isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(info.toUtf8(), &error);
    // A JSON array parses without an error, so the object test is needed as well. The subscription
    // stays as it was on a bad text.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse UserChanged info failed:" << error.errorString() << LogText::cut(info);
        return;
    }
    const QJsonObject object = document.object();
    // A missing key would read as an empty name below, which would look like a switch to another
    // user and could drop the subscription.
    if (!object.contains(QLatin1String("Name"))) {
        qCWarning(logMain()) << "UserChanged info error: key Name not existed";
        return;
    }
    const bool isCurrent = object.value(QLatin1String("Name")).toString() == m_logname;
    if (isCurrent == m_isSubscribed)
        return;
    if (isCurrent)
        listenDaemonSignal();
    else
        disConnectDaemonSignal();
    // Emitted after the subscription has changed, so a directly connected receiver already finds
    // the listener in its new state.
    Q_EMIT sigLocalUserChanged(isCurrent);
}

void DbusMessageThread::onReceiveDownLoadProgressChanged(QString id, QString packageName, int state,
                                                         qlonglong total, qlonglong progress, QString msg)
{
    if (isOwnClient(id))
        Q_EMIT DownLoadProgressChanged(id, packageName, state, total, progress, msg);
}

void DbusMessageThread::onReceiveSigStartPurge(QString id, QString packageName)
{
    if (isOwnClient(id))
        Q_EMIT sigStartPurge(id, packageName);
}

void DbusMessageThread::onReceiveRemoveProgressChanged(QString id, QString packageName, bool issuccess)
{
    if (isOwnClient(id))
        Q_EMIT RemoveProgressChanged(id, packageName, issuccess);
}

// The signal carries no client id, so it is passed on whoever caused the package change. The same
// holds for onReceiveRemovePackgeFromHook.
void DbusMessageThread::onReceiveInstallPackgeFromHook(QString packagename, QString packageVersion,
                                                       QString packageSize, QStringList desktopList,
                                                       QString channelId)
{
    Q_EMIT InstallPackgeFromHook(packagename, packageVersion, packageSize, desktopList, channelId);
}

void DbusMessageThread::onReceiveRemovePackgeFromHook(QString packagename)
{
    Q_EMIT RemovePackgeFromHook(packagename);
}

void DbusMessageThread::onReceivePauseFinished(QString id, QString packageName)
{
    if (isOwnClient(id))
        Q_EMIT pauseFinished(id, packageName);
}

void DbusMessageThread::onReceiveCancelInstall(QString id, QString packageName)
{
    if (isOwnClient(id))
        Q_EMIT cancelInstall(id, packageName);
}

void DbusMessageThread::onReceiveSigStartInstall(QString id, QString packageName)
{
    if (isOwnClient(id))
        Q_EMIT startInstall(id, packageName);
}

// The list has no client id either and is forwarded unfiltered, as it came.
void DbusMessageThread::onReceiveSigLocalOnTheShelvesAppChanged(QStringList currentDbContentJsonStringlist)
{
    Q_EMIT localOnTheShelvesAppChanged(currentDbContentJsonStringlist);
}
