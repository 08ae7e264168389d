#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "settings/daemonsetting.h"
#include "common/systempaths.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "process/mainprocess.h"
#include "dconfig/dconfigwatcher.h"
#include "dconfig/systemproxymonitor.h"
#include "fixturefiles.h"
#include "messagecapture.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <rvk/core/dconfig.h>

#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace HubFixtures;

namespace {

const QString kMarkerSignal = QStringLiteral("sigConfigNodeStatusChanged");

// Every value begins with `source`, so a stored description shows whether it came from "File" or
// "Daemon". Both serials end in "-SN", the text that the log check searches for.
QJsonObject hardware(const QString &source)
{
    return QJsonObject{
        {QStringLiteral("cpuInfo"), QJsonObject{{QStringLiteral("modelName"), source + QStringLiteral(" CPU")},
                                                {QStringLiteral("cpuCores"), QStringLiteral("4")}}},
        {QStringLiteral("boardInfo"), QJsonObject{{QStringLiteral("board_name"), source + QStringLiteral(" Board")},
                                                  {QStringLiteral("board_serial"), source + QStringLiteral("-BOARD-SN")}}},
        {QStringLiteral("gpuInfo"), QJsonObject{{QStringLiteral("name"), source + QStringLiteral(" GPU")}}},
        {QStringLiteral("hardDriveSN"), source + QStringLiteral("-DISK-SN")},
    };
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The stored description as one line: CPU, board, GPU, disk serial.
QString storedDescription()
{
    return QStringList{store()->getCpuInfo().modelName, store()->getBoardInfo().board_name,
                       store()->getGpuInfo().name, store()->getHardDriveSN()}
        .join(QLatin1Char('|'));
}

// What storedDescription() gives once hardware(source) is stored; the order of the fields must be
// the same in both. For "File" it is "File CPU|File Board|File GPU|File-DISK-SN".
QString description(const QString &source)
{
    return QStringList{source + QStringLiteral(" CPU"), source + QStringLiteral(" Board"),
                       source + QStringLiteral(" GPU"), source + QStringLiteral("-DISK-SN")}
        .join(QLatin1Char('|'));
}

// Runs what was queued to the hub so far.
bool drainHub()
{
    // Qt delivers the events posted to one object in order, so by the time this call runs, those
    // queued to the hub before it have run. False means it did not run within the default wait of
    // qWaitFor.
    bool drained = false;
    QMetaObject::invokeMethod(hub(), [&drained]() { drained = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&drained]() { return drained; });
}

} // namespace

// Subscribes on its own to a daemon signal that the client does not follow:
// being on the same connection, it arrives after every signal the daemon
// sent before it.
class Marker : public QObject
{
    Q_OBJECT
public:
    // The connection is by name, so onMarker must stay a slot with no parameters, although the
    // signal is sent with two; QtDBus lets a slot take fewer arguments.
    bool subscribe()
    {
        return QDBusConnection::systemBus().connect(kWareloftDaemonServiceName, kWareloftDaemonServicePath,
                                                    kWareloftDaemonServiceInterface, kMarkerSignal, this,
                                                    SLOT(onMarker()));
    }
Q_SIGNALS:
    void received();
public Q_SLOTS:
    void onMarker() { Q_EMIT received(); }
};

class TestMainProcess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void hardwareDescription_data();
    void hardwareDescription();
    void hardwareStoredOnceWhenFileAndDaemonRace();
    void processAsksPriorityThenSourceRefresh();
    // Last: the teardown ends the daemon link for the rest of the run.
    void teardownInOrderAndHubDeaf();

private:
    QString hardwareFile() const;
    // Sends `probe` from the daemon, then the marker; true when the probe
    // reached the hub by the time everything sent before the marker is handled.
    bool probeReachesHub();

    // Holds the staged system files and the configuration data, so that neither is read from or
    // written to the real system.
    QTemporaryDir m_root;
    std::unique_ptr<StandinControl> m_daemon;
    Marker m_marker;
    // Not owned: CSingleton creates and destroys it. Null again once the teardown test has run.
    MainProcess *m_process = nullptr;
};

void TestMainProcess::initTestCase()
{
    // The staged root and the configuration directories have to be in place before MainProcess is
    // first created, because whatever it reads from then on must come from them.
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_root.filePath(QStringLiteral("dconfig-data")));

    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QJsonObject fixture{{QStringLiteral("hardware"), hardware(QStringLiteral("Daemon"))}};
    QVERIFY2(m_daemon->loadPackages(compact(fixture)), qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(1));
    QVERIFY(m_marker.subscribe());

    // As the main window does when it is first shown.
    m_process = CSingleton<MainProcess>::getInstace();
    QVERIFY(m_process);
    // Shows that the probe works while the link is up. Without this, the teardown test could not
    // tell a cut link from a probe that never arrives.
    QVERIFY2(probeReachesHub(), "the hub does not hear the daemon after the start");
}

void TestMainProcess::cleanupTestCase()
{
    SystemPaths::setStagedRoot(QString());
}

