#include "dbus/dbussignalreceiversig.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "common/utils.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalsender.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

using AppStatus = AppControlBaseWidget::AppStatus;

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

bool isFailureStatus(int status)
{
    return status == AppControlBaseWidget::DownloadFailed || status == AppControlBaseWidget::InstallFailed
           || status == AppControlBaseWidget::RemoveFailed;
}

} // namespace

DbusSignalReceiverSig::DbusSignalReceiverSig(QObject *parent)
    : QObject(parent)
{
    // Whoever asks first may be a worker thread; the hub still belongs to
    // the GUI thread, where its queued pushes must run.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !parent && thread() != app->thread())
        moveToThread(app->thread());
    m_dbusMessageManager = DbusMessageManager::instence();
    registerMetaTypes();
    registerOperationRecordMetaTypes();

    // The listener and the jobs' results belong to the GUI thread as well.
    const bool elsewhere = app && QThread::currentThread() != app->thread();
    m_listener = new DbusMessageThread(SignalListenerType, QStringList(), nullptr);
    if (elsewhere)
        m_listener->moveToThread(app->thread());
    if (elsewhere && m_dbusMessageManager->thread() == QThread::currentThread())
        m_dbusMessageManager->moveToThread(app->thread());
    initConnection();
    // Restores what the daemon is running, or was running when it stopped.
    startOperationListJob();
    if (elsewhere)
        m_operationListJob->moveToThread(app->thread());
}

DbusSignalReceiverSig::~DbusSignalReceiverSig() = default;

void DbusSignalReceiverSig::registerMetaTypes()
{
    AppControlBaseWidget::registerMetaTypes();
    qRegisterMetaType<QMap<QString, StoreService::AppBriefInfo>>("QMap<QString, AppBriefInfo>");
    qRegisterMetaType<QMap<QString, QList<StoreService::LocalAppBriefInfo>>>();
}

bool DbusSignalReceiverSig::onHubThread() const
{
    return QThread::currentThread() == thread();
}

bool DbusSignalReceiverSig::hasControls(const QString &key) const
{
    return !m_itemMap.value(key).isEmpty();
}

void DbusSignalReceiverSig::pushStatus(Locker &locker, const QString &key, const AppStatus &status)
{
    const auto it = m_itemMap.constFind(key);
    if (it == m_itemMap.constEnd())
        return;
    QList<QPointer<AppControlBaseWidget>> controls;
    controls.reserve(it->size());
    for (AppControlBaseWidget *control : *it)
        controls.append(control);
    locker.unlock();
    for (const QPointer<AppControlBaseWidget> &control : std::as_const(controls)) {
        if (control)
            control->setStatus(status);
    }
    locker.relock();
}

void DbusSignalReceiverSig::announce(Locker &locker, const QString &key)
{
    locker.unlock();
    Q_EMIT checkCurrentStatus(key);
    locker.relock();
}

void DbusSignalReceiverSig::publish(Locker &locker, const QString &key, const AppStatus &status, bool stored,
                                    bool pushToControls, bool announceChange)
{
    if (!onHubThread()) {
        if (announceChange || (pushToControls && hasControls(key)))
            publishQueued(key, status, stored, pushToControls, announceChange);
        return;
    }
    if (pushToControls)
        pushStatus(locker, key, status);
    if (announceChange)
        announce(locker, key);
}

void DbusSignalReceiverSig::publishQueued(const QString &key, const AppStatus &status, bool stored,
                                          bool pushToControls, bool announceChange)
{
    QMetaObject::invokeMethod(
        this,
        [this, key, status, stored, pushToControls, announceChange]() {
            Locker locker(&m_mutex);
            if (pushToControls) {
                // A stored status may have changed since; the controls show
                // what the map holds now (the zero status after a clear).
                const AppStatus shown = stored ? m_appStatusMap.value(key) : status;
                pushStatus(locker, key, shown);
            }
            if (announceChange)
                announce(locker, key);
        },
        Qt::QueuedConnection);
}

void DbusSignalReceiverSig::addItem(QString key, AppControlBaseWidget *control)
{
    Locker locker(&m_mutex);
    QList<AppControlBaseWidget *> controls = m_itemMap.value(key);
    if (!controls.contains(control))
        controls.append(control);
    m_itemMap.insert(key, controls);
}

void DbusSignalReceiverSig::removeItem(QString key, AppControlBaseWidget *control)
{
    Locker locker(&m_mutex);
    if (key.isEmpty())
        return;
    const auto it = m_itemMap.find(key);
    if (it == m_itemMap.end())
        return;
    it->removeOne(control);
    if (it->isEmpty())
        m_itemMap.erase(it);
}

void DbusSignalReceiverSig::updateItemData(QString key, StoreService::_AppBriefInfo info,
                                           AppControlBaseWidget *control, AppControlBaseWidget::AppStatus status)
{
    Locker locker(&m_mutex);
    updateItemDataLocked(locker, key, info, control, status);
}

void DbusSignalReceiverSig::updateItemDataWithOutLock(QString key, StoreService::_AppBriefInfo info,
                                                      AppControlBaseWidget *control,
                                                      AppControlBaseWidget::AppStatus status)
{
    refreshOnTheShelfRecord(key, info);
    const QList<AppControlBaseWidget *> controls = m_itemMap.value(key);
    for (AppControlBaseWidget *other : controls) {
        if (other != control)
            other->updateAppDataNotify(info, status);
    }
}

