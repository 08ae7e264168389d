#include "mainwindow/downloadmanager.h"

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"

DownLoadManager *DownLoadManager::m_instance = nullptr;

namespace {

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

// The row state that a hub status stands for; -1 keeps the row's state.
int rowStateFor(int status)
{
    switch (status) {
    case AppStatusCodes::Waiting:
        return DlWaiting;
    case AppStatusCodes::Downloading:
        return DlDownloading;
    case AppStatusCodes::Paused:
        return DlPaused;
    case AppStatusCodes::DownloadFailed:
        return DlDownloadFailed;
    case AppStatusCodes::Installing:
        return DlInstalling;
    case AppStatusCodes::InstallFailed:
        return DlInstallFailed;
    case AppStatusCodes::Installed:
        return DlInstalled;
    case AppStatusCodes::UpdateAvailable:
        return DlUpdateAvailable;
    case AppStatusCodes::InstalledCantOpen:
        return DlInstalledNothingToOpen;
    default:
        return -1;
    }
}

} // namespace

DownLoadManager *DownLoadManager::getInstance(QWidget *parent)
{
    if (!m_instance)
        m_instance = new DownLoadManager(parent);
    return m_instance;
}

DownLoadManager::DownLoadManager(QWidget *parent)
    : QWidget(parent)
{
    DbusSignalReceiverSig *receiver = hub();
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked, this,
            &DownLoadManager::addContent, Qt::QueuedConnection);
    connect(receiver, &DbusSignalReceiverSig::checkCurrentStatus, this, &DownLoadManager::onStatusChanged,
            Qt::QueuedConnection);
    connect(receiver, &DbusSignalReceiverSig::removeSuccess, this, &DownLoadManager::onRemoveSuccess);
    connect(receiver, &DbusSignalReceiverSig::sig_AppDataChanged, this, &DownLoadManager::slot_AppDataChanged,
            Qt::QueuedConnection);
    connect(receiver, &DbusSignalReceiverSig::downloadRowRemoved, this, &DownLoadManager::removeWidget);
    connect(DbusSignalSender::instence(), &DbusSignalSender::installSent, this,
            &DownLoadManager::updateDlMgrItemVerInfo);
    receiver->setDownloadRows(this);
}

DownLoadManager::~DownLoadManager()
{
    // Deleted with its parent: the next caller gets a new list, not a dangling one.
    if (m_instance == this)
        m_instance = nullptr;
    if (DbusSignalReceiverSig *receiver = hub())
        receiver->setDownloadRows(nullptr);
}

void DownLoadManager::updateDlMgrItemVerInfo(QString key, QString version)
{
    for (Row &row : m_rows) {
        if (row.app.package_name == key)
            row.app.package_version = version;
    }
}

QMap<QString, DownLoadManager::Row> DownLoadManager::getMapAppItem() const
{
    return m_rows;
}

bool DownLoadManager::hasDownloadRow(const QString &key) const
{
    return m_rows.contains(key);
}

StoreService::_AppBriefInfo DownLoadManager::downloadRowRecord(const QString &key) const
{
    return getAppInfo(key);
}

StoreService::_AppBriefInfo DownLoadManager::getAppInfo(const QString &key) const
{
    for (const Row &row : std::as_const(m_rows)) {
        if (row.app.package_name == key)
            return row.app;
    }
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    return app;
}

void DownLoadManager::removeWidget(const QString &key)
{
    m_rows.remove(key);
}

void DownLoadManager::addContent(StoreService::_AppBriefInfo app, EmDownloadState state)
{
    const QString key = app.package_name;
    Row &row = m_rows[key];
    row.app = app;
    row.state = state;
    hub()->findStatus(key, row.status);
}

void DownLoadManager::onStatusChanged(QString key)
{
    const auto it = m_rows.find(key);
    if (it == m_rows.end())
        return;
    AppStatus status;
    hub()->findStatus(key, status);
    it->status = status;
    if (const int state = rowStateFor(status.status); state >= 0)
        it->state = static_cast<EmDownloadState>(state);
}

void DownLoadManager::onRemoveSuccess(QString key)
{
    m_rows.remove(key);
}

void DownLoadManager::slot_AppDataChanged(StoreService::_AppBriefInfo app)
{
    const auto it = m_rows.find(app.package_name);
    if (it != m_rows.end())
        it->app = app;
}
