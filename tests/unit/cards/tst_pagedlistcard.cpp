// The paged application list card against the store-server stand-in's
// ranking lists (38 applications, ten a page), with the real status hub and
// the package daemon stand-in between private buses: scripts of scrolls,
// server faults and answers, and the state the card is left in; the first
// fill; answers that are not the card's.
#include "../inputs/scriptsteps.h"
#include "queuedspy.h"
#include "cardsworld.h"
#include "widgetpictures.h"

#include "cards/appscrollpagedfetchdatacard.h"
#include "cards/cardfactory.h"
#include "common/utils.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/customspinner.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dlistview.h>

#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

const QString kDownloads = QStringLiteral("rankApps/downloads");
const QString kScore = QStringLiteral("rankApps/score");
constexpr int kPageSize = 10;

} // namespace

class TestPagedListCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void scripts_data();
    void scripts();
    void firstFill_data();
    void firstFill();
    void answersThatAreNotTheCards();
    void twoCardsShareTheClient();
    void madeByTheFactory();
    void quittingCardStaysEmpty();
    void pictures();

private:
    // The first page of a list as the server gives it; an empty record when
    // it did not come.
    StoreService::_AppList_Card firstPage(const QString &uri, int size = kPageSize);
    std::unique_ptr<AppScrollPagedFetchDataCard> makeCard(const QString &uri);
    static QStringList packagesOf(AppScrollPagedFetchDataCard *card);
    static QString rowLimitOf(App3AdapterScrollListWidget *grid);
    // The package keys of the first `count` applications of a list.
    QStringList listed(const QString &uri, int count);
    void apply(const QString &input);
    QString state();
    // The next request id of the client, taken by a request that asks no server.
    qulonglong probe();
    // Scrolls to the grid's end as the user does, and counts the requests it made.
    void scrollToEnd(AppScrollPagedFetchDataCard *card);

    CardsWorld m_world;
    std::unique_ptr<CServicesInterfaceEx> m_client;
    std::unique_ptr<AppScrollPagedFetchDataCard> m_card;
    int m_asked = 0;
    qulonglong m_lastAsked = 0;
};

void TestPagedListCard::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    m_client = std::make_unique<CServicesInterfaceEx>();
}

void TestPagedListCard::init()
{
    QVERIFY(m_world.staged().server().reset());
    m_client->setTimeoutMs(10000);
    m_asked = 0;
    m_lastAsked = 0;
}

void TestPagedListCard::cleanup()
{
    m_card.reset();
    m_world.staged().server().release();
    m_world.staged().server().clearFaults();
}

StoreService::_AppList_Card TestPagedListCard::firstPage(const QString &uri, int size)
{
    QueuedSpy spy(m_client.get(), &CServicesInterfaceEx::sigReplyAppsListCardNextData);
    const qulonglong id = m_client->getAppsListCardNextDataAsyn(uri, 1, size);
    if (!QTest::qWaitFor([&] { return !spy.isEmpty() && spy.last().value(0).toULongLong() == id; }, 15000))
        return {};
    return spy.last().value(5).value<StoreService::AppList_Card>();
}

std::unique_ptr<AppScrollPagedFetchDataCard> TestPagedListCard::makeCard(const QString &uri)
{
    auto card = std::make_unique<AppScrollPagedFetchDataCard>(m_client.get(), nullptr);
    StoreService::_AppList_Card page = firstPage(uri);
    card->updateData(page.card_def, &page);
    card->resize(1200, card->sizeHint().height());
    return card;
}

qulonglong TestPagedListCard::probe()
{
    return m_client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"));
}

void TestPagedListCard::scrollToEnd(AppScrollPagedFetchDataCard *card)
{
    App3AdapterScrollListWidget *grid = card->listWidget();
    const qulonglong before = probe();
    grid->slotScrollBarValueChanged(grid->listView()->verticalScrollBar()->maximum());
    const qulonglong after = probe();
    // Ids are taken at once, one for each request of any kind.
    m_asked += int(after - before - 1);
    if (after - before > 1)
        m_lastAsked = before + 1;
}