void DbusSignalReceiverSig::updateItemDataLocked(Locker &locker, const QString &key,
                                                 const StoreService::_AppBriefInfo &info,
                                                 AppControlBaseWidget *control, const AppStatus &status)
{
    refreshOnTheShelfRecord(key, info);
    QList<QPointer<AppControlBaseWidget>> others;
    for (AppControlBaseWidget *other : m_itemMap.value(key)) {
        if (other != control)
            others.append(other);
    }
    locker.unlock();
    for (const QPointer<AppControlBaseWidget> &other : std::as_const(others)) {
        if (other)
            other->updateAppDataNotify(info, status);
    }
    locker.relock();
}

void DbusSignalReceiverSig::refreshOnTheShelfRecord(const QString &key, const StoreService::_AppBriefInfo &info)
{
    Q_EMIT sig_AppDataChanged(info);
    if (!SignalManagerSingleton::getInstance()->getIsMainWindowgetLocalOnTheShelvesThreadFinish())
        return;
    DBussMessageStorer *storer = store();
    if (!storer->getLocalPackageVersionMap().contains(key))
        return;
    const StoreService::_AppBriefInfo shelved = storer->getOnTheShelvesAppMap().value(key);
    if (Utils::compareVersion(info.package_version, shelved.package_version) <= 0)
        return;
    storer->addOnTheShelvesAppMapItem(key, info);
    DbusSignalSender::instence()->updateLocalOnTheShelfAppDb(QStringList{key}, true);
}

void DbusSignalReceiverSig::findStatus(QString key, AppControlBaseWidget::AppStatus &out)
{
    Locker locker(&m_mutex);
    out = getCurrentStatus(key);
}

AppControlBaseWidget::AppStatus DbusSignalReceiverSig::currentStatus(const QString &key)
{
    Locker locker(&m_mutex);
    return getCurrentStatus(key);
}

AppControlBaseWidget::AppStatus DbusSignalReceiverSig::getCurrentStatus(const QString &key)
{
    auto it = m_appStatusMap.find(key);
    if (it == m_appStatusMap.end())
        it = m_appStatusMap.insert(key, AppStatus());
    return *it;
}

void DbusSignalReceiverSig::setWaitForReply(const QString &key)
{
    Locker locker(&m_mutex);
    qCInfo(logMain()) << "SetWaitForReply:" << key;
    if (key.isEmpty())
        return;
    AppStatus status = getCurrentStatus(key);
    status.status = AppControlBaseWidget::Waiting;
    publish(locker, key, status, false, true, true);
}

void DbusSignalReceiverSig::addAppstatusMapItem(const QString &key, AppControlBaseWidget::AppStatus status)
{
    Locker locker(&m_mutex);
    m_appStatusMap.insert(key, status);
    publish(locker, key, status, true, true, false);
}

void DbusSignalReceiverSig::setAppStatus(const QString &key, AppControlBaseWidget::AppStatus status)
{
    Locker locker(&m_mutex);
    const AppStatus stored = getCurrentStatus(key);
    if (status.status == AppControlBaseWidget::UpdateAvailable && stored.status != AppControlBaseWidget::Installed
        && stored.status != AppControlBaseWidget::InstalledCantOpen)
        return;
    const bool keep = status.status == AppControlBaseWidget::Installed
                      || status.status == AppControlBaseWidget::InstalledCantOpen;
    if (!keep)
        m_appStatusMap.insert(key, status);
    publish(locker, key, status, !keep, true, true);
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

void DbusSignalReceiverSig::clear()
{
    // Worker threads store statuses while a reload clears them.
    Locker locker(&m_mutex);
    m_installingList.clear();
    m_installCantOpenList.clear();
    m_appStatusMap.clear();
}

void DbusSignalReceiverSig::setOperationFailed(const QString &key, int status, int errorCode,
                                               const QString &message)
{
    Locker locker(&m_mutex);
    if (key.isEmpty() || !isFailureStatus(status)) {
        qCWarning(logMain()) << "SetOperationFailed ignored:" << key << status;
        return;
    }
    qCInfo(logMain()) << "SetOperationFailed:" << key << status << errorCode;
    AppStatus failed = getCurrentStatus(key);
    failed.status = status;
    failed.errorCode = errorCode;
    failed.message = message;
    m_appStatusMap.insert(key, failed);
    publish(locker, key, failed, true, true, true);
}

// Installed packages with nothing to open.

void DbusSignalReceiverSig::insertInstallCantOpenList(const QString &key, qint64 size)
{
    Locker locker(&m_mutex);
    m_installCantOpenList.insert(key, size);
    store()->addNodesktopAppMapItem(key, size);
    AppStatus status = getCurrentStatus(key);
    if (status.status == AppControlBaseWidget::WaitingForRemoval || status.status == AppControlBaseWidget::Removing
        || status.status == AppControlBaseWidget::UpdateAvailable)
        return;
    status.status = AppControlBaseWidget::InstalledCantOpen;
    status.bytes = size;
    m_appStatusMap.insert(key, status);
    publish(locker, key, status, true, true, true);
}

void DbusSignalReceiverSig::onReceiveCpuAndBoardInfo(const QStringList &resList)
{
    DBussMessageStorer *storer = store();
    if (storer->getbIsCpuAndBoardInfoReceived())
        return;
    qCDebug(logMain()) << "GetCpuAndBoardInfo:" << resList;
    if (!storer->storeHardwareDescriptionOnce(resList.value(0), resList.value(1), resList.value(2),
                                              resList.value(3)))
        return;
    if (onHubThread()) {
        Q_EMIT sigCpuAndBoardInfoReceived();
        return;
    }
    QMetaObject::invokeMethod(
        this, [this]() { Q_EMIT sigCpuAndBoardInfoReceived(); }, Qt::QueuedConnection);
}

