// The client's check for a newer version of itself, its dialog and the
// forced update, between private buses: the stand-in daemon offers the
// client's own package, the policy stand-in answers the install policy.

#include "../widgets/widgetkit.h"
#include "selfupdatefixture.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/clientupdatebuttons.h"
#include "mainwindow/clientupdatecheck.h"
#include "mainwindow/clientupdateoffer.h"
#include "mainwindow/focusupdatedialog.h"
#include "mainwindow/updatedialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace HubFixtures;
using namespace SelfUpdateFixture;

namespace {

const QString kAcl = QStringLiteral("com.orvane.daemon.ACL");
const QString kPaint = QStringLiteral("org.example.paint:1");
// The upper limit of a wait, not a delay: the waits end as soon as their condition holds.
constexpr int kWaitMs = 10000;

// What a dialog state shows.
struct Shown
{
    QString title;
    QString message; // empty: hidden
    bool check = false;
    bool update = false;
};

// Reads with isHidden, which tells whether a part was itself hidden, so the answer does not depend
// on the dialog being on screen. The message comes from the label's tool tip, and a hidden label
// counts as no message even if it still holds an old text.
Shown shownBy(const UpdateDialog &dialog)
{
    return Shown{dialog.titleLabel()->text(),
                 dialog.messageLabel()->isHidden() ? QString() : dialog.messageLabel()->toolTip(),
                 !dialog.checkButton()->isHidden(), !dialog.updateButton()->isHidden()};
}

} // namespace

class TestSelfUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newerRule_data();
    void newerRule();

    void checkFromDialog_data();
    void checkFromDialog();
    void couldNotCheckOffersRetry();
    void closeKeepsOrResetsState_data();
    void closeKeepsOrResetsState();
    void closedWhileCheckingShowsResultLater();

    void startupCheck_data();
    void startupCheck();
    void recordsOnlyWhatIsMissing();

    void forcedDialogReappearsOnEachRefusal();
    void ownUpdateGoesThrough();
    void noForcedDialogWithoutForcedVersion();

    void pictures();

private:
    void offer(const QString &version, int forced);
    // "policy": installing forbidden; "empty": the daemon answers nothing;
    // "error": its query fails.
    void applyFault(const QString &fault);
    // Presses "Check for Updates" and waits for the answer.
    void checkFrom(UpdateDialog &dialog);

    QTemporaryDir m_root;
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<StandinControl> m_acl;
    std::unique_ptr<QWidget> m_window;
    // Given m_window as its parent and not deleted here, so it must not be used once cleanup has
    // reset the window.
    ClientUpdateOffer *m_offer = nullptr;
};

void TestSelfUpdate::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    StoreService::registerMetaTypes();
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    m_acl = std::make_unique<StandinControl>(kAcl);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY(hub());
    DbusSignalSender::instence();
}

void TestSelfUpdate::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
    hub()->clear();
    store()->clearAllData();
    // Must follow clearAllData, which would drop it. The check compares the offered version with
    // this entry: raising it in the pictures case is what turns the same offer into "Up to date".
    store()->addLocalPackageVersionMapItem(kOwnKey, kInstalled);
    Utils::setWareLoftNeedForceUpgrade(false);
    m_window = std::make_unique<QWidget>();
    m_offer = new ClientUpdateOffer(m_window.get());
    m_offer->followSignalHub();
}

void TestSelfUpdate::cleanup()
{
    // The offer goes with its window. The flag below is static and would otherwise carry a forced
    // update into the next case.
    m_window.reset();
    Utils::setWareLoftNeedForceUpgrade(false);
}

// Loads the daemon with the client installed at kInstalled and `version` on offer; an empty
// `version` leaves the offered list empty. The call log is cleared after loading, so later counts
// of refreshes start from zero.
void TestSelfUpdate::offer(const QString &version, int forced)
{
    QVERIFY2(m_daemon->loadPackages(fixture(version, forced)), qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->clearCalls());
}

