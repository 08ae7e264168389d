/*
 * Drives the comment filter box and its drop-down list with mouse, key and focus events, then
 * checks the chosen row, the texts, the tool tips and the signal. Each test builds its own
 * FilterWindow, and give() turns short phrases into QTest events on the box or on the viewport of
 * the list. script() replays a table of such phrases and compares the state they leave behind with
 * the columns of the table row. Tests that depend on focus, visibility or tool tips show the
 * window first and wait for it, while the others work on a window that is never shown.
 */
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/comments/commentcombobox.h"

#include <rvk/widget/dlistview.h>

#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

namespace {

// The position in this list is the filter value: startsOnAllComments() checks that row n of the
// model carries n together with the text at n, so a change of order has to be made in the widget
// and here alike.
const QStringList kTexts = {QStringLiteral("All Comments"), QStringLiteral("Current Version"),
                            QStringLiteral("Current System"), QStringLiteral("Current Architechture")};

// A window with the filter box near its top left and room below it for the
// list, as the comment area gives it, and a field to take the focus away.
struct FilterWindow
{
    // Parent of box and other, which are therefore deleted with it. Nothing here needs a delete of
    // its own.
    QWidget window;
    CommentComboBox *box = nullptr;
    QLineEdit *other = nullptr;

    FilterWindow()
    {
        window.resize(300, 240);
        box = new CommentComboBox(&window);
        box->move(20, 20);
        other = new QLineEdit(&window);
        other->setGeometry(170, 20, 100, 28);
    }

    // The cast is unchecked, and the result is null once the list has been deleted elsewhere, as
    // at the end of boxGoesWithItsList(). view() must not be called then.
    CommentComboBoxWidget *list() const { return static_cast<CommentComboBoxWidget *>(box->dropListWidget()); }
    Rvk::Widget::DListView *view() const { return list()->listView(); }
    // The point is in viewport coordinates, so events that use it have to go to view()->viewport()
    // and not to the view or the window.
    QPoint rowCentre(int row) const
    {
        return view()->visualRect(view()->model()->index(row, 0)).center();
    }
};

// One input of a script: "click box", "click arrow", "double-click box",
// "click row <n>", "key <Down|Up|End|Tab|Escape>", "focus away".
void give(FilterWindow &f, const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    // Phrases are matched whole where they take no argument, and word by word where a row or a key
    // name follows.
    if (input == QLatin1String("click box")) {
        QTest::mouseClick(f.box, Qt::LeftButton, {}, f.box->rect().center());
    } else if (input == QLatin1String("click arrow")) {
        // The arrow lets presses through: the box is what lies under it.
        const QPoint arrow(f.box->width() - 16, f.box->height() / 2);
        // QTest sends the click straight to the box, even if a child covers that point. Without
        // this check the script would pass with an arrow that swallows presses. For the 130 by 28
        // box the point is (114, 14).
        QWidget *under = f.box->childAt(arrow);
        QVERIFY2(!under, "the arrow takes the press itself");
        QTest::mouseClick(f.box, Qt::LeftButton, {}, arrow);
    } else if (input == QLatin1String("double-click box")) {
        QTest::mouseDClick(f.box, Qt::LeftButton, {}, f.box->rect().center());
    } else if (words.first() == QLatin1String("click") && words.value(1) == QLatin1String("row")) {
        // A phrase without a number would read as row 0, since toInt() gives 0 for an empty word.
        QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, f.rowCentre(words.value(2).toInt()));
    } else if (words.first() == QLatin1String("key")) {
        const QString name = words.value(1);
        // Every name not listed falls through to Escape, so a new key needs a branch of its own
        // here.
        const Qt::Key key = name == QLatin1String("Down") ? Qt::Key_Down
            : name == QLatin1String("Up")                 ? Qt::Key_Up
            : name == QLatin1String("End")                ? Qt::Key_End
            : name == QLatin1String("Tab")                ? Qt::Key_Tab
                                                          : Qt::Key_Escape;
        // Keys go to the box even while the list is open, so the scripts check that the box itself
        // acts on them.
        QTest::keyClick(f.box, key);
    } else if (input == QLatin1String("focus away")) {
        // Focus moves only within an active window, which is why script() waits for activation and
        // not just for exposure.
        f.other->setFocus(Qt::MouseFocusReason);
    } else {
        QFAIL(qPrintable(QStringLiteral("no such input: ") + input));
    }
}

// Takes the first argument of each emission in the order they came, so picking row 3 and then row
// 1 gives {3, 1}. Repeated values are kept.
QList<int> valuesOf(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &signal : spy)
        values.append(signal.first().toInt());
    return values;
}

} // namespace

// The comment filter: a box, the list below it, one signal per choice.
class TestCommentFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WidgetKit::useToolkitStyle(); }
    void startsOnAllComments();
    void script_data();
    void script();
    void listOpensBelowTheBox();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void longTextsAreShortened();
    void boxGoesWithItsList();
    void looks();
};

