// The hand-offs between threads that the client makes through Qt, each in the
// form the client uses. Under ThreadSanitizer none of them may be reported:
// Qt is not built with it, so these only pass while the test support teaches
// it Qt's hand-offs (tests/support/tsan/qthandoffs.cpp).
#include "loopthread.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <memory>
#include <vector>

namespace {

// A value type of our own: its copies in a queued call are made by our code.
struct Parcel
{
    int number = 0;
    QString text;
};

class Sender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void sent(const Parcel &parcel);
    void poked();
};

// Reads what the creating thread wrote when it is destroyed on its own thread.
class Reader : public QObject
{
    Q_OBJECT
public:
    explicit Reader(int *seen)
        : m_seen(seen)
    {
    }
    ~Reader() override { *m_seen = m_written; }
    int m_written = 0;

private:
    int *m_seen;
};

} // namespace

Q_DECLARE_METATYPE(Parcel)

class TestTsanHandoffs : public QObject
{
    Q_OBJECT

private:
    int m_plain = 0; // written on one thread, read on another after the hand-off

private Q_SLOTS:
    void init() { m_plain = 0; }

    void queuedSignal_data()
    {
        QTest::addColumn<bool>("carriesParcel");
        QTest::newRow("our type") << true;
        QTest::newRow("no arguments") << false;
    }

    void queuedSignal()
    {
        QFETCH(bool, carriesParcel);
        Sender sender;
        LoopThread worker; // stopped before the sender goes
        sender.moveToThread(&worker.thread);
        Parcel received;
        int plainSeen = 0;
        connect(&sender, &Sender::sent, this, [&](const Parcel &parcel) {
            received = parcel;
            plainSeen = m_plain;
        });
        connect(&sender, &Sender::poked, this, [&]() { plainSeen = m_plain; });
        QMetaObject::invokeMethod(&sender, [this, &sender, carriesParcel]() {
            m_plain = 7;
            if (carriesParcel)
                Q_EMIT sender.sent(Parcel{42, QStringLiteral("forty-two")});
            else
                Q_EMIT sender.poked();
        });
        QTRY_COMPARE(plainSeen, 7);
        if (carriesParcel) {
            QCOMPARE(received.number, 42);
            QCOMPARE(received.text, QStringLiteral("forty-two"));
        }
    }

    // Each sender is deleted on its thread before its signal is delivered.
    void queuedSignalFromDeletedSender()
    {
        LoopThread worker;
        QObject context;
        context.moveToThread(&worker.thread);
        constexpr int count = 100;
        std::array<int, count> cells{};
        int sum = 0;
        int received = 0;
        QMetaObject::invokeMethod(&context, [this, &cells, &sum, &received]() {
            for (int i = 0; i < count; ++i) {
                auto *sender = new Sender;
                connect(sender, &Sender::sent, this, [&cells, &sum, &received](const Parcel &parcel) {
                    sum += cells[parcel.number] + parcel.text.toInt();
                    ++received;
                });
                cells[i] = i;
                Q_EMIT sender->sent(Parcel{i, QString::number(i)});
                delete sender;
            }
        });
        QTRY_COMPARE(received, count);
        QCOMPARE(sum, count * (count - 1));
    }

