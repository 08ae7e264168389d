// The installed-applications page against the real model, status hub and
// daemon link: the package daemon stand-in with the test's own fixtures, the
// store-server stand-in's saved page "tab/manager" for the default view, and
// "disableUninstall" put in place by another process, on private buses.
#include "installedworld.h"
#include "queuedspy.h"
#include "widgetpictures.h"

#include "cards/searchnoresultcard.h"
#include "cards/wine_accelarate_card.h"
#include "config/configmanager.h"
#include "controls/cardtitle.h"
#include "controls/smoothscrollbar.h"
#include "controls/sortselectionbuttonbox.h"
#include "controls/sortselectionmenu.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/core/dconfig.h>
#include <rvk/widget/dlabel.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStackedWidget>
#include <QtTest>

using namespace Installed;

namespace {

// The address names the saved copy on disk and is what savedPageReplacesTheEmptyView sends with
// the hub's signal. OpenedPage::open passes the same text to setParam, so the two literals have to
// stay equal or the page would look for another copy.
const QString kManager = QStringLiteral("tab/manager");

QString titleOf(CardTitle *title)
{
    // The title's own label is its first plain-text label with a text.
    for (ApplicationTextLabel *label : title->findChildren<ApplicationTextLabel *>()) {
        if (!label->text().isEmpty())
            return label->text();
    }
    // With no text anywhere the result is empty, so the caller's comparison fails with a readable
    // message.
    return QString();
}

// A refresh may delete the rows a test is holding. QPointer turns null when its row is deleted, so
// the list can be examined afterwards without touching freed memory, and a new row at a reused
// address is not taken for an old one.
QList<QPointer<AppManagerCardItem>> guarded(const QList<AppManagerCardItem *> &rows)
{
    QList<QPointer<AppManagerCardItem>> all;
    for (AppManagerCardItem *row : rows)
        all.append(row);
    return all;
}

// How many of `before` are rows of the page still.
int kept(const QList<QPointer<AppManagerCardItem>> &before, const AppManagerCard &page)
{
    int count = 0;
    // The null test comes first, so a deleted row counts 0 and is never looked up. The conditional
    // applies to the whole "row && contains" expression.
    for (const QPointer<AppManagerCardItem> &row : before)
        count += row && page.rows().contains(row.data()) ? 1 : 0;
    return count;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function and each of its
// data rows. A test installs its packages first and opens a page afterwards, since the page lists
// what the shared model holds at that time. Signals sent through the hub then stand for the search
// box, the window or another process. Three things outlive a test: the installed packages, the
// keyword, and the files on disk. The first is replaced by the next install, the second reset by
// cleanup, the third by init.
class TestInstalledPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void layouts_data();
    void layouts();
    void sortOrders();
    void keyword_data();
    void keyword();
    void keywordReachesThePageOnlyWhileShown();
    void refreshKeepsTheKeyword();
    void disableUninstallFromAnotherProcess();
    void emptyList_data();
    void emptyList();
    void listEmptiedWhileShown();
    void savedPageReplacesTheEmptyView();
    void accelerationTab();
    void backToTopFarDown();

private:
    // The saved copy of "tab/manager" as the server's page left it, or
    // `bytes` in its place (empty: no copy).
    bool restoreCopy();
    // Returns false when the bytes could not be written.
    bool writeCopy(const QByteArray &bytes);
    bool writeDisableUninstall(bool disabled);
    QString copyPath() const;

    // One world serves all the tests, and the packages of the previous test stay installed until
    // the next install call.
    InstalledWorld m_world;
    // Read once in initTestCase and not changed afterwards, so init can put back the same bytes
    // however a test has altered the file.
    QByteArray m_copy;
};

void TestInstalledPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    client->setTimeoutMs(20000);
    // The window saves the server's page at each navigation; here once.
    QueuedSpy saved(client, &CServicesInterfaceEx::sigSavePageJsonSuccess);
    // The spy is in place before the request goes out, so the reply cannot come before something
    // listens for it.
    client->getGetNavInfoTabPageAndSaveAsyn(kManager);
    QVERIFY(saved.wait(20000));
    QFile file(copyPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_copy = file.readAll();
    // Empty bytes mean "no copy" to writeCopy, so an empty m_copy would make restoreCopy delete
    // the file instead of restoring it.
    QVERIFY(!m_copy.isEmpty());
}

// Undoes what the previous test left on disk. Doing it here rather than at the end of the tests
// also covers one that stopped halfway at a failed check.
void TestInstalledPage::init()
{
    QVERIFY(restoreCopy());
    QVERIFY(writeDisableUninstall(false));
}

void TestInstalledPage::cleanup()
{
    // The keyword is the process's; the next page starts without one.
    AppManagerCard page;
    // The slot is called directly because a hub signal reaches a page only while it is shown, and
    // this one never is. The page under test is gone by now, as it was a local of the test
    // function.
    page.slotSearchKeywordChanged(QString());
    QVERIFY(AppManagerCard::lastKeyword().isEmpty());
}

QString TestInstalledPage::copyPath() const
{
    // The path depends on the client's language as well as the address, so it is worked out at
    // each call and not stored.
    return ConfigManager::getPageJsonPath(kManager, CSingleton<CServicesInterfaceEx>::getInstace()->language());
}

bool TestInstalledPage::restoreCopy()
{
    return writeCopy(m_copy);
}

bool TestInstalledPage::writeCopy(const QByteArray &bytes)
{
    // Removal comes first in both cases: for empty bytes it is the whole job. Its result is not
    // looked at, as there may be no file to remove.
    QFile::remove(copyPath());
    return bytes.isEmpty() || FixtureFiles::writeFile(copyPath(), bytes);
}

bool TestInstalledPage::writeDisableUninstall(bool disabled)
{
    // A read-only key: no client writes it, the administrator's tool puts a
    // new values file in place. Here another process moves it there.
    const QString file = Rvk::Core::DConfig(kDConfigWareLoftAppId, kDConfigWareLoftName).userFilePath();
    // The present values are read and written back, so other keys in the file survive. When the
    // file cannot be opened the object starts empty.
    QJsonObject values;
    QFile current(file);
    if (current.open(QIODevice::ReadOnly))
        values = QJsonDocument::fromJson(current.readAll()).object();
    current.close();
    // Switching off removes the key instead of storing false. The wait below then needs the value
    // read without this entry to convert to false.
    if (disabled)
        values.insert(QStringLiteral("disableUninstall"), true);
    else
        values.remove(QStringLiteral("disableUninstall"));
    // The staged file lies in the same folder as the target, so mv is a plain rename: the target
    // changes from old to new in one step and a reader never meets a half-written file.
    const QString staged = file + QStringLiteral(".admin");
    if (!FixtureFiles::writeFile(staged, QJsonDocument(values).toJson()))
        return false;
    QProcess mover;
    mover.setProcessChannelMode(QProcess::ForwardedChannels);
    mover.start(QStringLiteral("/bin/mv"), {QStringLiteral("-f"), staged, file});
    // waitForFinished also returns false when mv could not be started. The exit code has a meaning
    // only after a normal exit, hence the order of the checks.
    if (!mover.waitForFinished(30000) || mover.exitStatus() != QProcess::NormalExit || mover.exitCode() != 0)
        return false;
    // Processes events until the watcher in this process reads the new value, so a page opened
    // after this call starts from it. If the value is already right, the first check ends the wait
    // at once.
    return QTest::qWaitFor([disabled] {
        return DConfigWatcher::instance()
                   ->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                  QStringLiteral("disableUninstall"))
                   .toBool()
               == disabled;
    });
}

