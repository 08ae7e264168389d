// The search, tag and ranking result page against the store-server stand-in,
// the real status hub and the package daemon stand-in on private buses. Each
// case is a script of inputs (addresses, box clicks, sort picks, scrolls,
// the install filter, installs, widths) and the states and requests they
// give; the keyword's way to the stand-in is read from its request log.
#include "resultstest.h"
#include "widgetpictures.h"

#include "cards/pagetitlecard.h"
#include "cards/searchnoresultcard.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "controls/flowlayout.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/sortselectionmenu.h"
#include "mainwindow/searchflow.h"
#include "page/searchresultaddress.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dlabel.h>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QtTest>

using namespace PageTest;
using namespace ResultsTest;

namespace {

// Waits until the page has no list request out.
bool settled(SearchResultWidgetCard *page)
{
    // The wait runs the event loop, which lets the reply arrive. It returns at once when nothing
    // is loading, so call it after the step that sends the request; a timeout gives false.
    return QTest::qWaitFor([page] { return !page->isLoading(); }, 20000);
}

// Opens `address` on the card page and waits until its result list has no
// request out; null when the page became no result list.
SearchResultWidgetCard *openResults(OpenedPage &opened, const QString &address)
{
    // The three ways to fail (the page did not open, it is of another kind, its request did not
    // end in time) all give null, so callers check the pointer only. The result belongs to
    // `opened` and must not outlive it.
    if (!opened.open(address))
        return nullptr;
    SearchResultWidgetCard *page = resultPage(opened.page.get());
    return page && settled(page) ? page : nullptr;
}

void click(QWidget *box)
{
    // Sends mouse events instead of setting the box's state, so that the handling of a user's
    // click is what runs, including a refusal to clear the last box.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
}

// Plays one step of a filter script: "M<n>" clicks package-mode box n, "F<n>"
// install-mode box n, "S<n>" picks sort option n from the menu.
void play(SearchResultWidgetCard *page, const QString &step)
{
    // The digits after the letter: "M1" gives 1. Steps have no blanks in them, because the scripts
    // are split at blanks.
    const int n = step.mid(1).toInt();
    switch (step.at(0).toLatin1()) {
    case 'M': click(page->packageModeBoxes().at(n)); break;
    // Install modes count from 1 and their boxes from index 0, so "F2" clicks index 1. Package
    // modes start at 0 and need no shift.
    case 'F': click(page->installModeBoxes().at(n - 1)); break;
    // Triggering the action picks the option without opening the menu, whose popup would otherwise
    // have to be driven and closed.
    case 'S': page->sortMenu()->menu()->actions().at(n)->trigger(); break;
    // QFAIL marks the test as failed but returns from this helper only; the calling test goes on
    // with its next line.
    default: QFAIL("unknown step");
    }
}

// Serves a ranking of `pages` pages at `address`: each of `rows` rows but the
// last, which has `lastRows`.
bool serveRanking(StoreServerControl &server, const QString &address, int pages, int rows, int lastRows)
{
    const QStringList keys = CardsWorld::keysOf(QStringLiteral("A C D F G"));
    // Ranks run on across pages: with 50 rows a page, the pages start at 1, 51 and 101.
    int first = 1;
    for (int page = 1; page <= pages; ++page) {
        const bool more = page < pages;
        const int count = more ? rows : lastRows;
        QJsonArray cards;
        if (page == 1)
            cards.append(pageTitle("ranking", 0));
        // The title card precedes the list on page 1 only; later pages carry the list card alone.
        // `more` becomes has_next_page, which is 0 on the last page.
        cards.append(listCard(address, rankedEntries(first, count, keys), page, more));
        first += count;
        // A fault serves here as a prepared answer. The "&" after the page number ends the match
        // there, so the answer for page 1 cannot also match a request for page 10.
        const StoreServerFault fault = StoreServerFault::body(QStringLiteral("tabDetail"), body(cards))
                                           .matching(address + QStringLiteral("?req_page_num=%1&").arg(page));
        // An id of 0 means the answer was not accepted. Stopping here makes the caller fail at
        // once instead of waiting for rows that would not come.
        if (server.addFault(fault) == 0)
            return false;
    }
    return true;
}

} // namespace

