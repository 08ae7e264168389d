/*
 * Drives an App3AdapterScrollListWidget at a width of 980 and checks its columns, cell widths,
 * heights and requests for more entries. Placement is a plain table, while heights, fetching and
 * row changes are scripts of steps: runSteps() is handed apply(), which turns an input text into
 * calls on the grid, and a second function that describes the outcome as text. Before each test
 * init() sets the Medium class and builds a new grid with spies on fetchMore and heightChanged.
 * Class changes reach the grid through queued events, so those must be sent before its columns are
 * read.
 */
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "gridentries.h"
#include "widgetpictures.h"

#include "common/windowstatemanagerment.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/customspinner.h"

#include <rvk/widget/dlistview.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <cmath>
#include <memory>

using Grid = App3AdapterScrollListWidget;

namespace {

using WindowSize = WindowStateManagerment::WindowSize;

// Takes a plain number so that the placement table can also pass 0, the class that is not set yet.
void setWindowClass(int windowClass)
{
    WindowStateManagerment::instance()->setWindowState(static_cast<WindowSize>(windowClass));
    // The grid hears the class queued.
    QCoreApplication::sendPostedEvents();
}

// Each entry's number is its index in the list, and the heights may differ, which lets placement()
// show whose height a row takes.
QList<AppApplicationItem *> entriesOfHeights(const QList<int> &heights)
{
    QList<AppApplicationItem *> entries;
    for (int i = 0; i < heights.size(); ++i)
        entries.append(new GridEntry(i, heights.at(i)));
    return entries;
}

QString cellWidths(const QStandardItemModel *model)
{
    QStringList widths;
    for (int row = 0; row < model->rowCount(); ++row)
        widths << QString::number(model->index(row, 0).data(Qt::SizeHintRole).toSize().width());
    // One number in the result means that all rows share a width; differing widths would appear
    // joined by commas and fail the comparison.
    widths.removeDuplicates();
    return widths.join(QLatin1Char(','));
}

QString accessibleTexts(const QStandardItemModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, 0).data(Qt::AccessibleTextRole).toString();
        // Keeps what follows the first underscore, so a text ending in "_2" gives "2". Without an
        // underscore indexOf() returns -1 and the whole text is kept. The dash makes a row without
        // a text visible in the joined result.
        texts << (text.isEmpty() ? QStringLiteral("-") : text.mid(text.indexOf(QLatin1Char('_')) + 1));
    }
    return texts.join(QLatin1Char(','));
}

} // namespace

// The responsive grid: its columns follow the main window's size class, it
// sizes itself to its rows and asks for more entries near its end.
class TestResponsiveGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void heights_data();
    void heights();
    void fetchMore_data();
    void fetchMore();
    void rows_data();
    void rows();
    void aClassChangeLaysOutAtTheSameWidth();
    void otherItemTypesPlaceNothing();
    void pictures();

private:
    // Replaces the current grid, for tests that need another item type than the one init() builds.
    void build(Grid::ItemType type = Grid::ItemWidget);
    void apply(const QString &input);
    QString state(const QString &expected) const;
    // The frame takes room above and below the rows, hence twice its width. It is read from the
    // view, so the expected heights hold for any style.
    int frame() const { return 2 * m_grid->listView()->frameWidth(); }

    // Declared before the spies, so it is destroyed after them.
    std::unique_ptr<Grid> m_grid;
    std::unique_ptr<QSignalSpy> m_fetches;
    std::unique_ptr<QSignalSpy> m_heights;
};

void TestResponsiveGrid::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestResponsiveGrid::init()
{
    // Set before build(), so that a new grid starts with three columns.
    setWindowClass(WindowStateManagerment::Medium);
    build();
}

void TestResponsiveGrid::cleanup()
{
    // The spies watch the grid, so they go first.
    m_heights.reset();
    m_fetches.reset();
    m_grid.reset();
}

