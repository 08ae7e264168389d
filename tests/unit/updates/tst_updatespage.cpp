// The updates page, offscreen, against the real status hub and update list,
// the package daemon stand-in with the catalogue's packages (six of them
// installed with an update), the install-policy and store-server stand-ins
// between private buses: the count texts, ignoring and notifying again
// (the ignore list in DConfig, changed by the user and by another process),
// the keyword, the default view, and what "Update All" sends through the
// install gate.
#include "../cards/cardpage.h"
#include "queuedspy.h"
#include "../cards/cardsworld.h"
#include "../dconfig/writerprocess.h"
#include "../installgate/gatefixture.h"
#include "widgetpictures.h"

#include "cards/searchnoresultcard.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/commandlinkbuttons.h"
#include "controls/custompushbutton.h"
#include "controls/picasynloading.h"
#include "controls/rightcontrolwidget.h"
#include "page/appupdatepage.h"
#include "page/ignoreupdatesdialog.h"
#include "page/ignoreupdatesitem.h"
#include "page/indexwidget.h"
#include "process/localappupdatemanager.h"
#include "services/cservicesinterfaceex.h"
#include "services/requestheaders.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QAction>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

using W = CardsWorld;
const QString kIgnoreKey = QStringLiteral("appsIgnoreUpdates");
// Used both for saving the page in initTestCase() and as the parameter of the opened page, so that
// the default view finds the saved copy.
const QString kAddress = QStringLiteral("tab/update");
// An upper limit, not a delay: the waits return as soon as their condition holds.
constexpr int kWaitMs = 20000;

// The catalogue's updatable packages by short name, in key order.
const QMap<QString, QString> &updates()
{
    // The map itself is sorted by short name and would start with downloader. Expected texts in
    // the tests follow the full keys instead, from com.lumen.photo:1 to org.driftnet.downloader:1,
    // so its iteration order is not to be used for them.
    static const QMap<QString, QString> keys{
        {"photo", "com.lumen.photo:1"},         {"globe", "edu.atlas.globe:1"},
        {"solitaire", "games.starlane.solitaire:1"}, {"draw", "io.vellum.draw:1"},
        {"notes", "net.inkpad.notes:1"},         {"downloader", "org.driftnet.downloader:1"},
    };
    return keys;
}

QString keyOf(const QString &name)
{
    // A name not in the table is returned as it is, so a full key can be passed as well.
    return updates().value(name, name);
}

QString nameOf(const QString &key)
{
    // The reverse lookup walks through the map and relies on the keys being distinct. Made-up
    // packages, which are not in the table, keep their full key.
    return updates().key(key, key);
}

QStringList keysOf(const QString &names)
{
    QStringList keys;
    // Skipping empty parts makes an empty text an empty list; otherwise it would give one empty
    // key.
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        keys.append(keyOf(name));
    return keys;
}

QString namesOf(const QStringList &keys)
{
    QStringList names;
    for (const QString &key : keys)
        names.append(nameOf(key));
    // The inverse of keysOf(), except that an empty list becomes "-", so that it stays visible in
    // a compared text.
    return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char(' '));
}