void TestSelfUpdate::applyFault(const QString &fault)
{
    const QString latest = QStringLiteral("GetPackageLatestList");
    if (fault == QLatin1String("policy")) {
        QVERIFY(m_acl->configure(QStringLiteral("mode"), 1));
        QVERIFY(m_acl->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    } else if (fault == QLatin1String("empty")) {
        // The query succeeds, but its single argument is an empty list. That is a different path
        // from the error reply below, though the dialog ends in CouldNotCheck for both.
        QVERIFY(m_daemon->scriptReply(latest, {QStringList()}));
    } else if (fault == QLatin1String("error")) {
        QVERIFY(m_daemon->scriptError(latest, QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                      QStringLiteral("catalogue unavailable")));
    }
}

void TestSelfUpdate::checkFrom(UpdateDialog &dialog)
{
    // The state is compared right after the click, so the dialog has to enter Checking in the
    // click itself and not when the daemon answers. The wait then ends on whichever result comes;
    // the caller checks which one it was.
    QTest::mouseClick(dialog.checkButton(), Qt::LeftButton);
    QCOMPARE(dialog.state(), UpdateDialog::Checking);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.state() != UpdateDialog::Checking, kWaitMs);
}

void TestSelfUpdate::newerRule_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("newer");
    QTest::newRow("equal") << "9.0.2-1" << "9.0.2-1" << false;
    // The higher revision, 3 against 1, does not make up for the lower version 9.0.1.
    QTest::newRow("older") << "9.0.2-1" << "9.0.1-3" << false;
    QTest::newRow("newer revision") << "9.0.2-1" << "9.0.2-2" << true;
    // Numbers are compared as numbers: 10 is above 9, while as plain text "9.0.10" would sort
    // before "9.0.9".
    QTest::newRow("ten after nine") << "9.0.9" << "9.0.10" << true;
    // A tilde sorts before the end of the version, so 9.1~rc1 comes before 9.1 and is no update to
    // it.
    QTest::newRow("tilde before release") << "9.1" << "9.1~rc1" << false;
    // Without a known installed version nothing counts as newer, so no update is offered on a
    // guess.
    QTest::newRow("nothing installed") << "" << "9.0.3" << false;
}

void TestSelfUpdate::newerRule()
{
    QFETCH(QString, installed);
    QFETCH(QString, latest);
    QFETCH(bool, newer);
    QCOMPARE(ClientUpdateCheck::isNewer(installed, latest), newer);
}

void TestSelfUpdate::checkFromDialog_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString upToDate = QStringLiteral("No updates available");
    const QString during = QStringLiteral("Ware Loft will not be available during the update");
    const QString failed = QStringLiteral("Please try again later");
    QTest::newRow("equal") << kInstalled << "" << int(UpdateDialog::UpToDate) << "Up to date" << upToDate;
    QTest::newRow("older") << "9.0.1-1" << "" << int(UpdateDialog::UpToDate) << "Up to date" << upToDate;
    QTest::newRow("newer") << "9.0.3-1" << "" << int(UpdateDialog::NewVersion) << "Latest version: 9.0.3-1" << during;
    // A forbidden update is reported as "Up to date", not as a failure: the user is neither
    // offered the version nor asked to try again.
    QTest::newRow("newer, policy forbids") << "9.0.3-1" << "policy" << int(UpdateDialog::UpToDate) << "Up to date"
                                           << upToDate;
    // The daemon answers without the client's own package. That says nothing about the latest
    // version, so it counts as a failed check and not as up to date.
    QTest::newRow("nothing offered") << "" << "" << int(UpdateDialog::CouldNotCheck)
                                     << "Unable to check for updates" << failed;
    QTest::newRow("empty answer") << kInstalled << "empty" << int(UpdateDialog::CouldNotCheck)
                                  << "Unable to check for updates" << failed;
    QTest::newRow("failed query") << kInstalled << "error" << int(UpdateDialog::CouldNotCheck)
                                  << "Unable to check for updates" << failed;
}

