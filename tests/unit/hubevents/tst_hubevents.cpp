// The package daemon's events, sent by the stand-in daemon and delivered by
// the hub's own listener: statuses, the state store, the download list and
// the end of an operation in the manager.

#include "common/csingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>


using namespace HubFixtures;

namespace {

// Sent as the first argument of the install, purge, pause, cancel and removal-progress signals
// below. The two package hook signals carry no such identity and start with the key.
const QString kId = QString::fromLatin1(kClientIdentity);
// An upper limit, not a pause: the waits below return as soon as their condition holds, so a large
// value costs time only when a case fails.
constexpr int kWaitMs = 10000;

DownLoadManager *downloads()
{
    return DownLoadManager::getInstance(nullptr);
}

// Builds the smallest record the cases need. The name is the key up to its first colon, so
// "org.example.event3:1" gives "org.example.event3", which differs from the name "Event" that the
// daemon's scripted answers carry.
StoreService::_AppBriefInfo makeApp(const QString &key)
{
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.package_version = QStringLiteral("1.0");
    app.name = key.section(QLatin1Char(':'), 0, 0);
    return app;
}

// Gives a control that shows the package, so that the hub's pushes for the key land in its
// records. The caller owns it and must keep it alive for as long as it expects pushes.
std::unique_ptr<RecordingControl> registeredControl(const QString &key)
{
    auto control = std::make_unique<RecordingControl>();
    control->setAppData(makeApp(key));
    // Setting the data may itself leave records; dropping them here lets a case count from zero.
    control->clearRecords();
    return control;
}

// The announcements of one key.
int announcementsOf(const QSignalSpy &spy, const QString &key)
{
    // Counts by the signal's first argument instead of taking the spy's size, because the
    // sentinel's pause in emitAndSettle is announced as well and would add one to the total.
    int count = 0;
    for (const QList<QVariant> &args : spy) {
        if (args.first().toString() == key)
            ++count;
    }
    return count;
}

} // namespace