void TestCommentFilter::startsOnAllComments()
{
    FilterWindow f;
    QCOMPARE(f.box->filterType(), 0);
    QCOMPARE(f.box->text(), QStringLiteral("All Comments"));
    // The window is not shown in this test, so isVisible() would be false for any child.
    // isHidden() asks about the list's own state.
    QVERIFY(f.list()->isHidden());
    QCOMPARE(f.view()->model()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        // value() gives the pair {0, empty} if the model holds another type. Row 0 would still
        // pass the number check then, but not the text check.
        const auto pair = f.view()->model()->index(row, 0).data().value<std::pair<int, QString>>();
        QCOMPARE(pair.first, row);
        QCOMPARE(pair.second, kTexts.at(row));
    }
    QCOMPARE(f.view()->currentIndex().row(), 0);
}

void TestCommentFilter::script_data()
{
    // The inputs run in order in one window. "open" and "filter" describe the state after the last
    // input, while "emitted" collects the signal's values over the whole run.
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QList<int>>("emitted");

    const QList<int> none;
    QTest::newRow("a click opens") << QStringList{"click box"} << true << 0 << none;
    QTest::newRow("a click on the arrow opens") << QStringList{"click arrow"} << true << 0 << none;
    QTest::newRow("a second click closes") << QStringList{"click box", "click box"} << false << 0 << none;
    // A double-click contains two presses, so it ends where two single clicks do.
    QTest::newRow("a double-click opens and closes again") << QStringList{"double-click box"} << false << 0 << none;
    QTest::newRow("picking a row by mouse") << QStringList{"click box", "click row 2"} << false << 2 << QList<int>{2};
    // A pick closes the list only when it changes the row. Clicking the current one leaves the
    // list open and sends nothing.
    QTest::newRow("picking the current row changes nothing")
        << QStringList{"click box", "click row 0"} << true << 0 << none;
    // Each successful pick closes the list, so the box has to be clicked again before the next
    // one.
    QTest::newRow("picking twice") << QStringList{"click box", "click row 3", "click box", "click row 1"} << false
                                   << 1 << QList<int>{3, 1};
    QTest::newRow("the current row again after a choice")
        << QStringList{"click box", "click row 1", "click box", "click row 1"} << true << 1 << QList<int>{1};
    QTest::newRow("down picks the next row") << QStringList{"click box", "key Down"} << false << 1 << QList<int>{1};
    // The rows go 0 to 1, 1 to 2 and 2 back to 1, each step closing the list. The signal therefore
    // carries 1 twice, and the run ends on filter 1.
    QTest::newRow("down and up by keyboard")
        << QStringList{"click box", "key Down", "click box", "key Down", "click box", "key Up"} << false << 1
        << QList<int>{1, 2, 1};
    QTest::newRow("end picks the last row") << QStringList{"click box", "key End"} << false << 3 << QList<int>{3};
    QTest::newRow("tab moves the focus on and closes") << QStringList{"click box", "key Tab"} << false << 0 << none;
    // There is no row above 0, so this behaves like picking the current row: still open, nothing
    // sent.
    QTest::newRow("up on the first row changes nothing") << QStringList{"click box", "key Up"} << true << 0 << none;
    QTest::newRow("escape closes") << QStringList{"click box", "key Escape"} << false << 0 << none;
    QTest::newRow("keys do nothing while closed") << QStringList{"key Down"} << false << 0 << none;
    QTest::newRow("focus leaving closes") << QStringList{"click box", "focus away"} << false << 0 << none;
}

void TestCommentFilter::script()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, open);
    QFETCH(int, filter);
    QFETCH(QList<int>, emitted);
    FilterWindow f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Connected after the box is built, so only what the inputs cause is counted.
    QSignalSpy changed(f.box, &CommentComboBox::sigFilterTypeChanged);
    for (const QString &input : std::as_const(inputs)) {
        give(f, input);
        // A failed check inside give() returns from give() alone. Without this test the remaining
        // inputs would still run and bury the first failure under others.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(f.list()->isVisible(), open);
    QCOMPARE(valuesOf(changed), emitted);
    // The box's number, the box's text and the list's current row have to agree on one choice,
    // whichever way it was made.
    QCOMPARE(f.box->filterType(), filter);
    QCOMPARE(f.box->text(), kTexts.at(filter));
    QCOMPARE(f.view()->currentIndex().row(), filter);
}

void TestCommentFilter::listOpensBelowTheBox()
{
    FilterWindow f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.box->size(), QSize(130, 28));
    give(f, QStringLiteral("click box"));
    QVERIFY(f.list()->isVisible());
    // The list is a child of the window and not of the box, whose 28 pixels of height would clip
    // it.
    QCOMPARE(f.list()->parentWidget(), &f.window);
    // In window coordinates: the box starts at y 20 and is 28 high, so the list starts at 48. Its
    // four rows of 32 pixels take 128 of the 136.
    QCOMPARE(f.list()->geometry(), QRect(20, 48, 130, 136));
    QCOMPARE(f.view()->visualRect(f.view()->model()->index(3, 0)).size(), QSize(130, 32));
    // The box moved: the list follows it.
    f.box->move(40, 60);
    // 60 plus the box height of 28 gives 88.
    QCOMPARE(f.list()->pos(), QPoint(40, 88));
}

