// What the install control's clicks send, between private buses: the
// stand-in daemon records every command, the policy stand-in answers the
// install policy, the application manager stand-in records launches.

#include "../widgets/widgetkit.h"
#include "debuglines.h"
#include "fixturefiles.h"
#include "hubfixtures.h"
#include "installfixture.h"
#include "messagecapture.h"
#include "standincontrol.h"

#include "common/signalmanagersingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/clicklabel.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/customtoolbutton.h"
#include "controls/rightcontrolwidget.h"
#include "controls/applicationtextlabel.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace HubFixtures;
using namespace InstallFixture;

// Only PageKind travels through a data column as itself here; the page column of the failure test
// is an int and is cast back where it is used.
Q_DECLARE_METATYPE(PageKind)

namespace {

const QString kAcl = QStringLiteral("com.orvane.daemon.ACL");
const QString kApplicationManager = QStringLiteral("org.kelvaro.ApplicationManager1");
const QString kClientId = QString::fromLatin1(kClientIdentity);
// Paint is the package on offer in every fixture; tool is the one that the open and uninstall
// cases load as installed.
const QString kPaint = QStringLiteral("org.example.paint:1");
const QString kTool = QStringLiteral("org.example.tool:1");
// An upper limit, not a delay: the waits that use it end as soon as their condition holds.
constexpr int kOperationTimeoutMs = 20000;
constexpr char kCategory[] = "com.orvane.ware-loft.client";
constexpr QFlags<Qt::AlignmentFlag> kRowAlignment = Qt::AlignRight | Qt::AlignVCenter;

// What the action area showed at each status the hub pushed.
struct Shown
{
    // The values are copied at the moment of each status, since the area and its ring go on
    // changing afterwards.
    int status = 0;
    CurrentStatus page = ButtonPage;
    int ringType = 0;
    int ringValue = 0;
};

// Listens in on two virtual methods of the entry without changing what they do, so that tests can
// look at the whole history after an operation has ended instead of polling for states that may
// last only a moment.
class WatchedEntry : public AppControlBaseWidget
{
public:
    using AppControlBaseWidget::AppControlBaseWidget;
    QList<Shown> shown;
    int records = 0; // refreshed records handed to the entry

    void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status) override
    {
        ++records;
        AppControlBaseWidget::updateAppDataNotify(info, status);
    }

protected:
    void showStatus(const AppStatus &status) override
    {
        // The base class goes first, so the area already shows the page for this status when it is
        // recorded. The other way round, each record would hold the page of the status before.
        AppControlBaseWidget::showStatus(status);
        RightControlWidget *area = rightControlWidget();
        shown.append(Shown{status.status, area->currentStatus(), int(area->ring()->type()), area->ring()->value()});
    }
};

// Lets every queued step of the client run, then asks the stand-in: what the
// client sent before this point has reached it.
QList<StandinCall> callsSoFar(StandinControl &standin, const QString &method)
{
    // One pass may queue further events, for example a finished check that starts the next one, so
    // a single pass could stop halfway.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return standin.calls(method);
}

} // namespace

// The hub and the store are shared by all cases, so what one case leaves running can reach the
// next. init() puts both back to empty, and the cases that start an installation or a removal
// mostly wait for its end with the two helpers below.
class TestInstallClicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void installSentAfterChecksAndClick();
    void progressDrivesRing();
    void updateClickSendsAtOnceAfterChecks();
    void refusalSendsNothing_data();
    void refusalSendsNothing();
    void secondClickWhileCheckingSendsOnce();
    void failureShowsPageAndRetryInstalls_data();
    void failureShowsPageAndRetryInstalls();
    void pauseAndResume();

    void openLaunches_data();
    void openLaunches();
    void openDoesNotWaitForDaemon();
    void unsafeKeyOpensNothing();

    void uninstallRunsHook_data();
    void uninstallRunsHook();
    void hookEntryDeletedMeanwhile();
    void removeFailedRetryRunsHook();

    void itemClickOpensDetailPage();

private:
    std::unique_ptr<WatchedEntry> makeEntry(PageKind kind, const StoreService::_AppBriefInfo &app);
    void loadFixture(const QJsonArray &installed = {});
    QString writeHook(const QString &name, const QByteArray &body, QFile::Permissions permissions);
    // The tool installed with one desktop file whose hook is `hook`.
    void installToolWithHook(const QString &hook);
    // Waits until the hub has heard both of the daemon's reports on a
    // removal (its result and its hook's): a late one would clear the
    // package records that the next case sets up.
    static void waitForRemovalEnd(const QSignalSpy &removed);
    // Installed, and the install hook's answer has handed the entry its
    // record: nothing of the install is left to land in the next case.
    static void waitForInstallEnd(const WatchedEntry &entry);

    QTemporaryDir m_root;
    QTemporaryDir m_home;
    // Held by pointer because it is given the path of the staged root, which initTestCase() checks
    // first.
    std::unique_ptr<FreeSpace> m_freeSpace;
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<StandinControl> m_acl;
    std::unique_ptr<StandinControl> m_appManager;
    FixtureFiles::EnvGuard m_env;
    // Counts the hook files written so far, over all cases and rows, so that no two share a file
    // name.
    int m_hooks = 0;
};

