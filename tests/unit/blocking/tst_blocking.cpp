#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>


using namespace HubFixtures;

namespace {

// Passed to MessageCapture::count() with the start of a message, to pick out the warnings the
// cases expect.
const QString kMain = QStringLiteral("com.orvane.ware-loft.client");
const QString kTextEditor = QStringLiteral("org.example.texteditor:1");
const QString kFonts = QStringLiteral("org.example.fonts:1");

DbusMessageManager *manager()
{
    return DbusMessageManager::instence();
}

// An entry of the daemon's updatable list.
QString updatableEntry(const QString &key, const QString &version, int supportWayland = -1)
{
    QJsonObject object{{QStringLiteral("package_name"), key}, {QStringLiteral("package_version"), version}};
    // A negative value leaves the field out, so a row can tell "unknown" (-1) from an explicit
    // "not supported" (0).
    if (supportWayland >= 0)
        object.insert(QStringLiteral("supportWayland"), supportWayland);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// What `call` answers, asked on a thread of its own: the blocking forms
// refuse the GUI thread. The GUI thread runs its event loop meanwhile, as in
// the client, and delivers what the call posted to it before going on.
template <typename Call>
auto offGuiThread(Call call)
{
    // The launch policy matters: a deferred task would run inside get(), on the GUI thread that
    // the blocking forms refuse.
    std::future<decltype(call())> answer = std::async(std::launch::async, std::move(call));
    // A zero wait just polls the future, and qWaitFor handles events between polls. The limit of
    // 60000 ms is well above the 10000 ms call timeout set in initTestCase(), so a call the daemon
    // leaves unanswered ends first.
    const bool answered = QTest::qWaitFor(
        [&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
    // Aborting is the way out here: the destructor of a future from std::async waits for its
    // thread, so returning early would hang on the same stuck call.
    if (!answered)
        qFatal("a blocking call did not return");
    // The answer can be ready while events the worker posted are still queued. Delivering them
    // here lets callers compare hub and store state straight after the call.
    QCoreApplication::sendPostedEvents();
    return answer.get();
}

int askLocalPackageInfo(const QString &key)
{
    return offGuiThread([key] { return manager()->getLocalPackageInfoByPackageName(key); });
}

QStringList askDesktopFiles(const QString &key)
{
    return offGuiThread([key] { return manager()->getInstalledAppDesktopFilePath(key); });
}

// The package keys of the install commands the daemon received.
QStringList installedKeys(const StandinControl &daemon)
{
    // The second argument of the command is the package record as JSON. value(1) tolerates a
    // missing argument, which then shows up as an empty key in the list and fails the caller's
    // comparison.
    QStringList keys;
    for (const StandinCall &call : daemon.calls(QStringLiteral("IntallPackage"))) {
        const QJsonObject record = QJsonDocument::fromJson(call.args.value(1).toString().toUtf8()).object();
        keys.append(record.value(QStringLiteral("package_name")).toString());
    }
    return keys;
}

// Who answers an install that needs a parent: nobody is asked, a scripted
// answer of the test, the parental-control agent, or no agent at all.
enum class Approval { NotAsked, Approve, Refuse, AgentApproves, AgentRefuses, NoAgent };

bool agentActivatable()
{
    // Activatable names include services that are not running yet, so this finds the agent without
    // starting it. A failed query counts as no agent.
    const QDBusReply<QStringList> names = QDBusConnection::sessionBus().interface()->activatableServiceNames();
    return names.isValid() && names.value().contains(QString::fromLatin1(ChildrenGuardDbusInterface::kAgentService));
}

} // namespace

// Needed before Approval can be used with addColumn() and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Approval)

class TestBlocking : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<StandinControl> m_agent; // when the session bus has one
    // Set by the registration whose session bus has no parental-control agent.
    const bool m_withoutAgent = qEnvironmentVariableIsSet("WARELOFT_WITHOUT_AGENT");
    // Set where the account object, asked once for the run, answers a child account.
    const bool m_childAccount = qEnvironmentVariableIsSet("WARELOFT_CHILD_ACCOUNT");
    // The manager's callback, kept so that a test can look at the state between the question and
    // the answer, then answer by calling it.
    DbusMessageManager::ApprovalDone m_pendingApproval;
    // Counts the questions that reach the fake; the parental-control agent's own count is read
    // from m_agent instead.
    int m_approvalAsks = 0;

    // Replaces the manager's approval step with one that records the question and leaves it open.
    // The replacement stays on the shared manager until init() takes it out.
    void useFakeApproval()
    {
        manager()->setInstallApprovalRequest(
            [this](const StoreService::_AppBriefInfo &, QObject *, DbusMessageManager::ApprovalDone done) {
                ++m_approvalAsks;
                m_pendingApproval = std::move(done);
            });
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreService::registerMetaTypes();
        m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
        // The setting has to be in place before the account type is first asked, as that happens
        // once. init() resets the daemon and the agent but not this service, so one configure()
        // serves the whole run.
        if (m_childAccount) {
            StandinControl account(QString::fromLatin1(ChildrenGuardDbusInterface::kAccountService));
            QVERIFY2(account.configure(QStringLiteral("accountType"), ChildrenGuardDbusInterface::kChildAccount),
                     qPrintable(account.lastError()));
        }
        // Both set-ups are checked against the bus, so a wrong environment stops the run here
        // instead of letting the agent rows of installApp() skip or fail for an unrelated reason.
        if (m_withoutAgent) {
            QVERIFY2(!agentActivatable(), "this set-up has no parental-control agent, yet one is on the session bus");
        } else {
            QVERIFY2(agentActivatable(), "the parental-control agent is not activatable on the private session bus: "
                                         "its service file is missing from the bus's service folder");
            m_agent = std::make_unique<StandinControl>(QString::fromLatin1(ChildrenGuardDbusInterface::kAgentService),
                                                       QDBusConnection::sessionBus());
        }
        // These cases ask the daemon themselves; the daemon's reports of the
        // installs they start must not reach the hub in a later case.
        hub()->stop();
        // Its start-up question is answered from the empty start database.
        QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAptOperationList")));
        // Must stay below the 60000 ms limit of offGuiThread(), or an unanswered call would abort
        // the program instead of failing one case.
        manager()->setCallTimeoutMs(10000);
    }

    // Qt Test calls this before every test function and again before every data row, so rows do
    // not build on one another.
    void init()
    {
        // Cases read the first recorded call with value(0) or compare the whole list of install
        // commands, so calls left from an earlier row would break them.
        QVERIFY(m_daemon->reset());
        if (m_agent)
            QVERIFY2(m_agent->reset(), qPrintable(m_agent->lastError()));
        store()->clearAllData();
        hub()->clear();
        // The session kind as a start link may force it.
        StoreService::_Request_Pulic_Header overrides;
        // Fixes the session kind, so results do not depend on the desktop the tests run under.
        // updatableNotice() sets its own value afterwards.
        overrides.iswayland = QStringLiteral("0");
        Utils::setExternalEnv(overrides);
        // An empty function removes the fake of useFakeApproval(); without this the agent rows
        // would be answered by the fake and the agent would not be asked.
        manager()->setInstallApprovalRequest({});
        m_pendingApproval = {};
        m_approvalAsks = 0;
    }

    // The answer has the form "{key version size [paths]}", with blanks between the parts. The
    // expected result is 1 with at least one desktop file, 0 for an installed package without any,
    // and -1 when the answer cannot be read.
    void localPackageInfo_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("desktops");
        QTest::addColumn<qint64>("cantOpen"); // -1: not on the cannot-open list
        const QStringList two{QStringLiteral("/usr/share/applications/a.desktop"),
                              QStringLiteral("/usr/share/applications/b.desktop")};

        QTest::newRow("two desktop files")
            << QStringLiteral("{a:1 2.0 1024 [/usr/share/applications/a.desktop /usr/share/applications/b.desktop]}")
            << 1 << "a:1" << "1024" << two << qint64(-1);
        QTest::newRow("fields after the size are not read")
            << QStringLiteral("{a:1 2.0 1024 extra [/x.desktop]}") << 1 << "a:1" << "1024"
            << QStringList{"/x.desktop"} << qint64(-1);
        // With no desktop file the size becomes the byte count on the cannot-open list, here 1024.
        // The next rows reach the same outcome with a missing brace and with a blank between the
        // brackets.
        QTest::newRow("empty brackets") << QStringLiteral("{a:1 2.0 1024 []}") << 0 << "a:1" << "1024"
                                        << QStringList{} << qint64(1024);
        QTest::newRow("closing bracket without brace") << QStringLiteral("{a:1 2.0 1024 []") << 0 << "a:1" << "1024"
                                                       << QStringList{} << qint64(1024);
        QTest::newRow("blank inside brackets") << QStringLiteral("{a:1 2.0 1024 [ ]}") << 0 << "a:1" << "1024"
                                               << QStringList{} << qint64(1024);
        // The blank before the closing bracket must not count as a second, empty path: one path is
        // expected.
        QTest::newRow("path then blanks") << QStringLiteral("{a:1 2.0 1024 [/x.desktop ]}") << 1 << "a:1" << "1024"
                                          << QStringList{"/x.desktop"} << qint64(-1);
        // The size is stored as the text received, "big", while the byte count falls back to 0.
        QTest::newRow("size not a number") << QStringLiteral("{a:1 2.0 big []}") << 0 << "a:1" << "big"
                                           << QStringList{} << qint64(0);
        // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so the byte count has
        // to stay 64 bits wide from parsing to the shown status.
        QTest::newRow("size beyond 32 bits") << QStringLiteral("{a:1 2.0 5000000000 []}") << 0 << "a:1"
                                             << "5000000000" << QStringList{} << qint64(5000000000LL);
        QTest::newRow("empty size field") << QStringLiteral("{a:1 2.0 []}") << 0 << "a:1" << "" << QStringList{}
                                          << qint64(0);
        // Key, version and size are enough: missing brackets read as no desktop files and give 0.
        // With the size gone too, as in "too few fields", the result is -1 and nothing is stored.
        QTest::newRow("no brackets") << QStringLiteral("{a:1 2.0 1024") << 0 << "a:1" << "1024" << QStringList{}
                                     << qint64(1024);
        // The test asks for a:1 but the answer names other:2, and the stored entries follow the
        // answer.
        QTest::newRow("stored under the answer's key")
            << QStringLiteral("{other:2 2.0 7 [/o.desktop]}") << 1 << "other:2" << "7" << QStringList{"/o.desktop"}
            << qint64(-1);
        QTest::newRow("too few fields") << QStringLiteral("{a:1 2.0") << -1 << "" << "" << QStringList{} << qint64(-1);
        QTest::newRow("empty answer") << QString() << -1 << "" << "" << QStringList{} << qint64(-1);
    }

    void localPackageInfo()
    {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, storedKey);
        QFETCH(QString, size);
        QFETCH(QStringList, desktops);
        QFETCH(qint64, cantOpen);
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetLocalPackageInfo"), {reply}));
        // Created before the call, so that a parse warning logged during it is counted.
        MessageCapture capture;

        QCOMPARE(askLocalPackageInfo(QStringLiteral("a:1")), result);

        // value(0) gives an empty record when no call arrived, so a missing call fails the
        // comparison instead of reading past the list.
        QCOMPARE(m_daemon->calls(QStringLiteral("GetLocalPackageInfo")).value(0).args, QVariantList{"a:1"});
        QCOMPARE(capture.count(QtWarningMsg, kMain, QStringLiteral("Parse LocalPackageInfo error:")), result < 0 ? 1 : 0);
        // An empty storedKey marks the rows that cannot be parsed; these must leave the store
        // untouched.
        if (storedKey.isEmpty()) {
            QVERIFY(store()->getLocalPackageVersionMap().isEmpty());
            QVERIFY(store()->getLocalPackgeSizeMap().isEmpty());
        } else {
            // Comparing whole maps also catches an extra entry, for instance one under the
            // requested key when the answer named another.
            QCOMPARE(store()->getLocalPackageVersionMap(), (QMap<QString, QString>{{storedKey, "2.0"}}));
            QCOMPARE(store()->getLocalPackgeSizeMap(), (QMap<QString, QString>{{storedKey, size}}));
        }
        QCOMPARE(store()->getLocalPackageDesktopMapValue(storedKey), desktops);
        // Packages with a desktop file and unreadable answers end here: neither may appear on the
        // cannot-open list.
        if (cantOpen < 0) {
            QVERIFY(hub()->getCantOpenList().isEmpty());
            return;
        }
        // The hub's list and the store's map must agree on key and size, and the status a control
        // would show carries the same byte count.
        QCOMPARE(hub()->getCantOpenList(), (QMap<QString, qint64>{{storedKey, cantOpen}}));
        QCOMPARE(store()->getNodesktopAppMap(), (QMap<QString, qint64>{{storedKey, cantOpen}}));
        const AppStatus shown = hub()->currentStatus(storedKey);
        QCOMPARE(shown.status, int(AppControlBaseWidget::InstalledCantOpen));
        QCOMPARE(shown.bytes, cantOpen);
    }