QString jsonList(const QStringList &keys)
{
    // The writer process takes the value as JSON text: "photo globe" ends up as
    // ["com.lumen.photo:1","edu.atlas.globe:1"], and no names as [].
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

using InstallWatch = GateFixture::InstallWatch;

// A page as the router makes it, under a window of its own, shown.
struct OpenedPage
{
    // Members are initialised in the order of their declaration, and each one needs the one
    // before: the window is the parent of the page, and the spy listens to the page. The spy
    // exists before open() is called, so no load report is missed.
    OpenedPage()
        : window(std::make_unique<QWidget>())
        , page(new AppUpdatePage(window.get()))
        , reports(page, &PageItem::sigLoadComplete)
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window->resize(1100, 760);
        window->show();
    }
    // setParam and onShow as the router calls them, then the rows of the
    // update list's map.
    bool open()
    {
        page->setParam(kAddress);
        page->onShow();
        // Taken once before waiting. A test has to let the update list settle first, otherwise the
        // page is measured against an old number of rows.
        const int expected = int(LocalAppUpdateManager::instance()->getUpdatableAppBriefInfoMap().size());
        return QTest::qWaitFor(
            [&] {
                // The last report decides, so an earlier one with another state does no harm. With
                // no updates zero rows are expected and the report alone ends the wait.
                return !reports.isEmpty()
                       && reports.last().at(0).value<StoreService::LoadingState>() == StoreService::LoadSuccess
                       && rowCount() == expected;
            },
            kWaitMs);
    }
    // Asks the page for each key of the update list. Ignored packages have a row too and are
    // counted; a row left over for a key no longer in the list would not be.
    int rowCount() const
    {
        int count = 0;
        for (const QString &key : LocalAppUpdateManager::instance()->getUpdatableAppBriefInfoMap().keys())
            count += page->row(key) ? 1 : 0;
        return count;
    }

    // "<shown rows> | <button text> <on|off> | <link text> | <grid|none> | dialog <rows> <shown|hidden>"
    QString state() const
    {
        // Rows are taken in the order the page shows them, so a wrong order fails the comparison
        // too. With draw ignored the text is "photo globe solitaire notes downloader | Update All
        // (5) on | Ignored updates (1) | grid | dialog draw shown".
        QStringList shown;
        for (AppControlBaseWidget *row : page->shownRows())
            shown.append(nameOf(row->appData().package_name));
        QStringList dialogRows;
        for (IgnoreUpdatesItem *row : page->ignoredDialog()->rows())
            dialogRows.append(nameOf(row->appData().package_name));
        return QStringLiteral("%1 | %2 %3 | %4 | %5 | dialog %6 %7")
            .arg(shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(' ')), page->updateAllButton()->text(),
                 page->updateAllButton()->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                 page->ignoredLink()->text(), page->resultPage() == 0 ? QStringLiteral("grid") : QStringLiteral("none"),
                 dialogRows.isEmpty() ? QStringLiteral("-") : dialogRows.join(QLatin1Char(' ')),
                 page->ignoredDialog()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its child. A test may delete it earlier, which takes it out of the
    // window's children.
    AppUpdatePage *page;
    QSignalSpy reports;
};

} // namespace

class TestUpdatesPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void countTexts_data();
    void countTexts();
    void ignoreAndNotifyScript();
    void equalMapsAreNotLaidOutAgain();
    void defaultViewWithoutUpdates();
    void updateAllBatch_data();
    void updateAllBatch();
    void freeSpaceBoundary_data();
    void freeSpaceBoundary();
    void refusals_data();
    void refusals();
    void secondClickWhileWaiting();
    void dialogGoesWithThePage();
    void pictures();

private:
    bool setIgnored(const QStringList &keys);
    QStringList ignoredInConfig() const;
    // The directory handed to the writer process; it has to be the one this process uses, or the
    // page would never hear of the other's write.
    QString dconfigDir() { return m_world.staged().home() + QStringLiteral("/dconfig"); }
    // A map of `count` made-up updates in the state store, announced.
    void stageUpdates(int count);
    bool waitForUpdateList(int count);
    bool updateAll(AppUpdatePage *page);
    QStringList sentKeys() { return GateFixture::sentKeys(m_world.daemon()); }

    CardsWorld m_world;
    std::unique_ptr<StandinControl> m_acl;
    QTemporaryDir m_dfDir;
    // Set before a test lets installs go through, so that cleanup() puts the packages back even
    // when the test fails halfway.
    bool m_packagesMoved = false;
};

// The order counts: the world is started before the gate is prepared in its root, and the update
// list exists before the full read, whose result it has to follow. The tests begin with all six
// updates known.
void TestUpdatesPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY(m_dfDir.isValid());
    m_acl = GateFixture::prepare(m_world.staged().root(), QStringLiteral("t-updates"), why);
    QVERIFY2(m_acl, qPrintable(why));
    QVERIFY(LocalAppUpdateManager::instance());
    QVERIFY(m_world.fullRead());
    QVERIFY(waitForUpdateList(int(updates().size())));

    // The saved copy of "tab/update", as the main window keeps it.
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    client->setTimeoutMs(kWaitMs);
    // Connected before the request is sent, since the answer comes asynchronously.
    QueuedSpy saved(client, &CServicesInterfaceEx::sigSavePageJsonSuccess);
    client->getGetNavInfoTabPageAndSaveAsyn(kAddress);
    QVERIFY(saved.wait(kWaitMs));
}