void TestInstallClicks::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    StoreService::registerMetaTypes();
    QVERIFY(m_root.isValid());
    QVERIFY(m_home.isValid());
    // HOME and the staged root are redirected before the hub is first used, so that paths worked
    // out from then on lie in the temporary folders.
    m_env.set("HOME", m_home.path().toLocal8Bit());
    SystemPaths::setStagedRoot(m_root.path());
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("var")));
    m_freeSpace = std::make_unique<FreeSpace>(m_root.path());
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    m_acl = std::make_unique<StandinControl>(kAcl);
    m_appManager = std::make_unique<StandinControl>(kApplicationManager, QDBusConnection::sessionBus());
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY(hub());
}

void TestInstallClicks::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
    QVERIFY2(m_appManager->reset(), qPrintable(m_appManager->lastError()));
    // Short steps keep the installations quick; pauseAndResume() sets a longer interval for
    // itself.
    QVERIFY(m_daemon->setStepInterval(5));
    loadFixture();
    hub()->clear();
    store()->clearAllData();
    // Gives 8388608, ample for the offers used here, against the 1024 that the disk rows set.
    m_freeSpace->set(8 * 1024 * 1024);
    Utils::setWareLoftNeedForceUpgrade(false);
    QVERIFY(m_daemon->clearCalls());
}

// Runs after a failed case too. A failed check returns from the test function at once, so resets
// written at the end of a test could be skipped.
void TestInstallClicks::cleanup()
{
    Utils::setWareLoftNeedForceUpgrade(false);
    // The opener set by itemClickOpensDetailPage() holds a reference to a local list of that
    // function, so it must not outlive it.
    AppControlBaseWidget::setDetailPageOpener({});
}

void TestInstallClicks::loadFixture(const QJsonArray &installed)
{
    writeDesktop(QStringLiteral("org.example.paint.desktop"));
    const QJsonArray available{availablePackage(kPaint, 800000, 2400000, {applicationsDir() + "org.example.paint.desktop"})};
    QVERIFY2(m_daemon->loadPackages(fixture(installed, available)), qPrintable(m_daemon->lastError()));
}

// Picks the button by page: uninstall on the installed apps page, update on the updates page,
// install elsewhere. This is only the starting type. An offer of a package that is already
// installed comes up with the open button, as openLaunches() checks.
std::unique_ptr<WatchedEntry> TestInstallClicks::makeEntry(PageKind kind, const StoreService::_AppBriefInfo &app)
{
    const ButtonTypes button = kind == InstalledAppsPageKind ? UninstallButton
        : kind == UpdatesPageKind                            ? UpdateButton
                                                             : InstallButton;
    auto entry = std::make_unique<WatchedEntry>(button, kRowAlignment, kind);
    entry->setAppData(app);
    // A fixed size, so that the points clicked in the tests fall where they are meant to.
    entry->resize(200, 60);
    entry->show();
    return entry;
}

// Adds the shell line and the last newline, so `body` is only the commands between them. The files
// go to .hooks below the temporary home, numbered from 1: the first hook called "pre" is
// .hooks/pre-1. The permissions are the caller's choice, because one row needs a file that others
// may write to.
QString TestInstallClicks::writeHook(const QString &name, const QByteArray &body, QFile::Permissions permissions)
{
    const QString path = m_home.filePath(QStringLiteral(".hooks/%1-%2").arg(name).arg(++m_hooks));
    FixtureFiles::writeFile(path, "#!/bin/sh\n" + body + "\n", permissions);
    return path;
}

// Sets up the package in both places a removal looks at: the daemon's list of installed packages,
// and the client's own record of versions and desktop files, through which the hook is found. With
// only the first, the hook would not be found.
void TestInstallClicks::installToolWithHook(const QString &hook)
{
    const QString desktop = writeDesktop(QStringLiteral("org.example.tool.desktop"),
                                         "X-Orvane-PreUninstall=" + hook.toLocal8Bit() + "\n");
    loadFixture(QJsonArray{installedPackage(kTool, {desktop}, QStringLiteral("1.0"))});
    store()->addLocalPackageVersionMapItem(kTool, QStringLiteral("1.0"));
    store()->addLocalPackageDesktopMap(kTool, {desktop});
}

// The spy has to exist before the click that starts the removal, or the first report may be missed
// and the size never gets to 2.
void TestInstallClicks::waitForRemovalEnd(const QSignalSpy &removed)
{
    QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 2, kOperationTimeoutMs);
}