QString TestMainProcess::hardwareFile() const
{
    // The same lookup under the staged root as the client's, so the tests write the file where it
    // is read.
    return SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonHardwareFile));
}

bool TestMainProcess::probeReachesHub()
{
    // Both spies are attached before anything is sent, so no early signal is missed. The probe
    // goes out first and the marker second; once the marker is in, the probe has arrived too if it
    // was ever going to. A failed emission or a missing marker also gives false.
    QSignalSpy reached(hub(), &DbusSignalReceiverSig::sigSaveAllHardWareFileFinished);
    QSignalSpy marker(&m_marker, &Marker::received);
    if (!m_daemon->emitDaemonSignal(QStringLiteral("sigSaveAllHardWareFileFinished"), {})
        || !m_daemon->emitDaemonSignal(kMarkerSignal, {QStringLiteral("probe"), QStringLiteral("done")})
        || !marker.wait())
        return false;
    // The listener hands signals on queued: let what it posted run.
    return drainHub() && !reached.isEmpty();
}

// The daemon is asked only if the file gives no JSON object at all. A file with a missing or
// malformed part is still used, and that part stays empty.
void TestMainProcess::hardwareDescription_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("asksDaemon");

    QJsonObject noGpu = hardware(QStringLiteral("File"));
    noGpu.remove(QStringLiteral("gpuInfo"));
    QJsonObject cpuAsText = hardware(QStringLiteral("File"));
    cpuAsText.insert(QStringLiteral("cpuInfo"), QStringLiteral("File CPU"));

    QTest::newRow("file present") << QJsonDocument(hardware(QStringLiteral("File"))).toJson()
                                  << description(QStringLiteral("File")) << false;
    QTest::newRow("file absent") << QByteArray() << description(QStringLiteral("Daemon")) << true;
    // Valid JSON but an array, which must count as no description, just like text that cannot be
    // parsed.
    QTest::newRow("file not an object") << QByteArray("[1, 2]") << description(QStringLiteral("Daemon")) << true;
    QTest::newRow("file not JSON") << QByteArray("{cpuInfo") << description(QStringLiteral("Daemon")) << true;
    // The missing GPU shows as nothing between two bars; it is not filled in from the daemon.
    QTest::newRow("gpu absent from the file")
        << QJsonDocument(noGpu).toJson() << QStringLiteral("File CPU|File Board||File-DISK-SN") << false;
    // cpuInfo is a string where an object is expected: only the CPU is lost, the other three
    // fields are still taken from the file.
    QTest::newRow("cpu given as text") << QJsonDocument(cpuAsText).toJson()
                                       << QStringLiteral("|File Board|File GPU|File-DISK-SN") << false;
}

void TestMainProcess::hardwareDescription()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QFETCH(bool, asksDaemon);

    // Removes the file of the previous row, which would otherwise answer for the rows that have
    // none.
    QFile::remove(hardwareFile());
    if (!file.isEmpty())
        QVERIFY(FixtureFiles::writeFile(hardwareFile(), file));
    // The flag remains set from the row before, and a description counts as new only after it is
    // cleared.
    store()->setbIsCpuAndBoardInfoReceived(false);
    // The calls are counted per row below, so those of earlier rows must go.
    QVERIFY(m_daemon->clearCalls());
    QSignalSpy received(hub(), &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived);
    MessageCapture log;

    // The main window asks with a queued call.
    QVERIFY(QMetaObject::invokeMethod(m_process, "getHardwareInfo", Qt::QueuedConnection));
    QVERIFY(received.wait());
    QCOMPARE(storedDescription(), expected);
    // Expected in every row, whichever source the description came from.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IsQSMainBoard")));
    // The rows with a usable file must not ask the daemon at all; the others ask exactly once.
    QCOMPARE(m_daemon->calls(QStringLiteral("GetCpuAndBoardInfo")).size(), asksDaemon ? 1 : 0);
    // The wait above ended at the first announcement. Counting again here catches a second one
    // that came in meanwhile.
    QCOMPARE(received.size(), 1);

    // Serials stay out of the logs that are kept.
    for (const MessageCapture::Message &message : log.messages()) {
        // Debug lines are exempt: only the other levels are held to the rule.
        if (message.type == QtDebugMsg)
            continue;
        QVERIFY2(!message.text.contains(QLatin1String("-SN")), qPrintable(message.text));
    }
}

