// Whole installs between private buses: the application entry asks the
// manager, the stand-in package daemon plays the operation, and an install
// control follows it through the status hub.

#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "process/reportrouting.h"
#include "recordingcontrol.h"
#include "services/uploadlogservicemanager.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>


using namespace HubFixtures;

namespace {

const QString kClient = QStringLiteral("orvane-ware-loft");
// The two sizes differ on purpose of the checks: a final status or store entry still holding the
// download size fails against kInstalledSize.
constexpr qint64 kDownloadSize = 800000;
constexpr qint64 kInstalledSize = 2400000;
// Upper limit for a single wait, not a delay: the QTRY macros go on as soon as their condition
// holds.
constexpr int kOperationTimeoutMs = 20000;

// The expected text comes from the application's own lookup, so the tests check that a code
// carries its message and not how the message is worded.
QString errorText(int code)
{
    return Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(code));
}

} // namespace

// The hub, the store and the managers live for the whole process, and only the daemon is reset
// between tests. Each test, and each row of the failure test, therefore installs a package of its
// own. A new test that expects a package not to be installed needs a new key in m_keys.
class TestHubProgressInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void installReachesInstalled();
    void failedOperationThenRetry_data();
    void failedOperationThenRetry();
    void installWithNothingToOpen();
    void unshownPackageOperationAskedOnce();

private:
    QString desktopFileOf(const QString &key) const;
    void writeDesktopFile(const QString &key);
    // Installs through the manager and waits for a final status of the control.
    void install(RecordingControl &control, const StoreService::_AppBriefInfo &app, int finalStatus);
    void checkInstalled(RecordingControl &control, const QString &key);
    // The reports queued for the package since the install began: kind, success, code.
    static QList<QList<int>> reports(const QString &key);

    std::unique_ptr<StandinControl> m_daemon;
    QTemporaryDir m_desktopDir;
    // The order counts: index 0 is the plain install, 1 and 2 belong to the download and install
    // failures, and the last one is the package without a desktop file. Append new keys before the
    // last.
    QStringList m_keys;
};

void TestHubProgressInstall::initTestCase()
{
    StoreService::registerMetaTypes();
    QVERIFY(m_desktopDir.isValid());
    m_keys = QStringList{QStringLiteral("org.example.paint:1"), QStringLiteral("org.example.sketch:1"),
                         QStringLiteral("org.example.draw:1"), QStringLiteral("org.example.fontpack:1")};
    for (const QString &key : std::as_const(m_keys))
        writeDesktopFile(key);
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    DownLoadManager::getInstance(nullptr);
    // The hub's own listener follows the daemon from here on.
    QVERIFY(hub());
    // reports() reads this service's queue, so the report checks depend on this routing.
    routeHubReports(hub(), UploadLogServiceManager::instance());
    // The user's agreement lets the reports out.
    hub()->slot_agreeValue(QStringLiteral("1"));
}

// Qt Test runs this before every test function and every data row, so a failure scripted in one
// row is not carried into the next by the daemon. The upload queue is not touched here; install()
// clears it.
void TestHubProgressInstall::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QJsonArray available;
    // The last package brings no desktop file.
    for (const QString &key : std::as_const(m_keys))
        available.append(availablePackage(key, kDownloadSize, kInstalledSize,
                                          key == m_keys.constLast() ? QStringList() : QStringList{desktopFileOf(key)}));
    QVERIFY2(m_daemon->loadPackages(availableFixture(available)), qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(5));
}

// The file written, the fixture's desktop list and the value expected from the store all take
// their path from here, so they cannot drift apart.
QString TestHubProgressInstall::desktopFileOf(const QString &key) const
{
    return QDir(m_desktopDir.path()).filePath(Utils::ensurePackageName(key) + QStringLiteral(".desktop"));
}

void TestHubProgressInstall::writeDesktopFile(const QString &key)
{
    QFile file(desktopFileOf(key));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    const QString name = Utils::ensurePackageName(key);
    // The single arg() call fills all three %1 markers. Exec names a program that does nothing,
    // with the package name as an option to keep the lines distinct.
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true --%1\nIcon=%1\n")
                   .arg(name)
                   .toUtf8());
}