// The record may land after the status, so both are waited for. The count runs from the entry's
// creation, which is why one entry is used for one finished installation.
void TestInstallClicks::waitForInstallEnd(const WatchedEntry &entry)
{
    QTRY_COMPARE_WITH_TIMEOUT(entry.status(), int(AppControlBaseWidget::Installed), kOperationTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(entry.records > 0, kOperationTimeoutMs);
}

void TestInstallClicks::installSentAfterChecksAndClick()
{
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kPaint));
    // Set up before the click, like the other spies, so that nothing sent during it goes unseen.
    QSignalSpy announced(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    QSignalSpy requested(entry.get(), &AppControlBaseWidget::sigInstallApp);
    // Holds the policy's answer back, which leaves time to look at the entry while its checks are
    // still open.
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 200));

    QTest::mouseClick(entry->rightControlWidget()->pushButton(), Qt::LeftButton);
    // The click has returned; the checks have only begun.
    QVERIFY(entry->isBusy());
    QVERIFY(!entry->rightControlWidget()->isEnabled());
    QCOMPARE(requested.size(), 0);
    // The policy has not answered yet, so nothing may have been sent even after the queued steps
    // have run. The method name must match the recorded one letter for letter: with another
    // spelling an isEmpty() check like this would pass for the wrong reason.
    QVERIFY(callsSoFar(*m_daemon, QStringLiteral("IntallPackage")).isEmpty());

    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kOperationTimeoutMs));
    // Shows that the command went out only after the policy had been asked.
    QVERIFY(!m_acl->calls(QStringLiteral("GetMode")).isEmpty());
    const StandinCall call = m_daemon->calls(QStringLiteral("IntallPackage")).constFirst();
    // The client's identity comes first, then the data of the package. The key is looked for
    // inside the second argument and not compared with it as a whole.
    QCOMPARE(call.args.value(0).toString(), kClientId);
    QVERIFY(call.args.value(1).toString().contains(kPaint));
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().at(1).toBool(), true); // the children-guard flag
    QCOMPARE(announced.size(), 1);
    // True for a first installation; the retry after a failure announces the same signal with
    // false.
    QCOMPARE(announced.first().at(1).toBool(), true);
    QVERIFY(entry->rightControlWidget()->isEnabled());
    waitForInstallEnd(*entry);
    // The finished installation has turned the install button into an open button.
    QCOMPARE(entry->rightControlWidget()->buttonTypes(), OpenButton);
}

// Lets the installation run to its end and then reads the recorded history, so that a status that
// lasted only a few milliseconds is checked as well.
void TestInstallClicks::progressDrivesRing()
{
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kPaint));
    QTest::mouseClick(entry->rightControlWidget()->pushButton(), Qt::LeftButton);
    waitForInstallEnd(*entry);

    int last = 0;
    bool downloadRing = false;
    bool installRing = false;
    bool waited = false;
    for (const Shown &step : std::as_const(entry->shown)) {
        if (step.status == AppControlBaseWidget::Waiting) {
            QCOMPARE(step.page, WaitingPage);
            waited = true;
        }
        // Other statuses do not show the ring, so its value says nothing there and is left out of
        // the comparison.
        if (step.status != AppControlBaseWidget::Downloading && step.status != AppControlBaseWidget::Installing)
            continue;
        QCOMPARE(step.page, RingPage);
        // Download and installation share one scale, so the value must not drop where one passes
        // into the other. Equal values are allowed: 40 after 40 passes, 10 after 40 fails.
        QVERIFY2(step.ringValue >= last, "the ring moved back");
        last = step.ringValue;
        // Each flag stays set once a single step matches, so the number of steps reported in
        // either phase does not matter.
        downloadRing = downloadRing || (step.status == 3 && step.ringType == RingProgressBar::DownloadType);
        installRing = installRing || (step.status == 8 && step.ringType == RingProgressBar::InstallType);
    }
    QVERIFY(waited);
    QVERIFY(downloadRing);
    QVERIFY(installRing);
    // The last value recorded has to lie above 75, so a ring that stood still from early on is
    // noticed. The message prints the value reached.
    QVERIFY2(last > 75, qPrintable(QString::number(last)));
    QCOMPARE(entry->rightControlWidget()->currentStatus(), ButtonPage);
}

void TestInstallClicks::updateClickSendsAtOnceAfterChecks()
{
    std::unique_ptr<WatchedEntry> entry = makeEntry(UpdatesPageKind, makeOffer(kPaint));
    QSignalSpy requested(entry.get(), &AppControlBaseWidget::sigInstallApp);
    QSignalSpy entryClicked(entry.get(), &AppControlBaseWidget::itemClicked);
    QCOMPARE(entry->rightControlWidget()->buttonTypes(), UpdateButton);
    // Clicks a given point of the tool button, not its centre.
    QTest::mouseClick(entry->rightControlWidget()->updateToolButton(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    // The button keeps the click: the entry does not open its detail page as well.
    QCOMPARE(entryClicked.size(), 0);
    // How far the checks have come at this moment is left open: either nothing has been sent yet,
    // or the entry is still busy.
    QVERIFY(callsSoFar(*m_daemon, QStringLiteral("IntallPackage")).isEmpty() || entry->isBusy());
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kOperationTimeoutMs));
    // An update goes to the sender itself, not through the install request.
    QCOMPARE(requested.size(), 0);
    waitForInstallEnd(*entry);
}

