#include "process/mainprocess.h"

#include "cache/imagemanager.h"
#include "common/logging.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "dconfig/dconfigwatcher.h"
#include "dconfig/systemproxymonitor.h"
#include "process/reportrouting.h"
#include "services/uploadlogservicemanager.h"
#include "settings/daemonsetting.h"

MainProcess::MainProcess(QObject *parent)
    : QObject(parent)
{
    // The hub's constructor starts the listener and the operation recovery.
    routeHubReports(CSingleton<DbusSignalReceiverSig>::getInstace(), UploadLogServiceManager::instance());
}

MainProcess::~MainProcess()
{
    CSingleton<MainProcess>::forget(this);
    qCInfo(logMain()) << "MainProcess: stopping the daemon link";
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::existingInstance())
        hub->stop();
    // Nothing uses the picture cache after this point.
    CSingleton<ImageManager>::destroyInstance();
    // Deleted with the deferred deletions right after the quit notice; one
    // that was never used is not made, neither here just to be deleted nor
    // later by a late answer.
    if (DaemonSetting *settings = CSingleton<DaemonSetting>::existingOrEnd())
        settings->deleteLater();
    if (DConfigWatcher *watcher = CSingleton<DConfigWatcher>::existingOrEnd())
        watcher->deleteLater();
    if (SystemProxyMonitor *monitor = CSingleton<SystemProxyMonitor>::existingOrEnd())
        monitor->deleteLater();
}

void MainProcess::process()
{
    DbusSignalSender *sender = DbusSignalSender::instence();
    sender->emitSetNiceAndPriority(0, 80);
    sender->emitAptUpdateSource();
}

void MainProcess::getHardwareInfo()
{
    // The hub keeps only the first description: the file's reader and the
    // daemon's answer go through its one check-and-set in the state store.
    DbusSignalSender *sender = DbusSignalSender::instence();
    sender->getCpuAndBoardInfo();
    sender->isQSMainBoard();
}