void TestInstalledPage::layouts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("title");

    // The cells use the form written by layout(): name@row,column, then "|" for a row that draws
    // its separator. The title changes between "app" and "apps" with the count.
    QTest::newRow("one application: alone, no separator") << 1 << "Atlas@0,0" << "1 installed app";
    QTest::newRow("four applications: the second pair without separators")
        << 4 << "Atlas@0,0| Brush@0,1| Compass@1,0 Drum@1,1" << "4 installed apps";
    // The second pair draws separators here, unlike in the case of four, because something follows
    // it. The fifth application is expected in grid row 3, not 2, so a plain index / 2 does not
    // give the grid row.
    QTest::newRow("five applications: the fifth alone below the pairs")
        << 5 << "Atlas@0,0| Brush@0,1| Compass@1,0| Drum@1,1| Easel@3,0" << "5 installed apps";
}

void TestInstalledPage::layouts()
{
    QFETCH(int, count);
    QVERIFY(m_world.install(five(count)));
    OpenedPage opened;
    QVERIFY(opened.open());
    QCOMPARE(opened.view(), QStringLiteral("normal"));
    QTEST(layout(*opened.page), "cells");
    QTEST(titleOf(opened.page->countTitle()), "title");
    QCOMPARE(opened.page->resultStack()->currentIndex(), 0);
    // The accessible name carries the position in the shown list, counted from 0.
    for (int i = 0; i < count; ++i)
        QCOMPARE(opened.page->shownRows().at(i)->accessibleName(), QStringLiteral("AppManagerCardItem_%1").arg(i));
    // Just one data row takes the pictures, as the file name does not contain the count and later
    // rows would overwrite it.
    if (count == 5) {
        QVERIFY(QTest::qWaitForWindowExposed(opened.page.get()));
        QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(), QStringLiteral("installed-five")));
    }
}

