// The ranking card against the real status hub, with the package daemon
// stand-in's catalogue packages between private buses: which rows it shows
// and how they are numbered as the setting, the page's permission and the
// installs change; which statuses count as installed; the records it takes;
// the column-by-column fill of its pages; "View all" through the page router.
#include "cardpage.h"
#include "cardsworld.h"
#include "widgetpictures.h"

#include "cards/leaderboardcard.h"
#include "common/windowstatemanagerment.h"
#include "controls/appitemadapterlistwidget.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/leaderboardcarditem.h"
#include "controls/picasynloading.h"
#include "controls/switchbutton.h"
#include "controls/switchpagewidget.h"

#include <QGridLayout>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

// The applications of the tables by their short names (CardsWorld).
using W = CardsWorld;

// The cast gives null for a card of another class. filterTable() checks for that; the other tests
// use the result at once.
LeaderboardCard *rankingOf(const CardPage::Placed &placed)
{
    return qobject_cast<LeaderboardCard *>(placed.card.data());
}

// The rows the grid shows, each by short name and rank: "A1 C2 D3"; "-" for
// none.
QString rows(LeaderboardCard *card)
{
    QStringList shown;
    // entries() holds the rows laid out at the moment, in rank order, so a row the filter left out
    // is missing here although its widget still exists.
    for (AppApplicationItem *entry : card->appListWidget()->entries()) {
        auto *row = static_cast<LeaderboardCardItem *>(entry);
        const QString key = row->appData().package_name;
        // The rank is read from the badge, not counted here, so a wrongly numbered row shows up in
        // the string. A package without a short name appears under its full key, which
        // installedStatuses() relies on.
        shown.append(W::shortName(key) + QString::number(row->badge()->num()));
    }
    return shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(' '));
}

// "<rows> | <shown or hidden> | wish <wish> | sent <wishes>"
QString stateOf(const CardPage::Placed &placed)
{
    return rows(rankingOf(placed)) + QStringLiteral(" | ") + placed.visibility();
}

// Where a row sits: "<page>:<row>,<column>".
QString placeOf(LeaderboardCard *card, AppApplicationItem *entry)
{
    // The page number is the index of the entry's parent among the stacked pages: "1:0,0" is the
    // top left place of the second page.
    const QList<QWidget *> pages = card->appListWidget()->switchPageWidget()->getWidgetList();
    QWidget *page = entry->parentWidget();
    auto *grid = page ? qobject_cast<QGridLayout *>(page->layout()) : nullptr;
    if (!grid)
        return QStringLiteral("nowhere");
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(entry), &row, &column, &rowSpan, &columnSpan);
    return QStringLiteral("%1:%2,%3").arg(pages.indexOf(page)).arg(row).arg(column);
}

} // namespace

// The tests share one world and one router recorder but build their own pages and cards. What a
// test changes in the setting, the packages or the window state is undone in cleanup().
class TestRankingCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase() runs once, init() and cleanup() around
    // each table row, and a slot ending in _data fills the table for its namesake.
    void initTestCase();
    void init();
    void cleanup();

    void filterTable_data();
    void filterTable();
    void installedStatuses_data();
    void installedStatuses();
    void installsThroughTheDaemon();
    void settingChanges();
    void takesOnlyARankingRecord();
    void fillsColumnByColumn_data();
    void fillsColumnByColumn();
    void firstPageOnly();
    void viewAll();
    void rowClicksAndAppendPath();

    void pictures();

private:
    // The applications keep the order of the names, and that order decides the ranks.
    StoreService::_CardDetailInfo record(const QString &names, const QString &title = QStringLiteral("Top charts"));

    CardsWorld m_world;
    std::unique_ptr<RouterRecorder> m_router;
    bool m_packagesChanged = false; // the daemon's packages want restoring
};

void TestRankingCard::initTestCase()
{
    // A failure in this slot stops Qt Test from running the tests, so a world that did not start
    // is not reported as wrong rows.
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY2(W::shortNamesAsSaid(why), qPrintable(why));
    m_router = std::make_unique<RouterRecorder>();
}

void TestRankingCard::init()
{
    m_router->clear();
    // This has to be set before a card is added. Tests that switch the filter under a placed card
    // use setFilterSetting() instead.
    Utils::setInstallFilter(false);
}

