// Operations the daemon runs, or ran when it stopped, restored by the hub at
// start-up and on this user's return; the report gate.

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "process/reportrouting.h"
#include "recordingcontrol.h"
#include "services/uploadlogservicemanager.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <rvk/core/dsysinfo.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace HubFixtures;

using Rvk::Core::DSysInfo;

namespace {

// Expected back as the first argument when the hub answers the pending installation.
const QString kId = QString::fromLatin1(kClientIdentity);
// The limit for the polling checks, which end as soon as they hold.
constexpr int kWaitMs = 10000;

// Three operations the daemon lists at start-up.
const QString kPaused = QStringLiteral("org.example.paint:1");   // crashpause, 50 of 200 bytes
const QString kPending = QStringLiteral("org.example.notes:2");  // installation waiting for answers
const QString kFailed = QStringLiteral("org.example.sketch:1");  // download failed

DownLoadManager *downloads()
{
    return DownLoadManager::getInstance(nullptr);
}

UploadLogServiceManager *reports()
{
    return UploadLogServiceManager::instance();
}

// Leaves the name empty, so a name seen later in a row or a signal must have come from the
// daemon's operation and not from this record.
StoreService::_AppBriefInfo makeApp(const QString &key)
{
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.package_version = QStringLiteral("1.0");
    return app;
}

// One operation in the daemon's JSON form, with its sizes as text. Version 3.1 differs from the
// 1.0 of makeApp, which lets a case tell the daemon's data from the control's.
QJsonObject operationJson(const QString &key, const QString &operation, const QString &total = QStringLiteral("0"),
                          const QString &downloaded = QStringLiteral("0"))
{
    return QJsonObject{{QStringLiteral("packagename"), key},
                       {QStringLiteral("operation"), operation},
                       {QStringLiteral("totalSize"), total},
                       {QStringLiteral("downloadedSize"), downloaded},
                       {QStringLiteral("pkgVer"), QStringLiteral("3.1")},
                       {QStringLiteral("name"), key.section(QLatin1Char(':'), 0, 0)}};
}

// The operations sit in an array under "operations" in one object. Their three kinds cover a
// paused download, an installation in progress and a failure, which the hub restores in different
// ways.
QString fixture()
{
    const QJsonArray operations{
        operationJson(kPaused, QStringLiteral("crashpause"), QStringLiteral("200"), QStringLiteral("50")),
        operationJson(kPending, QStringLiteral("pending")),
        operationJson(kFailed, QStringLiteral("downloaderror"), QStringLiteral("4096"), QStringLiteral("1024")),
    };
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("operations"), operations}}).toJson(QJsonDocument::Compact));
}

// The same data as a ready structure, for cases that call the hub directly and skip the bus and
// the parsing. The name "Table" is checked again in the signal that adds the row.
PackageOperation makeOperation(const QString &key, const QString &operation, qint64 total, qint64 downloaded)
{
    PackageOperation op;
    op.packagename = key;
    op.operation = operation;
    op.totalSize = total;
    op.downloadedSize = downloaded;
    op.name = QStringLiteral("Table");
    return op;
}

// The part of a queued report that the cases compare. It leaves out the rest of the task, so a
// difference there does not fail a case.
struct Report
{
    QString key;
    // Kept as a number so that the table in reportKinds can name it directly: there 1 goes with an
    // install, 2 with the download of an update and 3 with a new download.
    int type;
    bool isSuccess;
    int code;
    bool operator==(const Report &o) const
    {
        return key == o.key && type == o.type && isSuccess == o.isSuccess && code == o.code;
    }
};

// Keeps the order of the queue, which matters because held reports must go out in the order they
// came. It reads the queue without emptying it; resetReports does that.
QList<Report> queuedReports()
{
    QList<Report> result;
    for (const UploadLogServiceManager::Task &task : reports()->queuedTasks())
        result.append(Report{task.app.package_name, int(task.type), task.isSuccess, int(task.code)});
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Report)

