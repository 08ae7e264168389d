// A package daemon that dies under running operations: the install controls
// and the download list's rows leave their running states as soon as its
// name is lost, and a daemon that comes back still running one of the
// operations brings that row back to its progress. Against the real hub and
// the stand-in daemon on private buses; the test kills the stand-in.

#include "hubfixtures.h"
#include "recordingcontrol.h"
#include "standincontrol.h"

#include "common/downloaderrorcode.h"
#include "common/storeenums.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/controlsresources.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/downloadmanager.h"

#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace HubFixtures;

Q_DECLARE_METATYPE(CurrentStatus)

namespace {

constexpr int kWaitMs = 15000;
// A step interval that no test outlasts: the daemon's operations hold still.
constexpr int kHoldMs = 3600000;
const QString kPaint = QStringLiteral("org.example.paint:1"); // 2 MiB download in the stand-in's database
const QString kNotes = QStringLiteral("org.example.notes:2");
constexpr qint64 kPaintDownload = 2097152;

DownLoadManager *downloads()
{
    return DownLoadManager::getInstance(nullptr);
}

// The key's download-list row state, -1 without a row.
int rowState(const QString &key)
{
    const auto rows = downloads()->getMapAppItem();
    return rows.contains(key) ? int(rows.value(key).state) : -1;
}

std::unique_ptr<AppControlBaseWidget> makeEntry(const QString &key)
{
    auto entry = std::make_unique<AppControlBaseWidget>(InstallButton, Qt::AlignRight | Qt::AlignVCenter,
                                                        StorePageKind);
    entry->setAppData(makeOffer(key));
    return entry;
}

} // namespace

class TestDaemonLoss : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void lostNameFailsRunningStatuses_data();
    void lostNameFailsRunningStatuses();
    void daemonDiesMidOperation_data();
    void daemonDiesMidOperation();
    void endedInstallWaitsForItsAnswer();
    void returningDaemonRestoresItsOperation_data();
    void returningDaemonRestoresItsOperation();

private:
    // Installs the packages through the sender until each shows `status`,
    // then holds the daemon's operations where they are.
    void runUntil(const QStringList &keys, int status);
    // Kills the stand-in; the keys the hub failed once it heard of it.
    QStringList killDaemon();

    std::unique_ptr<StandinControl> m_daemon;
};

void TestDaemonLoss::initTestCase()
{
    QApplication::setStyle(new Rvk::Widget::DStyle);
    ControlsResources::init();
    StoreService::registerMetaTypes();
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY(downloads());
}

void TestDaemonLoss::init()
{
    for (const QString &key : downloads()->getMapAppItem().keys())
        downloads()->removeWidget(key);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hub()->clear();
    QVERIFY2(m_daemon->setStepInterval(40), qPrintable(m_daemon->lastError()));
}

void TestDaemonLoss::cleanup()
{
    hub()->watchDaemon(QDBusConnection::systemBus(), kWareloftDaemonServiceName);
    // A killed stand-in is started afresh by this call.
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
}

void TestDaemonLoss::runUntil(const QStringList &keys, int status)
{
    QSet<QString> reached;
    bool held = false;
    QObject watch; // the connection ends with this call, also when it fails
    connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, &watch, [&](const QString &key) {
        if (held || !keys.contains(key) || hub()->currentStatus(key).status != status)
            return;
        reached.insert(key);
        if (reached.size() == keys.size())
            held = m_daemon->setStepInterval(kHoldMs);
    });
    for (const QString &key : keys)
        DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(key));
    QTRY_VERIFY_WITH_TIMEOUT(held, kWaitMs);
}

QStringList TestDaemonLoss::killDaemon()
{
    QSignalSpy lost(hub(), &DbusSignalReceiverSig::daemonLost);
    if (!m_daemon->kill()) {
        qWarning() << m_daemon->lastError();
        return {QStringLiteral("<not killed>")};
    }
    if (!lost.wait(kWaitMs))
        return {QStringLiteral("<not lost>")};
    QStringList keys = lost.first().first().toStringList();
    keys.sort();
    return keys;
}