// One world serves all cases, so init() and cleanup() around each data row bring the server, the
// filter setting and the packages back to a known state. Tests that need the filter on must set it
// themselves, before they fill the page.
class TestSearchResultPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keywordsReachTheServerIntact_data();
    void keywordsReachTheServerIntact();
    void boxesFromTheAddress_data();
    void boxesFromTheAddress();
    void filterAndSortScripts_data();
    void filterAndSortScripts();
    void lastBoxOfAGroupStays_data();
    void lastBoxOfAGroupStays();
    void listsPageByFifty();
    void growingTheWindowLoadsMore();
    void failedAndForeignRepliesChangeNothing();
    void everyCardReportsTheLoad();
    void installFilterSwitchesViews_data();
    void installFilterSwitchesViews();
    void installRenumbersTheFilteredViewOnly();
    void formatGroupFollowsTheWidth_data();
    void formatGroupFollowsTheWidth();
    void noResultCardTakesTheListsPlace();
    void pictures_data();
    void pictures();

private:
    StoreServerControl &server() { return m_world.staged().server(); }

    CardsWorld m_world;
    // Set by a test before it installs a package and read in cleanup(), which runs even when the
    // test stopped halfway.
    bool m_packagesChanged = false;
};

void TestSearchResultPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    // The client is shared by the pages of this program, so this holds for all cases. It is the
    // same 20 seconds that settled() waits.
    CSingleton<CServicesInterfaceEx>::getInstace()->setTimeoutMs(20000);
}

void TestSearchResultPage::init()
{
    // Runs before each data row, not once per test function. The tests count requests from the
    // start of the log, so requests left from the row before would break their totals.
    QVERIFY(server().reset());
    QVERIFY(m_world.setFilterSetting(false));
}

void TestSearchResultPage::cleanup()
{
    // The setting lies outside the page and outlives it, so a case that failed with the filter on
    // must not leave it on for the next.
    QVERIFY(m_world.setFilterSetting(false));
    QVERIFY(m_world.restoreIfChanged(m_packagesChanged));
}

// Each keyword holds characters that mean something in an address or a filter list, or that must
// be encoded to travel in one.
void TestSearchResultPage::keywordsReachTheServerIntact_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("ampersand and equals") << "a&b=c";
    QTest::newRow("hash") << "c#d";
    QTest::newRow("plus") << "g++";
    QTest::newRow("comma") << "x,y";
    QTest::newRow("a filter's name") << "package_mode=1&pkg_install_mode=2";
    QTest::newRow("non-ASCII") << QStringLiteral("文本编辑");
    QTest::newRow("all at once") << QStringLiteral("a&b#c+d=e,f 文本");
}

void TestSearchResultPage::keywordsReachTheServerIntact()
{
    QFETCH(QString, keyword);
    // The address the search box's Enter opens.
    const QString address = SearchFlow::searchAddress(keyword);
    OpenedPage opened;
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    QCOMPARE(page->pageKind(), 1);
    // Three package-mode boxes, a blank, two install-mode boxes: an address without filters
    // selects them all.
    QCOMPARE(boxes(page), QStringLiteral("+++ ++"));

    // Windows cleared, then install mode 2: each a list request of 50 rows
    // with the keyword as typed, and an answer the page takes.
    play(page, QStringLiteral("M1"));
    // The controls are locked while a request is out, so the second click has to wait for the
    // first answer.
    QVERIFY(settled(page));
    play(page, QStringLiteral("F2"));
    QVERIFY(settled(page));
    const QList<ListRequest> asked = listRequests(server());
    // One request from opening the page and one for each click, in that order; the indexes below
    // rely on it.
    QCOMPARE(asked.size(), 3);
    for (const ListRequest &request : asked) {
        QCOMPARE(request.path, QStringLiteral("searchApp"));
        // The value is decoded once. A keyword encoded twice would still show "%26" here, and one
        // not encoded would be cut at its "&".
        QCOMPARE(request.value("keyword"), keyword);
    }
    // Clearing box 1 of 0, 1 and 2 leaves "0,2".
    QCOMPARE(asked.at(1).value("package_mode"), QStringLiteral("0,2"));
    // The install modes are sent in full although no box of that group was touched yet.
    QCOMPARE(asked.at(1).value("pkg_install_mode"), QStringLiteral("1,2"));
    QCOMPARE(asked.at(2).value("package_mode"), QStringLiteral("0,2"));
    QCOMPARE(asked.at(2).value("pkg_install_mode"), QStringLiteral("1"));
    // A changed filter is a new list, so it starts again at page 1.
    QCOMPARE(asked.at(2).value("req_page_num"), QStringLiteral("1"));
    QCOMPARE(asked.at(2).value("max_results"), QStringLiteral("50"));
    QCOMPARE(page->listData().current_page, 1);
    // On a search page the filters are written into the page address itself, so both addresses
    // agree. Tag pages keep them apart.
    QCOMPARE(page->listAddress(), page->param());
    QCOMPARE(SearchResultAddress::searchKeyword(page->param()), keyword);
    QCOMPARE(boxes(page), QStringLiteral("+-+ +-"));
}

