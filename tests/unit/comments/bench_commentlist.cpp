#include "../widgets/widgetkit.h"
#include "commentpages.h"

#include "controls/comments/appcommentlistview.h"
#include "controls/comments/appcommentwidget.h"

#include <QElapsedTimer>
#include <QtTest>

// What appending a page of comments costs, from addData until the list has
// its height: 20 comments (the goal: at most 50 ms) and 500. Figures only.
class BenchCommentList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WidgetKit::useToolkitStyle(); }
    void append_data();
    void append();
};

void BenchCommentList::append_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("20 comments") << 20;
    QTest::newRow("500 comments") << 500;
}

void BenchCommentList::append()
{
    QFETCH(int, count);
    QWidget window;
    auto *list = new AppCommentListView(&window);
    list->resize(760, 10);
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QElapsedTimer clock;
    clock.start();
    list->addData(commentPage(1, count, false));
    QTRY_VERIFY_WITH_TIMEOUT(list->height() > count * 50, 60000);
    const qint64 ms = clock.elapsed();
    qInfo().noquote() << QStringLiteral("appending %1 comments: %2 ms").arg(count).arg(ms);
    QCOMPARE(list->items().size(), count);
}

QTEST_MAIN(BenchCommentList)
#include "bench_commentlist.moc"