void TestInstalledPage::sortOrders()
{
    // Aardvark has no launcher entry: undated, it comes last by date and
    // first by name.
    QList<Package> packages = five(4);
    packages.append(Package{"org.example.aardvark:1", "Aardvark", false});
    QVERIFY(m_world.install(packages));
    OpenedPage opened;
    QVERIFY(opened.open());
    AppManagerCard &page = *opened.page;
    const QStringList byDate{"Atlas", "Brush", "Compass", "Drum", "Aardvark"};
    const QStringList byName{"Aardvark", "Atlas", "Brush", "Compass", "Drum"};
    QCOMPARE(names(page.shownRows()), byDate);
    // Nothing has been picked yet, so this and the order above fix the page's starting state: by
    // date, the choice with index 0.
    QCOMPARE(page.sortMenu()->currentText(), QStringLiteral("Update time"));

    // (what the user does, the order shown, how many rows stayed).
    struct Step
    {
        const char *input;
        std::function<void()> act;
        QStringList order;
        // 0 means that the whole list was built anew, 5 that each row widget survived the refresh.
        int keptRows;
    };
    // The menu's actions are in the order of the indexes the slot takes: 0 is Update time, 1 is
    // App Name.
    const QList<QAction *> choices = page.sortMenu()->menu()->actions();
    QCOMPARE(choices.size(), 2);
    // The steps build on each other: each starts from the order the one before it left. The third
    // picks index 0 while the list is already by date, so the refresh finds the same list and all
    // five rows must stay.
    const QList<Step> steps{
        {"picks App Name", [&] { choices.at(1)->trigger(); }, byName, 0},
        {"picks Update time", [&] { choices.at(0)->trigger(); }, byDate, 0},
        {"the same order again", [&] { page.slotSortSelectionMenuCurrentChanged(0); }, byDate, 5},
        {"a full read with the same list", [&] { QVERIFY(m_world.fullRead()); }, byDate, 5},
    };
    for (const Step &step : steps) {
        // Rows and report count are taken before the action, because fullRead runs the event loop
        // and the page's report may arrive before act() returns. Counting from here,
        // waitForSuccess still finds it.
        const auto before = guarded(page.rows());
        const qsizetype reported = opened.reports.size();
        step.act();
        // Every refresh ends with its load report.
        QVERIFY2(opened.waitForSuccess(reported), step.input);
        QCOMPARE(names(page.shownRows()), step.order);
        QVERIFY2(kept(before, page) == step.keptRows, step.input);
    }

    // An index beyond the choices queues nothing.
    const qsizetype reported = opened.reports.size();
    page.slotSortSelectionMenuCurrentChanged(2);
    // Delivers whatever was posted, so a refresh queued by the slot would run now and add a report
    // to the count.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(opened.reports.size(), reported);
}

