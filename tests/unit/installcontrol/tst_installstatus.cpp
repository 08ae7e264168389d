// The install control's status machine between private buses: every status
// the real hub pushes, on every page kind, as the action area shows it; the
// button an installed package gets; and registrations that follow the
// entry's key.

#include "../widgets/widgetkit.h"
#include "hubfixtures.h"
#include "installfixture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include "controls/appcontrolbasewidget.h"
#include "controls/applicationtextlabel.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/rightcontrolwidget.h"
#include "controls/tiplabels.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace HubFixtures;

// QFETCH and addColumn carry these enums through QVariant, which needs them known as metatypes.
// The macro specializes a Qt template, so it has to stand at global scope, outside the unnamed
// namespace below, and ahead of the first use.
Q_DECLARE_METATYPE(PageKind)
Q_DECLARE_METATYPE(CurrentStatus)

namespace {

// Nearly every test works on this one key, and kOther serves where an entry changes keys. Sharing
// it between tests is fine only because init() empties the hub and the store before each run.
const QString kKey = QStringLiteral("org.example.table:1");
const QString kOther = QStringLiteral("org.example.other:1");
constexpr QFlags<Qt::AlignmentFlag> kRowAlignment = Qt::AlignRight | Qt::AlignVCenter;

// The button an entry is built with, before any status arrives. Store and detail pages both take
// the default branch. The status table relies on this choice: a download on the updates page still
// expects UpdateButton, since status 3 leaves the button as it was built.
ButtonTypes initialButton(PageKind kind)
{
    switch (kind) {
    case InstalledAppsPageKind:
        return UninstallButton;
    case UpdatesPageKind:
        return UpdateButton;
    default:
        return InstallButton;
    }
}

// The enum's numeric value is the index, so the order of the names must follow the order of the
// PageKind values. A kind added without a name here would index past the end.
QString kindName(PageKind kind)
{
    static const QStringList names{"store", "installed", "updates", "detail"};
    return names.at(kind);
}

} // namespace

// Each test drives real entries through the shared hub and store, then reads the result back from
// the entry's right control widget, or from a RecordingControl when the question is which pushes
// arrived rather than what is shown.
class TestInstallStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs this before every test function and again before every data row, whereas
    // initTestCase() runs once.
    void init();

    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix, so
    // the two must be renamed together.
    void statusTable_data();
    void statusTable();
    void installedKeepsPageOn9And13();
    void unknownStatusIsStoredOnly_data();
    void unknownStatusIsStoredOnly();

    void installedPackageButton_data();
    void installedPackageButton();
    void newerOfferBecomesUpdate();
    void channelOfferDecides();
    void recordCopyKeepsFields();
    void notifyWithoutChangeDoesNothing();
    void updateOfferOverRunningOperationIgnored();

    void registeredOnceUnderItsKey();
    void rekeyedEntryLeavesOldKey();
    void destroyedEntriesGetNoPush();
    void emptyKeyIsNotRegistered();
    void recordSharedWithOtherEntries();

    void pictures_data();
    void pictures();

private:
    std::unique_ptr<AppControlBaseWidget> makeEntry(PageKind kind, const QString &key = kKey);
    void setInstalled(const QString &key, const QString &version = QStringLiteral("1.0"));

    QTemporaryDir m_root;
    std::unique_ptr<StandinControl> m_daemon;
};

void TestInstallStatus::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    StoreService::registerMetaTypes();
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY(hub());
}

// Rows reuse the same key, so a status, installed version or updatable listing left by one row
// would decide the button of the next. The daemon's recorded calls are dropped too, which lets a
// test read the last call as its own.
void TestInstallStatus::init()
{
    hub()->clear();
    store()->clearAllData();
    QVERIFY(m_daemon->clearCalls());
}

