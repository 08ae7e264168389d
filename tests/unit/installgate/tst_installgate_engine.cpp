// The main window's install of the compatibility engine once the engine's
// page has loaded goes through the install gate: the window against the
// stand-ins, the daemon's and the store server's records of what was sent.

#include "../mainwindow/windowfixture.h"
#include "gatefixture.h"
#include "hubfixtures.h"

#include "common/signalmanagersingleton.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/enginehandover.h"
#include "mainwindow/wareloftmainwindow.h"
#include "mainwindow/wineinstalldialog.h"
#include "routing/urlmanager.h"

#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using namespace GateFixture;
using namespace HubFixtures;

class TestEngineInstall : public QObject
{
    Q_OBJECT
public:
    explicit TestEngineInstall(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void engineAfterItsPage_data();
    void engineAfterItsPage();

private:
    QStringList sentKeys() { return GateFixture::sentKeys(*m_daemon); }
    QList<QStringList> recordedNames() { return GateFixture::recordedNames(m_server); }

    // Only referenced: the folder belongs to whoever runs the test and must outlive this object.
    QTemporaryDir &m_home;
    StoreServerControl m_server;
    // Filled in by the staging helper, whereas m_acl is created here with this object as its
    // parent.
    StandinControl *m_daemon = nullptr;
    StandinControl *m_acl = nullptr;
    // Owned by the test and deleted in cleanupTestCase().
    WareLoftMainwindow *m_window = nullptr;
    int m_round = 0;
};

// Stages the services before the window is created, since the window uses them as it starts. The
// cases begin only when its first load has succeeded.
void TestEngineInstall::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    QVERIFY(QDir(m_home.filePath(QStringLiteral("root"))).mkpath(QStringLiteral("var")));
    m_acl = new StandinControl(QStringLiteral("com.orvane.daemon.ACL"), QDBusConnection::systemBus(), this);
    QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
    m_window = new WareLoftMainwindow;
    // The cast is unchecked, so the test must run under this application class.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
    // Created before show(), so an initialization that finishes quickly is still seen by the wait
    // below or fails it visibly.
    QSignalSpy initialized(m_window, &WareLoftMainwindow::mainWindowInitialized);
    m_window->show();
    QVERIFY(initialized.wait(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, kWaitMs);
    // Opening the engine's page becomes a no-op; the test emits the page's load signal in its
    // place, so no real load can trigger the install early.
    m_window->engineHandOver()->setPageOpener([](const QString &) {});
    signInForRecords();
}

void TestEngineInstall::init()
{
    ++m_round;
    QVERIFY(m_daemon->reset());
    QVERIFY(m_daemon->configure(QStringLiteral("stepInterval"), 5000));
    QVERIFY(m_acl->reset());
    QVERIFY(m_server.clearRequests());
    stageDf(m_home.path(), 100000000);
    Utils::setWareLoftNeedForceUpgrade(false);
}

// The application lets go of the window before it is deleted, so it never holds a dangling
// pointer.
void TestEngineInstall::cleanupTestCase()
{
    Utils::setWareLoftNeedForceUpgrade(false);
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
}

// Without a refusal, the hub status alone decides: a new package or an update is sent and
// announced, a failed one is sent silently, and one under way or installed is not sent. The
// refusals are tried with a package that would otherwise be sent.
void TestEngineInstall::engineAfterItsPage_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("status"); // the engine's status in the hub when its page loads
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("announced");
    using S = AppStatusCodes;
    QTest::newRow("sent") << QString() << int(S::Normal) << true << true;
    QTest::newRow("update available: sent") << QString() << int(S::UpdateAvailable) << true << true;
    QTest::newRow("failed before: sent unannounced") << QString() << int(S::DownloadFailed) << true << false;
    QTest::newRow("downloading already: nothing") << QString() << int(S::Downloading) << false << false;
    QTest::newRow("installed already: nothing") << QString() << int(S::Installed) << false << false;
    QTest::newRow("policy") << QStringLiteral("policy") << int(S::Normal) << false << false;
    QTest::newRow("forced") << QStringLiteral("forced") << int(S::Normal) << false << false;
    QTest::newRow("disk") << QStringLiteral("disk") << int(S::Normal) << false << false;
}