void TestHubProgressInstall::install(RecordingControl &control, const StoreService::_AppBriefInfo &app,
                                     int finalStatus)
{
    // Created before the request is posted, so an early success signal is still counted.
    QSignalSpy installed(hub(), &DbusSignalReceiverSig::sigInstallPackageSuccess);
    control.clearRecords();
    // checkInstalled() compares the package's reports as a whole list. Without this, a retry would
    // still find the failed attempt's entry, such as {3, 0, 503}, in front of its own.
    UploadLogServiceManager::instance()->clearQueuedTasks();
    // As an application entry does, queued.
    QMetaObject::invokeMethod(
        DbusMessageManager::instence(), [app]() { DbusMessageManager::instence()->onInstallApp(app, false); },
        Qt::QueuedConnection);
    // The wait runs the event loop, which also delivers the queued request above. The emptiness
    // check keeps a status left from before this install from ending the wait at once.
    QTRY_VERIFY_WITH_TIMEOUT(!control.statuses().isEmpty() && control.status() == finalStatus, kOperationTimeoutMs);
    // The install hook's answer may show the final status before the
    // install's own end has been handled.
    if (finalStatus == AppControlBaseWidget::Installed || finalStatus == AppControlBaseWidget::InstalledCantOpen)
        QTRY_COMPARE_WITH_TIMEOUT(installed.count(QVariantList{app.package_name}), 1, kOperationTimeoutMs);
    else
        QCOMPARE(installed.size(), 0);
}

QList<QList<int>> TestHubProgressInstall::reports(const QString &key)
{
    // Queue order is kept, so callers can compare sequences: {3, 0, 503} is a download report that
    // failed with code 503.
    QList<QList<int>> kinds;
    const QList<UploadLogServiceManager::Task> tasks = UploadLogServiceManager::instance()->queuedTasks();
    for (const UploadLogServiceManager::Task &task : tasks) {
        if (task.app.package_name == key)
            kinds.append({int(task.type), task.isSuccess ? 1 : 0, int(task.code)});
    }
    return kinds;
}

// Judges the records gathered since the last clearRecords(), so it has to follow directly on an
// install() that ended in Installed.
void TestHubProgressInstall::checkInstalled(RecordingControl &control, const QString &key)
{
    const QList<AppStatus> statuses = control.statuses();
    const QList<int> codes = control.statusCodes();
    // These codes must each occur, in whatever order; only the last code has a fixed place.
    QVERIFY2(codes.contains(1) && codes.contains(3) && codes.contains(8), qPrintable(QDebug::toString(codes)));
    QCOMPARE(codes.constLast(), 9);
    // One scale from the first report to the end of the installation.
    int last = 0;
    bool sawInstallShare = false;
    for (const AppStatus &status : statuses) {
        // The scale is checked up to the first Installed status; progress values after it are not
        // compared.
        if (status.status == AppControlBaseWidget::Installed)
            break;
        // Equal values pass, since a step may be reported twice: 60, 60, 75 is accepted, 60, 59 is
        // not.
        QVERIFY2(status.progress >= last, qPrintable(QDebug::toString(codes)));
        QVERIFY(status.progress <= 100);
        if (status.status == AppControlBaseWidget::Downloading)
            QVERIFY(status.progress <= 75);
        // At least one Installing status has to lie above the download's share of 75. A run that
        // jumped from 75 straight to Installed would fail.
        if (status.status == AppControlBaseWidget::Installing && status.progress > 75)
            sawInstallShare = true;
        last = status.progress;
    }
    QVERIFY(sawInstallShare);
    const AppStatus final = hub()->currentStatus(key);
    QCOMPARE(final.status, 9);
    QCOMPARE(final.bytes, kInstalledSize);

    // Nothing here asks for a refresh: the install itself must have filled the store's version,
    // size and desktop file maps.
    QCOMPARE(store()->getLocalPackageVersionMapValue(key), QStringLiteral("3.1"));
    QCOMPARE(store()->getLocalPackgeSizeMapValue(key), kInstalledSize);
    QCOMPARE(store()->getLocalPackageDesktopMapValue(key), QStringList{desktopFileOf(key)});
    QVERIFY(!DbusMessageManager::instence()->isInstallingAppInfoMapItem(key));
    // A finished download of a new package, then one install report.
    QCOMPARE(reports(key), (QList<QList<int>>{{3, 1, 0}, {1, 1, 0}}));
}