void TestRankingCard::cleanup()
{
    // Undone here and not at the end of each test, because cleanup() also runs after a test that
    // failed halfway.
    QVERIFY(m_world.setFilterSetting(false));
    QVERIFY(m_world.restoreIfChanged(m_packagesChanged));
    // fillsColumnByColumn() switches this process-wide state to Compact, and the column count of
    // later cards depends on it.
    WindowStateManagerment::instance()->setWindowState(WindowStateManagerment::Medium);
}

StoreService::_CardDetailInfo TestRankingCard::record(const QString &names, const QString &title)
{
    // Both headers start out equal. Tests that must show which one the card reads change one of
    // them afterwards, or give them different values.
    StoreService::_CardDetailInfo info;
    // Type 6 is the one the ranking card takes; takesOnlyARankingRecord() shows 5 and 4 being
    // refused.
    info.card_def = header(6, title);
    info.ranking.card_def = info.card_def;
    info.ranking.datas = m_world.apps(W::keysOf(names));
    return info;
}

// B and E count as installed here; A, C, D and N do not. When the page filters, a card needs two
// rows left or it asks to be hidden. "sent -" means that no wish was sent and the initial wish of
// true still stands.
void TestRankingCard::filterTable_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("needFilter");
    QTest::addColumn<QString>("apps");
    QTest::addColumn<QString>("state");

    QTest::newRow("B installed, filter on: renumbered without a gap")
        << true << true << "A B C D" << "A1 C2 D3 | shown | wish true | sent -";
    QTest::newRow("B installed, filter off: every row at its place")
        << false << true << "A B C D" << "A1 B2 C3 D4 | shown | wish true | sent -";
    QTest::newRow("filter on, the page does not filter: every row")
        << true << false << "A B C D" << "A1 B2 C3 D4 | shown | wish true | sent -";
    // B and E drop out before the numbering, so A, third in the record, gets 1 and C gets 2.
    QTest::newRow("installed first: the rest from 1")
        << true << true << "B E A C" << "A1 C2 | shown | wish true | sent -";
    QTest::newRow("an update is not installed") << true << true << "N B A" << "N1 A2 | shown | wish true | sent -";
    QTest::newRow("filter on, one left: hidden")
        << true << true << "A B E" << "A1 | hidden | wish false | sent false";
    QTest::newRow("filter on, none left: hidden") << true << true << "B E" << "- | hidden | wish false | sent false";
    QTest::newRow("empty ranking: hidden") << false << true << "" << "- | hidden | wish false | sent false";
    // The minimum of two rows holds even with the setting off, because the page's permission alone
    // brings it in. The next row takes the permission away, and the same single entry is shown.
    QTest::newRow("one entry: hidden") << false << true << "A" << "A1 | hidden | wish false | sent false";
    QTest::newRow("one entry, the page does not filter: shown after all")
        << false << false << "A" << "A1 | shown | wish true | sent -";
}

void TestRankingCard::filterTable()
{
    QFETCH(bool, setting);
    QFETCH(bool, needFilter);
    QFETCH(QString, apps);
    QFETCH(QString, state);
    // The card reads this flag while add() fills it, so it comes first.
    Utils::setInstallFilter(setting);
    CardPage page(1400);
    page.show();
    const CardPage::Placed &placed = page.add(record(apps), needFilter);
    QVERIFY(rankingOf(placed));
    QCOMPARE(stateOf(placed), state);
    // Rows left out stay hidden children of the grid.
    const QList<LeaderboardCardItem *> all = placed.card->findChildren<LeaderboardCardItem *>();
    QCOMPARE(all.size(), W::keysOf(apps).size());
    // isVisibleTo() asks whether a row would show if the card did, so the count also works for a
    // hidden card: with "A B E" it is 1, for A.
    int visible = 0;
    for (LeaderboardCardItem *row : all)
        visible += row->isVisibleTo(placed.card) ? 1 : 0;
    QCOMPARE(visible, rankingOf(placed)->appListWidget()->entries().size());
}

