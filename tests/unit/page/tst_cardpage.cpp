// The generic card page against the store-server stand-in, the real status
// hub and the package daemon stand-in on private buses: which replies it
// takes, what it asks for and when, the special pages, the card column's
// pinned strips, gaps and hand-overs, paging, the saved copy, and the
// exposure reports of the items in view. Each case is a script of inputs
// (addresses, replies, scrolls, shows) and the states and requests they give.
#include "pagetest.h"
#include "../cards/cardpage.h"
#include "widgetpictures.h"

#include "cards/detailpagebaseinfocard.h"
#include "cards/detailpagescoreandcommentcard.h"
#include "cards/pagetitlecard.h"
#include "cards/searchnoresultcard.h"
#include "common/signalmanagersingleton.h"
#include "config/configmanager.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/switchpage.h"
#include "page/allkindsappcard.h"
#include "page/educloudplatformcard.h"
#include "page/searchresultwidgetcard.h"
#include "routing/urlmanager.h"
#include "services/cardclickexposeuploadmanager.h"

#include <QFile>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace PageTest;

namespace {

// The ids of the exposure events the stand-in received, in order.
QStringList exposures(StoreServerControl &server)
{
    // An agent header without the source_id marker still adds an empty string, so the list is as
    // long as the number of exposure requests and its size can be compared as a count.
    QStringList ids;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("advertExposure"))) {
        const QString agent = QString::fromUtf8(request.header("user-agent"));
        // The text after the first marker is cut at the next space: "x source_id/banner-2401 y"
        // gives "banner-2401".
        ids.append(agent.section(QStringLiteral(" source_id/"), 1).section(QLatin1Char(' '), 0, 0));
    }
    return ids;
}

// Every exposure handed to the card event manager has been sent.
bool exposuresSent()
{
    return QTest::qWaitFor([] { return CardClickExposeUploadManager::instance()->pendingCount() == 0; }, 20000);
}

// The column's items between the top spacer and the loading-more holder:
// "card <type>" and "gap <height>", then what follows the holder.
QString columnItems(IndexWidget *page)
{
    // Needs a page whose column is built, since the layout is used without a null check. The
    // result is one string, so a single comparison covers the order, the number and the heights of
    // the items.
    QStringList items;
    QVBoxLayout *column = page->columnLayout();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem *item = column->itemAt(i);
        // The top spacer is recognised by its address before the general spacer branch, which
        // would otherwise write it as a gap or a stretch. Cards appear under their class name, so
        // two cards of type 14 with 40 pixels between them read "TextCard, gap 40, TextCard". A
        // spacer whose size hint has no height reads "stretch".
        if (item->spacerItem() == page->topSpacer())
            items.append(QStringLiteral("top"));
        else if (item->widget() == page->spinnerHolder())
            items.append(QStringLiteral("holder"));
        else if (auto *card = qobject_cast<BaseCard *>(item->widget()))
            items.append(QString::fromLatin1(card->metaObject()->className()));
        else if (QSpacerItem *spacer = item->spacerItem())
            items.append(spacer->sizeHint().height() > 0 ? QStringLiteral("gap %1").arg(spacer->sizeHint().height())
                                                         : QStringLiteral("stretch"));
    }
    return items.join(QLatin1String(", "));
}

} // namespace

class TestCardPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once, and a failure here skips the cases; init() runs before each case and
    // again before each data row.
    void initTestCase();
    void init();

    void othersRepliesChangeNothing_data();
    void othersRepliesChangeNothing();
    void repeatedAddressAsksNextPage();
    void newAddressStartsOver();
    void emptyPageLoads();
    void specialPages_data();
    void specialPages();
    void specialPagesFromServer_data();
    void specialPagesFromServer();
    void shortColumnFillsItself();
    void failedFurtherPageKeepsCards();
    void searchAndTagPages_data();
    void searchAndTagPages();
    void pinnedTitle_data();
    void pinnedTitle();
    void cardsWithoutClassLeaveNoGap();
    void essentialsReachTheTitle();
    void detailPageEndsAtRatings();
    void savedCopy_data();
    void savedCopy();
    void exposureWhileInView();
    void embeddingMargins();
    void backToTopFarDown();
    void scrollStateFollowsMoves();
    void homePagePictures();

private:
    // Reaches into m_world, so it may be used only after initTestCase() has started the world.
    StoreServerControl &server() { return m_world.staged().server(); }

    // One world serves the whole run; faults and recorded requests would carry over from case to
    // case without the reset in init().
    CardsWorld m_world;
};

void TestCardPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    CSingleton<CServicesInterfaceEx>::getInstace()->setTimeoutMs(20000);
}

void TestCardPage::init()
{
    // The cases compare complete request lists such as "1/5, 2/5", and several use tab/home, so
    // the record has to start empty for each of them.
    QVERIFY(server().reset());
    // Without navigation data no address counts as the first tab. savedCopy() fills it in, and
    // this takes it out again.
    UrlManager::instance()->setLeftTabData(StoreService::_TemplateTabData());
}

