// Progress reports turned into statuses, run between private buses with no
// package daemon: the package query after an installation fails.

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "hubfixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>


using namespace HubFixtures;

namespace {

const QString kMain = QStringLiteral("com.orvane.ware-loft.client");

StoreService::_AppBriefInfo makeApp(const QString &key, const QString &version = QStringLiteral("1.0"))
{
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.package_version = version;
    return app;
}

// Expected messages come from the lookup in Utils, so the tables check which error code was chosen
// and survive a rewording of the messages.
QString text(int code)
{
    return Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(code));
}

// Used for the failure output of QVERIFY2. The message is filled in last because each arg()
// replaces the lowest marker left: a "%2" inside a message inserted earlier would be overwritten
// by the next value.
QString describe(const AppStatus &s)
{
    return QStringLiteral("status %1 progress %2 bytes %3 code %4 message '%5'")
        .arg(s.status)
        .arg(s.progress)
        .arg(s.bytes)
        .arg(s.errorCode)
        .arg(s.message);
}

} // namespace

// Statuses appear as plain numbers: 0 normal, 1 waiting, 2 waiting for removal, 3 downloading, 4
// removing, 5 download failed, 6 installation failed, 7 removal failed, 8 installing, 9 installed,
// 10 removed, 11 paused, 12 update on offer, 13 installed with nothing to open. The hub, the store
// and the download list outlive each test, so tests are kept apart by their keys and by cleanup().
class TestHubProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void progressScale_data();
    void progressScale();
    void unknownInstallCodeWarnsOnce();
    void downloadRowAnnouncedOnce();
    void installedRegistration_data();
    void installedRegistration();
    void hookCompletionWithNewerCatalogueVersion();
    void hookCompletionWithoutNewerVersion();
    void hookCompletionAfterAnotherOperationBegan_data();
    void hookCompletionAfterAnotherOperationBegan();

private:
    QString m_key;
    // Never reset, so a key is not used twice in one run.
    int m_round = 0;
};

// Runs once before all tests. The types have to be registered before signals carrying them are
// queued or recorded by a spy.
void TestHubProgress::initTestCase()
{
    StoreService::registerMetaTypes();
    QVERIFY(hub());
    // Creates the shared list up front: downloadRowAnnouncedOnce waits for a row that the list
    // adds on a signal, and a list created after that signal would miss it.
    DownLoadManager::getInstance(nullptr);
}

// Qt Test calls this before every data row as well as every plain test, so each row of a table
// starts with a package the hub has no status for.
void TestHubProgress::init()
{
    // A fresh key per test: the hub keeps every key it has seen.
    m_key = QStringLiteral("org.example.progress%1:1").arg(++m_round);
}

// Fresh keys do not empty the store's map of updates, which several tests fill. Qt Test also runs
// this after a failed test, so leftovers do not reach the next one.
void TestHubProgress::cleanup()
{
    store()->clearUpdateableAppMap();
}

