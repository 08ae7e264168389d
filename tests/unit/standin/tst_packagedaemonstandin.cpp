#include "standincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kService = QStringLiteral("com.home.wareloft.daemon");
const QString kPath = QStringLiteral("/wareloft");
const QString kInterface = QStringLiteral("com.home.wareloft.daemon.interface");
const QString kClient = QStringLiteral("orvane-ware-loft");
// Not installed after a reset, whereas kEditor is. The install, failure and remove tests depend on
// that difference.
const QString kPaint = QStringLiteral("org.example.paint:1");
const QString kEditor = QStringLiteral("org.example.texteditor:1");

// The install request as compact JSON. Its values come back elsewhere: version 3.1 and mode 1 in
// the operation list, and file_size 2097152 as the total size there.
QString paintRecord()
{
    const QJsonObject record{{QStringLiteral("package_name"), kPaint},
                             {QStringLiteral("package_version"), QStringLiteral("3.1")},
                             {QStringLiteral("pkgInstallMode"), 1},
                             {QStringLiteral("file_size"), 2097152},
                             {QStringLiteral("name"), QStringLiteral("Paint")},
                             {QStringLiteral("channelId"), QString()}};
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

// Blocks until the reply or error is in and returns either. An install request comes back before
// the install has ended, so callers then wait for signals.
QDBusMessage daemonCall(const QString &method, const QVariantList &args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(args);
    return QDBusConnection::systemBus().call(call);
}

// A reply without arguments gives an invalid QVariant, which reads as an empty string or list.
QVariant firstOf(const QDBusMessage &reply)
{
    return reply.arguments().value(0);
}

// Text that is not a JSON object gives an empty object, so a later comparison fails on a missing
// value instead of stopping here.
QJsonObject jsonObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Every signal of the daemon interface, in arrival order, from the stand-in
// that owns the daemon's name now (`owner`, its unique name).
class DaemonSignals : public QObject
{
    Q_OBJECT
public:
    explicit DaemonSignals(const QString &owner)
    {
        QDBusConnection::systemBus().connect(owner, kPath, kInterface, QString(), this, SLOT(onSignal(QDBusMessage)));
    }
    QList<QDBusMessage> all() const { return m_messages; }
    // Keeps arrival order, so first() is the oldest and last() the newest signal of that name.
    QList<QDBusMessage> named(const QString &member) const
    {
        QList<QDBusMessage> result;
        for (const QDBusMessage &message : m_messages) {
            if (message.member() == member)
                result.append(message);
        }
        return result;
    }
    // Runs the event loop until a signal of that name is on record. One recorded earlier satisfies
    // it at once, so call clear() before waiting for the next signal of the same name.
    bool waitFor(const QString &member, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this, &member] { return !named(member).isEmpty(); }, timeoutMs);
    }
    void clear() { m_messages.clear(); }
Q_SIGNALS:
    void received();
private Q_SLOTS:
    void onSignal(const QDBusMessage &message)
    {
        m_messages.append(message);
        Q_EMIT received();
    }
private:
    QList<QDBusMessage> m_messages;
};

} // namespace

class TestPackageDaemonStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void installPlaysSequenceAndEndsInstalled_data();
    void installPlaysSequenceAndEndsInstalled();
    void scriptedFailureReportsMinusOne_data();
    void scriptedFailureReportsMinusOne();
    void removeEndsUninstalled_data();
    void removeEndsUninstalled();
    void operationListShowsRunningOperation();
    void fixtureOperationResumes();
    void scriptedRepliesErrorsAndDelays();
    void recordedCallsKeepTypesAndOrder();
    void emittedSignalsKeepTheirTypes();
    void configurationNodesAnswerWithTheirStatus();
    void configNodeStatusHookEmitsAnyStatus_data();
    void configNodeStatusHookEmitsAnyStatus();
    void configurationOutputComesAsInstallOutput();

private:
    // Both are created in initTestCase() and belong to the test object, so one bus subscription
    // lasts through all tests.
    StandinControl *m_control = nullptr;
    DaemonSignals *m_signals = nullptr;
};

