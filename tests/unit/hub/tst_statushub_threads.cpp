/*
 * Drives the hub from worker threads while the test itself runs on the GUI thread. A store made on
 * a worker is readable at once, but controls and signals are reached only when the GUI event loop
 * turns, so the tests pump events before checking what was shown. The last two tests run threads
 * against each other and check that readers see only stored values and that competing deliveries
 * do not mix.
 */
#include "common/csingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "recordingcontrol.h"
#include "watchdog.h"
#include "hubfixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>


using namespace HubFixtures;

namespace {

std::unique_ptr<RecordingControl> registeredControl(const QString &key)
{
    auto control = std::make_unique<RecordingControl>();
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    control->setAppData(app);
    // Drops whatever setAppData recorded, so the tests can compare the whole status list with only
    // what they caused themselves.
    control->clearRecords();
    return control;
}

// Runs `body` on a thread of its own and waits for it.
template<typename F>
void onWorker(F body)
{
    std::thread worker(body);
    // Joining blocks the calling thread without running its event loop, so anything the worker
    // queued for the GUI thread is still pending on return.
    worker.join();
}

} // namespace

class TestStatusHubThreads : public QObject
{
    Q_OBJECT

private:
    QString m_key;
    int m_counter = 0;

private Q_SLOTS:
    // The counter lives as long as the test object, so keys run threadpkg1:1, threadpkg2:1 and so
    // on, and no test meets a status stored under another's key.
    void init() { m_key = QStringLiteral("threadpkg%1:1").arg(++m_counter); }

    void cleanup()
    {
        // Pushes still queued are delivered before the clear, so they cannot run into the next
        // test.
        QCoreApplication::processEvents();
        hub()->clear();
    }

    void workerStoreReachesControlsOnGuiThread()
    {
        auto control = registeredControl(m_key);
        QList<QThread *> threads;
        control->setOnStatus([&](const AppStatus &) { threads << QThread::currentThread(); });
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);

        onWorker([this]() { hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::UpdateAvailable)); });

        // Stored at once on the worker; shown only once the GUI thread runs.
        QCOMPARE(hub()->currentStatus(m_key).status, int(AppControlBaseWidget::UpdateAvailable));
        QVERIFY(control->statuses().isEmpty());
        // The retrying compare runs the event loop, which lets the queued push arrive.
        QTRY_COMPARE(control->statusCodes(), QList<int>{AppControlBaseWidget::UpdateAvailable});
        QCOMPARE(threads, QList<QThread *>{QThread::currentThread()});
        QCOMPARE(announced.size(), 0);
    }

    void workerFailureIsAnnouncedOnGuiThread()
    {
        auto control = registeredControl(m_key);
        QList<QThread *> announcedOn;
        // A direct connection runs the lambda on the emitting thread, so the recorded thread is
        // where the hub emitted. A queued one would report the GUI thread wherever the signal came
        // from.
        const auto connection = connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this,
                                        [&](const QString &) { announcedOn << QThread::currentThread(); },
                                        Qt::DirectConnection);

        onWorker([this]() { hub()->setOperationFailed(m_key, AppControlBaseWidget::RemoveFailed, 500, QStringLiteral("gone")); });

        QTRY_COMPARE(announcedOn.size(), 1);
        disconnect(connection);
        QCOMPARE(announcedOn.first(), QThread::currentThread());
        QCOMPARE(control->statusCodes(), QList<int>{AppControlBaseWidget::RemoveFailed});
    }

    void queuedPushShowsTheStatusStoredByThen()
    {
        auto control = registeredControl(m_key);
        onWorker([this]() { hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::UpdateAvailable)); });
        // The worker's push is still queued when this replaces UpdateAvailable. The control shows
        // Downloading for this call and again for the queued push, which reads the stored status
        // on delivery instead of carrying the old one.
        hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Downloading, 5));
        QCoreApplication::processEvents();
        QCOMPARE(control->statusCodes(), (QList<int>{AppControlBaseWidget::Downloading, AppControlBaseWidget::Downloading}));
    }

    void storesAndClearsFromWorkersWhileGuiReads()
    {
        Watchdog watchdog(std::chrono::seconds(60), "concurrent stores and clears");
        auto control = registeredControl(m_key);
        const QString other = m_key + QStringLiteral("-other");
        std::atomic<int> running{2};
        std::thread storing([&]() {
            for (int i = 0; i < 2000; ++i) {
                // Odd rounds write m_key and even rounds write the other key, with the second
                // value cycling from 0 to 75. Paused goes only to the other key, so seeing it on
                // m_key would mean the keys were mixed up.
                hub()->addAppstatusMapItem(i % 2 ? m_key : other, makeStatus(AppControlBaseWidget::Downloading, i % 76));
                hub()->setAppStatus(other, makeStatus(AppControlBaseWidget::Paused));
            }
            --running;
        });
        std::thread clearing([&]() {
            for (int i = 0; i < 2000; ++i) {
                hub()->clear();
                AppStatus out;
                hub()->findStatus(m_key, out);
            }
            --running;
        });
        while (running.load() > 0) {
            const AppStatus current = hub()->currentStatus(m_key);
            // Normal is what a read gives after a clear, Downloading what it gives after a store.
            QVERIFY(current.status == AppControlBaseWidget::Normal || current.status == AppControlBaseWidget::Downloading);
            hub()->getCantOpenList();
            hub()->installingList();
            QCoreApplication::processEvents();
        }
        storing.join();
        clearing.join();
        // Delivers pushes queued after the loop's last turn, so the check below covers them too.
        QCoreApplication::processEvents();
        // Every push came through the GUI thread with a status that was stored.
        for (int code : control->statusCodes())
            QVERIFY(code == AppControlBaseWidget::Normal || code == AppControlBaseWidget::Downloading);
    }

    void hardwareDescriptionRaceHasOneWinner()
    {
        const QStringList fromFile{QStringLiteral("{\"modelName\":\"file\"}"), QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("SN-file")};
        const QStringList fromDaemon{QStringLiteral("{\"modelName\":\"daemon\"}"), QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("SN-daemon")};
        for (int round = 0; round < 50; ++round) {
            // Resets the received mark so that each round starts with both deliveries able to win.
            store()->setbIsCpuAndBoardInfoReceived(false);
            QSignalSpy received(hub(), &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived);
            std::atomic<bool> go{false};
            auto deliver = [&](const QStringList &list) {
                // Both threads spin here until go is set, which makes their calls overlap as
                // closely as possible.
                while (!go.load()) {
                }
                hub()->onReceiveCpuAndBoardInfo(list);
            };
            std::thread a(deliver, fromFile);
            std::thread b(deliver, fromDaemon);
            go = true;
            a.join();
            b.join();
            QTRY_COMPARE(received.size(), 1);
            QCoreApplication::processEvents();
            // The retry above stops at the first signal; this second look, after another turn of
            // the event loop, catches a late one from the loser.
            QCOMPARE(received.size(), 1);
            const bool fileWon = store()->getHardDriveSN() == QLatin1String("SN-file");
            // The serial number tells which list won, and the CPU text must come from the same
            // list. SN-daemon stored beside the file's model name would fail here.
            QCOMPARE(store()->getCpuInfoJson(), (fileWon ? fromFile : fromDaemon).first());
        }
    }
};

QTEST_MAIN(TestStatusHubThreads)
#include "tst_statushub_threads.moc"