void TestInstalledPage::keyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("resultPage");

    // "as" is found in Atlas, Compass and Easel, but neither in the names nor in the package keys
    // of Brush and Drum.
    QTest::newRow("part of application names") << "as" << QStringList{"Atlas", "Compass", "Easel"}
                                                << "3 results found in installed apps" << 0;
    QTest::newRow("upper case") << "BRUSH" << QStringList{"Brush"} << "1 result found in installed apps" << 0;
    // "beat" occurs only in the key net.beat.drum:1, which proves that package names are searched
    // besides the shown names.
    QTest::newRow("only a package name") << "beat" << QStringList{"Drum"} << "1 result found in installed apps" << 0;
    QTest::newRow("blanks around are the trimmed keyword")
        << "  beat " << QStringList{"Drum"} << "1 result found in installed apps" << 0;
    QTest::newRow("nothing matches: the no-result card")
        << "zebra" << QStringList{} << "0 results found in installed apps" << 1;
    // Trimming leaves an empty keyword, which means no filter: the title returns to the installed
    // count instead of speaking of results.
    QTest::newRow("blanks only: every row") << "   " << QStringList{"Atlas", "Brush", "Compass", "Drum", "Easel"}
                                            << "5 installed apps" << 0;
}

void TestInstalledPage::keyword()
{
    QFETCH(QString, keyword);
    QVERIFY(m_world.install(five()));
    OpenedPage opened;
    QVERIFY(opened.open());
    // The search box's keyword, as the search flow sends it.
    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(keyword);
    // There is no wait after the signal: the page has to filter within the emit itself.
    QTEST(names(opened.page->shownRows()), "shown");
    QTEST(titleOf(opened.page->countTitle()), "title");
    QTEST(opened.page->resultStack()->currentIndex(), "resultPage");
    QCOMPARE(opened.page->isFiltering(), !keyword.trimmed().isEmpty());
    if (opened.page->resultStack()->currentIndex() == 1) {
        QCOMPARE(opened.page->noResultCard()->textLabel()->text(), QStringLiteral("No application found"));
        QVERIFY(QTest::qWaitForWindowExposed(opened.page.get()));
        QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(), QStringLiteral("installed-no-result")));
    }
    // The same keyword again lays out nothing anew.
    const auto shown = opened.page->shownRows();
    // The added blank makes the text differ while the trimmed keyword stays the same. The
    // comparison is of row pointers, so the same widgets in the same order are required.
    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(keyword + QLatin1Char(' '));
    QCOMPARE(opened.page->shownRows(), shown);
}

void TestInstalledPage::keywordReachesThePageOnlyWhileShown()
{
    QVERIFY(m_world.install(five()));
    OpenedPage opened;
    QVERIFY(opened.open());
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    opened.page->onLeave();
    Q_EMIT hub->sigSearchKeywordChanged(QStringLiteral("atlas"));
    // Had the signal reached the page after onLeave, one row would be left.
    QCOMPARE(names(opened.page->shownRows()).size(), 5);
    opened.page->onShow();
    // No events are processed between onShow and this emit, so the refresh queued by the show has
    // not run yet and the filtered list can be observed before it goes away.
    Q_EMIT hub->sigSearchKeywordChanged(QStringLiteral("atlas"));
    QCOMPARE(names(opened.page->shownRows()), QStringList{"Atlas"});
    // The show's own refresh clears the keyword once it runs.
    QTRY_COMPARE(names(opened.page->shownRows()).size(), 5);
}

