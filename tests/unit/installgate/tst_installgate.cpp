// Every path that starts an install goes through the install gate: the
// install control, the download list's rows, Resume All and a batch as the
// pages' buttons send it, between private buses. The stand-in daemon records
// what was sent, the policy stand-in answers the install policy, a "df" of
// the test reports the free space, and the store-server stand-in records the
// install records.

#include "gatefixture.h"
#include "hubfixtures.h"
#include "stagedserver.h"
#include "standincontrol.h"

#include "common/signalmanagersingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/clicklabel.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanageritem.h"
#include "process/installgate.h"
#include "services/requestheaders.h"

#include <rvk/core/dconfig.h>
#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace GateFixture;
using namespace HubFixtures;
using Outcome = InstallGate::Outcome;

namespace {

const QString kAcl = QStringLiteral("com.orvane.daemon.ACL");
constexpr QFlags<Qt::AlignmentFlag> kRowAlignment = Qt::AlignRight | Qt::AlignVCenter;

// What a caller does once its checks have passed.
struct Expected
{
    // packagesFor() builds this many offers, and the test waits for exactly that many requests
    // before it compares them.
    int packages = 1;      // install requests the daemon receives
    // An empty string means newAppDownload must stay silent. "new" and "resumed" expect the
    // package's name with true or false as the second argument; "batch" expects one signal with an
    // empty package name and true.
    QString announce;      // "", "new", "resumed" or "batch"
    // When true, the names of all packages must arrive in a single record, so three packages give
    // one list of three names.
    bool recorded = true;  // an install record reaches the store server
    // When false, a staged refusal has no effect: the package is expected to be sent under
    // "policy", "forced" and "disk" as well.
    bool checked = true;   // the checks run at all
};

// Maps each way of starting an install to what it must cause. The keys double as the names that
// start() branches on, so an entry added here needs its own branch there; otherwise it falls into
// the final one and runs as a batch.
const QMap<QString, Expected> &callers()
{
    // The values follow the field order of Expected: packages, announce, recorded, checked. "row
    // update" is the entry without a record, and "row resume after a kept delete" the one that
    // bypasses the checks.
    static const QMap<QString, Expected> table{
        {QStringLiteral("install button"), {1, QStringLiteral("new"), true, true}},
        {QStringLiteral("update button"), {1, QStringLiteral("new"), true, true}},
        {QStringLiteral("retry icon"), {1, QStringLiteral("resumed"), true, true}},
        {QStringLiteral("ring resume"), {1, QStringLiteral("resumed"), true, true}},
        {QStringLiteral("row resume"), {1, QString(), true, true}},
        {QStringLiteral("row resume after a kept delete"), {1, QString(), true, false}},
        {QStringLiteral("row retry"), {1, QString(), true, true}},
        {QStringLiteral("row update"), {1, QString(), false, true}},
        {QStringLiteral("Resume All"), {3, QString(), true, true}},
        {QStringLiteral("batch of three"), {3, QStringLiteral("batch"), true, true}},
    };
    return table;
}

DownLoadManager *downloads()
{
    return DownLoadManager::getInstance(nullptr);
}

} // namespace

// Drives each caller with real widgets and judges it only by what leaves the process or is
// signalled: the daemon's requests, the server's records, the policy calls and the notices. Every
// data row runs init(), which empties the recorders and raises a new round number, then start()
// under an optional refusal, then cleanup(). The widgets live in members because the gate may
// answer after start() has returned.
class TestInstallGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void callersGoThroughTheGate_data();
    void callersGoThroughTheGate();
    void underWayIsLeftOut_data();
    void underWayIsLeftOut();
    void goneContextSendsNothing();
    void entryShowingAnotherPackageSendsNothing();