void TestCardPage::othersRepliesChangeNothing_data()
{
    // Added to the id of the request under way, so a row can place the stray reply before, at or
    // after it.
    QTest::addColumn<int>("idOffset");
    QTest::addColumn<QString>("address");

    // The rows vary the id and the address separately, so a page that checks just one of the two
    // fails at least one row.
    QTest::newRow("an older id of the page's own address") << -1 << "tab/home";
    QTest::newRow("the page's id, another address") << 0 << "tab/essentials";
    QTest::newRow("a later id of another page") << 1 << "tab/home";
}

void TestCardPage::othersRepliesChangeNothing()
{
    QFETCH(int, idOffset);
    QFETCH(QString, address);
    QVERIFY(server().addFault(StoreServerFault::held(QStringLiteral("tabDetail"))));
    OpenedPage opened;
    // setParam is called directly because open() would wait for an end that cannot come while the
    // reply is held.
    opened.page->setParam(QStringLiteral("tab/home"));
    QVERIFY(server().waitForRequests(1, QStringLiteral("tabDetail")));
    const qulonglong id = opened.page->requestId();
    // Guards the sum below: the id is unsigned, so 7 with an offset of -1 gives 6, but 0 would
    // wrap round to the largest value.
    QVERIFY(id > 0);

    // A success and then a failure are sent with the same mismatch: the first must not build a
    // column, the second must not report an error or end the load.
    Q_EMIT CSingleton<CServicesInterfaceEx>::getInstace()->sigReplyNavInfoTabPageData(
        id + idOffset, StoreService::ServicesSuccess, address, record({card(14, "stray")}));
    Q_EMIT CSingleton<CServicesInterfaceEx>::getInstace()->sigReplyNavInfoTabPageData(
        id + idOffset, StoreService::ServicesNetworkError, address, StoreService::_Business_Page());
    // Lets queued work run, so a wrongly accepted reply has its chance to show before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(opened.states(), QStringLiteral("Loading"));
    QVERIFY(!opened.page->scrollArea());
    QVERIFY(opened.page->allCards().isEmpty());
    QVERIFY(opened.page->isFetching());

    // Its own reply still counts.
    QCOMPARE(server().release(), 1);
    // Skips the one report already there, Loading, and waits for the outcome of the released
    // reply.
    QVERIFY(opened.waitForEnd(1));
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    QVERIFY(!opened.page->allCards().isEmpty());
}

void TestCardPage::repeatedAddressAsksNextPage()
{
    // Low enough that the first page fills it: nothing is asked for by itself.
    OpenedPage opened(QSize(1000, 300));
    QVERIFY(opened.open(QStringLiteral("tab/home")));
    QVERIFY(opened.settle());
    // The entry reads page 1 with at most 5 results.
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/home")), QStringList{"1/5"});
    QCOMPARE(opened.page->accumulatedPage().current_page, 1);
    const qsizetype cards = opened.page->allCards().size();

    opened.page->setParam(QStringLiteral("tab/home"));
    // Two reports exist by now, Loading and LoadSuccess, so the wait starts at the third. A
    // further page adds just its LoadSuccess, with no new Loading.
    QVERIFY(opened.waitForEnd(2));
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/home")), (QStringList{"1/5", "2/5"}));
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess LoadSuccess"));
    QCOMPARE(opened.page->accumulatedPage().current_page, 2);
    QVERIFY(opened.page->allCards().size() > cards);
}

void TestCardPage::newAddressStartsOver()
{
    OpenedPage opened(QSize(1000, 300));
    QVERIFY(opened.open(QStringLiteral("tab/home")));
    QVERIFY(opened.settle());
    // The pointer turns null when the card is deleted, which shows later that the old column has
    // really gone.
    QPointer<BaseCard> homeCard = opened.page->allCards().constFirst();
    // Makes the later check for an empty map meaningful: there must be something to clear first.
    QVERIFY(!opened.page->exposureMap().isEmpty());

    QVERIFY(opened.open(QStringLiteral("tab/essentials")));
    QVERIFY(opened.settle());
    // The new address begins again at page 1, and the old one is not asked a second time.
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/essentials")), QStringList{"1/5"});
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/home")), QStringList{"1/5"});
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess Loading LoadSuccess"));
    QCOMPARE(opened.page->getParam(), QStringLiteral("tab/essentials"));
    QCOMPARE(opened.page->accumulatedPage().current_page, 1);
    QCOMPARE(opened.cardTypes(), QStringLiteral("15 12 12 12 12"));
    QVERIFY(opened.page->exposureMap().isEmpty());
    // Deletion may wait for the event loop, so the check is retried rather than made at once.
    QTRY_VERIFY(!homeCard);
    // Visibility is taken relative to the page, so the result does not depend on the window
    // itself. A card may stay hidden only when it says it need not be visible.
    for (BaseCard *card : opened.page->allCards())
        QVERIFY(card->isVisibleTo(opened.page.get()) || !card->isNeedVisible());
}