// Sets every input of the install gate back to "allowed" and empties the calls recorded by the
// daemon and the server; the tests compare those records in full, so leftovers would count as
// sent.
void TestUpdatesPage::init()
{
    Utils::setWareLoftNeedForceUpgrade(false);
    QVERIFY(m_acl->reset());
    QVERIFY(setIgnored({}));
    QVERIFY(m_world.daemon().clearCalls());
    QVERIFY(m_world.staged().server().reset());
    // The figure is in KiB, about 95 GiB, far above the 2 GiB that must stay free. Just the
    // free-space test stages less on its own.
    GateFixture::stageDf(m_dfDir.path(), 100000000);
}

void TestUpdatesPage::cleanup()
{
    Utils::setWareLoftNeedForceUpgrade(false);
    QVERIFY(setIgnored({}));
    // Reads the flag and clears it in one go, so the restoring is not repeated after the next
    // test. It has to come before the full read, which would otherwise pick up the packages as the
    // installs left them.
    if (std::exchange(m_packagesMoved, false))
        QVERIFY(m_world.restorePackages());
    QVERIFY(m_world.fullRead());
    // Waiting here keeps late changes of the list from reaching the next test.
    QVERIFY(waitForUpdateList(int(updates().size())));
}

void TestUpdatesPage::cleanupTestCase()
{
    RequestHeaders::setTokenLookup({});
    delete LocalAppUpdateManager::instance();
}

bool TestUpdatesPage::setIgnored(const QStringList &keys)
{
    // True just when the write succeeded and the update list already holds exactly these keys in
    // this order, so a page opened next starts from them.
    return DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey,
                                                keys)
           && LocalAppUpdateManager::instance()->getIgnoredUpdatesPackageNames() == keys;
}

QStringList TestUpdatesPage::ignoredInConfig() const
{
    // Reads DConfig and not the update list's copy, so the tests see what was really stored, also
    // after a write by another process.
    return DConfigWatcher::instance()
        ->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey)
        .toStringList();
}

void TestUpdatesPage::stageUpdates(int count)
{
    QMap<QString, StoreService::_AppBriefInfo> map;
    for (int i = 0; i < count; ++i) {
        // Padded to three digits, as in org.made.up007:1, so that the order of the keys as text is
        // also the order of the numbers.
        const QString key = QStringLiteral("org.made.up%1:1").arg(i, 3, 10, QLatin1Char('0'));
        map.insert(key, HubFixtures::makeOffer(key, QStringLiteral("2.0")));
    }
    // Needed because setting a map adds to what the store has: the six real packages would stay
    // among the made-up ones.
    HubFixtures::store()->clearUpdateableAppMap();
    HubFixtures::store()->setUpdateableAppMap(map);
}

bool TestUpdatesPage::waitForUpdateList(int count)
{
    // Compares the size alone. A map of the same size with other packages passes at once, so
    // callers change the number of updates or know the content already.
    return QTest::qWaitFor(
        [count] { return LocalAppUpdateManager::instance()->getUpdatableAppBriefInfoMap().size() == count; },
        kWaitMs);
}

// True means that the page is through with the click, whether it sent, refused or ignored it.
// Requests may still be on their way to the daemon, so tests that expect some wait for its calls
// as well.
bool TestUpdatesPage::updateAll(AppUpdatePage *page)
{
    QTest::mouseClick(page->updateAllButton(), Qt::LeftButton);
    return QTest::qWaitFor([page] { return !page->isUpdateAllPending(); }, kWaitMs);
}

