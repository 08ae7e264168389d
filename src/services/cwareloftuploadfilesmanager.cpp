/*
 * Runs each upload as a pool task and keeps a table, by id, of those not yet reported or
 * cancelled. Task signals arrive queued on the manager's thread, where news of an id no longer in
 * the table is dropped. A cancel therefore has two halves: the shared control stops the work, and
 * removing the entry silences whatever is already queued.
 */
#include "services/cwareloftuploadfilesmanager.h"

#include "common/logging.h"
#include "config/config.h"
#include "services/requestheaders.h"

#include <QThread>

CWareloftUploadFilesManager::CWareloftUploadFilesManager(QObject *parent)
    : QObject(parent)
    , m_serverAddress(Config::getServerAddress())
    , m_headers(std::make_shared<RequestHeaders>())
{
    // A queued signal stores copies of its arguments, so the type is registered before any task is
    // connected.
    qRegisterMetaType<UploadFilesTaskStatus>("UploadFilesTaskStatus");
    m_logPool.setMaxThreadCount(1);
    // A negative expiry keeps idle threads alive for the next upload.
    m_logPool.setExpiryTimeout(-1);
    m_picturePool.setMaxThreadCount(picturePoolSize(QThread::idealThreadCount()));
    m_picturePool.setExpiryTimeout(-1);
}

CWareloftUploadFilesManager::~CWareloftUploadFilesManager()
{
    CSingleton<CWareloftUploadFilesManager>::forget(this);
    // Waiting tasks go first, so a thread freed by the cancels below has nothing more to start.
    clearThreadPool();
    // The running ones end at their next check: the quit does not wait for
    // an upload or an archiver.
    for (const Running &running : std::as_const(m_running))
        running.control->cancel();
    m_running.clear();
    m_logPool.waitForDone();
    m_picturePool.waitForDone();
}

int CWareloftUploadFilesManager::picturePoolSize(int idealThreadCount)
{
    // 8 gives 7, 2 gives 1, and 1 or less also gives 1.
    return idealThreadCount >= 2 ? idealThreadCount - 1 : 1;
}

void CWareloftUploadFilesManager::setSettings(const UploadFilesSettings &settings)
{
    m_settings = settings;
}

UploadFilesSettings CWareloftUploadFilesManager::settings() const
{
    return m_settings;
}

quint64 CWareloftUploadFilesManager::addUploadFileTask(const QList<QString> &files, const UploadFilesTaskType &type)
{
    // The id is taken before the checks: if the first call is refused it still gets 1, and the
    // next call gets 2.
    const quint64 id = ++m_counter;
    QThreadPool *pool = type == UploadLogArchive ? &m_logPool
                        : (type == UploadFeedbackPicture || type == UploadWishListPicture) ? &m_picturePool
                                                                                             : nullptr;
    if (!pool || files.isEmpty()) {
        qCWarning(logMain()) << "Upload not started: type" << int(type) << "with" << files.size() << "files";
        return id;
    }
    auto control = std::make_shared<UploadTaskControl>();
    auto *task = new CWareloftUploadFilesTask(UploadFilesTask{files, type, m_serverAddress, m_headers}, m_settings, control);
    task->setReplyCount(id);
    // The table holds the path and the control but not the task, which the pool deletes after its
    // run.
    m_running.insert(id, Running{files.constFirst(), control});
    // The task is gone once the pool is done with it: these reach the
    // manager queued and carry what they need.
    connect(task, &CWareloftUploadFilesTask::sigUploadFinished, this,
            [this](UploadFilesTaskStatus status, const QString &path, const QString &key, qulonglong taskId) {
                onTaskFinished(taskId, status, path, key);
            },
            Qt::QueuedConnection);
    connect(task, &CWareloftUploadFilesTask::sigUploadProgress, this,
            [this, id](UploadFilesTaskStatus status, const QString &path, qlonglong sent, qlonglong total) {
                if (m_running.contains(id))
                    Q_EMIT sigUploadProgress(status, path, sent, total);
            },
            Qt::QueuedConnection);
    // Comes last: from here the task may run and be deleted at any moment, so its id and
    // connections must be in place.
    pool->start(task);
    return id;
}

void CWareloftUploadFilesManager::onTaskFinished(quint64 id, UploadFilesTaskStatus status, const QString &filePath,
                                                 const QString &fileKey)
{
    // A cancelled task's last words are dropped.
    if (m_running.remove(id) == 0)
        return;
    // The entry is already gone, so a slot may add or cancel uploads from here.
    Q_EMIT sigUploadFinished(status, filePath, fileKey, id);
}

void CWareloftUploadFilesManager::cancelUploadFile(const QString &filePath)
{
    // Several uploads may share a first path, so the search goes on after a match; erase already
    // yields the next entry.
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (it->firstPath == filePath) {
            it->control->cancel();
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    // Sent once per call, even when no upload matched.
    Q_EMIT sigCancelUpload(filePath);
}

void CWareloftUploadFilesManager::cancelUploadTask(quint64 id)
{
    const auto it = m_running.constFind(id);
    if (it == m_running.constEnd())
        return;
    it->control->cancel();
    // Drops only the manager's share of the control; the task's own share keeps it alive until the
    // task ends.
    m_running.erase(it);
}

void CWareloftUploadFilesManager::clearThreadPool()
{
    m_logPool.clear();
    m_picturePool.clear();
}

QThreadPool *CWareloftUploadFilesManager::picturePool()
{
    return &m_picturePool;
}

QThreadPool *CWareloftUploadFilesManager::logPool()
{
    return &m_logPool;
}