void TestHubProgressInstall::installReachesInstalled()
{
    const QString key = m_keys.at(0);
    RecordingControl control;
    control.setAppData(makeOffer(key));
    // Watches from before the install, because the card may be sent while install() is still
    // waiting.
    QSignalSpy cards(hub(), &DbusSignalReceiverSig::appManagerCardItemUpdate);

    install(control, makeOffer(key), AppControlBaseWidget::Installed);
    checkInstalled(control, key);

    // The install hook confirms it against the catalogue: still installed.
    QTRY_VERIFY_WITH_TIMEOUT(!control.notifies().isEmpty(), kOperationTimeoutMs);
    QCOMPARE(control.notifies().constLast().status.status, 9);
    QCOMPARE(control.notifies().constLast().info.package_version, QStringLiteral("3.1"));
    // Read again after the notification, to show that the confirmation did not move the hub away
    // from Installed.
    QCOMPARE(hub()->currentStatus(key).status, 9);

    // The installed-applications page is handed the package's entry.
    QVERIFY(!cards.isEmpty());
    // The type has to match the signal's argument exactly; otherwise value() yields an empty map
    // and the next check fails.
    const auto map = cards.constFirst().at(0).value<QMap<QString, QList<StoreService::LocalAppBriefInfo>>>();
    QVERIFY(map.contains(key));
    QTRY_VERIFY(DownLoadManager::getInstance(nullptr)->getMapAppItem().contains(key));
}

void TestHubProgressInstall::failedOperationThenRetry_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("failedStatus");
    QTest::addColumn<int>("errorCode");

    QTest::newRow("download") << QStringLiteral("download") << 5 << 503;
    QTest::newRow("install") << QStringLiteral("install") << 6 << 502;
}

void TestHubProgressInstall::failedOperationThenRetry()
{
    QFETCH(QString, phase);
    QFETCH(int, failedStatus);
    QFETCH(int, errorCode);

    // The retry at the end leaves its package installed, while each row requires the package to be
    // absent from the version map after the failure. Sharing one key would break the second row.
    const QString key = phase == QLatin1String("download") ? m_keys.at(1) : m_keys.at(2);
    RecordingControl control;
    control.setAppData(makeOffer(key));
    QVERIFY(m_daemon->failInstall(key, phase));

    install(control, makeOffer(key), failedStatus);
    const AppStatus failed = hub()->currentStatus(key);
    QCOMPARE(failed.status, failedStatus);
    QCOMPARE(failed.errorCode, errorCode);
    QCOMPARE(failed.message, errorText(errorCode));
    // A failure puts progress back to 0 instead of leaving it where the operation stopped.
    QCOMPARE(failed.progress, 0);
    QCOMPARE(control.appStatus(), failed);
    QVERIFY(!DbusMessageManager::instence()->isInstallingAppInfoMapItem(key));
    QVERIFY(!store()->getLocalPackageVersionMap().contains(key));
    const QList<QList<int>> failedReports = reports(key);
    QVERIFY(!failedReports.isEmpty());
    // A failed download queues one report with the error code. A failed installation queues two,
    // the finished download and then the failed install; the latter's code is left out of the
    // comparison by mid(0, 2).
    if (failedStatus == AppControlBaseWidget::DownloadFailed) {
        QCOMPARE(failedReports, (QList<QList<int>>{{3, 0, errorCode}}));
    } else {
        QCOMPARE(failedReports.size(), 2);
        QCOMPARE(failedReports.constFirst(), (QList<int>{3, 1, 0}));
        QCOMPARE(failedReports.constLast().mid(0, 2), (QList<int>{1, 0}));
    }

    // The failure was scripted once: the retry installs.
    install(control, makeOffer(key), AppControlBaseWidget::Installed);
    checkInstalled(control, key);
}

