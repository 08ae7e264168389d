#pragma once

#include "common/csingleton.h"
#include "common/downloaderrorcode.h"
#include "common/storeservice.h"

#include <QList>
#include <QMutex>
#include <QObject>

// The queue of download and install reports for the store server.
//
// This build only keeps what is queued: each report is recorded in memory,
// in queue order, and announced with taskQueued; nothing is sent yet. The
// sending (completing a record without an application id, one report at a
// time, no repeat of a failed send) arrives with the report service itself.
// Callers rely only on addNeedUploadTask returning at once.
class UploadLogServiceManager : public QObject
{
    Q_OBJECT
public:
    // The kind of a report; for download reports also the type the server gets.
    enum UploadType : int {
        InstallReport = 1,        // an install, success or failure
        UpdateDownloadReport = 2, // a download of a package installed before
        NewDownloadReport = 3,    // a download of a package not installed before
    };
    Q_ENUM(UploadType)

    struct Task
    {
        StoreService::_AppBriefInfo app;
        UploadType type = InstallReport;
        bool isSuccess = false;
        DownloadErrorCode code = ErrorNone; // 0 for a success
    };

    // The one queue, created without a parent on the first call (safe from
    // any thread); null only once it has been deleted at quit.
    static UploadLogServiceManager *instance();
    ~UploadLogServiceManager() override;

    // Queues one report about `app`; returns at once. Any thread.
    void addNeedUploadTask(const StoreService::_AppBriefInfo &app, const UploadLogServiceManager::UploadType &type,
                           const bool &isSuccess, const DownloadErrorCode &code);

    // The reports queued so far, oldest first.
    QList<Task> queuedTasks() const;
    void clearQueuedTasks();
    // At quit: drops every queued report; the queue itself stays.
    void stop();

Q_SIGNALS:
    // Emitted on the queuing thread, after the report is recorded.
    void taskQueued(QString packageName, int type, bool isSuccess, int code);

private:
    friend class CSingleton<UploadLogServiceManager>;
    explicit UploadLogServiceManager(QObject *parent = nullptr);

    mutable QMutex m_mutex;
    QList<Task> m_tasks; // guarded by m_mutex
};