void TestResponsiveGrid::build(Grid::ItemType type)
{
    // init() has already built a grid by the time a test calls this itself.
    cleanup();
    m_grid = std::make_unique<Grid>(nullptr, true, type);
    // The width decides the cell widths in the placement table; the height is replaced once a list
    // is set.
    m_grid->resize(980, 10);
    // Both spies start after construction and the first resize, so signals sent by then are not
    // counted.
    m_fetches = std::make_unique<QSignalSpy>(m_grid.get(), &Grid::fetchMore);
    m_heights = std::make_unique<QSignalSpy>(m_grid.get(), &Grid::heightChanged);
}

void TestResponsiveGrid::placement_data()
{
    QTest::addColumn<int>("windowClass");
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("rowsHeight"); // without the list's frame

    const QList<int> seven(7, 100);
    // Cells share 960 of the 980 pixels: 3 of 320, 2 of 480 or 5 of 192. The digits mark with 0
    // the entries of the last row, here just entry 6, and three rows of 100 need 300.
    QTest::newRow("seven in three columns: the last row begins at 6") << 3 << seven << 3 << "1111110" << "320" << 300;
    QTest::newRow("six in three columns: the last row begins at 3") << 3 << QList<int>(6, 100) << 3 << "111000" << "320" << 200;
    // With a single row the first entry's 80 does not count; the last entry's 120 does.
    QTest::newRow("one row takes the last entry's height") << 3 << QList<int>{80, 120} << 3 << "00" << "320" << 120;
    QTest::newRow("a single entry") << 3 << QList<int>{90} << 3 << "0" << "320" << 90;
    // Five entries in three columns make two rows: the upper one takes 110 from the first entry,
    // the last one 70 from the last entry, 180 together.
    QTest::newRow("first row's height for the upper rows") << 3 << QList<int>{110, 100, 100, 100, 70} << 3 << "11100" << "320" << 180;
    QTest::newRow("class 1: small count") << 1 << seven << 2 << "1111110" << "480" << 400;
    QTest::newRow("class 2: small count") << 2 << QList<int>(4, 100) << 2 << "1100" << "480" << 200;
    QTest::newRow("class not set yet: small count") << 0 << QList<int>(3, 100) << 2 << "110" << "480" << 200;
    // Seven entries in five columns make two rows, and the last begins at 5.
    QTest::newRow("class 4 at 980: cells of 192") << 4 << seven << 5 << "1111100" << "192" << 200;
    QTest::newRow("class 5: big count") << 5 << QList<int>(10, 100) << 5 << "1111100000" << "192" << 200;
}

void TestResponsiveGrid::placement()
{
    QFETCH(int, windowClass);
    QFETCH(QList<int>, heights);
    setWindowClass(windowClass);

    m_grid->setWidgetList(entriesOfHeights(heights), false);
    QTEST(m_grid->getCurrentColumn(), "columns");
    QTEST(lineStates(m_grid->entries()), "lines");
    QTEST(cellWidths(m_grid->model()), "cells");
    QFETCH(int, rowsHeight);
    // The grid's own figure, its widget height and the view's height have to agree when no spinner
    // is shown. These are absolute numbers, whereas the scripts in heights_data() measure against
    // listHeight().
    QCOMPARE(m_grid->listHeight(), rowsHeight + frame());
    QCOMPARE(m_grid->height(), rowsHeight + frame());
    QCOMPARE(m_grid->listView()->height(), rowsHeight + frame());
    // The item height is that of the first entry, even where the last entry decides the height of
    // a row.
    QCOMPARE(m_grid->getItemHeight(), heights.first());
    QCOMPARE(m_grid->getAllCount(), heights.size());
}