void TestSelfUpdate::checkFromDialog()
{
    QFETCH(QString, offered);
    QFETCH(QString, fault);
    QFETCH(int, state);
    QFETCH(QString, title);
    QFETCH(QString, message);
    offer(offered, 1);
    applyFault(fault);
    // Opening from the menu comes first, since the offer may have no dialog before that.
    m_offer->onActionUpdate();
    UpdateDialog *dialog = m_offer->updateDialog();
    QCOMPARE(dialog->size(), ClientUpdateOffer::kDialogSize);
    QSignalSpy dots(m_offer, &ClientUpdateOffer::newVersionNotice);
    const Shown initial = shownBy(*dialog);
    QCOMPARE(initial.title, QStringLiteral("Check for updates of Ware Loft"));
    QVERIFY(initial.message.isEmpty());
    QVERIFY(initial.check);
    QVERIFY(!initial.update);

    checkFrom(*dialog);
    QCOMPARE(int(dialog->state()), state);
    const Shown shown = shownBy(*dialog);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.message, message);
    // At most one button shows after a check: update for a new version, retry after a failure, and
    // neither when the client is up to date.
    QCOMPARE(shown.update, state == UpdateDialog::NewVersion);
    QCOMPARE(shown.check, state == UpdateDialog::CouldNotCheck);
    // The notice, the store's entry and the refresh request go together: one of each for a new
    // version, none for the other results.
    QCOMPARE(dots.size(), state == UpdateDialog::NewVersion ? 1 : 0);
    QCOMPARE(store()->getUpdatableAppMap().contains(kOwnKey), state == UpdateDialog::NewVersion);
    QCOMPARE(refreshRequests(*m_daemon), state == UpdateDialog::NewVersion ? 1 : 0);
    if (state == UpdateDialog::NewVersion) {
        QCOMPARE(dots.first().at(0).toBool(), true);
        QCOMPARE(dialog->record().package_version, offered);
        QCOMPARE(dialog->updateButton()->appData().package_name, kOwnKey);
        // The dialog's own check never arms the forced update.
        QVERIFY(!Utils::getWareLoftNeedForceUpgrade());
    }
}

void TestSelfUpdate::couldNotCheckOffersRetry()
{
    // A newer version is on offer from the start, so the first failure comes from the scripted
    // error alone and the retry needs no new packages.
    offer(QStringLiteral("9.0.3-1"), 1);
    applyFault(QStringLiteral("error"));
    m_offer->onActionUpdate();
    UpdateDialog *dialog = m_offer->updateDialog();
    checkFrom(*dialog);
    QCOMPARE(dialog->state(), UpdateDialog::CouldNotCheck);
    QCOMPARE(dialog->checkButton()->text(), QStringLiteral("Try Again"));

    // The daemon is back: the retry finds the version.
    QVERIFY(m_daemon->clearScript(QStringLiteral("GetPackageLatestList")));
    checkFrom(*dialog);
    QCOMPARE(dialog->state(), UpdateDialog::NewVersion);
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Latest version: 9.0.3-1"));
}

void TestSelfUpdate::closeKeepsOrResetsState_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("afterClose");
    // Only this result is dropped on closing. A found version or a failed check is still there at
    // the next opening.
    QTest::newRow("up to date returns to the start") << kInstalled << false << int(UpdateDialog::Initial);
    QTest::newRow("a new version stays") << "9.0.3-1" << false << int(UpdateDialog::NewVersion);
    QTest::newRow("could not check stays") << kInstalled << true << int(UpdateDialog::CouldNotCheck);
}

void TestSelfUpdate::closeKeepsOrResetsState()
{
    QFETCH(QString, offered);
    QFETCH(bool, failed);
    QFETCH(int, afterClose);
    offer(offered, 1);
    if (failed)
        QVERIFY(m_daemon->scriptReply(QStringLiteral("GetPackageLatestList"), {QStringList()}));
    m_offer->onActionUpdate();
    UpdateDialog *dialog = m_offer->updateDialog();
    checkFrom(*dialog);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QVERIFY(dialog->isHidden());
    // Read while the dialog is hidden, so a reset has to happen on closing and not at the next
    // opening.
    QCOMPARE(int(dialog->state()), afterClose);
    m_offer->onActionUpdate();
    QVERIFY(dialog->isVisible());
    // Opening again shows the same dialog; a new one would have lost the kept state.
    QCOMPARE(m_offer->updateDialog(), dialog);
}

