#include "common/csingleton.h"
#include "common/logging.h"
#include "common/storeservice.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/downloadmanager.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using Command = std::function<void(DbusSignalSender *)>;
// Lets a lambda sit in a column of the data tables, so that one test body can run many different
// sender methods.
Q_DECLARE_METATYPE(Command)

namespace {

// The key is built with mode 1, so record("refused") has the package name "refused:1", the form
// the cases use when they spell a key out. The display name differs from it, which shows up if the
// two are mixed up.
StoreService::_AppBriefInfo record(const QString &name, const QString &version = QStringLiteral("1.0"))
{
    StoreService::_AppBriefInfo app;
    app.name = name + QStringLiteral(" App");
    app.package_name = StoreService::packageKey(name, 1);
    app.package_version = version;
    return app;
}

// First argument of the package commands in the table below; the queries and settings there are
// sent without it.
const QString kId = QString::fromLatin1(kClientIdentity);

} // namespace

// The commands as the package daemon receives them.
class TestDbusSignalSender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void commands_data();
    void commands();
    void installListKeepsOrder();
    void largeBatchWaitsForReplies();
    void installMarksWaitingAndRefreshesDownloadList();
    void removeMarksWaitingForRemoval();
    void hardwareFile_data();
    void hardwareFile();
    void refusedCommandTurnsIntoFailure_data();
    void refusedCommandTurnsIntoFailure();
    void lateRefusalKeepsDaemonStatus();
    void noDaemon();

private:
    bool daemonActivatable() const;
    void writeHardwareFile(const QByteArray *content);

    // Set by the registration that runs with nothing on the system bus.
    const bool m_withoutDaemon = qEnvironmentVariableIsSet("WARELOFT_WITHOUT_DAEMON");
    QTemporaryDir m_root;
    // Stays null in the set-up without a daemon. The cases that need it check this first and fail
    // with a clear message instead of crashing.
    std::unique_ptr<StandinControl> m_daemon;
    // Sender and hub are shared instances fetched in initTestCase and are not owned here.
    DbusSignalSender *m_sender = nullptr;
    DbusSignalReceiverSig *m_hub = nullptr;
};

// Asks the bus which services it could start, without starting one. A failed query counts as no
// daemon.
bool TestDbusSignalSender::daemonActivatable() const
{
    const QDBusReply<QStringList> names = QDBusConnection::systemBus().interface()->activatableServiceNames();
    return names.isValid() && names.value().contains(kWareloftDaemonServiceName);
}

// The staged root and the metatypes are set up before the hub and the sender are fetched, as both
// singletons may use them from their first moment on.
void TestDbusSignalSender::initTestCase()
{
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
    StoreService::registerMetaTypes();
    m_hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    m_sender = DbusSignalSender::instence();
    if (m_withoutDaemon) {
        // The check is turned round here: if a daemon could be started, noDaemon would pass or
        // fail for the wrong reason.
        QVERIFY2(!daemonActivatable(), "this set-up has nothing on the system bus, yet the stand-in daemon is there");
        return;
    }
    QVERIFY2(daemonActivatable(), "the stand-in daemon is not activatable on the private system bus: "
                                  "its service file is missing from the bus's service folder");
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    // The hub's start-up question is asked before the cases count calls.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAptOperationList")));
}

// Clears the recorded calls, because cases compare the total number of calls, and removes the
// hardware file, so that a case has one only if it writes it.
void TestDbusSignalSender::init()
{
    if (m_daemon)
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    writeHardwareFile(nullptr);
}

void TestDbusSignalSender::cleanup()
{
    // Replies a failed case left held would keep the sender's later
    // commands waiting behind them.
    if (m_daemon)
        m_daemon->releaseReplies();
    // The store outlives the case, and a flag left set would keep the next description read from a
    // file from being stored.
    CSingleton<DBussMessageStorer>::getInstace()->setbIsCpuAndBoardInfoReceived(false);
}

// Takes a pointer so that "no file", null, differs from a file with empty content. The old file
// goes first in either case.
void TestDbusSignalSender::writeHardwareFile(const QByteArray *content)
{
    const QString path = SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonHardwareFile));
    QFile::remove(path);
    if (!content)
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*content);
}