void TestCardPage::emptyPageLoads()
{
    // A valid reply with no cards is a success, not an error: the column is built with its fixed
    // items and nothing between them.
    QVERIFY(servePage(server(), QStringLiteral("tab/empty"), 1, {}, false));
    OpenedPage opened;
    QVERIFY(opened.open(QStringLiteral("tab/empty")));
    QVERIFY(opened.settle());
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    QCOMPARE(opened.page->specialPageKind(), 0);
    QVERIFY(opened.page->scrollArea());
    QVERIFY(opened.page->allCards().isEmpty());
    QVERIFY(!opened.page->getHasContent());
    QCOMPARE(columnItems(opened.page.get()), QStringLiteral("top, holder, stretch"));
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/empty")), QStringList{"1/5"});
}

void TestCardPage::specialPages_data()
{
    // kind is the expected specialPageKind(), where 0 stands for an ordinary column; shown is the
    // value loadPage() must return.
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("child");
    QTest::addColumn<bool>("shown");

    // The first special type in the reply's order decides: 15, 14, 7, 11 gives kind 1 because 7
    // comes before 11, while 11, 7 gives kind 2. The result list makes loadPage() return false,
    // since it reports the end of the load itself.
    QTest::newRow("7 before 11: the category page") << QList<int>{15, 14, 7, 11} << 1 << "AllKindsAppCard" << true;
    QTest::newRow("11 before 7: the result list") << QList<int>{11, 7} << 2 << "SearchResultWidgetCard" << false;
    QTest::newRow("30: the education cloud") << QList<int>{14, 30, 7} << 3 << "EduCloudPlatformCard" << true;
    QTest::newRow("none: a column") << QList<int>{14, 16} << 0 << "" << true;
}

void TestCardPage::specialPages()
{
    QFETCH(QList<int>, types);
    QFETCH(int, kind);
    QFETCH(QString, child);
    QFETCH(bool, shown);
    QJsonArray cards;
    for (int type : types)
        cards.append(card(type, QStringLiteral("card-%1").arg(type)));
    IndexWidget page;
    page.resize(800, 600);
    QCOMPARE(page.loadPage(record(cards)), shown);
    QCOMPARE(page.specialPageKind(), kind);
    if (kind == 0) {
        QVERIFY(page.scrollArea());
        QVERIFY(!page.specialPage());
        // The checks below concern special pages; a column has no child page to forward to.
        return;
    }
    // A special page takes the place of the column, so there is neither a scroll area nor a card
    // list.
    QVERIFY(!page.scrollArea());
    QVERIFY(page.allCards().isEmpty());
    QWidget *special = page.specialPage();
    QVERIFY(special);
    QCOMPARE(QString::fromLatin1(special->metaObject()->className()), child);
    QCOMPARE(special->parentWidget(), &page);

    // The host's back-to-top and wheel reach the special page; its wish for
    // the button comes back to the host.
    QSignalSpy backToTop(special, SIGNAL(sigBackToTopClicked()));
    // The signals are named as strings because the child is held as a plain QWidget and its class
    // differs from row to row.
    QSignalSpy wheel(special, SIGNAL(sigMouseWheelRolled(QWheelEvent *)));
    QSignalSpy wants(&page, &PageItem::sigBackToTopVisible);
    page.slotBackToTopClicked();
    // An angle delta of -120 is one notch of a usual wheel, turned downwards.
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    page.slotMouseWheelRolled(&event);
    QCOMPARE(backToTop.size(), 1);
    QCOMPARE(wheel.size(), 1);
    // Emits the child's signal by name, again because its class is not known here.
    QVERIFY(QMetaObject::invokeMethod(special, "sigBackToTopVisible", Q_ARG(bool, true)));
    QCOMPARE(wants.size(), 1);
    QVERIFY(page.getBackToTopVisible());

    // The same page again replaces the special page; it is never doubled.
    QPointer<QWidget> first = special;
    // The second load has to remove the first special page as well as make a new one. The old one
    // may be deleted later, so the count of children comes after it has gone.
    page.loadPage(record(cards));
    QVERIFY(page.specialPage() != first);
    QTRY_VERIFY(!first);
    int specials = 0;
    for (QObject *object : page.children())
        specials += QString::fromLatin1(object->metaObject()->className()) == child ? 1 : 0;
    QCOMPARE(specials, 1);
}

void TestCardPage::specialPagesFromServer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("states");

    QTest::newRow("category") << "tab/category" << 1 << "Loading LoadSuccess";
    QTest::newRow("education cloud") << "tab/eduCloud" << 3 << "Loading LoadSuccess";
    // Reported by the result list, once it has its first list.
    QTest::newRow("ranking list") << "rankApps/downloads" << 2 << "Loading LoadSuccess";
}