// X stands between A and C, so counting it as installed shows twice: X is missing and C is 2
// instead of 3.
void TestRankingCard::installedStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("rows");
    QTest::newRow("9 installed") << 9 << "A1 C2";
    QTest::newRow("13 installed with nothing to open") << 13 << "A1 C2";
    QTest::newRow("12 update available") << 12 << "A1 X2 C3";
    QTest::newRow("3 downloading") << 3 << "A1 X2 C3";
    QTest::newRow("0 not known") << 0 << "A1 X2 C3";
    QTest::newRow("10 removed") << 10 << "A1 X2 C3";
}

void TestRankingCard::installedStatuses()
{
    QFETCH(int, status);
    QFETCH(QString, rows);
    // A key per status keeps what one row puts into the shared hub from reaching the next row.
    const QString key = QStringLiteral("org.example.status%1:1").arg(status);
    // Status 0 is tried by leaving the key out of the hub's map.
    if (status != 0)
        HubFixtures::hub()->addAppstatusMapItem(key, HubFixtures::makeStatus(status));
    Utils::setInstallFilter(true);
    CardPage page(1400);
    StoreService::_CardDetailInfo info = record(QStringLiteral("A"));
    StoreService::_AppBriefInfo other = CardsTest::app(key);
    other.name = QStringLiteral("X");
    info.ranking.datas.append(other);
    info.ranking.datas.append(m_world.app(W::keyOf("C")));
    const CardPage::Placed &placed = page.add(info);
    // The local variable hides the function, hence the colons. For status 12 the function gives
    // "A1 org.example.status12:12 C3", where the last 2 of the key's part is the rank; the
    // replacement makes it "A1 X2 C3".
    QCOMPARE(::rows(rankingOf(placed)).replace(key, QStringLiteral("X")), rows);
}

void TestRankingCard::installsThroughTheDaemon()
{
    QVERIFY(m_world.setFilterSetting(true));
    // Set before the first install, so that cleanup() knows of it even if a check below fails.
    m_packagesChanged = true;
    CardPage page(1400);
    page.show();
    const CardPage::Placed &placed = page.add(record(QStringLiteral("A B C D")));
    QCOMPARE(rows(rankingOf(placed)), QStringLiteral("A1 C2 D3"));
    // C installs; the rows change with the next installed-list notice.
    QVERIFY(m_world.install(m_world.app(W::keyOf("C"))));
    QCOMPARE(rows(rankingOf(placed)), QStringLiteral("A1 C2 D3"));
    QVERIFY(m_world.fullRead());
    // D moves up from 3 to 2. Two rows are still enough, so no wish is sent.
    QCOMPARE(stateOf(placed), QStringLiteral("A1 D2 | shown | wish true | sent -"));
    // B, installed at the fill, is removed: it does not come back.
    QVERIFY(m_world.remove(W::keyOf("B")));
    QVERIFY(m_world.fullRead());
    QCOMPARE(rows(rankingOf(placed)), QStringLiteral("A1 D2"));
    // D installs too: one row is not enough.
    QVERIFY(m_world.install(m_world.app(W::keyOf("D"))));
    QVERIFY(m_world.fullRead());
    QCOMPARE(stateOf(placed), QStringLiteral("A1 | hidden | wish false | sent false"));
    // With the filter off every row is back, numbered at its place.
    QVERIFY(m_world.setFilterSetting(false));
    // The list of wishes is a history: the false from the step before, then the new true.
    QCOMPARE(stateOf(placed), QStringLiteral("A1 B2 C3 D4 | shown | wish true | sent false,true"));
}

void TestRankingCard::settingChanges()
{
    QVERIFY(m_world.setFilterSetting(true));
    CardPage page(1400);
    page.show();
    const CardPage::Placed &placed = page.add(record(QStringLiteral("A B E")));
    QCOMPARE(stateOf(placed), QStringLiteral("A1 | hidden | wish false | sent false"));
    // The callback reads the state after each of the three steps. The second changes nothing and
    // sends no wish; the third drops B and E again and adds a false.
    QCOMPARE(m_world.playSettingChanges([&placed] { return stateOf(placed); }),
             (QStringList{"A1 B2 E3 | shown | wish true | sent false,true",
                          "A1 B2 E3 | shown | wish true | sent false,true",
                          "A1 | hidden | wish false | sent false,true,false"}));

    // A one-entry ranking on a page that does not filter: hidden for the
    // change, shown again by the re-layout.
    const CardPage::Placed &single = page.add(record(QStringLiteral("A")), false);
    QVERIFY(m_world.setFilterSetting(true));
    // A fill like this one sends no wish, as the last row of filterTable_data() shows, so both
    // wishes come from the setting's change.
    QCOMPARE(stateOf(single), QStringLiteral("A1 | shown | wish true | sent false,true"));
}