void TestCommentFilter::setCurrentIndex_data()
{
    // "index" is what the caller passes and "row" is where the list ends up: anything outside 0 to
    // 3 falls back to row 0.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::newRow("a row") << 2 << 2;
    QTest::newRow("the last row") << 3 << 3;
    QTest::newRow("minus one") << -1 << 0;
    // With four rows, 4 is the first index past the end.
    QTest::newRow("the row count") << 4 << 0;
    QTest::newRow("far beyond") << 40 << 0;
}

void TestCommentFilter::setCurrentIndex()
{
    QFETCH(int, index);
    QFETCH(int, row);
    FilterWindow f;
    // From another row, so that row 0 is a change as well.
    f.list()->setCurrentIndex(1);
    f.list()->setCurrentIndex(index);
    QCOMPARE(f.view()->currentIndex().row(), row);
    // Checked without a turn of the event loop: the box must have taken the new row by the time
    // setCurrentIndex() returns.
    QCOMPARE(f.box->filterType(), row);
}

void TestCommentFilter::longTextsAreShortened()
{
    FilterWindow f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QFontMetrics boxMetrics = f.box->fontMetrics();
    // 106 pixels is the wider of the two limits used below, so a text beyond it has to be
    // shortened both in the box and in its row. With a font where it fits, the test would check no
    // shortening at all, so it fails instead.
    QVERIFY2(boxMetrics.horizontalAdvance(kTexts.at(3)) > 106, "the longest filter text fits: no case left");
    // The box leaves 88 pixels to its text.
    for (int filter : {3, 0, 1, 2}) {
        // Starting with 3 makes each pass a change of row, since the box begins on 0. It also puts
        // a shorter text after the longest one, so a tool tip left over from before would show.
        f.list()->setCurrentIndex(filter);
        const QString text = kTexts.at(filter);
        const bool fits = boxMetrics.horizontalAdvance(text) <= 88;
        QCOMPARE(f.box->text(), text);
        QCOMPARE(f.box->elidedText() == text, fits);
        QCOMPARE(f.box->toolTip(), fits ? QString() : text);
        if (!fits)
            QVERIFY(f.box->elidedText().endsWith(QChar(0x2026)));
    }

    // A row leaves 106 pixels to its text, and shows its whole text as tool
    // tip only when shortened.
    give(f, QStringLiteral("click box"));
    QWidget *viewport = f.view()->viewport();
    const QFontMetrics rowMetrics = f.view()->fontMetrics();
    for (int row = 0; row < 4; ++row) {
        // The tool tip is shared by the whole application. One left from the row before could make
        // a short row fail or a long one pass.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QString text = kTexts.at(row);
        const QPoint at = f.rowCentre(row);
        // Sent by hand, so the test does not have to wait for the hover delay.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &help);
        if (rowMetrics.horizontalAdvance(text) > 106)
            QTRY_COMPARE(QToolTip::text(), text);
        else
            QVERIFY(!QToolTip::isVisible());
    }
    QToolTip::hideText();
}

void TestCommentFilter::boxGoesWithItsList()
{
    // The comment area hands the list to a widget higher up: the box's
    // deletion takes the list with it, and a list deleted with that widget
    // first is not deleted again by the box.
    QWidget host;
    // Turns null when the widget is destroyed, which is how the test sees the deletion.
    QPointer<QWidget> list;
    {
        FilterWindow f;
        list = f.box->dropListWidget();
        // With host as its parent the list no longer goes with the window, so only the box can
        // delete it at the end of this block. host is still alive then.
        list->setParent(&host);
    }
    QVERIFY(list.isNull());
    auto *other = new QWidget;
    FilterWindow f;
    f.list()->setParent(other);
    delete other;
    // The box must have noticed the deletion. When f goes out of scope right after this, its
    // destructor runs with the list already gone.
    QVERIFY(!f.box->dropListWidget());
}

void TestCommentFilter::looks()
{
    FilterWindow f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(WidgetPictures::saveInBothPalettes(&f.window, QStringLiteral("comment-filter-closed")));
    give(f, QStringLiteral("click box"));
    QVERIFY(f.list()->isVisible());
    // The pointer on the third row, the first chosen.
    WidgetKit::movePointerOnto(f.view()->viewport(), f.rowCentre(2));
    QTest::mouseMove(f.view()->viewport(), f.rowCentre(2));
    QVERIFY(WidgetPictures::saveInBothPalettes(&f.window, QStringLiteral("comment-filter-open")));
    f.list()->setCurrentIndex(3);
    give(f, QStringLiteral("click box"));
    QVERIFY(WidgetPictures::saveInBothPalettes(&f.window, QStringLiteral("comment-filter-open-long-choice")));
}

QTEST_MAIN(TestCommentFilter)
#include "tst_commentfilter.moc"