void TestResponsiveGrid::heights_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // States: the grid's height, the list's height and the last heightChanged
    // as "old>new"; "R" is the rows' height plus the frame. The grid starts at
    // height 0: stopping its spinner at construction sized it.
    QTest::newRow("policy 1: the spinner adds 30") << QList<Step>{
        {"list 6", "grid R, list R, signal 0>R"},
        {"spinner on", "grid R+30, list R, signal R>R+30"},
        {"spinner off", "grid R, list R, signal R+30>R"},
        {"suitable", "R"},
    };
    // Under policy 0 starting the spinner still reports a height, but the same one: R>R. The
    // maximum of 0 shows in the height once the spinner is stopped, while listHeight() still gives
    // the rows' height that R stands for.
    QTest::newRow("policy 0: maximum 0 collapses, the spinner does not count") << QList<Step>{
        {"policy 0", "-"},
        {"list 6", "grid R, list -, signal 0>R"},
        {"spinner on", "grid R, list -, signal R>R"},
        {"max row 0", "-"},
        {"spinner off", "grid 0, list -, signal R>0"},
        {"suitable", "0"},
    };
    QTest::newRow("policy 0: a negative maximum sets no limit") << QList<Step>{
        {"policy 0", "-"},
        {"max row -1", "vertical policy Ignored"},
        {"list 6", "grid R, list -, signal 0>R"},
        {"max row 2", "vertical policy Fixed"},
    };
    // These entries are 117 high with their line and 100 without. Seven in three columns give two
    // rows with lines and a last one without: 2*117+100.
    QTest::newRow("entries whose lines change their height") << QList<Step>{
        {"tall list 7", "grid 2*117+100+F, list 2*117+100+F, signal 0>2*117+100+F"},
    };
    // state() reads a missing signal as 0>0 too, so the first step holds whether or not the empty
    // list sends one.
    QTest::newRow("an empty list needs no room") << QList<Step>{
        {"list 0", "grid 0, list 0, signal 0>0"},
        {"list 3", "grid R, list R, signal 0>R"},
    };
}

void TestResponsiveGrid::heights()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { apply(input); },
             [this](const QString &expected) { return state(expected); });
}

void TestResponsiveGrid::fetchMore_data()
{
    // The fetched numbers are the arguments of all fetchMore signals since the grid was built, so
    // they add up from step to step. Each is the entry count at that moment, and reaching the end
    // again while the spinner runs asks once more.
    QTest::addColumn<QList<Step>>("steps");
    // "edge" is the scroll bar's maximum less half the grid's height.
    QTest::newRow("within half the height of the end, with more pages") << QList<Step>{
        {"list 6 more", "spinner off, fetched -"},
        {"scroll edge-1", "spinner off, fetched -"},
        {"scroll edge", "spinner on, fetched 6"},
        {"scroll max", "spinner on, fetched 6,6"},
        {"scroll 0", "spinner off, fetched 6,6"},
        {"add 3 last", "spinner off, fetched 6,6"},
        {"scroll max", "spinner off, fetched 6,6"},
    };
    // "scroll" calls the grid's slot directly; "drag" goes through the bar's signal and so also
    // covers the connection between them.
    QTest::newRow("the list's scroll bar reports to the grid") << QList<Step>{
        {"list 6 more", "spinner off, fetched -"},
        {"drag max", "spinner on, fetched 6"},
    };
    QTest::newRow("no more pages") << QList<Step>{
        {"list 6 last", "spinner off, fetched -"},
        {"scroll max", "spinner off, fetched -"},
    };
    // Six entries against a maximum of 6 stop the request and hide a running spinner. Raising the
    // maximum to 2000 lets the same scroll position ask again.
    QTest::newRow("at the maximum count scrolling only hides the spinner") << QList<Step>{
        {"list 6 more", "-"},
        {"spinner on", "-"},
        {"max count 6", "-"},
        {"scroll max", "spinner off, fetched -"},
        {"max count 2000", "-"},
        {"scroll max", "spinner on, fetched 6"},
    };
    // Turning the spinner off hides a running one and also stops the requests, even at the end
    // with more pages to come.
    QTest::newRow("without a spinner wanted nothing is asked") << QList<Step>{
        {"list 6 more", "-"},
        {"spinner on", "spinner on, fetched -"},
        {"no spinner", "spinner off, fetched -"},
        {"scroll max", "spinner off, fetched -"},
    };
}