void TestPackageDaemonStandin::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"));
    m_control = new StandinControl(kService, QDBusConnection::systemBus(), this);
    // The first call activates the stand-in on the private bus.
    QVERIFY2(m_control->reset(), qPrintable(m_control->lastError()));
    QVERIFY(QDBusConnection::systemBus().interface()->isServiceRegistered(kService));
    const QString owner = m_control->owner();
    QVERIFY2(!owner.isEmpty(), qPrintable(m_control->lastError()));
    m_signals = new DaemonSignals(owner);
    m_signals->setParent(this);
    // The bus takes the match rule in its own time: the first install's
    // first signal is heard only once a signal of the stand-in's is.
    const auto probe = QStringLiteral("sigSaveAllHardWareFileFinished");
    // The condition is tried repeatedly and sends a new probe each time, since a probe sent before
    // the subscription took effect is lost.
    QVERIFY(QTest::qWaitFor([&] {
        if (!m_signals->named(probe).isEmpty())
            return true;
        m_control->emitDaemonSignal(probe, {});
        return false;
    }));
}

// Runs before each test and data row. The short step interval lets installs play through quickly,
// and the list is cleared last so that signals recorded until then are dropped.
void TestPackageDaemonStandin::init()
{
    QVERIFY2(m_control->reset(), qPrintable(m_control->lastError()));
    QVERIFY(m_control->setStepInterval(2));
    m_signals->clear();
}

void TestPackageDaemonStandin::installPlaysSequenceAndEndsInstalled_data()
{
    QTest::addColumn<QString>("clientId");
    QTest::newRow("store client") << kClient;
    // An id other than the store's own shows that the signals carry the id of whoever asked, not a
    // fixed one.
    QTest::newRow("another client") << QStringLiteral("someone-else");
}

void TestPackageDaemonStandin::installPlaysSequenceAndEndsInstalled()
{
    QFETCH(QString, clientId);
    // Confirms that the package starts out absent; otherwise the installed record read at the end
    // would prove nothing.
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {kPaint})).toString(), QString());

    daemonCall(QStringLiteral("IntallPackage"), {clientId, paintRecord()});
    // The hook signal closes the install. Signals from one sender arrive in order, so once it is
    // here the reports before it are on record too.
    QVERIFY(m_signals->waitFor(QStringLiteral("sigInstallPackageFromHook")));

    QList<QDBusMessage> sequence;
    // The shelf signal is left out because its place in the sequence is not under test; left in,
    // it could be taken for the first or last entry.
    for (const QDBusMessage &message : m_signals->all()) {
        if (message.member() != QLatin1String("sigLocalOnTheShelvesAppChanged"))
            sequence.append(message);
    }
    // At least four entries: the start, the hook and room for one report from each of the two
    // phases.
    QVERIFY(sequence.size() > 3);
    QCOMPARE(sequence.first().member(), QStringLiteral("sigStartInstall"));
    QCOMPARE(sequence.first().arguments(), (QVariantList{clientId, kPaint}));
    // Taking the hook off the end, and skipping the start with mid(1) below, leaves a list in
    // which every entry must be a progress report.
    const QDBusMessage hook = sequence.takeLast();
    QCOMPARE(hook.member(), QStringLiteral("sigInstallPackageFromHook"));
    QCOMPARE(hook.signature(), QStringLiteral("sssass"));

    int phase = 0;
    qlonglong last = 0;
    // Indexed by state, 0 and then 1. The start values differ on purpose: a phase that never
    // reports keeps -2 against a total of 0 and fails the comparison after the loop.
    QList<qlonglong> phaseEnd{-2, -2};
    QList<qlonglong> phaseTotal{0, 0};
    for (const QDBusMessage &report : sequence.mid(1)) {
        QCOMPARE(report.member(), QStringLiteral("sigIntallProgress"));
        QCOMPARE(report.signature(), QStringLiteral("ssixxs"));
        const QVariantList args = report.arguments();
        QCOMPARE(args.at(0).toString(), clientId);
        QCOMPARE(args.at(1).toString(), kPaint);
        const int state = args.at(2).toInt();
        // The state may stay or go up by one. After a report with state 1, a report with state 0
        // fails here.
        QVERIFY(state == phase || state == phase + 1);
        if (state != phase) {
            phase = state;
            // Progress counts anew in each phase, so the lower bound has to drop back to 0 when
            // the state changes.
            last = 0;
        }
        const qlonglong total = args.at(3).toLongLong();
        const qlonglong progress = args.at(4).toLongLong();
        // Progress may stand still but not fall or pass the total. As last is never below 0, this
        // also rejects -1, the value that reports a failure.
        QVERIFY2(progress >= last && progress <= total, qPrintable(QString::number(progress)));
        last = progress;
        phaseEnd[state] = progress;
        phaseTotal[state] = total;
        QCOMPARE(jsonObject(args.at(5).toString()).value(QStringLiteral("appBriefInfo")).toObject()
                     .value(QStringLiteral("package_name")).toString(), kPaint);
    }
    QCOMPARE(phase, 1);
    // The last report of each phase has to reach its total; an install that stops short of it
    // fails here.
    QCOMPARE(phaseEnd.at(0), phaseTotal.at(0));
    QCOMPARE(phaseEnd.at(1), phaseTotal.at(1));

    // Taken from the install phase's own reports, so the hook and both package lists are held to
    // the size that was announced.
    const QString size = QString::number(phaseTotal.at(1));
    const QStringList desktop{QStringLiteral("/usr/share/applications/org.example.paint.desktop")};
    QCOMPARE(hook.arguments(), (QVariantList{kPaint, QStringLiteral("3.1"), size, desktop, QString()}));

    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {kPaint})).toString(),
             QStringLiteral("{%1 3.1 %2 [%3]}").arg(kPaint, size, desktop.first()));
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetPackageDesktopFile"), {kPaint})).toStringList(), desktop);
    // The list form has one field more than the single record above, the channel. It is empty for
    // this package, which leaves two spaces before the bracket; fixtureOperationResumes() shows
    // the same form with "main" in that place.
    QVERIFY(firstOf(daemonCall(QStringLiteral("GetLocalPackageList"))).toStringList()
                .contains(QStringLiteral("{%1 3.1 %2  [%3]}").arg(kPaint, size, desktop.first())));
    // A finished install leaves the operation list, while a failed one stays in it, as the failure
    // test checks.
    QVERIFY(firstOf(daemonCall(QStringLiteral("GetAptOperationList"))).toStringList().isEmpty());
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetPackageAptOperationInfo"), {kPaint})).toString(), QString());
    const QStringList history = firstOf(daemonCall(QStringLiteral("GetHistoryInstalledPackageList"))).toStringList();
    QCOMPARE(history.size(), 1);
    QCOMPARE(jsonObject(history.first()).value(QStringLiteral("result")).toString(), QStringLiteral("success"));
}