// The entry has its key when this returns, so later hub pushes for that key reach it. What the hub
// and store held before the call is seen by setAppData() instead, and the two orders can give
// different buttons, so callers choose the order deliberately.
std::unique_ptr<AppControlBaseWidget> TestInstallStatus::makeEntry(PageKind kind, const QString &key)
{
    auto entry = std::make_unique<AppControlBaseWidget>(initialButton(kind), kRowAlignment, kind);
    entry->setAppData(makeOffer(key, QStringLiteral("1.0")));
    return entry;
}

// The default version matches the 1.0 that makeEntry() offers, so an entry made after a plain
// setInstalled(key) has no newer version to offer.
void TestInstallStatus::setInstalled(const QString &key, const QString &version)
{
    store()->addLocalPackageVersionMapItem(key, version);
}

void TestInstallStatus::statusTable_data()
{
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("setup"); // "updatable" or "nodesktop": the store lists the package so
    QTest::addColumn<CurrentStatus>("page");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("ringType");
    QTest::addColumn<bool>("spinner");
    QTest::addColumn<int>("ringValue"); // -1: not looked at
    QTest::addColumn<int>("paused");    // -1: not looked at

    // Must equal the progress that statusTable() pushes, which is written there as a literal 40.
    const int progress = 40;
    for (PageKind kind : {StorePageKind, UpdatesPageKind, DetailPageKind}) {
        // addRow() returns a reference to a row that cannot be copied, and a lambda with a deduced
        // return type would try to copy it. Returning the address avoids that, and callers
        // dereference it to stream the cells. A name reads like "store, 3 downloading".
        auto row = [kind](int status, const char *what) {
            return &QTest::addRow("%s, %d %s", qPrintable(kindName(kind)), status, what);
        };
        // Statuses that don't choose a button themselves must leave this one standing.
        const int idleButton = kind == UpdatesPageKind ? UpdateButton : InstallButton;
        *row(0, "normal") << kind << 0 << "" << ButtonPage << idleButton << 0 << false << -1 << -1;
        *row(1, "waiting") << kind << 1 << "" << WaitingPage << idleButton << 0 << true << progress << 0;
        // These three codes give the same button, which depends on how the store lists the package
        // and not on the code. Status 4 gives OpenButton when unlisted, UpdateButton when
        // updatable and InstalledButton when listed as having no desktop entry.
        for (int status : {2, 4, 7}) {
            *row(status, "opens") << kind << status << "" << ButtonPage << int(OpenButton) << 0 << false << -1 << -1;
            *row(status, "updatable") << kind << status << "updatable" << ButtonPage << int(UpdateButton) << 0
                                      << false << -1 << -1;
            *row(status, "no desktop") << kind << status << "nodesktop" << ButtonPage << int(InstalledButton) << 0
                                       << false << -1 << -1;
        }
        *row(3, "downloading") << kind << 3 << "" << RingPage << idleButton << 0 << false << progress << 0;
        *row(5, "download failed") << kind << 5 << "" << DownloadFailedPage << idleButton << 0 << false << -1 << -1;
        *row(6, "install failed") << kind << 6 << "" << InstallFailedPage << idleButton << 0 << false << -1 << -1;
        *row(8, "installing") << kind << 8 << "" << RingPage << idleButton << 1 << false << progress << 0;
        *row(9, "installed") << kind << 9 << "" << ButtonPage << int(OpenButton) << 0 << false << -1 << 1;
        *row(10, "removed") << kind << 10 << "" << ButtonPage << int(InstallButton) << 0 << false << -1 << -1;
        *row(11, "paused") << kind << 11 << "" << RingPage << idleButton << 0 << false << progress << 1;
        *row(12, "update") << kind << 12 << "" << ButtonPage << int(UpdateButton) << 0 << false << -1 << -1;
        *row(13, "nothing to open") << kind << 13 << "" << ButtonPage << int(InstalledButton) << 0 << false << -1
                                    << -1;
    }
    // The installed-applications page shows only the removal side.
    const PageKind kind = InstalledAppsPageKind;
    // These rows expect different results for the same codes: 2 is a wait for removal here, but a
    // plain button on the other pages.
    auto row = [](int status, const char *what) { return &QTest::addRow("installed, %d %s", status, what); };
    *row(0, "normal") << kind << 0 << "" << ButtonPage << int(UninstallButton) << 2 << false << -1 << -1;
    // Install-side codes must change nothing visible. The push carries progress 40, yet the ring
    // is expected at 0, which shows that the progress was dropped as well and not merely hidden
    // behind the button page.
    for (int status : {1, 3, 5, 6, 8, 11, 12})
        *row(status, "untouched") << kind << status << "" << ButtonPage << int(UninstallButton) << 0 << false << 0
                                  << -1;
    *row(2, "waiting for removal") << kind << 2 << "" << WaitingPage << int(UninstallButton) << 0 << true << -1 << -1;
    *row(4, "removing") << kind << 4 << "" << WaitingPage << int(UninstallButton) << 2 << true << -1 << -1;
    *row(7, "remove failed") << kind << 7 << "" << RemoveFailedPage << int(UninstallButton) << 0 << false << -1
                             << -1;
    *row(9, "installed") << kind << 9 << "" << ButtonPage << int(UninstallButton) << 2 << false << -1 << -1;
    *row(10, "removed") << kind << 10 << "" << ButtonPage << int(RemovedButton) << 0 << false << -1 << -1;
    *row(13, "nothing to open") << kind << 13 << "" << ButtonPage << int(UninstallButton) << 2 << false << -1 << -1;
}