void TestPagedListCard::scripts_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // Inputs: "scroll" (to the grid's end), "answer" (wait for the card's
    // answer), "hold" / "release" (the server keeps list pages back),
    // "fail <http status>", "bad reply", "foreign list", "hang <time limit
    // ms>" (the next list page), "fix" (no more faults).
    // States: entries, page held, more pages, loading, spinner, requests the
    // card made, and the pages the server was asked for.
    QTest::newRow("scrolling pages through the list to its end") << QList<Step>{
        {"-", "entries 10, page 1, more 1, idle, spinner off, asked 0, sent 1"},
        {"scroll", "-"},
        {"answer", "entries 20, page 2, more 1, idle, spinner off, asked 1, sent 1 2"},
        {"scroll", "-"},
        {"answer", "entries 30, page 3, more 1, idle, spinner off, asked 2, sent 1 2 3"},
        {"scroll", "-"},
        {"answer", "entries 38, page 4, more 0, idle, spinner off, asked 3, sent 1 2 3 4"},
        // No more pages: no request, no spinner.
        {"scroll", "entries 38, page 4, more 0, idle, spinner off, asked 3, sent 1 2 3 4"},
    };
    QTest::newRow("two scrolls while a page is on its way make one request") << QList<Step>{
        {"hold", "-"},
        {"scroll", "entries 10, page 1, more 1, loading, spinner on, asked 1, sent -"},
        {"scroll", "entries 10, page 1, more 1, loading, spinner on, asked 1, sent -"},
        {"scroll", "entries 10, page 1, more 1, loading, spinner on, asked 1, sent -"},
        {"release", "-"},
        {"answer", "entries 20, page 2, more 1, idle, spinner off, asked 1, sent 1 2"},
    };
    QTest::newRow("a server error stops the spinner; the next scroll asks again") << QList<Step>{
        {"fail 500", "-"},
        {"scroll", "-"},
        {"answer", "entries 10, page 1, more 1, idle, spinner off, asked 1, sent 1 2"},
        {"fix", "-"},
        {"scroll", "-"},
        {"answer", "entries 20, page 2, more 1, idle, spinner off, asked 2, sent 1 2 2"},
    };
    QTest::newRow("a bad reply adds nothing and allows a retry") << QList<Step>{
        {"bad reply", "-"},
        {"scroll", "-"},
        {"answer", "entries 10, page 1, more 1, idle, spinner off, asked 1, sent 1 2"},
        {"scroll", "-"},
        {"answer", "entries 20, page 2, more 1, idle, spinner off, asked 2, sent 1 2 2"},
    };
    QTest::newRow("a reply without the list's card adds nothing") << QList<Step>{
        {"foreign list", "-"},
        {"scroll", "-"},
        {"answer", "entries 10, page 1, more 1, idle, spinner off, asked 1, sent 1 2"},
        {"scroll", "-"},
        {"answer", "entries 20, page 2, more 1, idle, spinner off, asked 2, sent 1 2 2"},
    };
    QTest::newRow("a page past the time limit counts as failed") << QList<Step>{
        {"hang 300", "-"},
        {"scroll", "-"},
        {"answer", "entries 10, page 1, more 1, idle, spinner off, asked 1, sent 1 2"},
        {"fix", "-"},
        {"scroll", "-"},
        {"answer", "entries 20, page 2, more 1, idle, spinner off, asked 2, sent 1 2 2"},
    };
}

void TestPagedListCard::scripts()
{
    QFETCH(QList<Step>, steps);
    m_card = makeCard(kDownloads);
    QVERIFY(!m_card->cardData().datas.isEmpty());
    m_card->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_card.get()));
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) { return state(); });
}

