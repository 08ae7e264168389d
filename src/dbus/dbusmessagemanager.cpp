#include "dbus/dbusmessagemanager.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "common/utils.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QDBusVariant>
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

void DbusMessageManager::setCallTimeoutMs(int ms)
{
    m_callTimeoutMs = ms;
}

void DbusMessageManager::setInstallApprovalRequest(ApprovalRequest request)
{
    m_approvalRequest = request ? std::move(request) : ApprovalRequest(&askParentalControl);
}

QDBusMessage DbusMessageManager::daemonCall(const QString &method, const QVariantList &args) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kDaemonService),
                                                       QString::fromLatin1(kDaemonPath),
                                                       QString::fromLatin1(kDaemonInterface), method);
    call.setArguments(args);
    return call;
}

QVariantList DbusMessageManager::callDaemon(const QString &method, const QVariantList &args)
{
    const QDBusMessage reply = QDBusConnection::systemBus().call(daemonCall(method, args), QDBus::Block,
                                                                 m_callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments();
    // An error's only argument is its text, not an answer.
    qCWarning(logMain()) << method << "failed:" << reply.errorName() << reply.errorMessage();
    return {};
}

QStringList DbusMessageManager::getInstalledAppDesktopFilePath(QString key)
{
    const QVariantList reply = callDaemon(QStringLiteral("GetPackageDesktopFile"), {key});
    return reply.isEmpty() ? QStringList() : reply.first().toStringList();
}

int DbusMessageManager::getLocalPackageInfoByPackageName(QString key)
{
    qCDebug(logMain()) << "GetLocalPackageInfo start";
    const QVariantList reply = callDaemon(QStringLiteral("GetLocalPackageInfo"), {key});
    qCInfo(logMain()) << "GetLocalPackageInfo end";
    return storeLocalPackageInfo(key, reply);
}

void DbusMessageManager::requestLocalPackageInfo(const QString &key, QObject *context,
                                                 std::function<void(int answer)> done)
{
    qCDebug(logMain()) << "GetLocalPackageInfo start";
    const QString method = QStringLiteral("GetLocalPackageInfo");
    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::systemBus().asyncCall(daemonCall(method, {key}), m_callTimeoutMs), this);
    const QPointer<QObject> guard(context);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key, method, guard, done = std::move(done)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                qCInfo(logMain()) << "GetLocalPackageInfo end";
                const QDBusMessage reply = finished->reply();
                QVariantList arguments;
                if (reply.type() == QDBusMessage::ReplyMessage)
                    arguments = reply.arguments();
                else
                    qCWarning(logMain()) << method << "failed:" << reply.errorName() << reply.errorMessage();
                const int answer = storeLocalPackageInfo(key, arguments);
                if (guard && done)
                    done(answer);
            });
}

int DbusMessageManager::storeLocalPackageInfo(const QString &key, const QVariantList &reply)
{
    // The install that asked is over, whatever the answer says.
    removeInstallingAppInfoMapItem(key);

    const QString text = reply.isEmpty() ? QString() : reply.first().toString();
    const QStringList parts = text.split(QLatin1Char('['), Qt::KeepEmptyParts);
    const QStringList fields = parts.first().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (fields.size() < 3) {
        qCWarning(logMain()) << "Parse LocalPackageInfo error:" << text;
        return -1;
    }
    qCDebug(logMain()) << "packagename:" << key << "version:" << fields.at(1) << "packageSize" << fields.at(2);

    const QString answerKey = QString(fields.at(0)).remove(QLatin1Char('{'));
    DBussMessageStorer *storer = store();
    storer->addLocalPackageVersionMapItem(answerKey, fields.at(1));
    storer->addLocalPackageSizeMapItem(answerKey, fields.at(2));

    bool ok = false;
    qint64 size = fields.at(2).toLongLong(&ok, 10);
    if (!ok)
        size = 0;
    // Without a "[" the answer names no desktop file at all.
    const QString desktopText = parts.size() > 1 ? parts.last() : QString();
    return insertPackageDesktopMap(answerKey, desktopText, size) ? 1 : 0;
}

bool DbusMessageManager::insertPackageDesktopMap(QString key, QString desktopText, qint64 size)
{
    QStringList desktops;
    if (!desktopText.isEmpty() && desktopText != QLatin1String("]}") && desktopText != QLatin1String("]"))
        desktops = desktopText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!desktops.isEmpty()) {
        desktops.last().remove(QLatin1String("]}"));
        desktops.last().remove(QLatin1Char(']'));
        // Blanks before the closing bracket leave it alone: still nothing.
        if (desktops.last().isEmpty())
            desktops.removeLast();
    }
    if (desktops.isEmpty()) {
        hub()->insertInstallCantOpenList(key, size);
        return false;
    }
    store()->addLocalPackageDesktopMap(key, desktops);
    return true;
}

bool DbusMessageManager::getIsQuillonSupported(bool refresh)
{
    DBussMessageStorer *storer = store();
    if (refresh) {
        QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kDaemonService),
                                                          QString::fromLatin1(kDaemonPath),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QString::fromLatin1(kDaemonInterface) << QStringLiteral("IsQuillonSupported");
        const QDBusMessage reply = QDBusConnection::systemBus().call(get, QDBus::Block, m_callTimeoutMs);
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
    if (m_installingAppInfoMap.contains(key))
        return;
    m_installingAppInfoMap.insert(key, app);
    Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(app, DlDownloading);
}

void DbusMessageManager::removeInstallingAppInfoMapItem(const QString &key)
{
    m_installingAppInfoMap.remove(key);
}

bool DbusMessageManager::isInstallingAppInfoMapItem(const QString &key) const
{
    return m_installingAppInfoMap.contains(key);
}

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
    for (auto it = updatable.cbegin(); it != updatable.cend(); ++it) {
        statusHub->updateItemData(it.key(), it.value(), nullptr, statusHub->currentStatus(it.key()));
    }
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
    removeInstallingAppInfoMapItem(key);
    // The controls showed waiting while the parent was asked; show again
    // what the hub holds for the package.
    hub()->republishStatus(key);
}