void TestInstallStatus::statusTable()
{
    QFETCH(PageKind, kind);
    QFETCH(int, status);
    QFETCH(QString, setup);
    QFETCH(CurrentStatus, page);
    QFETCH(int, button);
    QFETCH(int, ringType);
    QFETCH(bool, spinner);
    QFETCH(int, ringValue);
    QFETCH(int, paused);

    // Comes before makeEntry() so that the entry's first setAppData() already finds the package
    // installed.
    if (kind == InstalledAppsPageKind)
        setInstalled(kKey);
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(kind);
    entry->show();
    RightControlWidget *area = entry->rightControlWidget();
    // The listing is made after the entry exists but before the status under test is pushed,
    // because the button is settled when that push arrives.
    if (setup == QLatin1String("updatable")) {
        // Listed as updatable while a removal runs: the store leaves the status alone.
        hub()->addAppstatusMapItem(kKey, makeStatus(4));
        // Version 2.0 is above the 1.0 that makeEntry() offered, so the listing describes a real
        // update.
        store()->addUpdateableAppMapItem(kKey, makeOffer(kKey, QStringLiteral("2.0")));
    } else if (setup == QLatin1String("nodesktop")) {
        store()->addNodesktopAppMapItem(kKey, 10);
    }

    // The message text goes with every status, not just the failures, so one call serves all rows.
    // The tooltip checks below look for it only where a failure page is expected.
    hub()->addAppstatusMapItem(kKey, makeStatus(status, 40, 1000, 503, QStringLiteral("Server busy")));
    QCOMPARE(entry->status(), status);
    QCOMPARE(area->currentStatus(), page);
    QCOMPARE(int(area->buttonTypes()), button);
    // The area and its ring each report a type, and both are checked so that they cannot drift
    // apart.
    QCOMPARE(int(area->progressBarType()), ringType);
    QCOMPARE(area->ring()->type(), RingProgressBar::ProgressBarType(ringType));
    QCOMPARE(area->spinner()->isRunning(), spinner);
    if (ringValue >= 0)
        QCOMPARE(area->ring()->value(), ringValue);
    if (paused >= 0)
        QCOMPARE(area->ring()->isPaused(), bool(paused));
    // The installed page is left out because it ignores codes 5 and 6, so its error details are
    // never filled by this push.
    if (status == 5 && kind != InstalledAppsPageKind)
        QCOMPARE(area->downloadErrorDetails()->getToolTipText(), QStringLiteral("Server busy"));
    if (status == 6 && kind != InstalledAppsPageKind)
        QCOMPARE(area->installErrorDetails()->getToolTipText(), QStringLiteral("Server busy"));
    // Codes 2 and 4 both show the waiting page here, so the page alone cannot tell a running
    // removal from a queued one. The text can.
    if (status == 4 && kind == InstalledAppsPageKind)
        QCOMPARE(area->waitingLabel()->text(), QStringLiteral("Uninstalling..."));
}