// A row holds the command, the D-Bus method it must call and the exact arguments. The method names
// are compared letter by letter, so "IntallPackage" has to stay spelled as it is.
void TestDbusSignalSender::commands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");

    const StoreService::_AppBriefInfo app = record(QStringLiteral("foo"));
    // Deliberately not in alphabetical order, so a sender that sorted its list would fail the
    // "keeps order" rows.
    const QStringList keys{QStringLiteral("b:1"), QStringLiteral("a:2")};

    // The record is captured by value, since the lambda runs long after this function has
    // returned.
    QTest::newRow("install") << Command([app](DbusSignalSender *s) { s->emitInstallAppSignal(app); })
                             << "IntallPackage" << QVariantList{kId, app.toJsonString()};
    // Upgrade, recovery and install must be the same call with the same arguments; the daemon is
    // not told which of them the user chose.
    QTest::newRow("upgrade is the same install")
        << Command([app](DbusSignalSender *s) { s->emitUpgradePackgeSignal(app); })
        << "IntallPackage" << QVariantList{kId, app.toJsonString()};
    QTest::newRow("recovery") << Command([app](DbusSignalSender *s) { s->emitRecoveryDownloadSignal(app); })
                              << "IntallPackage" << QVariantList{kId, app.toJsonString()};
    QTest::newRow("remove carries the display name")
        << Command([](DbusSignalSender *s) { s->emitRemoveAppSignal(QStringLiteral("foo:1"), QStringLiteral("Foo")); })
        << "RemovePackage" << QVariantList{kId, QStringLiteral("foo:1"), QStringLiteral("Foo")};
    QTest::newRow("pause") << Command([](DbusSignalSender *s) { s->emitPauseDownloadSignal(QStringLiteral("foo:1")); })
                           << "PauseInstallPackage" << QVariantList{kId, QStringLiteral("foo:1")};
    QTest::newRow("pause list keeps order")
        << Command([keys](DbusSignalSender *s) { s->emitPauseDownloadListSignal(keys); })
        << "PausePartAptTasks" << QVariantList{kId, keys};
    QTest::newRow("cancel") << Command([](DbusSignalSender *s) { s->emitCancelInstalSignal(QStringLiteral("foo:1")); })
                            << "CancelInstall" << QVariantList{kId, QStringLiteral("foo:1")};
    QTest::newRow("prepare to delete")
        << Command([](DbusSignalSender *s) { s->emitPrepareToDeletePackageSignal(QStringLiteral("foo:1")); })
        << "prepareToDeletePackage" << QVariantList{kId, QStringLiteral("foo:1")};
    QTest::newRow("clear finished list keeps order")
        << Command([keys](DbusSignalSender *s) { s->emitDeleteDownloadCompleteListSignal(keys); })
        << "ClearPartHistoryInstalledPackageList" << QVariantList{kId, keys};
    QTest::newRow("configure install")
        << Command([](DbusSignalSender *s) { s->emitConfigureInstallSignal(QStringLiteral("foo:1"), QStringLiteral("y\n")); })
        << "ConfigureInstallPackage" << QVariantList{kId, QStringLiteral("foo:1"), QStringLiteral("y\n")};

    QTest::newRow("qs main board") << Command([](DbusSignalSender *s) { s->isQSMainBoard(); })
                                   << "IsQSMainBoard" << QVariantList{};
    QTest::newRow("upgrade check status") << Command([](DbusSignalSender *s) { s->getLocalUpgradeCheckStatus(); })
                                          << "getLocalUpgradeCheckStatus" << QVariantList{};
    QTest::newRow("check upgrade") << Command([](DbusSignalSender *s) { s->emitCheckAppUpgrade(); })
                                   << "CheckAppUpgrade" << QVariantList{};
    QTest::newRow("cache update info") << Command([](DbusSignalSender *s) { s->emitGetCacheUpdateData(); })
                                       << "getCacheUpdateInfo" << QVariantList{};
    QTest::newRow("wine auto start") << Command([](DbusSignalSender *s) { s->getWineAutoStartStatus(); })
                                     << "GetWineAutoStart" << QVariantList{};
    QTest::newRow("set wine auto start has no identity")
        << Command([](DbusSignalSender *s) { s->setWineAutoStartStatus(QStringLiteral("wine-app:1"), true); })
        << "SetWineAutoStart" << QVariantList{QStringLiteral("wine-app:1"), true};
    QTest::newRow("save hardware info") << Command([](DbusSignalSender *s) { s->emitSaveHardWareInfo(); })
                                        << "saveHardWareInfo" << QVariantList{};
    QTest::newRow("nice and priority") << Command([](DbusSignalSender *s) { s->emitSetNiceAndPriority(0, 80); })
                                       << "setNiceAndPriority" << QVariantList{0, 80};
    // The method takes no argument, yet the daemon receives true.
    QTest::newRow("source refresh always true") << Command([](DbusSignalSender *s) { s->emitAptUpdateSource(); })
                                                << "AptUpdateSource" << QVariantList{true};
    QTest::newRow("latest list")
        << Command([](DbusSignalSender *s) { s->updateLocalOnTheShelfAppDb({QStringLiteral("orvane-ware-loft:1")}, true); })
        << "GetPackageLatestList" << QVariantList{QStringList{QStringLiteral("orvane-ware-loft:1")}, true};
    QTest::newRow("agree sign") << Command([](DbusSignalSender *s) { s->setAgreeSign(QStringLiteral("1")); })
                                << "setAgreeSign" << QVariantList{QStringLiteral("1")};
    QTest::newRow("agree version") << Command([](DbusSignalSender *s) { s->setAgreeVersion(QStringLiteral("3|4")); })
                                   << "setAgreeVersion" << QVariantList{QStringLiteral("3|4")};
}

