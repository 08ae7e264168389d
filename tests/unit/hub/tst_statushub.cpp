/*
 * Tests the status hub, which keeps one AppStatus for each package key and a registry of the
 * controls that show that package. A typical change is stored, pushed to the registered controls
 * in order and then announced through checkCurrentStatus; the tests fix which calls leave out the
 * storing or the announcement, and what an empty key does. Controls and receivers may call back
 * into the hub or delete one another during a push. RecordingControl and signal spies collect what
 * was delivered, and MessageCapture counts log lines. The hub, the store and the signal manager
 * outlive each test, so every test works with a key of its own.
 */
#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "watchdog.h"
#include "hubfixtures.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <memory>


using namespace HubFixtures;

namespace {

const QString kMain = QStringLiteral("com.orvane.ware-loft.client");
const QString kPerformance = QStringLiteral("com.orvane.ware-loft.client.performance");

// Whatever filter was in place before this one, kept so that it can still be applied first.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// The tests run with debug output off; the performance markers are debug lines.
void enablePerformanceMarkers(QLoggingCategory *category)
{
    // installFilter() runs the new filter over the categories that already exist before it
    // returns, so this pointer is still null during that first pass.
    if (g_previousFilter)
        g_previousFilter(category);
    // Comes after the previous filter, which might otherwise switch the category off again.
    if (kPerformance == QLatin1String(category->categoryName()))
        category->setEnabled(QtDebugMsg, true);
}

StoreService::_AppBriefInfo makeApp(const QString &key, const QString &version = QStringLiteral("1.0"),
                                    const QString &name = {})
{
    // Three fields are enough here: the key ties the record to its package, the version decides
    // whether a shelved record is replaced, and the name shows which control a record came from.
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.package_version = version;
    app.name = name;
    return app;
}

// A control registered for `key` whose registration read is already forgotten.
std::unique_ptr<RecordingControl> registeredControl(const QString &key, const QString &name = {})
{
    auto control = std::make_unique<RecordingControl>();
    // Giving the control its data is what registers it with the hub under the package key.
    control->setAppData(makeApp(key, QStringLiteral("1.0"), name));
    control->clearRecords();
    return control;
}

// Names the hub calls that push a status, so that one test body can run them all from a data
// table.
enum class Op { SetAppStatus, AddAppstatusMapItem, SetWaitForReply, SetPreporeInstall, SetStartRemove, SetRecovery, SetOperationFailed };

void runOp(Op op, const QString &key)
{
    // Each case stores or shows a status different enough from an empty one for a missing push to
    // be noticed. The expected code for each is in pushesEachControlThenAnnounces_data().
    switch (op) {
    case Op::SetAppStatus:
        hub()->setAppStatus(key, makeStatus(AppControlBaseWidget::Downloading, 30));
        break;
    case Op::AddAppstatusMapItem:
        hub()->addAppstatusMapItem(key, makeStatus(AppControlBaseWidget::UpdateAvailable));
        break;
    case Op::SetWaitForReply:
        hub()->setWaitForReply(key);
        break;
    case Op::SetPreporeInstall:
        hub()->setPreporeInstall(key);
        break;
    case Op::SetStartRemove:
        hub()->setStartRemove(key);
        break;
    case Op::SetRecovery:
        hub()->setRecovery(key);
        break;
    case Op::SetOperationFailed:
        hub()->setOperationFailed(key, AppControlBaseWidget::DownloadFailed, 503, QStringLiteral("net"));
        break;
    }
}

} // namespace

// Lets Op be a test data column. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Op)

