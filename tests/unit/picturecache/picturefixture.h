#pragma once

// The picture pool and cache against the store-server stand-in: the stand-in on
// a free loopback port, the picture folders in a temporary folder, and records
// of the pool's and the cache's signals, taken on the test's thread.
#include "storeservercontrol.h"

#include "cache/httpdownloadmanager.h"
#include "cache/imagemanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Dispatch passes this often in the tests, so that six tries take little time.
inline constexpr int kTestDispatchMs = 20;

// The stand-in's 96 x 96 sample picture number n (0 to 199).
inline QString benchPath(int n)
{
    return QStringLiteral("/pictures/sample/bench-%1/96x96.png").arg(n, 3, 10, QLatin1Char('0'));
}

// Runs the event loop until `done` holds; it is tested after every event.
template <typename Done>
bool runUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The entries of `list` for one address, in order.
template <typename Entry>
QList<Entry> entriesOf(const QList<Entry> &list, const QString &url)
{
    QList<Entry> found;
    for (const Entry &entry : list) {
        if (entry.url == url)
            found.append(entry);
    }
    return found;
}

struct PoolRecord
{
    struct Finish
    {
        bool success = false;
        QString url;
        QSize size;
        QString info;
    };
    QList<Finish> finished;
    QList<QPair<QString, QSize>> givenUp;
    int cleared = 0;

    void follow(HttpDownloadManager *pool)
    {
        QObject *context = &m_context;
        QObject::connect(pool, &HttpDownloadManager::sigHttpDownloadFinished, context,
                         [this](bool success, QString url, QSize size, QString info) {
                             finished.append({success, url, size, info});
                         },
                         Qt::QueuedConnection);
        QObject::connect(pool, &HttpDownloadManager::sigHttpDownloadGivenUp, context,
                         [this](QString url, QSize size) { givenUp.append({url, size}); }, Qt::QueuedConnection);
        QObject::connect(pool, &HttpDownloadManager::taskVectorClear, context, [this] { ++cleared; },
                         Qt::QueuedConnection);
    }
    QList<Finish> finishesOf(const QString &url) const { return entriesOf(finished, url); }

private:
    QObject m_context; // answers still queued go with the record
};

struct CacheRecord
{
    struct Answer
    {
        QString url;
        QSize size;
        QString path;
        QImage image;
    };
    QList<Answer> answers;

    void follow(ImageManager *cache)
    {
        QObject *context = &m_context;
        QObject::connect(cache, &ImageManager::sigDownloadImageFinished, context,
                         [this](QString url, QSize size, QString path, QImage image) {
                             answers.append({url, size, path, image});
                         },
                         Qt::QueuedConnection);
    }
    QList<Answer> answersOf(const QString &url) const { return entriesOf(answers, url); }

private:
    QObject m_context; // answers still queued go with the record
};

class PictureFixture
{
public:
    bool setUp(QString &why)
    {
        if (!m_home.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        if (!m_server.start()) {
            why = m_server.lastError();
            return false;
        }
        return true;
    }

    StoreServerControl &server() { return m_server; }
    // The stand-in's address of `path` ("/pictures/...").
    QString address(const QString &path) const { return m_server.url(path).toString(); }
    // A folder of its own below the temporary folder, made when missing.
    QString folder(const QString &name) const
    {
        const QString path = m_home.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // How many requests of the stand-in's picture routes asked for `path`.
    int requestsFor(const QString &path)
    {
        int count = 0;
        for (const StoreServerRequest &request : m_server.requests(QStringLiteral("pictures"))) {
            if (request.path == path)
                ++count;
        }
        return count;
    }

    static std::unique_ptr<HttpDownloadManager> makePool(const QString &folder, int timeoutMs = 5000)
    {
        auto pool = std::make_unique<HttpDownloadManager>(folder);
        pool->setDispatchIntervalMs(kTestDispatchMs);
        pool->setTimeoutMs(timeoutMs);
        return pool;
    }

private:
    QTemporaryDir m_home;
    StoreServerControl m_server;
};