// Runs one command and compares the single call it causes. A second call of any method fails the
// row, so a command that also asks something else on the side is noticed.
void TestDbusSignalSender::commands()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    QFETCH(Command, command);
    QFETCH(QString, method);
    QFETCH(QVariantList, args);

    command(m_sender);
    QVERIFY(m_daemon->waitForCall(method));

    const QList<StandinCall> calls = m_daemon->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().method, method);
    const QVariantList received = calls.first().args;
    QCOMPARE(received.size(), args.size());
    for (int i = 0; i < args.size(); ++i) {
        // Types are compared before values, because QVariant's comparison converts between numeric
        // types: an 80 sent as another integer type would still equal 80, though its D-Bus
        // signature would differ.
        QCOMPARE(received.at(i).metaType(), args.at(i).metaType());
        QCOMPARE(received.at(i), args.at(i));
    }
}

// The daemon works through installs as they come, so a list has to arrive in the caller's order.
// The names c, a, b make sorting visible.
void TestDbusSignalSender::installListKeepsOrder()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    const QList<StoreService::_AppBriefInfo> apps{record(QStringLiteral("c")), record(QStringLiteral("a")),
                                                  record(QStringLiteral("b"))};
    QList<std::shared_ptr<RecordingControl>> controls;
    for (const auto &app : apps) {
        controls << std::make_shared<RecordingControl>();
        // Each control gets its package before the install is sent, so that the waiting status has
        // somewhere to arrive.
        controls.last()->setAppData(app);
    }

    m_sender->emitInstallAppSignal(apps);
    // Each package was marked waiting before its own command went out.
    for (const auto &control : controls)
        QCOMPARE(control->appStatus().status, int(AppControlBaseWidget::Waiting));
    QTRY_COMPARE(m_daemon->calls().size(), 3);

    const QList<StandinCall> calls = m_daemon->calls();
    for (int i = 0; i < apps.size(); ++i) {
        QCOMPARE(calls.at(i).method, QStringLiteral("IntallPackage"));
        QCOMPARE(calls.at(i).args, (QVariantList{kId, apps.at(i).toJsonString()}));
    }

    // An empty list must send nothing. The harmless question after it serves as a marker: once it
    // has arrived, three installs and the marker make four calls, and an extra one would have come
    // in before it.
    m_sender->emitInstallAppSignal(QList<StoreService::_AppBriefInfo>{});
    m_sender->isQSMainBoard();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IsQSMainBoard")));
    QCOMPARE(m_daemon->calls().size(), 4);
}