void TestPackageDaemonStandin::scriptedFailureReportsMinusOne_data()
{
    QTest::addColumn<QString>("phaseName");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<QString>("operation");
    QTest::newRow("download, usual code") << QStringLiteral("download") << 0 << 0 << 503 << QStringLiteral("downloaderror");
    QTest::newRow("download, given code") << QStringLiteral("download") << 512 << 0 << 512 << QStringLiteral("downloaderror");
    QTest::newRow("install, given code") << QStringLiteral("install") << 507 << 1 << 507 << QStringLiteral("installerror");
}

void TestPackageDaemonStandin::scriptedFailureReportsMinusOne()
{
    QFETCH(QString, phaseName);
    QFETCH(int, code);
    QFETCH(int, state);
    QFETCH(int, expectedCode);
    QFETCH(QString, operation);
    // Has to be in place before the install request, which is what uses it up.
    QVERIFY(m_control->failInstall(kPaint, phaseName, code));

    daemonCall(QStringLiteral("IntallPackage"), {kClient, paintRecord()});
    // Waits for a failure report to be the newest one: progress -1 marks it, whatever reports came
    // before.
    QTRY_VERIFY(!m_signals->named(QStringLiteral("sigIntallProgress")).isEmpty()
                && m_signals->named(QStringLiteral("sigIntallProgress")).last().arguments().at(4).toLongLong() == -1);

    const QVariantList failure = m_signals->named(QStringLiteral("sigIntallProgress")).last().arguments();
    QCOMPARE(failure.at(0).toString(), kClient);
    QCOMPARE(failure.at(2).toInt(), state);
    const QJsonObject message = jsonObject(failure.at(5).toString());
    // The two phases report the code differently. A download failure has it as a number at the
    // top, next to the output and error texts; an install failure nests it, as in
    // {"code":{"code":507}}.
    if (state == 0) {
        QVERIFY(message.value(QStringLiteral("code")).isDouble());
        QCOMPARE(message.value(QStringLiteral("code")).toInt(), expectedCode);
        QVERIFY(message.value(QStringLiteral("output")).isString());
        QVERIFY(message.value(QStringLiteral("error")).isString());
    } else {
        QCOMPARE(message.value(QStringLiteral("code")).toObject().value(QStringLiteral("code")).toInt(), expectedCode);
    }
    QVERIFY(m_signals->named(QStringLiteral("sigInstallPackageFromHook")).isEmpty());
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {kPaint})).toString(), QString());
    const QStringList operations = firstOf(daemonCall(QStringLiteral("GetAptOperationList"))).toStringList();
    // The failed operation stays listed under its error name, although the package is not
    // installed.
    QCOMPARE(operations.size(), 1);
    QCOMPARE(jsonObject(operations.first()).value(QStringLiteral("operation")).toString(), operation);

    // The failure is scripted once: the retry goes through.
    daemonCall(QStringLiteral("IntallPackage"), {kClient, paintRecord()});
    // No hook signal was on record at the check above, so this wait can only be met by the retry.
    QVERIFY(m_signals->waitFor(QStringLiteral("sigInstallPackageFromHook")));
    QVERIFY(!firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {kPaint})).toString().isEmpty());
}