void TestCardPage::specialPagesFromServer()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    OpenedPage opened;
    QVERIFY(opened.open(address));
    // Compares the states with the column of that name in the current row.
    QTEST(opened.states(), "states");
    QCOMPARE(opened.page->specialPageKind(), kind);
    QVERIFY(opened.page->specialPage());
    // Only the ranking row passes this cast; it checks that the address and the reply's records
    // were handed on to the list.
    if (auto *list = qobject_cast<SearchResultWidgetCard *>(opened.page->specialPage())) {
        QCOMPARE(list->objectName(), QStringLiteral("SearchResultWidgetCard"));
        QCOMPARE(list->param(), address);
        QVERIFY(!list->configData().datas.isEmpty());
    }
}

void TestCardPage::shortColumnFillsItself()
{
    QVERIFY(servePage(server(), QStringLiteral("tab/short"), 1, {card(14, "a")}, true));
    QVERIFY(servePage(server(), QStringLiteral("tab/short"), 2, {card(14, "b")}, false));
    // At 1500 pixels high, one small text card leaves the column short, so the page has to ask for
    // page 2 without a scroll.
    OpenedPage opened(QSize(1000, 1500));
    QVERIFY(opened.open(QStringLiteral("tab/short")));
    // Retried because open() returns at the report for page 1, which may come before the second
    // request.
    QTRY_COMPARE(pagesAsked(server(), QStringLiteral("tab/short")), (QStringList{"1/5", "2/5"}));
    QVERIFY(opened.settle());
    QCOMPARE(opened.cardTypes(), QStringLiteral("14 14"));
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess LoadSuccess"));
    QCOMPARE(opened.page->accumulatedPage().has_next_page, 0);
    // The gap lies between the two cards and not before the holder, although the cards came in
    // separate replies.
    QCOMPARE(columnItems(opened.page.get()),
             QStringLiteral("top, TextCard, gap 40, TextCard, holder, stretch"));
    QVERIFY(!opened.page->spinnerHolder()->isVisibleTo(opened.page.get()));
    // Complete: scrolling asks for nothing more.
    opened.page->onShow();
    QVERIFY(opened.settle());
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/short")).size(), 2);
}

void TestCardPage::failedFurtherPageKeepsCards()
{
    StoreServerFault failure = StoreServerFault::httpStatus(QStringLiteral("tabDetail"), 500);
    // This fault answers once and is added before the good page 2, so the first request for page 2
    // gets the 500 and the second gets card b. The closing "&" keeps the pattern from matching
    // page 20 as well.
    QVERIFY(server().addFault(failure.matching(QStringLiteral("tab/retry?req_page_num=2&")).times(1)));
    QVERIFY(servePage(server(), QStringLiteral("tab/retry"), 1, {card(14, "a")}, true));
    QVERIFY(servePage(server(), QStringLiteral("tab/retry"), 2, {card(14, "b")}, false));
    OpenedPage opened(QSize(1000, 1500));
    QVERIFY(opened.open(QStringLiteral("tab/retry")));
    QTRY_COMPARE(pagesAsked(server(), QStringLiteral("tab/retry")), (QStringList{"1/5", "2/5"}));
    QVERIFY(opened.settle());
    // Only the first page speaks to the host.
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    QCOMPARE(opened.page->getLoadingState(), StoreService::LoadSuccess);
    // A failed further page leaves the column, the loading state and the page number as they were.
    // current_page stays 1, which is why the next attempt asks for page 2 again.
    QCOMPARE(opened.cardTypes(), QStringLiteral("14"));
    QVERIFY(!opened.page->spinnerHolder()->isVisibleTo(opened.page.get()));
    QCOMPARE(opened.page->accumulatedPage().current_page, 1);
    // The page does not retry by itself: two requests so far, and a third only after the next
    // onShow().
    QCOMPARE(pagesAsked(server(), QStringLiteral("tab/retry")).size(), 2);

    // The next scroll to the end asks for the same page again.
    opened.page->onShow();
    QTRY_COMPARE(pagesAsked(server(), QStringLiteral("tab/retry")), (QStringList{"1/5", "2/5", "2/5"}));
    QVERIFY(opened.settle());
    QCOMPARE(opened.cardTypes(), QStringLiteral("14 14"));
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess LoadSuccess"));
}

void TestCardPage::searchAndTagPages_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("wishButton");
    QTest::addColumn<QString>("keyword");

    // The keyword is decoded and stops at the next parameter: "keyword=a%20b&x=1" gives "a b".
    QTest::newRow("search, encoded keyword and another parameter") << "searchApp?keyword=a%20b&x=1" << true << "a b";
    QTest::newRow("search, only the keyword") << "searchApp?keyword=paint" << true << "paint";
    QTest::newRow("tag") << "tagApps/77" << false << "";
}