void TestSearchResultPage::boxesFromTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("boxes");
    QTest::newRow("no filter: every box") << "searchApp?keyword=K" << "+++ ++";
    // The repeated 1 counts once and 7 has no box, which leaves the middle box alone selected.
    QTest::newRow("1,1,7: Windows only") << "searchApp?keyword=K&package_mode=1,1,7" << "-+- ++";
    // A filter that is present but matches no box selects nothing; it does not fall back to the
    // full selection of an absent filter.
    QTest::newRow("no value with a box: none") << "searchApp?keyword=K&package_mode=7&pkg_install_mode=3" << "--- --";
    QTest::newRow("install mode 2") << "searchApp?keyword=K&pkg_install_mode=2" << "+++ -+";
    // Cutting at the first "&" leaves the keyword item alone. Its own "=" is encoded, so the text
    // must not be taken for an install-mode filter.
    QTest::newRow("the name inside the keyword is no filter") << SearchFlow::searchAddress("pkg_install_mode=1").section('&', 0, 0)
                                                           << "+++ ++";
    QTest::newRow("tag page") << "tagApps/17" << "+++ ++";
}

void TestSearchResultPage::boxesFromTheAddress()
{
    QFETCH(QString, address);
    // The page is neither shown nor given a reply: setParam() alone sets the boxes from the
    // address.
    SearchResultWidgetCard page;
    page.setParam(address);
    QTEST(boxes(&page), "boxes");
}

void TestSearchResultPage::filterAndSortScripts_data()
{
    // steps: M<n> package-mode box n, F<n> install-mode box n, S<n> sort
    // option n. request: the list address of the last request, which the
    // stand-in received; after: the page address then; rows: what the
    // stand-in's catalogue answered.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("rows");
    // The index in the content stack: 0 for the list, 1 for the no-result card.
    QTest::addColumn<int>("content");

    QTest::newRow("search: clear Windows")
        << "searchApp?keyword=quillworks" << "M1" << "searchApp?keyword=quillworks&package_mode=0,2"
        << "searchApp?keyword=quillworks&package_mode=0,2" << 4 << 0;
    // The address already holds a package-mode filter. The new filter is added behind it, and the
    // four rows of the case before shrink to three.
    QTest::newRow("search: then clear install mode 2")
        << "searchApp?keyword=quillworks&package_mode=0,2" << "F2"
        << "searchApp?keyword=quillworks&package_mode=0,2&pkg_install_mode=1"
        << "searchApp?keyword=quillworks&package_mode=0,2&pkg_install_mode=1" << 3 << 0;
    // A box change on a tag page alters the request address only. The page address stays
    // "tagApps/17", without the cleared box.
    QTest::newRow("tag: clear native") << "tagApps/17" << "M0" << "tagApps/17_1_2?pkg_install_mode=1,2"
                                       << "tagApps/17" << 0 << 0;
    // The sort option, unlike the boxes, does enter the page address. S1 makes it
    // "tagApps/17_update", and the modes {1, 2} left by M0 are then added for the request.
    QTest::newRow("tag: clear native, then the second sort option")
        << "tagApps/17" << "M0 S1" << "tagApps/17_update_1_2?pkg_install_mode=1,2" << "tagApps/17_update" << 0 << 0;
    // M0 leaves {1, 2} and M1 leaves {2}; S2 then builds "tagApps/29_score" plus "_2". The cleared
    // boxes must survive a change of sort.
    QTest::newRow("tag: Android only, then sort") << "tagApps/29" << "M0 M1 S2"
                                                  << "tagApps/29_score_2?pkg_install_mode=1,2" << "tagApps/29_score" << 0 << 0;
    // F1 clears install mode 1, so the query keeps 2 while the path still lists the three package
    // modes.
    QTest::newRow("tag: Quillset only") << "tagApps/29" << "F1" << "tagApps/29_0_1_2?pkg_install_mode=2"
                                        << "tagApps/29" << 1 << 0;
    // Search replies bring the server's no-result card; tag replies do not.
    QTest::newRow("search: nothing of that mode") << "searchApp?keyword=quillworks&package_mode=1" << "F1"
                                                  << "searchApp?keyword=quillworks&package_mode=1&pkg_install_mode=2"
                                                  << "searchApp?keyword=quillworks&package_mode=1&pkg_install_mode=2"
                                                  << 0 << 1;
}

