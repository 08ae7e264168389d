// Web clients made on the GUI thread wait for nothing there: the system facts
// are read once beside it and the parental-control question is asked from a
// client's worker, while the first request still carries the whole identity.
// The forms that wait refuse the GUI thread. Between private buses, against
// the parental-control and store-server stand-ins.
#include "stagedserver.h"
#include "standincontrol.h"
#include "watchdog.h"

#include "common/csingleton.h"
#include "common/systemfacts.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/dbusmessagemanager.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cservercheckinterface.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/requestheaders.h"
#include "services/uploadlogservice.h"

#include <rvk/core/dsysinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <chrono>
#include <memory>

namespace {

const QString kAccountType = QStringLiteral("GetAccountType");
const QByteArray kArch = "testarch";
const QByteArray kOsVersion = "[Version]\nSystemName=Orvane\nProductType=Desktop\nEditionName=Home\n"
                              "MajorVersion=25\nMinorVersion=1070\nOsBuild=21000.300\n";
constexpr char kOnGuiThread[] = "--on-gui-thread";

// Every program the runner starts, and whether it started on the GUI thread.
struct Start
{
    QString program;
    bool onGuiThread = false;
};

class StartLog
{
public:
    void add(const QString &program)
    {
        const QMutexLocker locker(&m_mutex);
        m_starts.append({program, Utils::onGuiThread()});
    }
    QList<Start> starts() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_starts;
    }
    void clear()
    {
        const QMutexLocker locker(&m_mutex);
        m_starts.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<Start> m_starts;
};

StartLog &startLog()
{
    static StartLog log;
    return log;
}

// Calls one form that waits, on the GUI thread of this child process: the
// form's check ends the process before anything is asked.
int callOnGuiThread(const QByteArray &form)
{
    // Should the read of the facts begin meanwhile, it starts no program.
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, QStringLiteral("/nonexistent/dpkg"));
    if (form == "desktop files")
        DbusMessageManager::instence()->getInstalledAppDesktopFilePath(QStringLiteral("a:1"));
    else if (form == "package info")
        DbusMessageManager::instence()->getLocalPackageInfoByPackageName(QStringLiteral("a:1"));
    else if (form == "quillon refresh")
        DbusMessageManager::instence()->getIsQuillonSupported(true);
    else if (form == "system facts")
        SystemFacts::shared();
    else if (form == "header values")
        RequestHeaders().values();
    else
        return 2;
    return 0;
}

} // namespace

class TestClientIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void clientsMadeOnTheGuiThreadWaitForNothing();
    void laterClientsReuseTheFacts();
    void overridesAreTakenWhenAClientIsMade();
    void formsThatWaitRefuseTheGuiThread_data();
    void formsThatWaitRefuseTheGuiThread();

private:
    bool writeSystemFile(const QString &fixedPath, const QByteArray &content);
    // The request's identity headers, as the stand-in received them.
    void verifyIdentity(const StoreServerRequest &request, const QByteArray &arch = kArch);

    StagedServer m_staged;
    std::unique_ptr<StandinControl> m_account;
};

bool TestClientIdentity::writeSystemFile(const QString &fixedPath, const QByteArray &content)
{
    const QString path = m_staged.root() + fixedPath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

void TestClientIdentity::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(writeSystemFile(QString::fromLatin1(SystemPaths::kOsVersionFile), kOsVersion));
    QVERIFY(writeSystemFile(QString::fromLatin1(SystemPaths::kGatherKeyFile), "channel-9\n"));
    Rvk::Core::DSysInfo::setOsVersionFile(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kOsVersionFile)));
    const QString dpkg = m_staged.home() + QStringLiteral("/dpkg");
    QFile script(dpkg);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho " + kArch + "\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, dpkg);
    ToolRunner::setStartObserver([](const ToolRunner::Command &command) { startLog().add(command.program); });

    // A child account, whose answer waits until the test lets it go. Asked on
    // the GUI thread, the question would hang there until the watchdog.
    m_account = std::make_unique<StandinControl>(QString::fromLatin1(ChildrenGuardDbusInterface::kAccountService));
    QVERIFY2(m_account->reset(), qPrintable(m_account->lastError()));
    QVERIFY(m_account->configure(QStringLiteral("accountType"), ChildrenGuardDbusInterface::kChildAccount));
    QVERIFY(m_account->holdReplies(kAccountType));
    CSingleton<ChildrenGuardDbusInterface>::getInstace()->setAccountCallTimeoutMs(600000);
}

void TestClientIdentity::init()
{
    QVERIFY(m_staged.server().clearRequests());
}

void TestClientIdentity::cleanupTestCase()
{
    ToolRunner::setStartObserver({});
    if (m_account)
        m_account->releaseReplies();
}

void TestClientIdentity::verifyIdentity(const StoreServerRequest &request, const QByteArray &arch)
{
    QCOMPARE(request.header("arch"), arch);
    QCOMPARE(request.header("platform"), QByteArray("youngster"));
    QCOMPARE(request.header("mode"), QByteArray("Desktop"));
    QCOMPARE(request.header("mac"), StagedServer::machineId().toUtf8());
    QCOMPARE(request.header("baseline_main_version"), QByteArray("25"));
    QCOMPARE(request.header("baseline_version"), QByteArray("1070"));
    QCOMPARE(request.header("os_build"), QByteArray("21000.300"));
    QCOMPARE(request.header("client_version"), QByteArray("9.0.2"));
    QCOMPARE(request.header("language"), QLocale::system().name().toUtf8());
    QCOMPARE(request.header("supfeatures"), QByteArray("1101"));
    QCOMPARE(request.header("user-agent"),
             "device_id/" + StagedServer::machineId().toUtf8()
                 + " client/ware_loft client_version/9.0.2 os/youngster os_version/25,1070 os_build/21000.300"
                   " channel/channel-9 cpuid/ uuid/ SN/");
}