void TestCardPage::searchAndTagPages()
{
    QFETCH(QString, address);
    QFETCH(bool, wishButton);
    const QString path = address.section(QLatin1Char('?'), 0, 0);
    // The reply claims a next page, so the absence of further requests comes from the kind of
    // address and not from the data.
    StoreServerFault page = StoreServerFault::body(QStringLiteral("tabDetail"),
                                                   body({pageTitle("found", 0), card(16, "nothing")}, 1, 1));
    // Matched by the path without its query, so a mistaken request for page 2 would be answered
    // too and would show up in the record.
    QVERIFY(server().addFault(page.matching(path)));
    OpenedPage opened(QSize(1000, 1500));
    QVERIFY(opened.open(address));
    QVERIFY(opened.settle());
    QCOMPARE(opened.cardTypes(), QStringLiteral("15 16"));
    // A short column with a next page, yet nothing further is asked for.
    opened.page->onShow();
    QVERIFY(opened.settle());
    // Setting the same address again yields one more LoadSuccess but no request, unlike tab/home,
    // where it asks for the next page.
    opened.page->setParam(address);
    QVERIFY(opened.settle());
    // These pages ask for 50 results at once instead of 5.
    QCOMPARE(pagesAsked(server(), address), QStringList{"1/50"});
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess LoadSuccess"));

    SearchNoResultCard *noResult = nullptr;
    for (BaseCard *card : opened.page->allCards())
        noResult = noResult ? noResult : qobject_cast<SearchNoResultCard *>(card);
    QVERIFY(noResult);
    // Judged relative to the card, so whether the card itself is on screen plays no part.
    QCOMPARE(noResult->buttonWidget()->isVisibleTo(noResult), wishButton);
    QTEST(noResult->appName(), "keyword");
}

void TestCardPage::pinnedTitle_data()
{
    // The expected column differs by the title alone: a pinned title is missing from the layout,
    // and its gap with it.
    QTest::addColumn<int>("isHover");
    QTest::addColumn<QString>("column");

    QTest::newRow("isHover 1: pinned over the column")
        << 1 << "top, TextCard, gap 40, TextCard, holder, stretch";
    QTest::newRow("isHover 0: a card of the column")
        << 0 << "top, PageTitleCard, gap 40, TextCard, gap 40, TextCard, holder, stretch";
}

void TestCardPage::pinnedTitle()
{
    QFETCH(int, isHover);
    IndexWidget page;
    page.resize(900, 700);
    page.show();
    QVERIFY(page.loadPage(record({pageTitle("pinned", isHover), card(14, "a"), card(14, "b")})));
    QTEST(columnItems(&page), "column");
    auto *title = qobject_cast<PageTitleCard *>(page.pageTitleCard());
    QVERIFY(title);
    if (isHover) {
        // As a child of the scroll area rather than of the content, the title stays put while the
        // column scrolls.
        QCOMPARE(title->parentWidget(), page.scrollArea());
        QCOMPARE(title->pos(), QPoint(0, -1));
        QCOMPARE(title->width(), page.width());
        QTRY_VERIFY(title->isVisible());
        QCOMPARE(title->contentsMargins(), QMargins(0, 16, 0, 16));
        // The spacer keeps the first card clear of the strip: a title 60 pixels high needs a
        // spacer of 68.
        QCOMPARE(page.topSpacer()->sizeHint().height(), title->height() + 8);
        QVERIFY(!page.visibleCards().contains(title));
        // The strip is in no layout of the column, so its width must be carried along when the
        // page is resized.
        page.resize(1100, 700);
        QCOMPARE(title->width(), 1100);
    } else {
        QCOMPARE(title->parentWidget(), page.contentWidget());
        // An unpinned title takes its own room in the column, so no space is reserved above it.
        QCOMPARE(page.topSpacer()->sizeHint().height(), 0);
        QVERIFY(page.visibleCards().contains(title));
    }
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("card-page-title-") + QTest::currentDataTag()));
}

void TestCardPage::cardsWithoutClassLeaveNoGap()
{
    IndexWidget page;
    page.resize(900, 700);
    // Types 9 and 37 make no card. Four records therefore give two cards and a single gap, and the
    // accumulated page keeps just the two records that were built.
    QVERIFY(page.loadPage(record({card(14, "a"), card(9, "nine"), card(37, "later"), card(14, "b")})));
    QCOMPARE(columnItems(&page), QStringLiteral("top, TextCard, gap 40, TextCard, holder, stretch"));
    QCOMPARE(page.allCards().size(), 2);
    QCOMPARE(page.accumulatedPage().datas.size(), 2);
    // Holds for the default setting; embeddingMargins() shows the minimum width of 0 once
    // horizontal scrolling is turned off.
    for (BaseCard *card : page.allCards())
        QCOMPARE(card->minimumWidth(), 520);
}