void TestRankingCard::takesOnlyARankingRecord()
{
    CardPage page(1400);
    // Built without CardPage::add(), so that updateData() can be given a header and a record that
    // do not match. The page owns the card as its parent.
    auto *card = new LeaderboardCard(&page);
    card->setIsNeedFilter(true);
    StoreService::_CardDetailInfo info = record(QStringLiteral("A C D"));
    // A header of another type, or no record: nothing is read.
    card->updateData(header(5), &info.ranking);
    // The pointer leads to another kind of record here, so the type has to be checked before
    // anything is read through it.
    card->updateData(header(4), &info.hotRecommendationSmall);
    card->updateData(info.card_def, nullptr);
    QVERIFY(card->findChildren<LeaderboardCardItem *>().isEmpty());
    QVERIFY(card->isNeedVisible());
    QCOMPARE(card->cardTitle()->accessibleDescription(), QString());
    card->updateData(info.card_def, &info.ranking);
    QCOMPARE(rows(card), QStringLiteral("A1 C2 D3"));
    QCOMPARE(card->cardTitle()->accessibleDescription(), QStringLiteral("Top charts"));
}

// With r rows and two columns, entry i, counted from 0, goes to page i / 2r, column (i mod 2r) / r
// and row i mod r. For r = 2 and i = 5 that is "1:1,0".
void TestRankingCard::fillsColumnByColumn_data()
{
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<QString>("places");
    // Two columns in the compact window.
    QTest::newRow("3 rows: 1 to 3 down the first column, 7 on the next page")
        << 3 << "0:0,0 0:1,0 0:2,0 0:0,1 0:1,1 0:2,1 1:0,0";
    // A limit below 1 falls back to three rows.
    QTest::newRow("0 rows: 3") << 0 << "0:0,0 0:1,0 0:2,0 0:0,1 0:1,1 0:2,1 1:0,0";
    QTest::newRow("-2 rows: 3") << -2 << "0:0,0 0:1,0 0:2,0 0:0,1 0:1,1 0:2,1 1:0,0";
    QTest::newRow("2 rows") << 2 << "0:0,0 0:1,0 0:0,1 0:1,1 1:0,0 1:1,0 1:0,1";
    QTest::newRow("4 rows") << 4 << "0:0,0 0:1,0 0:2,0 0:3,0 0:0,1 0:1,1 0:2,1";
}

void TestRankingCard::fillsColumnByColumn()
{
    QFETCH(int, maxRows);
    QFETCH(QString, places);
    // The column count follows the window state, so this comes before the card is made.
    WindowStateManagerment::instance()->setWindowState(WindowStateManagerment::Compact);
    CardPage page(1100);
    StoreService::_CardDetailInfo info = record(QStringLiteral("A C D F G B E"));
    // The row limit is read from the record's own header.
    info.ranking.card_def.max_rows = maxRows;
    const CardPage::Placed &placed = page.add(info, false);
    LeaderboardCard *card = rankingOf(placed);
    QCOMPARE(card->appListWidget()->columnCount(), 2);
    QCOMPARE(card->appListWidget()->rowCount(), maxRows < 1 ? 3 : maxRows);
    QStringList found;
    for (AppApplicationItem *entry : card->appListWidget()->entries())
        found.append(placeOf(card, entry));
    QCOMPARE(found.join(QLatin1Char(' ')), places);
    QCOMPARE(rows(card), QStringLiteral("A1 C2 D3 F4 G5 B6 E7"));
}

void TestRankingCard::firstPageOnly()
{
    CardPage page(1400);
    page.show();
    StoreService::_CardDetailInfo info = record(QStringLiteral("A C D F G B E"));
    // One row for seven entries forces further pages; without them a missing arrow would prove
    // nothing.
    info.ranking.card_def.max_rows = 1;
    const CardPage::Placed &paged = page.add(info, false);
    info.card_def.supportPageTurning = 1;
    // References from earlier add() calls are still used below, so CardPage must not move its
    // entries when it takes another card.
    const CardPage::Placed &first = page.add(info, false);
    info.card_def.supportPageTurning = 2;
    const CardPage::Placed &other = page.add(info, false);
    page.fitHeight();
    QVERIFY(rankingOf(paged)->appListWidget()->switchPageWidget()->button(SwitchPageWidget::OrientationRight)->isVisible());
    QVERIFY(!rankingOf(first)->appListWidget()->switchPageWidget()->button(SwitchPageWidget::OrientationRight)->isVisible());
    QVERIFY(rankingOf(other)->appListWidget()->switchPageWidget()->button(SwitchPageWidget::OrientationRight)->isVisible());
}