// The order matters: the offer and its Install click come first, then the status and the refusal,
// and the load signal last. The checks thus see the state at page load, not the one at the click.
void TestEngineInstall::engineAfterItsPage()
{
    QFETCH(QString, refusal);
    QFETCH(int, status);
    QFETCH(bool, sent);
    QFETCH(bool, announced);
    SignalManagerSingleton *signals = SignalManagerSingleton::getInstance();
    QSignalSpy disallowed(signals, &SignalManagerSingleton::sigDisallowInstall);
    QSignalSpy forced(signals, &SignalManagerSingleton::showForceDialog);
    QSignalSpy full(signals, &SignalManagerSingleton::sigOutDiskspace);
    QSignalSpy announcements(signals, &SignalManagerSingleton::newAppDownload);

    EngineHandOver *handOver = m_window->engineHandOver();
    StoreService::_EnjoyWineInfo info;
    info.displayEnjoyWineButton = true;
    info.enjoyWineVersion = QStringLiteral("1.0.0");
    info.appBriefInfo = makeOffer(QStringLiteral("vexa-engine-r%1:1").arg(m_round));
    info.appBriefInfo.file_size = 4096;
    info.appBriefInfo.uri = QStringLiteral("tab/appDetail?id=vexa");
    StoreService::_AppBriefInfo app = makeOffer(QStringLiteral("notepad-plus:1"));
    app.appType = 2;
    const QString key = info.appBriefInfo.package_name;
    // Not installed: offered; its Install opens the engine's page, whose load installs it.
    handOver->openOrvaneTesseldock(info, app, false);
    QVERIFY(handOver->dialog() && handOver->dialog()->isVisible());
    // Stands for the user's click on Install; hiding the dialog follows by hand because no real
    // button was pressed.
    Q_EMIT handOver->dialog()->buttonClicked(1, QStringLiteral("Install"));
    handOver->dialog()->hide();
    if (status != AppStatusCodes::Normal)
        hub()->addAppstatusMapItem(key, makeStatus(status, 10));
    refuse(*m_acl, m_home.path(), refusal);

    // The run file is only appended to and survives from row to row, so the test needs the count
    // before the load and looks for an increase.
    const int runsBefore = dfRuns(m_home.path());
    Q_EMIT UrlManager::instance()->sig_pageLoadSuccess();
    if (sent) {
        QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs));
        QCOMPARE(sentKeys(), QStringList{key});
        QCOMPARE(recordedNames(), QList<QStringList>{{Utils::ensurePackageName(key)}});
    } else {
        // Stays null for "downloading already" and "installed already", where nothing is sent and
        // no notice is due.
        QSignalSpy *notice = refusal == QLatin1String("policy") ? &disallowed
            : refusal == QLatin1String("forced")                ? &forced
            : refusal == QLatin1String("disk")                  ? &full
                                                                : nullptr;
        if (notice) {
            QVERIFY(notice->size() == 1 || notice->wait(kWaitMs));
        } else {
            // Nothing tells of a package under way: the window is done once
            // its space check has run and its answer has come back.
            QTRY_VERIFY_WITH_TIMEOUT(dfRuns(m_home.path()) > runsBefore, kWaitMs);
            // The script notes its run before it prints the figures, so a higher count only shows
            // that the check has begun. An idle thread pool shows that it has ended.
            QTRY_COMPARE_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount(), 0, kWaitMs);
        }
        QCOMPARE(sentKeys(), QStringList());
        QCOMPARE(recordedNames(), QList<QStringList>{});
    }
    // A package left out because of its status counts as no refusal, so those rows expect zero
    // notices although nothing was sent.
    QCOMPARE(disallowed.size() + forced.size() + full.size(), refusal.isEmpty() ? 0 : 1);
    QCOMPARE(announcements.size(), announced ? 1 : 0);
    if (announced) {
        QCOMPARE(announcements.first().at(0).value<StoreService::AppBriefInfo>().package_name, key);
        QCOMPARE(announcements.first().at(1).toBool(), true);
    }
    // Once: a later page load installs nothing more.
    Q_EMIT UrlManager::instance()->sig_pageLoadSuccess();
    QCoreApplication::processEvents();
    // The daemon was reset in init(), so this counts both page loads: a second install would make
    // it 2, or 1 where nothing was due.
    QCOMPARE(int(m_daemon->calls(QStringLiteral("IntallPackage")).size()), sent ? 1 : 0);
    // init() leaves the hub alone, so the status entered for this row is removed here.
    hub()->clear();
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestEngineInstall>(argc, argv);
}

#include "tst_installgate_engine.moc"
