#pragma once

#include "services/webclientbase.h"

#include <QSize>
#include <QString>

#include <atomic>

struct WebReply;

// One worker of the picture download pool, on a thread of its own from its
// construction on: it fetches one address at a time with a plain GET through
// its frame's request runner (asynchronous, a hard time limit, a cap on the
// body), stores the picture with PictureStore and reports the outcome once.
// Only http and https addresses are fetched; redirects are followed up to
// five times, never from https to http.
class HttpDownload : public WebClientBase
{
    Q_OBJECT
public:
    // `saveDir` is where files go when a task names no folder of its own.
    // Made with no parent: the worker moves itself onto its thread.
    explicit HttpDownload(QString saveDir, QObject *parent = nullptr);
    // Drops the running download without a report, then stops the thread
    // and waits for it.
    ~HttpDownload() override;

    // Marks the worker running; false when it already was. The pool claims
    // a worker before it hands it a download.
    bool claim();
    // Hands the claimed worker one download and returns at once; the report
    // follows from the worker's thread. An empty `saveDir` (after trimming)
    // means the default folder.
    void startDownload(QString url, const QSize &size, QString fileName, QString saveDir);
    bool isRunning() const;

    // Limits of the downloads started from now on; any thread.
    void setTimeoutMs(int ms);
    void setMaxBodyBytes(qint64 bytes);

Q_SIGNALS:
    // Once per download, from the worker's thread, after the worker is idle
    // again. `info`: the written file on success, else what went wrong.
    void sigHttpDownloadFinished(bool success, QSize iSize, QString url, QString info);

private:
    struct Job
    {
        QString url;
        QSize size;
        QString path;
        int timeoutMs = 0;
        qint64 maxBodyBytes = 0;
    };

    void OnHttpDownload(const Job &job);
    void OnReply(const Job &job, const WebReply &reply);
    void report(const Job &job, bool success, const QString &info);

    const QString m_defaultSaveDir;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_timeoutMs{30000};
    std::atomic<qint64> m_maxBodyBytes{0};
};
