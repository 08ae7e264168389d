/*
 * Keeps a queue of picture tasks and feeds it to a fixed set of workers. addTask appends under
 * m_taskLock and asks for a pass; dispatch, on the pool's thread, pairs tasks with idle workers; a
 * worker's report comes back to OnTaskFinished, which removes the task or marks it for another try
 * and asks for the next pass. The timer lives on the thread that made the pool, so it is started
 * and stopped through queued calls. The list of workers is filled before the pool's thread starts
 * and emptied after it has stopped, which is why it is read without the lock.
 */
#include "cache/httpdownloadmanager.h"

#include "cache/httpdownload.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "config/config.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>

HttpDownloadManager::HttpDownloadManager()
    : HttpDownloadManager(Config::getImageResourceDownloadPath())
{
}

HttpDownloadManager::HttpDownloadManager(const QString &pictureDirectory, QObject *parent)
    : WebClientBase(QStringLiteral("picture-pool"), parent)
    , m_pictureDirectory(pictureDirectory)
{
    // Registered under its qualified name so that queued connections can carry a task between
    // threads.
    qRegisterMetaType<StoreService::_DownloadTask>("StoreService::_DownloadTask");
    start();
}

HttpDownloadManager::~HttpDownloadManager()
{
    CSingleton<HttpDownloadManager>::forget(this);
    stop();
    if (m_timer) {
        // A QTimer may only be destroyed directly on its own thread; from another one the deletion
        // is left to that thread's event loop.
        if (m_timer->thread() == QThread::currentThread())
            delete m_timer;
        else
            m_timer->deleteLater();
        m_timer = nullptr;
    }
    // Comes after stop(), because a pass still running would use these pointers.
    qDeleteAll(m_workers);
    m_workers.clear();
}

void HttpDownloadManager::start()
{
    initHttpDownloadObject();
    m_timer = new QTimer;
    m_timer->setInterval(kDispatchIntervalMs);
    // The timer ticks on the creating thread; the queued connection moves the pass to the pool's
    // thread.
    connect(m_timer, &QTimer::timeout, this, &HttpDownloadManager::OnProcessingTasks, Qt::QueuedConnection);
    WebClientBase::start();
}

void HttpDownloadManager::initHttpDownloadObject()
{
    for (int i = 0; i < m_workerCount; ++i) {
        auto *worker = new HttpDownload(m_pictureDirectory);
        worker->setTimeoutMs(m_timeoutMs);
        worker->setMaxBodyBytes(m_maxBodyBytes);
        // The report does not name its worker, so the lambda captures it; OnTaskFinished needs it
        // to find the task.
        connect(worker, &HttpDownload::sigHttpDownloadFinished, this,
                [this, worker](bool success, QSize size, QString url, QString info) {
                    OnTaskFinished(worker, success, size, std::move(url), std::move(info));
                },
                Qt::QueuedConnection);
        m_workers.append(worker);
    }
}

void HttpDownloadManager::stop()
{
    // The pool's thread first: no pass asks for the timer after it.
    WebClientBase::stop();
    if (!m_timer)
        return;
    if (m_timer->thread() == QThread::currentThread())
        m_timer->stop();
    // Behind what the last passes asked of the timer, still queued.
    QMetaObject::invokeMethod(m_timer, qOverload<>(&QTimer::stop), Qt::QueuedConnection);
}

QString HttpDownloadManager::pictureDirectory() const
{
    return m_pictureDirectory;
}

int HttpDownloadManager::taskCount() const
{
    const QMutexLocker locker(&m_taskLock);
    return int(m_tasks.size());
}

bool HttpDownloadManager::dispatchTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void HttpDownloadManager::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
    for (HttpDownload *worker : qAsConst(m_workers))
        worker->setTimeoutMs(ms);
}

void HttpDownloadManager::setMaxBodyBytes(qint64 bytes)
{
    m_maxBodyBytes = bytes;
    for (HttpDownload *worker : qAsConst(m_workers))
        worker->setMaxBodyBytes(bytes);
}

void HttpDownloadManager::setDispatchIntervalMs(int ms)
{
    // Runs on the timer's thread, as a QTimer must not be changed from another one.
    QMetaObject::invokeMethod(m_timer, [timer = m_timer, ms] { timer->setInterval(ms); });
}

// Also used to compare tasks, so one without a folder equals one that names the default folder.
QString HttpDownloadManager::folderOf(const StoreService::_DownloadTask &task) const
{
    return task.saveDir.trimmed().isEmpty() ? m_pictureDirectory : task.saveDir;
}

// The size part of a failure key: 24 by 24 gives "24_24".
QString HttpDownloadManager::sizeText(const QSize &size)
{
    return QStringLiteral("%1_%2").arg(size.width()).arg(size.height());
}

void HttpDownloadManager::addTask(StoreService::_DownloadTask task)
{
    // A task arriving as Running would be passed over by every dispatch.
    task.state = StoreService::_DownloadTask::New;
    {
        const QMutexLocker locker(&m_taskLock);
        const QString folder = folderOf(task);
        // Running and retrying tasks are compared too, since a task stays in the list until it
        // succeeds or is given up.
        for (const Task &queued : qAsConst(m_tasks)) {
            const StoreService::_DownloadTask &known = queued.task;
            if (known.url == task.url && known.size == task.size && known.fileName == task.fileName &&
                folderOf(known) == folder)
                return; // its outcome answers this one too
        }
        m_tasks.append(Task{std::move(task), m_nextSerial++});
    }
    requestPass();
}