void TestDaemonLoss::lostNameFailsRunningStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("shown"); // the status once the name is lost

    QTest::newRow("waiting") << 1 << 5;
    QTest::newRow("waiting for removal") << 2 << 7;
    QTest::newRow("downloading") << 3 << 5;
    QTest::newRow("removing") << 4 << 7;
    QTest::newRow("installing") << 8 << 6;
    QTest::newRow("normal stays") << 0 << 0;
    QTest::newRow("download failed stays") << 5 << 5;
    QTest::newRow("install failed stays") << 6 << 6;
    QTest::newRow("remove failed stays") << 7 << 7;
    QTest::newRow("installed stays") << 9 << 9;
    QTest::newRow("removed stays") << 10 << 10;
    QTest::newRow("paused stays") << 11 << 11;
    QTest::newRow("update stays") << 12 << 12;
    QTest::newRow("nothing to open stays") << 13 << 13;
}

void TestDaemonLoss::lostNameFailsRunningStatuses()
{
    QFETCH(int, status);
    QFETCH(int, shown);

    // A name of its own stands for the daemon, so the stand-in stays.
    const QString connectionName = QStringLiteral("fakedaemon");
    const QString name = QStringLiteral("com.home.wareloft.test.fakedaemon");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, connectionName);
    QVERIFY(bus.registerService(name));
    hub()->watchDaemon(QDBusConnection::systemBus(), name);
    // A call after the watch's subscription on the same connection: the bus
    // has the subscription before the name goes.
    QVERIFY(QDBusConnection::systemBus().interface()->isServiceRegistered(name));

    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(kPaint);
    const AppStatus before = makeStatus(status, 40, 1000, 503, QStringLiteral("Server busy"));
    hub()->addAppstatusMapItem(kPaint, before);
    QSignalSpy lost(hub(), &DbusSignalReceiverSig::daemonLost);
    QVERIFY(bus.unregisterService(name));
    QVERIFY(lost.wait(kWaitMs));
    QDBusConnection::disconnectFromBus(connectionName);

    const AppStatus after = entry->appStatus();
    QCOMPARE(after.status, shown);
    QCOMPARE(hub()->currentStatus(kPaint), after);
    QCOMPARE(after.progress, 40);
    QCOMPARE(after.bytes, qint64(1000));
    if (shown == status) {
        QCOMPARE(after, before);
        QCOMPARE(lost.first().first().toStringList(), QStringList());
        return;
    }
    QCOMPARE(lost.first().first().toStringList(), QStringList{kPaint});
    QCOMPARE(after.errorCode, int(ErrorDownloadFailed));
    QVERIFY(!after.message.isEmpty());
    QVERIFY(after.message != before.message);
}

void TestDaemonLoss::daemonDiesMidOperation_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("runningRow");
    QTest::addColumn<int>("failedRow");
    QTest::addColumn<CurrentStatus>("page");

    QTest::newRow("mid-download") << 3 << 5 << int(DlDownloading) << int(DlDownloadFailed) << DownloadFailedPage;
    QTest::newRow("mid-install") << 8 << 6 << int(DlInstalling) << int(DlInstallFailed) << InstallFailedPage;
}

void TestDaemonLoss::daemonDiesMidOperation()
{
    QFETCH(int, running);
    QFETCH(int, failed);
    QFETCH(int, runningRow);
    QFETCH(int, failedRow);
    QFETCH(CurrentStatus, page);

    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(kPaint);
    std::unique_ptr<AppControlBaseWidget> other = makeEntry(kPaint);
    runUntil({kPaint}, running);
    QTRY_COMPARE_WITH_TIMEOUT(rowState(kPaint), runningRow, kWaitMs);
    const AppStatus before = entry->appStatus();

    QCOMPARE(killDaemon(), QStringList{kPaint});
    // The controls are shown the failure as the name goes; the download
    // list reads it on the announcement, in the next turn of the loop.
    for (AppControlBaseWidget *control : {entry.get(), other.get()}) {
        QCOMPARE(control->status(), failed);
        QCOMPARE(control->rightControlWidget()->currentStatus(), page);
        QCOMPARE(control->appStatus().progress, before.progress);
    }
    QCoreApplication::processEvents();
    QCOMPARE(rowState(kPaint), failedRow);
    // The failure offers what any failure offers: the row's retry.
    QVERIFY(DownLoadManager::getCanStart(EmDownloadState(rowState(kPaint))));
}