void TestResponsiveGrid::fetchMore()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { apply(input); },
             [this](const QString &expected) { return state(expected); });
}

void TestResponsiveGrid::rows_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // States: the entries' numbers in row order, then the rows' accessible
    // numbers ("-" for a row without one), then the count.
    QTest::newRow("a list and an added list number on") << QList<Step>{
        {"list 3", "0,1,2 | 0,1,2 | 3"},
        {"add 2", "0,1,2,3,4 | 0,1,2,3,4 | 5"},
    };
    QTest::newRow("clear and add numbers from 0 again") << QList<Step>{
        {"list 3", "0,1,2 | 0,1,2 | 3"},
        {"clear", " |  | 0"},
        {"add 2", "0,1 | 0,1 | 2"},
    };
    // Rows count from 0, so 3 is just past the end of three entries. Removing row 1 leaves the
    // other rows' accessible numbers as they were: 0,2.
    QTest::newRow("removing past the last row changes nothing") << QList<Step>{
        {"list 3", "0,1,2 | 0,1,2 | 3"},
        {"remove 3", "0,1,2 | 0,1,2 | 3"},
        {"remove 1", "0,2 | 0,2 | 2"},
    };
    // The inserted entry carries the number 100. Row 9 lies beyond the end, so the entry is
    // appended.
    QTest::newRow("one entry inserted without accessible text") << QList<Step>{
        {"list 3", "0,1,2 | 0,1,2 | 3"},
        {"insert 1", "0,100,1,2 | 0,-,1,2 | 4"},
        {"insert 9", "0,100,1,2,100 | 0,-,1,2,- | 5"},
    };
}

void TestResponsiveGrid::rows()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { apply(input); },
             [this](const QString &) {
                 // The expected text is ignored, as this state has a single form. The cast holds
                 // because apply() puts only GridEntry objects into the grid.
                 QStringList numbers;
                 for (AppApplicationItem *entry : m_grid->entries())
                     numbers << QString::number(static_cast<GridEntry *>(entry)->number());
                 return QStringLiteral("%1 | %2 | %3")
                     .arg(numbers.join(QLatin1Char(',')), accessibleTexts(m_grid->model()))
                     .arg(m_grid->getAllCount());
             });
}