// The counts of the button and of the link: the rows shown, the rows
// ignored. With every update ignored nothing is left to update: the button
// is off, though the page keeps its normal view.
void TestUpdatesPage::countTexts_data()
{
    QTest::addColumn<int>("updates");
    QTest::addColumn<int>("ignored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("resultPage");

    QTest::newRow("one update") << 1 << 0 << "Update All (1)" << true << "Ignored updates" << 0;
    QTest::newRow("99 updates") << 99 << 0 << "Update All (99)" << true << "Ignored updates" << 0;
    // The exact number is shown up to 99 and "99+" from 100 on. The last rows show the same limit
    // for the link, which counts separately from the button.
    QTest::newRow("100 updates") << 100 << 0 << "Update All (99+)" << true << "Ignored updates" << 0;
    QTest::newRow("every update ignored") << 3 << 3 << "Update All" << false << "Ignored updates (3)" << 1;
    QTest::newRow("99 ignored, one left") << 100 << 99 << "Update All (1)" << true << "Ignored updates (99)" << 0;
    QTest::newRow("100 ignored, one left") << 101 << 100 << "Update All (1)" << true << "Ignored updates (99+)" << 0;
}

void TestUpdatesPage::countTexts()
{
    // This local number hides the function updates() for the rest of the method.
    QFETCH(int, updates);
    QFETCH(int, ignored);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(QString, link);
    QFETCH(int, resultPage);

    stageUpdates(updates);
    QVERIFY(waitForUpdateList(updates));
    const QStringList keys = LocalAppUpdateManager::instance()->getUpdatableAppBriefInfoMap().keys();
    // Takes the first keys of the sorted map: with 100 updates and 99 ignored, org.made.up099:1 is
    // the one left. The list is set before the page opens, so the texts come from the first layout
    // and not from a later change.
    QVERIFY(setIgnored(keys.mid(0, ignored)));
    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.page->updateAllButton()->text(), button);
    QCOMPARE(opened.page->updateAllButton()->isEnabled(), enabled);
    QCOMPARE(opened.page->ignoredLink()->text(), link);
    QCOMPARE(opened.page->resultPage(), resultPage);
    QCOMPARE(opened.page->currentPage(), AppUpdatePage::NormalPage);
    // The rows shown and those in the dialog add up to all updates: 101 with 100 ignored gives 1
    // and 100.
    QCOMPARE(opened.page->shownRows().size(), updates - ignored);
    QCOMPARE(opened.page->ignoredDialog()->rowCount(), ignored);
    if (resultPage == 1)
        QCOMPARE(opened.page->noResultCard()->textLabel()->text(), QStringLiteral("No application updatable"));
    // A click on the button that is off sends nothing.
    QTest::mouseClick(opened.page->updateAllButton(), Qt::LeftButton);
    if (!enabled) {
        QVERIFY(!opened.page->isUpdateAllPending());
        QCOMPARE(sentKeys(), QStringList());
    } else {
        // Lets the page finish its checks before it is destroyed at the end of the method.
        QVERIFY(QTest::qWaitFor([&] { return !opened.page->isUpdateAllPending(); }, kWaitMs));
    }
}