void TestDaemonLoss::endedInstallWaitsForItsAnswer()
{
    // The daemon reported the installation's end and dies before it answers
    // on the package (nor on its record, for the install hook).
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetLocalPackageInfo"), kHoldMs));
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetPackageLatestList"), kHoldMs));
    RecordingControl entry;
    entry.setAppData(makeOffer(kPaint));
    DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(kPaint));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetLocalPackageInfo"), kWaitMs));
    QCOMPARE(entry.status(), int(AppStatusCodes::Installing));

    QCOMPARE(killDaemon(), QStringList());
    // No answer is an answer that cannot be read: the install did succeed,
    // with or without something to open.
    QTRY_VERIFY_WITH_TIMEOUT(entry.status() == AppStatusCodes::Installed
                                 || entry.status() == AppStatusCodes::InstalledCantOpen,
                             kWaitMs);
    QVERIFY(!entry.statusCodes().contains(AppStatusCodes::InstallFailed));
    // The install hook's answer (the catalogue's record, then the install
    // policy) hands the control its record: it lands in this case, not in
    // the next one's operations.
    QTRY_VERIFY_WITH_TIMEOUT(!entry.notifies().isEmpty(), kWaitMs);
}

void TestDaemonLoss::returningDaemonRestoresItsOperation_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("restored"); // the status the daemon's operation list gives
    QTest::addColumn<int>("restoredProgress");
    QTest::addColumn<int>("restoredRow");
    QTest::addColumn<int>("reported"); // what its next report shows
    QTest::addColumn<int>("reportedProgress");

    // Downloading on from three quarters: the list says "download", the next
    // report 7/8 of the 75 per cent the download fills.
    QTest::newRow("download") << QStringLiteral("download") << 1 << -1 << int(DlWaiting) << 3 << 65;
    QTest::newRow("install") << QStringLiteral("install") << 8 << 75 << int(DlInstalling) << 8 << 81;
}

void TestDaemonLoss::returningDaemonRestoresItsOperation()
{
    QFETCH(QString, phase);
    QFETCH(int, restored);
    QFETCH(int, restoredProgress);
    QFETCH(int, restoredRow);
    QFETCH(int, reported);
    QFETCH(int, reportedProgress);

    std::unique_ptr<AppControlBaseWidget> paint = makeEntry(kPaint);
    std::unique_ptr<AppControlBaseWidget> notes = makeEntry(kNotes);
    runUntil({kPaint, kNotes}, AppStatusCodes::Downloading);
    const int progressBefore = paint->appStatus().progress;
    QCOMPARE(killDaemon(), (QStringList{kNotes, kPaint}));
    QCoreApplication::processEvents();
    QCOMPARE(rowState(kPaint), int(DlDownloadFailed));
    QCOMPARE(rowState(kNotes), int(DlDownloadFailed));

    // The new daemon runs one of the operations and reports nothing yet: only
    // its operation list can bring the row back.
    QVERIFY2(m_daemon->runOperation(kPaint, phase, kPaintDownload * 3 / 4, kHoldMs), qPrintable(m_daemon->lastError()));
    QTRY_COMPARE_WITH_TIMEOUT(paint->status(), restored, kWaitMs);
    QCOMPARE(paint->appStatus().progress, restoredProgress < 0 ? progressBefore : restoredProgress);
    QTRY_COMPARE_WITH_TIMEOUT(rowState(kPaint), restoredRow, kWaitMs);

    // Its reports follow the new daemon.
    QList<AppStatus> paintShown;
    QObject watch;
    connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, &watch, [&](const QString &key) {
        if (key == kPaint)
            paintShown.append(paint->appStatus());
    });
    QVERIFY(m_daemon->setStepInterval(40));
    QTRY_VERIFY_WITH_TIMEOUT(!paintShown.isEmpty(), kWaitMs);
    QCOMPARE(paintShown.first().status, reported);
    QCOMPARE(paintShown.first().progress, reportedProgress);

    // The operation the new daemon does not run stays failed.
    QCOMPARE(notes->status(), int(AppStatusCodes::DownloadFailed));
    QCOMPARE(rowState(kNotes), int(DlDownloadFailed));
}

QTEST_MAIN(TestDaemonLoss)
#include "tst_daemonloss.moc"