void TestPagedListCard::apply(const QString &input)
{
    StoreServerControl &server = m_world.staged().server();
    const QStringList words = input.split(QLatin1Char(' '));
    if (input == QLatin1String("-")) {
        return;
    } else if (input == QLatin1String("scroll")) {
        scrollToEnd(m_card.get());
    } else if (input == QLatin1String("answer")) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_card->isLoading(), 15000);
    } else if (input == QLatin1String("hold")) {
        QVERIFY(server.addFault(StoreServerFault::held(QStringLiteral("tabDetail"))) > 0);
    } else if (input == QLatin1String("release")) {
        QVERIFY(server.waitForRequests(2, QStringLiteral("tabDetail")));
        QVERIFY(server.release() >= 1);
    } else if (words.value(0) == QLatin1String("fail")) {
        QVERIFY(server.addFault(StoreServerFault::httpStatus(QStringLiteral("tabDetail"), words.value(1).toInt()).times(1)) > 0);
    } else if (input == QLatin1String("bad reply")) {
        QVERIFY(server.addFault(StoreServerFault::garbage(QStringLiteral("tabDetail")).times(1)) > 0);
    } else if (input == QLatin1String("foreign list")) {
        // Another list's card, with pages of its own: the reader drops it.
        const QByteArray body = R"({"status": 200, "desc": "success", "datas": [
            {"card_def": {"id": "list-other", "card_type": 11, "uri": "rankApps/other", "page_results": 10},
             "current_page": 7, "has_next_page": 1, "datas": []}]})";
        QVERIFY(server.addFault(StoreServerFault::body(QStringLiteral("tabDetail"), body).times(1)) > 0);
    } else if (words.value(0) == QLatin1String("hang")) {
        m_client->setTimeoutMs(words.value(1).toInt());
        QVERIFY(server.addFault(StoreServerFault::hang(QStringLiteral("tabDetail")).times(1)) > 0);
    } else if (input == QLatin1String("fix")) {
        m_client->setTimeoutMs(10000);
        QVERIFY(server.clearFaults());
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown input ") + input));
    }
}

QString TestPagedListCard::state()
{
    const StoreService::_AppList_Card data = m_card->cardData();
    App3AdapterScrollListWidget *grid = m_card->listWidget();
    QStringList sent;
    // The grid holds its rows and, while it turns, the spinner.
    const int spinner = grid->spinner()->isHidden() ? 0 : grid->spinner()->height();
    const bool fits = grid->height() == grid->listView()->height() + spinner && grid->listView()->height() > 0;
    // While a request is held the server has it, unanswered: "-" says none was answered yet.
    if (!m_card->isLoading()) {
        for (const StoreServerRequest &request : m_world.staged().server().requests(QStringLiteral("tabDetail")))
            sent.append(request.queryItems().queryItemValue(QStringLiteral("req_page_num")));
    }
    return QStringLiteral("entries %1, page %2, more %3, %4, spinner %5, asked %6, sent %7%8")
        .arg(grid->entries().size())
        .arg(data.current_page)
        .arg(data.has_next_page)
        .arg(m_card->isLoading() ? QStringLiteral("loading") : QStringLiteral("idle"),
             grid->spinner()->isHidden() ? QStringLiteral("off") : QStringLiteral("on"))
        .arg(m_asked)
        .arg(sent.isEmpty() ? QStringLiteral("-") : sent.join(QLatin1Char(' ')),
             fits ? QString() : QStringLiteral(", rows and spinner do not fit the grid"));
}

void TestPagedListCard::firstFill_data()
{
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("hasNext");
    QTest::addColumn<bool>("needMaxRow");
    QTest::addColumn<QString>("expected");
    // The grid always shows its rows: the card pages by scrolling, and the
    // row limit hides none of them.
    QTest::newRow("more pages: fetches on a scroll") << 2 << 1 << true << "2 rows of 3 shown, limit set, fetches 1";
    QTest::newRow("last page: never fetches") << 2 << 0 << true << "2 rows of 3 shown, limit set, fetches 0";
    QTest::newRow("a row limit of 0 hides nothing") << 0 << 0 << true << "2 rows of 3 shown, limit set, fetches 0";
    QTest::newRow("without the row limit") << 1 << 0 << false << "2 rows of 3 shown, limit none, fetches 0";
}