void TestRankingCard::viewAll()
{
    CardPage page(1400);
    page.show();
    StoreService::_CardDetailInfo info = record(QStringLiteral("A C D"));
    const CardPage::Placed &bare = page.add(info);
    // The link exists even without an address and is merely hidden, so a null pointer is a failure
    // too.
    auto *none = rankingOf(bare)->cardTitle()->findChild<NoBearigCommandLinkButton *>();
    QVERIFY(none && none->isHidden());
    // The card's header shows the link, the record's header names the page.
    info.card_def.show_all_uri = QStringLiteral("rankApps/downloads");
    info.ranking.card_def.show_all_uri = QStringLiteral("rankApps/score");
    const CardPage::Placed &placed = page.add(info);
    QVERIFY(clickViewAll(rankingOf(placed)->cardTitle()));
    // The check is repeated while events are handled, so the page may open some time after the
    // click.
    QTRY_COMPARE(m_router->text(), QStringLiteral("page rankApps/score"));
}

void TestRankingCard::rowClicksAndAppendPath()
{
    CardPage page(1400);
    const CardPage::Placed &placed = page.add(record(QStringLiteral("A C")));
    LeaderboardCard *card = rankingOf(placed);
    QSignalSpy clicked(card, &LeaderboardCard::itemClicked);
    // Emitting the row's signal stands in for a mouse click; the card has to pass it on with the
    // same application.
    Q_EMIT static_cast<AppControlBaseWidget *>(card->appListWidget()->entries().constFirst())
        ->itemClicked(m_world.app(W::keyOf("A")));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.constFirst().constFirst().value<StoreService::_AppBriefInfo>().package_name, W::keyOf("A"));
    // The append path takes only a ranking; its rows wait for the next
    // re-layout.
    StoreService::_CardDetailInfo small = record(QStringLiteral("D"));
    // The ranking inside stays valid, so it is the type alone that gets this record refused.
    small.card_def.card_type = 4;
    // invokeMethod() looks the slot up by name at run time and returns false when none fits.
    QVERIFY(QMetaObject::invokeMethod(card, "slot_appDataRecv", Q_ARG(StoreService::_CardDetailInfo, small)));
    QCOMPARE(card->findChildren<LeaderboardCardItem *>().size(), 2);
    QVERIFY(QMetaObject::invokeMethod(card, "slot_appDataRecv",
                                      Q_ARG(StoreService::_CardDetailInfo, record(QStringLiteral("D F")))));
    QCOMPARE(card->findChildren<LeaderboardCardItem *>().size(), 4);
    QCOMPARE(rows(card), QStringLiteral("A1 C2"));
    card->doFilterLayout();
    QCOMPARE(rows(card), QStringLiteral("A1 C2 D3 F4"));
}

void TestRankingCard::pictures()
{
    Utils::setInstallFilter(true);
    CardPage page(1400);
    StoreService::_CardDetailInfo filtered = record(QStringLiteral("A B C D N E F G"), QStringLiteral("Top charts"));
    filtered.card_def.show_all_uri = QStringLiteral("rankApps/score");
    // The link needs an address in the page's header to appear and one in the record's to open.
    filtered.ranking.card_def.show_all_uri = filtered.card_def.show_all_uri;
    page.add(filtered);
    page.add(record(QStringLiteral("A B C D N E F G"), QStringLiteral("Every row")), false);
    page.show();
    page.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The pictures load asynchronously; grabbing the page before the queue is empty could miss
    // some icons.
    QTRY_COMPARE_WITH_TIMEOUT(CSingleton<picAsynLoading>::getInstace()->waitingCount(), 0, 20000);
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("ranking-card")));
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below.
QTEST_MAIN(TestRankingCard)
#include "tst_rankingcard.moc"