void TestInstallClicks::refusalSendsNothing_data()
{
    // One or more words separated by spaces. Each word sets up one reason to refuse, and only the
    // first is expected to be reported.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("sent");
    // A package of its own, so that no report of earlier installs reaches it.
    const QString key = QStringLiteral("org.example.refused:1");
    QTest::newRow("install policy") << "policy" << key << false;
    QTest::newRow("forced client update") << "forced" << key << false;
    QTest::newRow("disk full") << "disk" << key << false;
    // The checks run in order, and the first refusal ends the click.
    QTest::newRow("policy before the forced update") << "policy forced disk" << key << false;
    QTest::newRow("forced update before the disk") << "forced disk" << key << false;
    // The one row that expects a command: a pending forced update must not stop the client from
    // updating itself.
    QTest::newRow("the client itself may update") << "forced" << "orvane-ware-loft:1" << true;
}

void TestInstallClicks::refusalSendsNothing()
{
    QFETCH(QString, refusal);
    QFETCH(QString, key);
    QFETCH(bool, sent);
    SignalManagerSingleton *signals = SignalManagerSingleton::getInstance();
    QSignalSpy disallowed(signals, &SignalManagerSingleton::sigDisallowInstall);
    QSignalSpy forced(signals, &SignalManagerSingleton::showForceDialog);
    QSignalSpy disk(signals, &SignalManagerSingleton::sigOutDiskspace);
    QSignalSpy announced(signals, &SignalManagerSingleton::newAppDownload);
    // The reasons are set up before the entry is made and clicked, so they are all in place when
    // the checks begin.
    if (refusal.contains(QLatin1String("policy"))) {
        QVERIFY(m_acl->configure(QStringLiteral("mode"), 1));
        QVERIFY(m_acl->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    }
    if (refusal.contains(QLatin1String("forced")))
        Utils::setWareLoftNeedForceUpgrade(true);
    if (refusal.contains(QLatin1String("disk")))
        m_freeSpace->set(1024);
    // For "policy forced disk" this is "policy". For a single word it is the word itself.
    const QString first = refusal.section(QLatin1Char(' '), 0, 0);

    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(key));
    QTest::mouseClick(entry->rightControlWidget()->pushButton(), Qt::LeftButton);
    // The click only starts the checks; the entry ceasing to be busy is the sign that they have
    // come to an answer.
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isBusy(), kOperationTimeoutMs);
    // Here the command must arrive and the dialog about the forced update must stay away. The
    // checks below are for refusals only.
    if (sent) {
        QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage")));
        QCOMPARE(forced.size(), 0);
        return;
    }
    QVERIFY(callsSoFar(*m_daemon, QStringLiteral("IntallPackage")).isEmpty());
    QCOMPARE(announced.size(), 0);
    // Each reason has its own signal. For "policy forced disk" the counts must be 1, 0 and 0: a
    // later check that still ran would raise one of the zeros.
    QCOMPARE(disallowed.size(), first == QLatin1String("policy") ? 1 : 0);
    QCOMPARE(forced.size(), first == QLatin1String("forced") ? 1 : 0);
    QCOMPARE(disk.size(), first == QLatin1String("disk") ? 1 : 0);
    // A refused click leaves the entry as it was, with its button ready for another try.
    QCOMPARE(entry->status(), 0);
    QCOMPARE(entry->rightControlWidget()->currentStatus(), ButtonPage);
}

void TestInstallClicks::secondClickWhileCheckingSendsOnce()
{
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kPaint));
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 200));
    QSignalSpy requested(entry.get(), &AppControlBaseWidget::sigInstallApp);
    // Calls the slot directly, twice. The area is disabled while the checks run, so a second mouse
    // click would not get through and the entry's own guard would go untested.
    entry->onRightButtonClicked(InstallButton);
    entry->onRightButtonClicked(InstallButton);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kOperationTimeoutMs));
    // The counts are taken after the whole installation has ended, so that a second command that
    // comes late would still be counted.
    waitForInstallEnd(*entry);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(m_daemon->calls(QStringLiteral("IntallPackage")).size(), 1);
}

void TestInstallClicks::failureShowsPageAndRetryInstalls_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<PageKind>("kind");
    // An int, because CurrentStatus is not declared as a meta-type in this test.
    QTest::addColumn<int>("page");
    QTest::newRow("download on a store page") << "download" << StorePageKind << int(DownloadFailedPage);
    QTest::newRow("installation on a store page") << "install" << StorePageKind << int(InstallFailedPage);
    QTest::newRow("download on the updates page") << "download" << UpdatesPageKind << int(DownloadFailedPage);
}