void TestSearchResultPage::filterAndSortScripts()
{
    QFETCH(QString, address);
    QFETCH(QString, steps);
    OpenedPage opened(QSize(1200, 800));
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        play(page, step);
        // No events are processed between the step and this check, so the request must already be
        // out when the click returns.
        QVERIFY(page->isLoading());
        // Boxes and sort menu are locked while loading, so that a second change cannot overlap the
        // first; they must be free again once the answer is in.
        QVERIFY(!page->packageModeBoxes().constFirst()->isEnabled());
        QVERIFY(!page->sortMenu()->isEnabled());
        QVERIFY(settled(page));
        QVERIFY(page->packageModeBoxes().constFirst()->isEnabled());
    }
    // The page's own view of its request; the comparisons with the server's log below show that
    // this is also what was sent.
    QTEST(page->listAddress(), "request");
    QTEST(page->param(), "after");
    const ListRequest last = listRequests(server()).constLast();
    QFETCH(QString, request);
    // Only the path is compared as text. The sent query also carries the page number and row
    // count, so the install modes are compared by name.
    QCOMPARE(last.path, request.section(QLatin1Char('?'), 0, 0));
    QCOMPARE(last.value("pkg_install_mode"), QUrlQuery(request.section(QLatin1Char('?'), 1)).queryItemValue(
                                                 QStringLiteral("pkg_install_mode")));
    QCOMPARE(last.value("max_results"), QStringLiteral("50"));
    QTEST(int(page->fullList()->getAllCount()), "rows");
    QTEST(page->contentStack()->currentIndex(), "content");
}

void TestSearchResultPage::lastBoxOfAGroupStays_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("boxes");
    QTest::newRow("the only install mode")
        << "searchApp?keyword=paint&pkg_install_mode=1" << "F1" << "+++ +-";
    QTest::newRow("the only package mode")
        << "searchApp?keyword=paint&package_mode=2" << "M2" << "--+ ++";
    // The first step clears install mode 2 and does load; the second meets the last selected box
    // of the group. Only the second must do nothing.
    QTest::newRow("a tag page's only install mode, after clearing the other")
        << "tagApps/29" << "F2 F1" << "+++ +-";
}

void TestSearchResultPage::lastBoxOfAGroupStays()
{
    QFETCH(QString, address);
    QFETCH(QString, step);
    OpenedPage opened;
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    const QStringList steps = step.split(QLatin1Char(' '));
    // Plays the steps before the last, waiting for each answer, so that the last step finds the
    // controls free and is refused for its own reason.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        play(page, steps.at(i));
        QVERIFY(settled(page));
    }
    // Taken before the refused click. An unchanged id shows that no request was sent at all, even
    // one that ended before the check.
    const qulonglong before = page->lastRequestId();
    const QString listBefore = page->listAddress();
    play(page, steps.constLast());
    QTEST(boxes(page), "boxes");
    QVERIFY(!page->isLoading());
    QCOMPARE(page->lastRequestId(), before);
    QCOMPARE(page->listAddress(), listBefore);
    // Holds for the tag page too, although its first step changed a box: tag filters do not enter
    // the page address.
    QCOMPARE(page->param(), address);
}