void TestPackageDaemonStandin::removeEndsUninstalled_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("success");
    QTest::newRow("installed") << kEditor << true;
    // Removing a package that is not there still runs the whole exchange and ends in a report,
    // with false as its result.
    QTest::newRow("not installed") << kPaint << false;
}

void TestPackageDaemonStandin::removeEndsUninstalled()
{
    QFETCH(QString, key);
    QFETCH(bool, success);
    daemonCall(QStringLiteral("RemovePackage"), {kClient, key, QStringLiteral("Name")});
    QVERIFY(m_signals->waitFor(QStringLiteral("sigRemoveProgress")));

    // value(0) gives an empty message when the signal is missing, so the comparison fails instead
    // of reading past the list.
    QCOMPARE(m_signals->named(QStringLiteral("sigStartPurge")).value(0).arguments(), (QVariantList{kClient, key}));
    const QDBusMessage result = m_signals->named(QStringLiteral("sigRemoveProgress")).first();
    QCOMPARE(result.signature(), QStringLiteral("ssb"));
    QCOMPARE(result.arguments(), (QVariantList{kClient, key, success}));
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {key})).toString(), QString());
    // The hook is a signal of its own and may come after the progress report, so a successful
    // removal has to wait for it.
    if (success)
        QVERIFY(m_signals->waitFor(QStringLiteral("sigRemovePackageFromHook")));
    QCOMPARE(m_signals->named(QStringLiteral("sigRemovePackageFromHook")).size(), success ? 1 : 0);
}

void TestPackageDaemonStandin::operationListShowsRunningOperation()
{
    // Slow steps keep the operation waiting while the test looks at it.
    QVERIFY(m_control->setStepInterval(60000));
    daemonCall(QStringLiteral("IntallPackage"), {kClient, paintRecord()});

    const QStringList operations = firstOf(daemonCall(QStringLiteral("GetAptOperationList"))).toStringList();
    QCOMPARE(operations.size(), 1);
    const QJsonObject running = jsonObject(operations.first());
    QCOMPARE(running.value(QStringLiteral("packagename")).toString(), kPaint);
    QCOMPARE(running.value(QStringLiteral("pkgVer")).toString(), QStringLiteral("3.1"));
    QCOMPARE(running.value(QStringLiteral("operation")).toString(), QStringLiteral("download"));
    QCOMPARE(running.value(QStringLiteral("name")).toString(), QStringLiteral("Paint"));
    // The two sizes are strings, whereas packageSize is a number. QJsonValue::toString() gives an
    // empty string for a number, so these comparisons also hold the type.
    QCOMPARE(running.value(QStringLiteral("totalSize")).toString(), QStringLiteral("2097152"));
    QCOMPARE(running.value(QStringLiteral("downloadedSize")).toString(), QStringLiteral("0"));
    QVERIFY(running.value(QStringLiteral("packageSize")).isDouble());
    QCOMPARE(running.value(QStringLiteral("pkgInstallMode")).toInt(), 1);
    // The query for one package returns the same text as its entry in the list.
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetPackageAptOperationInfo"), {kPaint})).toString(), operations.first());

    // The id differs from the installing client's, which shows that the signal names whoever asked
    // for the pause.
    daemonCall(QStringLiteral("PauseInstallPackage"), {QStringLiteral("pauser"), kPaint});
    QVERIFY(m_signals->waitFor(QStringLiteral("sigPauseFinished")));
    QCOMPARE(m_signals->named(QStringLiteral("sigPauseFinished")).first().arguments(),
             (QVariantList{QStringLiteral("pauser"), kPaint}));
    // A paused operation remains in the list under another operation name; cancelling it below
    // takes it out altogether.
    QCOMPARE(jsonObject(firstOf(daemonCall(QStringLiteral("GetPackageAptOperationInfo"), {kPaint})).toString())
                 .value(QStringLiteral("operation")).toString(), QStringLiteral("pause"));

    daemonCall(QStringLiteral("CancelInstall"), {kClient, kPaint});
    QVERIFY(m_signals->waitFor(QStringLiteral("sigCancelInstall")));
    QCOMPARE(m_signals->named(QStringLiteral("sigCancelInstall")).first().arguments(), (QVariantList{kClient, kPaint}));
    QVERIFY(firstOf(daemonCall(QStringLiteral("GetAptOperationList"))).toStringList().isEmpty());
}

