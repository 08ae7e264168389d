#include "services/uploadlogservicemanager.h"

#include "common/logging.h"

#include <QMutexLocker>

UploadLogServiceManager *UploadLogServiceManager::instance()
{
    return CSingleton<UploadLogServiceManager>::getInstace();
}

UploadLogServiceManager::UploadLogServiceManager(QObject *parent)
    : QObject(parent)
{
}

UploadLogServiceManager::~UploadLogServiceManager()
{
    CSingleton<UploadLogServiceManager>::forget(this);
}

void UploadLogServiceManager::addNeedUploadTask(const StoreService::_AppBriefInfo &app,
                                                const UploadLogServiceManager::UploadType &type,
                                                const bool &isSuccess, const DownloadErrorCode &code)
{
    {
        const QMutexLocker locker(&m_mutex);
        m_tasks.append(Task{app, type, isSuccess, code});
    }
    qCDebug(logMain()) << "Report queued:" << app.package_name << int(type) << isSuccess << int(code);
    Q_EMIT taskQueued(app.package_name, int(type), isSuccess, int(code));
}

QList<UploadLogServiceManager::Task> UploadLogServiceManager::queuedTasks() const
{
    const QMutexLocker locker(&m_mutex);
    return m_tasks;
}

void UploadLogServiceManager::clearQueuedTasks()
{
    const QMutexLocker locker(&m_mutex);
    m_tasks.clear();
}

void UploadLogServiceManager::stop()
{
    clearQueuedTasks();
}
