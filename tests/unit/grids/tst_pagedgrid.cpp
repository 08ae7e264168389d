/*
 * Drives an AppItemAdapterListWidget with numbered test entries, reads its pages back from their
 * grid layouts and compares them with short texts. A test builds the grid, calls a setter that
 * makes it lay out, then looks at the pages through the carousel returned by switchPageWidget().
 * The column count depends on the window class held by the WindowStateManagerment singleton; that
 * state outlives a test, so init() puts it back to Narrow before each one. Other tests pin which
 * entries survive when a list is replaced, and when the carousel hides its arrows or asks for
 * data.
 */
#include "../widgets/widgetkit.h"
#include "gridentries.h"
#include "widgetpictures.h"

#include "common/windowstatemanagerment.h"
#include "controls/appitemadapterlistwidget.h"
#include "controls/switchbutton.h"
#include "controls/switchpagewidget.h"

#include <QGridLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Paged = AppItemAdapterListWidget;

namespace {

// The cast lets the placement table give classes as plain numbers. No events are sent afterwards,
// because the tests here read the pages straight after the call.
void setWindowClass(int windowClass)
{
    WindowStateManagerment::instance()->setWindowState(static_cast<WindowStateManagerment::WindowSize>(windowClass));
}

// A page as its rows: an entry's number, "f" for a filler, "." for an empty
// cell; rows joined by "/".
QString pageText(QWidget *page, int rows, int columns)
{
    auto *grid = qobject_cast<QGridLayout *>(page->layout());
    // No expected text contains a question mark, so a page without a grid layout fails the
    // comparison instead of crashing here.
    if (!grid)
        return QStringLiteral("?");
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            // A position without an item gives null, even outside the rows the layout has used, so
            // the caller's rows and columns fix the size of the text. Entry 6 alone on a page of 3
            // rows and 2 columns reads "6 f/. ./. .".
            QLayoutItem *item = grid->itemAtPosition(r, c);
            QWidget *widget = item ? item->widget() : nullptr;
            if (!widget)
                cells << QStringLiteral(".");
            else if (auto *entry = dynamic_cast<GridEntry *>(widget))
                cells << QString::number(entry->number());
            else
                cells << QStringLiteral("f");
        }
        lines << cells.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('/'));
}

// Uses the row and column counts of the moment, so call it after the layout under test. A carousel
// without pages gives an empty text.
QString pagesText(const Paged &paged)
{
    QStringList pages;
    for (QWidget *page : paged.switchPageWidget()->getWidgetList())
        pages << pageText(page, paged.rowCount(), paged.columnCount());
    return pages.join(QLatin1String(" | "));
}

} // namespace

// The paged grid: entries on pages of a fixed number of rows, row by row or
// column by column, with columns by the window's size class, in the carousel.
class TestPagedGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Qt Test pairs the two by name and runs placement() once for each row that placement_data()
    // adds.
    void placement_data();
    void placement();
    void otherOrientationsLeaveTheLines();
    void rowsBelowOneMeanThree();
    void aClassWithTheSameCountKeepsThePages();
    void newListDeletesTheOldEntries();
    void refreshKeepsTheOldEntries();
    void otherItemTypesKeepEverything();
    void firstPageOnlyHidesTheArrows();
    void carouselAsksForMore();
    void pictures();
};

void TestPagedGrid::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
}

void TestPagedGrid::init()
{
    // Several tests expect two columns without choosing a class, so this has to happen before they
    // build their grid.
    setWindowClass(WindowStateManagerment::Narrow);
}