// Each row gives a stored status, one report and the status that must result. A new row belongs in
// the list below and is then run both with and without a control.
void TestHubProgress::progressScale_data()
{
    QTest::addColumn<bool>("withControl");
    QTest::addColumn<AppStatus>("stored");
    QTest::addColumn<int>("state");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<qlonglong>("done");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<AppStatus>("expected");
    QTest::addColumn<bool>("output"); // aptOutputRead is emitted

    const AppStatus zero;
    // The 400 bytes differ from the totals and amounts in the rows that start from here, so the
    // result shows whether the byte count was kept or taken from the report.
    const AppStatus downloading = makeStatus(3, 40, 400);
    const AppStatus installing = makeStatus(8, 80, 400);
    const QString network = text(503);
    const QString general = text(500);
    // Holds the columns that differ from row to row; withControl is added by the loop at the end.
    struct Row
    {
        const char *name;
        AppStatus stored;
        // 0 reports the download and 1 the installation.
        int state;
        qlonglong total;
        // The amount done out of the total; -1 reports a failure, which resets progress and bytes
        // to 0.
        qlonglong done;
        // A failed download carries its code at the top level, {"code":503}, while a failed
        // installation nests it, {"code":{"code":502}}. A top-level 502 in an installation report
        // therefore counts as no code and gives 500.
        QString msg;
        AppStatus expected;
        // True for every installation row and false for every download row: the text of a download
        // report is not passed on as output, even when it fails.
        bool output;
    };
    // Fractions are dropped. A download of 10 of 100 is 10 * 75 / 100 = 7; 5 of 100 would be 3, so
    // a stored 7 stays while the bytes still become 5. Installing 50 of 100 is 75 + 50 * 25 / 100
    // = 87, even after 99. A finished download turns to installing at 75 and keeps the bytes
    // stored before. The row with 1000000000000 of 1 has a result too large for an int, so it must
    // be clamped before it is narrowed.
    const QList<Row> rows{
        // Download phase: 0 to 75, never lowered.
        {"download 10 of 100", zero, 0, 100, 10, {}, makeStatus(3, 7, 10), false},
        {"download 5 of 100 after 7 percent", makeStatus(3, 7, 10), 0, 100, 5, {}, makeStatus(3, 7, 5), false},
        {"download 99 of 100", zero, 0, 100, 99, {}, makeStatus(3, 74, 99), false},
        {"download complete", makeStatus(3, 74, 99), 0, 100, 100, {}, makeStatus(8, 75, 99), false},
        {"download 76/75 of total clamped", makeStatus(3, 50, 50), 0, 75, 76, {}, makeStatus(8, 75, 50), false},
        {"download far past total clamped", downloading, 0, 1, 1000000000000LL, {}, makeStatus(8, 75, 400), false},
        {"download total 0 keeps progress", downloading, 0, 0, 500, {}, makeStatus(3, 40, 500), false},
        {"download total negative keeps progress", downloading, 0, -5, 500, {}, makeStatus(3, 40, 500), false},
        // Download failures: the daemon's code, else 500; never a success code.
        {"download failed 503", downloading, 0, 100, -1, QStringLiteral(R"({"code":503,"output":"o","error":"e"})"),
         makeStatus(5, 0, 0, 503, network), false},
        {"download failed 507", downloading, 0, 100, -1, QStringLiteral(R"({"code":507})"),
         makeStatus(5, 0, 0, 507, text(507)), false},
        {"download failed empty message", downloading, 0, 100, -1, {}, makeStatus(5, 0, 0, 500, general), false},
        {"download failed not JSON", downloading, 0, 100, -1, QStringLiteral("broken pipe"),
         makeStatus(5, 0, 0, 500, general), false},
        {"download failed code 0", downloading, 0, 100, -1, QStringLiteral(R"({"code":0})"),
         makeStatus(5, 0, 0, 500, general), false},
        {"download failed code 200", downloading, 0, 100, -1, QStringLiteral(R"({"code":200})"),
         makeStatus(5, 0, 0, 500, general), false},
        {"download failed without code", downloading, 0, 100, -1, QStringLiteral(R"({"output":"o"})"),
         makeStatus(5, 0, 0, -1, text(-1)), false},
        {"download failed unknown code", downloading, 0, 100, -1, QStringLiteral(R"({"code":508})"),
         makeStatus(5, 0, 0, -1, text(-1)), false},
        // Installation phase: 75 to 100, set by each report.
        {"install 1 of 100", makeStatus(8, 75, 99), 1, 100, 1, {}, makeStatus(8, 75, 99), true},
        {"install 99 of 100", makeStatus(8, 75, 99), 1, 100, 99, {}, makeStatus(8, 99, 99), true},
        {"install 50 of 100 after 99", makeStatus(8, 99, 99), 1, 100, 50, {}, makeStatus(8, 87, 99), true},
        {"install total -1 changes nothing", installing, 1, -1, 3, QStringLiteral("Setting up"), installing, true},
        {"install total 0 keeps progress", installing, 1, 0, 3, {}, installing, true},
        {"install total negative keeps progress", installing, 1, -7, 3, {}, installing, true},
        // Installation failures: 500 unless the inner code names another failure.
        {"install failed 502", installing, 1, 100, -1, QStringLiteral(R"({"code":{"code":502},"output":"o"})"),
         makeStatus(6, 0, 0, 502, text(502)), true},
        {"install failed 500", installing, 1, 100, -1, QStringLiteral(R"({"code":{"code":500}})"),
         makeStatus(6, 0, 0, 500, general), true},
        {"install failed inner 200", installing, 1, 100, -1, QStringLiteral(R"({"code":{"code":200}})"),
         makeStatus(6, 0, 0, 500, general), true},
        {"install failed inner 0", installing, 1, 100, -1, QStringLiteral(R"({"code":{"code":0}})"),
         makeStatus(6, 0, 0, 500, general), true},
        {"install failed without inner code", installing, 1, 100, -1, QStringLiteral(R"({"code":502})"),
         makeStatus(6, 0, 0, 500, general), true},
        {"install failed inner code text", installing, 1, 100, -1, QStringLiteral(R"({"code":{"code":"502"}})"),
         makeStatus(6, 0, 0, 500, general), true},
        {"install failed not JSON", installing, 1, 100, -1, QStringLiteral("E: dpkg was interrupted"),
         makeStatus(6, 0, 0, 500, general), true},
        {"install failed empty message", installing, 1, 100, -1, {}, makeStatus(6, 0, 0, 500, general), true},
        // No daemon answers the package query: the package stays installed.
        {"install complete, package query fails", makeStatus(8, 99, 99), 1, 4096, 4096, {},
         makeStatus(9, 0, 4096), true},
    };
    // What the hub stores must not depend on a control being there, so both passes expect the same
    // status.
    for (const bool withControl : {true, false}) {
        for (const Row &row : rows) {
            // The suffix keeps the tags of the two passes apart, so that a failing row can be told
            // from its twin and run alone.
            const QByteArray name = QByteArray(row.name) + (withControl ? " / shown" : " / not shown");
            QTest::newRow(name.constData()) << withControl << row.stored << row.state << row.total << row.done
                                            << row.msg << row.expected << row.output;
        }
    }
}

