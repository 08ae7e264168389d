// The daemon signal listener: DbusMessageThread of type 0.
#include "dbus/dbusmessagethread.h"

#include "common/logging.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/lockserviceidentity.h"
#include "dbus/dbusmessagemanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>


void DbusMessageThread::listenSignal()
{
    Utils::getLogname(m_logname);
    const LockServiceForm &lock = Utils::checkDBusServiceAvailable(QString::fromLatin1(kLockService.service), true)
        ? kLockService
        : kLegacyLockService;
    if (!m_bus.connect(QString::fromLatin1(lock.service), QString::fromLatin1(lock.path),
                       QString::fromLatin1(lock.interface), QStringLiteral("UserChanged"), this,
                       SLOT(onUserChanged(QString))))
        qCWarning(logMain()) << "Failed to follow UserChanged of" << lock.service;
    listenDaemonSignal();
}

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

void DbusMessageThread::subscribeDaemonSignals(bool subscribe)
{
    struct Subscription
    {
        const char *name;
        QObject *receiver;
        const char *member;
    };
    QObject *manager = m_dbusMessageManager;
    const Subscription subscriptions[] = {
        {"sigIntallProgress", this,
         SLOT(onReceiveDownLoadProgressChanged(QString, QString, int, qlonglong, qlonglong, QString))},
        {"sigStartPurge", this, SLOT(onReceiveSigStartPurge(QString, QString))},
        {"sigRemoveProgress", this, SLOT(onReceiveRemoveProgressChanged(QString, QString, bool))},
        {"sigInstallPackageFromHook", this,
         SLOT(onReceiveInstallPackgeFromHook(QString, QString, QString, QStringList, QString))},
        {"sigRemovePackageFromHook", this, SLOT(onReceiveRemovePackgeFromHook(QString))},
        {"sigPauseFinished", this, SLOT(onReceivePauseFinished(QString, QString))},
        {"sigCancelInstall", this, SLOT(onReceiveCancelInstall(QString, QString))},
        {"sigStartInstall", this, SLOT(onReceiveSigStartInstall(QString, QString))},
        {"sigLocalOnTheShelvesAppChanged", this, SLOT(onReceiveSigLocalOnTheShelvesAppChanged(QStringList))},
        {"sigSaveAllHardWareFileFinished", this, SIGNAL(sigSaveAllHardWareFileFinished())},
        {"sigLocalAppsUpgradeNotify", manager, SLOT(onReceiveLocalPackageUpgradeSig(QStringList))},
        {"sigWareloftUpgradeNotify", manager, SLOT(onReceiveWareloftUpgradeSig(QString))},
        {"sigGetCpuAndBoardInfoFinished", this, SIGNAL(sigGetCpuAndBoardInfoFinished(QStringList))},
        {"sigGetIsQSMotherBoard", this, SIGNAL(sigGetIsQSMotherBoard(int))},
        {"sigGetLocalUpgradeCheckStatus", this, SIGNAL(sigGetLocalUpgradeCheckStatus(bool))},
        {"WineAutoStartChanged", this, SIGNAL(sigWineAutoStartChanged(QStringList))},
    };
    const QString service = QString::fromLatin1(kDaemonService);
    const QString path = QString::fromLatin1(kDaemonPath);
    const QString interface = QString::fromLatin1(kDaemonInterface);
    for (const Subscription &s : subscriptions) {
        if (!s.receiver)
            continue;
        const QString name = QString::fromLatin1(s.name);
        const bool done = subscribe ? m_bus.connect(service, path, interface, name, s.receiver, s.member)
                                    : m_bus.disconnect(service, path, interface, name, s.receiver, s.member);
        // The manager's subscriptions outlive a listener, so a later one finds them in place.
        if (!done && s.receiver == this)
            qCWarning(logMain()) << (subscribe ? "Failed to follow" : "Failed to drop") << s.name;
    }
}

bool DbusMessageThread::isOwnClient(const QString &id)
{
    return id == QLatin1String(kClientIdentity);
}

void DbusMessageThread::onUserChanged(QString info)
{
    if (info.trimmed().isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(info.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse UserChanged info failed:" << error.errorString() << info;
        return;
    }
    const QJsonObject object = document.object();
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

void DbusMessageThread::onReceiveSigLocalOnTheShelvesAppChanged(QStringList currentDbContentJsonStringlist)
{
    Q_EMIT localOnTheShelvesAppChanged(currentDbContentJsonStringlist);
}