private:
    // Starts `caller` on `packages` (one, or three for the batches).
    void start(const QString &caller, const QList<StoreService::_AppBriefInfo> &packages);
    QList<StoreService::_AppBriefInfo> packagesFor(const QString &caller) const;
    // The qualified call is needed: inside the class this member hides the fixture's function of
    // the same name.
    QStringList sentKeys() { return GateFixture::sentKeys(*m_daemon); }
    QList<QStringList> recordedNames() { return GateFixture::recordedNames(m_staged.server()); }

    QTemporaryDir m_dir; // the DConfig values and the "df" of the test
    StagedServer m_staged;
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<StandinControl> m_acl;
    std::unique_ptr<AppControlBaseWidget> m_entry;
    std::unique_ptr<DownLoadManagerItem> m_row;
    // Stays empty until the gate calls back, which lets a test tell "no answer yet" from every
    // real outcome. Only the callers that use InstallGate::run() directly fill it.
    std::optional<Outcome> m_outcome;
    // Goes into the package names, so a late answer for an earlier row cannot be taken for one of
    // the current row.
    int m_round = 0;
};

void TestInstallGate::initTestCase()
{
    QApplication::setStyle(new Rvk::Widget::DStyle);
    ControlsResources::init();
    StoreService::registerMetaTypes();
    QVERIFY(m_dir.isValid());
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_dir.path());
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    // The gate asks for the free space of "/var", which is looked up below the staged root, so the
    // folder must exist there.
    QVERIFY(QDir(m_staged.root()).mkpath(QStringLiteral("var")));
    RequestHeaders::setTokenLookup([] { return QStringLiteral("t-gate"); });
    signInForRecords();
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    m_acl = std::make_unique<StandinControl>(kAcl);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
    QVERIFY(hub());
    // The result is dropped on purpose: the list is first requested here rather than in the middle
    // of a case.
    downloads();
}

// QtTest calls this before each data row, not once per test function, so every row starts with
// empty recorders, no refusal, an empty download list and an empty hub.
void TestInstallGate::init()
{
    ++m_round;
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    // Installs hardly move: what was sent is all a row looks at.
    QVERIFY(m_daemon->configure(QStringLiteral("stepInterval"), 5000));
    QVERIFY(m_acl->reset());
    QVERIFY(m_staged.server().reset());
    // About 95 GiB free (100000000 / 1048576), so the disk check passes unless refuse() later
    // stages a smaller figure over it.
    stageDf(m_dir.path(), 100000000);
    Utils::setWareLoftNeedForceUpgrade(false);
    // keys() returns a list of its own, so removing entries from the map does not disturb this
    // loop.
    for (const QString &key : downloads()->getMapAppItem().keys())
        downloads()->removeWidget(key);
    // Objects given to deleteLater() are normally destroyed only once an event loop runs. This
    // destroys them now, before the hub is cleared, so no leftover row reacts to the clearing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hub()->clear();
    // The spy is created before the timer is checked, so a timeout cannot slip by between the two.
    // A timer still running from the previous row is waited out, so that it does not carry over
    // into this one.
    QSignalSpy ready(downloads()->buttonTimer(), &QTimer::timeout);
    if (downloads()->buttonTimer()->isActive())
        QVERIFY(ready.wait(2000));
    m_outcome.reset();
}

// Runs after a failed check too, since a failing QVERIFY only leaves the test function. The
// widgets are therefore gone before the next init() empties the hub.
void TestInstallGate::cleanup()
{
    m_entry.reset();
    m_row.reset();
    Utils::setWareLoftNeedForceUpgrade(false);
}

// Drops the lookups while the application object still exists: QTEST_MAIN destroys it only after
// this has run.
void TestInstallGate::cleanupTestCase()
{
    RequestHeaders::setTokenLookup({});
    CSingleton<DownloadRecordService>::destroyInstance();
}