void TestInstallClicks::failureShowsPageAndRetryInstalls()
{
    QFETCH(QString, phase);
    QFETCH(PageKind, kind);
    QFETCH(int, page);
    // The failure has to hit the first attempt only, since the retry at the end is expected to run
    // through to Installed.
    QVERIFY(m_daemon->failInstall(kPaint, phase));
    std::unique_ptr<WatchedEntry> entry = makeEntry(kind, makeOffer(kPaint));
    // Passes whatever button the entry has, so the same line serves the install button of a store
    // page and the update button of the updates page.
    entry->onRightButtonClicked(entry->rightControlWidget()->buttonTypes());
    RightControlWidget *area = entry->rightControlWidget();
    QTRY_COMPARE_WITH_TIMEOUT(int(area->currentStatus()), page, kOperationTimeoutMs);
    // The expected text is taken from the hub, so the test checks that the daemon's message gets
    // through to the tooltip without fixing its wording.
    const QString message = hub()->currentStatus(kPaint).message;
    QVERIFY(!message.isEmpty());
    ToolTipTextLabel *details = page == DownloadFailedPage ? area->downloadErrorDetails() : area->installErrorDetails();
    QCOMPARE(details->getToolTipText(), message);

    // Made only now, so the announcement of the first attempt is not counted.
    QSignalSpy announced(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    QTest::mousePress(area->retryIcon(CurrentStatus(page)), Qt::LeftButton);
    // Waits for the second command, as the failed attempt has already left one in the record.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kOperationTimeoutMs, 2));
    QCOMPARE(announced.size(), 1);
    // This is what tells a retry from a first installation, which announces itself with true.
    QCOMPARE(announced.first().at(1).toBool(), false);
    waitForInstallEnd(*entry);
}

void TestInstallClicks::pauseAndResume()
{
    // Twelve times the usual interval, so that the download lasts long enough for the press on the
    // ring to fall within it.
    QVERIFY(m_daemon->setStepInterval(60));
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kPaint));
    RightControlWidget *area = entry->rightControlWidget();
    entry->onRightButtonClicked(InstallButton);
    QTRY_COMPARE_WITH_TIMEOUT(entry->status(), int(AppControlBaseWidget::Downloading), kOperationTimeoutMs);
    // The same press pauses a running download and, further down, resumes a paused one; the status
    // of the entry decides which.
    QTest::mousePress(area->ring(), Qt::LeftButton, Qt::NoModifier, area->ring()->rect().center());
    QVERIFY(m_daemon->waitForCall(QStringLiteral("PauseInstallPackage")));
    // The pause command carries the bare package key, so it can be compared as a whole.
    QCOMPARE(m_daemon->calls(QStringLiteral("PauseInstallPackage")).first().args.value(1).toString(), kPaint);
    QTRY_COMPARE_WITH_TIMEOUT(entry->status(), int(AppControlBaseWidget::Paused), kOperationTimeoutMs);
    QVERIFY(area->ring()->isPaused());
    QCOMPARE(area->ring()->statusText(), QStringLiteral("Paused"));

    // Back to the short interval, so that the rest of the installation does not take long.
    QVERIFY(m_daemon->setStepInterval(5));
    QTest::mousePress(area->ring(), Qt::LeftButton, Qt::NoModifier, area->ring()->rect().center());
    // There is no separate resume command: going on means sending the install command a second
    // time.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kOperationTimeoutMs, 2));
    waitForInstallEnd(*entry);
}

void TestInstallClicks::openLaunches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("desktop"); // the daemon's desktop file of the package
    QTest::addColumn<QString>("expectedPath");
    QTest::newRow("the applications folder's entry") << QStringList() << "tool-other.desktop"
                                                     << "/org/kelvaro/ApplicationManager1/org_2eexample_2etool";
    QTest::newRow("with arguments, the daemon's entry") << QStringList{"--start-fullscreen", "--app=x"}
                                                        << "tool-main.desktop"
                                                        << "/org/kelvaro/ApplicationManager1/tool_2dmain";
}

void TestInstallClicks::openLaunches()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, desktop);
    QFETCH(QString, expectedPath);
    // The applications folder has an entry for the package in both rows, so it is the arguments
    // alone that decide whether that entry or the daemon's is launched.
    writeDesktop(QStringLiteral("org.example.tool.desktop"));
    const QString daemonDesktop = writeDesktop(desktop);
    loadFixture(QJsonArray{installedPackage(kTool, {daemonDesktop}, QStringLiteral("1.0"))});
    store()->addLocalPackageVersionMapItem(kTool, QStringLiteral("1.0"));
    // Version and status are in place before the entry is made, so that it comes up with the open
    // button.
    hub()->addAppstatusMapItem(kTool, makeStatus(AppControlBaseWidget::Installed));
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kTool, QStringLiteral("1.0")));
    entry->setOpenParaList(arguments);
    QCOMPARE(entry->rightControlWidget()->buttonTypes(), OpenButton);

    QTest::mouseClick(entry->rightControlWidget()->pushButton(), Qt::LeftButton);
    QVERIFY(m_appManager->waitForCall(QStringLiteral("Launch"), kOperationTimeoutMs));
    const StandinCall launch = m_appManager->calls(QStringLiteral("Launch")).constFirst();
    QCOMPARE(launch.path, expectedPath);
    // The arguments reach the application manager unchanged and in order; in the first row this is
    // an empty list.
    QCOMPARE(launch.args.value(1).toStringList(), arguments);
    // Only the daemon's files are asked for when arguments are given or the folder has no entry.
    QCOMPARE(m_daemon->calls(QStringLiteral("GetPackageDesktopFile")).isEmpty(), arguments.isEmpty());
}

