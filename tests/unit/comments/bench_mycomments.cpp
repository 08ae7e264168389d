#include "mycommentrows.h"
#include "../widgets/widgetkit.h"

#include "controls/comments/myallcommentlistview.h"

#include <QElapsedTimer>
#include <QtTest>

// What the user's comment list costs for a page of 100 rows: appending them
// and painting them until every row has settled on its height (the goal: at
// most 50 ms), and a repaint of the settled rows. Figures only.
class BenchMyComments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WidgetKit::useToolkitStyle(); }
    void appendAndPaint();
};

void BenchMyComments::appendAndPaint()
{
    constexpr int kRows = 100;
    QList<StoreService::_MyCommentData> rows;
    for (int n = 0; n < kRows; ++n) {
        const QString content = n % 4 == 0 ? QStringLiteral("A longer comment &#1F001; that wraps. ").repeated(6)
                                           : QStringLiteral("Comment %1 &#1F002;\nsecond line").arg(n);
        rows << madeUpComment(n, content);
    }
    QWidget window;
    auto *list = new MyAllCommentListView(&window);
    // Tall enough to show every row at once, so that each is painted.
    list->resize(1000, kRows * 200);
    window.resize(1000, kRows * 200);
    list->addModelItem(StoreService::_MyCommentData());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto heights = [list]() {
        QList<int> all;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            all << list->visualRect(list->model()->index(row, 0)).height();
        return all;
    };
    QElapsedTimer clock;
    clock.start();
    for (const auto &row : std::as_const(rows))
        list->addModelItem(row);
    list->setIsRequestingCommentPage(false);
    int paints = 0;
    QList<int> before;
    while (paints < 20) {
        list->viewport()->repaint();
        ++paints;
        const QList<int> now = heights();
        if (now == before)
            break;
        before = now;
    }
    const qint64 appendMs = clock.elapsed();
    clock.restart();
    list->viewport()->repaint();
    const qint64 repaintMs = clock.elapsed();
    qInfo().noquote() << QStringLiteral("appending and painting %1 rows: %2 ms (%3 paints until settled; goal 50 ms)")
                             .arg(kRows)
                             .arg(appendMs)
                             .arg(paints);
    qInfo().noquote() << QStringLiteral("repainting %1 settled rows: %2 ms").arg(kRows).arg(repaintMs);
    QCOMPARE(list->getModelItemCount(), kRows);
    QVERIFY(paints < 20);
}

QTEST_MAIN(BenchMyComments)
#include "bench_mycomments.moc"