namespace QTest {
// Lets QCOMPARE print both reports when they differ. Qt Test frees the returned text with
// delete[], so it has to come from qstrdup and not point into a QString.
template <>
char *toString(const Report &r)
{
    // The temporary strings live until the end of this statement, long enough for qstrdup to copy
    // them.
    return qstrdup(QStringLiteral("%1 type %2 success %3 code %4")
                       .arg(r.key)
                       .arg(r.type)
                       .arg(r.isSuccess)
                       .arg(r.code)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestHubRecovery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinControl> m_daemon;
    // Plays the lock service, whose UserChanged signal tells the hub that the session went to
    // another user or came back.
    std::unique_ptr<StandinControl> m_lock;
    // Lives as long as the test object, not for one case: the first case reads what start-up
    // pushed to it, and reloadOnUserSwitch needs the same control still registered.
    std::unique_ptr<RecordingControl> m_pausedControl;
    QTemporaryDir m_dir;
    QString m_login;
    // Makes the package keys of the table cases unique. The hub's statuses are not cleared between
    // cases here, so a repeated key would start from old data.
    int m_counter = 0;

    // Replaces the file that DSysInfo was pointed at. The text reaches the disk when the QFile
    // closes at the end of the function. A failed QVERIFY leaves this helper only; the calling
    // case goes on, though it is marked as failed.
    void writeEdition(const QString &edition)
    {
        QFile file(m_dir.filePath(QStringLiteral("os-version")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[Version]\nEditionName=%1\n").arg(edition).toUtf8());
    }

    // No agreement known, nothing held, nothing queued.
    void resetReports()
    {
        // The order matters: the refusal drops the reports being held, and the second call then
        // leaves the question open again, so that new reports are held and not dropped.
        hub()->slot_agreeValue(QStringLiteral("0"));
        hub()->slot_agreeValue(QString());
        reports()->clearQueuedTasks();
    }

private Q_SLOTS:
    // Sets up everything the hub looks at when it is made: the edition file, the lock service and
    // the daemon with its three operations. Anything added here that start-up depends on has to
    // come before downloads().
    void initTestCase()
    {
        StoreService::registerMetaTypes();
        QVERIFY(m_dir.isValid());
        // Points the edition lookup at a file of the test's own, so the results do not depend on
        // the system that runs it and a case can change the edition.
        DSysInfo::setOsVersionFile(m_dir.filePath(QStringLiteral("os-version")));
        writeEdition(QStringLiteral("Professional"));
        // The name is sent back in the lock service's signal later, where it has to match the user
        // running the test.
        Utils::getLogname(m_login);

        // The lock service runs before the hub's listener follows it.
        const QDBusReply<QStringList> names = QDBusConnection::systemBus().interface()->activatableServiceNames();
        const QString lock1 = QStringLiteral("org.orvane.tlx.LockService1");
        m_lock = std::make_unique<StandinControl>(
            names.isValid() && names.value().contains(lock1) ? lock1 : QStringLiteral("com.orvane.tlx.LockService"));
        QVERIFY2(m_lock->reset(), qPrintable(m_lock->lastError()));
        m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
        // Loaded before the hub exists, because the hub asks for the operations once as it starts;
        // loaded later, that question would find none.
        QVERIFY2(m_daemon->loadPackages(fixture()), qPrintable(m_daemon->lastError()));

        // The download list is there before the daemon link starts, as the
        // main window makes it; its construction creates the hub, which asks
        // the daemon at once.
        downloads();
        // Connects the hub's reports to the report service. The cases on reports read that
        // service's queue, so without this link it would stay empty.
        routeHubReports(hub(), reports());
        m_pausedControl = std::make_unique<RecordingControl>();
        // The control is tied to the paused package before the event loop runs in the first case,
        // so it is registered when the daemon's answer is worked through.
        m_pausedControl->setAppData(makeApp(kPaused));
    }

    // Replaces the path into m_dir, whose directory is removed together with the test object.
    void cleanupTestCase() { DSysInfo::setOsVersionFile(QString()); }

    // Nothing but the hub's construction: statuses, the control and the
    // download list show the three operations.
    void startupRestoresOperations()
    {
        // 50 of 200 bytes is a quarter of the download, and the download takes the first 75
        // points: 50 * 75 / 200 = 18.75, stored as 19.
        const AppStatus paused = makeStatus(AppControlBaseWidget::Paused, 19, 50);
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kPaused), paused, kWaitMs);
        // A pending installation has its download behind it, so it stands at 75, where the
        // installing part begins.
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kPending), makeStatus(AppControlBaseWidget::Installing, 75),
                                  kWaitMs);
        // Compares the status number alone; what the failed download keeps of its progress and
        // bytes is left to operationTable.
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kFailed).status, int(AppControlBaseWidget::DownloadFailed),
                                  kWaitMs);
        // Read without polling: once the hub has the status, the control must have it too.
        QCOMPARE(m_pausedControl->appStatus(), paused);

        // An exact count, which relies on this case running first, before others add rows of their
        // own. Polled because the rows may follow the statuses.
        QTRY_COMPARE_WITH_TIMEOUT(downloads()->getMapAppItem().size(), 3, kWaitMs);
        const QMap<QString, DownLoadManager::Row> rows = downloads()->getMapAppItem();
        QCOMPARE(rows.value(kPaused).state, DlPaused);
        QCOMPARE(rows.value(kPending).state, DlInstalling);
        QCOMPARE(rows.value(kFailed).state, DlDownloadFailed);
        // 3.1 comes from the daemon's list; the control registered for this package says 1.0.
        QCOMPARE(rows.value(kPaused).app.package_version, QStringLiteral("3.1"));
        QCOMPARE(rows.value(kPaused).app.name, QStringLiteral("org.example.paint"));

        // The waiting installation hears that it is being recovered.
        QVERIFY(m_daemon->waitForCall(QStringLiteral("ConfigureInstallPackage"), kWaitMs));
        // The whole argument list is compared, so the identity, the key and the text with its line
        // breaks around it are all fixed.
        QCOMPARE(m_daemon->calls(QStringLiteral("ConfigureInstallPackage")).first().args,
                 (QVariantList{kId, kPending, QStringLiteral("\n[Recovering...]\n")}));
    }

    // One operation as the daemon reports it, over a stored status of
    // downloading at 40 per cent with 400 bytes, error 503 and a message.
    void operationTable_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("downloaded");
        // True puts a row for the package in the download list beforehand, to show that no second
        // one is asked for.
        QTest::addColumn<bool>("rowExists");
        QTest::addColumn<AppStatus>("after");
        QTest::addColumn<int>("rowState"); // -1: no row added

        // The error 503 and this message are in the stored status before the operation arrives,
        // and they stay in each row of the table: an operation changes the status number and, at
        // most, progress and bytes.
        const QString e = QStringLiteral("e");
        auto s = [&e](int status, int progress, qint64 bytes) { return makeStatus(status, progress, bytes, 503, e); };
        // The progress jumps from 40 to 75, as the download part is over; the bytes stay at 400
        // since the operation names none.
        QTest::newRow("install") << "install" << qint64(0) << qint64(0) << false
                                 << s(AppControlBaseWidget::Installing, 75, 400) << int(DlInstalling);
        // Removals change the status but get no row in the download list; the same goes for the
        // next row.
        QTest::newRow("purging") << "purging" << qint64(0) << qint64(0) << false
                                 << s(AppControlBaseWidget::Removing, 40, 400) << -1;
        QTest::newRow("purge") << "purge" << qint64(0) << qint64(0) << false
                               << s(AppControlBaseWidget::WaitingForRemoval, 40, 400) << -1;
        QTest::newRow("download") << "download" << qint64(0) << qint64(0) << false
                                  << s(AppControlBaseWidget::Waiting, 40, 400) << int(DlWaiting);
        // Same operation and same status as the row above, but no click signal, because the
        // package already has its row.
        QTest::newRow("download with a row") << "download" << qint64(0) << qint64(0) << true
                                             << s(AppControlBaseWidget::Waiting, 40, 400) << -1;
        // 50 * 75 / 200 = 18.75 becomes 19. The bytes are replaced by the 50 of the operation, not
        // kept at 400.
        QTest::newRow("crashpause rounds up") << "crashpause" << qint64(200) << qint64(50) << false
                                              << s(AppControlBaseWidget::Paused, 19, 50) << int(DlPaused);
        // With a total of 0 there is nothing to divide by, so the progress stays at 40, yet the
        // bytes still move to the 500 reported.
        QTest::newRow("pause of total 0 keeps progress") << "pause" << qint64(0) << qint64(500) << false
                                                         << s(AppControlBaseWidget::Paused, 40, 500) << int(DlPaused);
        QTest::newRow("pause of negative total keeps progress")
            << "pause" << qint64(-1) << qint64(500) << false << s(AppControlBaseWidget::Paused, 40, 500)
            << int(DlPaused);
        // 300 * 75 / 100 would be 225; the progress stops at 75, the end of the download part,
        // while the bytes show the full 300.
        QTest::newRow("pause past its total") << "pause" << qint64(100) << qint64(300) << false
                                              << s(AppControlBaseWidget::Paused, 75, 300) << int(DlPaused);
        QTest::newRow("downloaderror") << "downloaderror" << qint64(0) << qint64(0) << false
                                       << s(AppControlBaseWidget::DownloadFailed, 40, 400) << int(DlDownloadFailed);
        QTest::newRow("installerror") << "installerror" << qint64(0) << qint64(0) << false
                                      << s(AppControlBaseWidget::InstallFailed, 40, 400) << int(DlInstallFailed);
        // The text is compared with its case: "Download" is not "download". An unknown text leaves
        // the stored status as it was, but it is still pushed and announced once, and no row is
        // added.
        QTest::newRow("unknown text") << "Download" << qint64(0) << qint64(0) << false
                                      << s(AppControlBaseWidget::Downloading, 40, 400) << -1;
    }

    // Hands one operation straight to the hub. The status, the push and the announcement are
    // checked right after the call; only the new row is waited for.
    void operationTable()
    {
        QFETCH(QString, operation);
        QFETCH(qint64, total);
        QFETCH(qint64, downloaded);
        QFETCH(bool, rowExists);
        QFETCH(AppStatus, after);
        QFETCH(int, rowState);

        // A key of its own for each row of the table, since statuses from earlier rows remain in
        // the hub.
        const QString key = QStringLiteral("org.example.table%1:1").arg(++m_counter);
        RecordingControl control;
        control.setAppData(makeApp(key));
        hub()->addAppstatusMapItem(key, makeStatus(AppControlBaseWidget::Downloading, 40, 400, 503, QStringLiteral("e")));
        // The row goes in before the spies are made, so adding it cannot count as a click.
        if (rowExists)
            downloads()->addContent(makeApp(key), DlDownloading);
        control.clearRecords();
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        // The hub does not write to the download list itself: it raises this signal, and the list
        // adds the row on hearing it. Counting the signal shows whether a row was asked for.
        QSignalSpy clicked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);

        hub()->onReceivePackageOperation(makeOperation(key, operation, total, downloaded));

        QCOMPARE(hub()->currentStatus(key), after);
        QCOMPARE(control.statuses(), QList<AppStatus>{after});
        // The plain count works here, as no sentinel is sent and no other package changes during
        // the call.
        QCOMPARE(announced.count(), 1);
        QCOMPARE(clicked.count(), rowState < 0 ? 0 : 1);
        if (rowState >= 0) {
            QCOMPARE(clicked.first().at(0).value<StoreService::AppBriefInfo>().name, QStringLiteral("Table"));
            // The second argument carries the state the new row starts in, for example DlPaused
            // for a crashpause.
            QCOMPARE(clicked.first().at(1).value<EmDownloadState>(), static_cast<EmDownloadState>(rowState));
            QTRY_VERIFY_WITH_TIMEOUT(downloads()->getMapAppItem().contains(key), kWaitMs);
        }
        // Keeps rows from piling up in the shared list. Rows of the table that added none pass
        // through here too.
        downloads()->removeWidget(key);
    }

    // "installing" and an operation without a package key change nothing.
    void operationsThatChangeNothing()
    {
        // Starts from a status with progress and bytes, so a change to any part of it would show.
        const QString key = QStringLiteral("org.example.untouched:1");
        hub()->addAppstatusMapItem(key, makeStatus(AppControlBaseWidget::Downloading, 40, 400));
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        QSignalSpy clicked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);
        hub()->onReceivePackageOperation(makeOperation(key, QStringLiteral("installing"), 100, 100));
        // Without a key there is no package to change. The sizes are valid, so it is the missing
        // key alone that stops the operation.
        hub()->onReceivePackageOperation(makeOperation(QString(), QStringLiteral("pause"), 100, 50));
        QCOMPARE(hub()->currentStatus(key), makeStatus(AppControlBaseWidget::Downloading, 40, 400));
        QCOMPARE(announced.count(), 0);
        QCOMPARE(clicked.count(), 0);
    }

    // Switching to another user and back: the first report changes nothing,
    // the return forgets every status and restores the daemon's operations.
    void reloadOnUserSwitch()
    {
        // The case builds on the restored operations, so it waits for them first and also works
        // when it is run on its own.
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kPaused).status, int(AppControlBaseWidget::Paused), kWaitMs);
        const QString other = QStringLiteral("org.example.other:1");
        // The daemon does not list this package. Once forgotten it cannot come back, which makes
        // it the proof that the reload emptied the statuses.
        hub()->addAppstatusMapItem(other, makeStatus(AppControlBaseWidget::Installed, 0, 99));
        QSignalSpy reloaded(hub(), &DbusSignalReceiverSig::sig_reloadData);
        // The main window's answer to a reload.
        const auto reloadAnswer = connect(hub(), &DbusSignalReceiverSig::sig_reloadData, hub(),
                                          &DbusSignalReceiverSig::updateAllItemData);
        // Removes the question asked at start-up from the record, so that the call awaited further
        // down can only be the one caused by the return.
        QVERIFY(m_daemon->clearCalls());

        // Called directly with false, as for a switch away: no reload is announced and the
        // statuses stay.
        hub()->reloadAllData(false);
        QCOMPARE(reloaded.count(), 0);
        QCOMPARE(hub()->currentStatus(other), makeStatus(AppControlBaseWidget::Installed, 0, 99));

        // Through the lock service: away (false), then back (true).
        m_pausedControl->clearRecords();
        // The lock service reports the user as JSON with a "Name". This name is not the test's own
        // user, so it counts as leaving.
        QVERIFY(m_lock->emitDaemonSignal(QStringLiteral("UserChanged"),
                                         {QStringLiteral(R"({"Name":"someone-else"})")}));
        QVERIFY(m_lock->emitDaemonSignal(QStringLiteral("UserChanged"), {QStringLiteral(R"({"Name":"%1"})").arg(m_login)}));
        // Runs the event loop until the reload is announced. Both user reports are already sent by
        // then, so the count of one below shows that leaving did not cause a reload of its own.
        QVERIFY(reloaded.wait(kWaitMs));
        // Ends the link made for this case, so later ones do not reload the hub through it.
        disconnect(reloadAnswer);
        QCOMPARE(reloaded.count(), 1);

        // Forgotten at once; the registry stays, so the control was reset.
        QCOMPARE(hub()->currentStatus(other), AppStatus());
        // The first push after the return is an empty status; the restored one follows when the
        // daemon has answered. Hence the look at entry 0 and not at the latest.
        QCOMPARE(m_pausedControl->statuses().value(0), AppStatus());
        QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAptOperationList"), kWaitMs));
        const AppStatus paused = makeStatus(AppControlBaseWidget::Paused, 19, 50);
        // The same 19 and 50 as at start-up, though the status was dropped in between, so it was
        // worked out anew from the daemon's answer.
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kPaused), paused, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_pausedControl->appStatus(), paused, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kFailed).status, int(AppControlBaseWidget::DownloadFailed),
                                  kWaitMs);

        // A second "away" report is again nothing but a report.
        reloaded.clear();
        // Leaving once more after a return behaves like the first time: no reload, and the
        // restored status stays in place.
        hub()->reloadAllData(false);
        QCOMPARE(reloaded.count(), 0);
        QCOMPARE(hub()->currentStatus(kPaused), paused);
    }

    // Reports wait for the user's agreement: given, they go out in order;
    // refused, they are dropped, and so is every later one.
    void reportsWaitForAgreement_data()
    {
        // The user's answer in the form the hub receives it: "1" for given, "0" for refused.
        QTest::addColumn<QString>("agreement");
        QTest::addColumn<bool>("sent");
        QTest::newRow("given") << QStringLiteral("1") << true;
        QTest::newRow("refused") << QStringLiteral("0") << false;
    }

    void reportsWaitForAgreement()
    {
        QFETCH(QString, agreement);
        QFETCH(bool, sent);
        // The answer has to be open at the start, or the two reports below would be sent or
        // dropped at once and none would be held.
        resetReports();
        const QString installed = QStringLiteral("org.example.held1:1");
        const QString downloaded = QStringLiteral("org.example.held2:1");
        QSignalSpy queued(reports(), &UploadLogServiceManager::taskQueued);

        // The last argument tells the stage: 1 belongs to the installation and 0 to the download.
        // So Installed with 1 stands for a finished install, and Installing with 0 on the next
        // line for a finished download.
        hub()->onCheckNeedUpload(makeApp(installed), makeStatus(AppControlBaseWidget::Installed), 1);
        hub()->onCheckNeedUpload(makeApp(downloaded), makeStatus(AppControlBaseWidget::Installing, 75), 0);
        QVERIFY(!hub()->onCheckCanUpload());
        // Both are held and neither has reached the queue, as the next line confirms.
        QCOMPARE(hub()->heldReportCount(), 2);
        QCOMPARE(queued.count(), 0);

        // The answer settles the held reports within this call, so the checks follow without
        // waiting.
        hub()->slot_agreeValue(agreement);
        QCOMPARE(hub()->heldReportCount(), 0);
        QCOMPARE(hub()->onCheckCanUpload(), sent);
        // In the order they were handed in. The second is a new download, as the store has no
        // installed version of that package.
        const QList<Report> held{Report{installed, UploadLogServiceManager::InstallReport, true, 0},
                                 Report{downloaded, UploadLogServiceManager::NewDownloadReport, true, 0}};
        QCOMPARE(queuedReports(), sent ? held : QList<Report>());
        QCOMPARE(queued.count(), sent ? 2 : 0);

        // A later report goes out at once, or is dropped at once.
        hub()->onCheckNeedUpload(makeApp(installed), makeStatus(AppControlBaseWidget::InstallFailed), 1);
        QCOMPARE(hub()->heldReportCount(), 0);
        // With the agreement given, the two held reports plus this one make three; after a refusal
        // the queue is still empty.
        QCOMPARE(queuedReports().size(), sent ? 3 : 0);
        resetReports();
    }

    // Which report each step stands for, with the agreement given.
    void reportKinds_data()
    {
        // Given as plain numbers, explained by the row names: 5 is a failed download, 8
        // installing, 6 a failed install, 9 installed, 13 installed with nothing to open and 3
        // downloading.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("installedBefore");
        QTest::addColumn<int>("type"); // 0: no report
        QTest::addColumn<bool>("isSuccess");
        QTest::addColumn<int>("code");
        // A failed download passes on the error of its status, here 503.
        QTest::newRow("download failed") << 5 << 0 << false << 3 << false << 503;
        // The same step with an earlier version installed: the type turns from 3 to 2, because it
        // was an update that failed.
        QTest::newRow("download failed, update") << 5 << 0 << true << 2 << false << 503;
        QTest::newRow("download ended") << 8 << 0 << false << 3 << true << 0;
        QTest::newRow("download of an update ended") << 8 << 0 << true << 2 << true << 0;
        // Status 8 again, but with state 1. The end of the download is reported when installing
        // begins with state 0; the later steps of the installation add no report.
        QTest::newRow("installing, later step") << 8 << 1 << false << 0 << false << 0;
        // The code is 0 although the status carries 503: that error belongs to the download and is
        // not passed on for an install.
        QTest::newRow("install failed") << 6 << 1 << false << 1 << false << 0;
        QTest::newRow("installed") << 9 << 1 << false << 1 << true << 0;
        QTest::newRow("installed, nothing to open") << 13 << 1 << false << 1 << true << 0;
        QTest::newRow("downloading") << 3 << 0 << false << 0 << false << 0;
    }

    void reportKinds()
    {
        QFETCH(int, status);
        QFETCH(int, state);
        QFETCH(bool, installedBefore);
        QFETCH(int, type);
        QFETCH(bool, isSuccess);
        QFETCH(int, code);
        resetReports();
        // With the agreement given, a report goes straight to the queue, so an empty queue means
        // that the step has none.
        hub()->slot_agreeValue(QStringLiteral("1"));
        const QString key = QStringLiteral("org.example.kind%1:1").arg(++m_counter);
        // An installed version in the store is what makes a download count as an update.
        if (installedBefore)
            store()->addLocalPackageVersionMapItem(key, QStringLiteral("1.0"));

        // Each row passes error 503 in the status, also the successful ones, which shows that
        // success is reported with code 0 whatever the status holds.
        hub()->onCheckNeedUpload(makeApp(key), makeStatus(status, 0, 0, 503), state);

        const QList<Report> expected = type ? QList<Report>{Report{key, type, isSuccess, code}} : QList<Report>();
        QCOMPARE(queuedReports(), expected);
        // Takes back the version set above, also for rows that set none, so the store is left as
        // it was found.
        store()->removeLocalPackgeVersionMapItem(key);
        resetReports();
    }

    // Edition 3 never reports, even with the agreement given.
    void editionWithoutReports()
    {
        resetReports();
        // The agreement is there, so the edition alone can be the reason that nothing is sent.
        hub()->slot_agreeValue(QStringLiteral("1"));
        // The edition is changed while the hub is running, so the case also requires that it is
        // looked up at the time of the report and not remembered from start-up.
        writeEdition(QStringLiteral("Community"));
        hub()->onCheckNeedUpload(makeApp(QStringLiteral("org.example.edition:1")),
                                 makeStatus(AppControlBaseWidget::Installed), 1);
        // Put back before the checks, since a failing check returns at once and would leave the
        // other edition in place for what follows.
        writeEdition(QStringLiteral("Professional"));
        QVERIFY(queuedReports().isEmpty());
        // The report is dropped, not held: otherwise it would go out with a later agreement.
        QCOMPARE(hub()->heldReportCount(), 0);
        resetReports();
    }
};

QTEST_MAIN(TestHubRecovery)
#include "tst_hubrecovery.moc"