void TestPackageDaemonStandin::fixtureOperationResumes()
{
    // An operation stopped halfway: 1048576 of 2097152 bytes are down, both written as strings as
    // in the operation list.
    const QJsonObject paused{{QStringLiteral("packagename"), kPaint},
                             {QStringLiteral("pkgVer"), QStringLiteral("3.1")},
                             {QStringLiteral("operation"), QStringLiteral("crashpause")},
                             {QStringLiteral("totalSize"), QStringLiteral("2097152")},
                             {QStringLiteral("downloadedSize"), QStringLiteral("1048576")}};
    // The fixture replaces the installed set, so only tool:1 is listed afterwards and the editor
    // is gone.
    const QJsonObject fixture{
        {QStringLiteral("installed"), QJsonArray{QJsonObject{{QStringLiteral("package"), QStringLiteral("tool:1")},
                                                              {QStringLiteral("version"), QStringLiteral("1.0")},
                                                              {QStringLiteral("size"), 2048},
                                                              {QStringLiteral("channel"), QStringLiteral("main")}}}},
        {QStringLiteral("available"), QJsonArray{QJsonObject{{QStringLiteral("package"), kPaint},
                                                              {QStringLiteral("version"), QStringLiteral("3.1")},
                                                              {QStringLiteral("downloadSize"), 2097152}}}},
        {QStringLiteral("operations"), QJsonArray{paused}}};
    QVERIFY2(m_control->loadPackages(QString::fromUtf8(QJsonDocument(fixture).toJson())), qPrintable(m_control->lastError()));
    // Text that cannot be parsed is refused, and the lists read next show that the fixture loaded
    // before it is still in place.
    QVERIFY(!m_control->loadPackages(QStringLiteral("[not a fixture")));

    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetLocalPackageList"))).toStringList(),
             QStringList{QStringLiteral("{tool:1 1.0 2048 main []}")});
    // The entry is expected back as the same compact JSON. QJsonObject keeps its keys sorted, so
    // the order in which they were written above does not matter.
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetAptOperationList"))).toStringList(),
             QStringList{QString::fromUtf8(QJsonDocument(paused).toJson(QJsonDocument::Compact))});

    daemonCall(QStringLiteral("IntallPackage"), {kClient, paintRecord()});
    QVERIFY(m_signals->waitFor(QStringLiteral("sigInstallPackageFromHook")));
    const QList<QDBusMessage> reports = m_signals->named(QStringLiteral("sigIntallProgress"));
    QVERIFY(!reports.isEmpty());
    // The first report is already past 1048576, so the install goes on from the stored position; a
    // fresh start would begin below it.
    QVERIFY(reports.first().arguments().at(4).toLongLong() > 1048576);
}