void TestCardPage::essentialsReachTheTitle()
{
    IndexWidget page;
    page.resize(900, 700);
    page.setParam(QString());
    const QString before = CardsWorld::writer();
    const QString after = CardsWorld::paint();
    // One essentials card stands before the title and one after it, so the title must learn of
    // packages built earlier as well as later.
    QVERIFY(page.loadPage(record({essentials("before", {before}), pageTitle("title", 0, 1),
                                  essentials("after", {after})})));
    auto *title = qobject_cast<PageTitleCard *>(page.pageTitleCard());
    QVERIFY(title);
    title->selectAll(true);
    QStringList selected = title->selectedPackages();
    // Both lists are sorted because the order of the selection is not part of the check.
    selected.sort();
    QStringList expected{before, after};
    expected.sort();
    QCOMPARE(selected, expected);
}

void TestCardPage::detailPageEndsAtRatings()
{
    const QJsonObject detail{{"id", "10002"}, {"appid", 10002}, {"package_name", "org.quillworks.writer"},
                             {"name", "Writer"}, {"package_version", "2.0"}, {"pkgInstallMode", 1}};
    const QJsonObject scores{{"score_info", QJsonObject{{"totalScore", 4}, {"totalPerson", 3}}}};
    QJsonObject scoreCard = card(36, "scores");
    // The scores sit beside card_def in the record and not inside datas, so they are added after
    // card() has built it.
    scoreCard.insert("score_info", scores.value("score_info"));
    // The reply carries a card after the ratings and claims a next page; both must be dropped.
    QVERIFY(servePage(server(), QStringLiteral("tab/detailsteps"), 1,
                      {card(34, "header", detail), scoreCard, card(14, "after")}, true));
    OpenedPage opened(QSize(1000, 1500));
    QSignalSpy feedback(opened.page.get(), &PageItem::sigFeedBackVisible);
    QVERIFY(opened.open(QStringLiteral("tab/detailsteps")));
    QVERIFY(opened.settle());
    // Nothing after the ratings card, and no page after this one.
    QCOMPARE(opened.cardTypes(), QStringLiteral("34 36"));
    QCOMPARE(opened.page->accumulatedPage().has_next_page, 0);
    auto *header = qobject_cast<DetailPageBaseInfoCard *>(opened.page->allCards().constFirst());
    QVERIFY(header);
    DetailPageScoreAndCommentCard *ratings = opened.page->scoreCard();
    QVERIFY(ratings);
    // The header card makes the title strip, but the page takes it over and pins it to the scroll
    // area.
    QCOMPARE(opened.page->detailTitleWidget(), header->titleWidget());
    QCOMPARE(header->titleWidget()->parentWidget(), opened.page->scrollArea());
    QCOMPARE(header->titleWidget()->pos(), QPoint(0, -1));
    QCOMPARE(header->titleWidget()->width(), opened.page->width());
    // Here the spacer is 16 pixels less than the strip, so a strip of 80 leaves 64; a pinned page
    // title adds 8 instead.
    QCOMPARE(opened.page->topSpacer()->sizeHint().height(), header->titleWidget()->height() - 16);
    QCOMPARE(feedback.size(), 1);
    QVERIFY(opened.page->getFeedBackVisible());
    // The app travels from the header card to the page and from there to the ratings card, so the
    // three must name the same package.
    QCOMPARE(opened.page->pageApp().package_name, header->appData().package_name);
    QCOMPARE(ratings->appData().package_name, opened.page->pageApp().package_name);

    // The end of the short column asks the ratings card, not the server.
    opened.page->onShow();
    // Neither a show at the column's end nor the repeated address may add cards, which is checked
    // once both have settled.
    opened.page->setParam(QStringLiteral("tab/detailsteps"));
    QVERIFY(opened.settle());
    opened.page->onShow();
    QVERIFY(opened.settle());
    QCOMPARE(opened.cardTypes(), QStringLiteral("34 36"));

    // The strip follows the column sideways, and its wheel turns scroll the column.
    opened.page->slotHorizontalScrollBarValueChanged(30);
    // The strip lies outside the scrolled content, so the page moves it by hand: a scroll value of
    // 30 puts it at x = -30, with y unchanged.
    QCOMPARE(header->titleWidget()->pos(), QPoint(-30, -1));
}

void TestCardPage::savedCopy_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("types");

    QTest::newRow("copy saved before: shown, never paged") << true << "Loading LoadSuccess" << "14";
    QTest::newRow("no copy: the reader's failure") << false << "Loading LoadInterfaceError" << "";
}