// Runs one input of a script. "suitable" does nothing by itself; it gives state() a step in which
// to read the suitable height.
void TestResponsiveGrid::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    QScrollBar *bar = m_grid->listView()->verticalScrollBar();
    auto scrollValue = [this, bar](const QString &where) {
        // The view sets its bar's range when it lays out, so the range is set again for each
        // scroll step to give known numbers.
        bar->setRange(0, 1000);
        // A grid 200 high gives 1000 - 100 = 900 as the first value that asks for more. Rounding
        // up keeps "edge" at or above the limit for odd heights: 201 gives 899.5, hence 900. The
        // height is read anew each time because a running spinner can add 30 to it.
        const int edge = int(std::ceil(bar->maximum() - m_grid->height() * 0.5));
        if (where == QLatin1String("edge"))
            return edge;
        if (where == QLatin1String("edge-1"))
            return edge - 1;
        if (where == QLatin1String("max"))
            return bar->maximum();
        return where.toInt();
    };
    if (verb == QLatin1String("list") || verb == QLatin1String("tall")) {
        const bool tall = verb == QLatin1String("tall");
        // The count is the third word in "tall list 7" but the second in "list 6 more".
        const int count = words.value(tall ? 2 : 1).toInt();
        QList<AppApplicationItem *> entries;
        for (int i = 0; i < count; ++i)
            entries.append(tall ? new GridEntry(i, 117, 100) : new GridEntry(i, 100));
        m_grid->setWidgetList(entries, words.value(2) == QLatin1String("more"));
    } else if (verb == QLatin1String("add")) {
        // Numbering goes on from the present count, so after "clear" it starts at 0 again.
        const int first = m_grid->entries().size();
        m_grid->addWidgetList(makeEntries(words.value(1).toInt(), 100, first), words.value(2) == QLatin1String("more"));
    } else if (verb == QLatin1String("insert")) {
        m_grid->addItem(words.value(1).toInt(), new GridEntry(100, 100));
    } else if (verb == QLatin1String("remove")) {
        m_grid->removeItem(words.value(1).toInt());
    } else if (verb == QLatin1String("clear")) {
        m_grid->clear();
    } else if (input == QLatin1String("spinner on")) {
        m_grid->startSpinner();
    } else if (input == QLatin1String("spinner off")) {
        m_grid->stopSpinner();
    } else if (input == QLatin1String("no spinner")) {
        m_grid->setNeedSpinner(false);
    } else if (verb == QLatin1String("policy")) {
        m_grid->setHeightPolicy(static_cast<Grid::HeightPolicy>(words.value(1).toInt()));
    } else if (input.startsWith(QLatin1String("max row "))) {
        m_grid->setMaxRow(words.value(2).toInt());
    } else if (input.startsWith(QLatin1String("max count "))) {
        m_grid->setMaxCount(words.value(2).toInt());
    } else if (verb == QLatin1String("scroll")) {
        m_grid->slotScrollBarValueChanged(scrollValue(words.value(1)));
    } else if (verb == QLatin1String("drag")) {
        // The bar's own report, without the view clamping the test's range.
        Q_EMIT bar->valueChanged(scrollValue(words.value(1)));
    } else if (verb == QLatin1String("suitable")) {
    } else {
        // QFAIL returns from this function only, before the events below are sent.
        QFAIL(qPrintable(QStringLiteral("unknown input: ") + input));
    }
    // Queued layouts run before the state is read.
    QCoreApplication::sendPostedEvents(m_grid.get(), QEvent::MetaCall);
    // Objects given to deleteLater() are destroyed here, so that they cannot affect the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The beginning of the expected text selects what is reported. Where it holds placeholders, a
// match returns the expected text itself and a mismatch returns the real numbers, which then show
// up in the failure.
QString TestResponsiveGrid::state(const QString &expected) const
{
    // Replace R (the rows' height with the frame) and F (the frame) by numbers.
    auto value = [this](QString text) {
        const int rows = m_grid->listHeight();
        // Longer patterns go first: replacing R alone would turn "R+30" into "202+30", which
        // matches no height. With rows of 202, "R>R+30" becomes "202>232".
        text.replace(QLatin1String("2*117+100+F"), QString::number(2 * 117 + 100 + frame()));
        text.replace(QLatin1String("R+30"), QString::number(rows + 30));
        text.replace(QLatin1Char('R'), QString::number(rows));
        text.replace(QLatin1Char('F'), QString::number(frame()));
        return text;
    };
    const QString wanted = value(expected);
    if (expected.startsWith(QLatin1String("spinner"))) {
        QStringList fetched;
        for (const QList<QVariant> &call : *m_fetches)
            fetched << call.value(0).toString();
        // isHidden() works although the grid is not shown in these tests; isVisible() would be
        // false for its children throughout.
        return QStringLiteral("spinner %1, fetched %2")
            .arg(m_grid->spinner()->isHidden() ? QStringLiteral("off") : QStringLiteral("on"),
                 fetched.isEmpty() ? QStringLiteral("-") : fetched.join(QLatin1Char(',')));
    }
    // Answered with fixed texts and without the replaced one, because "Fixed" contains an F that
    // the replacement above turns into a number.
    if (expected.startsWith(QLatin1String("vertical policy"))) {
        return m_grid->sizePolicy().verticalPolicy() == QSizePolicy::Ignored ? QStringLiteral("vertical policy Ignored")
                                                                             : QStringLiteral("vertical policy Fixed");
    }
    if (!expected.startsWith(QLatin1String("grid")))
        return QString::number(m_grid->getCurrentSuitableHeight()) == wanted ? expected : QString::number(m_grid->getCurrentSuitableHeight());
    // Only the latest heightChanged counts. With none recorded both values read as 0.
    const QList<QVariant> last = m_heights->isEmpty() ? QList<QVariant>() : m_heights->last();
    const QString list = expected.contains(QLatin1String("list -")) ? QStringLiteral("-")
                                                                   : QString::number(m_grid->listView()->height());
    const QString actual = QStringLiteral("grid %1, list %2, signal %3>%4")
                               .arg(m_grid->height())
                               .arg(list)
                               .arg(last.value(0).toInt())
                               .arg(last.value(1).toInt());
    return actual == wanted ? expected : actual;
}

