/*
 * Checks how the sort selectors choose an entry, size themselves and report a change of choice.
 * The button box and the menu are driven by scripts: a data row holds steps, each an input string
 * with the state string expected after it. The applyTo functions turn the input into calls or
 * mouse events, and the State functions read the widget back into one line for the comparison.
 * init() builds both widgets and a spy on each afresh for each row, so no index or report carries
 * over. The list view is built inside its own test, which looks at the pixels it draws.
 */
#include "controls/sortselectionbuttonbox.h"
#include "controls/sortselectionlistview.h"
#include "controls/sortselectionmenu.h"
#include "display/utils_display.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <rvk/widget/dstyle.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

// The box rows expect hasIcon() to be true for this path, so the resource has to be built into the
// test program.
const QString kIcon = QStringLiteral(":/icons/orvane/builtin/texts/icon_sort_16px.svg");

// Expected widths are measured in this font. The "tight" and "fits" results hold only while the
// widgets draw their texts in the same face and pixel size.
QFont regular14()
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    return font;
}

// Writes the recorded emissions as one string, with the arguments of an emission joined by a slash
// and the emissions by commas. A signal with one argument sent for 2 and then 1 gives "2,1", a
// signal with two arguments gives for example "1/-1,2/1", and no emission gives "-".
QString changesOf(const QSignalSpy &spy)
{
    QStringList changes;
    for (const QList<QVariant> &change : spy) {
        QStringList values;
        for (const QVariant &value : change)
            values << QString::number(value.toInt());
        changes << values.join(QLatin1Char('/'));
    }
    return changes.isEmpty() ? QStringLiteral("-") : changes.join(QLatin1Char(','));
}

} // namespace

class TestSortSelectors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buttonBox_data();
    void buttonBox();
    void listViewIndentsAndReports();
    void menu_data();
    void menu();
    void menuOpensBelowOnRelease();
    void pictures();

private:
    void applyToBox(const QString &input);
    QString boxState() const;
    QList<SortSelectionButton *> buttons() const;
    void applyToMenu(const QString &input);
    QString menuState() const;

    // Owns the box and the menu as child widgets. The two raw pointers below are valid only from
    // init() until cleanup() resets the host.
    std::unique_ptr<QWidget> m_host;
    SortSelectionButtonBox *m_box = nullptr;
    SortSelectionMenu *m_menu = nullptr;
    std::unique_ptr<QSignalSpy> m_boxChanges;
    std::unique_ptr<QSignalSpy> m_menuChanges;
};

// QApplication takes ownership of the style. It is set once, before init() creates the first
// widgets, so their sizes are worked out under it.
void TestSortSelectors::initTestCase()
{
    // The style the client's application object installs.
    QApplication::setStyle(new Rvk::Widget::DStyle);
}

// Qt Test calls this before each test function and before each data row. The spies are attached
// while the widgets still have no texts, so a signal sent by setTextList() would show up in the
// expected changes.
void TestSortSelectors::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(500, 120);
    m_box = new SortSelectionButtonBox(m_host.get());
    m_box->move(10, 10);
    m_menu = new SortSelectionMenu(m_host.get());
    m_menu->move(10, 60);
    m_boxChanges = std::make_unique<QSignalSpy>(m_box, &SortSelectionButtonBox::currentChanged);
    m_menuChanges = std::make_unique<QSignalSpy>(m_menu, &SortSelectionMenu::currentChanged);
    // The clicks and the position checks need a window that is really on screen and laid out,
    // hence the wait.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

// The spies go first, while the widgets they watch still exist. Resetting the host then deletes
// the box and the menu with it.
void TestSortSelectors::cleanup()
{
    m_boxChanges.reset();
    m_menuChanges.reset();
    m_host.reset();
}