void TestCardPage::savedCopy()
{
    QFETCH(bool, saved);
    // Each row has its own address, so the copy saved by the first row cannot be found by the
    // second.
    const QString address = saved ? QStringLiteral("tab/firsttab") : QStringLiteral("tab/firsttabnever");
    StoreService::_TemplateTabData navigation;
    StoreService::_TabDefData tab;
    tab.uri = address;
    navigation.tab_defs.append(tab);
    // Puts the address first in the navigation, which makes it the first tab.
    UrlManager::instance()->setLeftTabData(navigation);
    // A precondition of both rows: the first load must not count as complete yet.
    QVERIFY(!UrlManager::instance()->getIsFirstLoadComplete());
    if (saved) {
        QVERIFY(servePage(server(), address, 1, {card(14, "saved")}, true));
        // This page exists to leave a saved copy behind and is destroyed at the end of the block,
        // before the failing load begins.
        OpenedPage first(QSize(1000, 300));
        QVERIFY(first.open(address));
        QCOMPARE(first.states(), QStringLiteral("Loading LoadSuccess"));
        QVERIFY(first.settle());
        // Removes the good reply, so that the next request meets the 503 added below.
        QVERIFY(server().clearFaults());
    }
    QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("tabDetail"), 503)));
    // Drops the requests of the first page, so the count further down covers the failed load
    // alone.
    QVERIFY(server().clearRequests());
    OpenedPage opened(QSize(1000, 1500));
    QVERIFY(opened.open(address));
    QVERIFY(opened.settle());
    QTEST(opened.states(), "states");
    QTEST(opened.cardTypes(), "types");
    // The copy was fetched as the first tab; the failed request is the only one.
    QCOMPARE(pagesAsked(server(), address).size(), 1);
    if (saved) {
        // The saved reply claimed a next page, yet the copy shown from it has none, so reaching
        // its end asks for nothing.
        QCOMPARE(opened.page->accumulatedPage().has_next_page, 0);
        opened.page->onShow();
        QVERIFY(opened.settle());
        QCOMPARE(pagesAsked(server(), address).size(), 1);
    }
}

void TestCardPage::exposureWhileInView()
{
    OpenedPage opened(QSize(1200, 900));
    // Carousels keep still while the page counts as scrolling.
    opened.page->setScrollStateIntervalMs(600000);
    QVERIFY(opened.open(QStringLiteral("tab/home")));
    QVERIFY(opened.settle());
    // A carousel that switched during the test would report further items and upset the exact
    // counts.
    for (SwitchPage *carousel : opened.page->findChildren<SwitchPage *>())
        carousel->switchTimer()->stop();
    QVERIFY(QTest::qWaitForWindowExposed(opened.page.get()));
    // Pictures change the cards' heights: count from a column that stands.
    QVERIFY(CardPage::picturesAnswered(20000));
    QVERIFY(opened.settle());
    // The order matters: send what is pending, leave the page so its items count as out of view,
    // and only then clear the record. A late event would otherwise be counted with the next show.
    QVERIFY(exposuresSent());
    opened.page->onLeave();
    QVERIFY(server().clearRequests());
    opened.page->onShow();
    QVERIFY(opened.settle());
    QVERIFY(exposuresSent());
    QStringList reported;
    // Maps an item id to whether it is in view. QMap iterates in key order, so reported is already
    // sorted and only the received list needs sorting.
    const QMap<QString, bool> map = opened.page->exposureMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value())
            reported.append(it.key());
    }
    QVERIFY(reported.contains(QStringLiteral("banner-2401")));
    QStringList first = exposures(server());
    first.sort();
    // Equal lists also rule out duplicates: an id sent twice would make the received list longer.
    QCOMPARE(first, reported);

    // Still in view: not again.
    opened.page->onShow();
    QVERIFY(opened.settle());
    QVERIFY(exposuresSent());
    QCOMPARE(exposures(server()).size(), reported.size());

    // Left and shown again: once more.
    opened.page->onLeave();
    // Leaving resets the mark, and this is what lets the next show report the item again.
    QVERIFY(!opened.page->exposureMap().value(QStringLiteral("banner-2401")));
    opened.page->onShow();
    QVERIFY(opened.settle());
    QVERIFY(exposuresSent());
    // Each item in view has now been reported once per show, so 6 items give 12 events.
    QCOMPARE(exposures(server()).size(), 2 * reported.size());

    // A carousel's page switch reports what it shows now, reported or not.
    BaseCard *banner = opened.page->visibleCards().value(0);
    // Looks for the carousel by the item it shows first; the first visible card is the fallback.
    for (BaseCard *card : opened.page->visibleCards()) {
        if (card->currentData().value(0).id == QLatin1String("banner-2401"))
            banner = card;
    }
    // Emitted by hand, as the switch timers were stopped above. With 6 items reported twice and
    // one item on show, the total becomes 13.
    Q_EMIT banner->sigPageSwitched();
    QVERIFY(opened.settle());
    QVERIFY(exposuresSent());
    QCOMPARE(exposures(server()).size(), 2 * reported.size() + banner->currentData().size());
    QCOMPARE(exposures(server()).constLast(), banner->currentData().constLast().id);
}