// The sender limits how many installs await a reply and queues the rest. With the replies held the
// limit can be seen: 32 of 200 calls go out and 168 wait until replies make room.
void TestDbusSignalSender::largeBatchWaitsForReplies()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    // More installs than a bus lets one connection await at once.
    QList<StoreService::_AppBriefInfo> apps;
    // The number is padded to three digits, batch000 to batch199, which gives 200 distinct keys.
    for (int i = 0; i < 200; ++i)
        apps << record(QStringLiteral("batch%1").arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(m_daemon->holdReplies(QStringLiteral("IntallPackage")));
    MessageCapture log;

    m_sender->emitInstallAppSignal(apps);
    // Every package shows waiting at once, also those whose command waits.
    for (const auto &app : std::as_const(apps))
        QCOMPARE(m_hub->currentStatus(app.package_name).status, int(AppControlBaseWidget::Waiting));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), 15000, 32));
    // Waiting for 32 calls would also succeed with more of them, so the exact count is checked as
    // well.
    QCOMPARE(m_daemon->calls(QStringLiteral("IntallPackage")).size(), 32);

    // The hold is lifted before the replies are released; in the other order the calls that move
    // up would be held in their turn.
    QVERIFY(m_daemon->clearScript(QStringLiteral("IntallPackage")));
    QCOMPARE(m_daemon->releaseReplies(), 32);
    QTRY_COMPARE_WITH_TIMEOUT(m_daemon->calls(QStringLiteral("IntallPackage")).size(), 200, 30000);
    const QList<StandinCall> calls = m_daemon->calls(QStringLiteral("IntallPackage"));
    // Checks the order across the whole batch, including the step from the calls sent at once to
    // those that were queued.
    for (int i = 0; i < apps.size(); ++i)
        QCOMPARE(calls.at(i).args, (QVariantList{kId, apps.at(i).toJsonString()}));
    // No install may be turned down for exceeding the bus's limit on pending replies; such a
    // refusal would also show as a failed download below.
    QCOMPARE(log.count(QtWarningMsg, logMain().categoryName(), QStringLiteral("Daemon refused")), 0);
    for (const auto &app : std::as_const(apps))
        QVERIFY(m_hub->currentStatus(app.package_name).status != int(AppControlBaseWidget::DownloadFailed));
    // The hub asks after every package the daemon reports on, a job each;
    // on a loaded machine their calls would still fill the connection's
    // pending replies when the next case talks to the stand-in.
    QTRY_COMPARE_WITH_TIMEOUT(DbusMessageThread::runningJobs(), 0, 120000);
}

// An install changes three things on this side before the daemon answers: the control's status, an
// announcement from the hub, and the entry in the download list, which takes over the new record.
void TestDbusSignalSender::installMarksWaitingAndRefreshesDownloadList()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    DownLoadManager *list = DownLoadManager::getInstance(nullptr);
    StoreService::_AppBriefInfo listed = record(QStringLiteral("listed"), QStringLiteral("1.0"));
    list->addContent(listed, EmDownloadState(6));
    // The entry is not in the list as soon as addContent() returns, and the upgrade below needs
    // one to refresh.
    QTRY_VERIFY(list->getMapAppItem().contains(listed.package_name));

    RecordingControl control;
    control.setAppData(listed);
    // Set up before the command, as the announcement is made while the command is being issued.
    QSignalSpy announced(m_hub, &DbusSignalReceiverSig::checkCurrentStatus);

    const StoreService::_AppBriefInfo update = record(QStringLiteral("listed"), QStringLiteral("2.0"));
    m_sender->emitUpgradePackgeSignal(update);

    QCOMPARE(control.appStatus().status, int(AppControlBaseWidget::Waiting));
    QVERIFY(announced.contains(QVariantList{update.package_name}));
    // The same key now carries version 2.0 in place of 1.0: the entry was updated, and no reply
    // was waited for.
    QCOMPARE(list->getAppInfo(update.package_name).package_version, QStringLiteral("2.0"));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage")));
    // The list is shared by the whole process, so the entry is taken out again for the cases that
    // follow.
    list->removeWidget(listed.package_name);
}

// The removal names its package by key, "gone:1", which is what the record made from "gone" holds;
// that match is how the status finds the control. It is set before the call is waited for.
void TestDbusSignalSender::removeMarksWaitingForRemoval()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    RecordingControl control;
    control.setAppData(record(QStringLiteral("gone")));

    m_sender->emitRemoveAppSignal(QStringLiteral("gone:1"), QStringLiteral("Gone"));
    QCOMPARE(control.appStatus().status, int(AppControlBaseWidget::WaitingForRemoval));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("RemovePackage")));
}

// A file holding a JSON object is used as it is, even an empty one; a missing file, broken JSON or
// an array sends the question to the daemon. The description lists CPU, board, graphics and disk
// serial, and is left empty where the daemon is asked, since it is not compared there.
void TestDbusSignalSender::hardwareFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("askDaemon");
    QTest::addColumn<QStringList>("description");

    QTest::newRow("object") << QByteArray(R"({"cpuInfo":{"model":"X1"},"boardInfo":{"vendor":"V"},)"
                                          R"("gpuInfo":{"name":"G"},"hardDriveSN":"SN-1"})")
                            << true << false
                            << QStringList{R"({"model":"X1"})", R"({"vendor":"V"})", R"({"name":"G"})", "SN-1"};
    // A key that is absent gives an empty text, while one whose value is no object gives "{}".
    QTest::newRow("gpu not an object") << QByteArray(R"({"gpuInfo":3})") << true << false
                                       << QStringList{"", "", "{}", ""};
    QTest::newRow("object without keys") << QByteArray("{}") << true << false << QStringList{"", "", "", ""};
    QTest::newRow("absent") << QByteArray() << false << true << QStringList{};
    QTest::newRow("malformed") << QByteArray("{\"cpuInfo\":") << true << true << QStringList{};
    QTest::newRow("array") << QByteArray("[{\"cpuInfo\":{}}]") << true << true << QStringList{};
}