void TestSearchResultPage::listsPageByFifty()
{
    // Three pages of a ranking: 50 and 50 rows with more to come, then 10.
    const QString address = QStringLiteral("rankApps/big");
    // The answers must be in place before the page opens, because opening it already asks for page
    // 1.
    QVERIFY(serveRanking(server(), address, 3, 50, 10));
    OpenedPage opened(QSize(1000, 700));
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    QCOMPARE(page->pageKind(), 0);
    // A ranking has no filters, so the row of boxes stays hidden.
    QVERIFY(!page->filterRow()->isVisibleTo(page));
    QVERIFY(settled(page));
    // 50 rows fill the page: nothing more until the end comes near.
    QTRY_COMPARE(page->fullList()->getAllCount(), 50);
    QCoreApplication::processEvents();
    // The entry "1/5" is the opening request; the later entries "2/50" and "3/50" come from the
    // list as it is scrolled.
    QCOMPARE(pagesAsked(server(), address), QStringList{"1/5"});

    SmoothScrollBar *bar = page->scrollArea()->verticalScrollBar();
    // Each entry is a total number of rows with the requests made by then: 50 + 50 = 100 after
    // page 2, and 10 more make 110 after page 3.
    const QList<QPair<int, QStringList>> script{
        {100, {"1/5", "2/50"}},
        {110, {"1/5", "2/50", "3/50"}},
    };
    // The lambda takes `rows` as a copy of its own because older language standards do not let a
    // lambda capture a structured binding directly.
    for (const auto &[rows, asked] : script) {
        // The bar's end moves only once the new rows are laid out, so
        // scroll to the end again until the next page has come.
        const auto scrolledToNextPage = [&, rows = rows]() {
            // Checked before scrolling, so that once the rows are in, the bar is not pushed on and
            // the following page is not asked for too early.
            if (page->fullList()->getAllCount() == rows)
                return true;
            bar->setValue(bar->maximum());
            return page->fullList()->getAllCount() == rows;
        };
        // The macro evaluates its expression again on each try, so every try is also one more
        // scroll.
        QTRY_VERIFY_WITH_TIMEOUT(scrolledToNextPage(), 30000);
        QVERIFY(settled(page));
        QCOMPARE(pagesAsked(server(), address), asked);
    }
    QCOMPARE(page->listData().has_next_page, 0);
    QCOMPARE(page->listData().current_page, 3);
    // The end: scrolling asks for nothing more.
    bar->setValue(bar->maximum() - 1);
    // Setting a bar to the value it already has reports no change, hence the step back by one
    // before: this move to the end is then a real one.
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    QCOMPARE(pagesAsked(server(), address).size(), 3);
    // Every page's rows after the ones before, in rank order.
    const QList<AppApplicationItem *> rows = page->fullList()->entries();
    // Ranks 1 to 110 without a gap show that pages were appended in order, none twice. The plain
    // cast holds because each row has a rank above 0.
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(static_cast<LeaderboardCardItem *>(rows.at(i))->badge()->num(), int(i + 1));
}

void TestSearchResultPage::growingTheWindowLoadsMore()
{
    // Pages of 12 rows: a short window is filled by the first; a tall one
    // asks for further pages until it is filled or the server has no more.
    const QString address = QStringLiteral("rankApps/short");
    // Three pages of 12 rows, 36 in all, the last one without a next page.
    QVERIFY(serveRanking(server(), address, 3, 12, 12));
    OpenedPage opened(QSize(1000, 300));
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    // Gives the layouts and their queued work time to ask for more, so that the single request
    // found next means the window was full and not that the page was slow.
    settleLayouts();
    QCOMPARE(pagesAsked(server(), address), QStringList{"1/5"});
    opened.page->resize(1000, 4000);
    // Each further page is asked for only after the one before has come, so the list of requests
    // grows over several rounds of events.
    QTRY_COMPARE(pagesAsked(server(), address), (QStringList{"1/5", "2/50", "3/50"}));
    QTRY_COMPARE(page->fullList()->getAllCount(), 36);
    QVERIFY(settled(page));
    QCOMPARE(page->listData().has_next_page, 0);
}

void TestSearchResultPage::failedAndForeignRepliesChangeNothing()
{
    OpenedPage opened;
    SearchResultWidgetCard *page = openResults(opened, QStringLiteral("searchApp?keyword=quillworks"));
    QVERIFY(page);
    const int rows = page->fullList()->getAllCount();
    // The rest of the case needs a page that shows rows before the first reply fails.
    QVERIFY(rows > 0);

    // The stand-in fails the next list request: the rows stay, the controls
    // come back, the page asks the same page again later.
    QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("tabDetail"), 500).times(1)));
    play(page, QStringLiteral("M1"));
    QVERIFY(settled(page));
    // A failure must unlock the controls just as an answer does, or the user could not try another
    // filter.
    QVERIFY(page->packageModeBoxes().constFirst()->isEnabled());
    // A failed request is not an empty result, so the list stays in place of the no-result card.
    QCOMPARE(page->contentStack()->currentIndex(), 0);
    QCOMPARE(page->listData().current_page, 1);

    // Replies of an older request, or of another list, are dropped.
    StoreService::_AppList_Card list;
    // A well-formed list with one application: if the page took it, the row count would show it.
    list.card_def.card_type = 11;
    list.datas = {m_world.app(CardsWorld::writer())};
    StoreService::_SearchNoResult_Card noResult;
    noResult.card_def.card_type = 16;
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    // Read after the failed step, so that it is the id the page holds now. One less than it stands
    // for an older request.
    const qulonglong id = page->lastRequestId();
    const int shown = page->fullList()->getAllCount();
    // Each of the two replies is wrong in one point only: this one has the right address and an
    // old id, the next the right id and another list's address. Both checks are thus needed to
    // pass.
    Q_EMIT client->sigReplyAppsListCardNextData(id - 1, StoreService::ServicesSuccess, page->listAddress(),
                                                StoreService::_PageTitle_Card(), noResult, list);
    Q_EMIT client->sigReplyAppsListCardNextData(id, StoreService::ServicesSuccess, QStringLiteral("tagApps/1"),
                                                StoreService::_PageTitle_Card(), noResult, list);
    QCOMPARE(page->fullList()->getAllCount(), shown);
    QCOMPARE(page->contentStack()->currentIndex(), 0);
}

