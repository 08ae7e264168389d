// An install's end against the package daemon stand-in, with the status hub
// and the installed-application model following it as in the client: the
// installed-list work reads AppStream and qn-cli beside the GUI thread and
// hands its result back.

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/downloadmanager.h"
#include "process/localappdatamanagerobj.h"
#include "process/reportrouting.h"
#include "services/uploadlogservicemanager.h"
#include "fixturefiles.h"
#include "hubfixtures.h"
#include "installendfixture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"
#include "watchdog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace HubFixtures;
using namespace FixtureFiles;
using namespace std::chrono_literals;
using CardMap = QMap<QString, QList<StoreService::_LocalAppBriefInfo>>;

namespace {

const QString kEditor = QStringLiteral("org.example.editor:1");
// A containerised package without desktop files: its row's install time
// comes from "qn-cli --json list".
const QString kCapsule = QStringLiteral("org.example.capsule:2");
constexpr qint64 kCapsuleInstalled = 1700000000;
constexpr int kOperationTimeoutMs = 20000;

LocalAppDataManagerObj *model()
{
    return CSingleton<LocalAppDataManagerObj>::getInstace();
}

} // namespace

class TestInstallEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void nextInstallSeesTheChangedAppStreamFolder();
    void eventLoopTurnsWhileQnCliIsHeld();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Installs `key` and waits until the control shows `finalStatus`.
    void install(RecordingControl &control, const QString &key, int finalStatus);
    // The desktop keys of the rows the hub handed over for `key`.
    QStringList rowsOf(const QString &key) const;

    QTemporaryDir m_dir;
    std::unique_ptr<StandinControl> m_daemon;
    QList<CardMap> m_cards;
};

void TestInstallEnd::initTestCase()
{
    StoreService::registerMetaTypes();
    QVERIFY(m_dir.isValid());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CACHE_HOME", path(QStringLiteral("cache")).toLocal8Bit());
    QVERIFY(writeFile(path(QStringLiteral("appstream/xml/catalogue.xml")),
                      InstallEnd::catalogue(30, InstallEnd::component("org.example.editor", "editor.desktop", false))));
    Utils::setAppStreamDataDir(path(QStringLiteral("appstream")));

    // Lists the capsule once the test lets it; says it started first.
    QVERIFY(writeFile(path(QStringLiteral("qn-list.json")),
                      QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("app")},
                                                           {QStringLiteral("id"), QStringLiteral("org.example.capsule")},
                                                           {QStringLiteral("install_time"), kCapsuleInstalled}}})
                          .toJson()));
    QVERIFY(writeFile(path(QStringLiteral("bin/qn-cli")),
                      "#!/bin/sh\n[ \"$1 $2\" = \"--json list\" ] || exit 9\n"
                      "echo run >> \"$QN_RUNS\"\n"
                      "while [ ! -e \"$QN_RELEASE\" ]; do sleep 0.01; done\n"
                      "cat \"$QN_LIST\"\n",
                      kExecutable));
    qputenv("QN_RUNS", path(QStringLiteral("qn-runs")).toLocal8Bit());
    qputenv("QN_RELEASE", path(QStringLiteral("qn-release")).toLocal8Bit());
    qputenv("QN_LIST", path(QStringLiteral("qn-list.json")).toLocal8Bit());
    Utils::setExternalToolProgram(Utils::ExternalTool::QnCli, path(QStringLiteral("bin/qn-cli")));
    Utils::setExternalToolTimeoutMs(60000);

    const QString editorDesktop = path(QStringLiteral("applications/editor.desktop"));
    QVERIFY(writeFile(editorDesktop, "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true --editor\n"));
    const QJsonArray available{availablePackage(kEditor, 800000, 2400000, {editorDesktop}),
                               availablePackage(kCapsule, 800000, 2400000, {})};
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY2(m_daemon->loadPackages(availableFixture(available)), qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(5));

    DownLoadManager::getInstance(nullptr);
    routeHubReports(hub(), UploadLogServiceManager::instance());
    hub()->slot_agreeValue(QStringLiteral("1"));
    connect(hub(), &DbusSignalReceiverSig::appManagerCardItemUpdate, this,
            [this](const CardMap &cards) { m_cards.append(cards); });
    QSignalSpy read(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
    model()->getAllLocalAppData();
    QVERIFY(read.wait(kOperationTimeoutMs));
}

void TestInstallEnd::init()
{
    QVERIFY(writeFile(path(QStringLiteral("qn-release")), {}));
    QFile::remove(path(QStringLiteral("qn-runs")));
    m_cards.clear();
}

