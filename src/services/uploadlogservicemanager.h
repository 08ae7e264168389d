#pragma once

#include "common/csingleton.h"
#include "common/downloaderrorcode.h"
#include "common/storeservice.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>

class CServerCheckInterface;
class UploadLogService;

// The queue of download and install reports for the store server: each
// report is built, signed and sent by the queue's own sender, one at a time,
// lowest task id first; the next goes out when the previous one has ended,
// whatever its outcome, and nothing is sent twice. A record without the
// store server's application id waits for the server check's answer to the
// request made for it and is then sent with the server's record, or dropped
// when the server does not know the package. Without a signature key
// (ReportSignature::key) nothing is sent: the report is dropped with a
// warning.
//
// Lives on the GUI thread (moved there when first made elsewhere); its slots
// run there. Nothing is written to disk: reports not sent at exit are lost.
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

    // One report as it was handed in.
    struct Task
    {
        StoreService::_AppBriefInfo app;
        UploadType type = InstallReport;
        bool isSuccess = false;
        DownloadErrorCode code = ErrorNone; // 0 for a success
    };

    // One report on its way: queued, or parked behind a server check.
    struct UploadTask
    {
        quint64 id = 0; // 0 until it is queued
        StoreService::_AppBriefInfo appInfo;
        UploadType uploadType = InstallReport;
        bool isSuccess = false;
        DownloadErrorCode errorCode = ErrorNone;
    };

    // The one queue, created without a parent on the first call (safe from
    // any thread); null only once it has been deleted at quit.
    static UploadLogServiceManager *instance();
    // Reads the signature key. Tests make queues of their own; the client
    // uses instance().
    explicit UploadLogServiceManager(QObject *parent = nullptr);
    ~UploadLogServiceManager() override;

    // Queues one report about `app`, or parks it behind a server check when
    // its application id is below 0; returns at once. GUI thread.
    void addNeedUploadTask(const StoreService::_AppBriefInfo &app, const UploadLogServiceManager::UploadType &type,
                           const bool &isSuccess, const DownloadErrorCode &code);

    // The reports handed in since the last clear, oldest first, whether sent
    // yet or not (at most the last kHandedInKept).
    QList<Task> queuedTasks() const;
    void clearQueuedTasks();
    static constexpr int kHandedInKept = 256;
    // At quit: drops the reports waiting for their turn and forgets what was
    // handed in; a report with the sender still ends normally, and later
    // reports are queued and sent as usual.
    void stop();

    // The sender, made with its worker thread on first use. GUI thread.
    UploadLogService *sender();

Q_SIGNALS:
    // Emitted on the queuing thread, after the report is recorded.
    void taskQueued(QString packageName, int type, bool isSuccess, int code);

private Q_SLOTS:
    void slotUploadTaskFinished(qulonglong taskid, bool isSuccess);
    void slotLocalPackagesCheckFinished(qulonglong requestCount, StoreService::ServicesInterface ret,
                                        QMap<QString, StoreService::AppBriefInfo> appBriefInfoMap);

private:
    // The server check, made and connected on first use.
    CServerCheckInterface *serverCheck();
    // With m_mutex held: gives the task an id and queues it; the report to
    // hand over now when the queue was idle.
    std::optional<_BI_DownloadInstall_Data> insertUploadTaskMap(UploadTask task);
    // With m_mutex held: the signed report of the lowest queued task.
    _BI_DownloadInstall_Data nextReport() const;
    _BI_DownloadInstall_Data installUpload(const UploadTask &task) const;
    _BI_DownloadInstall_Data downloadUpload(const UploadTask &task) const;
    _BI_DownloadInstall_Data signedReport(const UploadTask &task, int type, const QString &uri, int state) const;
    // Outside the lock, on the GUI thread.
    void handOver(const std::optional<_BI_DownloadInstall_Data> &report);

    UploadLogService *m_uploadLogService = nullptr; // owned; made by sender()
    CServerCheckInterface *m_serverCheck = nullptr;  // the process's one, connected once
    const QString m_signKey;

    mutable QMutex m_mutex;
    QMap<quint64, UploadTask> m_uploadTaskMap; // guarded by m_mutex
    QMap<quint64, UploadTask> m_checkTaskMap;  // guarded by m_mutex
    quint64 m_taskId = 0;                      // guarded by m_mutex
    bool m_isUploading = false;                // guarded by m_mutex
    QList<Task> m_handedIn;                    // guarded by m_mutex
};