// In the table a fresh entry is on the button page already, so 9 and 13 seem to select it.
// Starting from the waiting page, reached through status 2, shows that they set the button and
// leave the page alone.
void TestInstallStatus::installedKeepsPageOn9And13()
{
    setInstalled(kKey);
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(InstalledAppsPageKind);
    hub()->addAppstatusMapItem(kKey, makeStatus(2));
    QCOMPARE(entry->rightControlWidget()->currentStatus(), WaitingPage);
    hub()->addAppstatusMapItem(kKey, makeStatus(9));
    QCOMPARE(entry->rightControlWidget()->currentStatus(), WaitingPage);
    QCOMPARE(entry->rightControlWidget()->buttonTypes(), UninstallButton);
    hub()->addAppstatusMapItem(kKey, makeStatus(13));
    QCOMPARE(entry->rightControlWidget()->currentStatus(), WaitingPage);
}

// The values just outside the handled range of 0 to 13, one on each side.
void TestInstallStatus::unknownStatusIsStoredOnly_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("14") << 14;
    QTest::newRow("-1") << -1;
}

void TestInstallStatus::unknownStatusIsStoredOnly()
{
    QFETCH(int, status);
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(StorePageKind);
    // Puts the entry on a page and value that are not its starting ones. The unknown status then
    // carries 80, so a ring still at 30 proves that its progress was not applied, while status()
    // shows that the code itself was kept.
    hub()->addAppstatusMapItem(kKey, makeStatus(3, 30));
    hub()->addAppstatusMapItem(kKey, makeStatus(status, 80));
    QCOMPARE(entry->status(), status);
    QCOMPARE(entry->rightControlWidget()->currentStatus(), RingPage);
    QCOMPARE(entry->rightControlWidget()->ring()->value(), 30);
}

void TestInstallStatus::installedPackageButton_data()
{
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("button");
    QTest::newRow("store page, installed") << StorePageKind << 9 << int(OpenButton);
    QTest::newRow("store page, nothing to open") << StorePageKind << 13 << int(InstalledButton);
    QTest::newRow("store page, idle") << StorePageKind << 0 << int(InstallButton);
    // The status table expects UninstallButton for the same page and code. The difference is the
    // order: there 9 is pushed to an existing entry, here the hub holds 9 before the entry gets
    // its data.
    QTest::newRow("installed page, installed opens") << InstalledAppsPageKind << 9 << int(OpenButton);
    QTest::newRow("installed page, idle keeps its button") << InstalledAppsPageKind << 0 << int(UninstallButton);
    QTest::newRow("detail page, installed") << DetailPageKind << 9 << int(OpenButton);
}

// The offered version equals the installed one, so no update is offered.
void TestInstallStatus::installedPackageButton()
{
    QFETCH(PageKind, kind);
    QFETCH(int, status);
    QFETCH(int, button);
    // Both facts are in place before the entry is made, so the button comes from setAppData()
    // reading them and not from a later push.
    setInstalled(kKey);
    hub()->addAppstatusMapItem(kKey, makeStatus(status));
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(kind);
    QCOMPARE(int(entry->rightControlWidget()->buttonTypes()), button);
    QVERIFY(store()->getUpdatableAppMap().isEmpty());
}