void TestInstallEnd::install(RecordingControl &control, const QString &key, int finalStatus)
{
    control.clearRecords();
    DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(key));
    QTRY_VERIFY_WITH_TIMEOUT(control.status() == finalStatus, kOperationTimeoutMs);
}

QStringList TestInstallEnd::rowsOf(const QString &key) const
{
    QStringList rows;
    for (const CardMap &cards : m_cards) {
        for (const StoreService::_LocalAppBriefInfo &row : cards.value(key))
            rows.append(row.desktopKey);
    }
    return rows;
}

void TestInstallEnd::nextInstallSeesTheChangedAppStreamFolder()
{
    const Watchdog watchdog(60s, "two installs around a change of the AppStream folder");
    RecordingControl control;
    control.setAppData(makeOffer(kEditor));
    const QString entry = kEditor + QLatin1Char('[') + path(QStringLiteral("applications/editor.desktop")) + QLatin1Char(']');
    const QString nothingToOpen = kEditor + QStringLiteral("[]");

    // An ordinary application: its entry is listed, from the daemon's answer
    // and from the install hook.
    install(control, kEditor, AppControlBaseWidget::Installed);
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(kEditor), (QStringList{entry, entry}), kOperationTimeoutMs);
    DbusSignalSender::instence()->emitRemoveAppSignal(kEditor, QStringLiteral("editor"));
    QTRY_COMPARE_WITH_TIMEOUT(control.status(), int(AppControlBaseWidget::Removed), kOperationTimeoutMs);

    // The catalogue is replaced, as a package tool does: the editor now comes
    // with the desktop. Its entry is left out of the list; the catalogue
    // record stands for it.
    const QString catalogue = path(QStringLiteral("appstream/xml/catalogue.xml"));
    QVERIFY(writeFile(catalogue + QStringLiteral(".new"),
                      InstallEnd::catalogue(30, InstallEnd::component("org.example.editor", "editor.desktop", true))));
    QVERIFY(QFile::remove(catalogue));
    QVERIFY(QFile::rename(catalogue + QStringLiteral(".new"), catalogue));
    m_cards.clear();
    install(control, kEditor, AppControlBaseWidget::Installed);
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(kEditor), (QStringList{nothingToOpen, nothingToOpen}), kOperationTimeoutMs);

    DbusSignalSender::instence()->emitRemoveAppSignal(kEditor, QStringLiteral("editor"));
    QTRY_COMPARE_WITH_TIMEOUT(control.status(), int(AppControlBaseWidget::Removed), kOperationTimeoutMs);
}

void TestInstallEnd::eventLoopTurnsWhileQnCliIsHeld()
{
    const Watchdog watchdog(60s, "install with a slow qn-cli");
    RecordingControl control;
    control.setAppData(makeOffer(kCapsule));
    QVERIFY(QFile::remove(path(QStringLiteral("qn-release"))));

    // This thread beats while qn-cli is held; had it waited for qn-cli, it
    // would beat only once qn-cli has been let go.
    QObject context;
    int beatsWhileHeld = 0;
    QTimer heartbeat;
    heartbeat.setInterval(20);
    connect(&heartbeat, &QTimer::timeout, &context, [&]() {
        if (QFile::exists(path(QStringLiteral("qn-runs"))) && !QFile::exists(path(QStringLiteral("qn-release"))))
            ++beatsWhileHeld;
    });
    heartbeat.start();

    // The install is over for the control before its row's time is known.
    install(control, kCapsule, AppControlBaseWidget::InstalledCantOpen);
    QTRY_VERIFY_WITH_TIMEOUT(beatsWhileHeld >= 3, kOperationTimeoutMs);
    QVERIFY(rowsOf(kCapsule).isEmpty());

    QVERIFY(writeFile(path(QStringLiteral("qn-release")), {}));
    QTRY_VERIFY_WITH_TIMEOUT(!rowsOf(kCapsule).isEmpty(), kOperationTimeoutMs);
    const StoreService::_LocalAppBriefInfo row = m_cards.constLast().value(kCapsule).constFirst();
    QCOMPARE(row.desktopKey, kCapsule + QStringLiteral("[]"));
    QCOMPARE(row.installTime, QDateTime::fromSecsSinceEpoch(kCapsuleInstalled, Qt::UTC));
    QCOMPARE(control.status(), int(AppControlBaseWidget::InstalledCantOpen));
}

QTEST_MAIN(TestInstallEnd)
#include "tst_installend.moc"