void TestPagedListCard::firstFill()
{
    QFETCH(int, maxRows);
    QFETCH(int, hasNext);
    QFETCH(bool, needMaxRow);
    QFETCH(QString, expected);
    AppScrollPagedFetchDataCard card(m_client.get(), nullptr);
    card.setIsNeedMaxRow(needMaxRow);
    StoreService::_AppList_Card page;
    page.card_def = header(11);
    page.card_def.uri = kDownloads;
    page.card_def.max_rows = maxRows;
    page.current_page = 1;
    page.has_next_page = hasNext;
    page.datas = m_world.apps({CardsWorld::writer(), CardsWorld::paint(), CardsWorld::chess(), CardsWorld::player()});
    card.updateData(page.card_def, &page);
    card.resize(1200, 400);
    QCOMPARE(card.listWidget()->entries().size(), 4);
    QCOMPARE(card.itemcontrolList().size(), 4);
    QCOMPARE(card.contentsMargins(), QMargins(40, 0, 0, 0));
    // Entries are the small recommendation entries of their applications, in order.
    QStringList keys;
    for (AppControlBaseWidget *entry : card.itemcontrolList())
        keys.append(entry->appData().package_name);
    QCOMPARE(keys, QStringList({CardsWorld::writer(), CardsWorld::paint(), CardsWorld::chess(), CardsWorld::player()}));
    QVERIFY(card.listWidget()->spinner()->isHidden());

    const qulonglong before = probe();
    card.listWidget()->slotScrollBarValueChanged(0);
    const int fetches = int(probe() - before - 1);
    App3AdapterScrollListWidget *grid = card.listWidget();
    const int columns = grid->getCurrentColumn();
    const int rows = (int(grid->entries().size()) + columns - 1) / columns;
    const bool shown = grid->listView()->height() == grid->listHeight() && grid->listHeight() > 0;
    QCOMPARE(QStringLiteral("%1 rows of %2 %3, limit %4, fetches %5")
                 .arg(rows)
                 .arg(columns)
                 .arg(shown ? QStringLiteral("shown") : QStringLiteral("not shown"), rowLimitOf(grid))
                 .arg(fetches),
             expected);
    if (card.isLoading())
        QTRY_VERIFY_WITH_TIMEOUT(!card.isLoading(), 15000);

    // Another type's header, or no record, adds nothing.
    StoreService::_CardType other = header(4);
    card.updateData(other, &page);
    card.updateData(page.card_def, nullptr);
    QVERIFY(card.listWidget()->entries().size() >= 4);
    QCOMPARE(card.itemcontrolList().size(), card.listWidget()->entries().size());
}

void TestPagedListCard::answersThatAreNotTheCards()
{
    StoreServerControl &server = m_world.staged().server();
    m_card = makeCard(kDownloads);
    QVERIFY(server.addFault(StoreServerFault::held(QStringLiteral("tabDetail"))) > 0);
    scrollToEnd(m_card.get());
    QCOMPARE(m_asked, 1);
    QVERIFY(m_card->isLoading());
    const qulonglong own = m_lastAsked;
    StoreService::_AppList_Card intruder;
    intruder.card_def = m_card->cardData().card_def;
    intruder.current_page = 9;
    intruder.has_next_page = 0;
    intruder.datas = m_world.apps({CardsWorld::git()});
    // Another request's id at the card's address; the card's id at another
    // address (another card of the same client); an old id of nothing.
    m_card->slot_replySearchAppPageData(own + 1000, StoreService::ServicesSuccess, kDownloads, {}, {}, intruder);
    m_card->slot_replySearchAppPageData(own, StoreService::ServicesSuccess, kScore, {}, {}, intruder);
    m_card->slot_replySearchAppPageData(own, StoreService::ServicesSuccess, kDownloads + QLatin1Char('/'), {}, {},
                                        intruder);
    QCOMPARE(m_card->listWidget()->entries().size(), 10);
    QCOMPARE(m_card->cardData().current_page, 1);
    QVERIFY(m_card->isLoading());
    QVERIFY(!m_card->listWidget()->spinner()->isHidden());

    // Its own answer is taken, once.
    QVERIFY(server.waitForRequests(2, QStringLiteral("tabDetail")));
    QVERIFY(server.release() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_card->isLoading(), 15000);
    QCOMPARE(m_card->listWidget()->entries().size(), 20);
    QCOMPARE(m_card->cardData().current_page, 2);
    // A late copy of an answer already taken changes nothing.
    m_card->slot_replySearchAppPageData(own, StoreService::ServicesSuccess, kDownloads, {}, {}, intruder);
    QCOMPARE(m_card->listWidget()->entries().size(), 20);
}

