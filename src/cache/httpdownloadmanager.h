#pragma once

#include "cache/downloadtask.h"
#include "common/csingleton.h"
#include "services/webclientbase.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSize>
#include <QString>

#include <atomic>

class HttpDownload;
class QTimer;

// The process-wide pool that downloads pictures into files: the picture cache
// and the emoji catalogue queue tasks with addTask and hear the outcome of
// every attempt through sigHttpDownloadFinished.
//
// The pool object lives on a thread of its own; it has 20 workers
// (HttpDownload), each on its own thread. While a task waits (for a worker
// or for another try), a timer on the thread that made the pool runs a
// dispatch pass every 500 ms, which hands waiting and failed tasks to idle
// workers in queue order; with none waiting the timer stands still. A new
// task, and a worker that becomes idle, start a pass for new tasks at once.
// A task the same as one already queued (address, size, file and folder) is
// not queued twice. A failed task is tried again by a later timed pass until
// its sixth failure, when it is given up with the warning "Download image
// failed for more than 5 times:" and sigHttpDownloadGivenUp. Every download
// has a time limit and a body limit, so no address can keep a worker for
// ever.
//
// One instance through CSingleton<HttpDownloadManager>::getInstace() over
// Config::getImageResourceDownloadPath(); tests make their own over a folder
// of their choosing. Deleting the pool stops its timer and thread, then
// drops the running downloads and stops the workers.
class HttpDownloadManager : public WebClientBase
{
    Q_OBJECT
public:
    static constexpr int kWorkerCount = 20;
    static constexpr int kMaxFailures = 5; // tries after the first
    static constexpr int kDispatchIntervalMs = 500;
    static constexpr int kTimeoutMs = 30000;
    static constexpr qint64 kMaxBodyBytes = qint64(32) << 20;

    // Files of tasks without a folder of their own go to `pictureDirectory`.
    explicit HttpDownloadManager(const QString &pictureDirectory, QObject *parent = nullptr);
    ~HttpDownloadManager() override;

    // Any thread. The task's state is taken as new.
    void addTask(StoreService::_DownloadTask task);
    // Stops the timer and the pool's thread; no task is started any more.
    void stop();

    QString pictureDirectory() const;
    // Tasks queued, running or waiting for another try.
    int taskCount() const;
    // Whether the timed passes run; on the thread that made the pool.
    bool dispatchTimerActive() const;

    // Limits of downloads started from now on, and the timed pass's
    // interval; any thread.
    void setTimeoutMs(int ms);
    void setMaxBodyBytes(qint64 bytes);
    void setDispatchIntervalMs(int ms);

Q_SIGNALS:
    // Every finished attempt, on the pool's thread, before the queue is
    // updated. `info`: the written file on success, else what went wrong.
    void sigHttpDownloadFinished(bool success, QString url, QSize iSize, QString info);
    // A task failed for the sixth time and left the queue.
    void sigHttpDownloadGivenUp(QString url, QSize iSize);
    // The queue is empty after a finished attempt.
    void taskVectorClear();

private Q_SLOTS:
    void OnProcessingTasks();

private:
    friend class CSingleton<HttpDownloadManager>;
    HttpDownloadManager();

    struct Task
    {
        StoreService::_DownloadTask task;
        quint64 serial = 0;
    };

    void start();
    void initHttpDownloadObject();
    void dispatch(bool withRetries);
    void requestPass();
    void runTimer(bool run);
    void OnTaskFinished(HttpDownload *worker, bool success, QSize iSize, QString url, QString info);
    QString folderOf(const StoreService::_DownloadTask &task) const;
    static QString sizeText(const QSize &size);

    QList<HttpDownload *> m_workers; // owned, in creation order
    const int m_workerCount = kWorkerCount;
    const QString m_pictureDirectory;
    QList<Task> m_tasks;                              // guarded by m_taskLock
    QHash<HttpDownload *, QList<quint64>> m_runningOn; // guarded by m_taskLock; oldest first
    QHash<QPair<QString, QString>, int> m_failures;    // guarded by m_taskLock
    quint64 m_nextSerial = 1;                          // guarded by m_taskLock
    mutable QMutex m_taskLock;
    QTimer *m_timer = nullptr; // on the thread that made the pool
    bool m_timerWanted = false; // pool thread only: what the last pass asked of the timer
    std::atomic<bool> m_passQueued{false};
    std::atomic<int> m_timeoutMs{kTimeoutMs};
    std::atomic<qint64> m_maxBodyBytes{kMaxBodyBytes};
};