// Checks both ways to a description: from the file, which must not trouble the daemon, and by
// question, which must clear the received flag. In the end the questions are counted, so asking
// needlessly fails as surely as not asking.
void TestDbusSignalSender::hardwareFile()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(bool, askDaemon);
    QFETCH(QStringList, description);

    writeHardwareFile(present ? &content : nullptr);
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    // Asking the daemon must clear the flag; a description read from the
    // file is stored only while none has been received.
    store->setbIsCpuAndBoardInfoReceived(askDaemon);
    // The question is taken without the description that would follow it and
    // set the flag again: the flag shows what the asking did.
    if (askDaemon)
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetCpuAndBoardInfo"), {}));
    QSignalSpy received(m_hub, &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived);

    m_sender->getCpuAndBoardInfo();
    if (askDaemon) {
        QVERIFY(m_daemon->waitForCall(QStringLiteral("GetCpuAndBoardInfo")));
        QVERIFY(!store->getbIsCpuAndBoardInfoReceived());
    } else {
        // The signal may come during the call itself, and wait() sees later ones only, so the
        // count is looked at first.
        QVERIFY(received.count() > 0 || received.wait());
        QCOMPARE((QStringList{store->getCpuInfoJson(), store->getBoardInfoJson(), store->getGpuInfoJson(),
                              store->getHardDriveSN()}),
                 description);
    }
    // Calls arrive in order: once this marker is in, nothing else is coming.
    m_sender->isQSMainBoard();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IsQSMainBoard")));
    int asked = 0;
    // Each comparison adds 0 or 1, so the sum is the number of questions among all recorded calls.
    for (const StandinCall &call : m_daemon->calls())
        asked += call.method == QLatin1String("GetCpuAndBoardInfo");
    QCOMPARE(asked, askDaemon ? 1 : 0);
}

// Installing and recovering end as a failed download, removing as a failed removal, so the user
// sees which action went wrong.
void TestDbusSignalSender::refusedCommandTurnsIntoFailure_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("failure");

    const StoreService::_AppBriefInfo app = record(QStringLiteral("refused"));
    QTest::newRow("install") << "IntallPackage" << Command([app](DbusSignalSender *s) { s->emitInstallAppSignal(app); })
                             << int(AppControlBaseWidget::DownloadFailed);
    QTest::newRow("recovery") << "IntallPackage"
                              << Command([app](DbusSignalSender *s) { s->emitRecoveryDownloadSignal(app); })
                              << int(AppControlBaseWidget::DownloadFailed);
    QTest::newRow("remove") << "RemovePackage"
                            << Command([app](DbusSignalSender *s) { s->emitRemoveAppSignal(app.package_name, app.name); })
                            << int(AppControlBaseWidget::RemoveFailed);
}

// Lets the daemon refuse a command and checks that the package leaves its waiting state in the
// control and in the hub, then that the same command can be given again.
void TestDbusSignalSender::refusedCommandTurnsIntoFailure()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    QFETCH(QString, method);
    QFETCH(Command, command);
    QFETCH(int, failure);

    // Has to be scripted before the command is sent, since the reply may follow at once.
    m_daemon->scriptError(method, QStringLiteral("com.home.wareloft.Error.Busy"), QStringLiteral("busy"));
    RecordingControl control;
    control.setAppData(record(QStringLiteral("refused")));

    command(m_sender);
    QTRY_COMPARE(control.appStatus().status, failure);
    // The same error code is used for all three commands, removal included; it is the status that
    // tells them apart.
    QCOMPARE(control.appStatus().errorCode, int(ErrorDownloadFailed));
    QVERIFY(!control.appStatus().message.isEmpty());
    QCOMPARE(m_hub->currentStatus(QStringLiteral("refused:1")).status, failure);

    // The user can try again. Taken, but nothing of it runs: its reports
    // would reach the next case.
    m_daemon->reset();
    QVERIFY(m_daemon->scriptReply(method, {}));
    command(m_sender);
    QVERIFY(m_daemon->waitForCall(method));
    // The new attempt has replaced the failure, so an old error does not stick to the package
    // while the retry is under way.
    QVERIFY(control.appStatus().status != failure);
}

