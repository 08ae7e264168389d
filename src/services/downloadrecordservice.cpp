#include "services/downloadrecordservice.h"

#include "common/csingleton.h"

DownloadRecordService::DownloadRecordService(QObject *parent)
    : WebClientBase(QStringLiteral("record-client"), parent)
{
    start();
}

DownloadRecordService::~DownloadRecordService()
{
    CSingleton<DownloadRecordService>::forget(this);
}