void TestPagedGrid::placement_data()
{
    QTest::addColumn<int>("windowClass");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("lines");

    // The last column has one digit per entry. By rows, 0 marks the last row in use on a page: 4
    // and 5 end the first page and 6 is alone on the second, which gives 1111000.
    QTest::newRow("seven, 3 rows, 2 columns, by rows") << 1 << 7 << 3 << 1 << "0 1/2 3/4 5 | 6 f/. ./. ." << "1111000";
    // By columns the digit depends on the place within the column: 2 and 5 are the third of 3 rows
    // and get 0, while 6 gets 1 although nothing stands below it.
    QTest::newRow("seven, 3 rows, 2 columns, by columns") << 1 << 7 << 3 << 2 << "0 3/1 4/2 5 | 6 f/. ./. ." << "1101101";
    QTest::newRow("six fill one page by rows") << 2 << 6 << 3 << 1 << "0 1/2 3/4 5" << "111100";
    QTest::newRow("class 3: three columns") << 3 << 7 << 3 << 1 << "0 1 2/3 4 5/6 f f" << "1111110";
    // Two rows of five hold ten entries, so 10 and 11 open a second page. Fillers complete only
    // the row that has entries; the row below stays empty.
    QTest::newRow("class 4: five columns, two rows") << 4 << 12 << 2 << 1
                                                     << "0 1 2 3 4/5 6 7 8 9 | 10 11 f f f/. . . . ." << "111110000000";
    // Entry 6 starts the fourth column. The fifth column, which has no entry, gets a filler in the
    // first row, and the cell below 6 stays empty.
    QTest::newRow("class 5 by columns") << 5 << 7 << 2 << 2 << "0 2 4 6 f/1 3 5 . ." << "1010101";
    QTest::newRow("a single entry") << 1 << 1 << 3 << 1 << "0 f/. ./. ." << "0";
}

void TestPagedGrid::placement()
{
    QFETCH(int, windowClass);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(int, orientation);
    Paged paged(nullptr, makeEntries(count), rows, Paged::ListOrientation(orientation), Paged::ItemWidget);
    // Nothing laid out before a setter asks.
    QCOMPARE(paged.switchPageWidget()->getWidgetList().size(), 0);
    // The grid was built under Narrow, so the expected columns show that it follows a class set
    // after construction.
    setWindowClass(windowClass);
    QCOMPARE(paged.getCount(), count);
    paged.setRow(rows);
    QTEST(pagesText(paged), "pages");
    QTEST(lineStates(paged.entries()), "lines");
    // The size policy tells the two ways in apart: entries given to the constructor are Preferred,
    // those given to setWidgetList() are Ignored.
    for (AppApplicationItem *entry : paged.entries())
        QCOMPARE(entry->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    paged.setWidgetList(makeEntries(count));
    QTEST(pagesText(paged), "pages");
    for (AppApplicationItem *entry : paged.entries())
        QCOMPARE(entry->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    auto *grid = qobject_cast<QGridLayout *>(paged.switchPageWidget()->getWidgetList().first()->layout());
    QCOMPARE(grid->horizontalSpacing(), 20);
    QCOMPARE(grid->verticalSpacing(), 0);
}

void TestPagedGrid::otherOrientationsLeaveTheLines()
{
    // Orientation 0 is neither of the values 1 and 2 used in the placement table. Entries are
    // still placed from the first cell on, but their lines are not touched.
    Paged paged(nullptr, makeEntries(3), 3, Paged::ListOrientation(0), Paged::ItemWidget);
    paged.setRow(3);
    for (AppApplicationItem *entry : paged.entries())
        QCOMPARE(static_cast<GridEntry *>(entry)->lineCalls(), 0);
    auto *grid = qobject_cast<QGridLayout *>(paged.switchPageWidget()->getWidgetList().first()->layout());
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), paged.entries().first());
}

void TestPagedGrid::rowsBelowOneMeanThree()
{
    // Built with 2 rows, so the 3 read below can be neither the old value nor the 0 passed in.
    Paged paged(nullptr, makeEntries(7), 2, Paged::OrientationRows, Paged::ItemWidget);
    paged.setRow(0);
    QCOMPARE(paged.rowCount(), 3);
    QCOMPARE(pagesText(paged), QStringLiteral("0 1/2 3/4 5 | 6 f/. ./. ."));
}