void TestInstalledPage::refreshKeepsTheKeyword()
{
    QVERIFY(m_world.install(five()));
    OpenedPage opened;
    QVERIFY(opened.open());
    AppManagerCard &page = *opened.page;
    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(QStringLiteral("brush"));
    QCOMPARE(names(page.shownRows()), QStringList{"Brush"});

    // A full read brings another list: the rows are built anew and the
    // keyword in force still filters them.
    QList<Package> more = five();
    more.append(Package{"org.example.brushwood:1", "Brushwood"});
    const auto before = guarded(page.rows());
    QVERIFY(m_world.install(more));
    // Read straight after install: the page must have rebuilt its rows by the time the wait for
    // the finished read returns.
    QCOMPARE(kept(before, page), 0);
    QCOMPARE(page.rows().size(), 6);
    QCOMPARE(names(page.shownRows()), (QStringList{"Brush", "Brushwood"}));
    // Grid positions are given to the matching rows alone. Brush is second in the full list and
    // still stands at 0,0.
    QCOMPARE(layout(page), QStringLiteral("Brush@0,0 Brushwood@0,1"));
    QCOMPARE(titleOf(page.countTitle()), QStringLiteral("2 results found in installed apps"));
    // All six rows exist, the four that do not match merely hidden. isVisibleTo looks at the row's
    // own state relative to the page, so it does not depend on the window being on screen.
    for (AppManagerCardItem *row : page.rows())
        QCOMPARE(row->isVisibleTo(&page), page.shownRows().contains(row));

    // A keyword that then matches nothing of the new list shows the card.
    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(QStringLiteral("brushwood"));
    // The new list no longer has Brushwood, and "brushwood" is longer than anything in Brush's
    // name or key, so no row is left.
    QVERIFY(m_world.install(five()));
    QCOMPARE(names(page.shownRows()), QStringList{});
    QCOMPARE(page.resultStack()->currentIndex(), 1);

    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(QString());
    QCOMPARE(names(page.shownRows()).size(), 5);
    QCOMPARE(titleOf(page.countTitle()), QStringLiteral("5 installed apps"));
    QCOMPARE(page.resultStack()->currentIndex(), 0);
}

void TestInstalledPage::disableUninstallFromAnotherProcess()
{
    QVERIFY(m_world.install(five(4)));
    OpenedPage opened;
    QVERIFY(opened.open());
    AppManagerCard &page = *opened.page;
    QCOMPARE(actionAreas(page.rows()), QStringLiteral("4/4"));

    // (what happens, the rows and their enabled action areas).
    QVERIFY(writeDisableUninstall(true));
    // writeDisableUninstall waits for the watcher's value, not for the page, so the page gets time
    // here to hear of the change.
    QTRY_VERIFY(page.isUninstallDisabled());
    QCOMPARE(actionAreas(page.rows()), QStringLiteral("4/0"));

    // Rows built afterwards come disabled, also those of a keyword.
    QVERIFY(m_world.install(five(5)));
    QCOMPARE(actionAreas(page.rows()), QStringLiteral("5/0"));
    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(QStringLiteral("easel"));
    QCOMPARE(actionAreas(page.shownRows()), QStringLiteral("1/0"));

    // A page made while it is set reads it at its start.
    OpenedPage second;
    QVERIFY(second.open());
    QTRY_VERIFY(second.page->isUninstallDisabled());
    QCOMPARE(actionAreas(second.page->rows()), QStringLiteral("5/0"));

    // The same key of another configuration changes nothing.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, QStringLiteral("org.orvane.other"),
                                                       QString(), QStringLiteral("disableUninstall"), false);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(actionAreas(page.rows()), QStringLiteral("5/0"));

    QVERIFY(writeDisableUninstall(false));
    QTRY_COMPARE(actionAreas(page.rows()), QStringLiteral("5/5"));
    QTRY_COMPARE(actionAreas(second.page->rows()), QStringLiteral("5/5"));
}