void TestSelfUpdate::closedWhileCheckingShowsResultLater()
{
    offer(QStringLiteral("9.0.3-1"), 1);
    // Holds the answer back for 300 ms, so that closing and opening again both fall within the
    // running check.
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetPackageLatestList"), 300));
    m_offer->onActionUpdate();
    UpdateDialog *dialog = m_offer->updateDialog();
    QTest::mouseClick(dialog->checkButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->state(), UpdateDialog::Checking);
    m_offer->onActionUpdate();
    // Neither closing nor opening again takes the dialog out of the running check, and its answer
    // still reaches it below.
    QCOMPARE(dialog->state(), UpdateDialog::Checking);
    QCOMPARE(dialog->messageLabel()->toolTip(), QStringLiteral("Checking..."));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->state(), UpdateDialog::NewVersion, kWaitMs);
}

void TestSelfUpdate::startupCheck_data()
{
    QTest::addColumn<QString>("offered");
    // The mark reads the other way round from its name: 0 is a forced version and 1 is not, as the
    // two "newer" rows show.
    QTest::addColumn<int>("forced");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("dots");
    QTest::addColumn<bool>("armed");
    // Marked as forced but not newer: the mark arms nothing by itself, the version has to be newer
    // as well.
    QTest::newRow("equal") << kInstalled << 0 << "" << false << false;
    QTest::newRow("older") << "9.0.1-1" << 0 << "" << false << false;
    QTest::newRow("newer, not forced") << "9.0.3-1" << 1 << "" << true << false;
    QTest::newRow("newer, forced") << "9.0.3-1" << 0 << "" << true << true;
    // The policy outweighs the forced mark. Otherwise the client would insist on an update it is
    // not allowed to install.
    QTest::newRow("newer, forced, policy forbids") << "9.0.3-1" << 0 << "policy" << false << false;
    QTest::newRow("empty answer") << kInstalled << 0 << "empty" << false << false;
    QTest::newRow("failed query") << kInstalled << 0 << "error" << false << false;
}

void TestSelfUpdate::startupCheck()
{
    QFETCH(QString, offered);
    QFETCH(int, forced);
    QFETCH(QString, fault);
    QFETCH(bool, dots);
    QFETCH(bool, armed);
    offer(offered, forced);
    applyFault(fault);
    // Both spies are in place before the signal that starts the check, so no emission is missed.
    QSignalSpy notice(m_offer, &ClientUpdateOffer::newVersionNotice);
    QSignalSpy done(m_offer, &ClientUpdateOffer::startupCheckDone);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    // The signal comes in every row, also after an empty or failed answer. QSignalSpy::wait counts
    // only what arrives while it waits, so this relies on the check finishing from the event loop
    // and not inside the emit above.
    QVERIFY(done.wait(kWaitMs));

    QCOMPARE(notice.size(), dots ? 1 : 0);
    QCOMPARE(Utils::getWareLoftNeedForceUpgrade(), armed);
    // The forced dialog exists only once the update is armed.
    QCOMPARE(m_offer->forceUpdateDialog() != nullptr, armed);
    // Silent: nothing is shown either way.
    QVERIFY(!m_offer->updateDialog() || m_offer->updateDialog()->isHidden());
    if (dots) {
        UpdateDialog *dialog = m_offer->updateDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->state(), UpdateDialog::NewVersion);
        QCOMPARE(dialog->record().package_version, offered);
        // Opened from the menu, it offers the update at once.
        m_offer->onActionUpdate();
        QCOMPARE(dialog->state(), UpdateDialog::NewVersion);
        QVERIFY(!dialog->updateButton()->isHidden());
    }
    if (armed)
        QCOMPARE(m_offer->forceUpdateDialog()->record().package_version, offered);
}

