/*
 * Feeds a comment list with pages, some made up in memory and some fetched from a local staged
 * server, and checks its items, page state, height and forwarded signals. Each addData() call sets
 * the page state, even for an empty page, and clear() leaves it alone, so a caller can always work
 * out the next page to ask for. Items change at once, while the height follows in a later turn of
 * the event loop and is therefore awaited. Only servedPagesAppend() sends requests; the other
 * tests use neither server nor client.
 */
#include "../widgets/widgetkit.h"
#include "commentpages.h"
#include "stagedserver.h"

#include "controls/comments/appcommentlistview.h"
#include "controls/comments/appcommentwidget.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

// The comment list: pages appended, the page state, the first item, clearing,
// and the stand-in's 25 comments of Tapeworks (10020) paged into it.
class TestCommentList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pagesGrowTheList();
    void servedPagesAppend_data();
    void servedPagesAppend();
    void anEmptyPageOnlyMovesThePageState();
    void clearKeepsThePageState();
    void clearWhileRepliesWaitToLayOut();
    void repliesAndDeletesAreForwarded();

private:
    // Declared before the client and so destroyed after it.
    StagedServer m_staged;
    std::unique_ptr<CWareloftCommentsInterface> m_client;
};

void TestCommentList::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    m_client = std::make_unique<CWareloftCommentsInterface>();
    m_client->start();
}

void TestCommentList::cleanupTestCase()
{
    m_client.reset();
}

void TestCommentList::pagesGrowTheList()
{
    QWidget window;
    auto *list = new AppCommentListView(&window);
    // Starts only 10 pixels high, so the list has to grow by itself to reach the height of its
    // items.
    list->resize(700, 10);
    window.show();
    list->addData(commentPage(1, 3, true));
    list->addData(commentPage(2, 2, false, 3));
    QCOMPARE(list->items().size(), 5);
    QCOMPARE(list->currentPage(), 2);
    QCOMPARE(list->hasNextPage(), 0);
    QList<bool> first;
    for (const AppCommentWidget *item : list->items())
        first.append(item->isFirst());
    QCOMPARE(first, (QList<bool>{true, false, false, false, false}));
    // As high as its comments, once laid out.
    QTRY_VERIFY(list->height() > 0);
    // Summed again on each try, because the items' own heights may still be changing while the
    // test waits.
    const auto sum = [list]() {
        int total = 0;
        for (const AppCommentWidget *item : list->items())
            total += item->height();
        return total;
    };
    QTRY_COMPARE(list->height(), sum());
}

void TestCommentList::servedPagesAppend_data()
{
    // "pages" is 25 divided by the page size, rounded up: 20 gives 2 and 10 gives 3. With 25 the
    // only page is full, and still no next one may be announced.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pages");
    QTest::newRow("20 and 5") << 20 << 2;
    QTest::newRow("10, 10 and 5") << 10 << 3;
    QTest::newRow("all on one page") << 25 << 1;
}

void TestCommentList::servedPagesAppend()
{
    QFETCH(int, size);
    QFETCH(int, pages);
    // This suite has no init(), so the request log has to be emptied here for each row. The
    // requests are counted below.
    QVERIFY(m_staged.server().reset());
    QWidget window;
    auto *list = new AppCommentListView(&window);
    list->resize(700, 10);
    window.show();
    // The next page while the last one says there is one; before any, page 1.
    do {
        // A new list reports page 0, which makes the first request ask for page 1.
        const int next = list->currentPage() + 1;
        const StoreService::_AppCommentDatas page = servedCommentPage(m_client.get(), 10020, next, size);
        QCOMPARE(page.current_page, next);
        QCOMPARE(page.total, 25);
        // The limit in the loop condition ends the test if a next page is announced forever. With
        // 2 pages expected it stops after a third, and the comparison below fails.
        list->addData(page);
    } while (list->hasNextPage() != 0 && list->currentPage() <= pages);
    QCOMPARE(list->currentPage(), pages);

    const QList<StoreServerRequest> asked = m_staged.server().requests(QStringLiteral("comments"));
    // One request per page: nothing is fetched twice or ahead of need.
    QCOMPARE(asked.size(), pages);
    for (int i = 0; i < pages; ++i) {
        const QUrlQuery query(asked.at(i).query);
        QCOMPARE(query.queryItemValue(QStringLiteral("req_page_num")), QString::number(i + 1));
        QCOMPARE(query.queryItemValue(QStringLiteral("max_results")), QString::number(size));
    }
    // Each page below the one before, newest first, the first item only once.
    QStringList ids;
    QStringList expected;
    int firsts = 0;
    for (const AppCommentWidget *item : list->items()) {
        ids.append(item->data().id);
        firsts += item->isFirst() ? 1 : 0;
    }
    // Numbers are padded to two digits, so 7 gives c10020n07. The comparison then catches missing,
    // doubled and misplaced comments alike.
    for (int n = 1; n <= 25; ++n)
        expected.append(QStringLiteral("c10020n%1").arg(n, 2, 10, QLatin1Char('0')));
    QCOMPARE(ids, expected);
    QCOMPARE(firsts, 1);
    QVERIFY(list->items().first()->isFirst());
}