// Names carry the round and the index: in round 7, "Resume All" gets org.example.r7p0:1,
// org.example.r7p1:1 and org.example.r7p2:1. An unknown caller yields one package, the default of
// Expected.
QList<StoreService::_AppBriefInfo> TestInstallGate::packagesFor(const QString &caller) const
{
    const int count = callers().value(caller).packages;
    QList<StoreService::_AppBriefInfo> packages;
    for (int i = 0; i < count; ++i) {
        StoreService::_AppBriefInfo app = makeOffer(QStringLiteral("org.example.r%1p%2:1").arg(m_round).arg(i));
        app.file_size = 1024;
        packages.append(app);
    }
    return packages;
}

// Only triggers the caller and returns; the checks and the sending may still be pending, so the
// test has to wait for their effects. Any hub status a caller depends on is entered before its
// widget is built.
void TestInstallGate::start(const QString &caller, const QList<StoreService::_AppBriefInfo> &packages)
{
    const StoreService::_AppBriefInfo &first = packages.constFirst();
    const QString key = first.package_name;
    // Builds and shows an install control for the first package. It is kept in m_entry so that it
    // outlives this function and can still receive the gate's answer.
    auto entry = [this, &first](PageKind kind, ButtonTypes button) {
        m_entry = std::make_unique<AppControlBaseWidget>(button, kRowAlignment, kind);
        m_entry->setAppData(first);
        m_entry->resize(200, 60);
        m_entry->show();
        return m_entry.get();
    };
    if (caller == QLatin1String("install button")) {
        QTest::mouseClick(entry(StorePageKind, InstallButton)->rightControlWidget()->pushButton(), Qt::LeftButton);
    } else if (caller == QLatin1String("update button")) {
        entry(UpdatesPageKind, UpdateButton)->onRightButtonClicked(UpdateButton);
    } else if (caller == QLatin1String("retry icon")) {
        hub()->addAppstatusMapItem(key, makeStatus(AppStatusCodes::DownloadFailed));
        RightControlWidget *area = entry(StorePageKind, InstallButton)->rightControlWidget();
        // Makes sure the control has picked up the failed status from the hub; otherwise there
        // would be no retry icon page to press on.
        QCOMPARE(area->currentStatus(), DownloadFailedPage);
        QTest::mousePress(area->retryIcon(DownloadFailedPage), Qt::LeftButton);
    } else if (caller == QLatin1String("ring resume")) {
        hub()->addAppstatusMapItem(key, makeStatus(AppStatusCodes::Paused, 30));
        entry(StorePageKind, InstallButton)->onChangeDownLoadStatus(false);
    } else if (caller.startsWith(QLatin1String("row "))) {
        // Four callers share this prefix and differ only in the slot they call; "row update" is
        // the one left for the final branch.
        m_row = std::make_unique<DownLoadManagerItem>(first, nullptr);
        if (caller == QLatin1String("row resume"))
            m_row->clickedPlaySlot(true);
        else if (caller == QLatin1String("row resume after a kept delete"))
            m_row->clickedPlaySlot(false);
        else if (caller == QLatin1String("row retry"))
            m_row->clickRestartSlot();
        else
            m_row->updateApp();
    } else if (caller == QLatin1String("Resume All")) {
        // One state per package, so the batch may not exceed three. The failed download sits
        // between two paused ones to show that Resume All takes both kinds and keeps the list's
        // order.
        const int states[] = {AppStatusCodes::Paused, AppStatusCodes::DownloadFailed, AppStatusCodes::Paused};
        for (int i = 0; i < packages.size(); ++i) {
            hub()->addAppstatusMapItem(packages.at(i).package_name, makeStatus(states[i], 40, 1000));
            downloads()->addContent(packages.at(i), DlWaiting);
        }
        // A running row is not resumed.
        const QString running = QStringLiteral("org.example.r%1running:1").arg(m_round);
        // This package is not among the expected keys, so if it were resumed, the exact comparison
        // of the sent keys would fail with an extra entry.
        hub()->addAppstatusMapItem(running, makeStatus(AppStatusCodes::Downloading, 40, 1000));
        downloads()->addContent(makeOffer(running), DlWaiting);
        downloads()->slot_onStartAllBtnClicked();
    } else {
        // Sets up the request as the pages' buttons do and keeps the outcome, which the other
        // callers handle internally.
        InstallGate::Request request = InstallGate::batch(packages, InstallGate::Send::Install);
        request.announce = InstallGate::Announce::Batch;
        request.skipUnderWay = true;
        InstallGate::run(this, request, [this](Outcome outcome) { m_outcome = outcome; });
    }
}

