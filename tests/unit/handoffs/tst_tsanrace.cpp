// Races beside the hand-offs the test support shows ThreadSanitizer. Each
// case runs as a test of its own and passes only when ThreadSanitizer reports
// its race; if it stays silent, the test support's hand-offs
// (tests/support/tsan/qthandoffs.cpp) order more than Qt does and hide races.
//
// The threads are put in order by relaxed atomics, which ThreadSanitizer does
// not take for synchronisation, so each race happens in the same order every
// run without adding an order of its own.
#include "loopthread.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class Emitter : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ready();
};

// Two unrelated senders 64 KiB apart: a table of keys by address that wraps
// at a power of two up to that size gives them the same key.
struct SenderPair
{
    Emitter first;
    alignas(65536) Emitter second;
};

void waitFor(const std::atomic<bool> &flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

} // namespace

class TestTsanRace : public QObject
{
    Q_OBJECT

private:
    int m_plain = 0;

private Q_SLOTS:
    // The worker writes after it emitted, the receiver reads in its slot.
    void writeAfterEmitIsReported()
    {
        QThread worker;
        worker.start();
        Emitter emitter;
        emitter.moveToThread(&worker);
        int seen = -1;
        connect(&emitter, &Emitter::ready, this, [&]() { seen = m_plain; });
        QMetaObject::invokeMethod(&emitter, [this, &emitter]() {
            Q_EMIT emitter.ready();
            m_plain = 1;
        });
        QTRY_VERIFY(seen != -1);
        worker.quit();
        QVERIFY(worker.wait());
        emitter.moveToThread(thread());
    }

    // The first future writes and ends; the second, on the pool's other
    // thread, ends after it. Waiting for the second orders nothing after the
    // first.
    void raceAcrossTwoFuturesIsReported_data()
    {
        QTest::addColumn<bool>("watched");
        QTest::newRow("waited") << false;
        QTest::newRow("watched") << true;
    }

    void raceAcrossTwoFuturesIsReported()
    {
        QFETCH(bool, watched);
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        std::atomic<bool> secondStarted{false};
        // The first waits until the second runs, so the two are on different threads.
        QFuture<void> first = QtConcurrent::run(&pool, [this, &secondStarted]() {
            waitFor(secondStarted);
            m_plain = 1;
        });
        QFuture<void> second = QtConcurrent::run(&pool, [&secondStarted, first]() {
            secondStarted.store(true, std::memory_order_relaxed);
            while (!first.isFinished())
                std::this_thread::yield();
        });
        int seen = -1;
        if (watched) {
            QFutureWatcher<void> watcher;
            connect(&watcher, &QFutureWatcher<void>::finished, this, [&]() { seen = m_plain; });
            watcher.setFuture(second);
            QTRY_VERIFY(seen != -1);
        } else {
            second.waitForFinished();
            seen = m_plain;
        }
        QCOMPARE(seen, 1);
        pool.waitForDone();
    }

    // The first sender's thread writes, then emits to its receiver; the
    // second sender emits after that, from a thread of its own, to a receiver
    // that reads. Only the first receiver is ordered after the write.
    void raceBetweenTwoSendersReceiversIsReported()
    {
        auto senders = std::make_unique<SenderPair>();
        QObject firstReceiver;
        // Stopped before the objects that live in them go.
        LoopThread firstThread;
        LoopThread secondThread;
        LoopThread firstReceiverThread;
        firstReceiver.moveToThread(&firstReceiverThread.thread);
        senders->first.moveToThread(&firstThread.thread);
        senders->second.moveToThread(&secondThread.thread);
        std::atomic<int> firstSeen{-1};
        int secondSeen = -1;
        connect(&senders->first, &Emitter::ready, &firstReceiver,
                [&]() { firstSeen.store(m_plain, std::memory_order_relaxed); });
        connect(&senders->second, &Emitter::ready, this, [&]() { secondSeen = m_plain; });
        std::atomic<bool> firstEmitted{false};
        QMetaObject::invokeMethod(&senders->first, [&]() {
            m_plain = 1;
            Q_EMIT senders->first.ready();
            firstEmitted.store(true, std::memory_order_relaxed);
        });
        QMetaObject::invokeMethod(&senders->second, [&]() {
            waitFor(firstEmitted);
            Q_EMIT senders->second.ready();
        });
        QTRY_COMPARE(firstSeen.load(std::memory_order_relaxed), 1);
        QTRY_COMPARE(secondSeen, 1);
    }
};

QTEST_GUILESS_MAIN(TestTsanRace)
#include "tst_tsanrace.moc"