// A script of (input, state): ignoring from a row's menu, "Notify updates"
// in the dialog, the keyword, and the ignore list changed by another
// process, which the page follows and never writes back over.
void TestUpdatesPage::ignoreAndNotifyScript()
{
    OpenedPage opened;
    QVERIFY(opened.open());
    AppUpdatePage *page = opened.page;
    // A failing QVERIFY in a lambda leaves just the lambda. The test goes on to the step's
    // comparison, so the step fails there as well.
    const auto ignore = [page](const QString &name) {
        AppControlBaseWidget *row = page->row(keyOf(name));
        QVERIFY(row);
        row->rightControlWidget()->ignoreUpdatesAction()->trigger();
    };
    const auto notify = [page](const QString &name) {
        IgnoreUpdatesItem *row = page->ignoredDialog()->row(keyOf(name));
        QVERIFY(row);
        QTest::mouseClick(row->notifyButton(), Qt::LeftButton);
    };
    // Writes the list from a separate process and waits for its exit code, 0 for success. The page
    // then learns of it just through the configuration's change notice.
    const auto outside = [this](const QString &names) {
        QCOMPARE(WriterProcess::write(dconfigDir(), kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey,
                                      jsonList(keysOf(names))),
                 0);
    };
    const auto keyword = [](const QString &text) {
        Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(text);
    };
    struct Step
    {
        QString input;
        std::function<void()> act;
        QString state;
        QString config; // the ignore list in DConfig afterwards
    };
    // Each step starts from the state the one before left, so steps cannot be moved or dropped
    // alone. The keyword filters the grid but neither the dialog nor the link: with " AT ",
    // matched without its spaces or case, globe remains and one ignored update is still counted. A
    // keyword matching nothing leaves the button on without a number, as updates exist; ignoring
    // every update turns it off.
    const QList<Step> steps{
        {"opened", [] {},
         "photo globe solitaire draw notes downloader | Update All (6) on | Ignored updates | grid | dialog - hidden", ""},
        {"ignore draw", [&] { ignore("draw"); },
         "photo globe solitaire notes downloader | Update All (5) on | Ignored updates (1) | grid | dialog draw shown",
         "draw"},
        {"ignore notes", [&] { ignore("notes"); },
         "photo globe solitaire downloader | Update All (4) on | Ignored updates (2) | grid | dialog draw notes shown",
         "draw notes"},
        {"close the dialog", [&] { QTest::mouseClick(page->ignoredDialog()->closeButton(), Qt::LeftButton); },
         "photo globe solitaire downloader | Update All (4) on | Ignored updates (2) | grid | dialog draw notes hidden",
         "draw notes"},
        {"open it from the link", [&] { page->ignoredLink()->click(); },
         "photo globe solitaire downloader | Update All (4) on | Ignored updates (2) | grid | dialog draw notes shown",
         "draw notes"},
        {"notify draw", [&] { notify("draw"); },
         "photo globe solitaire draw downloader | Update All (5) on | Ignored updates (1) | grid | dialog notes shown",
         "notes"},
        {"keyword \" AT \" hides what does not match", [&] { keyword(QStringLiteral(" AT ")); },
         "globe | Update All (1) on | Ignored updates (1) | grid | dialog notes shown", "notes"},
        {"keyword matching nothing", [&] { keyword(QStringLiteral("zzz")); },
         "- | Update All on | Ignored updates (1) | none | dialog notes shown", "notes"},
        {"keyword cleared", [&] { keyword(QString()); },
         "photo globe solitaire draw downloader | Update All (5) on | Ignored updates (1) | grid | dialog notes shown",
         "notes"},
        // Another process takes notes off and puts photo and globe on.
        {"outside: photo globe", [&] { outside(QStringLiteral("photo globe")); },
         "solitaire draw notes downloader | Update All (4) on | Ignored updates (2) | grid | dialog photo globe shown",
         "photo globe"},
        {"outside: every update", [&] { outside(QStringLiteral("photo globe solitaire draw notes downloader")); },
         "- | Update All off | Ignored updates (6) | none | dialog photo globe solitaire draw notes downloader shown",
         "photo globe solitaire draw notes downloader"},
        {"outside: none", [&] { outside(QString()); },
         "photo globe solitaire draw notes downloader | Update All (6) on | Ignored updates | grid | dialog - shown",
         ""},
        // The first write's notice comes after the second write: it must
        // not bring photo back nor take it off the list.
        {"ignore photo and globe at once", [&] { ignore("photo"); ignore("globe"); },
         "solitaire draw notes downloader | Update All (4) on | Ignored updates (2) | grid | dialog photo globe shown",
         "photo globe"},
    };
    for (const Step &step : steps) {
        step.act();
        // Compares the whole text, so a step also proves what it must not change, such as the
        // dialog staying hidden or shown.
        QTRY_COMPARE_WITH_TIMEOUT(opened.state(), step.state, kWaitMs);
        QTRY_COMPARE(namesOf(ignoredInConfig()), step.config.isEmpty() ? QStringLiteral("-") : step.config);
        // Queued notices of the step have all come and changed nothing more.
        QCoreApplication::sendPostedEvents();
        // The state was right once already; checking it again after the queued events catches a
        // late notice that undoes the step.
        QCOMPARE(opened.state(), step.state);
        QCOMPARE(namesOf(ignoredInConfig()), step.config.isEmpty() ? QStringLiteral("-") : step.config);
        // The page's own list must agree with the stored one. Otherwise the next "ignore" would
        // write an outdated list over a change made elsewhere.
        QCOMPARE(namesOf(page->ignoredPackageKeys()), namesOf(ignoredInConfig()));
    }
    QCOMPARE(page->currentPage(), AppUpdatePage::NormalPage);
}