void TestSortSelectors::buttonBox_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the buttons' texts, which are selected (1) and which have an
    // icon (1), the current index, whether the buttons sit side by side
    // from x = 2 in a box 4 wider than they are and each is as wide as its
    // text (+ 20 for an icon) + 16, and the indexes reported so far.
    QTest::newRow("two texts, the first selected, tight in the box")
        << QList<Step>{{"texts Hot|Newest", "buttons=Hot|Newest sel=10 icons=00 current=0 layout=tight changes=-"}};
    // The input is cut at its first space only, so the argument here is " Hot |Newest " with its
    // outer spaces kept, and the trimming is left to the box.
    QTest::newRow("texts are trimmed")
        << QList<Step>{{"texts  Hot |Newest ", "buttons=Hot|Newest sel=10 icons=00 current=0 layout=tight changes=-"}};
    // The second "click 2" leaves the changes at "2", which shows that choosing the selected
    // button again is silent. A right click selects as well, and so does a press whose release
    // lands outside the button.
    QTest::newRow("clicking the selected button emits nothing, another emits once")
        << QList<Step>{{"texts Hot|Newest|Rating", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"click 0", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"click 2", "buttons=Hot|Newest|Rating sel=001 icons=000 current=2 layout=tight changes=2"},
                       {"click 2", "buttons=Hot|Newest|Rating sel=001 icons=000 current=2 layout=tight changes=2"},
                       {"rightclick 1", "buttons=Hot|Newest|Rating sel=010 icons=000 current=1 layout=tight changes=2,1"},
                       {"dragoff 0", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=2,1,0"}};
    // Unlike a click, a call to setCurrentIndex() leaves the changes at "-" even when it moves the
    // selection from 0 to 2.
    QTest::newRow("setCurrentIndex selects without a signal, out of range is ignored")
        << QList<Step>{{"texts Hot|Newest|Rating", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"current 5", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"current -1", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"current 2", "buttons=Hot|Newest|Rating sel=001 icons=000 current=2 layout=tight changes=-"}};
    // New texts put the selection back to index 0 without a report, so the changes stay at "1"
    // until the next click adds a second 1.
    QTest::newRow("a second text list replaces the buttons")
        << QList<Step>{{"texts Hot|Newest|Rating", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"click 1", "buttons=Hot|Newest|Rating sel=010 icons=000 current=1 layout=tight changes=1"},
                       {"texts All|Mine", "buttons=All|Mine sel=10 icons=00 current=0 layout=tight changes=1"},
                       {"click 1", "buttons=All|Mine sel=01 icons=00 current=1 layout=tight changes=1,1"}};
    QTest::newRow("an empty list leaves no button and keeps the width")
        << QList<Step>{{"texts Hot|Newest", "buttons=Hot|Newest sel=10 icons=00 current=0 layout=tight changes=-"},
                       {"texts", "buttons= sel= icons= current=-1 layout=kept changes=-"}};
    // In the last step the argument starts with a separator, so the first path is empty. Button 0
    // keeps the icon from the step before, buttons 1 and 2 get theirs, and the two paths left over
    // have no button, which gives 111.
    QTest::newRow("a short icon list gives icons to the first buttons only")
        << QList<Step>{{"texts Hot|Newest|Rating", "buttons=Hot|Newest|Rating sel=100 icons=000 current=0 layout=tight changes=-"},
                       {"icons icon", "buttons=Hot|Newest|Rating sel=100 icons=100 current=0 layout=tight changes=-"},
                       {"icons |icon|icon|icon|icon", "buttons=Hot|Newest|Rating sel=100 icons=111 current=0 layout=tight changes=-"}};
    // The button with the missing picture must also do without the extra 20 pixels, because
    // "tight" measures each button according to its own hasIcon().
    QTest::newRow("an icon path that does not open leaves no icon")
        << QList<Step>{{"texts Hot|Newest", "buttons=Hot|Newest sel=10 icons=00 current=0 layout=tight changes=-"},
                       {"icons missing|icon", "buttons=Hot|Newest sel=10 icons=01 current=0 layout=tight changes=-"}};
}

void TestSortSelectors::buttonBox()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { applyToBox(input); }, [this](const QString &) { return boxState(); });
}

// Returns the visible buttons from left to right, so that a number in a script is a position on
// screen. The order of findChildren() follows the list of children and not the layout, hence the
// sort by x.
QList<SortSelectionButton *> TestSortSelectors::buttons() const
{
    QList<SortSelectionButton *> shown;
    for (SortSelectionButton *button : m_box->findChildren<SortSelectionButton *>()) {
        if (!button->isHidden())
            shown << button;
    }
    std::sort(shown.begin(), shown.end(), [](SortSelectionButton *a, SortSelectionButton *b) { return a->x() < b->x(); });
    return shown;
}

