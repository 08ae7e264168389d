/*
 * Keeps reports in a map by task id and lets one out at a time. addNeedUploadTask() queues a
 * report, or parks it in m_checkTaskMap until slotLocalPackagesCheckFinished() brings its
 * application id. insertUploadTaskMap() starts an idle queue; from then on each
 * slotUploadTaskFinished() removes the finished report and fetches the next. The maps and the busy
 * flag are touched under m_mutex, and the report chosen there is handed to the sender only after
 * the lock is released.
 */
#include "services/uploadlogservicemanager.h"

#include "common/logging.h"
#include "common/utils.h"
#include "services/cservercheckinterface.h"
#include "services/reportsignature.h"
#include "services/uploadlogservice.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

UploadLogServiceManager *UploadLogServiceManager::instance()
{
    return CSingleton<UploadLogServiceManager>::getInstace();
}

// The key is read once and kept, so a queue made without one sends nothing for its whole life.
// Only an object without a parent is moved, as Qt cannot move one that has a parent to another
// thread.
UploadLogServiceManager::UploadLogServiceManager(QObject *parent)
    : QObject(parent)
    , m_signKey(ReportSignature::key())
{
    // The answers come queued: the queue must live where an event loop runs.
    if (!parent && QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

UploadLogServiceManager::~UploadLogServiceManager()
{
    // The sender was made without a parent, so it has to be deleted by hand.
    delete m_uploadLogService;
    // The process's queue owns the server check; queues of tests only use it.
    const bool theOne = CSingleton<UploadLogServiceManager>::existingInstance() == this;
    CSingleton<UploadLogServiceManager>::forget(this);
    if (theOne && m_serverCheck)
        CSingleton<CServerCheckInterface>::destroyInstance();
}

// No lock covers the pointer, so first use must stay on the GUI thread.
UploadLogService *UploadLogServiceManager::sender()
{
    if (!m_uploadLogService) {
        m_uploadLogService = new UploadLogService;
        connect(m_uploadLogService, &UploadLogService::sigUploadFinish, this,
                &UploadLogServiceManager::slotUploadTaskFinished, Qt::QueuedConnection);
    }
    return m_uploadLogService;
}

CServerCheckInterface *UploadLogServiceManager::serverCheck()
{
    // The connection is made only when the pointer is first obtained; connecting on each call
    // would run the slot several times per answer. A null result is not remembered, so the next
    // call asks again.
    if (!m_serverCheck) {
        m_serverCheck = CSingleton<CServerCheckInterface>::getInstace();
        if (m_serverCheck) {
            connect(m_serverCheck, &CServerCheckInterface::sigLocalPackagesCheckFinished, this,
                    &UploadLogServiceManager::slotLocalPackagesCheckFinished, Qt::QueuedConnection);
        }
    }
    return m_serverCheck;
}

void UploadLogServiceManager::addNeedUploadTask(const StoreService::_AppBriefInfo &app,
                                                const UploadLogServiceManager::UploadType &type,
                                                const bool &isSuccess, const DownloadErrorCode &code)
{
    std::optional<_BI_DownloadInstall_Data> report;
    {
        const QMutexLocker locker(&m_mutex);
        // Recorded before the key and the application id are looked at, so queuedTasks() also
        // lists reports that are dropped later. The 257th entry pushes out the oldest.
        m_handedIn.append(Task{app, type, isSuccess, code});
        if (m_handedIn.size() > kHandedInKept)
            m_handedIn.removeFirst();
    }
    qCDebug(logMain()) << "Report queued:" << app.package_name << int(type) << isSuccess << int(code);
    // Emitted with the mutex free: a directly connected receiver may call queuedTasks(), which
    // locks the same non-recursive mutex.
    Q_EMIT taskQueued(app.package_name, int(type), isSuccess, int(code));

    if (m_signKey.isEmpty()) {
        qCWarning(logMain()) << "No report signature key; report not sent:" << app.package_name;
        return;
    }
    {
        const QMutexLocker locker(&m_mutex);
        const UploadTask task{0, app, type, isSuccess, code};
        // Only a negative id counts as unknown; 0 is queued as it stands.
        if (app.appid < 0) {
            qCDebug(logMain()) << "Upload request AppBriefInfo check:" << app.package_name;
            // Only queues the request; its answer comes through the event loop.
            if (CServerCheckInterface *check = serverCheck())
                m_checkTaskMap.insert(check->getLocalPackagesLatestInfo({app.package_name}), task);
            return;
        }
        report = insertUploadTaskMap(task);
    }
    handOver(report);
}

// On an idle queue the first task gets id 1, sets the busy flag and comes back as a report to
// send. A second one arriving meanwhile gets id 2 and returns nothing; slotUploadTaskFinished()
// fetches it later. Type -1 is discarded without using up an id.
std::optional<_BI_DownloadInstall_Data> UploadLogServiceManager::insertUploadTaskMap(UploadTask task)
{
    if (int(task.uploadType) == -1)
        return std::nullopt;
    task.id = ++m_taskId;
    m_uploadTaskMap.insert(task.id, task);
    if (m_isUploading)
        return std::nullopt;
    m_isUploading = true;
    return nextReport();
}

_BI_DownloadInstall_Data UploadLogServiceManager::nextReport() const
{
    // QMap sorts by key, so first() is the oldest task. The map must not be empty: one caller has
    // just inserted, the other has checked. The task stays in the map while its report is out.
    const UploadTask &task = m_uploadTaskMap.first();
    return task.uploadType == InstallReport ? installUpload(task) : downloadUpload(task);
}

_BI_DownloadInstall_Data UploadLogServiceManager::installUpload(const UploadTask &task) const
{
    qCDebug(logMain()) << "Install report:" << task.appInfo.package_name;
    // An install report has the bare application id as its uri and knows only two states, 200 and
    // 500.
    return signedReport(task, InstallReport, QString::number(task.appInfo.appid), task.isSuccess ? 200 : 500);
}

_BI_DownloadInstall_Data UploadLogServiceManager::downloadUpload(const UploadTask &task) const
{
    qCDebug(logMain()) << "Download report:" << task.appInfo.package_name;
    // The id is appended without a separator: uri "a/b" with id 42 gives "a/b42". A failure sends
    // the error code itself as the state.
    return signedReport(task, int(task.uploadType), task.appInfo.uri + QString::number(task.appInfo.appid),
                        task.isSuccess ? 200 : int(task.errorCode));
}

_BI_DownloadInstall_Data UploadLogServiceManager::signedReport(const UploadTask &task, int type, const QString &uri,
                                                               int state) const
{
    _BI_DownloadInstall_Data report;
    report.id = task.id;
    report.appid = task.appInfo.appid;
    report.mac = Utils::getMachineId(); // read anew for each report
    report.type = type;
    report.uri = uri;
    report.state = state;
    // Signing comes last because sign() reads the report as filled in so far; a new field that is
    // to be signed has to be set above.
    report.sign = QString::fromLatin1(ReportSignature::sign(report, m_signKey));
    return report;
}

void UploadLogServiceManager::handOver(const std::optional<_BI_DownloadInstall_Data> &report)
{
    if (report)
        sender()->uploadDownloadLogData(*report);
}

void UploadLogServiceManager::slotUploadTaskFinished(qulonglong taskid, bool /*isSuccess*/)
{
    // Whatever the outcome: a report is never sent twice.
    std::optional<_BI_DownloadInstall_Data> report;
    {
        const QMutexLocker locker(&m_mutex);
        // The id may already be gone if stop() cleared the map during the send; remove() then does
        // nothing, and reports queued since still get their turn.
        m_uploadTaskMap.remove(taskid);
        if (m_uploadTaskMap.isEmpty())
            m_isUploading = false;
        else
            report = nextReport();
    }
    handOver(report);
}

void UploadLogServiceManager::slotLocalPackagesCheckFinished(qulonglong requestCount,
                                                             StoreService::ServicesInterface /*ret*/,
                                                             QMap<QString, StoreService::AppBriefInfo> appBriefInfoMap)
{
    std::optional<_BI_DownloadInstall_Data> report;
    {
        const QMutexLocker locker(&m_mutex);
        const auto it = m_checkTaskMap.find(requestCount);
        if (it == m_checkTaskMap.end()) {
            qCWarning(logMain()) << "Upload AppBriefInfo check request not found";
            return;
        }
        UploadTask task = it.value();
        m_checkTaskMap.erase(it);
        // Kept aside because the server's record replaces appInfo, and the warning below still
        // needs the name.
        const QString key = task.appInfo.package_name;
        // A failed check brings no records and ends here as well.
        task.appInfo = appBriefInfoMap.value(key);
        if (task.appInfo.appid < 0) {
            qCWarning(logMain()) << "Requested AppBriefInfo not found:" << key;
            return;
        }
        report = insertUploadTaskMap(task);
    }
    handOver(report);
}

QList<UploadLogServiceManager::Task> UploadLogServiceManager::queuedTasks() const
{
    const QMutexLocker locker(&m_mutex);
    return m_handedIn;
}

void UploadLogServiceManager::clearQueuedTasks()
{
    const QMutexLocker locker(&m_mutex);
    m_handedIn.clear();
}

void UploadLogServiceManager::stop()
{
    const QMutexLocker locker(&m_mutex);
    // m_isUploading is left alone: if a report is still out, its finished signal clears the flag
    // or starts whatever was queued since. Resetting it here would let a second report go out
    // alongside. Tasks parked in m_checkTaskMap also stay and are queued when their answer comes.
    m_uploadTaskMap.clear();
    m_handedIn.clear();
}