// The daemon's desktop files are asked without waiting: a slow daemon
// holds up neither the click nor the entry.
void TestInstallClicks::openDoesNotWaitForDaemon()
{
    const QString daemonDesktop = writeDesktop(QStringLiteral("tool-main.desktop"));
    loadFixture(QJsonArray{installedPackage(kTool, {daemonDesktop}, QStringLiteral("1.0"))});
    QVERIFY(m_daemon->holdReplies(QStringLiteral("GetPackageDesktopFile")));
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kTool));
    // With arguments given, the daemon's desktop file is needed, which leads the click to the held
    // call.
    entry->setOpenParaList({QStringLiteral("--app=x")});
    const DebugLinesOn debug(kCategory);
    // The debug lines are switched on first, as the capture counts lines of this category that
    // have to be printed to be seen.
    MessageCapture capture;
    entry->onRightButtonClicked(OpenButton);
    // The click has returned without the daemon's answer: the launch, which
    // begins once the answer is read, has not.
    QCOMPARE(capture.count(QtDebugMsg, QString::fromLatin1(kCategory), QStringLiteral("Launch desktop path:")), 0);
    // Pushes a status while the answer is still held. The entry must show it at once, which it
    // could not do if the click were blocked in the call.
    hub()->addAppstatusMapItem(kTool, makeStatus(AppControlBaseWidget::Downloading, 30));
    QCOMPARE(entry->rightControlWidget()->currentStatus(), RingPage);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetPackageDesktopFile"), kOperationTimeoutMs));
    // The daemon has received the question but not answered it, so there is nothing to launch yet.
    QVERIFY(m_appManager->calls(QStringLiteral("Launch")).isEmpty());
    // One reply was held, so the click asked the daemon exactly once.
    QCOMPARE(m_daemon->releaseReplies(), 1);
    QVERIFY(m_appManager->waitForCall(QStringLiteral("Launch"), kOperationTimeoutMs));
    // The entry launched is the one only the daemon's answer names.
    QCOMPARE(m_appManager->calls(QStringLiteral("Launch")).constFirst().path,
             QStringLiteral("/org/kelvaro/ApplicationManager1/tool_2dmain"));
    QCOMPARE(capture.count(QtDebugMsg, QString::fromLatin1(kCategory), QStringLiteral("Launch desktop path:")), 1);
}

// A key that would build a path out of the applications folder opens only
// what the daemon names for the package.
void TestInstallClicks::unsafeKeyOpensNothing()
{
    const QString evil = QStringLiteral("../../../tmp/evil:1");
    // The file really exists below the staged root. A path built from the key would therefore have
    // something to open, and the missing launch means something.
    FixtureFiles::writeFile(m_root.filePath(QStringLiteral("tmp/evil.desktop")),
                            "[Desktop Entry]\nType=Application\nName=evil\nExec=/bin/true\n");
    writeDesktop(QStringLiteral("org.example.tool.desktop"));
    loadFixture(QJsonArray{installedPackage(kTool, {}, QStringLiteral("1.0"))});
    std::unique_ptr<WatchedEntry> evilEntry = makeEntry(StorePageKind, makeOffer(evil));
    evilEntry->onRightButtonClicked(OpenButton);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetPackageDesktopFile")));
    QCOMPARE(m_daemon->calls(QStringLiteral("GetPackageDesktopFile")).first().args.value(0).toString(), evil);

    // A safe open afterwards is the one launch the manager sees.
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, makeOffer(kTool));
    entry->onRightButtonClicked(OpenButton);
    QVERIFY(m_appManager->waitForCall(QStringLiteral("Launch"), kOperationTimeoutMs));
    const QList<StandinCall> launches = m_appManager->calls(QStringLiteral("Launch"));
    // The two entries are clicked one after the other, so a launch caused by the first key would
    // be counted here as well.
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches.first().path, QStringLiteral("/org/kelvaro/ApplicationManager1/org_2eexample_2etool"));
}

void TestInstallClicks::uninstallRunsHook_data()
{
    QTest::addColumn<QByteArray>("hookLine"); // the value of X-Orvane-PreUninstall; %1 the hook file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("removes");
    // Permissions travel as int, since that is the type of the column; they are turned back into
    // flags when the hook is written.
    const int owner = int(FixtureFiles::kExecutable);
    const int groupWritable = owner | int(QFile::WriteGroup | QFile::ReadGroup | QFile::ExeGroup);
    // Of the exit codes tried, 101 and 103 keep the package, while 0 and 1 let the removal go on.
    QTest::newRow("101: the user cancelled") << QByteArray("%1") << 101 << owner << true << false;
    QTest::newRow("103: the hook runs already") << QByteArray("%1") << 103 << owner << true << false;
    QTest::newRow("1: failed, removed all the same") << QByteArray("%1") << 1 << owner << true << true;
    QTest::newRow("0: removed") << QByteArray("%1") << 0 << owner << true << true;
    QTest::newRow("quoted path") << QByteArray("\"%1\"") << 101 << owner << true << false;
    // Stands for the hook's path relative to the home folder, such as .hooks/pre-6.
    QTest::newRow("hidden path below home") << QByteArray("%home") << 101 << owner << true << false;
    // Stands for a path that starts in .hooks and then climbs out of the home folder with "..".
    // The file it leads to exists and can be run, so only a refusal keeps it from leaving its
    // marker.
    QTest::newRow("path leaving home is refused") << QByteArray("%escape") << 101 << owner << false << true;
    // The script would end with 101, so if it were run after all, the removal would stop and the
    // row would fail on that too.
    QTest::newRow("group-writable hook is refused") << QByteArray("%1") << 101 << groupWritable << false << true;
    QTest::newRow("hook that cannot start") << QByteArray("/nonexistent/hook") << 101 << owner << false << true;
    QTest::newRow("no hook") << QByteArray() << 101 << owner << false << true;
}