void TestSortSelectors::applyToBox(const QString &input)
{
    // Only the first space separates the verb from its argument, so entries may contain spaces
    // themselves. An input without a space is a verb alone.
    const int space = input.indexOf(QLatin1Char(' '));
    const QString verb = space < 0 ? input : input.left(space);
    const QString argument = space < 0 ? QString() : input.mid(space + 1);
    if (verb == QLatin1String("texts")) {
        // The width before the change is parked in the box's "What's This" text, where boxState()
        // reads it to tell "kept" from "changed" once no button is left.
        m_box->setWhatsThis(QString::number(m_box->width()));
        // Splitting an empty string would give a list with one empty entry, so "texts" alone is
        // turned into a truly empty list.
        m_box->setTextList(argument.isEmpty() ? QList<QString>() : argument.split(QLatin1Char('|')));
        // Objects released with deleteLater() remain children until this event is delivered, and
        // findChildren() would go on returning them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (verb == QLatin1String("icons")) {
        QList<QString> paths;
        // Any name other than "icon" and "missing", the empty one included, becomes an empty path.
        for (const QString &name : argument.split(QLatin1Char('|')))
            paths << (name == QLatin1String("icon") ? kIcon : name == QLatin1String("missing") ? QStringLiteral("/nonexistent.svg") : QString());
        m_box->setIconPathList(paths);
    } else if (verb == QLatin1String("click") || verb == QLatin1String("rightclick")) {
        // value() gives a null pointer for a position that does not exist, and a mouse event needs
        // a widget, so scripts may only name buttons that are shown.
        QTest::mouseClick(buttons().value(argument.toInt()), verb == QLatin1String("click") ? Qt::LeftButton : Qt::RightButton);
    } else if (verb == QLatin1String("dragoff")) {
        // The button is looked up once, so press and release go to the same one even if the press
        // changes the box. The release point lies left of and below the button, which is 28 high.
        SortSelectionButton *button = buttons().value(argument.toInt());
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 40));
    } else if (verb == QLatin1String("current")) {
        m_box->setCurrentIndex(argument.toInt());
    } else {
        // QFAIL returns from this function only, but the failure is recorded for the running test.
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Rebuilds the expected geometry from the texts and compares it with the real one. A text 30 wide
// needs a button of 46, or 66 with an icon. Buttons of 46 and 66 stand at x = 2 and x = 48, x ends
// at 114, and the box must be 116 wide and 32 high.
QString TestSortSelectors::boxState() const
{
    QStringList texts;
    QString selected;
    QString icons;
    QString layout = QStringLiteral("tight");
    int x = 2;
    const QFontMetrics metrics(regular14());
    for (SortSelectionButton *button : buttons()) {
        texts << button->text();
        selected += button->isSelected() ? QLatin1Char('1') : QLatin1Char('0');
        icons += button->hasIcon() ? QLatin1Char('1') : QLatin1Char('0');
        const int width = metrics.horizontalAdvance(button->text()) + (button->hasIcon() ? 20 : 0) + 16;
        if (button->x() != x || button->y() != 2 || button->width() != width || button->height() != 28)
            layout = QStringLiteral("bad");
        // Advances by the real width, so one button of the wrong width does not also shift the
        // expected position of those after it.
        x += button->width();
    }
    // Without buttons there is nothing to measure, so only the width is compared with the stored
    // one. With buttons, a wrong box size replaces a "bad" found in the loop.
    if (texts.isEmpty())
        layout = m_box->width() == m_box->whatsThis().toInt() ? QStringLiteral("kept") : QStringLiteral("changed");
    else if (m_box->width() != x + 2 || m_box->height() != 32)
        layout = QStringLiteral("bad box");
    // Each arg() call fills the lowest numbers still open, so the calls have to stay in the order
    // of the placeholders.
    return QStringLiteral("buttons=%1 sel=%2 icons=%3 current=%4 layout=%5 changes=%6")
        .arg(texts.join(QLatin1Char('|')), selected, icons)
        .arg(m_box->currentIndex())
        .arg(layout, changesOf(*m_boxChanges));
}

void TestSortSelectors::listViewIndentsAndReports()
{
    SortSelectionListView view;
    view.resize(500, 30);
    QSignalSpy changes(&view, &SortSelectionListView::itemChanged);
    QList<QString> texts{QStringLiteral("Comments"), QStringLiteral("Ratings"), QStringLiteral("Feedback")};
    view.addData(texts);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Three rows do not make the view grow: it keeps the height of 30 it was given before
    // addData().
    QCOMPARE(view.height(), 30);
    QCOMPARE(view.model()->rowCount(), 3);
    QVERIFY(!(view.model()->flags(view.model()->index(0, 0)) & Qt::ItemIsEditable));

    // The size hints are compared exactly, so this has to be the font the delegate measures with.
    QFont bold = Utils::getBoldFont();
    bold.setPixelSize(20);
    const QFontMetrics metrics(bold);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = view.model()->index(row, 0);
        // The first row is indented by 8 more than the others. A text 90 wide must therefore ask
        // for 130 by 22 in row 0 and for 122 by 22 below it.
        const int indent = row == 0 ? 40 : 32;
        QCOMPARE(view.itemDelegate()->sizeHint(QStyleOptionViewItem(), index),
                 QSize(metrics.horizontalAdvance(texts.at(row)) + indent, 22));
        // The first ink of the text lies just past the indent.
        const QRect cell = view.visualRect(index);
        // The image has the size of the viewport, so the coordinates of visualRect() can be used
        // as pixel positions. Empty render flags leave out the window background, which would
        // otherwise be painted over the white.
        QImage picture(view.viewport()->size(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        view.viewport()->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        int firstInk = -1;
        // Scans column by column from the left. The break leaves only the inner loop, and the test
        // of firstInk in the condition ends the outer one.
        for (int x = cell.left(); x <= cell.right() && firstInk < 0; ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                if (qGray(picture.pixel(x, y)) < 128) {
                    firstInk = x;
                    break;
                }
            }
        }
        // The 4 pixels of tolerance leave room for the blank edge of the first letter. If nothing
        // dark is found, firstInk stays at -1 and the check fails.
        QVERIFY2(firstInk >= cell.left() + indent && firstInk < cell.left() + indent + 4,
                 qPrintable(QStringLiteral("row %1: ink at %2, cell at %3").arg(row).arg(firstInk).arg(cell.left())));
    }

    // The signal carries the new row and the one before it. The first change comes from no
    // selection and reads "1/-1", the second reads "2/1".
    view.setCurrentIndex(view.model()->index(1, 0));
    view.setCurrentIndex(view.model()->index(2, 0));
    QCOMPARE(changesOf(changes), QStringLiteral("1/-1,2/1"));
    WidgetPictures::saveInBothPalettes(&view, QStringLiteral("sortlist-third-selected"));
    view.clear();
    QCOMPARE(view.model()->rowCount(), 0);
}

void TestSortSelectors::menu_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the current index and text, the width against the text's
    // advance + 68 (or 52 without a text), the menu's actions with the
    // checked one marked *, and the indexes reported so far.
    QTest::newRow("no texts: 52 wide, nothing current")
        << QList<Step>{{"-", "current=-1 text='' width=52 actions= changes=-"}};
    // The width follows the current text: one with an advance of 40 needs a menu 108 wide,
    // whatever the other choices measure.
    QTest::newRow("texts make the first current without a signal")
        << QList<Step>{{"texts Name|Size|Date", "current=0 text=Name width=fits actions=*Name,Size,Date changes=-"}};
    QTest::newRow("picking a choice emits once, the current one again emits nothing")
        << QList<Step>{{"texts Name|Size|Date", "current=0 text=Name width=fits actions=*Name,Size,Date changes=-"},
                       {"pick 2", "current=2 text=Date width=fits actions=Name,Size,*Date changes=2"},
                       {"pick 2", "current=2 text=Date width=fits actions=Name,Size,*Date changes=2"},
                       {"pick 0", "current=0 text=Name width=fits actions=*Name,Size,Date changes=2,0"}};
    // Here setCurrentIndex() does report, which the box's function of the same name does not. The
    // star stays on Name throughout, because only the index and the text move.
    QTest::newRow("setCurrentIndex emits for a new index in range and leaves the check mark")
        << QList<Step>{{"texts Name|Size|Date", "current=0 text=Name width=fits actions=*Name,Size,Date changes=-"},
                       {"current 1", "current=1 text=Size width=fits actions=*Name,Size,Date changes=1"},
                       {"current 1", "current=1 text=Size width=fits actions=*Name,Size,Date changes=1"},
                       {"current 3", "current=1 text=Size width=fits actions=*Name,Size,Date changes=1"},
                       {"current -1", "current=1 text=Size width=fits actions=*Name,Size,Date changes=1"}};
    // New texts bring index and check mark back to the first choice in silence, and an empty list
    // returns the menu to the state it was built in.
    QTest::newRow("a second text list replaces the choices")
        << QList<Step>{{"texts Name|Size|Date", "current=0 text=Name width=fits actions=*Name,Size,Date changes=-"},
                       {"pick 1", "current=1 text=Size width=fits actions=Name,*Size,Date changes=1"},
                       {"texts Installed|Updated", "current=0 text=Installed width=fits actions=*Installed,Updated changes=1"},
                       {"pick 1", "current=1 text=Updated width=fits actions=Installed,*Updated changes=1,1"},
                       {"texts", "current=-1 text='' width=52 actions= changes=1,1"}};
}