void TestPagedListCard::twoCardsShareTheClient()
{
    StoreServerControl &server = m_world.staged().server();
    std::unique_ptr<AppScrollPagedFetchDataCard> downloads = makeCard(kDownloads);
    std::unique_ptr<AppScrollPagedFetchDataCard> score = makeCard(kScore);
    // Both ask at once; each takes only its own answer, whatever the order.
    scrollToEnd(downloads.get());
    scrollToEnd(score.get());
    QCOMPARE(m_asked, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!downloads->isLoading() && !score->isLoading(), 15000);
    QCOMPARE(packagesOf(downloads.get()), listed(kDownloads, 20));
    QCOMPARE(packagesOf(score.get()), listed(kScore, 20));
    QVERIFY(packagesOf(downloads.get()) != packagesOf(score.get()));

    // A card gone before its answer is not called back.
    QVERIFY(server.clearRequests());
    QVERIFY(server.addFault(StoreServerFault::held(QStringLiteral("tabDetail"))) > 0);
    scrollToEnd(downloads.get());
    QCOMPARE(m_asked, 3);
    downloads.reset();
    QVERIFY(server.waitForRequests(1, QStringLiteral("tabDetail")));
    QueuedSpy answered(m_client.get(), &CServicesInterfaceEx::sigReplyAppsListCardNextData);
    QVERIFY(server.release() >= 1);
    QVERIFY(answered.wait(60000));
    QVERIFY(m_world.staged().server().clearFaults());
    // Queued behind that answer's callback: once it is here, the callback has had its turn.
    QCOMPARE(firstPage(kScore).current_page, 1);
    QCOMPARE(score->listWidget()->entries().size(), 20);
}

QString TestPagedListCard::rowLimitOf(App3AdapterScrollListWidget *grid)
{
    // The grid keeps the limit to itself; its vertical size policy tells "none".
    return grid->sizePolicy().verticalPolicy() == QSizePolicy::Ignored ? QStringLiteral("none") : QStringLiteral("set");
}

QStringList TestPagedListCard::packagesOf(AppScrollPagedFetchDataCard *card)
{
    QStringList keys;
    for (AppControlBaseWidget *entry : card->itemcontrolList())
        keys.append(entry->appData().package_name);
    return keys;
}

QStringList TestPagedListCard::listed(const QString &uri, int count)
{
    QStringList keys;
    for (const StoreService::_AppBriefInfo &app : firstPage(uri, count).datas)
        keys.append(app.package_name);
    return keys;
}

void TestPagedListCard::madeByTheFactory()
{
    QWidget page;
    StoreService::_CardType card = header(11);
    BaseCard *made = CardFactory::instance()->createCard(card, &page);
    QVERIFY(qobject_cast<AppScrollPagedFetchDataCard *>(made));
    QCOMPARE(made->parent(), &page);
}

void TestPagedListCard::quittingCardStaysEmpty()
{
    Utils::setBAppIsFinished(true);
    AppScrollPagedFetchDataCard card(m_client.get(), nullptr);
    StoreService::_AppList_Card page;
    page.card_def = header(11);
    page.has_next_page = 1;
    page.datas = m_world.apps({CardsWorld::writer()});
    card.updateData(page.card_def, &page);
    Utils::setBAppIsFinished(false);
    QVERIFY(!card.layout());
    QVERIFY(card.listWidget()->entries().isEmpty());
    // Not connected: the grid's wish for more reaches nothing.
    const qulonglong before = probe();
    Q_EMIT card.listWidget()->fetchMore(0);
    QCOMPARE(probe(), before + 1);
}

void TestPagedListCard::pictures()
{
    m_card = makeCard(kDownloads);
    m_card->resize(1200, m_card->sizeHint().height());
    m_card->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_card.get()));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_card.get(), QStringLiteral("pagedlist-first-page")));
    scrollToEnd(m_card.get());
    QTRY_VERIFY_WITH_TIMEOUT(!m_card->isLoading(), 15000);
    m_card->resize(1200, m_card->sizeHint().height());
    QVERIFY(WidgetPictures::saveInBothPalettes(m_card.get(), QStringLiteral("pagedlist-two-pages")));
}

QTEST_MAIN(TestPagedListCard)
#include "tst_pagedlistcard.moc"