void TestInstallStatus::newerOfferBecomesUpdate()
{
    // Installed 0.5 against the offered 1.0 is what makes the package updatable. The hub starts at
    // 9, so the 12 checked below can only come from the update being found.
    setInstalled(kKey, QStringLiteral("0.5"));
    hub()->addAppstatusMapItem(kKey, makeStatus(9));
    auto entry = std::make_unique<AppControlBaseWidget>(InstallButton, kRowAlignment, StorePageKind);
    entry->setAppData(makeOffer(kKey, QStringLiteral("1.0")));
    // The policy answers through the event loop; the store then lists the
    // update and the hub turns the package 12.
    QTRY_COMPARE(entry->rightControlWidget()->buttonTypes(), UpdateButton);
    QVERIFY(store()->getUpdatableAppMap().contains(kKey));
    QCOMPARE(store()->getOnTheShelvesAppMap().value(kKey).package_version, QStringLiteral("1.0"));
    QTRY_COMPARE(hub()->currentStatus(kKey).status, 12);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetPackageLatestList")));
    // The query must name exactly this key, as a list of one.
    const StandinCall call = m_daemon->calls(QStringLiteral("GetPackageLatestList")).constLast();
    QCOMPARE(call.args.first().toStringList(), QStringList{kKey});
}

// Installed is 1.0, the plain offer 0.9 and the beta channel's package 1.5. Comparing with the
// plain offer would find nothing newer, so UpdateButton appears only if the channel's version was
// the one compared.
void TestInstallStatus::channelOfferDecides()
{
    setInstalled(kKey, QStringLiteral("1.0"));
    // Recorded before setAppData(), which takes the entry's channelId from the local package's
    // channel.
    store()->addLocalPackageChannelMapItem(kKey, QStringLiteral("beta"));
    hub()->addAppstatusMapItem(kKey, makeStatus(9));
    StoreService::_AppBriefInfo offer = makeOffer(kKey, QStringLiteral("0.9"));
    offer.channelPkgMap.insert(QStringLiteral("beta"), StoreService::_ChannelPkg{});
    offer.channelPkgMap[QStringLiteral("beta")].pkgVer = QStringLiteral("1.5");
    auto entry = std::make_unique<AppControlBaseWidget>(InstallButton, kRowAlignment, StorePageKind);
    entry->setAppData(offer);
    QCOMPARE(entry->appData().channelId, QStringLiteral("beta"));
    QTRY_COMPARE(entry->rightControlWidget()->buttonTypes(), UpdateButton);
    QVERIFY(store()->getUpdatableAppMap().contains(kKey));
}

// The second record is given neither the copywriting nor the multi-select flag, and the entry must
// keep both from the first while taking the new version, 1.1. The spy starts after makeEntry(), so
// its count of 2 covers just the two calls made here.
void TestInstallStatus::recordCopyKeepsFields()
{
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(StorePageKind);
    StoreService::_AppBriefInfo first = makeOffer(kKey);
    first.copywriting = QStringLiteral("Best paint");
    first.enable_mul_select = 1;
    QSignalSpy changed(entry.get(), &AppControlBaseWidget::sig_AppInfoChanged);
    entry->setAppData(first);
    StoreService::_AppBriefInfo second = makeOffer(kKey, QStringLiteral("1.1"));
    entry->setAppData(second);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(entry->appData().copywriting, QStringLiteral("Best paint"));
    QCOMPARE(entry->appData().enable_mul_select, 1);
    QCOMPARE(entry->appData().package_version, QStringLiteral("1.1"));
    QCOMPARE(entry->accessibleDescription(), kKey);
}

void TestInstallStatus::notifyWithoutChangeDoesNothing()
{
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(StorePageKind);
    QSignalSpy changed(entry.get(), &AppControlBaseWidget::sig_AppInfoChanged);
    // Handing the entry its own record and status back must stay silent. The next call changes the
    // status alone, and that is enough for one signal and a new page.
    entry->updateAppDataNotify(entry->appData(), entry->appStatus());
    QCOMPARE(changed.size(), 0);
    entry->updateAppDataNotify(entry->appData(), makeStatus(3, 20));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(entry->rightControlWidget()->currentStatus(), RingPage);
}