void TestPagedGrid::aClassWithTheSameCountKeepsThePages()
{
    Paged paged(nullptr, makeEntries(7), 3, Paged::OrientationRows, Paged::ItemWidget);
    paged.setRow(3);
    // Comparing page pointers shows whether pages were rebuilt; equal texts would not. Narrow and
    // Compact both give two columns.
    const QList<QWidget *> before = paged.switchPageWidget()->getWidgetList();
    setWindowClass(WindowStateManagerment::Compact);
    QCOMPARE(paged.switchPageWidget()->getWidgetList(), before);
    setWindowClass(WindowStateManagerment::Medium);
    QCOMPARE(paged.columnCount(), 3);
    QCOMPARE(pagesText(paged), QStringLiteral("0 1 2/3 4 5/6 f f"));
    // Counts set later count from the next choice on.
    paged.setBiglColumnCount(4);
    paged.setMiddlelColumnCount(2);
    QCOMPARE(paged.columnCount(), 3);
    // This class change is the next choice: the big count of 4 applies, and seven entries fill one
    // row and three cells of the second.
    setWindowClass(WindowStateManagerment::ExtraWide);
    QCOMPARE(pagesText(paged), QStringLiteral("0 1 2 3/4 5 6 f/. . . ."));
}

void TestPagedGrid::newListDeletesTheOldEntries()
{
    Paged paged(nullptr, makeEntries(4), 3, Paged::OrientationRows, Paged::ItemWidget);
    paged.setRow(3);
    // A QPointer turns null when its object dies. No events are sent before the check, so the old
    // entries must be gone by the time setWidgetList() returns.
    QList<QPointer<AppApplicationItem>> old;
    for (AppApplicationItem *entry : paged.entries())
        old.append(entry);
    // Numbering from 10 keeps the new entries apart from the old 0 to 3 in the page text.
    paged.setWidgetList(makeEntries(2, 100, 10));
    for (const QPointer<AppApplicationItem> &entry : old)
        QVERIFY(entry.isNull());
    QCOMPARE(pagesText(paged), QStringLiteral("10 11/. ./. ."));
    // An empty list lays nothing out: the carousel keeps its pages.
    const QList<QWidget *> pages = paged.switchPageWidget()->getWidgetList();
    paged.setWidgetList({});
    QCOMPARE(paged.getCount(), 0);
    QCOMPARE(paged.switchPageWidget()->getWidgetList(), pages);
}

void TestPagedGrid::refreshKeepsTheOldEntries()
{
    QList<AppApplicationItem *> first = makeEntries(3);
    auto paged = std::make_unique<Paged>(nullptr, first, 3, Paged::OrientationRows, Paged::ItemWidget);
    paged->resize(600, 400);
    paged->setRow(3);
    QList<QPointer<AppApplicationItem>> old(first.begin(), first.end());
    paged->setWidgetListRefresh(makeEntries(2, 100, 10));
    // A deletion put off with deleteLater() happens only when its event is delivered, so it is
    // forced here, before the entries are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<AppApplicationItem> &entry : old) {
        QVERIFY(!entry.isNull());
        // Staying children of the grid is what lets Qt delete the unplaced entries together with
        // it at the end.
        QCOMPARE(entry->parentWidget(), paged.get());
        QVERIFY(entry->isHidden());
    }
    QCOMPARE(pagesText(*paged), QStringLiteral("10 11/. ./. ."));
    QCOMPARE(paged->size(), QSize(600, 400));
    // Handed in again, they are placed and shown.
    paged->setWidgetListRefresh(first);
    QCOMPARE(pagesText(*paged), QStringLiteral("0 1/2 f/. ."));
    QVERIFY(!first.first()->isHidden());
    // The grid goes with every entry it kept.
    paged.reset();
    for (const QPointer<AppApplicationItem> &entry : old)
        QVERIFY(entry.isNull());
}