void TestSearchResultPage::everyCardReportsTheLoad()
{
    // Cards 15, 29 and 11: one report each; 16 in a page reply is ignored.
    const StoreService::_Business_Page page = record(
        {pageTitle("t", 0), card(29, "sort", QJsonArray{QJsonObject{{"uri", "tagApps/5_update"}, {"name", "Update"}}}),
         card(16, "none"), listCard(QStringLiteral("tagApps/5"), {entry(CardsWorld::writer(), 0)})});
    SearchResultWidgetCard list;
    // The reports come during loadConfigData(), so the spy has to listen before that call.
    QSignalSpy reports(&list, &SearchResultWidgetCard::sigAppListFirstLoadComplete);
    list.setParam(QStringLiteral("tagApps/5"));
    list.loadConfigData(page);
    QCOMPARE(reports.size(), 4);
    for (const QList<QVariant> &report : reports)
        QCOMPARE(report.at(0).value<StoreService::ServicesInterface>(), StoreService::ServicesSuccess);
    // The tag address "tagApps/5" becomes the list address with all three package modes, as no box
    // was changed.
    QCOMPARE(list.listAddress(), QStringLiteral("tagApps/5_0_1_2"));
    QCOMPARE(list.contentStack()->currentIndex(), 0);
    // The name comes from the sort card's entry, although the page address itself names no sort
    // option.
    QCOMPARE(list.sortMenu()->currentText(), QStringLiteral("Update"));
    QCOMPARE(list.fullList()->getBigColumn(), 2);
    QCOMPARE(list.fullList()->getAllCount(), 1);
    // A tag page has a sort menu and no wish area. The page was not shown, so visibility is asked
    // relative to it; isVisible() would be false for both.
    QVERIFY(!list.wishArea()->isVisibleTo(&list));
    QVERIFY(list.sortMenu()->isVisibleTo(&list));
}

void TestSearchResultPage::installFilterSwitchesViews_data()
{
    // B and E are installed. Steps: 1 the filter on, 0 off, each followed by
    // the view shown and whether the page shows.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("apps");
    QTest::addColumn<bool>("filterAtFill");
    // Steps are "input:view state". The input "-" changes nothing and only records what the page
    // shows after the fill.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("filtered");

    // B and E drop out of the filtered view and the rest are numbered anew: C goes from 3 to 2 and
    // D from 4 to 3.
    QTest::newRow("ranking, off at the fill") << "rankApps/x" << "A B C D E" << false << "1:1 shown, 0:0 shown, 1:1 shown"
                                              << "A1 C2 D3";
    QTest::newRow("ranking, on at the fill") << "rankApps/x" << "A B C D E" << true << "-:1 shown, 0:0 shown"
                                             << "A1 C2 D3";
    // Only A is left, renumbered from 2 to 1. The page hides itself while the filter is on and
    // must come back when it goes off.
    QTest::newRow("one not installed: hidden while on")
        << "rankApps/x" << "B A E" << false << "1:1 hidden, 0:0 shown, 1:1 hidden" << "A1";
    // The filtered list is filled here as well, but the full view stays in front whatever the
    // setting.
    QTest::newRow("search pages ignore it") << "searchApp?keyword=K" << "A B C" << false << "1:0 shown, 0:0 shown"
                                            << "A1 C2";
}

