/*
 * Launches one shared SystemFacts::read() on a pool thread: prefetch() and shared() pass through
 * the same locked start, and whichever comes first launches it.
 */
#include "common/systemfacts.h"

#include "common/utils.h"

#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct SharedRead
{
    QMutex mutex;
    QFuture<SystemFacts> future; // guarded by mutex
    bool started = false;        // guarded by mutex
};

SharedRead &sharedRead()
{
    static SharedRead instance;
    return instance;
}

QFuture<SystemFacts> startedRead()
{
    SharedRead &shared = sharedRead();
    const QMutexLocker locker(&shared.mutex);
    // A default-made QFuture already reports itself finished, so the flag tells whether the read
    // began.
    if (!shared.started) {
        shared.future = QtConcurrent::run(&SystemFacts::read);
        shared.started = true;
    }
    return shared.future;
}

} // namespace

void SystemFacts::prefetch()
{
    startedRead();
}

SystemFacts SystemFacts::shared()
{
    Q_ASSERT_X(!Utils::onGuiThread(), "SystemFacts::shared", "the GUI thread would wait for \"dpkg\"");
    // The wait happens after the lock is released, so it does not hold up a prefetch() on another
    // thread.
    return startedRead().result();
}