void TestInstallClicks::uninstallRunsHook()
{
    QFETCH(QByteArray, hookLine);
    QFETCH(int, exitCode);
    QFETCH(int, permissions);
    QFETCH(bool, runs);
    QFETCH(bool, removes);
    // Uses the number that writeHook() is about to give out, so it must come before that call.
    // With no hooks written yet, the marker is ran-1 and the hook is pre-1. Each row thus gets a
    // marker that does not exist yet.
    const QString marker = m_home.filePath(QStringLiteral("ran-%1").arg(m_hooks + 1));
    const QString hook = writeHook(QStringLiteral("pre"),
                                   "echo ran >> '" + marker.toLocal8Bit() + "'\nexit " + QByteArray::number(exitCode),
                                   QFile::Permissions(permissions));
    // An outside copy that a path may try to reach through "..".
    const QString outside = m_root.filePath(QStringLiteral("outside/pre"));
    // Writes to the same marker as the real hook, so running either of them is noticed.
    FixtureFiles::writeFile(outside, "#!/bin/sh\necho ran >> '" + marker.toLocal8Bit() + "'\n", FixtureFiles::kExecutable);
    QByteArray value = hookLine;
    value.replace("%home", QDir(m_home.path()).relativeFilePath(hook).toLocal8Bit());
    value.replace("%escape", ".hooks/" + QDir(m_home.filePath(QStringLiteral(".hooks"))).relativeFilePath(outside).toLocal8Bit());
    value.replace("%1", hook.toLocal8Bit());
    // The row without a hook leaves the key out altogether instead of writing it with an empty
    // value.
    const QString desktop = writeDesktop(QStringLiteral("org.example.tool.desktop"),
                                         value.isEmpty() ? QByteArray() : "X-Orvane-PreUninstall=" + value + "\n");
    // Only the first file with a hook decides; a later file's hook never runs.
    const QString later = writeDesktop(QStringLiteral("tool-later.desktop"),
                                       value.isEmpty() ? QByteArray()
                                                       : "X-Orvane-PreUninstall=/usr/bin/touch " + marker.toLocal8Bit()
                                                           + "-later\n");
    // The order of the two files matters: the one whose hook is expected to decide comes first,
    // here and in the store.
    loadFixture(QJsonArray{installedPackage(kTool, {desktop, later}, QStringLiteral("1.0"))});
    store()->addLocalPackageVersionMapItem(kTool, QStringLiteral("1.0"));
    store()->addLocalPackageDesktopMap(kTool, {desktop, later});

    StoreService::_AppBriefInfo app = makeOffer(kTool, QStringLiteral("1.0"));
    app.name = QStringLiteral("Tool");
    std::unique_ptr<WatchedEntry> entry = makeEntry(InstalledAppsPageKind, app);
    QCOMPARE(entry->rightControlWidget()->buttonTypes(), UninstallButton);
    // A hook that is given but does not run must be reported. QtTest fails the case if the
    // announced warning does not appear, so this is a check and not only a way to silence it. The
    // row without a hook expects no warning.
    if (!runs && !value.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Pre-uninstall hook")));
    QSignalSpy removed(hub(), &DbusSignalReceiverSig::removeSuccess);
    QTest::mouseClick(entry->rightControlWidget()->pushButton(), Qt::LeftButton);
    // The entry is locked as soon as the click returns, while the hook may still be running.
    QVERIFY(entry->isBusy());
    QVERIFY(!entry->rightControlWidget()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!entry->isBusy(), kOperationTimeoutMs);
    QCOMPARE(QFileInfo::exists(marker), runs);
    QVERIFY(!QFileInfo::exists(marker + QStringLiteral("-later")));
    // A cancelled removal must leave no trace: no command sent, and no status recorded for the
    // package.
    if (!removes) {
        QVERIFY(callsSoFar(*m_daemon, QStringLiteral("RemovePackage")).isEmpty());
        QCOMPARE(hub()->currentStatus(kTool).status, 0);
        return;
    }
    QVERIFY(m_daemon->waitForCall(QStringLiteral("RemovePackage")));
    // The client's identity, the package key and the display name, which is why the offer was
    // given a name above.
    QCOMPARE(m_daemon->calls(QStringLiteral("RemovePackage")).first().args,
             (QVariantList{kClientId, kTool, QStringLiteral("Tool")}));
    QTRY_COMPARE_WITH_TIMEOUT(entry->rightControlWidget()->buttonTypes(), RemovedButton, kOperationTimeoutMs);
    waitForRemovalEnd(removed);
}

// The hook runs off the GUI thread: an entry deleted meanwhile sends
// nothing, and a second click before that starts no second hook.
void TestInstallClicks::hookEntryDeletedMeanwhile()
{
    // The test and the hook keep step through three files: the hook creates "started", waits for
    // "go", and leaves "done" behind.
    const QString started = m_home.filePath(QStringLiteral("started"));
    const QString go = m_home.filePath(QStringLiteral("go"));
    const QString done = m_home.filePath(QStringLiteral("done"));
    // The loop gives up after 400 turns of 0.05 seconds, about 20 seconds, so the script ends by
    // itself even if the test stops before it writes "go".
    const QString hook = writeHook(QStringLiteral("slow"),
                                   "echo x >> '" + started.toLocal8Bit() + "'\ni=0\nwhile [ ! -e '" + go.toLocal8Bit()
                                       + "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\ntouch '" + done.toLocal8Bit()
                                       + "'\nexit 0",
                                   FixtureFiles::kExecutable);
    installToolWithHook(hook);
    std::unique_ptr<WatchedEntry> entry = makeEntry(InstalledAppsPageKind, makeOffer(kTool));
    entry->onRightButtonClicked(UninstallButton);
    // The entry may be deleted only once the hook is really running, or the case would not be the
    // one meant here.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), kOperationTimeoutMs);
    // Calls the slot directly, as a mouse click would not get past the disabled area.
    entry->onRightButtonClicked(UninstallButton);
    // Gone before "go" is written, so the hook's exit code 0, which would normally lead to a
    // removal, arrives with no entry to act on it.
    entry.reset();
    FixtureFiles::writeFile(go, "");
    // The hook ends on its own; nothing is left to hear it. A removal from a
    // new entry afterwards is the only one the daemon sees.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(done), kOperationTimeoutMs);
    // Without desktop files the new entry finds no hook, so its removal starts without one and
    // nothing is added to "started".
    store()->addLocalPackageDesktopMap(kTool, {});
    loadFixture(QJsonArray{installedPackage(kTool, {}, QStringLiteral("1.0"))});
    std::unique_ptr<WatchedEntry> next = makeEntry(InstalledAppsPageKind, makeOffer(kTool));
    QSignalSpy removed(hub(), &DbusSignalReceiverSig::removeSuccess);
    next->onRightButtonClicked(UninstallButton);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("RemovePackage"), kOperationTimeoutMs));
    // A command from the deleted entry would make this 2.
    QCOMPARE(callsSoFar(*m_daemon, QStringLiteral("RemovePackage")).size(), 1);
    QFile file(started);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The hook appends to the file, so a second run would have left two lines.
    QCOMPARE(file.readAll(), QByteArray("x\n"));
    waitForRemovalEnd(removed);
}