// Does not use checkInstalled(), which insists on status 9 and a desktop file; this package ends
// at 13.
void TestHubProgressInstall::installWithNothingToOpen()
{
    const QString key = m_keys.constLast();
    RecordingControl control;
    control.setAppData(makeOffer(key));
    QSignalSpy cards(hub(), &DbusSignalReceiverSig::appManagerCardItemUpdate);

    install(control, makeOffer(key), AppControlBaseWidget::InstalledCantOpen);
    const AppStatus final = hub()->currentStatus(key);
    QCOMPARE(final.status, 13);
    QCOMPARE(final.bytes, kInstalledSize);
    // value() gives 0 for a missing key, so comparing with the size also proves that the entry
    // exists.
    QCOMPARE(hub()->getCantOpenList().value(key), kInstalledSize);
    QCOMPARE(store()->getNodesktopAppMap().value(key), kInstalledSize);
    QCOMPARE(store()->getLocalPackageVersionMapValue(key), QStringLiteral("3.1"));

    // The installed-applications page gets a row without desktop files,
    // built from the catalogue's record.
    // (Cards of the packages installed before may still come in.)
    const auto cardsOf = [&cards, &key]() {
        // Goes through all recorded signals on every call, so the repeated wait below picks up
        // cards that arrive late.
        QList<QList<StoreService::LocalAppBriefInfo>> found;
        for (const QList<QVariant> &args : std::as_const(cards)) {
            const auto map = args.at(0).value<QMap<QString, QList<StoreService::LocalAppBriefInfo>>>();
            if (map.contains(key))
                found.append(map.value(key));
        }
        return found;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!cardsOf().isEmpty(), kOperationTimeoutMs);
    QCOMPARE(cardsOf().constFirst().size(), 1);
    const StoreService::LocalAppBriefInfo card = cardsOf().constFirst().constFirst();
    // With no desktop file the key ends in empty brackets: "org.example.fontpack:1[]".
    QCOMPARE(card.desktopKey, key + QStringLiteral("[]"));
    QCOMPARE(card.installedSize, kInstalledSize);
    QCOMPARE(card.name, Utils::ensurePackageName(key));
    QCOMPARE(reports(key).constLast(), (QList<int>{1, 1, 0}));
}

void TestHubProgressInstall::unshownPackageOperationAskedOnce()
{
    const QString ghost = QStringLiteral("org.example.ghost:1");
    const QString msg = QStringLiteral(R"({"appBriefInfo":{"package_name":"org.example.ghost:1","package_mode":0}})");
    QVERIFY(m_daemon->clearCalls());
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigIntallProgress"),
                                       {kClient, ghost, 0, qlonglong(1000), qlonglong(100), msg}));
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigIntallProgress"),
                                       {kClient, ghost, 0, qlonglong(1000), qlonglong(200), msg}));
    // The second report's 200 bytes show that it has been handled, and the first one was sent
    // before it.
    QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(ghost).bytes, qint64(200), kOperationTimeoutMs);
    QCOMPARE(hub()->currentStatus(ghost).status, 3);
    // 200 of 1000 bytes is 20 percent, and a download fills 75 points of the scale: 20 * 75 / 100
    // = 15.
    QCOMPARE(hub()->currentStatus(ghost).progress, 15);
    // Nothing shows the package: no row until the daemon names an operation.
    QVERIFY(!DownLoadManager::getInstance(nullptr)->getMapAppItem().contains(ghost));

    // A question of our own, asked after both reports were handled.
    auto *sentinel = new DbusMessageThread(PackageAptOperationJob, {QStringLiteral("org.example.sentinel:1")}, nullptr);
    // The job reports from its own thread: take the result on this one.
    bool finished = false;
    // Lives on the test's thread, so the queued lambda runs here and not on the job's thread.
    // Declared after the flag, it is destroyed first, and no late call can write to a dead
    // variable.
    QObject receiver;
    connect(sentinel, &DbusMessageThread::finish, &receiver, [&finished] { finished = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(finished, kOperationTimeoutMs);
    sentinel->deleteLater();
    const QList<StandinCall> asked = m_daemon->calls(QStringLiteral("GetPackageAptOperationInfo"));
    QStringList keys;
    for (const StandinCall &call : asked)
        keys.append(call.args.value(0).toString());
    // Counts the ghost alone because the sentinel's question is in the list too. Two reports must
    // lead to one question: 0 would mean it was never asked, 2 that each report asked again.
    QCOMPARE(keys.count(ghost), 1);
}

// Supplies main() and the application object whose event loop the waits run. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestHubProgressInstall)
#include "tst_hubprogress_install.moc"