void TestInstalledPage::emptyList_data()
{
    // The marker "saved" is exchanged for m_copy in emptyList, because the server's bytes are not
    // known when a data row is written. An empty array stands for no file at all.
    QTest::addColumn<QByteArray>("copy"); // "saved" for the server's page
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("cardTypes");

    QTest::newRow("saved copy: the server's page") << QByteArray("saved") << "saved page" << "16 12";
    QTest::newRow("no saved copy: the built-in empty view") << QByteArray() << "empty view" << "";
    // The text breaks off after the colon, so it is not valid JSON. The file exists, but must lead
    // to the same view as no file.
    QTest::newRow("unreadable copy: the built-in empty view")
        << QByteArray("{\"status\":") << "empty view" << "";
}

void TestInstalledPage::emptyList()
{
    QFETCH(QByteArray, copy);
    QFETCH(QString, view);
    QVERIFY(writeCopy(copy == "saved" ? m_copy : copy));
    QVERIFY(m_world.install({}));
    OpenedPage opened;
    QVERIFY(opened.open());
    // Both answers in: the list's refresh and the copy's read.
    QTRY_COMPARE(opened.view(), view);
    QCOMPARE(opened.page->getLoadingState(), StoreService::LoadSuccess);
    // A late answer must not leave the page reporting Loading as its last state.
    QVERIFY(!opened.states().endsWith(QStringLiteral("Loading")));
    QCOMPARE(opened.page->currentStatus(), AppManagerCard::DefaultPage);
    QString types;
    // The built-in empty view has no default content, so the types stay empty and match the empty
    // column of those data rows.
    if (IndexWidget *content = opened.page->defaultContent()) {
        QStringList all;
        for (const StoreService::_CardDetailInfo &info : content->accumulatedPage().datas)
            all.append(QString::number(info.card_def.card_type));
        types = all.join(QLatin1Char(' '));
    }
    QTEST(types, "cardTypes");
    if (SearchNoResultCard *empty = opened.page->emptyView())
        QCOMPARE(empty->textLabel()->text(), QStringLiteral("No installed applications"));
    QVERIFY(QTest::qWaitForWindowExposed(opened.page.get()));
    // The file name comes from the view: "saved page" gives installed-saved-page. replace()
    // changes the local view itself, so nothing after this line may compare it.
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(),
                                               QStringLiteral("installed-") + view.replace(QLatin1Char(' '), QLatin1Char('-'))));
}

void TestInstalledPage::listEmptiedWhileShown()
{
    QVERIFY(m_world.install(five(2)));
    OpenedPage opened;
    QVERIFY(opened.open());
    AppManagerCard &page = *opened.page;
    // The next visit's copy comes while rows are listed: it makes no
    // default view.
    QTRY_VERIFY(page.defaultContainer());
    const QPointer<QWidget> first = page.defaultContainer();
    page.setParam(kManager);
    // The guarded pointer turning null shows that the old container was deleted and not just
    // replaced. Both conditions are needed, as there may be a moment without a container.
    QTRY_VERIFY(!first && page.defaultContainer());
    QCOMPARE(opened.view(), QStringLiteral("normal"));
    QCOMPARE(page.viewStack()->count(), 1);

    const qsizetype reported = opened.reports.size();
    QVERIFY(m_world.install({}));
    QCOMPARE(opened.view(), QStringLiteral("saved page"));
    // The switch to the prepared page gives exactly one report, with no Loading before it.
    QCOMPARE(opened.states(reported), QStringLiteral("LoadSuccess"));

    QVERIFY(m_world.install(five(1)));
    QCOMPARE(opened.view(), QStringLiteral("normal"));
    QCOMPARE(layout(page), QStringLiteral("Atlas@0,0"));
}