// Crosses every caller with no refusal and the three refusals: ten callers give 40 rows, named
// like "row retry: disk".
void TestInstallGate::callersGoThroughTheGate_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("refusal");
    const QStringList refusals{QString(), QStringLiteral("policy"), QStringLiteral("forced"), QStringLiteral("disk")};
    for (const QString &caller : callers().keys()) {
        for (const QString &refusal : refusals) {
            // The suffix names the staged condition, not the result: a caller that skips the
            // checks is sent in its "policy", "forced" and "disk" rows too.
            const QString name = caller + QStringLiteral(": ") + (refusal.isEmpty() ? QStringLiteral("sent") : refusal);
            QTest::newRow(qPrintable(name)) << caller << refusal;
        }
    }
}

// The spies and the refusal are in place before start(), so a check that answers at once is caught
// as well. The test then expects either the full set of effects or exactly one notice and nothing
// else.
void TestInstallGate::callersGoThroughTheGate()
{
    QFETCH(QString, caller);
    QFETCH(QString, refusal);
    const Expected expected = callers().value(caller);
    SignalManagerSingleton *signals = SignalManagerSingleton::getInstance();
    QSignalSpy disallowed(signals, &SignalManagerSingleton::sigDisallowInstall);
    QSignalSpy forced(signals, &SignalManagerSingleton::showForceDialog);
    QSignalSpy full(signals, &SignalManagerSingleton::sigOutDiskspace);
    QSignalSpy announced(signals, &SignalManagerSingleton::newAppDownload);
    refuse(*m_acl, m_dir.path(), refusal);
    const QList<StoreService::_AppBriefInfo> packages = packagesFor(caller);
    QStringList keys;
    QStringList names;
    for (const StoreService::_AppBriefInfo &app : packages) {
        keys.append(app.package_name);
        // Install requests carry the full key, while records carry the shortened name:
        // "org.example.kept:1" is recorded as "org.example.kept".
        names.append(Utils::ensurePackageName(app.package_name));
    }

    start(caller, packages);
    // For "row resume after a kept delete" checked is false, so even with "disk" staged this is
    // false and the row must be sent.
    const bool refused = expected.checked && !refusal.isEmpty();
    if (!refused) {
        QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs, keys.size()));
        // The whole batch, in its order, once.
        QCOMPARE(sentKeys(), keys);
        // The inner list is the whole batch, so three packages recorded one by one would fail.
        // With no record expected, the later request inside recordedNames() ensures that a stray
        // one would have arrived by now.
        QCOMPARE(recordedNames(), expected.recorded ? QList<QStringList>{names} : QList<QStringList>{});
        QCOMPARE(disallowed.size() + forced.size() + full.size(), 0);
        // The policy must have been asked exactly when the caller is subject to the checks; this
        // is what catches a caller that goes round the gate while nothing is refused.
        QCOMPARE(m_acl->calls(QStringLiteral("GetMode")).isEmpty(), !expected.checked);
        if (caller == QLatin1String("batch of three"))
            QTRY_COMPARE(m_outcome, std::optional<Outcome>(Outcome::Sent));
        if (expected.announce.isEmpty()) {
            QCOMPARE(announced.size(), 0);
        } else if (expected.announce == QLatin1String("batch")) {
            QCOMPARE(announced.size(), 1);
            QCOMPARE(announced.first().at(0).value<StoreService::AppBriefInfo>().package_name, QString());
            QCOMPARE(announced.first().at(1).toBool(), true);
        } else {
            QCOMPARE(announced.size(), 1);
            QCOMPARE(announced.first().at(0).value<StoreService::AppBriefInfo>().package_name, keys.first());
            QCOMPARE(announced.first().at(1).toBool(), expected.announce == QLatin1String("new"));
        }
    } else {
        QSignalSpy &notice = refusal == QLatin1String("policy") ? disallowed
            : refusal == QLatin1String("forced")                ? forced
                                                                : full;
        // wait() only notices signals emitted from now on, so a notice that came during start()
        // has to be counted first or the wait would time out.
        QVERIFY(notice.size() == 1 || notice.wait(kWaitMs));
        if (caller == QLatin1String("batch of three")) {
            const Outcome outcome = refusal == QLatin1String("policy") ? Outcome::RefusedByPolicy
                : refusal == QLatin1String("forced")                   ? Outcome::ForcedUpdate
                                                                       : Outcome::NoSpace;
            QTRY_COMPARE(m_outcome, std::optional<Outcome>(outcome));
        }
        // Only callers with an install control have an entry. It may leave its busy state slightly
        // after the notice, hence the retrying check.
        if (m_entry)
            QTRY_VERIFY(!m_entry->isBusy());
        QCOMPARE(sentKeys(), QStringList());
        QCOMPARE(recordedNames(), QList<QStringList>{});
        // One in total means the first failing check ends the matter and no second notice follows.
        QCOMPARE(disallowed.size() + forced.size() + full.size(), 1);
        QCOMPARE(announced.size(), 0);
    }
    // Sent or refused, the control must end up usable again.
    if (m_entry) {
        QVERIFY(!m_entry->isBusy());
        QVERIFY(m_entry->rightControlWidget()->isEnabled());
    }
}