void TestMainProcess::hardwareStoredOnceWhenFileAndDaemonRace()
{
    // A complete file, so that both sources can deliver and either one may win the race.
    QVERIFY(FixtureFiles::writeFile(hardwareFile(), QJsonDocument(hardware(QStringLiteral("File"))).toJson()));
    store()->setbIsCpuAndBoardInfoReceived(false);
    QSignalSpy received(hub(), &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived);
    QSignalSpy relayed(hub(), &DbusSignalReceiverSig::sigSaveAllHardWareFileFinished);

    // The file is read on a pool thread while the daemon's own description
    // comes in through the listener.
    m_process->getHardwareInfo();
    // The signal carries a single string list: CPU, board and GPU as compact JSON, then the disk
    // serial as plain text. The order matters, as the entries have no keys.
    const QJsonObject daemon = hardware(QStringLiteral("Daemon"));
    const QStringList list{compact(daemon.value(QStringLiteral("cpuInfo")).toObject()),
                           compact(daemon.value(QStringLiteral("boardInfo")).toObject()),
                           compact(daemon.value(QStringLiteral("gpuInfo")).toObject()),
                           daemon.value(QStringLiteral("hardDriveSN")).toString()};
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigGetCpuAndBoardInfoFinished"), {list}));
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigSaveAllHardWareFileFinished"), {}));
    // Both sources are through: the daemon's signal (relayed in order before
    // the later one) and the pool read.
    QTRY_VERIFY(!relayed.isEmpty());
    // The pool read may have finished without its result being handled yet, so the hub is drained
    // after it and not before.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(drainHub());

    // Whichever source comes second must find the description already received and announce
    // nothing.
    QCOMPARE(received.size(), 1);
    const QString stored = storedDescription();
    // Either source may win, but not a mixture: "File CPU|Daemon Board|..." would mean that both
    // had written to the store.
    QVERIFY2(stored == description(QStringLiteral("File")) || stored == description(QStringLiteral("Daemon")),
             qPrintable(stored));
}

void TestMainProcess::processAsksPriorityThenSourceRefresh()
{
    QVERIFY(m_daemon->clearCalls());
    m_process->process();
    // The refresh is the last call expected, so once it has arrived the list can be read in full.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("AptUpdateSource")));
    // Each call becomes one line such as "setNiceAndPriority(0,80)", so that one comparison covers
    // names, arguments, order and the absence of other calls.
    QStringList asked;
    for (const StandinCall &call : m_daemon->calls()) {
        QStringList args;
        for (const QVariant &arg : call.args)
            args.append(arg.toString());
        asked.append(call.method + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    QCOMPARE(asked, (QStringList{QStringLiteral("setNiceAndPriority(0,80)"), QStringLiteral("AptUpdateSource(true)")}));
}

// Deletes the one MainProcess of the run, so a test placed after this one would have neither the
// process nor the daemon link.
void TestMainProcess::teardownInOrderAndHubDeaf()
{
    QStringList destroyed;
    // The object is its own context, so the connection lasts exactly as long as it does. A queued
    // call to an object being destroyed would never be delivered, and the order would be lost with
    // it.
    auto record = [&destroyed](QObject *object, const QString &name) {
        QVERIFY(object);
        // Direct: the picture cache lives on a thread of its own.
        connect(object, &QObject::destroyed, object, [&destroyed, name]() { destroyed.append(name); },
                Qt::DirectConnection);
    };
    record(CSingleton<ImageManager>::getInstace(), QStringLiteral("ImageManager"));
    record(DaemonSetting::instance(), QStringLiteral("DaemonSetting"));
    record(DConfigWatcher::instance(), QStringLiteral("DConfigWatcher"));
    record(SystemProxyMonitor::instance(), QStringLiteral("SystemProxyMonitor"));
    record(m_process, QStringLiteral("MainProcess"));
    // A QPointer turns null if the hub is deleted, so the check further down can tell that it
    // outlived the teardown.
    const QPointer<DbusSignalReceiverSig> statusHub = hub();

    CSingleton<MainProcess>::destroyInstance();
    // The object is gone, and this member must not keep pointing at it.
    m_process = nullptr;
    // The picture cache goes at once; the rest with the deferred deletions.
    QCOMPARE(destroyed, (QStringList{QStringLiteral("ImageManager"), QStringLiteral("MainProcess")}));
    // After the teardown the accessor gives null and does not create a second picture cache.
    QVERIFY(!CSingleton<ImageManager>::getInstace());
    // The deferred deletions need the event loop, which this retries under. The comparison is of
    // the whole list, so a different order fails as well.
    QTRY_COMPARE(destroyed, (QStringList{QStringLiteral("ImageManager"), QStringLiteral("MainProcess"),
                                         QStringLiteral("DaemonSetting"), QStringLiteral("DConfigWatcher"),
                                         QStringLiteral("SystemProxyMonitor")}));
    QVERIFY(!DaemonSetting::instance());
    QVERIFY(!DConfigWatcher::instance());
    QVERIFY(!SystemProxyMonitor::instance());

    // The hub stays, and the daemon no longer reaches it.
    QVERIFY(statusHub);
    // The marker has a subscription of its own, so it still arrives after the client's link has
    // ended and the probe need not run into its timeout.
    QVERIFY(!probeReachesHub());
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigStartInstall"),
                                       {QString::fromLatin1(kClientIdentity), QStringLiteral("org.example.paint:1")}));
    // Also serves as a fence: its marker was sent after sigStartInstall, so the status below is
    // read only after that signal had its chance to arrive.
    QVERIFY(!probeReachesHub());
    // Status 0 for the package shows that the install signal changed nothing in the hub.
    QCOMPARE(statusHub->currentStatus(QStringLiteral("org.example.paint:1")).status, 0);
}

QTEST_MAIN(TestMainProcess)
#include "tst_mainprocess.moc"