void TestInstalledPage::savedPageReplacesTheEmptyView()
{
    QVERIFY(writeCopy(QByteArray()));
    QVERIFY(m_world.install({}));
    OpenedPage opened;
    QVERIFY(opened.open());
    QTRY_COMPARE(opened.view(), QStringLiteral("empty view"));

    // The window saved the server's page meanwhile.
    QVERIFY(restoreCopy());
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    QueuedSpy read(client, &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData);
    const qulonglong id = client->getLocalJsonPageDataAsyn(kManager);
    // The page under test may read the copy through the same client, so the reply is matched by
    // the id of this request.
    QTRY_VERIFY(!read.isEmpty() && read.last().at(0).toULongLong() == id);
    const auto page = read.last().at(3).value<StoreService::_Business_Page>();
    // Another address's copy changes nothing.
    Q_EMIT SignalManagerSingleton::getInstance()->sigDefaultPageChanged(QStringLiteral("tab/update"), QString(), page);
    QCOMPARE(opened.view(), QStringLiteral("empty view"));
    Q_EMIT SignalManagerSingleton::getInstance()->sigDefaultPageChanged(kManager, copyPath(), page);
    QCOMPARE(opened.view(), QStringLiteral("saved page"));
    QVERIFY(!opened.page->emptyView());
    // The normal view and the saved page are left: the empty view was taken out of the stack, not
    // covered.
    QCOMPARE(opened.page->viewStack()->count(), 2);
}

void TestInstalledPage::accelerationTab()
{
    QVERIFY(m_world.installCatalogue());
    OpenedPage opened;
    QVERIFY(opened.open());
    AppManagerCard &page = *opened.page;
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QList<SortSelectionButton *> tabs = page.tabSwitch()->findChildren<SortSelectionButton *>();
    QCOMPARE(tabs.size(), 2);
    QCOMPARE(tabs.at(1)->text(), QStringLiteral("Acceleration"));

    QTest::mouseClick(tabs.at(1), Qt::LeftButton);
    // The tab's page and, below, the card's items may follow the click later, so both are waited
    // for.
    QTRY_COMPARE(page.tabStack()->currentIndex(), 1);
    // The catalogue installs one Windows application.
    QTRY_COMPARE(page.accelerationCard()->items().size(), 1);
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("installed-acceleration")));

    QTest::mouseClick(tabs.at(0), Qt::LeftButton);
    QTRY_COMPARE(page.tabStack()->currentIndex(), 0);
    QCOMPARE(page.shownRows().size(), page.rows().size());
    // Without this the comparison above would also pass with two empty lists.
    QVERIFY(!page.rows().isEmpty());
}

void TestInstalledPage::backToTopFarDown()
{
    // Twenty rows: ten grid rows, about four times a page of 220 pixels.
    QVERIFY(m_world.install(numbered(20)));
    OpenedPage opened(QSize(1000, 220));
    QVERIFY(opened.open());
    AppManagerCard &page = *opened.page;
    QSignalSpy wish(&page, &PageItem::sigBackToTopVisible);
    SmoothScrollBar *bar = page.scrollArea()->verticalScrollBar();
    // Waits for the layout to give enough range: at a height of 220 the maximum must exceed 440,
    // or the value 441 set below would be cut off.
    QTRY_VERIFY(bar->maximum() > 2 * page.height());

    // (what the user does, whether the button is wanted).
    bar->setValue(2 * page.height());
    QCOMPARE(wish.last().at(0).toBool(), false);
    bar->setValue(2 * page.height() + 1);
    QCOMPARE(wish.last().at(0).toBool(), true);
    QVERIFY(page.getBackToTopVisible());
    // The wheel over the host reaches the page's content.
    const int before = bar->targetValue();
    QWheelEvent turn(QPointF(50, 50), page.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    page.slotMouseWheelRolled(&turn);
    QVERIFY(bar->targetValue() > before);
    page.slotBackToTopClicked();
    // Unlike the wheel, this is checked without a wait, so the jump to the top must be complete
    // when the slot returns.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(wish.last().at(0).toBool(), false);

    // A page taller than half the content never wants it, however far down.
    bar->setValue(bar->maximum());
    // With content 900 high the page becomes 451, and two page heights are 902, more than the bar
    // can ever reach. The button must go away through the resize, without any further scrolling.
    page.resize(1000, page.scrollArea()->widget()->height() / 2 + 1);
    QTRY_COMPARE(wish.last().at(0).toBool(), false);
}

// The class with Q_OBJECT is declared in this source file, so its generated code has to be
// included after it, at the end.
QTEST_MAIN(TestInstalledPage)
#include "tst_installedpage.moc"