// Stores the starting status, sends one report and compares the result in three places: the hub's
// map, the control if there is one, and the emitted signals.
void TestHubProgress::progressScale()
{
    QFETCH(bool, withControl);
    QFETCH(AppStatus, stored);
    QFETCH(int, state);
    QFETCH(qlonglong, total);
    QFETCH(qlonglong, done);
    QFETCH(QString, msg);
    QFETCH(AppStatus, expected);
    QFETCH(bool, output);

    // Without a control no object exists at all, which is the case of a package nobody shows.
    std::unique_ptr<RecordingControl> control;
    if (withControl) {
        control = std::make_unique<RecordingControl>();
        control->setAppData(makeApp(m_key));
    }
    // Stored after the control is bound and before its records are cleared, so what the control
    // heard of the starting status is not counted as an effect of the report.
    hub()->addAppstatusMapItem(m_key, stored);
    if (control)
        control->clearRecords();

    // The spies start after the starting status is stored, so they count signals of the report
    // alone.
    QSignalSpy outputs(hub(), &DbusSignalReceiverSig::aptOutputRead);
    QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
    QSignalSpy installedSignal(hub(), &DbusSignalReceiverSig::sigInstallPackageSuccess);
    hub()->onReceiveDownLoadProgressChanged(QStringLiteral("orvane-ware-loft"), m_key, state, total, done, msg);
    // The end of an installation is decided once the daemon has answered.
    QTRY_COMPARE(announced.count(QVariantList{m_key}), 1);

    const AppStatus now = hub()->currentStatus(m_key);
    QVERIFY2(now == expected, qPrintable(describe(now) + QStringLiteral(" expected ") + describe(expected)));
    // The status already equals the expected one here, so this guards the table itself: a row that
    // expected a failure with a success code, 0 or 200, would fail.
    QVERIFY(now.status == 5 || now.status == 6 ? (now.errorCode != 0 && now.errorCode != 200) : true);
    if (control) {
        // One report reaches the control exactly once, with the same status the hub stored. The
        // installed signal comes for status 9 and no other.
        QCOMPARE(control->statuses().size(), 1);
        QVERIFY2(control->statuses().constFirst() == expected, qPrintable(describe(control->statuses().constFirst())));
        QCOMPARE(installedSignal.size(), expected.status == 9 ? 1 : 0);
    } else {
        // Even the row that ends the installation sends no installed signal when no control shows
        // the package.
        QCOMPARE(installedSignal.size(), 0);
    }
    QCOMPARE(outputs.size(), output ? 1 : 0);
    // The message is passed on unparsed, whether it is JSON, plain text or empty.
    if (output)
        QCOMPARE(outputs.constFirst(), (QVariantList{m_key, msg}));
    QCOMPARE(announced.count(QVariantList{m_key}), 1);
}

