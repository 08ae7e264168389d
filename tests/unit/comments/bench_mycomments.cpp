#include "mycommentrows.h"
#include "../widgets/widgetkit.h"

#include "controls/comments/myallcommentlistview.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>

// What the user's comment list costs for a page of 100 rows: appending them
// and painting them until every row has settled on its height (the goal: at
// most 50 ms), and a repaint of the settled rows; once row by row through
// the list's delegate, once in a window tall enough to show all rows (whose
// figure holds the window's own large picture). Figures only.
class BenchMyComments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WidgetKit::useToolkitStyle(); }
    void appendAndPaintRows();
    void appendAndPaint();
};

namespace {

QList<StoreService::_MyCommentData> pageOfRows(int count)
{
    QList<StoreService::_MyCommentData> rows;
    for (int n = 0; n < count; ++n) {
        const QString content = n % 4 == 0 ? QStringLiteral("A longer comment &#1F001; that wraps. ").repeated(6)
                                           : QStringLiteral("Comment %1 &#1F002;\nsecond line").arg(n);
        rows << madeUpComment(n, content);
    }
    return rows;
}

// Paints every row once through the delegate at the list's width; whether
// a row's height changed.
bool paintEveryRow(MyAllCommentListView *list, QImage &canvas)
{
    QAbstractItemDelegate *delegate = list->itemDelegate();
    bool changed = false;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.palette = list->palette();
        option.font = list->font();
        const QSize before = delegate->sizeHint(option, index);
        option.rect = QRect(QPoint(0, 0), QSize(list->viewport()->width(), before.height()));
        QPainter painter(&canvas);
        delegate->paint(&painter, option, index);
        changed = changed || delegate->sizeHint(option, index).height() != before.height();
    }
    return changed;
}

} // namespace

void BenchMyComments::appendAndPaintRows()
{
    constexpr int kRows = 100;
    const QList<StoreService::_MyCommentData> rows = pageOfRows(kRows);
    QWidget window;
    auto *list = new MyAllCommentListView(&window);
    list->resize(1000, 700);
    window.resize(1000, 700);
    list->addModelItem(StoreService::_MyCommentData());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QImage canvas(1000, 400, QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer clock;
    clock.start();
    for (const auto &row : rows)
        list->addModelItem(row);
    list->setIsRequestingCommentPage(false);
    int paints = 1;
    while (paintEveryRow(list, canvas) && paints < 20)
        ++paints;
    const qint64 appendMs = clock.elapsed();
    clock.restart();
    const bool changed = paintEveryRow(list, canvas);
    const qint64 repaintMs = clock.elapsed();
    qInfo().noquote() << QStringLiteral("appending and painting %1 rows, row by row: %2 ms (%3 passes; goal 50 ms)")
                             .arg(kRows)
                             .arg(appendMs)
                             .arg(paints);
    qInfo().noquote() << QStringLiteral("repainting %1 settled rows, row by row: %2 ms").arg(kRows).arg(repaintMs);
    QVERIFY(!changed);
}

void BenchMyComments::appendAndPaint()
{
    constexpr int kRows = 100;
    const QList<StoreService::_MyCommentData> rows = pageOfRows(kRows);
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
    qInfo().noquote() << QStringLiteral("appending and painting %1 rows in a window: %2 ms (%3 paints until settled)")
                             .arg(kRows)
                             .arg(appendMs)
                             .arg(paints);
    qInfo().noquote() << QStringLiteral("repainting %1 settled rows in a window: %2 ms").arg(kRows).arg(repaintMs);
    QCOMPARE(list->getModelItemCount(), kRows);
    QVERIFY(paints < 20);
}

QTEST_MAIN(BenchMyComments)
#include "bench_mycomments.moc"