    // The emitter waits for the slot, which reads what it wrote before.
    void blockingQueuedSignal()
    {
        Sender sender;
        LoopThread worker; // stopped before the sender goes
        sender.moveToThread(&worker.thread);
        int plainSeen = 0;
        bool done = false;
        connect(
            &sender, &Sender::poked, this, [&]() { plainSeen = m_plain; }, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(&sender, [this, &sender, &done]() {
            m_plain = 9;
            Q_EMIT sender.poked();
            QMetaObject::invokeMethod(this, [&done]() { done = true; });
        });
        QTRY_VERIFY(done);
        QCOMPARE(plainSeen, 9);
    }

    // The receiver is busy with the earlier ones while the next is queued.
    void queuedSignalStream()
    {
        Sender sender;
        LoopThread worker; // stopped before the sender goes
        sender.moveToThread(&worker.thread);
        constexpr int count = 1000;
        std::vector<std::unique_ptr<int>> cells(count);
        int sum = 0;
        int received = 0;
        connect(&sender, &Sender::sent, this, [&](const Parcel &parcel) {
            sum += *cells[parcel.number];
            ++received;
        });
        QMetaObject::invokeMethod(&sender, [&]() {
            for (int i = 0; i < count; ++i) {
                cells[i] = std::make_unique<int>(i);
                Q_EMIT sender.sent(Parcel{i, QString()});
            }
        });
        QTRY_COMPARE(received, count);
        QCOMPARE(sum, count * (count - 1) / 2);
    }

    // Written after the thread started, before its loop may have begun.
    void invokeMethodOnJustStartedThread()
    {
        for (int round = 1; round <= 20; ++round) {
            QThread thread;
            QObject target;
            target.moveToThread(&thread);
            thread.start();
            m_plain = round;
            int seen = 0;
            QMetaObject::invokeMethod(&target, [this, &seen]() {
                const int value = m_plain;
                QMetaObject::invokeMethod(this, [&seen, value]() { seen = value; });
            });
            QTRY_COMPARE(seen, round);
            thread.quit();
            QVERIFY(thread.wait());
        }
    }

    void deleteLaterOnOwnThread()
    {
        LoopThread worker;
        int seen = 0;
        bool gone = false;
        auto *reader = new Reader(&seen);
        reader->moveToThread(&worker.thread);
        connect(reader, &QObject::destroyed, this, [&gone]() { gone = true; });
        reader->m_written = 5;
        reader->deleteLater();
        QTRY_VERIFY(gone);
        QCOMPARE(seen, 5);
    }

    void threadResultAfterWait()
    {
        for (int round = 1; round <= 20; ++round) {
            std::unique_ptr<QThread> thread(QThread::create([this, round]() { m_plain = round; }));
            thread->start();
            QVERIFY(thread->wait());
            QCOMPARE(m_plain, round);
        }
    }

    void concurrentRunResult_data()
    {
        QTest::addColumn<bool>("watched");
        QTest::newRow("watcher") << true;
        QTest::newRow("waited") << false;
    }

    void concurrentRunResult()
    {
        QFETCH(bool, watched);
        m_plain = 3;
        QFuture<Parcel> future = QtConcurrent::run([this]() {
            m_plain *= 2;
            return Parcel{m_plain, QStringLiteral("six")};
        });
        int plainSeen = 0;
        if (watched) {
            QFutureWatcher<Parcel> watcher;
            connect(&watcher, &QFutureWatcher<Parcel>::finished, this, [&]() { plainSeen = m_plain; });
            watcher.setFuture(future);
            QTRY_COMPARE(plainSeen, 6);
        } else {
            future.waitForFinished();
            plainSeen = m_plain;
        }
        QCOMPARE(plainSeen, 6);
        QCOMPARE(future.result().number, 6);
        QCOMPARE(future.result().text, QStringLiteral("six"));
    }

    // Attached once the future has ended, it runs at once on this thread.
    void continuationOfEndedFuture()
    {
        m_plain = 3;
        QFuture<void> future = QtConcurrent::run([this]() { m_plain *= 2; });
        QTRY_VERIFY(future.isFinished()); // not a hand-off ThreadSanitizer sees
        int plainSeen = 0;
        future.then([this, &plainSeen]() { plainSeen = m_plain; }).waitForFinished();
        QCOMPARE(plainSeen, 6);
    }

    // More tasks than threads: most wait in the pool's queue.
    void threadPoolQueue()
    {
        std::array<int, 64> input{};
        std::array<int, 64> output{};
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        for (int i = 0; i < int(input.size()); ++i) {
            input[i] = i + 1;
            pool.start([&input, &output, i]() { output[i] = input[i] * 10; });
        }
        pool.waitForDone();
        for (int i = 0; i < int(output.size()); ++i)
            QCOMPARE(output[i], (i + 1) * 10);
    }
};

QTEST_GUILESS_MAIN(TestTsanHandoffs)
#include "tst_tsanhandoffs.moc"