// The same code 508 gives -1 when a download fails, but an installation falls back to 500. The
// lookup must still log the unknown code, and once for the one report.
void TestHubProgress::unknownInstallCodeWarnsOnce()
{
    hub()->addAppstatusMapItem(m_key, makeStatus(8, 80));
    // Capturing starts after the status is stored, so it covers the failing report alone.
    MessageCapture capture;
    hub()->onReceiveDownLoadProgressChanged({}, m_key, 1, 100, -1, QStringLiteral(R"({"code":{"code":508}})"));
    QCOMPARE(hub()->currentStatus(m_key), makeStatus(6, 0, 0, 500, text(500)));
    QCOMPARE(capture.count(QtWarningMsg, kMain, QStringLiteral("Unknown download error code:")), 1);
}

void TestHubProgress::downloadRowAnnouncedOnce()
{
    RecordingControl control;
    control.setAppData(makeApp(m_key));
    // The signal belongs to a shared object and not to the hub, so its count covers all packages;
    // this is what lets the hidden package below be checked with the same spy.
    QSignalSpy clicked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);
    hub()->onReceiveDownLoadProgressChanged({}, m_key, 0, 100, 10, {});
    // Checked with no event loop in between: the signal is emitted inside the report call, and
    // only the list's handling of it is queued.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.constFirst().at(0).value<StoreService::AppBriefInfo>().package_name, m_key);
    QCOMPARE(clicked.constFirst().at(1).value<EmDownloadState>(), DlDownloading);
    // The list adds its row from the queued signal.
    QTRY_VERIFY(DownLoadManager::getInstance(nullptr)->getMapAppItem().contains(m_key));
    // The list has its row by now, so a second report must not ask for another.
    hub()->onReceiveDownLoadProgressChanged({}, m_key, 0, 100, 20, {});
    QCOMPARE(clicked.size(), 1);

    // A package nobody shows gets no row from its reports.
    const QString hidden = m_key + QStringLiteral("x");
    // The status is still tracked, 10 * 75 / 100 = 7, although no row is asked for.
    hub()->onReceiveDownLoadProgressChanged({}, hidden, 0, 100, 10, {});
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(hub()->currentStatus(hidden), makeStatus(3, 7, 10));
}

// Normal and removed packages become installed, while a pending or running operation keeps its
// status. Force lets the registration end an installation but does not override a removal.
void TestHubProgress::installedRegistration_data()
{
    QTest::addColumn<AppStatus>("stored");
    QTest::addColumn<bool>("updatable");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("expected");
    // False means that nothing happens at all: no status for the control, no announcement, and the
    // stored bytes stay.
    QTest::addColumn<bool>("pushed");

    QTest::newRow("normal becomes installed") << makeStatus(0) << false << false << 9 << true;
    QTest::newRow("removed becomes installed") << makeStatus(10) << false << false << 9 << true;
    QTest::newRow("downloading keeps its status") << makeStatus(3, 30) << false << false << 3 << false;
    QTest::newRow("waiting keeps its status") << makeStatus(1) << false << false << 1 << false;
    QTest::newRow("installing forced") << makeStatus(8, 80) << false << true << 9 << true;
    QTest::newRow("removing keeps its status even forced") << makeStatus(4) << false << true << 4 << false;
    QTest::newRow("waiting for removal keeps its status") << makeStatus(2) << false << false << 2 << false;
    // The stored 0 has become 12 through the store before the registration runs, so 12 is the
    // status that must survive.
    QTest::newRow("update on offer keeps its status") << makeStatus(0) << true << false << 12 << false;
}