void TestPagedGrid::otherItemTypesKeepEverything()
{
    QList<AppApplicationItem *> entries = makeEntries(3);
    Paged paged(nullptr, entries, 3, Paged::OrientationRows, Paged::ItemOther);
    paged.setRow(3);
    QCOMPARE(paged.switchPageWidget()->getWidgetList().size(), 0);
    QList<AppApplicationItem *> other = makeEntries(2);
    paged.setWidgetList(other);
    QCOMPARE(paged.entries(), entries);
    // The grid did not take the second list, so it still belongs to the test.
    qDeleteAll(other);
}

void TestPagedGrid::firstPageOnlyHidesTheArrows()
{
    Paged paged(nullptr, makeEntries(7), 3, Paged::OrientationRows, Paged::ItemWidget);
    paged.setSwitchBtnLayoutMargin(0, AppApplicationItem::upLineSpcing, 0, 0);
    paged.setAdapterType(Paged::AdapterAllPages);
    SwitchPageWidget *carousel = paged.switchPageWidget();
    // The grid is never shown here, so isVisible() would be false for its children in either case;
    // isHidden() tells whether the arrow itself was hidden.
    QVERIFY(!carousel->button(SwitchPageWidget::OrientationRight)->isHidden());
    paged.setAdapterType(Paged::AdapterFirstPageOnly);
    // Both pages remain, six entries and one; the adapter type changes only the arrows.
    QCOMPARE(carousel->getWidgetList().size(), 2);
    QVERIFY(carousel->button(SwitchPageWidget::OrientationRight)->isHidden());
    QVERIFY(carousel->button(SwitchPageWidget::OrientationLeft)->isHidden());
    paged.setAdapterType(Paged::AdapterAllPages);
    QVERIFY(!carousel->button(SwitchPageWidget::OrientationRight)->isHidden());
}

void TestPagedGrid::carouselAsksForMore()
{
    // Six entries fit a page of 3 rows and 2 columns, so 13 make pages of 6, 6 and 1.
    Paged paged(nullptr, makeEntries(13), 3, Paged::OrientationRows, Paged::ItemWidget);
    paged.setRow(3);
    QSignalSpy fetches(&paged, &Paged::fetchData);
    SwitchPageWidget *carousel = paged.switchPageWidget();
    // Without an animation the index has already changed when the click slot returns.
    carousel->setAnimationType(SwitchPage::AnimationNone);
    // Three pages, moved at once: the second page does not reach the last.
    carousel->slot_rightButtonClicked();
    QCOMPARE(carousel->getCurrentIndex(), 1);
    QCOMPARE(fetches.size(), 0);
    carousel->slot_rightButtonClicked();
    QCOMPARE(carousel->getCurrentIndex(), 2);
    QCOMPARE(fetches.size(), 1);
}

void TestPagedGrid::pictures()
{
    Paged paged(nullptr, makeEntries(7, 90), 3, Paged::OrientationRows, Paged::ItemWidget);
    paged.setSwitchBtnLayoutMargin(0, AppApplicationItem::upLineSpcing, 0, 0);
    paged.setRow(3);
    paged.resize(640, 300);
    paged.show();
    // Wait until the window is on screen, so that the pictures show the laid-out widget.
    QVERIFY(QTest::qWaitForWindowExposed(&paged));
    QVERIFY(WidgetPictures::saveInBothPalettes(&paged, QStringLiteral("pagedgrid-first-page")));
    paged.switchPageWidget()->setCurrentIndex(1);
    QVERIFY(WidgetPictures::saveInBothPalettes(&paged, QStringLiteral("pagedgrid-last-page-with-filler")));
}

// The class uses Q_OBJECT inside a source file, so its generated moc code is included at the end.
QTEST_MAIN(TestPagedGrid)
#include "tst_pagedgrid.moc"