void TestInstallClicks::removeFailedRetryRunsHook()
{
    const QString marker = m_home.filePath(QStringLiteral("retry-ran"));
    const QString hook = writeHook(QStringLiteral("retry"), "echo ran >> '" + marker.toLocal8Bit() + "'\nexit 0",
                                   FixtureFiles::kExecutable);
    installToolWithHook(hook);
    std::unique_ptr<WatchedEntry> entry = makeEntry(InstalledAppsPageKind, makeOffer(kTool));
    // The failed status is pushed by hand, so no earlier removal has run the hook and a marker can
    // only come from the retry.
    hub()->addAppstatusMapItem(kTool, makeStatus(AppControlBaseWidget::RemoveFailed));
    RightControlWidget *area = entry->rightControlWidget();
    QCOMPARE(area->currentStatus(), RemoveFailedPage);
    QSignalSpy removed(hub(), &DbusSignalReceiverSig::removeSuccess);
    QTest::mousePress(area->retryIcon(RemoveFailedPage), Qt::LeftButton);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("RemovePackage"), kOperationTimeoutMs));
    // The hook has already run by the time the removal command arrives: a retry goes the same way
    // as a first click.
    QVERIFY(QFileInfo::exists(marker));
    waitForRemovalEnd(removed);
}

void TestInstallClicks::itemClickOpensDetailPage()
{
    QStringList opened;
    // Collects the addresses instead of opening a page. The list is local, and cleanup() takes the
    // opener away again.
    AppControlBaseWidget::setDetailPageOpener([&opened](const QString &uri) { opened.append(uri); });
    StoreService::_AppBriefInfo app = makeOffer(kPaint);
    app.uri = QStringLiteral("tab/defaultAppDetail?id=app-1");
    std::unique_ptr<WatchedEntry> entry = makeEntry(StorePageKind, app);
    // Moves the area to the right, so that the point (10, 10) clicked below belongs to the entry
    // itself.
    entry->rightControlWidget()->move(120, 0);
    QSignalSpy clicked(entry.get(), &AppControlBaseWidget::itemClicked);

    QTest::mouseClick(entry.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(opened, QStringList{app.uri});
    QCOMPARE(clicked.size(), 1);
    // A click with the right button must not open the page; the final count covers this click and
    // the next.
    QTest::mouseClick(entry.get(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    // The action area keeps its own presses, also on its free space.
    QTest::mouseClick(entry->rightControlWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Still the one page from the first click.
    QCOMPARE(opened.size(), 1);
}

// As in the other test, main() comes from this macro, and the moc include has to follow because
// the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestInstallClicks)
#include "tst_installclicks.moc"