void HttpDownloadManager::requestPass()
{
    // Calls made while a pass is queued are covered by it: ten tasks added in a row can share one
    // pass.
    if (m_passQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the pass, so that a task added while it runs queues another one and
            // is not missed.
            m_passQueued = false;
            dispatch(false);
        },
        Qt::QueuedConnection);
}

void HttpDownloadManager::OnProcessingTasks()
{
    // Only timed passes take failed tasks, so a failing address waits for a tick and is not asked
    // again at once.
    dispatch(true);
}

// Picks the pairs under the lock, then sets the timer and starts the downloads from copies. With
// 20 idle workers and 25 new tasks, 20 become Running and 5 stay New, which keeps the timer going.
void HttpDownloadManager::dispatch(bool withRetries)
{
    QList<QPair<HttpDownload *, StoreService::_DownloadTask>> starts;
    bool waiting = false;
    {
        const QMutexLocker locker(&m_taskLock);
        int next = 0;
        for (Task &queued : m_tasks) {
            const int state = queued.task.state;
            if (state != StoreService::_DownloadTask::New &&
                !(withRetries && state == StoreService::_DownloadTask::Retrying))
                continue;
            // Reached only with a task in hand, so no worker is claimed for nothing. `next` never
            // goes back: each worker is tried at most once a pass.
            while (next < m_workers.size() && !m_workers.at(next)->claim())
                ++next;
            if (next == m_workers.size())
                break; // every worker busy: a later pass
            HttpDownload *worker = m_workers.at(next++);
            queued.task.state = StoreService::_DownloadTask::Running;
            // Noted before the download starts, so the report finds its serial.
            m_runningOn[worker].append(queued.serial);
            starts.append({worker, queued.task});
        }
        // Counts failed tasks even in a pass that skips them, since they depend on the timer.
        waiting = std::any_of(m_tasks.cbegin(), m_tasks.cend(), [](const Task &queued) {
            return queued.task.state == StoreService::_DownloadTask::New
                || queued.task.state == StoreService::_DownloadTask::Retrying;
        });
    }
    // Every change of the queue ends in a pass: the last one knows whether
    // timed passes are needed.
    runTimer(waiting);
    for (const auto &[worker, task] : qAsConst(starts))
        worker->startDownload(task.url, task.size, task.fileName, task.saveDir);
}

void HttpDownloadManager::runTimer(bool run)
{
    // m_timerWanted stands in for isActive(), which belongs to the timer's thread.
    if (run == m_timerWanted)
        return;
    m_timerWanted = run;
    QMetaObject::invokeMethod(
        m_timer, [timer = m_timer, run] { run ? timer->start() : timer->stop(); }, Qt::QueuedConnection);
}

void HttpDownloadManager::OnTaskFinished(HttpDownload *worker, bool success, QSize iSize, QString url, QString info)
{
    if (!success)
        qCWarning(logMain()) << "Download image failed:" << LogText::address(url) << LogText::cut(info);
    // Sent before the lock is taken, so a slot called directly may use addTask without a deadlock.
    Q_EMIT sigHttpDownloadFinished(success, url, iSize, info);

    bool givenUp = false;
    bool empty = false;
    {
        const QMutexLocker locker(&m_taskLock);
        // The worker is idle before its report arrives, so a pass may have
        // handed it the next task already: its reports come in the order of
        // its tasks.
        QList<quint64> &serials = m_runningOn[worker];
        // With serials 7 and 8 noted for a worker, its first report takes 7. Serials start at 1,
        // so 0 matches no task.
        const quint64 serial = serials.isEmpty() ? 0 : serials.takeFirst();
        // `serials` refers into the hash and must not be used after this removal.
        if (serials.isEmpty())
            m_runningOn.remove(worker);
        const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                     [serial](const Task &queued) { return queued.serial == serial; });
        if (it != m_tasks.end()) {
            // File and folder are not part of the key: tasks that differ only in those share one
            // count.
            const QPair<QString, QString> key(url, sizeText(iSize));
            if (success) {
                m_failures.remove(key);
                m_tasks.erase(it);
            } else {
                // The first failure gives 1 and the fifth 5, both tried again; the sixth gives 6
                // and ends the task.
                const int failures = m_failures.value(key) + 1;
                if (failures <= kMaxFailures) {
                    it->task.state = StoreService::_DownloadTask::Retrying;
                    m_failures.insert(key, failures);
                } else {
                    // Without this, the same picture queued again later would be given up at its
                    // first failure.
                    m_failures.remove(key);
                    m_tasks.erase(it);
                    givenUp = true;
                }
            }
        }
        empty = m_tasks.isEmpty();
    }
    if (givenUp) {
        qCWarning(logMain()) << QStringLiteral("Download image failed for more than %1 times:").arg(kMaxFailures)
                             << LogText::address(url);
        Q_EMIT sigHttpDownloadGivenUp(url, iSize);
    }
    if (empty)
        Q_EMIT taskVectorClear();
    // After a failure this pass also sees the Retrying task and starts the timer if it stood
    // still.
    requestPass(); // a worker is free
}