void TestSelfUpdate::recordsOnlyWhatIsMissing()
{
    offer(QStringLiteral("9.0.3-1"), 1);
    StoreService::_AppBriefInfo listed = makeOffer(kOwnKey, QStringLiteral("9.0.3-1"));
    // The name marks this record: had the check written its own over it, the name would change
    // although key and version stay equal.
    listed.name = QStringLiteral("already listed");
    store()->addUpdateableAppMapItem(kOwnKey, listed);
    // The shelves record is at 9.0.4, above the offered 9.0.3-1, so the check must not take it
    // back to the lower version.
    store()->addOnTheShelvesAppMapItem(kOwnKey, makeOffer(kOwnKey, QStringLiteral("9.0.4")));
    QSignalSpy done(m_offer, &ClientUpdateOffer::startupCheckDone);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    QVERIFY(done.wait(kWaitMs));
    QCOMPARE(m_offer->updateDialog()->state(), UpdateDialog::NewVersion);
    QCOMPARE(store()->getUpdatableAppMap().value(kOwnKey).name, listed.name);
    QCOMPARE(store()->getOnTheShelvesAppMap().value(kOwnKey).package_version, QStringLiteral("9.0.4"));
    // A later command on the same connection: whatever came before it has arrived.
    DbusSignalSender::instence()->emitAptUpdateSource();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("AptUpdateSource"), kWaitMs));
    QCOMPARE(refreshRequests(*m_daemon), 0);

    // An older shelves record is replaced, and the daemon asked to refresh.
    store()->addOnTheShelvesAppMapItem(kOwnKey, makeOffer(kOwnKey, QStringLiteral("9.0.2")));
    // The same offer checks a second time. The spy can be used again because its wait looks for a
    // new emission, not for the one already counted.
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    QVERIFY(done.wait(kWaitMs));
    QCOMPARE(store()->getOnTheShelvesAppMap().value(kOwnKey).package_version, QStringLiteral("9.0.3-1"));
    // The updatable entry was already there, so the replaced shelves record, 9.0.2 to 9.0.3-1, is
    // enough by itself to ask for one refresh.
    QTRY_COMPARE_WITH_TIMEOUT(refreshRequests(*m_daemon), 1, kWaitMs);
}

void TestSelfUpdate::forcedDialogReappearsOnEachRefusal()
{
    offer(QStringLiteral("9.0.3-1"), 0);
    QSignalSpy done(m_offer, &ClientUpdateOffer::startupCheckDone);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    QVERIFY(done.wait(kWaitMs));
    FocusUpdateDialog *dialog = m_offer->forceUpdateDialog();
    QVERIFY(dialog);
    // Arming only prepares the dialog; it stays hidden until an action is refused.
    QVERIFY(dialog->isHidden());

    for (int attempt = 0; attempt < 3; ++attempt) {
        // True means that the action on this other package is refused. The dialog is visible by
        // the time the call returns, with no wait between.
        QVERIFY(Utils::checkClientIsNeedToUpgrade(kPaint));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->size(), ClientUpdateOffer::kDialogSize);
        QCOMPARE(m_offer->forceUpdateDialog(), dialog);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QVERIFY(dialog->isHidden());
        // Closing the dialog does not disarm the update, which is why the next round is refused
        // again and shows the same dialog.
        QVERIFY(Utils::getWareLoftNeedForceUpgrade());
    }
}