void TestClientIdentity::clientsMadeOnTheGuiThreadWaitForNothing()
{
    std::unique_ptr<CServicesInterfaceEx> catalogue;
    std::unique_ptr<CAppScoreServicesInterface> scores;
    {
        const Watchdog watchdog(std::chrono::seconds(60), "web clients made on the GUI thread");
        catalogue = std::make_unique<CServicesInterfaceEx>();
        scores = std::make_unique<CAppScoreServicesInterface>();
        // Every kind of header set's owner, made and gone before any request.
        CServerCheckInterface check;
        UploadLogService reports;
        CWareloftUploadFilesManager uploads;
    }
    // Neither asked the parental-control service nor started a program here.
    QVERIFY(m_account->calls(kAccountType).isEmpty());
    for (const Start &start : startLog().starts())
        QVERIFY2(!start.onGuiThread, qPrintable(start.program));

    // The first request waits for the account type on its worker.
    catalogue->getLeftNavInfoAsyn(false);
    QVERIFY(m_account->waitForCall(kAccountType));
    QVERIFY(m_staged.server().requests().isEmpty());
    QCOMPARE(m_account->releaseReplies(), 1);
    const std::optional<QList<StoreServerRequest>> navigation = m_staged.server().waitForRequests(1, QStringLiteral("navigation"));
    QVERIFY(navigation);
    verifyIdentity(navigation->constFirst());

    // The other client fills its own set from the same facts.
    scores->getAppScore(QStringLiteral("1"));
    const std::optional<QList<StoreServerRequest>> score = m_staged.server().waitForRequests(1, QStringLiteral("appScore"));
    QVERIFY(score);
    verifyIdentity(score->constFirst());
    QCOMPARE(m_account->calls(kAccountType).size(), 1);

    // "dpkg" ran once, beside the GUI thread.
    const QList<Start> starts = startLog().starts();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.constFirst().program, m_staged.home() + QStringLiteral("/dpkg"));
    QVERIFY(!starts.constFirst().onGuiThread);
}

void TestClientIdentity::laterClientsReuseTheFacts()
{
    startLog().clear();
    QVERIFY(m_account->clearCalls());
    CServerCheckInterface check;
    check.getLocalPackagesLatestInfo({QStringLiteral("org.example.texteditor")});
    const std::optional<QList<StoreServerRequest>> sent = m_staged.server().waitForRequests(1, QStringLiteral("appBriefInfo"));
    QVERIFY(sent);
    verifyIdentity(sent->constFirst());
    // Nothing was read again, and the account type is known for the run.
    QVERIFY(startLog().starts().isEmpty());
    QVERIFY(m_account->calls(kAccountType).isEmpty());
}

void TestClientIdentity::overridesAreTakenWhenAClientIsMade()
{
    CAppScoreServicesInterface before;
    StoreService::_Request_Pulic_Header overrides;
    overrides.arch = QStringLiteral("forced");
    overrides.platform = QStringLiteral("Professional");
    Utils::setExternalEnv(overrides);
    CAppScoreServicesInterface after;
    Utils::setExternalEnv({}, false);

    before.getAppScore(QStringLiteral("1"));
    const std::optional<QList<StoreServerRequest>> first = m_staged.server().waitForRequests(1, QStringLiteral("appScore"));
    QVERIFY(first);
    after.getAppScore(QStringLiteral("1"));
    const std::optional<QList<StoreServerRequest>> both = m_staged.server().waitForRequests(2, QStringLiteral("appScore"));
    QVERIFY(both);
    // The earlier client keeps the system's values; the later one the
    // overrides it found, except that a child account stays one.
    verifyIdentity(both->at(0));
    verifyIdentity(both->at(1), "forced");
}

void TestClientIdentity::formsThatWaitRefuseTheGuiThread_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QByteArray>("message");
    const QByteArray bus = "a blocking bus call on the GUI thread";
    QTest::newRow("desktop files") << QByteArray("desktop files") << bus;
    QTest::newRow("package info") << QByteArray("package info") << bus;
    QTest::newRow("quillon refresh") << QByteArray("quillon refresh") << bus;
    QTest::newRow("system facts") << QByteArray("system facts") << QByteArray("the GUI thread would wait for \"dpkg\"");
    QTest::newRow("header values") << QByteArray("header values")
                                   << QByteArray("the GUI thread would wait for the system facts");
}

void TestClientIdentity::formsThatWaitRefuseTheGuiThread()
{
#ifdef QT_NO_DEBUG
    QSKIP("the check is an assertion, off in this build");
#endif
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, message);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOnGuiThread), QString::fromLatin1(form)});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(60000));
    const QByteArray error = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY2(error.contains("ASSERT failure") && error.contains(message), error.constData());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kOnGuiThread) == 0)
        return callOnGuiThread(argv[2]);
    TestClientIdentity test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clientidentity.moc"