class TestStatusHub : public QObject
{
    Q_OBJECT

private:
    // Fresh for each test and each data row, since init() runs before every one of them.
    QString m_key;
    int m_counter = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the first test, because the tests that count performance markers would
        // otherwise see none.
        g_previousFilter = QLoggingCategory::installFilter(&enablePerformanceMarkers);
        // The result is not used; the call puts the first use of the hub ahead of the first test.
        hub();
    }

    void init()
    {
        // The counter gives hubpkg1:1, then hubpkg2:1 and so on. cleanup() does not empty the
        // store, so reusing a key would let one test see another's records.
        m_key = QStringLiteral("hubpkg%1:1").arg(++m_counter);
        // Starts each test as if the shelf had not been read yet; a test that needs
        // updateItemData() to reach the store sets this to true itself.
        SignalManagerSingleton::getInstance()->setIsMainWindowgetLocalOnTheShelvesThreadFinish(false);
    }

    void cleanup()
    {
        // Deliver whatever a test left queued before the next one starts.
        QCoreApplication::processEvents();
        // Comes after the queued events, which could still change a status. It leaves the registry
        // alone, but the controls of a test are its locals and are gone by now.
        hub()->clear();
    }

    void pushesEachControlThenAnnounces_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("announced");
        QTest::newRow("setAppStatus") << Op::SetAppStatus << int(AppControlBaseWidget::Downloading) << true;
        // Two of the calls push without announcing: this one and setStartRemove.
        QTest::newRow("addAppstatusMapItem") << Op::AddAppstatusMapItem << int(AppControlBaseWidget::UpdateAvailable) << false;
        QTest::newRow("setWaitForReply") << Op::SetWaitForReply << int(AppControlBaseWidget::Waiting) << true;
        QTest::newRow("setPreporeInstall") << Op::SetPreporeInstall << int(AppControlBaseWidget::Waiting) << true;
        QTest::newRow("setStartRemove") << Op::SetStartRemove << int(AppControlBaseWidget::WaitingForRemoval) << false;
        QTest::newRow("setRecovery") << Op::SetRecovery << int(AppControlBaseWidget::Waiting) << true;
        QTest::newRow("setOperationFailed") << Op::SetOperationFailed << int(AppControlBaseWidget::DownloadFailed) << true;
    }

    void pushesEachControlThenAnnounces()
    {
        QFETCH(Op, op);
        QFETCH(int, shown);
        QFETCH(bool, announced);
        // One list takes both pushes and announcements, so their relative order can be compared.
        // It is declared before the controls because their callbacks refer to it.
        QStringList events;
        auto first = registeredControl(m_key);
        auto second = registeredControl(m_key);
        first->setOnStatus([&](const AppStatus &s) { events << QStringLiteral("first:%1").arg(s.status); });
        second->setOnStatus([&](const AppStatus &s) { events << QStringLiteral("second:%1").arg(s.status); });
        const auto connection = connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this,
                                        [&](const QString &key) { events << QStringLiteral("announce:") + key; });

        runOp(op, m_key);
        // The hub outlives this test and the lambda refers to a local list, so the connection has
        // to end before any check can return early.
        disconnect(connection);

        // Controls are told in the order they registered, and the announcement comes once, after
        // the last of them.
        QStringList expected{QStringLiteral("first:%1").arg(shown), QStringLiteral("second:%1").arg(shown)};
        if (announced)
            expected << QStringLiteral("announce:") + m_key;
        QCOMPARE(events, expected);
    }

    void announcementReceiversMayReadTheHub()
    {
        // A hub that emitted while holding its lock would leave the reads in the slot waiting
        // forever; the watchdog puts a limit of ten seconds on that.
        Watchdog watchdog(std::chrono::seconds(10), "read from checkCurrentStatus");
        auto control = registeredControl(m_key);
        AppStatus found;
        AppStatus current;
        const auto connection = connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this, [&](const QString &key) {
            hub()->findStatus(key, found);
            current = hub()->currentStatus(key);
        });
        hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Downloading, 40, 1234));
        disconnect(connection);
        // The receiver already sees the new status, so it is stored before it is announced.
        QCOMPARE(found, makeStatus(AppControlBaseWidget::Downloading, 40, 1234));
        QCOMPARE(current, found);
    }

    void controlMayCallLockingOpsFromSetStatus_data()
    {
        // The number selects the hub call made in the switch of
        // controlMayCallLockingOpsFromSetStatus().
        QTest::addColumn<int>("call");
        QTest::newRow("findStatus") << 0;
        QTest::newRow("currentStatus") << 1;
        QTest::newRow("addItem") << 2;
        QTest::newRow("removeItem") << 3;
        QTest::newRow("lists") << 4;
        QTest::newRow("setAppStatus") << 5;
        QTest::newRow("updateItemData") << 6;
    }

    void controlMayCallLockingOpsFromSetStatus()
    {
        QFETCH(int, call);
        Watchdog watchdog(std::chrono::seconds(10), "hub call from setStatus");
        // Registered before the sibling, so its callback runs while the sibling has still to be
        // told.
        auto reentrant = registeredControl(m_key);
        auto sibling = registeredControl(m_key);
        // Has no data and so is not registered by itself; it serves as the control that rows 2 and
        // 3 add and remove in mid-push.
        RecordingControl extra;
        QStringList events;
        bool called = false;
        AppStatus readBack;
        reentrant->setOnStatus([&](const AppStatus &) {
            // The callback acts once. Without this, the setAppStatus row would push to this same
            // control again from inside its own callback and never come to an end.
            if (std::exchange(called, true))
                return;
            events << QStringLiteral("call");
            switch (call) {
            case 0: hub()->findStatus(m_key, readBack); break;
            case 1: readBack = hub()->currentStatus(m_key); break;
            case 2: hub()->addItem(m_key, &extra); break;
            case 3: hub()->removeItem(m_key, &extra); break;
            case 4: hub()->getCantOpenList(); hub()->installingList(); break;
            case 5: hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Paused, 20)); break;
            case 6: hub()->updateItemData(m_key, makeApp(m_key), reentrant.get(), makeStatus(3)); break;
            }
        });
        sibling->setOnStatus([&](const AppStatus &s) { events << QStringLiteral("sibling:%1").arg(s.status); });
        const auto connection = connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this,
                                        [&](const QString &) { events << QStringLiteral("announce"); });

        hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Downloading, 10));
        disconnect(connection);
        // The registry survives hub()->clear(), so the control added in row 2 must be taken out
        // before it goes out of scope. In the other rows it is not registered and this does
        // nothing.
        hub()->removeItem(m_key, &extra);

        // Both reading rows get the new status from inside the push, so storing comes before
        // pushing.
        if (call <= 1)
            QCOMPARE(readBack, makeStatus(AppControlBaseWidget::Downloading, 10));
        if (call == 5) {
            // The nested change is stored and runs to its end inside the first push.
            QCOMPARE(hub()->currentStatus(m_key).status, int(AppControlBaseWidget::Paused));
            // Only the last entry is compared, which leaves open how many times the sibling is
            // told when one change runs inside another.
            QCOMPARE(events.last(), QStringLiteral("announce"));
        } else {
            // The nested call must not disturb the push around it: the sibling still gets code 3,
            // Downloading, and one announcement follows. The extra parentheses keep the macro from
            // splitting the list at its commas.
            QCOMPARE(events, (QStringList{"call", "sibling:3", "announce"}));
        }
        // With the reentrant control passed as the caller, the sibling is the one that gets the
        // new record, once.
        if (call == 6)
            QCOMPARE(sibling->notifies().size(), 1);
    }

    void controlDeletedDuringPushIsSkipped()
    {
        Watchdog watchdog(std::chrono::seconds(10), "delete from setStatus");
        auto first = registeredControl(m_key);
        // Released from its unique_ptr because the first control's callback deletes it.
        auto *second = registeredControl(m_key).release();
        auto third = registeredControl(m_key);
        // The exchange leaves a null pointer behind, so a second push could not delete the control
        // twice, and the check below can tell that the deletion happened.
        first->setOnStatus([&](const AppStatus &) { delete std::exchange(second, nullptr); });
        hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Downloading));
        QVERIFY(!second);
        // The push has to pass over the control that has gone and still reach the one behind it,
        // exactly once.
        QCOMPARE(third->statusCodes(), QList<int>{AppControlBaseWidget::Downloading});
    }

    void setAppStatusRules_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<int>("storedAfter");
        // Code 12 is accepted only over certain stored codes. Over 0 and 3 it is dropped
        // altogether, with no push, no announcement and no change; over 9 and 13 it goes through
        // and is stored.
        QTest::newRow("12 over 0") << 0 << 12 << false << 0;
        QTest::newRow("12 over 3") << 3 << 12 << false << 3;
        QTest::newRow("12 over 9") << 9 << 12 << true << 12;
        QTest::newRow("12 over 13") << 13 << 12 << true << 12;
        // Codes 9 and 13 are shown and announced, but what was stored before stays.
        QTest::newRow("9 not stored") << 3 << 9 << true << 3;
        QTest::newRow("13 not stored") << 3 << 13 << true << 3;
        QTest::newRow("3 stored") << 0 << 3 << true << 3;
        QTest::newRow("code above 13 stored") << 9 << 20 << true << 20;
    }

    void setAppStatusRules()
    {
        QFETCH(int, stored);
        QFETCH(int, incoming);
        QFETCH(bool, pushed);
        QFETCH(int, storedAfter);
        // Seeded through addAppstatusMapItem() because setAppStatus() would not store a 9 or a 13,
        // which two of the rows start from. No control exists yet, so none records this push.
        hub()->addAppstatusMapItem(m_key, makeStatus(stored, 50, 77));
        auto control = registeredControl(m_key);
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);

        hub()->setAppStatus(m_key, makeStatus(incoming, 60));

        // A change that is dropped reaches neither the controls nor the receivers of the signal;
        // one that is not stored still reaches both.
        QCOMPARE(control->statusCodes(), pushed ? QList<int>{incoming} : QList<int>{});
        QCOMPARE(announced.size(), pushed ? 1 : 0);
        QCOMPARE(hub()->currentStatus(m_key).status, storedAfter);
    }

    void findStatusOfNewKeyIsZero()
    {
        // Filled with other values first, to show that an unknown key overwrites every field and
        // does not just leave the argument as it was.
        AppStatus out = makeStatus(9, 80, 5, 502, QStringLiteral("old"));
        hub()->findStatus(m_key, out);
        QCOMPARE(out, AppStatus());
        QCOMPARE(hub()->currentStatus(m_key), AppStatus());
    }

    void registry()
    {
        RecordingControl control;
        hub()->addItem(m_key, &control);
        hub()->addItem(m_key, &control);
        hub()->setAppStatus(m_key, makeStatus(3));
        // Adding the same control twice gives one push for each change, and adding it pushes
        // nothing by itself.
        QCOMPARE(control.statusCodes(), QList<int>{3}); // registered once

        RecordingControl stranger;
        // Neither a control that was never added nor an empty key may affect the real
        // registration, so code 8 still arrives.
        hub()->removeItem(m_key, &stranger);
        hub()->removeItem(QString(), &control);
        hub()->setAppStatus(m_key, makeStatus(8));
        QCOMPARE(control.statusCodes(), (QList<int>{3, 8}));

        // After this the hub may no longer reach the control, and code 11 leaves its record
        // unchanged. It also keeps the registry from pointing at a local that is about to go.
        hub()->removeItem(m_key, &control);
        hub()->setAppStatus(m_key, makeStatus(11));
        QCOMPARE(control.statusCodes(), (QList<int>{3, 8}));
    }

    void setWaitForReplyShowsWithoutStoring()
    {
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::UpdateAvailable, 0, 99));
        auto control = registeredControl(m_key);
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        hub()->setWaitForReply(m_key);
        // The control is shown Waiting together with the other stored values, here 0 and 99.
        QCOMPARE(control->statuses(), QList<AppStatus>{makeStatus(AppControlBaseWidget::Waiting, 0, 99)});
        QCOMPARE(announced.size(), 1);
        // The stored status is untouched, so it can still be read if the request comes to nothing.
        QCOMPARE(hub()->currentStatus(m_key), makeStatus(AppControlBaseWidget::UpdateAvailable, 0, 99));

        // An empty key is ignored without an announcement, unlike in setRecovery().
        hub()->setWaitForReply(QString());
        QCOMPARE(announced.size(), 1);
    }

    void addAppstatusMapItemStoresAndPushesSilently()
    {
        auto control = registeredControl(m_key);
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        // Every field has a value of its own, so one that is lost or swapped on the way shows up
        // in the comparison.
        const AppStatus status = makeStatus(AppControlBaseWidget::UpdateAvailable, 10, 20, 30, QStringLiteral("m"));
        hub()->addAppstatusMapItem(m_key, status);
        QCOMPARE(control->statuses(), QList<AppStatus>{status});
        QCOMPARE(hub()->currentStatus(m_key), status);
        QCOMPARE(announced.size(), 0);
    }

    void updateItemDataSkipsCallerAndOldRecords_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shelvedAfter");
        // A record with version 1.5 must not replace the shelved 2.0.
        QTest::newRow("older") << "1.5" << "2.0";
        QTest::newRow("equal") << "2.0" << "2.0";
    }

    void updateItemDataSkipsCallerAndOldRecords()
    {
        QFETCH(QString, version);
        QFETCH(QString, shelvedAfter);
        // updateItemData() leaves the store alone until this is set, so without it the version
        // check would not be tried at all.
        SignalManagerSingleton::getInstance()->setIsMainWindowgetLocalOnTheShelvesThreadFinish(true);
        store()->addLocalPackageVersionMapItem(m_key, QStringLiteral("1.0"));
        store()->addOnTheShelvesAppMapItem(m_key, makeApp(m_key, QStringLiteral("2.0")));
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Installed));
        // Passed as the caller below: it is the source of the new data, so it must not be told
        // about it again.
        auto caller = registeredControl(m_key);
        auto first = registeredControl(m_key);
        auto second = registeredControl(m_key);
        // Each control shared its record with those registered before it.
        for (RecordingControl *control : {caller.get(), first.get(), second.get()})
            control->clearRecords();
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        QSignalSpy dataChanged(hub(), &DbusSignalReceiverSig::sig_AppDataChanged);

        const StoreService::_AppBriefInfo info = makeApp(m_key, version, QStringLiteral("Refreshed"));
        hub()->updateItemData(m_key, info, caller.get(), makeStatus(AppControlBaseWidget::UpdateAvailable));

        QVERIFY(caller->notifies().isEmpty());
        for (RecordingControl *other : {first.get(), second.get()}) {
            // The others get the record and the status in a single notification, not through
            // setStatus().
            QCOMPARE(other->notifies().size(), 1);
            QCOMPARE(other->notifies().first().info, info);
            QCOMPARE(other->notifies().first().status.status, int(AppControlBaseWidget::UpdateAvailable));
            QVERIFY(other->statuses().isEmpty());
        }
        // Tells of the change with a signal of its own; checkCurrentStatus stays silent because
        // the stored status does not change.
        QCOMPARE(dataChanged.size(), 1);
        QCOMPARE(announced.size(), 0);
        // The status passed in is for the controls alone, and the hub keeps Installed.
        QCOMPARE(hub()->currentStatus(m_key).status, int(AppControlBaseWidget::Installed));
        QCOMPARE(store()->getOnTheShelvesAppMap().value(m_key).package_version, shelvedAfter);
    }

    void updateItemDataLeavesStoreBeforeShelfIsRead()
    {
        store()->addLocalPackageVersionMapItem(m_key, QStringLiteral("1.0"));
        store()->addOnTheShelvesAppMapItem(m_key, makeApp(m_key, QStringLiteral("2.0")));
        // Version 9.0 is newer than the shelved 2.0, so its age cannot be what keeps it out; the
        // flag that init() set to false is. With a null caller there is no control to skip.
        hub()->updateItemData(m_key, makeApp(m_key, QStringLiteral("9.0")), nullptr, AppStatus());
        QCOMPARE(store()->getOnTheShelvesAppMap().value(m_key).package_version, QStringLiteral("2.0"));
    }

    void clearKeepsRegistry()
    {
        auto control = registeredControl(m_key);
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Installed));
        hub()->clear();
        QCOMPARE(hub()->currentStatus(m_key), AppStatus());
        QVERIFY(hub()->getCantOpenList().isEmpty());
        QVERIFY(hub()->installingList().isEmpty());
        hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Downloading));
        // The control receives Installed from before the clearing and Downloading from after it.
        // Clearing itself pushes nothing, not even an empty status.
        QCOMPARE(control->statusCodes(), (QList<int>{AppControlBaseWidget::Installed, AppControlBaseWidget::Downloading}));
    }

    void preparedInstallWithoutControl()
    {
        MessageCapture capture;
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        QSignalSpy clicked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);
        // Progress, error code and message are all set, to show that preparing an install changes
        // only the status code.
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::DownloadFailed, 30, 40, 505, QStringLiteral("x")));
        hub()->setPreporeInstall(m_key);
        QCOMPARE(hub()->currentStatus(m_key), makeStatus(AppControlBaseWidget::Waiting, 30, 40, 505, QStringLiteral("x")));
        QCOMPARE(announced.size(), 1);
        // The click signal carries the record of a registered control, so without one it is not
        // sent, and no performance marker is written.
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(capture.count(QtInfoMsg, kMain, QStringLiteral("SetPrepareInstall:")), 1);
        QCOMPARE(capture.count(QtDebugMsg, kPerformance, QStringLiteral("开始下载")), 0);

        hub()->setPreporeInstall(QString());
        QCOMPARE(announced.size(), 1);
        // The log line is written even for an empty key, while the announcement count stays at
        // one.
        QCOMPARE(capture.count(QtInfoMsg, kMain, QStringLiteral("SetPrepareInstall:")), 2);
    }

    void preparedInstallWithControls()
    {
        MessageCapture capture;
        auto first = registeredControl(m_key, QStringLiteral("First"));
        auto last = registeredControl(m_key, QStringLiteral("Last"));
        QSignalSpy clicked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);
        hub()->setPreporeInstall(m_key);
        QCOMPARE(clicked.size(), 1);
        // Of several controls, the one registered last supplies the record; setRecovery() takes
        // the first.
        QCOMPARE(clicked.first().at(0).value<StoreService::AppBriefInfo>().name, QStringLiteral("Last"));
        QCOMPARE(clicked.first().at(1).value<EmDownloadState>(), DlWaiting);
        // One marker for each request, however many controls show the package.
        QCOMPARE(capture.count(QtDebugMsg, kPerformance, QStringLiteral("开始下载")), 1);
    }

    void startRemove()
    {
        MessageCapture capture;
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Installed));
        hub()->setStartRemove(m_key);
        // Stored though nothing shows the package; no mark without a control.
        QCOMPARE(hub()->currentStatus(m_key).status, int(AppControlBaseWidget::WaitingForRemoval));
        QCOMPARE(capture.count(QtDebugMsg, kPerformance, QStringLiteral("开始卸载")), 0);

        auto control = registeredControl(m_key);
        hub()->setStartRemove(m_key);
        QCOMPARE(hub()->currentStatus(m_key).status, int(AppControlBaseWidget::WaitingForRemoval));
        // The stored status was WaitingForRemoval already, yet it is pushed again: an unchanged
        // status does not hold back the push.
        QCOMPARE(control->statusCodes(), QList<int>{AppControlBaseWidget::WaitingForRemoval});
        QCOMPARE(capture.count(QtDebugMsg, kPerformance, QStringLiteral("开始卸载")), 1);
        // The log line appears on both calls, whereas the performance marker needed a control.
        QCOMPARE(capture.count(QtInfoMsg, kMain, QStringLiteral("SetStartRemove:")), 2);
        QCOMPARE(announced.size(), 0);
    }

    void recovery()
    {
        MessageCapture capture;
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);
        QSignalSpy clicked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::DownloadFailed, 30, 40, 505, QStringLiteral("x")));
        auto first = registeredControl(m_key, QStringLiteral("First"));
        auto last = registeredControl(m_key, QStringLiteral("Last"));

        hub()->setRecovery(m_key);
        // Recovery starts the progress over: 30 and 40 go back to 0, while the error code 505 and
        // its message stay. setPreporeInstall() would keep all four.
        const AppStatus expected = makeStatus(AppControlBaseWidget::Waiting, 0, 0, 505, QStringLiteral("x"));
        QCOMPARE(hub()->currentStatus(m_key), expected);
        QCOMPARE(first->statuses(), QList<AppStatus>{expected});
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().at(0).value<StoreService::AppBriefInfo>().name, QStringLiteral("First"));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(capture.count(QtInfoMsg, kMain, QStringLiteral("SetRecovery:")), 1);

        hub()->setRecovery(QString());
        // With an empty key the announcement is still sent, carrying that empty key, but no click
        // signal goes with it.
        QCOMPARE(announced.size(), 2);
        QCOMPARE(announced.last().first().toString(), QString());
        QCOMPARE(clicked.size(), 1);
    }

    void operationFailed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("applied");
        // The codes 5, 6 and 7 are the accepted failures.
        QTest::newRow("download failed") << 5 << true;
        QTest::newRow("install failed") << 6 << true;
        QTest::newRow("remove failed") << 7 << true;
        // A code that is not a failure is refused as a whole: nothing is stored, pushed or
        // announced.
        QTest::newRow("not a failure") << 3 << false;
    }

    void operationFailed()
    {
        QFETCH(int, status);
        QFETCH(bool, applied);
        const AppStatus before = makeStatus(AppControlBaseWidget::Waiting, 42, 4200);
        hub()->addAppstatusMapItem(m_key, before);
        auto control = registeredControl(m_key);
        QSignalSpy announced(hub(), &DbusSignalReceiverSig::checkCurrentStatus);

        hub()->setOperationFailed(m_key, status, 500, QStringLiteral("refused"));

        // The failure adds its code and message to the stored status and keeps the progress, so 42
        // and 4200 remain.
        const AppStatus failed = makeStatus(status, 42, 4200, 500, QStringLiteral("refused"));
        QCOMPARE(hub()->currentStatus(m_key), applied ? failed : before);
        QCOMPARE(control->statuses(), applied ? QList<AppStatus>{failed} : QList<AppStatus>{});
        QCOMPARE(announced.size(), applied ? 1 : 0);
    }

    void hardwareDescriptionStoredOnce()
    {
        // The store is shared by the whole process, so the flag is reset for the first description
        // to count as new.
        store()->setbIsCpuAndBoardInfoReceived(false);
        QSignalSpy received(hub(), &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived);
        // Two entries are accepted; the values that have no entry, for the graphics card and the
        // hard drive, stay empty.
        hub()->onReceiveCpuAndBoardInfo({QStringLiteral("{\"modelName\":\"c\"}"), QStringLiteral("{}")});
        QCOMPARE(received.size(), 1);
        QVERIFY(store()->getbIsCpuAndBoardInfoReceived());
        QCOMPARE(store()->getCpuInfoJson(), QStringLiteral("{\"modelName\":\"c\"}"));
        QCOMPARE(store()->getBoardInfoJson(), QStringLiteral("{}"));
        QCOMPARE(store()->getGpuInfoJson(), QString());
        QCOMPARE(store()->getHardDriveSN(), QString());

        // The second description is fuller but comes too late: the flag is set by now, so neither
        // the serial number nor another signal comes of it.
        hub()->onReceiveCpuAndBoardInfo({QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("SN")});
        QCOMPARE(received.size(), 1);
        QCOMPARE(store()->getHardDriveSN(), QString());
    }

    void downloadListFollowsTheHub()
    {
        DownLoadManager *list = DownLoadManager::getInstance(nullptr);
        QCOMPARE(DownLoadManager::getInstance(nullptr), list);
        // A key that is not in the list yet still gives a record that carries the key.
        QCOMPARE(list->getAppInfo(m_key).package_name, m_key);
        auto control = registeredControl(m_key, QStringLiteral("Shown"));

        hub()->setPreporeInstall(m_key);
        // The entry may arrive through the event loop, so the test waits for it before reading its
        // fields.
        QTRY_VERIFY(list->getMapAppItem().contains(m_key));
        QCOMPARE(list->getMapAppItem().value(m_key).state, DlWaiting);
        QCOMPARE(list->getAppInfo(m_key).name, QStringLiteral("Shown"));

        hub()->setAppStatus(m_key, makeStatus(AppControlBaseWidget::Downloading, 12));
        QTRY_COMPARE(list->getMapAppItem().value(m_key).state, DlDownloading);
        // Read once the state has changed, since both come from the same status.
        QCOMPARE(list->getMapAppItem().value(m_key).status.progress, 12);

        list->updateDlMgrItemVerInfo(m_key, QStringLiteral("3.1"));
        // Compared at once, because this call goes to the list directly and not by way of the hub.
        QCOMPARE(list->getAppInfo(m_key).package_version, QStringLiteral("3.1"));

        hub()->updateItemData(m_key, makeApp(m_key, QStringLiteral("3.2"), QStringLiteral("Renamed")), nullptr, AppStatus());
        // A new record for a listed package has to reach the list even though no control is named
        // as the caller.
        QTRY_COMPARE(list->getAppInfo(m_key).name, QStringLiteral("Renamed"));

        Q_EMIT hub()->removeSuccess(m_key);
        // No waiting here: the entry has to be gone by the time the emit returns.
        QVERIFY(!list->getMapAppItem().contains(m_key));
    }
};

QTEST_MAIN(TestStatusHub)
#include "tst_statushub.moc"
