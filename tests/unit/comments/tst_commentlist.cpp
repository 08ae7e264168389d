#include "../widgets/widgetkit.h"
#include "commentpages.h"

#include "controls/comments/appcommentlistview.h"
#include "controls/comments/appcommentwidget.h"

#include <QSignalSpy>
#include <QtTest>

// The comment list: pages appended, the page state, the first item, clearing.
class TestCommentList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WidgetKit::useToolkitStyle(); }
    void pagesGrowTheList();
    void anEmptyPageOnlyMovesThePageState();
    void clearKeepsThePageState();
    void repliesAndDeletesAreForwarded();
};

void TestCommentList::pagesGrowTheList()
{
    QWidget window;
    auto *list = new AppCommentListView(&window);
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
    const auto sum = [list]() {
        int total = 0;
        for (const AppCommentWidget *item : list->items())
            total += item->height();
        return total;
    };
    QTRY_COMPARE(list->height(), sum());
}

void TestCommentList::anEmptyPageOnlyMovesThePageState()
{
    AppCommentListView list;
    list.addData(commentPage(1, 2, true));
    list.addData(commentPage(2, 0, false));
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
    QTRY_COMPARE(list->height(), 0);
    QCOMPARE(list->currentPage(), 1);
    QCOMPARE(list->hasNextPage(), 1);
    // A page 1 again has its first item.
    list->addData(commentPage(1, 1, false));
    QVERIFY(list->items().first()->isFirst());
}

void TestCommentList::repliesAndDeletesAreForwarded()
{
    AppCommentListView list;
    list.addData(commentPage(1, 2, false));
    QSignalSpy replied(&list, &AppCommentListView::sigReplyClicked);
    Q_EMIT list.items().at(1)->sigReplyClicked(QStringLiteral("c1"), QStringLiteral("user 1"));
    QCOMPARE(replied.size(), 1);
    QCOMPARE(replied.first().at(0).toString(), QStringLiteral("c1"));
    QSignalSpy deleted(&list, &AppCommentListView::sigDeleteReply);
    Q_EMIT list.items().at(0)->sigDeleteButtonClicked(QStringLiteral("c0"), QStringLiteral("r9"));
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().at(1).toString(), QStringLiteral("r9"));
}

QTEST_MAIN(TestCommentList)
#include "tst_commentlist.moc"