void TestHubProgress::installedRegistration()
{
    QFETCH(AppStatus, stored);
    QFETCH(bool, updatable);
    QFETCH(bool, force);
    QFETCH(int, expected);
    QFETCH(bool, pushed);

    RecordingControl control;
    control.setAppData(makeApp(m_key));
    // Stored before the update is added, since the update replaces this status with 12; the other
    // way round the test would start from 0.
    hub()->addAppstatusMapItem(m_key, stored);
    // The store shows the update on offer (12).
    if (updatable)
        store()->addUpdateableAppMapItem(m_key, makeApp(m_key, QStringLiteral("2.0")));
    // Both steps above can reach the control, so its records are cleared just before the call
    // under test.
    control.clearRecords();
    QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);

    hub()->insertInstallSuccessList(m_key, 2048, force);

    const AppStatus now = hub()->currentStatus(m_key);
    QCOMPARE(now.status, expected);
    // 2048 is the size given with the registration. When the registration is refused, the size
    // must be ignored together with the status.
    QCOMPARE(now.bytes, pushed ? qint64(2048) : stored.bytes);
    QCOMPARE(control.statusCodes(), pushed ? QList<int>{9} : QList<int>{});
    // Counts announcements for any package, so one for a wrong key would fail too.
    QCOMPARE(announced.size(), pushed ? 1 : 0);
}

// The installed version is 1.0 and the catalogue has 2.0, so the hook's answer reveals an update
// while a download of the package is running.
void TestHubProgress::hookCompletionWithNewerCatalogueVersion()
{
    RecordingControl control;
    StoreService::_AppBriefInfo shown = makeApp(m_key);
    control.setAppData(shown);
    hub()->addAppstatusMapItem(m_key, makeStatus(3, 30, 300));
    control.clearRecords();

    StoreService::_AppBriefInfo latest = makeApp(m_key, QStringLiteral("2.0"));
    // An id of its own shows later that this very catalogue record ended up in the store's map.
    latest.id = QStringLiteral("app-7");
    QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
    // The clock is read after status 3 was stored, so the download counts as older than the hook
    // and keeps its status all the same.
    hub()->onInstallHookLatestInfo(m_key, {}, QStringLiteral("1.0"), QStringLiteral("8192"), {}, {{m_key, latest}},
                                   true, hub()->statusClock());
    // The results are read only after this has succeeded.
    QVERIFY(settleListBuilds());

    // A running operation keeps its status in the map; the controls hear of the update.
    QCOMPARE(hub()->currentStatus(m_key).status, 3);
    QCOMPARE(control.notifies().size(), 1);
    // The control is told 12 while the map still says 3, so the two differ on purpose here. The
    // bytes come from the size text "8192".
    QCOMPARE(control.notifies().constFirst().status.status, 12);
    QCOMPARE(control.notifies().constFirst().status.bytes, qint64(8192));
    QCOMPARE(control.notifies().constFirst().info.package_version, QStringLiteral("2.0"));
    QVERIFY(store()->getUpdatableAppMap().contains(m_key));
    QCOMPARE(store()->getOnTheShelvesAppMap().value(m_key).id, QStringLiteral("app-7"));
    QCOMPARE(announced.count(QVariantList{m_key}), 1);
}

void TestHubProgress::hookCompletionWithoutNewerVersion()
{
    RecordingControl control;
    control.setAppData(makeApp(m_key));
    hub()->addAppstatusMapItem(m_key, makeStatus(8, 99, 99));
    control.clearRecords();
    // A leftover offer of the version that is now installed; the hook's answer has to remove it.
    store()->addUpdateableAppMapItem(m_key, makeApp(m_key, QStringLiteral("1.0")));

    QSignalSpy cards(hub(), &DbusSignalReceiverSig::appManagerCardItemUpdate);
    hub()->onInstallHookLatestInfo(m_key, {}, QStringLiteral("1.0"), QStringLiteral("not a number"), {},
                                   {{m_key, makeApp(m_key, QStringLiteral("1.0"))}}, true, hub()->statusClock());
    QVERIFY(settleListBuilds());

    // Nothing to open: 13, the size text unreadable gives 0.
    const AppStatus now = hub()->currentStatus(m_key);
    QCOMPARE(now.status, 13);
    QCOMPARE(now.bytes, qint64(0));
    QVERIFY(!store()->getUpdatableAppMap().contains(m_key));
    QCOMPARE(control.notifies().size(), 1);
    QCOMPARE(control.notifies().constFirst().status.status, 13);
    // One row without desktop files.
    QCOMPARE(cards.size(), 1);
    // The signal carries rows grouped by package key, since a package can have several.
    const auto map = cards.constFirst().at(0).value<QMap<QString, QList<StoreService::LocalAppBriefInfo>>>();
    QCOMPARE(map.keys(), QStringList{m_key});
    QCOMPARE(map.value(m_key).size(), 1);
    // With no desktop file to name, the row's key is the package key followed by empty brackets.
    QCOMPARE(map.value(m_key).constFirst().desktopKey, m_key + QStringLiteral("[]"));
}

