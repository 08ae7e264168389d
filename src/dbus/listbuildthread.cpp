/*
 * Runs list builds one after another on a pool of a single thread and brings the function each one
 * returns back to its context's thread, where a QFutureWatcher owned by the context calls it.
 */
#include "dbus/listbuildthread.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QThreadPool *listBuildPool()
{
    // Set once, by the first call, so the application object must exist by then; the QPointer
    // turns null when the application deletes the pool.
    static const QPointer<QThreadPool> pool = []() -> QThreadPool * {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return nullptr;
        auto *threads = new QThreadPool(application);
        threads->setObjectName(QStringLiteral("installed-list builds"));
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return pool.data();
}

} // namespace

void ListBuildThread::post(QObject *context, std::function<std::function<void()>()> work)
{
    QThreadPool *pool = listBuildPool();
    if (!pool || !context)
        return;
    using Then = std::function<void()>;
    auto *watcher = new QFutureWatcher<Then>(context);
    QObject::connect(watcher, &QFutureWatcher<Then>::finished, context, [watcher]() {
        watcher->deleteLater();
        const QFuture<Then> future = watcher->future();
        if (future.resultCount() == 0)
            return;
        const Then then = future.result();
        if (then)
            then();
    });
    // The future is set after the connection, so that even work that ends at once is reported.
    watcher->setFuture(QtConcurrent::run(pool, std::move(work)));
}