void TestPackageDaemonStandin::scriptedRepliesErrorsAndDelays()
{
    // A scripted reply is given whichever package is asked for: the query for the editor below
    // gets the record of x:1.
    QVERIFY(m_control->scriptReply(QStringLiteral("GetLocalPackageInfo"), {QStringLiteral("{x:1 2.0 1024 []}")}));
    QVERIFY(m_control->scriptReply(QStringLiteral("GetAptOperationList"), {QStringList{QStringLiteral("a"), QStringLiteral("b")}}));
    QVERIFY(m_control->scriptError(QStringLiteral("IntallPackage"), QStringLiteral("com.home.wareloft.Error.Refused"),
                                   QStringLiteral("daemon busy")));
    QVERIFY(m_control->scriptDelay(QStringLiteral("GetAgreeVersion"), 300));
    // An unknown setting has to fail and leave an error text, so that a misspelt name does not
    // pass unnoticed.
    QVERIFY(!m_control->configure(QStringLiteral("noSuchSetting"), 1));
    QVERIFY(!m_control->lastError().isEmpty());

    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {kEditor})).toString(), QStringLiteral("{x:1 2.0 1024 []}"));
    const QDBusMessage list = daemonCall(QStringLiteral("GetAptOperationList"));
    // A scripted list must go out as a real string array, which only the signature shows.
    QCOMPARE(list.signature(), QStringLiteral("as"));
    QCOMPARE(firstOf(list).toStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    const QDBusMessage refused = daemonCall(QStringLiteral("IntallPackage"), {kClient, paintRecord()});
    QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(refused.errorName(), QStringLiteral("com.home.wareloft.Error.Refused"));
    QCOMPARE(refused.errorMessage(), QStringLiteral("daemon busy"));

    const QDBusMessage agreement =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetAgreeVersion"));
    // Asynchronous, so that the event loop runs while the reply is delayed. Only the arrival and
    // the usual value are checked, not the time it took.
    QDBusPendingCallWatcher watcher(QDBusConnection::systemBus().asyncCall(agreement));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    QVERIFY(finished.wait(10000));
    const QDBusPendingReply<QString> delayed = watcher;
    QCOMPARE(delayed.value(), QStringLiteral("1.0|1.0"));
    // A held reply waits for the test: a call made meanwhile is answered first.
    QVERIFY(m_control->holdReplies(QStringLiteral("GetAgreeVersion")));
    QDBusPendingCallWatcher held(QDBusConnection::systemBus().asyncCall(agreement));
    // Waits for the second call of this name, as the delayed one above is already on record.
    // Waiting for one would return before the held call had arrived.
    QVERIFY(m_control->waitForCall(QStringLiteral("GetAgreeVersion"), 10000, 2));
    QCOMPARE(daemonCall(QStringLiteral("GetAptOperationList")).signature(), QStringLiteral("as"));
    QVERIFY(!held.isFinished());
    // One reply was held, so one is released; the list call in between was answered without
    // waiting for it.
    QCOMPARE(m_control->releaseReplies(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(held.isFinished(), 10000);
    QCOMPARE(QDBusPendingReply<QString>(held).value(), QStringLiteral("1.0|1.0"));

    // A refused install ran nothing.
    QCOMPARE(m_control->calls(QStringLiteral("IntallPackage")).size(), 1);
    QVERIFY(m_signals->named(QStringLiteral("sigStartInstall")).isEmpty());

    // Dropping the script brings back the built-in answer, here the record of the installed
    // editor.
    QVERIFY(m_control->clearScript(QStringLiteral("GetLocalPackageInfo")));
    QVERIFY(firstOf(daemonCall(QStringLiteral("GetLocalPackageInfo"), {kEditor})).toString().startsWith(QLatin1Char('{') + kEditor));
}

void TestPackageDaemonStandin::recordedCallsKeepTypesAndOrder()
{
    QSignalSpy announced(m_control, &StandinControl::callReceived);
    // Sends without waiting for replies, so four calls are under way together and the record has
    // to keep their order by itself.
    const auto send = [](const QString &method, const QVariantList &args) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(args);
        QDBusConnection::systemBus().asyncCall(call);
    };
    send(QStringLiteral("setNiceAndPriority"), {0, 80});
    send(QStringLiteral("AptUpdateSource"), {true});
    send(QStringLiteral("PausePartAptTasks"), {kClient, QStringList{kPaint, kEditor}});
    send(QStringLiteral("GetPackageLatestList"), {QStringList{kPaint}, false});
    // Calls from one connection arrive in the order sent, so once the last is recorded the three
    // before it are as well.
    QVERIFY(m_control->waitForCall(QStringLiteral("GetPackageLatestList")));

    const QList<StandinCall> calls = m_control->calls();
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.at(0).method, QStringLiteral("setNiceAndPriority"));
    QCOMPARE(calls.at(0).args, (QVariantList{0, 80}));
    // The type is checked apart from the value, because QVariant treats equal numbers of different
    // types as equal.
    QCOMPARE(calls.at(0).args.at(1).metaType(), QMetaType::fromType<int>());
    QCOMPARE(calls.at(1).method, QStringLiteral("AptUpdateSource"));
    QCOMPARE(calls.at(1).args.at(0).metaType(), QMetaType::fromType<bool>());
    QCOMPARE(calls.at(1).args.at(0).toBool(), true);
    QCOMPARE(calls.at(2).args.at(0).metaType(), QMetaType::fromType<QString>());
    QCOMPARE(calls.at(2).args.at(1).metaType(), QMetaType::fromType<QStringList>());
    QCOMPARE(calls.at(2).args.at(1).toStringList(), (QStringList{kPaint, kEditor}));
    QCOMPARE(calls.at(3).args.at(1).metaType(), QMetaType::fromType<bool>());
    QCOMPARE(calls.at(3).args.at(1).toBool(), false);

    // Announcements of the previous test's calls may still be on their way: look at the last four.
    QTRY_VERIFY(!announced.isEmpty() && announced.last().at(0).toString() == QLatin1String("GetPackageLatestList"));
    QVERIFY(announced.size() >= 4);
    QStringList announcedMethods;
    for (const QList<QVariant> &signal : announced.mid(announced.size() - 4))
        announcedMethods.append(signal.at(0).toString());
    QCOMPARE(announcedMethods, (QStringList{QStringLiteral("setNiceAndPriority"), QStringLiteral("AptUpdateSource"),
                                            QStringLiteral("PausePartAptTasks"), QStringLiteral("GetPackageLatestList")}));
    // The announcement carries the arguments too, and a string list nested in them has to keep its
    // type.
    QCOMPARE(announced.last().at(1).toList().at(0).metaType(), QMetaType::fromType<QStringList>());

    QVERIFY(m_control->clearCalls());
    QVERIFY(m_control->calls().isEmpty());
}