// Three groups: normal, installing and installation failed turn installed even if stored after the
// hook; waiting, downloading, paused and removing statuses stay; download failed, removal failed
// and removed depend on the order, staying if stored after the hook and turning installed if
// stored before it.
void TestHubProgress::hookCompletionAfterAnotherOperationBegan_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("storedAfterHook");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("pushed");
    QTest::newRow("installing turns installed") << 8 << true << 13 << true;
    QTest::newRow("normal turns installed") << 0 << true << 13 << true;
    QTest::newRow("a new download keeps waiting") << 1 << true << 1 << true;
    QTest::newRow("a new download keeps downloading") << 3 << true << 3 << true;
    QTest::newRow("a paused download stays paused") << 11 << true << 11 << true;
    QTest::newRow("a removal keeps waiting for removal") << 2 << true << 2 << true;
    QTest::newRow("a removal keeps removing") << 4 << true << 4 << true;
    // The one row without a notification: the package is gone, so the late answer is dropped. In
    // the other rows that keep their status, the control is still notified, with the kept status.
    QTest::newRow("a removal ended after the hook stays removed") << 10 << true << 10 << false;
    QTest::newRow("removed before the hook turns installed") << 10 << false << 13 << true;
    QTest::newRow("a download failed after the hook stays failed") << 5 << true << 5 << true;
    QTest::newRow("a removal failed after the hook stays failed") << 7 << true << 7 << true;
    QTest::newRow("download failed before the hook turns installed") << 5 << false << 13 << true;
    QTest::newRow("remove failed before the hook turns installed") << 7 << false << 13 << true;
    QTest::newRow("install failed after the hook turns installed") << 6 << true << 13 << true;
}

// The hook's answer of an earlier install may come after the next operation
// of the package has begun, or even ended: that operation keeps its status.
void TestHubProgress::hookCompletionAfterAnotherOperationBegan()
{
    QFETCH(int, stored);
    QFETCH(bool, storedAfterHook);
    QFETCH(int, expected);
    QFETCH(bool, pushed);
    RecordingControl control;
    control.setAppData(makeApp(m_key));
    // The test relies on storing a status moving this clock on. A hook time read before the store
    // makes the status the newer of the two.
    const quint64 beforeStore = hub()->statusClock();
    hub()->addAppstatusMapItem(m_key, makeStatus(stored, 40, 400));
    // Read after the store, the clock has already counted the status, so the status counts as
    // older than the hook.
    const quint64 hookAt = storedAfterHook ? beforeStore : hub()->statusClock();
    control.clearRecords();

    hub()->onInstallHookLatestInfo(m_key, {}, QStringLiteral("1.0"), QStringLiteral("2048"), {},
                                   {{m_key, makeApp(m_key, QStringLiteral("1.0"))}}, true, hookAt);
    QVERIFY(settleListBuilds());

    QCOMPARE(hub()->currentStatus(m_key).status, expected);
    QCOMPARE(control.notifies().size(), pushed ? 1 : 0);
    // Without a notification the list is empty and constFirst() must not be called.
    if (pushed)
        QCOMPARE(control.notifies().constFirst().status.status, expected);
}

// The download list is a widget, so the generated main has to create a full QApplication before
// the tests run.
QTEST_MAIN(TestHubProgress)
#include "tst_hubprogress.moc"