// The pages' batches leave out what the hub shows under way or installed,
// and announce once when something new starts.
void TestInstallGate::underWayIsLeftOut_data()
{
    // A Normal status is not entered in the hub, so such a package stands for one the hub has no
    // entry for.
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<int>>("sent"); // indices into the batch
    QTest::addColumn<bool>("announced");
    using S = AppStatusCodes;
    // Only index 0 is left: the second is under way and the third is installed. As it is new, the
    // batch is announced.
    QTest::newRow("one downloading, one installed") << QList<int>{S::Normal, S::Downloading, S::Installed}
                                                    << QList<int>{0} << true;
    // Failed and paused downloads are sent again but do not count as new, so the batch goes out
    // silently; the waiting one is left out.
    QTest::newRow("failed ones again, unannounced") << QList<int>{S::DownloadFailed, S::Paused, S::Waiting}
                                                    << QList<int>{0, 1} << false;
    QTest::newRow("an update is new") << QList<int>{S::Installing, S::UpdateAvailable, S::InstalledCantOpen}
                                      << QList<int>{1} << true;
    // With nothing left, the gate must answer NothingToSend instead of staying silent.
    QTest::newRow("all under way: nothing") << QList<int>{S::Waiting, S::Downloading, S::Installing}
                                            << QList<int>{} << false;
}