void TestPackageDaemonStandin::emittedSignalsKeepTheirTypes()
{
    // The casts to qlonglong matter: a plain int would go out as "i" instead of "x" and change the
    // signature. The trailing space in the id is deliberate and must arrive unchanged.
    QVERIFY(m_control->emitDaemonSignal(QStringLiteral("sigIntallProgress"),
                                        {QStringLiteral("orvane-ware-loft "), kPaint, 1, qlonglong(100), qlonglong(-1),
                                         QStringLiteral("{\"code\":{\"code\":502}}")}));
    QVERIFY(m_control->emitDaemonSignal(QStringLiteral("sigLocalAppsUpgradeNotify"), {QStringList{QStringLiteral("{}")}}));
    // This signal was sent second, so once it is here the progress signal is on record too.
    QVERIFY(m_signals->waitFor(QStringLiteral("sigLocalAppsUpgradeNotify")));

    const QDBusMessage progress = m_signals->named(QStringLiteral("sigIntallProgress")).value(0);
    QCOMPARE(progress.signature(), QStringLiteral("ssixxs"));
    QCOMPARE(progress.path(), kPath);
    QCOMPARE(progress.arguments().at(0).toString(), QStringLiteral("orvane-ware-loft "));
    QCOMPARE(progress.arguments().at(4).toLongLong(), qlonglong(-1));
    QCOMPARE(m_signals->named(QStringLiteral("sigLocalAppsUpgradeNotify")).first().signature(), QStringLiteral("as"));
    // Signals a test emits are not calls.
    QVERIFY(m_control->calls().isEmpty());
}

void TestPackageDaemonStandin::configurationNodesAnswerWithTheirStatus()
{
    // Reading a node also sends its status as a signal, so a read adds an entry to the gathered
    // signals.
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetConfigByNodeName"), {QStringLiteral("keepArchives")})).toString(),
             QStringLiteral("0"));
    QVERIFY(m_signals->waitFor(QStringLiteral("sigConfigNodeStatusChanged")));
    QCOMPARE(m_signals->named(QStringLiteral("sigConfigNodeStatusChanged")).first().arguments(),
             (QVariantList{QStringLiteral("keepArchives"), QStringLiteral("0")}));

    // Without this the wait below would be met at once by the signal of the read above.
    m_signals->clear();
    QCOMPARE(daemonCall(QStringLiteral("SetConfigByNodeName"), {QStringLiteral("keepArchives"), QStringLiteral("2")}).type(),
             QDBusMessage::ReplyMessage);
    QVERIFY(m_signals->waitFor(QStringLiteral("sigConfigNodeStatusChanged")));
    QCOMPARE(m_signals->named(QStringLiteral("sigConfigNodeStatusChanged")).first().arguments(),
             (QVariantList{QStringLiteral("keepArchives"), QStringLiteral("2")}));
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetConfigByNodeName"), {QStringLiteral("keepArchives")})).toString(),
             QStringLiteral("2"));
    // Two signals since the clear: one from the set, one from reading the value back.
    QTRY_COMPARE(m_signals->named(QStringLiteral("sigConfigNodeStatusChanged")).size(), 2);

    // A node nobody set reads as empty, and says so.
    m_signals->clear();
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetConfigByNodeName"), {QStringLiteral("noSuchNode")})).toString(),
             QString());
    QVERIFY(m_signals->waitFor(QStringLiteral("sigConfigNodeStatusChanged")));
    QCOMPARE(m_signals->named(QStringLiteral("sigConfigNodeStatusChanged")).first().arguments(),
             (QVariantList{QStringLiteral("noSuchNode"), QString()}));
}