// The same map again changes no row; a package no longer updatable leaves
// the page and the dialog but stays on the ignore list.
void TestUpdatesPage::equalMapsAreNotLaidOutAgain()
{
    QVERIFY(setIgnored(keysOf(QStringLiteral("draw"))));
    OpenedPage opened;
    QVERIFY(opened.open());
    // The QPointer turns null if the row is deleted, and the accessible name set below would be
    // missing on a newly made one. Together they tell an untouched row from an equal looking
    // replacement.
    QPointer<AppControlBaseWidget> photo = opened.page->row(keyOf(QStringLiteral("photo")));
    QVERIFY(photo);
    const QString before = opened.state();
    photo->setAccessibleName(QStringLiteral("marked"));
    Q_EMIT SignalManagerSingleton::getInstance()->updatableAppCount(int(updates().size()));
    // Made after the signal has been emitted, so the wait passes just because the page reports
    // later, from the event loop. The report proves that the page did handle the map before its
    // rows are compared.
    QSignalSpy reports(opened.page, &PageItem::sigLoadComplete);
    QVERIFY(reports.wait(kWaitMs));
    QCOMPARE(opened.state(), before);
    QCOMPARE(photo->accessibleName(), QStringLiteral("marked"));

    // draw is ignored and notes is shown. Their removal takes one row from the dialog, so the link
    // loses its number, and one from the grid, so the button goes from 5 to 4.
    HubFixtures::store()->removeUpdateableAppMapItem(keyOf(QStringLiteral("draw")));
    HubFixtures::store()->removeUpdateableAppMapItem(keyOf(QStringLiteral("notes")));
    QTRY_COMPARE(opened.state(),
                 QStringLiteral("photo globe solitaire downloader | Update All (4) on | Ignored updates | grid | "
                                "dialog - hidden"));
    QCoreApplication::sendPostedEvents();
    // The key stays stored though the package has no update now, so it would be ignored again if
    // an update came back.
    QCOMPARE(ignoredInConfig(), keysOf(QStringLiteral("draw")));
    QVERIFY(photo);
    QCOMPARE(opened.page->row(keyOf(QStringLiteral("photo"))), photo.data());
}

// No update: the saved "tab/update" page, drawn by a card page.
void TestUpdatesPage::defaultViewWithoutUpdates()
{
    stageUpdates(0);
    QVERIFY(waitForUpdateList(0));
    OpenedPage opened;
    // open() succeeds with zero rows as soon as the page reports success, so the view itself is
    // checked separately.
    QVERIFY(opened.open());
    QCOMPARE(opened.page->currentPage(), AppUpdatePage::DefaultPage);
    // The card page and its cards may come after the load report, so both are waited for.
    QTRY_VERIFY(opened.page->defaultContent());
    QTRY_VERIFY(!opened.page->defaultContent()->visibleCards().isEmpty());
    QVERIFY(opened.page->defaultContent()->isVisible());
    QCOMPARE(opened.page->updateAllButton()->text(), QStringLiteral("Update All"));
    QVERIFY(!opened.page->updateAllButton()->isEnabled());
    // Saved pictures should show the loaded images and not their placeholders, hence the wait for
    // the answers.
    QVERIFY(CardPage::picturesAnswered(kWaitMs));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.window.get(), QStringLiteral("updatespage-default")));

    // Updates arrive: the normal view.
    QVERIFY(m_world.fullRead());
    QTRY_COMPARE(opened.page->currentPage(), AppUpdatePage::NormalPage);
    QTRY_COMPARE(opened.page->shownRows().size(), updates().size());
}

// One daemon request per package, in key order, rows the keyword hides
// included; ignored rows, rows under way and rows being removed left out.
void TestUpdatesPage::updateAllBatch_data()
{
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<QString>("keyword");
    // Short name to status code. The statuses are put into the hub after the page has opened, so
    // they reach rows that already exist.
    QTest::addColumn<QMap<QString, int>>("statuses");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("announced");

    using S = AppStatusCodes;
    QTest::newRow("every update") << "" << "" << QMap<QString, int>{} << "photo globe solitaire draw notes downloader"
                                  << 1;
    QTest::newRow("rows the keyword hides included") << "" << "photo" << QMap<QString, int>{}
                                                     << "photo globe solitaire draw notes downloader" << 1;
    QTest::newRow("ignored rows left out") << "draw notes" << "" << QMap<QString, int>{}
                                           << "photo globe solitaire downloader" << 1;
    QTest::newRow("2 waiting for removal and 4 removing left out")
        << "" << "" << QMap<QString, int>{{"globe", S::WaitingForRemoval}, {"draw", S::Removing}}
        << "photo solitaire notes downloader" << 1;
    QTest::newRow("1, 3 and 8 under way left out")
        << "" << "" << QMap<QString, int>{{"photo", S::Waiting}, {"globe", S::Downloading}, {"notes", S::Installing}}
        << "solitaire draw downloader" << 1;
    QTest::newRow("6 install failed goes in with 12, one announcement")
        << "photo globe solitaire draw" << "" << QMap<QString, int>{{"notes", S::InstallFailed}}
        << "notes downloader" << 1;
    // Failed rows are sent again, yet they are no new downloads: the announcement comes just when
    // at least one row without a failed status is in the batch. In the row before, downloader is
    // such a row and notes is not.
    QTest::newRow("only failed rows: sent, not announced")
        << "photo globe solitaire draw" << ""
        << QMap<QString, int>{{"notes", S::InstallFailed}, {"downloader", S::DownloadFailed}} << "notes downloader"
        << 0;
}