// The statuses are set before the gate runs, and the expected keys are picked by index: statuses
// {Installing, UpdateAvailable, InstalledCantOpen} with sent {1} expect one request and one
// record, both for the second package.
void TestInstallGate::underWayIsLeftOut()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QList<int>, sent);
    QFETCH(bool, announced);
    QSignalSpy announcements(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    QList<StoreService::_AppBriefInfo> packages;
    for (int i = 0; i < statuses.size(); ++i) {
        packages.append(makeOffer(QStringLiteral("org.example.r%1u%2:1").arg(m_round).arg(i)));
        if (statuses.at(i) != AppStatusCodes::Normal)
            hub()->addAppstatusMapItem(packages.last().package_name, makeStatus(statuses.at(i), 10));
    }
    QStringList keys;
    QStringList names;
    for (int index : sent) {
        keys.append(packages.at(index).package_name);
        names.append(Utils::ensurePackageName(keys.last()));
    }
    InstallGate::Request request = InstallGate::batch(packages, InstallGate::Send::Install);
    request.announce = InstallGate::Announce::Batch;
    request.skipUnderWay = true;
    InstallGate::run(this, request, [this](Outcome outcome) { m_outcome = outcome; });
    // Waits for any answer, so a wrong outcome shows up in the next comparison at once rather than
    // as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), kWaitMs);
    QCOMPARE(*m_outcome, sent.isEmpty() ? Outcome::NothingToSend : Outcome::Sent);
    if (!keys.isEmpty())
        QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs, keys.size()));
    QCOMPARE(sentKeys(), keys);
    QCOMPARE(recordedNames(), keys.isEmpty() ? QList<QStringList>{} : QList<QStringList>{names});
    QCOMPARE(announcements.size(), announced ? 1 : 0);
}

// A caller that is gone while the policy is asked gets no answer and sends
// nothing; another one's request goes on.
void TestInstallGate::goneContextSendsNothing()
{
    // Holds back the policy's answer, so the context below is deleted while its request is still
    // open.
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 200));
    const StoreService::_AppBriefInfo dropped = makeOffer(QStringLiteral("org.example.dropped:1"));
    const StoreService::_AppBriefInfo kept = makeOffer(QStringLiteral("org.example.kept:1"));
    bool droppedAnswered = false;
    auto *context = new QObject;
    InstallGate::run(context, InstallGate::one(dropped, InstallGate::Send::Install),
                     [&droppedAnswered](Outcome) { droppedAnswered = true; });
    // No event loop has run since the request was made, so its answer cannot have been delivered
    // yet.
    delete context;
    // Besides showing that another request is unaffected, this one serves as a marker: it starts
    // later, so once it is answered, the dropped one has had its turn.
    InstallGate::run(this, InstallGate::one(kept, InstallGate::Send::Install),
                     [this](Outcome outcome) { m_outcome = outcome; });
    QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), kWaitMs);
    QCOMPARE(*m_outcome, Outcome::Sent);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs));
    QCOMPARE(sentKeys(), QStringList{kept.package_name});
    QCOMPARE(recordedNames(), QList<QStringList>{{QStringLiteral("org.example.kept")}});
    // Checked last, after the waits above have run the event loop, so a late answer would have
    // been noticed.
    QVERIFY(!droppedAnswered);
}

// The install control stays busy until the gate answers and drops the
// install when it meanwhile shows another package.
void TestInstallGate::entryShowingAnotherPackageSendsNothing()
{
    // Without the delay the gate could answer before the control is given its second package.
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 200));
    QSignalSpy announced(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    m_entry = std::make_unique<AppControlBaseWidget>(InstallButton, kRowAlignment, StorePageKind);
    m_entry->setAppData(makeOffer(QStringLiteral("org.example.first:1")));
    m_entry->onRightButtonClicked(InstallButton);
    // Busy has to be set within the click itself, since no events have been processed yet.
    QVERIFY(m_entry->isBusy());
    QVERIFY(!m_entry->rightControlWidget()->isEnabled());
    m_entry->setAppData(makeOffer(QStringLiteral("org.example.second:1")));
    // Leaving the busy state marks the gate's answer; only then does an empty list of requests
    // prove anything. Neither the first nor the second package may have been sent.
    QTRY_VERIFY_WITH_TIMEOUT(!m_entry->isBusy(), kWaitMs);
    QVERIFY(m_entry->rightControlWidget()->isEnabled());
    QCOMPARE(sentKeys(), QStringList());
    QCOMPARE(recordedNames(), QList<QStringList>{});
    QCOMPARE(announced.size(), 0);
}

QTEST_MAIN(TestInstallGate)
#include "tst_installgate.moc"