void TestInstallStatus::updateOfferOverRunningOperationIgnored()
{
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(StorePageKind);
    hub()->addAppstatusMapItem(kKey, makeStatus(3, 30));
    QSignalSpy changed(entry.get(), &AppControlBaseWidget::sig_AppInfoChanged);
    // The record and the status are judged separately: version 2.0 is taken and announced once,
    // but status 12 must not replace a running download, so the ring stays at 30.
    entry->updateAppDataNotify(makeOffer(kKey, QStringLiteral("2.0")), makeStatus(12));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(entry->appData().package_version, QStringLiteral("2.0"));
    QCOMPARE(entry->status(), 3);
    QCOMPARE(entry->rightControlWidget()->currentStatus(), RingPage);
    QCOMPARE(entry->rightControlWidget()->ring()->value(), 30);
}

// Setting the same key three times must leave a single registration. A duplicate would deliver the
// one push more than once, giving codes such as 3, 3, 3 in place of a single 3.
void TestInstallStatus::registeredOnceUnderItsKey()
{
    RecordingControl entry;
    for (int i = 0; i < 3; ++i)
        entry.setAppData(makeOffer(kKey));
    // Drops whatever setAppData() itself recorded, so that only the push below counts.
    entry.clearRecords();
    hub()->addAppstatusMapItem(kKey, makeStatus(3, 10));
    QCOMPARE(entry.statusCodes(), QList<int>{3});
}

// Changing the key has to move the registration: a push for the old key no longer arrives, and one
// for the new key arrives once, as code 8.
void TestInstallStatus::rekeyedEntryLeavesOldKey()
{
    RecordingControl entry;
    entry.setAppData(makeOffer(kKey));
    entry.setAppData(makeOffer(kOther));
    entry.clearRecords();
    hub()->addAppstatusMapItem(kKey, makeStatus(3, 10));
    QVERIFY(entry.statuses().isEmpty());
    hub()->addAppstatusMapItem(kOther, makeStatus(8, 80));
    QCOMPARE(entry.statusCodes(), QList<int>{8});

    // Another entry's record of the left key is not shared with it either.
    RecordingControl other;
    other.setAppData(makeOffer(kKey));
    QVERIFY(entry.notifies().isEmpty());
}

// Going from one key to the other and back gives the entry a chance to leave a registration behind
// under either. Any leftover would make the hub call into a deleted object.
void TestInstallStatus::destroyedEntriesGetNoPush()
{
    auto first = std::make_unique<RecordingControl>();
    first->setAppData(makeOffer(kKey));
    first->setAppData(makeOffer(kOther));
    first->setAppData(makeOffer(kKey));
    RecordingControl survivor;
    survivor.setAppData(makeOffer(kKey));
    survivor.clearRecords();
    // Deleted from inside a push: the push goes on to the others only.
    RecordingControl *doomed = first.get();
    // The callback captures the owning pointer by reference, so the reset destroys the entry while
    // the hub is still delivering. The hub's walk over its receivers has to survive one of them
    // vanishing.
    survivor.setOnStatus([&first](const AppStatus &) { first.reset(); });
    hub()->addAppstatusMapItem(kKey, makeStatus(3, 10));
    QVERIFY(!first);
    Q_UNUSED(doomed)
    survivor.setOnStatus({});
    // Both keys are pushed, then everything at once, because the destroyed entry had been
    // registered under each key. The final progress of 20 shows that the survivor is still served.
    hub()->addAppstatusMapItem(kKey, makeStatus(3, 20));
    hub()->addAppstatusMapItem(kOther, makeStatus(3, 20));
    hub()->updateAllItemData();
    QCOMPARE(survivor.statuses().constLast().progress, 20);
}