void TestCardPage::embeddingMargins()
{
    IndexWidget page;
    // The embedding settings are made before loadPage(), so the column is built with them.
    page.setBottomMargin(16);
    page.setUpMargin(4);
    page.setSpacing(10);
    page.setNeedHorizonScroll(false);
    QVERIFY(page.loadPage(record({card(14, "a"), card(14, "b")}, 1, 0)));
    QCOMPARE(page.columnLayout()->contentsMargins(), QMargins(0, 4, 0, 16));
    // The holder takes its height from the bottom margin.
    QCOMPARE(page.spinnerHolder()->height(), 16);
    QCOMPARE(columnItems(&page), QStringLiteral("top, TextCard, gap 10, TextCard, holder, stretch"));
    QCOMPARE(page.allCards().constFirst()->minimumWidth(), 0);
    // A later change must reach a column that already exists.
    page.setBottomMargin(30);
    QCOMPARE(page.columnLayout()->contentsMargins(), QMargins(0, 4, 0, 30));
}

void TestCardPage::backToTopFarDown()
{
    OpenedPage opened(QSize(1000, 300));
    QVERIFY(opened.open(QStringLiteral("tab/home")));
    QVERIFY(opened.settle());
    // A precondition for the scroll below: with more than 900 pixels of content in a window of
    // 300, a value of 601 can be reached. Otherwise the bar would clamp it.
    QTRY_VERIFY(opened.page->contentWidget()->height() > 3 * 300);
    SmoothScrollBar *bar = opened.page->scrollArea()->verticalScrollBar();
    QSignalSpy wants(opened.page.get(), &PageItem::sigBackToTopVisible);
    bar->setValue(600);
    // The signal also comes when the button is not wanted, so its arrival shows that the scroll
    // has been handled and the value can be read.
    QTRY_VERIFY(!wants.isEmpty());
    QVERIFY(!opened.page->getBackToTopVisible());
    wants.clear();
    // One pixel more tips the balance: 600 does not ask for the button, 601 does.
    bar->setValue(601);
    QTRY_VERIFY(!wants.isEmpty());
    QVERIFY(opened.page->getBackToTopVisible());
    // Scrolling this far may start a further page, so that is finished before the jump to the top.
    QVERIFY(opened.settle());
    opened.page->slotBackToTopClicked();
    // Checked without waiting, so the jump must be immediate and not animated.
    QCOMPARE(bar->value(), 0);
    QTRY_VERIFY(!opened.page->getBackToTopVisible());
}

void TestCardPage::scrollStateFollowsMoves()
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // Held by pointer so that the page can be destroyed in the middle of the case.
    auto opened = std::make_unique<OpenedPage>(QSize(1000, 300));
    // Ten minutes, so the scrolling state cannot run out by itself while it is being checked.
    opened->page->setScrollStateIntervalMs(600000);
    QVERIFY(opened->open(QStringLiteral("tab/home")));
    QVERIFY(opened->settle());
    // The checks after the reply and a show move nothing.
    opened->page->onShow();
    QVERIFY(opened->settle());
    QVERIFY(!hub->getIsCurentIndexWidgetScroll());
    opened->page->scrollArea()->verticalScrollBar()->setValue(120);
    QTRY_VERIFY(hub->getIsCurentIndexWidgetScroll());
    // The time after the last step ends it.
    opened->page->setScrollStateIntervalMs(0);
    // A new step is needed for the state to end under the shortened interval.
    opened->page->scrollArea()->verticalScrollBar()->setValue(130);
    QTRY_VERIFY(!hub->getIsCurentIndexWidgetScroll());
    // A page that goes while scrolling ends it too.
    opened->page->setScrollStateIntervalMs(600000);
    opened->page->scrollArea()->verticalScrollBar()->setValue(140);
    QTRY_VERIFY(hub->getIsCurentIndexWidgetScroll());
    opened.reset();
    // Read directly, without a wait: the state lives in a hub that outlasts the page, so it must
    // be cleared by the time the destructor returns.
    QVERIFY(!hub->getIsCurentIndexWidgetScroll());
}

void TestCardPage::homePagePictures()
{
    // Tall enough to bring a long stretch of the home page into one picture.
    OpenedPage opened(QSize(1200, 2400));
    QVERIFY(opened.open(QStringLiteral("tab/home")));
    QVERIFY(opened.settle());
    // Late pictures change the cards' heights, so they are awaited, and pending events run, before
    // the page is drawn.
    QVERIFY(CardPage::picturesAnswered(20000));
    QCoreApplication::processEvents();
    QVERIFY(opened.page->getHasContent());
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page.get(), QStringLiteral("card-page-home")));
}

// Supplies main(). The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestCardPage)
#include "tst_cardpage.moc"
