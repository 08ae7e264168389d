// The hand-offs between threads that the client makes through Qt, each in the
// form the client uses. Under ThreadSanitizer none of them may be reported:
// Qt is not built with it, so these only pass while the test support teaches
// it Qt's hand-offs (tests/support/tsan/qthandoffs.cpp).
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

// A thread with an event loop, stopped and joined on the way out.
struct LoopThread
{
    QThread thread;
    LoopThread() { thread.start(); }
    ~LoopThread()
    {
        thread.quit();
        thread.wait();
    }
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

    void queuedSignalCarriesOurType()
    {
        Sender sender;
        LoopThread worker; // stopped before the sender goes
        sender.moveToThread(&worker.thread);
        Parcel received;
        int plainSeen = 0;
        connect(&sender, &Sender::sent, this, [&](const Parcel &parcel) {
            received = parcel;
            plainSeen = m_plain;
        });
        QMetaObject::invokeMethod(&sender, [this, &sender]() {
            m_plain = 7;
            Q_EMIT sender.sent(Parcel{42, QStringLiteral("forty-two")});
        });
        QTRY_COMPARE(received.number, 42);
        QCOMPARE(received.text, QStringLiteral("forty-two"));
        QCOMPARE(plainSeen, 7);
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