// A refusal may arrive after the daemon has already started on the package, for example when a
// reply is slow. The newer report must win: the status goes from Waiting to Downloading at 30, and
// the late error leaves both as they are.
void TestDbusSignalSender::lateRefusalKeepsDaemonStatus()
{
    QVERIFY2(m_daemon, "needs the stand-in daemon, which this bus set-up does not have");
    const StoreService::_AppBriefInfo app = record(QStringLiteral("late"));
    // The refusal waits until the daemon's report is in.
    QVERIFY(m_daemon->holdReplies(QStringLiteral("IntallPackage")));
    QVERIFY(m_daemon->scriptError(QStringLiteral("IntallPackage"), QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                  QStringLiteral("slow")));
    RecordingControl control;
    control.setAppData(app);
    MessageCapture log;

    m_sender->emitInstallAppSignal(app);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage")));
    // The daemon reported on the operation before its reply came.
    AppControlBaseWidget::AppStatus downloading;
    downloading.status = AppControlBaseWidget::Downloading;
    downloading.progress = 30;
    // The report is put into the hub directly, in the daemon's place, so its position before the
    // reply is certain.
    m_hub->addAppstatusMapItem(app.package_name, downloading);
    QCOMPARE(m_daemon->releaseReplies(), 1);

    // The warning is the sign that the refusal was handled. Without waiting for it, the checks
    // below would pass before the error had come in.
    QTRY_VERIFY(log.count(QtWarningMsg, logMain().categoryName(), QStringLiteral("IntallPackage")) > 0);
    QCOMPARE(control.appStatus().status, int(AppControlBaseWidget::Downloading));
    QCOMPARE(m_hub->currentStatus(app.package_name).progress, 30);
}

// With nobody to answer, install and removal must still end in their failure states, so that a
// package is not shown as waiting for ever.
void TestDbusSignalSender::noDaemon()
{
    if (!m_withoutDaemon)
        QSKIP("for the set-up with nothing on the system bus (tst_dbussignalsender_nodaemon)");
    const StoreService::_AppBriefInfo app = record(QStringLiteral("nobody"));
    RecordingControl control;
    control.setAppData(app);
    MessageCapture log;

    m_sender->emitInstallAppSignal(app);
    QTRY_COMPARE_WITH_TIMEOUT(control.appStatus().status, int(AppControlBaseWidget::DownloadFailed), 20000);
    QCOMPARE(control.appStatus().errorCode, int(ErrorDownloadFailed));
    QCOMPARE(control.appStatus().message, Utils::getDownLoadErrorMessage(ErrorDownloadFailed));

    m_sender->emitRemoveAppSignal(app.package_name, app.name);
    // Starts from the failed download left above, so reaching RemoveFailed shows that the second
    // command replaced that state.
    QTRY_COMPARE_WITH_TIMEOUT(control.appStatus().status, int(AppControlBaseWidget::RemoveFailed), 20000);
    // A command to an absent daemon fails fast: the bus itself refuses both,
    // none waits for the call's time limit.
    const QString category = QString::fromLatin1(logMain().categoryName());
    for (const char *command : {"IntallPackage", "RemovePackage"}) {
        const QString refused = QStringLiteral("Daemon refused %1 : \"org.freedesktop.DBus.Error.ServiceUnknown\"")
                                    .arg(QLatin1String(command));
        // One warning for each command: neither is silently lost, and neither is tried again and
        // refused twice. The quotation marks belong to the pattern, as the error name is logged as
        // a quoted string.
        QCOMPARE(log.count(QtWarningMsg, category, refused), 1);
    }
    // NoReply would mean that a call ran into its time limit instead of being refused by the bus.
    QCOMPARE(log.count(QtWarningMsg, category, QStringLiteral("org.freedesktop.DBus.Error.NoReply")), 0);

    // No file and no daemon: the description is asked for and nothing hangs.
    m_sender->getCpuAndBoardInfo();
    // Asking alone must not count as having received a description, so the flag stays off and one
    // arriving later can still be stored.
    QVERIFY(!CSingleton<DBussMessageStorer>::getInstace()->getbIsCpuAndBoardInfoReceived());
}

QTEST_MAIN(TestDbusSignalSender)
#include "tst_dbussignalsender.moc"