    // The stand-in daemon's own answers, and replies that carry no answer.
    void localPackageInfoFromDaemon_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("errorName"); // scripted error, if any
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("version");
        QTest::newRow("installed with a desktop file") << kTextEditor << QString() << 1 << "1.0.0";
        QTest::newRow("installed without desktop files") << kFonts << QString() << 0 << "2.1";
        QTest::newRow("not installed") << QStringLiteral("absent:1") << QString() << -1 << QString();
        QTest::newRow("error reply") << kTextEditor << QStringLiteral("org.example.Failed") << -1 << QString();
    }

    void localPackageInfoFromDaemon()
    {
        QFETCH(QString, key);
        QFETCH(QString, errorName);
        QFETCH(int, result);
        QFETCH(QString, version);
        // The error text has the shape of a valid answer, with key a, version b, size c and path
        // x. Expecting -1 shows that the text of an error reply is not parsed as package details.
        if (!errorName.isEmpty())
            QVERIFY(m_daemon->scriptError(QStringLiteral("GetLocalPackageInfo"), errorName, QStringLiteral("{a b c [x]}")));
        QCOMPARE(askLocalPackageInfo(key), result);
        QCOMPARE(store()->getLocalPackageVersionMapValue(key), version);
    }

    void localPackageInfoWithoutArgument()
    {
        // A reply with no argument at all differs from the "empty answer" row, where one empty
        // string arrives; both must give -1.
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetLocalPackageInfo"), {}));
        QCOMPARE(askLocalPackageInfo(QStringLiteral("a:1")), -1);
    }

    // A package that has an update on offer keeps showing it.
    void nothingToOpenKeepsUpdateAvailable()
    {
        // The status must be in the hub before recordDesktopFiles() runs, since the point is that
        // an existing UpdateAvailable is not replaced by InstalledCantOpen.
        hub()->addAppstatusMapItem(QStringLiteral("a:1"), makeStatus(AppControlBaseWidget::UpdateAvailable));
        // No daemon is involved, so this can run on the GUI thread. False means there is nothing
        // to open; the size 99 is still recorded in the store although the shown status stays.
        QCOMPARE(manager()->recordDesktopFiles(QStringLiteral("a:1"), {}, 99), false);
        QCOMPARE(hub()->currentStatus(QStringLiteral("a:1")).status, int(AppControlBaseWidget::UpdateAvailable));
        QCOMPARE(store()->getNodesktopAppMap().value(QStringLiteral("a:1")), qint64(99));
    }

    void desktopFilePath_data()
    {
        QTest::addColumn<bool>("scripted");
        QTest::addColumn<QVariantList>("reply");
        QTest::addColumn<QStringList>("expected");
        const QStringList two{QStringLiteral("/a.desktop"), QStringLiteral("/b.desktop")};
        // The outer list holds the reply's arguments: here one argument that is a list of two
        // paths. The next two rows differ in the same way: one empty list as the argument, then no
        // argument at all.
        QTest::newRow("two paths") << true << QVariantList{two} << two;
        QTest::newRow("empty list") << true << QVariantList{QStringList()} << QStringList{};
        QTest::newRow("no argument") << true << QVariantList{} << QStringList{};
        QTest::newRow("stand-in daemon") << false << QVariantList{}
                                         << QStringList{"/usr/share/applications/org.example.texteditor.desktop"};
    }

    void desktopFilePath()
    {
        QFETCH(bool, scripted);
        QFETCH(QVariantList, reply);
        QFETCH(QStringList, expected);
        if (scripted)
            QVERIFY(m_daemon->scriptReply(QStringLiteral("GetPackageDesktopFile"), reply));
        QCOMPARE(askDesktopFiles(kTextEditor), expected);
        QCOMPARE(m_daemon->calls(QStringLiteral("GetPackageDesktopFile")).value(0).args, QVariantList{kTextEditor});
    }

    void desktopFilePathErrorIsEmpty()
    {
        // The error text looks like a path, so a caller that took it for the answer would return
        // it instead of an empty list.
        QVERIFY(m_daemon->scriptError(QStringLiteral("GetPackageDesktopFile"), QStringLiteral("org.example.Failed"),
                                      QStringLiteral("/not/a/path")));
        QCOMPARE(askDesktopFiles(kTextEditor), QStringList());
    }

    void quillonSupported_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::newRow("supported") << true;
        QTest::newRow("not supported") << false;
    }

    void quillonSupported()
    {
        QFETCH(bool, supported);
        QVERIFY(m_daemon->configure(QStringLiteral("quillonSupported"), supported));
        // The store starts with the opposite of the daemon's answer, so the two sources can be
        // told apart. With false the stored value comes back; with true the daemon is asked and
        // the store takes its answer. The order matters, as the second call overwrites what the
        // first one reads.
        store()->setIsQuillonSupported(!supported);
        QCOMPARE(manager()->getIsQuillonSupported(false), !supported);
        QCOMPARE(offGuiThread([] { return manager()->getIsQuillonSupported(true); }), supported);
        QCOMPARE(store()->isQuillonSupported(), supported);
    }

    void updatableNotice_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<int>("supportWayland"); // -1: not in the record
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("after");
        // Plain int copies, because Qt Test checks that each streamed value has its column's type
        // and a bare enumerator would not match int.
        const int installedCode = AppControlBaseWidget::Installed;
        const int update = AppControlBaseWidget::UpdateAvailable;
        const int downloading = AppControlBaseWidget::Downloading;
        QTest::newRow("installed") << true << installedCode << false << -1 << true << update;
        QTest::newRow("installed, nothing to open") << true << int(AppControlBaseWidget::InstalledCantOpen) << false
                                                    << -1 << true << update;
        // A package without a local version is left out of the updatable map and keeps its status.
        QTest::newRow("not installed") << false << installedCode << false << -1 << false << installedCode;
        // Being listed and showing the update are separate: a running download or a failed install
        // is listed, yet its status is not overwritten.
        QTest::newRow("downloading keeps its status") << true << downloading << false << -1 << true << downloading;
        QTest::newRow("install failed keeps its status") << true << int(AppControlBaseWidget::InstallFailed) << false
                                                         << -1 << true << int(AppControlBaseWidget::InstallFailed);
        QTest::newRow("update already shown") << true << update << false << -1 << true << update;
        // Under Wayland a missing supportWayland counts as not supported: -1 and 0 both keep the
        // package off the list, and 1 lets it on.
        QTest::newRow("wayland, support unknown") << true << installedCode << true << -1 << false << installedCode;
        QTest::newRow("wayland, not supported") << true << installedCode << true << 0 << false << installedCode;
        QTest::newRow("wayland, supported") << true << installedCode << true << 1 << true << update;
    }

    void updatableNotice()
    {
        QFETCH(bool, installed);
        QFETCH(int, before);
        QFETCH(bool, wayland);
        QFETCH(int, supportWayland);
        QFETCH(bool, listed);
        QFETCH(int, after);
        const QString key = QStringLiteral("up:1");
        // An entry in the local version map is what makes a package count as installed here.
        if (installed)
            store()->addLocalPackageVersionMapItem(key, QStringLiteral("1.0"));
        StoreService::_Request_Pulic_Header overrides;
        overrides.iswayland = wayland ? QStringLiteral("1") : QStringLiteral("0");
        Utils::setExternalEnv(overrides);
        RecordingControl control;
        control.setAppData(makeRecord(key));
        hub()->addAppstatusMapItem(key, makeStatus(before));
        // Binding the control and setting the hub status may already notify it. Clearing the
        // records makes the later count cover the notice alone.
        control.clearRecords();
        // Set to false first, so finding it true afterwards shows that this notice set it.
        SignalManagerSingleton::getInstance()->setIsCacheUpdateInfoReceived(false);
        QSignalSpy counts(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::updatableAppCount);

        manager()->onReceiveLocalPackageUpgradeSig({updatableEntry(key, QStringLiteral("2.0"), supportWayland)});

        QVERIFY(SignalManagerSingleton::getInstance()->getIsCacheUpdateInfoReceived());
        QCOMPARE(store()->getUpdatableAppMap().contains(key), listed);
        QCOMPARE(hub()->currentStatus(key).status, after);
        // The count is announced once per notice, also when nothing was listed; it is then 0.
        QCOMPARE(counts.count(), 1);
        QCOMPARE(counts.first().first().toInt(), listed ? 1 : 0);
        // A listed package's controls get the new record with the hub's status.
        QCOMPARE(control.notifies().size(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(control.notifies().first().info.package_version, QStringLiteral("2.0"));
            QCOMPARE(control.notifies().first().status.status, after);
        }
    }

    void updatableNoticeMergesAndKeepsLastDuplicate()
    {
        // Both packages need a local version, or the notice would leave them out as not installed.
        for (const QString &key : {QStringLiteral("a:1"), QStringLiteral("b:1")})
            store()->addLocalPackageVersionMapItem(key, QStringLiteral("1.0"));
        QMap<QString, StoreService::_AppBriefInfo> earlier{{QStringLiteral("old:1"), makeRecord(QStringLiteral("old:1"))}};
        // old:1 is absent from the new notice and must survive it: a notice adds to the map rather
        // than replacing it.
        store()->setUpdateableAppMap(earlier);
        MessageCapture capture;

        // Of the two a:1 entries the later one wins, so 3.0 replaces 2.0. The entry that is not
        // JSON costs one warning and does not stop b:1 behind it from being read.
        manager()->onReceiveLocalPackageUpgradeSig({updatableEntry(QStringLiteral("a:1"), QStringLiteral("2.0")),
                                                    QStringLiteral("not json"),
                                                    updatableEntry(QStringLiteral("a:1"), QStringLiteral("3.0")),
                                                    updatableEntry(QStringLiteral("b:1"), QStringLiteral("1.5"))});

        const QMap<QString, StoreService::_AppBriefInfo> map = store()->getUpdatableAppMap();
        QCOMPARE(map.keys(), (QStringList{"a:1", "b:1", "old:1"}));
        QCOMPARE(map.value(QStringLiteral("a:1")).package_version, QStringLiteral("3.0"));
        QCOMPARE(capture.count(QtWarningMsg, kMain, QStringLiteral("Parse AppBriefInfo failed:")), 1);
    }

    void ownPackageNoticeReachesTheStore()
    {
        // The daemon sends this notice as bracketed text rather than JSON; the version is the word
        // after the package name, here 9.9.
        manager()->onReceiveWareloftUpgradeSig(QStringLiteral("[id 5 uri orvane-ware-loft 9.9 brief desc 1]"));
        QCOMPARE(store()->getWareLoftClientInfo().package_version, QStringLiteral("9.9"));
    }

    // A download is announced once per operation; once the operation has
    // ended, the next download of the same package is announced again.
    void downloadAnnouncedOncePerOperation()
    {
        const QString key = QStringLiteral("dl:1");
        QSignalSpy spy(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);
        // The second add falls within the same operation, so one signal is expected for the two
        // calls.
        manager()->addInstallingAppInfoMapItem(makeRecord(key));
        manager()->addInstallingAppInfoMapItem(makeRecord(key));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).value<StoreService::AppBriefInfo>().package_name, key);
        QCOMPARE(spy.first().at(1).value<EmDownloadState>(), DlDownloading);

        // Removing the entry ends the operation, so the next add counts as a new download and
        // brings the signals to 2.
        manager()->removeInstallingAppInfoMapItem(key);
        manager()->addInstallingAppInfoMapItem(makeRecord(key));
        QCOMPARE(spy.count(), 2);

        // The install's end, as the hub asks for the package's details.
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetLocalPackageInfo"), {QStringLiteral("{dl:1 1.0 1 [/d]}")}));
        // Reading the package details also ends the operation: the answer names dl:1, and that key
        // leaves the installing map without an explicit remove. The next add then brings the
        // signals to 3.
        QCOMPARE(askLocalPackageInfo(key), 1);
        QVERIFY(!manager()->isInstallingAppInfoMapItem(key));
        manager()->addInstallingAppInfoMapItem(makeRecord(key));
        QCOMPARE(spy.count(), 3);
        // init() does not empty the manager's installing map, so the entry is taken out here.
        manager()->removeInstallingAppInfoMapItem(key);
    }

    void installApp_data()
    {
        QTest::addColumn<bool>("checkChildrenGuard");
        QTest::addColumn<Approval>("approval");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no check sends at once") << false << Approval::NotAsked << true;
        QTest::newRow("approved") << true << Approval::Approve << true;
        QTest::newRow("refused") << true << Approval::Refuse << false;
        QTest::newRow("parent approves") << true << Approval::AgentApproves << true;
        QTest::newRow("parent refuses") << true << Approval::AgentRefuses << false;
        // This row expects the install to be sent; installApp() turns that to false when the run
        // is set up as a child account.
        QTest::newRow("no agent approves unless a child account") << true << Approval::NoAgent << true;
    }

    // Starts an install, answers the approval question in the way the row names, and then checks
    // one of two ends: the command reached the daemon and the package waits, or the operation was
    // dropped and nothing was sent for it.
    void installApp()
    {
        QFETCH(bool, checkChildrenGuard);
        QFETCH(Approval, approval);
        QFETCH(bool, sent);
        // Without an agent to ask, a child account gets no install.
        if (approval == Approval::NoAgent && m_childAccount)
            sent = false;
        const bool agentRow = approval == Approval::AgentApproves || approval == Approval::AgentRefuses;
        if (agentRow && m_withoutAgent)
            QSKIP("for the set-up with the parental-control agent (tst_blocking)");
        if (approval == Approval::NoAgent && !m_withoutAgent)
            QSKIP("for the set-up without a parental-control agent (tst_blocking_noagent)");
        const QString key = QStringLiteral("paint:1");
        const bool scripted = approval == Approval::Approve || approval == Approval::Refuse;
        // The fake is also put in for NotAsked, so that an unwanted question would be counted and
        // break the expected 0.
        if (scripted || approval == Approval::NotAsked)
            useFakeApproval();
        // The agent's answer is set beforehand, because it replies by itself once asked.
        if (agentRow)
            QVERIFY(m_agent->configure(QStringLiteral("approve"), approval == Approval::AgentApproves));
        RecordingControl control;
        control.setAppData(makeRecord(key));
        control.clearRecords();
        // Opens the operation first, so the end of the case can tell whether it was kept, as for a
        // sent install, or removed by a refusal.
        manager()->addInstallingAppInfoMapItem(makeRecord(key));

        manager()->onInstallApp(makeRecord(key), checkChildrenGuard);

        if (scripted || agentRow) {
            // Nothing is sent while the parent has not answered.
            QCOMPARE(hub()->currentStatus(key).status, int(AppControlBaseWidget::Normal));
        }
        // Agent rows and the row without an agent run without the fake, so they expect 0 here as
        // well.
        QCOMPARE(m_approvalAsks, scripted ? 1 : 0);
        if (scripted) {
            QVERIFY(m_pendingApproval);
            // Gives the held answer now, after the status check above has shown that the install
            // was waiting for it.
            m_pendingApproval(approval == Approval::Approve);
        }
        if (sent) {
            QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage")));
            QCOMPARE(installedKeys(*m_daemon), QStringList{key});
            // Retried while events are handled, because the status can change some time after the
            // daemon has received the command.
            QTRY_COMPARE(hub()->currentStatus(key).status, int(AppControlBaseWidget::Waiting));
            QVERIFY(manager()->isInstallingAppInfoMapItem(key));
        } else {
            // The refusal ends the operation; a later install still arrives,
            // and the refused one was never sent.
            QTRY_VERIFY(!manager()->isInstallingAppInfoMapItem(key));
            // A command that is not sent cannot be waited for, so a second install serves as a
            // marker. Had paint:1 been sent as well, the list would hold more than marker:1.
            manager()->onInstallApp(makeRecord(QStringLiteral("marker:1")), false);
            QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage")));
            QCOMPARE(installedKeys(*m_daemon), QStringList{"marker:1"});
            QCOMPARE(hub()->currentStatus(key).status, int(AppControlBaseWidget::Normal));
            // A control that showed the wait shows the package's status again.
            const QList<int> shown = control.statusCodes();
            // A control that received no status gives an empty list. The index is then -1, and
            // value() returns the default Normal, so "nothing shown" passes too.
            QCOMPARE(shown.value(shown.size() - 1, int(AppControlBaseWidget::Normal)), int(AppControlBaseWidget::Normal));
            // While the agent was being asked, the control showed Waiting although the hub's
            // status stayed Normal; the check above makes sure this wait was taken back.
            if (agentRow)
                QVERIFY(shown.contains(int(AppControlBaseWidget::Waiting)));
        }
        // The agent must be asked exactly once, whichever answer it gives.
        if (agentRow)
            QCOMPARE(m_agent->calls(QStringLiteral("ApplyForInstallingApp")).size(), 1);
        // After a sent install the operation is still open, and init() would not close it for the
        // next row.
        manager()->removeInstallingAppInfoMapItem(key);
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include that
// follows is needed because the Q_OBJECT class is defined in a source file; without it the
// meta-object code is missing at link time.
QTEST_MAIN(TestBlocking)
#include "tst_blocking.moc"