void TestCommentList::anEmptyPageOnlyMovesThePageState()
{
    AppCommentListView list;
    list.addData(commentPage(1, 2, true));
    list.addData(commentPage(2, 0, false));
    // An empty page adds no item and removes none, but it does end the paging.
    QCOMPARE(list.items().size(), 2);
    QCOMPARE(list.currentPage(), 2);
    QCOMPARE(list.hasNextPage(), 0);
}

void TestCommentList::clearKeepsThePageState()
{
    QWidget window;
    auto *list = new AppCommentListView(&window);
    window.show();
    list->addData(commentPage(1, 2, true));
    list->clear();
    QVERIFY(list->isEmpty());
    // isEmpty() holds right after clear(), while the height drops to 0 only later.
    QTRY_COMPARE(list->height(), 0);
    QCOMPARE(list->currentPage(), 1);
    QCOMPARE(list->hasNextPage(), 1);
    // A page 1 again has its first item.
    list->addData(commentPage(1, 1, false));
    // The mark goes by what the list holds now, so it is given again after a clear.
    QVERIFY(list->items().first()->isFirst());
}

// A cleared list's rows go at once, their widgets only at the next turn of
// the loop; a widget laid out meanwhile (its replies answer late) must not
// write into a row that is gone.
void TestCommentList::clearWhileRepliesWaitToLayOut()
{
    QWidget window;
    auto *list = new AppCommentListView(&window);
    list->resize(700, 10);
    window.show();
    list->addData(commentPage(1, 3, false));
    // The third item, because the page added below has a single row: a late write to the old
    // position would find none.
    const QPointer<AppCommentWidget> old = list->items().at(2);
    list->clear();
    // Still alive here, which the test depends on. Otherwise the next call would have no widget to
    // lay out.
    QVERIFY(old);
    old->calculateHeight();
    list->addData(commentPage(1, 1, false));
    // Waiting runs the event loop, which is when the cleared widgets are deleted.
    QTRY_VERIFY(!old);
    QTRY_VERIFY(list->height() > 0);
}

void TestCommentList::repliesAndDeletesAreForwarded()
{
    AppCommentListView list;
    list.addData(commentPage(1, 2, false));
    QSignalSpy replied(&list, &AppCommentListView::sigReplyClicked);
    // Emitted on the second item here and on the first one below, so both the top item and a later
    // one are seen to be connected.
    Q_EMIT list.items().at(1)->sigReplyClicked(QStringLiteral("c1"), QStringLiteral("user 1"));
    QCOMPARE(replied.size(), 1);
    QCOMPARE(replied.first().at(0).toString(), QStringLiteral("c1"));
    QSignalSpy deleted(&list, &AppCommentListView::sigDeleteReply);
    Q_EMIT list.items().at(0)->sigDeleteButtonClicked(QStringLiteral("c0"), QStringLiteral("r9"));
    QCOMPARE(deleted.size(), 1);
    // The second argument is the reply's id, which has to arrive in its own place and not be
    // swapped with the comment's.
    QCOMPARE(deleted.first().at(1).toString(), QStringLiteral("r9"));
}

QTEST_MAIN(TestCommentList)
#include "tst_commentlist.moc"