void TestSearchResultPage::installFilterSwitchesViews()
{
    QFETCH(QString, address);
    QFETCH(QString, apps);
    QFETCH(bool, filterAtFill);
    QFETCH(QString, script);
    // Set before the page exists, so that the fill already finds the wanted value.
    QVERIFY(m_world.setFilterSetting(filterAtFill));
    // The page can hide itself, so it needs a shown parent against which its own state can be
    // told.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *page = new SearchResultWidgetCard(&host);
    layout->addWidget(page);
    host.resize(1000, 800);
    host.show();
    page->setParam(address);
    page->loadConfigData(rankingPage(m_world, apps, address));
    // The filtered list is built at the fill even with the filter off, so a later switch only has
    // to change the view.
    QTEST(rowsText(page->filteredList()), "filtered");
    QStringList states;
    for (const QString &step : script.split(QStringLiteral(", "))) {
        const QString input = step.section(QLatin1Char(':'), 0, 0);
        if (input != QLatin1String("-")) {
            const bool on = input == QLatin1String("1");
            QVERIFY(m_world.setFilterSetting(on));
            // The setting arrives through a watcher, so the new value has to be waited for before
            // the page is looked at.
            QTRY_COMPARE(Utils::getInstallFilter(), on);
        }
        // The watcher's notice has come: the view follows at once.
        QCoreApplication::processEvents();
        // The state is written in the script's own form, so one comparison at the end shows the
        // whole sequence when a step goes wrong.
        states.append(input + QLatin1Char(':') + QString::number(page->viewStack()->currentIndex())
                      + (page->isVisibleTo(&host) ? QStringLiteral(" shown") : QStringLiteral(" hidden")));
    }
    QCOMPARE(states.join(QStringLiteral(", ")), script);
    // The full list keeps installed applications: "A B C D E" has four blanks, so five rows are
    // expected. Counting blanks avoids comparing names and ranks.
    QCOMPARE(rowsText(page->fullList()).count(QLatin1Char(' ')) + 1, int(apps.count(QLatin1Char(' ')) + 1));
}