void TestUpdatesPage::updateAllBatch()
{
    QFETCH(QString, ignored);
    QFETCH(QString, keyword);
    using Statuses = QMap<QString, int>;
    QFETCH(Statuses, statuses);
    QFETCH(QString, sent);
    QFETCH(int, announced);

    QVERIFY(setIgnored(keysOf(ignored)));
    OpenedPage opened;
    QVERIFY(opened.open());
    if (!keyword.isEmpty()) {
        Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(keyword);
        // Waits until the filter has taken effect; with "photo" and nothing ignored fewer than 6
        // rows must be shown. Without the wait the click could come before the rows are hidden and
        // would prove nothing.
        QTRY_VERIFY(opened.page->shownRows().size() < int(updates().size()) - int(keysOf(ignored).size()));
    }
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        HubFixtures::hub()->addAppstatusMapItem(keyOf(it.key()), HubFixtures::makeStatus(it.value(), 10));
    QSignalSpy announcements(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    // Like the spy above, set up before the click, so that no install event is missed.
    InstallWatch watch;
    m_packagesMoved = true;
    QVERIFY(updateAll(opened.page));
    const QStringList keys = keysOf(sent);
    // Waits for at least the expected number of calls; the exact comparison below then finds
    // surplus ones and a wrong order.
    QVERIFY(QTest::qWaitFor(
        [&] { return m_world.daemon().calls(QStringLiteral("IntallPackage")).size() >= keys.size(); }, kWaitMs));
    QCOMPARE(namesOf(sentKeys()), sent);
    // The store server is asked once for the whole batch, with every package in that one request,
    // whereas the daemon gets a request for each package.
    QCOMPARE(GateFixture::recordedNames(m_world.staged().server()).size(), 1);
    QCOMPARE(GateFixture::recordedNames(m_world.staged().server()).first().size(), keys.size());
    QCOMPARE(announcements.size(), announced);
    // An announcement for a batch names no package, so its package name is empty.
    if (announced)
        QCOMPARE(announcements.first().at(0).value<StoreService::AppBriefInfo>().package_name, QString());
    // Waits for the installs to end, so that cleanup() restores the packages when the daemon is no
    // longer working on them.
    QVERIFY(watch.waitFor(keys));
}

// The batch needs its file sizes in KiB, the remainder dropped; 2 GiB may be
// left on "/var", one KiB less is short.
void TestUpdatesPage::freeSpaceBoundary_data()
{
    QTest::addColumn<qint64>("extraKb");
    QTest::addColumn<bool>("sent");
    QTest::newRow("2 GiB left") << qint64(0) << true;
    QTest::newRow("1 KiB more than 2 GiB left") << qint64(1) << true;
    QTest::newRow("1 KiB short") << qint64(-1) << false;
}

void TestUpdatesPage::freeSpaceBoundary()
{
    QFETCH(qint64, extraKb);
    QFETCH(bool, sent);
    // Leaves photo and globe, the two packages whose file sizes make up the need.
    QVERIFY(setIgnored(keysOf(QStringLiteral("solitaire draw notes downloader"))));
    OpenedPage opened;
    QVERIFY(opened.open());
    const QStringList keys = keysOf(QStringLiteral("photo globe"));
    qint64 bytes = 0;
    for (const QString &key : keys)
        bytes += opened.page->row(key)->appData().file_size;
    // The test needs a remainder to tell dropping from rounding up. With 2500 bytes, for example,
    // the need is 2 KiB; rounded up it would be 3, and the "2 GiB left" row would be refused.
    QVERIFY(bytes % 1024 != 0);
    // Free space is the need in KiB plus the reserve plus the row's difference: at 0 exactly the
    // reserve is left, which is enough, and at -1 it is not.
    GateFixture::stageDf(m_dfDir.path(), bytes / 1024 + Utils::kMinFreeSpaceKb + extraKb);
    QSignalSpy full(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigOutDiskspace);
    InstallWatch watch;
    // A refused batch installs nothing, so there is nothing to restore.
    m_packagesMoved = sent;
    QVERIFY(updateAll(opened.page));
    QCOMPARE(full.size(), sent ? 0 : 1);
    if (sent) {
        QVERIFY(QTest::qWaitFor(
            [&] { return m_world.daemon().calls(QStringLiteral("IntallPackage")).size() >= keys.size(); }, kWaitMs));
        QCOMPARE(sentKeys(), keys);
        QVERIFY(watch.waitFor(keys));
    } else {
        QCOMPARE(sentKeys(), QStringList());
        // The refusal comes before the store server is asked, not just before the daemon.
        QCOMPARE(GateFixture::recordedNames(m_world.staged().server()), QList<QStringList>());
    }
}

// The policy and a pending forced update of the client send nothing.
void TestUpdatesPage::refusals_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("install policy") << "policy";
    QTest::newRow("client must update first") << "forced";
}