void TestPackageDaemonStandin::configNodeStatusHookEmitsAnyStatus_data()
{
    QTest::addColumn<QString>("status");
    // The emitted status need not match the stored one: empty and "1" are sent although the node
    // holds "2".
    QTest::newRow("empty") << QString();
    QTest::newRow("on") << QStringLiteral("2");
    QTest::newRow("neither on nor off") << QStringLiteral("1");
}

void TestPackageDaemonStandin::configNodeStatusHookEmitsAnyStatus()
{
    QFETCH(QString, status);
    QVERIFY2(m_control->emitConfigNodeStatus(QStringLiteral("createDesktop"), status), qPrintable(m_control->lastError()));
    QVERIFY(m_signals->waitFor(QStringLiteral("sigConfigNodeStatusChanged")));
    QCOMPARE(m_signals->named(QStringLiteral("sigConfigNodeStatusChanged")).first().arguments(),
             (QVariantList{QStringLiteral("createDesktop"), status}));
    // Only the signal: the stored node keeps its value.
    QCOMPARE(firstOf(daemonCall(QStringLiteral("GetConfigByNodeName"), {QStringLiteral("createDesktop")})).toString(),
             QStringLiteral("2"));
    // The second signal comes from the read just above, since reading a node announces it.
    QTRY_COMPARE(m_signals->named(QStringLiteral("sigConfigNodeStatusChanged")).size(), 2);
    // A status with nothing to say which node it belongs to is refused.
    QVERIFY(!m_control->configure(QStringLiteral("configNodeStatus"), QStringLiteral("{\"status\": \"2\"}")));
}

// The configuration dialog's input: one output report per chunk, in order,
// then the failure when asked for.
void TestPackageDaemonStandin::configurationOutputComesAsInstallOutput()
{
    // Two chunks and a failure make the three reports waited for below. The doubled backslashes
    // leave JSON escapes in the text, so the second chunk holds real line breaks once parsed.
    const QString script = QStringLiteral(
        "{\"package\": \"org.example.paint:1\", \"chunks\": [\"one\", \"Name?\\n[NewLine...]\\n[Showing...]\"],"
        " \"failed\": true}");
    QVERIFY2(m_control->configure(QStringLiteral("configurationOutput"), script), qPrintable(m_control->lastError()));
    QTRY_COMPARE(m_signals->named(QStringLiteral("sigIntallProgress")).size(), 3);
    const QList<QDBusMessage> reports = m_signals->named(QStringLiteral("sigIntallProgress"));
    const QString key = QStringLiteral("org.example.paint:1");
    const QString id = QStringLiteral("orvane-ware-loft");
    // An output report has a total of -1 and progress 0, with its text under detail and content.
    // The failure report at the end has a total of 100 and progress -1, so the two can be told
    // apart by their numbers alone.
    QCOMPARE(reports.at(0).arguments(),
             (QVariantList{id, key, 1, qlonglong(-1), qlonglong(0), QStringLiteral("{\"detail\":{\"content\":\"one\"}}")}));
    // Line breaks in a chunk are escaped again on the way out, so the report stays valid JSON.
    QCOMPARE(reports.at(1).arguments().value(5).toString(),
             QStringLiteral("{\"detail\":{\"content\":\"Name?\\n[NewLine...]\\n[Showing...]\"}}"));
    QCOMPARE(reports.at(2).arguments().mid(0, 5), (QVariantList{id, key, 1, qlonglong(100), qlonglong(-1)}));
    QVERIFY(reports.at(2).arguments().value(5).toString().contains(QStringLiteral("{\"code\":502}")));
    // A script with no package and no chunks is refused.
    QVERIFY(!m_control->configure(QStringLiteral("configurationOutput"), QStringLiteral("{\"chunks\": []}")));
}

QTEST_GUILESS_MAIN(TestPackageDaemonStandin)
#include "tst_packagedaemonstandin.moc"