class TestHubEvents : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase and shared by the cases; init resets it before each data row.
    std::unique_ptr<StandinControl> m_daemon;
    QString m_key;
    // Shared by init and emitAndSettle, so no package key or sentinel repeats in a run: the first
    // case gets event1:1, its first sentinel is sentinel2:1, and the next case gets event3:1.
    int m_counter = 0;

    // Sends a daemon signal, then a pause of a key of its own, and waits
    // for that: the listener's deliveries are queued in order, so the hub
    // has handled the first signal by then.
    bool emitAndSettle(const QString &signal, const QVariantList &args)
    {
        // The key has to be fresh for each call. A sentinel already paused by an earlier call
        // would satisfy the wait at once, before the new signal had been handled.
        const QString sentinel = QStringLiteral("sentinel%1:1").arg(++m_counter);
        // The order is what makes this work: the tested signal goes first, the sentinel second. If
        // either cannot be sent, the result is false without waiting, and it is also false when
        // the wait runs out.
        if (!m_daemon->emitDaemonSignal(signal, args)
            || !m_daemon->emitDaemonSignal(QStringLiteral("sigPauseFinished"), {kId, sentinel}))
            return false;
        // qWaitFor keeps the event loop running, which the queued deliveries need; a blocking
        // sleep would hold them back. On return the effects of the signal itself are in place, but
        // answers to calls the hub made because of it may still be on their way.
        return QTest::qWaitFor(
            [&]() { return hub()->currentStatus(sentinel).status == AppControlBaseWidget::Paused; }, kWaitMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        StoreService::registerMetaTypes();
        m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
        // The reset comes before the hub exists, so it cannot wipe the record of the start-up call
        // awaited at the end.
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
        downloads();
        hub();
        // The hub's start-up question to the daemon is asked before the cases begin.
        QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAptOperationList"), kWaitMs));
    }

    // Runs before each data row, so state left by one row cannot decide the next. The hub and the
    // store are shared objects that outlive the cases, which is why they are emptied here instead
    // of being made anew.
    void init()
    {
        // Call records have to start empty: the rows of startInstall that expect no question to
        // the daemon follow rows that did ask one.
        QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
        store()->clearAllData();
        hub()->clear();
        m_key = QStringLiteral("org.example.event%1:1").arg(++m_counter);
    }

    // Qt Test runs this after a failed case too, so the row and the installing mark go even when a
    // check returned early. Statuses and store entries are left to init. Cases that made no row
    // pass through here as well.
    void cleanup()
    {
        downloads()->removeWidget(m_key);
        DbusMessageManager::instence()->removeInstallingAppInfoMapItem(m_key);
    }

    // One event of a package that a control shows.
    void statusEvents_data()
    {
        QTest::addColumn<QString>("signal");
        // Decides whether kId precedes the key in the arguments; the values in "extra" follow the
        // key in both cases.
        QTest::addColumn<bool>("withId");
        QTest::addColumn<QVariantList>("extra");
        QTest::addColumn<AppStatus>("before");
        QTest::addColumn<AppStatus>("after");
        // Whether checkCurrentStatus is expected for the key. The push to the control is expected
        // in either case, so the two are checked apart.
        QTest::addColumn<bool>("announced");

        const QString purge = QStringLiteral("sigStartPurge");
        const QString pause = QStringLiteral("sigPauseFinished");
        const QString removed = QStringLiteral("sigRemoveProgress");
        // The status moves from waiting for removal to removing while the 90 bytes stay. This is
        // the row without an announcement: the control is told, the hub's other listeners are not.
        QTest::newRow("start purge") << purge << true << QVariantList{}
                                     << makeStatus(AppControlBaseWidget::WaitingForRemoval, 0, 90)
                                     << makeStatus(AppControlBaseWidget::Removing, 0, 90) << false;
        QTest::newRow("pause keeps progress")
            << pause << true << QVariantList{} << makeStatus(AppControlBaseWidget::Downloading, 40, 4096)
            << makeStatus(AppControlBaseWidget::Paused, 40, 4096) << true;
        // The extra false is the outcome of the removal. Progress falls from 50 to 0, while the
        // 777 bytes and the message "m" stay as they were.
        QTest::newRow("remove failed") << removed << true << QVariantList{false}
                                       << makeStatus(AppControlBaseWidget::Removing, 50, 777, 0, QStringLiteral("m"))
                                       << makeStatus(AppControlBaseWidget::RemoveFailed, 0, 777, 0, QStringLiteral("m"))
                                       << true;
    }

    // Seeds the hub with the "before" status, sends one signal and compares three results: the
    // stored status, the pushes to the control and the announcements for the key.
    void statusEvents()
    {
        QFETCH(QString, signal);
        QFETCH(bool, withId);
        QFETCH(QVariantList, extra);
        QFETCH(AppStatus, before);
        QFETCH(AppStatus, after);
        QFETCH(bool, announced);

        auto control = registeredControl(m_key);
        // The seed goes in after the control exists and may be pushed to it, so the records are
        // cleared once more on the next line. The spy is also made later, to leave the seeding out
        // of its count.
        hub()->addAppstatusMapItem(m_key, before);
        control->clearRecords();
        QSignalSpy announcements(hub(), &DbusSignalReceiverSig::checkCurrentStatus);

        // With an identity the list is {kId, key, extra...}, for example {kId, key, false} for the
        // failed removal.
        QVariantList args = withId ? QVariantList{kId, m_key} : QVariantList{m_key};
        args += extra;
        QVERIFY(emitAndSettle(signal, args));

        QCOMPARE(hub()->currentStatus(m_key), after);
        // Comparing the whole list proves that there was exactly one push, not merely that the
        // last one was right.
        QCOMPARE(control->statuses(), QList<AppStatus>{after});
        QCOMPARE(announcementsOf(announcements, m_key), announced ? 1 : 0);
    }

    // The daemon began an install: one the client does not follow turns
    // waiting and its operation is asked for; a followed one is left alone.
    void startInstall_data()
    {
        QTest::addColumn<int>("before");
        // True where the hub is expected to take the install over: the stored status shows no
        // operation in progress, be it normal or a failed install.
        QTest::addColumn<bool>("taken");
        QTest::newRow("not followed (normal)") << int(AppControlBaseWidget::Normal) << true;
        QTest::newRow("not followed (install failed)") << int(AppControlBaseWidget::InstallFailed) << true;
        QTest::newRow("waiting") << int(AppControlBaseWidget::Waiting) << false;
        QTest::newRow("downloading") << int(AppControlBaseWidget::Downloading) << false;
        QTest::newRow("installing") << int(AppControlBaseWidget::Installing) << false;
    }

    // Both outcomes start from progress 10 and 30 bytes, so a status that was touched shows in
    // more than its status number.
    void startInstall()
    {
        QFETCH(int, before);
        QFETCH(bool, taken);
        const QString operationInfo = QStringLiteral("GetPackageAptOperationInfo");
        // The daemon's answer: the package is downloading, a third done.
        const QJsonObject operation{{QStringLiteral("packagename"), m_key},
                                    {QStringLiteral("operation"), QStringLiteral("pause")},
                                    {QStringLiteral("totalSize"), QStringLiteral("300")},
                                    {QStringLiteral("downloadedSize"), QStringLiteral("100")},
                                    {QStringLiteral("name"), QStringLiteral("Event")}};
        // The answer must be scripted before the signal is sent, since the hub may ask as soon as
        // it hears of the install. The rows that expect no question script it too, so a stray
        // question would be answered and change the status.
        QVERIFY(m_daemon->scriptReply(operationInfo,
                                      {QString::fromUtf8(QJsonDocument(operation).toJson(QJsonDocument::Compact))}));
        auto control = registeredControl(m_key);
        hub()->addAppstatusMapItem(m_key, makeStatus(before, 10, 30));
        control->clearRecords();

        QVERIFY(emitAndSettle(QStringLiteral("sigStartInstall"), {kId, m_key}));
        // A followed install keeps its own status: nothing stored, nothing pushed and no question
        // to the daemon.
        if (!taken) {
            QCOMPARE(hub()->currentStatus(m_key), makeStatus(before, 10, 30));
            QVERIFY(control->statuses().isEmpty());
            QVERIFY(m_daemon->calls(operationInfo).isEmpty());
            return;
        }
        // Looks at the first push alone, because the daemon's answer may already have added a
        // second one. Waiting takes over the old progress and bytes. If there was no push,
        // value(0) yields a default status and the comparison fails without reading past the end.
        QCOMPARE(control->statuses().value(0), makeStatus(AppControlBaseWidget::Waiting, 10, 30));
        QVERIFY(m_daemon->waitForCall(operationInfo, kWaitMs));
        QCOMPARE(m_daemon->calls(operationInfo).first().args, QVariantList{m_key});
        // The reported operation completes the status and adds the row.
        QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(m_key), makeStatus(AppControlBaseWidget::Paused, 25, 100),
                                  kWaitMs);
        // Polled, as the row comes with the daemon's answer. value() of a key that is not in the
        // map gives a default row, so the loop can look before the row exists.
        QTRY_COMPARE_WITH_TIMEOUT(downloads()->getMapAppItem().value(m_key).state, DlPaused, kWaitMs);
        // "Event" stands only in the scripted answer; the control's record has a name cut from the
        // key. So the row was filled from the answer.
        QCOMPARE(downloads()->getMapAppItem().value(m_key).app.name, QStringLiteral("Event"));
    }

    // The daemon's answer on the operation comes after its progress
    // reports: the reports are newer and stand; the row still comes.
    void lateOperationAnswerKeepsNewerStatus()
    {
        // Forces an order that would otherwise depend on timing: the question is asked, its answer
        // is held, a progress report arrives, and then the answer is let go.
        const QString operationInfo = QStringLiteral("GetPackageAptOperationInfo");
        const QJsonObject operation{{QStringLiteral("packagename"), m_key},
                                    {QStringLiteral("operation"), QStringLiteral("download")},
                                    {QStringLiteral("name"), QStringLiteral("Event")}};
        QVERIFY(m_daemon->scriptReply(operationInfo,
                                      {QString::fromUtf8(QJsonDocument(operation).toJson(QJsonDocument::Compact))}));
        // The answer waits until the later report has been heard.
        QVERIFY(m_daemon->holdReplies(operationInfo));
        auto control = registeredControl(m_key);

        // init left no status for the key, so the install counts as not followed and the hub asks
        // for the operation.
        QVERIFY(emitAndSettle(QStringLiteral("sigStartInstall"), {kId, m_key}));
        // 40 of 100 bytes are reported. Scaled to the 75 points of the download this is progress
        // 30, with 40 stored as the bytes.
        QVERIFY(emitAndSettle(QStringLiteral("sigIntallProgress"),
                              {kId, m_key, 0, qlonglong(100), qlonglong(40), QString()}));
        QCOMPARE(hub()->currentStatus(m_key).status, int(AppControlBaseWidget::Downloading));
        // Must exist before the answer is released, or the message that marks its handling could
        // be missed.
        MessageCapture capture;
        QVERIFY(m_daemon->waitForCall(operationInfo, kWaitMs));
        // Exactly one answer is held, which holds only because the line above waited for the
        // question to arrive; released earlier, there might be none.
        QCOMPARE(m_daemon->releaseReplies(), 1);
        // The log message is the proof that the answer was handled. Without waiting for it, the
        // unchanged status below could pass simply because the answer had not arrived yet.
        QTRY_COMPARE_WITH_TIMEOUT(capture.count(QtInfoMsg, QStringLiteral("com.orvane.ware-loft.client"),
                                                QStringLiteral("Operation answer older than the package's status")),
                                  1, kWaitMs);
        QCOMPARE(hub()->currentStatus(m_key), makeStatus(AppControlBaseWidget::Downloading, 30, 40));
        QCOMPARE(control->status(), int(AppControlBaseWidget::Downloading));
    }

    // A successful removal ends the operation everywhere, whether or not a
    // control shows the package; only the push needs one.
    void removalSucceeded_data()
    {
        // The two rows share their expectations for the hub, the store, the download list and the
        // manager; they differ in the check of the pushes.
        QTest::addColumn<bool>("withControl");
        QTest::newRow("shown by a control") << true;
        QTest::newRow("shown by no control") << false;
    }

    void removalSucceeded()
    {
        QFETCH(bool, withControl);
        // Stays null in the second row, so each use below is guarded.
        std::unique_ptr<RecordingControl> control;
        if (withControl)
            control = registeredControl(m_key);
        // Fills each place that has to forget the package: version and desktop files in the store,
        // the status in the hub, the installing mark in the manager and a row in the download
        // list. An empty place would pass the checks without proving anything.
        store()->addLocalPackageVersionMapItem(m_key, QStringLiteral("1.0"));
        store()->addLocalPackageDesktopMap(m_key, {QStringLiteral("/usr/share/applications/event.desktop")});
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Removing, 60, 1234));
        DbusMessageManager::instence()->addInstallingAppInfoMapItem(makeApp(m_key));
        downloads()->addContent(makeApp(m_key), DlInstalled);
        if (control)
            control->clearRecords();

        QStringList order;
        // Both handlers write to one list, which records the order between two signals; two
        // separate spies would give their counts but not which came first. Other keys are filtered
        // out because the sentinel is announced too.
        const auto c1 = connect(hub(), &DbusSignalReceiverSig::removeSuccess, this, [&](const QString &key) {
            if (key == m_key)
                order << QStringLiteral("removeSuccess");
        });
        const auto c2 = connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this, [&](const QString &key) {
            if (key == m_key)
                order << QStringLiteral("announce");
        });
        // The result is kept and checked after the disconnects. QVERIFY returns from the function
        // on failure, and the handlers refer to the local list, so they must be gone before that
        // can happen.
        const bool settled = emitAndSettle(QStringLiteral("sigRemoveProgress"), {kId, m_key, true});
        disconnect(c1);
        disconnect(c2);
        QVERIFY(settled);

        // Progress 60 and 1234 bytes both drop to 0 here, unlike after the hook's signal in
        // removalHook, which keeps them.
        const AppStatus removed = makeStatus(AppControlBaseWidget::Removed, 0, 0);
        QCOMPARE(hub()->currentStatus(m_key), removed);
        // Listeners of removeSuccess hear of the removal before the status is announced.
        QCOMPARE(order, (QStringList{QStringLiteral("removeSuccess"), QStringLiteral("announce")}));
        QVERIFY(!store()->getLocalPackageVersionMap().contains(m_key));
        QVERIFY(!store()->getLocalPackageDesktopMap().contains(m_key));
        QVERIFY(!downloads()->getMapAppItem().contains(m_key));
        QVERIFY(!DbusMessageManager::instence()->isInstallingAppInfoMapItem(m_key));
        if (control)
            QCOMPARE(control->statuses(), QList<AppStatus>{removed});
    }

    // The package hook reports a removal made by anyone: the store forgets
    // the package, then the status turns removed with progress and bytes kept.
    void removalHook()
    {
        auto control = registeredControl(m_key);
        store()->addLocalPackageVersionMapItem(m_key, QStringLiteral("1.0"));
        store()->addLocalPackageSizeMapItem(m_key, QStringLiteral("2048"));
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Removing, 60, 1234));
        control->clearRecords();
        // The plain count is enough for this signal, as the sentinel's pause does not raise it.
        QSignalSpy removed(hub(), &DbusSignalReceiverSig::removeSuccess);

        QVERIFY(emitAndSettle(QStringLiteral("sigRemovePackageFromHook"), {m_key}));

        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().toString(), m_key);
        QVERIFY(!store()->getLocalPackageVersionMap().contains(m_key));
        QVERIFY(!store()->getLocalPackgeSizeMap().contains(m_key));
        // Only the status number differs from the seed: 60 and 1234 are carried over.
        const AppStatus expected = makeStatus(AppControlBaseWidget::Removed, 60, 1234);
        QCOMPARE(hub()->currentStatus(m_key), expected);
        QCOMPARE(control->statuses(), QList<AppStatus>{expected});
    }

    // A cancel drops the row and ends the operation; the package offers its
    // update again, or shows the default button.
    void cancel_data()
    {
        QTest::addColumn<bool>("updatable");
        QTest::addColumn<int>("after");
        QTest::newRow("updatable") << true << int(AppControlBaseWidget::UpdateAvailable);
        QTest::newRow("not updatable") << false << int(AppControlBaseWidget::Normal);
    }

    void cancel()
    {
        QFETCH(bool, updatable);
        QFETCH(int, after);
        auto control = registeredControl(m_key);
        // An entry in the store's list of updatable packages is the one difference between the
        // rows, and it decides the button the package falls back to.
        if (updatable)
            store()->addUpdateableAppMapItem(m_key, makeApp(m_key));
        // Uses values other than zero for progress, bytes, error and message, so that the check
        // below can tell whether the cancel left them in place.
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Downloading, 30, 300, 503, QStringLiteral("e")));
        DbusMessageManager::instence()->addInstallingAppInfoMapItem(makeApp(m_key));
        downloads()->addContent(makeApp(m_key), DlDownloading);
        control->clearRecords();
        QSignalSpy announcements(hub(), &DbusSignalReceiverSig::checkCurrentStatus);

        QVERIFY(emitAndSettle(QStringLiteral("sigCancelInstall"), {kId, m_key}));

        // Progress 30, 300 bytes, error 503 and the message all stay; the cancel replaces the
        // status number alone.
        const AppStatus expected = makeStatus(after, 30, 300, 503, QStringLiteral("e"));
        QCOMPARE(hub()->currentStatus(m_key), expected);
        QCOMPARE(control->statuses(), QList<AppStatus>{expected});
        QCOMPARE(announcementsOf(announcements, m_key), 1);
        QVERIFY(!downloads()->getMapAppItem().contains(m_key));
        QVERIFY(!DbusMessageManager::instence()->isInstallingAppInfoMapItem(m_key));
    }

    // The install hook records the installed package in the store.
    void installHook_data()
    {
        // The size is text because the signal carries it so; it becomes a number only for packages
        // with nothing to open.
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("desktops");
        QTest::addColumn<bool>("nothingToOpen");
        // Compared only where nothingToOpen is true, so the 0 in the first row is a filler.
        QTest::addColumn<qint64>("nothingToOpenSize");
        const QStringList desktops{QStringLiteral("/usr/share/applications/event.desktop")};
        QTest::newRow("with desktop files") << QStringLiteral("2048") << desktops << false << qint64(0);
        QTest::newRow("nothing to open") << QStringLiteral("2048") << QStringList() << true << qint64(2048);
        // Text that is no number counts as size 0, and the package is still recorded as having
        // nothing to open.
        QTest::newRow("nothing to open, size not a number") << QStringLiteral("big") << QStringList() << true
                                                            << qint64(0);
        // 99999999999 does not fit in 32 bits; the row breaks if a narrower type is used anywhere
        // between the signal and the store.
        QTest::newRow("nothing to open, size beyond 32 bits") << QStringLiteral("99999999999") << QStringList()
                                                              << true << qint64(99999999999);
    }

    void installHook()
    {
        QFETCH(QString, size);
        QFETCH(QStringList, desktops);
        QFETCH(bool, nothingToOpen);
        QFETCH(qint64, nothingToOpenSize);

        // The arguments are key, version, size, desktop files and channel, in this order and
        // without the client identity.
        QVERIFY(emitAndSettle(QStringLiteral("sigInstallPackageFromHook"),
                              {m_key, QStringLiteral("2.5"), size, desktops, QStringLiteral("beta")}));

        QCOMPARE(store()->getLocalPackageVersionMapValue(m_key), QStringLiteral("2.5"));
        QCOMPARE(store()->getLocalPackageChannelMapValue(m_key), QStringLiteral("beta"));
        // The size map keeps the text as it came, even "big"; the conversion concerns the other
        // map.
        QCOMPARE(store()->getLocalPackgeSizeMap().value(m_key), size);
        QCOMPARE(store()->getNodesktopAppMap().contains(m_key), nothingToOpen);
        // A package is recorded either with its desktop files or, lacking them, in the map of
        // packages with nothing to open.
        if (nothingToOpen)
            QCOMPARE(store()->getNodesktopAppMap().value(m_key), nothingToOpenSize);
        else
            QCOMPARE(store()->getLocalPackageDesktopMapValue(m_key), desktops);
        // The catalogue's latest record is asked for the package.
        QVERIFY(m_daemon->waitForCall(QStringLiteral("GetPackageLatestList"), kWaitMs));
    }

    // Asking for an install or a removal of a package that no control shows:
    // the status is stored either way, only the push needs a control.
    void commandsWithoutControl_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<int>("after");
        QTest::newRow("install") << false << int(AppControlBaseWidget::Waiting);
        QTest::newRow("removal") << true << int(AppControlBaseWidget::WaitingForRemoval);
    }

    void commandsWithoutControl()
    {
        QFETCH(bool, remove);
        QFETCH(int, after);
        // No control is made for the key. The 4096 bytes are there to show that the command keeps
        // them.
        hub()->addAppstatusMapItem(m_key, makeStatus(AppControlBaseWidget::Installed, 0, 4096));
        if (remove)
            hub()->setStartRemove(m_key);
        else
            hub()->setPreporeInstall(m_key);
        // Compared at once, without emitAndSettle: the hub is called directly, so the status must
        // be stored by the time the call returns.
        QCOMPARE(hub()->currentStatus(m_key), makeStatus(after, 0, 4096));
    }
};

QTEST_MAIN(TestHubEvents)
#include "tst_hubevents.moc"