void TestInstallStatus::emptyKeyIsNotRegistered()
{
    {
        // The block ends the entry's life before the pushes that follow. There is no comparison to
        // make: the test passes if those pushes run through without reaching the destroyed entry.
        RecordingControl entry;
        entry.setAppData(makeOffer(QString()));
    }
    // Nothing is left under the empty key to be pushed to.
    hub()->addAppstatusMapItem(QString(), makeStatus(3));
    hub()->updateAllItemData();
}

void TestInstallStatus::recordSharedWithOtherEntries()
{
    RecordingControl listener;
    listener.setAppData(makeOffer(kKey));
    listener.clearRecords();
    // Created after the listener has its data, so it counts only the announcement caused by the
    // second entry.
    QSignalSpy announced(hub(), &DbusSignalReceiverSig::sig_AppDataChanged);
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(DetailPageKind);
    // An entry that receives a record passes it on to others with the same key, exactly once, and
    // the hub announces it once too.
    QCOMPARE(listener.notifies().size(), 1);
    QCOMPARE(listener.notifies().first().info.package_name, kKey);
    QCOMPARE(announced.size(), 1);
}

void TestInstallStatus::pictures_data()
{
    // Each row's tag becomes part of a picture name, as in "installcontrol-store-normal", so
    // renaming a row renames its picture.
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<int>("status");
    QTest::newRow("store-normal") << StorePageKind << 0;
    QTest::newRow("store-waiting") << StorePageKind << 1;
    QTest::newRow("store-downloading") << StorePageKind << 3;
    QTest::newRow("store-download-failed") << StorePageKind << 5;
    QTest::newRow("store-install-failed") << StorePageKind << 6;
    QTest::newRow("store-installing") << StorePageKind << 8;
    QTest::newRow("store-installed") << StorePageKind << 9;
    QTest::newRow("store-paused") << StorePageKind << 11;
    QTest::newRow("store-update") << StorePageKind << 12;
    QTest::newRow("store-nothing-to-open") << StorePageKind << 13;
    QTest::newRow("updates-normal") << UpdatesPageKind << 0;
    QTest::newRow("installed-normal") << InstalledAppsPageKind << 0;
    QTest::newRow("installed-waiting-for-removal") << InstalledAppsPageKind << 2;
    QTest::newRow("installed-removing") << InstalledAppsPageKind << 4;
    QTest::newRow("installed-remove-failed") << InstalledAppsPageKind << 7;
    QTest::newRow("installed-removed") << InstalledAppsPageKind << 10;
}

void TestInstallStatus::pictures()
{
    QFETCH(PageKind, kind);
    QFETCH(int, status);
    if (kind == InstalledAppsPageKind)
        setInstalled(kKey);
    std::unique_ptr<AppControlBaseWidget> entry = makeEntry(kind);
    // The entry gets a layout here to place its action area; the stretch in front pushes the area
    // to the right edge.
    auto *row = new QHBoxLayout(entry.get());
    row->addStretch();
    row->addWidget(entry->rightControlWidget());
    // Fills the background from the widget's palette, so it follows each of the two palettes the
    // picture is saved in.
    entry->setAutoFillBackground(true);
    entry->resize(220, 70);
    hub()->addAppstatusMapItem(kKey, makeStatus(status, 60, 0, 503, QStringLiteral("Server busy")));
    entry->show();
    // The pictures are taken only once the window is really on screen; show() alone merely asks
    // for that.
    QVERIFY(QTest::qWaitForWindowExposed(entry.get()));
    QVERIFY(WidgetPictures::saveInBothPalettes(entry.get(), QStringLiteral("installcontrol-") + QTest::currentDataTag()));
    entry->rightControlWidget()->setPrepareStatus(false);
}

// Supplies main(), which creates the application object and runs the slots. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestInstallStatus)
#include "tst_installstatus.moc"