void TestSearchResultPage::installRenumbersTheFilteredViewOnly()
{
    // With the filter on before the fill, the page starts in the filtered view, index 1.
    QVERIFY(m_world.setFilterSetting(true));
    SearchResultWidgetCard page;
    page.resize(1000, 800);
    page.show();
    page.setParam(QStringLiteral("rankApps/x"));
    page.loadConfigData(rankingPage(m_world, QStringLiteral("A C D F G"), QStringLiteral("rankApps/x")));
    QCOMPARE(page.viewStack()->currentIndex(), 1);
    QCOMPARE(rowsText(page.filteredList()), QStringLiteral("A1 C2 D3 F4 G5"));

    // Rank 2 installs; the next installed-list notice renumbers the filtered
    // view, and the full view keeps all five at their ranks.
    m_packagesChanged = true;
    // The flag is raised first, so the package is restored even if the install or a later check
    // fails.
    QVERIFY(m_world.install(m_world.app(CardsWorld::keyOf("C"))));
    QVERIFY(m_world.fullRead());
    // With C gone, D moves from 3 to 2, F from 4 to 3 and G from 5 to 4.
    QCOMPARE(rowsText(page.filteredList()), QStringLiteral("A1 D2 F3 G4"));
    // The map is keyed by the filtered view's numbers, so it must be rebuilt with it: a leftover
    // key 5 would point to a rank that is no longer there.
    QCOMPARE(page.rankedItems().keys(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(rowsText(page.fullList()), QStringLiteral("A1 C2 D3 F4 G5"));
    QCOMPARE(page.viewStack()->currentIndex(), 1);
    settleLayouts();
    WidgetPictures::saveInBothPalettes(&page, QStringLiteral("ranking-filtered-after-install"));
}

void TestSearchResultPage::formatGroupFollowsTheWidth_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("script");
    // Widths, each with where "Format:" stands: first (the first row, before
    // the wish area or the sort menu) or second (the second row, shown).
    QTest::newRow("search") << "searchApp?keyword=quillworks" << "1200 first, 640 second, 500 second, 1200 first";
    // Goes narrow, wide and narrow again, so the group has to move back as well as away.
    QTest::newRow("tag") << "tagApps/29" << "1200 first, 560 second, 1200 first, 640 second";
}

void TestSearchResultPage::formatGroupFollowsTheWidth()
{
    QFETCH(QString, address);
    QFETCH(QString, script);
    OpenedPage opened(QSize(1200, 800));
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    // The neighbour to the right of the group differs by page: the wish area on a search, the sort
    // menu on a tag page.
    QWidget *after = page->pageKind() == 1 ? page->wishArea() : static_cast<QWidget *>(page->sortMenu());
    const auto place = [page, after]() -> QString {
        QWidget *group = page->formatGroup();
        auto *first = static_cast<QHBoxLayout *>(page->filterRow()->layout());
        // Three things make "first": the group is a child of the first row, stands directly before
        // its neighbour, and the second row is hidden. An empty second row left visible would
        // fail.
        if (group->parentWidget() == page->filterRow() && first->indexOf(group) == first->indexOf(after) - 1
            && !page->secondFilterRow()->isVisibleTo(page))
            return QStringLiteral("first");
        // For "second" the row must also be shown, with the group at its start.
        if (group->parentWidget() == page->secondFilterRow() && page->secondFilterRow()->isVisibleTo(page)
            && page->secondFilterRow()->layout()->indexOf(group) == 0)
            return QStringLiteral("second");
        // Neither arrangement is complete, as can happen while the group is being moved. A state
        // that stays so turns up in the final comparison.
        return QStringLiteral("nowhere");
    };
    QStringList states;
    for (const QString &step : script.split(QStringLiteral(", "))) {
        const int width = step.section(QLatin1Char(' '), 0, 0).toInt();
        const QString expected = step.section(QLatin1Char(' '), 1);
        opened.page->resize(width, 800);
        // The state asserted below; waiting ends early once it is reached.
        (void)QTest::qWaitFor([&] { return place() == expected && page->filterRow()->width() <= width; }, 5000);
        // The place is read again after the wait, so a timeout records where the group really
        // stands instead of what was hoped for.
        states.append(QString::number(width) + QLatin1Char(' ') + place());
        if (width < 700) {
            settleLayouts();
            WidgetPictures::saveInBothPalettes(opened.page.get(),
                                               QStringLiteral("%1-narrow").arg(QTest::currentDataTag()));
        }
    }
    QCOMPARE(states.join(QStringLiteral(", ")), script);
    // The help icon stands after the word "Types", over the blanks.
    const QRect row = page->filterRow()->geometry();
    // Measured with the label's own font and the translated word, so the check holds in any
    // language. It is made at the script's last width: 1200 for the search, 640 for the tag page.
    const int types = QFontMetrics(page->typesLabel()->font()).horizontalAdvance(QObject::tr("Types"));
    QCOMPARE(page->helpIcon()->x(), row.x() + types + 44);
    QVERIFY(page->helpIcon()->isVisibleTo(page));
}

void TestSearchResultPage::noResultCardTakesTheListsPlace()
{
    OpenedPage opened(QSize(1000, 800));
    SearchResultWidgetCard *page = openResults(opened, QStringLiteral("searchApp?keyword=zzzzqqq"));
    QVERIFY(page);
    // The page reply's no-result card is not shown: the list is empty.
    QCOMPARE(page->fullList()->getAllCount(), 0);
    QCOMPARE(page->contentStack()->currentIndex(), 0);
    // Clearing a box makes the page send a list request of its own; the no-result card of that
    // reply is the one that counts.
    play(page, QStringLiteral("M1"));
    QVERIFY(settled(page));
    // The card replaces the list within the stack, while the wish area beside the filters stays in
    // reach.
    QCOMPARE(page->contentStack()->currentIndex(), 1);
    QVERIFY(page->noResultCard()->isVisibleTo(page));
    QVERIFY(page->wishArea()->isVisibleTo(page));
    QCOMPARE(page->wishButton()->text(), QStringLiteral("Add wish list"));
    // The stack takes the page's height less what stands above it.
    const int expected = qMax(0, page->height() - page->pageTitleCard()->height() - 40
                                     - (page->listTitle()->isVisibleTo(page) ? page->listTitle()->height() + 40 : 0)
                                     - (page->filterRow()->height() + 16));
    // The height follows from the layouts, so it may need some rounds of events. With a page of
    // 800, a title of 30, no list title and a filter row of 40, it would be 800 - 30 - 40 - 0 - 56
    // = 674.
    QTRY_COMPARE(page->contentStack()->height(), expected);
    settleLayouts();
    WidgetPictures::saveInBothPalettes(opened.page.get(), QStringLiteral("search-no-result"));
}

void TestSearchResultPage::pictures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    // The address already clears one box, so the picture shows selected and cleared boxes side by
    // side.
    QTest::newRow("search page with filters") << "searchApp?keyword=quillworks&package_mode=0,2" << "search-with-filters";
    QTest::newRow("tag page with its sort menu") << "tagApps/29" << "tag-with-sort-menu";
    QTest::newRow("ranking list") << "rankApps/downloads" << "ranking-list";
}

void TestSearchResultPage::pictures()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    OpenedPage opened(QSize(1100, 760));
    SearchResultWidgetCard *page = openResults(opened, address);
    QVERIFY(page);
    // Filters belong to searches and tags, kinds 1 and 2, and the sort menu to tags alone. A
    // picture of the wrong kind of page thus fails before it is saved.
    QCOMPARE(page->filterRow()->isVisibleTo(page), page->pageKind() != 0);
    QCOMPARE(page->sortMenu()->isVisibleTo(page), page->pageKind() == 2);
    // Without this, rows still waiting for their layout would be missing or misplaced in the
    // picture.
    settleLayouts();
    // The picture is the purpose of this case, so failing to save it fails the test.
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(), name));
}

// The pages are widgets, so this program needs the full application object and a display platform.
QTEST_MAIN(TestSearchResultPage)

#include "tst_searchresultpage.moc"
