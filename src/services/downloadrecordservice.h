#pragma once

#include "services/webclientbase.h"

// The web client of the user's install records. Reached through
// CSingleton<DownloadRecordService>::getInstace() (no parent), which starts its worker thread;
// deleted by the application at quit.
class DownloadRecordService : public WebClientBase
{
    Q_OBJECT
public:
    explicit DownloadRecordService(QObject *parent = nullptr);
    ~DownloadRecordService() override;
};