void TestSelfUpdate::ownUpdateGoesThrough()
{
    offer(QStringLiteral("9.0.3-1"), 0);
    QSignalSpy done(m_offer, &ClientUpdateOffer::startupCheckDone);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    QVERIFY(done.wait(kWaitMs));
    QVERIFY(Utils::getWareLoftNeedForceUpgrade());
    // The client's own package is let through although the update is armed; if it were refused
    // too, the forced update could never be installed.
    QVERIFY(!Utils::checkClientIsNeedToUpgrade(kOwnKey));

    QSignalSpy forcedShown(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::showForceDialog);
    FocusDownLoadBtn *button = m_offer->forceUpdateDialog()->updateButton();
    // Shows the dialog directly instead of through a refusal, so the spy above stays at zero
    // unless the click itself is refused.
    m_offer->onFocusUpdateShow();
    QCOMPARE(button->appData().package_name, kOwnKey);
    QCOMPARE(button->rightControlWidget()->buttonTypes(), UpdateButton);
    // Cleared just before the click, so that the first logged install call below is the one the
    // button made.
    QVERIFY(m_daemon->clearCalls());
    QTest::mouseClick(button->rightControlWidget()->pushButton(), Qt::LeftButton);
    QVERIFY(m_daemon->waitForCall(QStringLiteral("IntallPackage"), kWaitMs));
    QVERIFY(m_daemon->calls(QStringLiteral("IntallPackage")).constFirst().args.value(1).toString().contains(kOwnKey));
    QCOMPARE(forcedShown.size(), 0);
}

void TestSelfUpdate::noForcedDialogWithoutForcedVersion()
{
    offer(QStringLiteral("9.0.3-1"), 1);
    QSignalSpy forcedShown(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::showForceDialog);
    QSignalSpy done(m_offer, &ClientUpdateOffer::startupCheckDone);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    QVERIFY(done.wait(kWaitMs));
    // A newer version that is not forced refuses nothing: the call returns false, no signal asks
    // for the dialog, and none has been made.
    QVERIFY(!Utils::checkClientIsNeedToUpgrade(kPaint));
    QCOMPARE(forcedShown.size(), 0);
    QVERIFY(!m_offer->forceUpdateDialog());
}

void TestSelfUpdate::pictures()
{
    offer(QStringLiteral("9.0.3-1"), 0);
    m_offer->onActionUpdate();
    UpdateDialog *dialog = m_offer->updateDialog();
    WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("updatedialog-initial"));
    // The state is brought about by an empty answer. The script has to be cleared afterwards, or
    // the next check would fail as well.
    QVERIFY(m_daemon->scriptReply(QStringLiteral("GetPackageLatestList"), {QStringList()}));
    checkFrom(*dialog);
    WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("updatedialog-couldnotcheck"));
    QVERIFY(m_daemon->clearScript(QStringLiteral("GetPackageLatestList")));
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetPackageLatestList"), 300));
    // Clicked directly, because checkFrom would wait until the Checking state to be pictured is
    // over. The delay set above keeps the answer away meanwhile.
    QTest::mouseClick(dialog->checkButton(), Qt::LeftButton);
    WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("updatedialog-checking"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->state(), UpdateDialog::NewVersion, kWaitMs);
    WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("updatedialog-newversion"));

    // The installed version is raised to the offered one, so the unchanged offer now gives "Up to
    // date".
    store()->addLocalPackageVersionMapItem(kOwnKey, QStringLiteral("9.0.3-1"));
    QVERIFY(m_daemon->clearScript(QStringLiteral("GetPackageLatestList")));
    // A second dialog on the same check, since the first one keeps its NewVersion state and no
    // longer shows the check button. It is a local, so it is gone before cleanup deletes the offer
    // that owns the check.
    UpdateDialog fresh(m_offer->check());
    // The offer gives its own dialogs this size; one made by hand needs it set, so that the
    // pictures match.
    fresh.setFixedSize(ClientUpdateOffer::kDialogSize);
    fresh.show();
    checkFrom(fresh);
    QCOMPARE(fresh.state(), UpdateDialog::UpToDate);
    WidgetPictures::saveInBothPalettes(&fresh, QStringLiteral("updatedialog-uptodate"));

    // No start-up check has run in this case, so it is this call that makes the forced dialog
    // available for the picture.
    m_offer->onFocusUpdateShow();
    WidgetPictures::saveInBothPalettes(m_offer->forceUpdateDialog(), QStringLiteral("focusupdatedialog"));
}

QTEST_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