void TestUpdatesPage::refusals()
{
    QFETCH(QString, refusal);
    OpenedPage opened;
    QVERIFY(opened.open());
    // Put in place after the page has opened, so it is the click that meets the refusal. init()
    // takes it back before the next test.
    GateFixture::refuse(*m_acl, m_dfDir.path(), refusal);
    QVERIFY(updateAll(opened.page));
    // The page is no longer pending here, so an empty list means refused and not merely late.
    QCOMPARE(sentKeys(), QStringList());
    QCOMPARE(GateFixture::recordedNames(m_world.staged().server()), QList<QStringList>());
}

// A second click while the first one's checks run sends nothing more.
void TestUpdatesPage::secondClickWhileWaiting()
{
    // Leaves downloader as the one row to send, so that a doubled batch shows as the same key
    // twice.
    QVERIFY(setIgnored(keysOf(QStringLiteral("photo globe solitaire draw notes"))));
    // Holds the policy's answer back for 200 ms, long enough for the second click to fall into the
    // checks of the first.
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 200));
    OpenedPage opened;
    QVERIFY(opened.open());
    InstallWatch watch;
    m_packagesMoved = true;
    QTest::mouseClick(opened.page->updateAllButton(), Qt::LeftButton);
    QVERIFY(opened.page->isUpdateAllPending());
    // Clicks the second time, then waits for the checks to end.
    QVERIFY(updateAll(opened.page));
    const QStringList keys = keysOf(QStringLiteral("downloader"));
    QVERIFY(QTest::qWaitFor(
        [&] { return m_world.daemon().calls(QStringLiteral("IntallPackage")).size() >= keys.size(); }, kWaitMs));
    QVERIFY(watch.waitFor(keys));
    // Compared after the install has finished, which gives a second request time to show up.
    QCOMPARE(sentKeys(), keys);
}

// The dialog hangs on the window, which outlives the pages the router drops.
void TestUpdatesPage::dialogGoesWithThePage()
{
    OpenedPage opened;
    // The dialog is there without open(): the page makes it in its constructor, and its parent is
    // the window, not the page.
    QPointer<IgnoreUpdatesDialog> dialog = opened.page->ignoredDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), opened.window.get());
    // Deletes just the page while the window lives on. The dialog is no child of the page, so the
    // page has to delete it itself.
    delete opened.page;
    QVERIFY(!dialog);
}

void TestUpdatesPage::pictures()
{
    OpenedPage opened;
    QVERIFY(opened.open());
    QVERIFY(CardPage::picturesAnswered(kWaitMs));
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.window.get(), QStringLiteral("updatespage-rows")));

    // Ignoring a row also opens the dialog, so nothing else is needed to show it. Two rows give
    // its list more than one entry.
    opened.page->row(keyOf(QStringLiteral("draw")))->rightControlWidget()->ignoreUpdatesAction()->trigger();
    opened.page->row(keyOf(QStringLiteral("notes")))->rightControlWidget()->ignoreUpdatesAction()->trigger();
    IgnoreUpdatesDialog *dialog = opened.page->ignoredDialog();
    // The window must be exposed before its picture is taken, and its rows' images are waited for
    // after that.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(CardPage::picturesAnswered(kWaitMs));
    QVERIFY(WidgetPictures::saveInBothPalettes(dialog, QStringLiteral("updatespage-ignored-dialog")));
    dialog->hide();
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.window.get(), QStringLiteral("updatespage-two-ignored")));
}

QTEST_MAIN(TestUpdatesPage)
#include "tst_updatespage.moc"