void TestSortSelectors::menu()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { applyToMenu(input); }, [this](const QString &) { return menuState(); });
}

void TestSortSelectors::applyToMenu(const QString &input)
{
    const int space = input.indexOf(QLatin1Char(' '));
    const QString verb = space < 0 ? input : input.left(space);
    const QString argument = space < 0 ? QString() : input.mid(space + 1);
    // Does nothing, so that a row can check the menu exactly as init() left it.
    if (verb == QLatin1String("-")) {
    } else if (verb == QLatin1String("texts")) {
        m_menu->setTextList(argument.isEmpty() ? QList<QString>() : argument.split(QLatin1Char('|')));
    } else if (verb == QLatin1String("pick")) {
        // Triggering the action stands for a pick without opening the popup. The position must
        // exist, since value() returns null beyond the list.
        m_menu->menu()->actions().value(argument.toInt())->trigger();
    } else if (verb == QLatin1String("current")) {
        m_menu->setCurrentIndex(argument.toInt());
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

QString TestSortSelectors::menuState() const
{
    const QString text = m_menu->currentText();
    const int expected = text.isEmpty() ? 52 : QFontMetrics(regular14()).horizontalAdvance(text) + 68;
    // A wrong width is printed with its value, so the failed comparison shows what was measured.
    const QString width = m_menu->width() != expected ? QStringLiteral("wrong(%1)").arg(m_menu->width())
                          : text.isEmpty()            ? QStringLiteral("52")
                                                      : QStringLiteral("fits");
    QStringList actions;
    for (QAction *action : m_menu->menu()->actions())
        actions << (action->isChecked() ? QLatin1String("*") : QLatin1String("")) + action->text();
    return QStringLiteral("current=%1 text=%2 width=%3 actions=%4 changes=%5")
        .arg(m_menu->currentIndex())
        .arg(text.isEmpty() ? QStringLiteral("''") : text, width, actions.join(QLatin1Char(',')), changesOf(*m_menuChanges));
}

void TestSortSelectors::menuOpensBelowOnRelease()
{
    m_menu->setTextList({QStringLiteral("Name"), QStringLiteral("Size")});
    QCOMPARE(m_menu->height(), 32);
    QTest::mouseClick(m_menu, Qt::LeftButton);
    // The popup may appear only after further events, so the check is repeated while the event
    // loop runs.
    QTRY_VERIFY(m_menu->menu()->isVisible());
    // The popup overlaps the last pixel row of the selector: with a height of 32 it starts at y =
    // 31.
    QCOMPARE(m_menu->menu()->pos(), m_menu->mapToGlobal(QPoint(0, m_menu->height() - 1)));
    // An action triggered from code does not close the popup, so it is hidden by hand.
    m_menu->menu()->actions().value(1)->trigger();
    m_menu->menu()->hide();
    QCOMPARE(changesOf(*m_menuChanges), QStringLiteral("1"));
}

void TestSortSelectors::pictures()
{
    m_box->setTextList({QStringLiteral("Hot"), QStringLiteral("Newest"), QStringLiteral("Rating")});
    m_menu->setTextList({QStringLiteral("Installation time"), QStringLiteral("Name")});
    QVERIFY(WidgetPictures::saveInBothPalettes(m_host.get(), QStringLiteral("sortselectors-first")));
    // Changes everything for the second picture at once: an icon on each button, texts and icons
    // in the active colour, the second button selected and the menu hovered.
    m_box->setIconPathList({kIcon, kIcon, kIcon});
    m_box->setTextFollowActiveColor(true);
    m_box->setIconFollowActiveColor(true);
    QTest::mouseClick(buttons().value(1), Qt::LeftButton);
    QTest::mouseMove(m_menu, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), m_menu->mapToGlobal(QPointF(10, 10)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers at once, so the menu has handled the move before the picture is taken.
    QCoreApplication::sendEvent(m_menu, &move);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_host.get(), QStringLiteral("sortselectors-icons-accent-hovered")));
}

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestSortSelectors)
#include "tst_sortselectors.moc"