void TestResponsiveGrid::aClassChangeLaysOutAtTheSameWidth()
{
    m_grid->setWidgetList(makeEntries(7), false);
    QCOMPARE(m_grid->getCurrentColumn(), 3);
    QCOMPARE(lineStates(m_grid->entries()), QStringLiteral("1111110"));
    // Set directly instead of through setWindowClass(), which would send the queued events at once
    // and hide the delay checked next.
    WindowStateManagerment::instance()->setWindowState(WindowStateManagerment::Wide);
    // Heard queued: nothing yet.
    QCOMPARE(m_grid->getCurrentColumn(), 3);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_grid->getCurrentColumn(), 5);
    QCOMPARE(lineStates(m_grid->entries()), QStringLiteral("1111100"));
    QCOMPARE(cellWidths(m_grid->model()), QStringLiteral("192"));

    // New counts leave the present five columns alone and apply at the next class change, where
    // Narrow takes the small count of 4.
    m_grid->setSmallColumn(4);
    m_grid->setMiddleColumn(6);
    m_grid->setBigColumn(7);
    QCOMPARE(m_grid->getCurrentColumn(), 5);
    setWindowClass(WindowStateManagerment::Narrow);
    QCOMPARE(m_grid->getCurrentColumn(), 4);
    QCOMPARE(QList<int>({m_grid->getSmallColumn(), m_grid->getMiddleColumn(), m_grid->getBigColumn()}),
             QList<int>({4, 6, 7}));
}

void TestResponsiveGrid::otherItemTypesPlaceNothing()
{
    // Replaces the grid from init(), whose item type does place entries.
    build(Grid::ItemOther);
    QList<AppApplicationItem *> entries = makeEntries(3);
    m_grid->setWidgetList(entries, true);
    m_grid->addWidgetList(makeEntries(2), true);
    QCOMPARE(m_grid->getAllCount(), 0);
    QCOMPARE(m_grid->model()->rowCount(), 0);
    // With no entry placed there is no height to report, and -1 says so.
    QCOMPARE(m_grid->getItemHeight(), -1);
    qDeleteAll(entries);
}

void TestResponsiveGrid::pictures()
{
    m_grid->setWidgetList(makeEntries(7, 100), true);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_grid.get(), QStringLiteral("responsivegrid-seven-in-three")));
    m_grid->startSpinner();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_grid.get(), QStringLiteral("responsivegrid-fetching")));
    // Stopped again so that the last picture shows five columns without the spinner.
    // setWindowClass() sends the queued events, so the new layout is in place before the picture
    // is taken.
    m_grid->stopSpinner();
    setWindowClass(WindowStateManagerment::Wide);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_grid.get(), QStringLiteral("responsivegrid-seven-in-five")));
}

QTEST_MAIN(TestResponsiveGrid)
#include "tst_responsivegrid.moc"
