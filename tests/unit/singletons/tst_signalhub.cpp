/*
 * Checks the one SignalManagerSingleton of the process: which thread it belongs to, its starting
 * flags, the default arguments of its signals, and delivery of signals emitted on a worker thread.
 * The tests share the hub and nothing resets it between them, so whatever they attach has to go
 * when they end: the spy and the listener are local objects, and their destruction disconnects
 * them.
 */
#include "common/signalmanagersingleton.h"

#include <QSignalSpy>
#include <QThread>
#include "atonce.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using Emission = std::function<void(SignalManagerSingleton *)>;
// Lets the function type travel in a QVariant, which the test's data table needs for its column.
Q_DECLARE_METATYPE(Emission)

using StoreService::AppBriefInfo;

class TestSignalHub : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Has to stay the first slot: Qt Test runs slots in the order of declaration, and an earlier
    // getInstance() would leave nothing for the threads to race for.
    void concurrentFirstCallsShareOneHub();
    void flagsStartFalse();
    void defaultArguments_data();
    void defaultArguments();
    void workerEmissionsReachGuiThreadQueued();
};

void TestSignalHub::concurrentFirstCallsShareOneHub()
{
    const std::vector<SignalManagerSingleton *> seen =
        askAtOnce(8, [] { return SignalManagerSingleton::getInstance(); });

    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    QVERIFY(hub != nullptr);
    for (SignalManagerSingleton *instance : seen)
        QCOMPARE(instance, hub);
    // Created on a worker, it still belongs to the application's thread.
    QCOMPARE(hub->thread(), QCoreApplication::instance()->thread());
}

void TestSignalHub::flagsStartFalse()
{
    // Holds only as long as no earlier test sets one of these flags, since the hub is shared.
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    QVERIFY(!hub->getIsCurentIndexWidgetScroll());
    QVERIFY(!hub->getMainwindowGetLocalPackageThreadFinish());
    QVERIFY(!hub->getIsMainWindowgetLocalOnTheShelvesThreadFinish());
    QVERIFY(!hub->getIsCacheUpdateInfoReceived());
}

void TestSignalHub::defaultArguments_data()
{
    QTest::addColumn<QByteArray>("signal");
    // The compiler fills in default arguments where a signal is called, so each row carries its
    // own call instead of a list of arguments.
    QTest::addColumn<Emission>("emission");
    QTest::addColumn<QVariantList>("arguments");

    AppBriefInfo app;
    app.package_name = QStringLiteral("foo:1");
    QTest::newRow("newAppDownload announces by default")
        << QByteArray(SIGNAL(newAppDownload(StoreService::AppBriefInfo, bool)))
        << Emission([app](SignalManagerSingleton *hub) { Q_EMIT hub->newAppDownload(app); })
        << QVariantList{QVariant::fromValue(app), true};
    QTest::newRow("setUpdatesEnabled waits 250 ms by default")
        << QByteArray(SIGNAL(setUpdatesEnabled(bool, int)))
        << Emission([](SignalManagerSingleton *hub) { Q_EMIT hub->setUpdatesEnabled(true); })
        << QVariantList{true, 250};
    QTest::newRow("setUpdatesEnabled keeps an explicit time-out")
        << QByteArray(SIGNAL(setUpdatesEnabled(bool, int)))
        << Emission([](SignalManagerSingleton *hub) { Q_EMIT hub->setUpdatesEnabled(true, -1); })
        << QVariantList{true, -1};
    QTest::newRow("comment read status notifies by default")
        << QByteArray(SIGNAL(setMyCommentAnsScorePageReadStatus(bool)))
        << Emission([](SignalManagerSingleton *hub) { Q_EMIT hub->setMyCommentAnsScorePageReadStatus(); })
        << QVariantList{true};
    QTest::newRow("wish-list read status notifies by default")
        << QByteArray(SIGNAL(setMyWishListPageReadStatus(bool)))
        << Emission([](SignalManagerSingleton *hub) { Q_EMIT hub->setMyWishListPageReadStatus(); })
        << QVariantList{true};
}

void TestSignalHub::defaultArguments()
{
    QFETCH(QByteArray, signal);
    QFETCH(Emission, emission);
    QFETCH(QVariantList, arguments);

    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    QSignalSpy spy(hub, signal.constData());
    // The signature is plain text that the compiler does not check; a signal renamed or given
    // other parameters is caught here.
    QVERIFY(spy.isValid());
    emission(hub);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first(), arguments);
}

void TestSignalHub::workerEmissionsReachGuiThreadQueued()
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // The context object of the connections below. It lives in this thread, so signals emitted on
    // the worker are queued for this thread instead of running the lambdas there.
    QObject listener;
    QThread *const guiThread = QThread::currentThread();

    AppBriefInfo received;
    // The starting values differ from what is sent, DlWaiting against DlPaused and -1 against 3,
    // so a signal that never arrives cannot pass for a delivered one.
    EmDownloadState receivedState = DlWaiting;
    QMap<QString, AppBriefInfo> receivedMap;
    int count = -1;
    // Atomic because a lambda that did run on the worker would count from there.
    std::atomic<int> offThread{0};
    int calls = 0;
    auto onGuiThread = [&] {
        if (QThread::currentThread() != guiThread)
            offThread.fetch_add(1);
        ++calls;
    };
    connect(hub, &SignalManagerSingleton::appDownloadClicked, &listener,
            [&](const AppBriefInfo &app, EmDownloadState state) {
                onGuiThread();
                received = app;
                receivedState = state;
            });
    connect(hub, &SignalManagerSingleton::getLocalOnTheShelvesThreadFinish, &listener,
            [&](const QMap<QString, AppBriefInfo> &map) {
                onGuiThread();
                receivedMap = map;
            });
    connect(hub, &SignalManagerSingleton::updatableAppCount, &listener, [&](int value) {
        onGuiThread();
        count = value;
    });

    AppBriefInfo app;
    app.package_name = QStringLiteral("foo:2");
    app.name = QStringLiteral("Foo");
    const QMap<QString, AppBriefInfo> map{{app.package_name, app}};
    QThread *worker = QThread::create([hub, app, map] {
        Q_EMIT hub->appDownloadClicked(app, DlPaused);
        Q_EMIT hub->getLocalOnTheShelvesThreadFinish(map);
        Q_EMIT hub->updatableAppCount(3);
    });
    worker->start();
    // Waiting blocks this thread without running its event loop. Once the worker has ended, the
    // three calls are queued with their own copies of the arguments, so the thread object can be
    // deleted before they are delivered.
    QVERIFY(worker->wait(10000));
    delete worker;

    // Runs the event loop, which delivers the queued calls; the comparisons below depend on all
    // three having arrived.
    QTRY_COMPARE(calls, 3);
    QCOMPARE(offThread.load(), 0);
    QCOMPARE(received, app);
    QCOMPARE(receivedState, DlPaused);
    QCOMPARE(receivedMap, map);
    QCOMPARE(count, 3);
}

QTEST_GUILESS_MAIN(TestSignalHub)
#include "tst_signalhub.moc"
