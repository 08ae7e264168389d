/*
 * Connects the hub's report signal to the report queue, turning the plain int kind and code into
 * the queue's enums on the way.
 */
#include "process/reportrouting.h"

#include "dbus/dbussignalreceiversig.h"
#include "services/uploadlogservicemanager.h"

// The cast in the connection relies on equal values, so renumbering one side stops the build
// instead of filing reports under the wrong kind.
static_assert(int(DbusSignalReceiverSig::InstallReport) == int(UploadLogServiceManager::InstallReport)
              && int(DbusSignalReceiverSig::UpdateDownloadReport) == int(UploadLogServiceManager::UpdateDownloadReport)
              && int(DbusSignalReceiverSig::NewDownloadReport) == int(UploadLogServiceManager::NewDownloadReport),
              "the hub names the report queue's report kinds");

void routeHubReports(DbusSignalReceiverSig *hub, UploadLogServiceManager *queue)
{
    if (!hub || !queue)
        return;
    // With the queue as context object, the connection ends when the queue is destroyed, before
    // the captured pointer could dangle.
    QObject::connect(hub, &DbusSignalReceiverSig::sigUploadReport, queue,
                     [queue](const StoreService::_AppBriefInfo &app, int type, bool isSuccess, int code) {
                         queue->addNeedUploadTask(app, static_cast<UploadLogServiceManager::UploadType>(type),
                                                  isSuccess, static_cast<DownloadErrorCode>(code));
                     });
}
