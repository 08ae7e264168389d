/*
 * Drives the package mode row, its single button, the combo box and the recommend label through
 * scripted input, and compares what they report and paint. The two table-driven tests share a
 * pattern: a data row holds steps, an apply method turns each input string into a call or mouse
 * event, and a state method flattens the widget into one line of text to match against the step's
 * expected line. Steps within a row act on the same widget, so states accumulate, while a fresh
 * box and button are built before each row. The remaining tests check tool tip text and timing,
 * sizes, and sampled pixels of rendered images. The last one saves pictures of the widgets in both
 * palettes.
 */
#include "controls/appbundlebutton.h"
#include "controls/pagechanges.h"
#include "routing/urlmanager.h"
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "tilestest.h"
#include "widgetpictures.h"

#include <rvk/widget/dstyle.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

using TilesTest::sendEnter;
using TilesTest::sendLeave;
using TilesTest::yes;

namespace {

// The index is the mode number used throughout the tests, so the order has to match the widgets'
// numbering: "windows" is 1, the value a button built with WindowsMode reports on a click.
const char *const kModeNames[] = {"native", "windows", "android"};

// Scripts may name a mode or give its number. Text that is not a known name goes through toInt(),
// so "7" and "-3" reach the widget unchanged, while an absent or misspelt name quietly becomes 0,
// the native mode.
int modeNamed(const QString &name)
{
    for (int mode = 0; mode < 3; ++mode) {
        if (name == QLatin1String(kModeNames[mode]))
            return mode;
    }
    return name.toInt();
}

// Samples one pixel well inside the badge's corner. The alpha limit rules out a transparent
// background, and the green limit rules out white or pale colours, whose red is high as well.
bool isBadgeRed(const QImage &picture)
{
    const QColor corner = picture.pixelColor(3, 3);
    return corner.alpha() > 200 && corner.red() > 200 && corner.green() < 140;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs each test with the slot of the
// same name ending in _data. The helpers sit outside the slots section so that they are not run as
// tests.
class TestPackageModeSelector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void box_data();
    void box();
    void button_data();
    void button();
    void toolTipTexts_data();
    void toolTipTexts();
    void toolTipAfterTwoSeconds();
    void pageChangeDropsTheToolTip();
    void badgeAndUniqueLooks();
    void separatorsBetweenShownModes();
    void comboBoxSize();
    void recommendLabel();
    void pictures();

private:
    void applyToBox(const QString &input);
    QString boxState() const;
    void applyToButton(const QString &input);
    QString buttonState() const;

    // Lives as long as the test object, because the edition set up in it has to stay in force
    // across tests; toolTipTexts() switches it and puts it back.
    QTemporaryDir m_dir;
    // Each spy is declared after the widget it watches, so it is also destroyed before that widget
    // if cleanup() has not already reset both.
    std::unique_ptr<AppBundleButtonBox> m_box;
    std::unique_ptr<QSignalSpy> m_boxClicks;
    std::unique_ptr<AppBundleButton> m_button;
    std::unique_ptr<QSignalSpy> m_buttonClicks;
};

// Runs once, before any widget exists, so every widget is built under the same style and edition.
// "Professional" is the baseline that other tests rely on.
void TestPackageModeSelector::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Professional")));
}

// Qt Test calls this before every data row as well as before every plain test, so no selection,
// badge or recorded click carries over from one row to the next.
void TestPackageModeSelector::init()
{
    m_box = std::make_unique<AppBundleButtonBox>();
    m_boxClicks = std::make_unique<QSignalSpy>(m_box.get(), &AppBundleButtonBox::buttonClicked);
    m_button = std::make_unique<AppBundleButton>(AppBundleButton::WindowsMode);
    m_buttonClicks = std::make_unique<QSignalSpy>(m_button.get(), &AppBundleButton::clicked);
}

void TestPackageModeSelector::cleanup()
{
    // The tool tip belongs to the whole application and not to a button, so one left showing would
    // break the check in toolTipAfterTwoSeconds() that none is visible yet.
    QToolTip::hideText();
    m_boxClicks.reset();
    m_box.reset();
    m_buttonClicks.reset();
    m_button.reset();
}

// The widths follow from the buttons: 4 pixels of border plus 54 for each shown mode, so three
// give 166, two give 112 and one gives 58. The clicked field is cumulative over the row's steps
// and is the only field that tells a user's click from a call to setSelected().
void TestPackageModeSelector::box_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the row's width, the modes shown, the mode the box holds, the
    // buttons highlighted, the buttons wearing the badge, the modes reported.
    QTest::newRow("three modes: 166 wide, nothing selected")
        << QList<Step>{{"nothing", "width=166 shown=0,1,2 held=-1 lit=- badge=- clicked=-"}};
    // The opening select leaves clicked at "-": selecting from code is silent, and only mouse
    // clicks are reported.
    QTest::newRow("a click selects that button alone and reports it")
        << QList<Step>{{"select 0", "width=166 shown=0,1,2 held=0 lit=0 badge=- clicked=-"},
                       {"click windows", "width=166 shown=0,1,2 held=1 lit=1 badge=- clicked=1"},
                       {"click native", "width=166 shown=0,1,2 held=0 lit=0 badge=- clicked=1,0"},
                       {"click android", "width=166 shown=0,1,2 held=2 lit=2 badge=- clicked=1,0,2"}};
    QTest::newRow("a click on the selected button reports nothing")
        << QList<Step>{{"select 1", "width=166 shown=0,1,2 held=1 lit=1 badge=- clicked=-"},
                       {"click windows", "width=166 shown=0,1,2 held=1 lit=1 badge=- clicked=-"}};
    QTest::newRow("other mouse buttons do nothing")
        << QList<Step>{{"select 0", "width=166 shown=0,1,2 held=0 lit=0 badge=- clicked=-"},
                       {"right-click windows", "width=166 shown=0,1,2 held=0 lit=0 badge=- clicked=-"},
                       {"middle-click android", "width=166 shown=0,1,2 held=0 lit=0 badge=- clicked=-"}};
    QTest::newRow("a disabled mode is hidden and the row closes up")
        << QList<Step>{{"disable 1", "width=112 shown=0,2 held=-1 lit=- badge=- clicked=-"},
                       {"disable 2", "width=58 shown=0 held=-1 lit=- badge=- clicked=-"}};
    // The unique look narrows the button from 54 to 40, hence 4 + 40 = 44 in place of 58.
    QTest::newRow("one unique mode: 44 wide")
        << QList<Step>{{"disable 0", "width=112 shown=1,2 held=-1 lit=- badge=- clicked=-"},
                       {"disable 2", "width=58 shown=1 held=-1 lit=- badge=- clicked=-"},
                       {"unique", "width=44 shown=1 held=-1 lit=- badge=- clicked=-"}};
    // The box holds the requested mode even though its button refuses the selection, so held=2
    // goes with an empty lit list. The previously lit button 1 is still switched off.
    QTest::newRow("selecting a disabled mode clears the others and lights none")
        << QList<Step>{{"disable 2", "width=112 shown=0,1 held=-1 lit=- badge=- clicked=-"},
                       {"select 1", "width=112 shown=0,1 held=1 lit=1 badge=- clicked=-"},
                       {"select 2", "width=112 shown=0,1 held=2 lit=- badge=- clicked=-"}};
    // A disabled button ignores deselection too, as the button table shows, so after "select 0"
    // both flags are set: lit=0,2. The held mode is therefore the one to trust for the current
    // choice, not the buttons' flags.
    QTest::newRow("a button selected before it is disabled stays lit")
        << QList<Step>{{"select 2", "width=166 shown=0,1,2 held=2 lit=2 badge=- clicked=-"},
                       {"disable 2", "width=112 shown=0,1 held=2 lit=2 badge=- clicked=-"},
                       {"select 0", "width=112 shown=0,1 held=0 lit=0,2 badge=- clicked=-"}};
    QTest::newRow("recommend -1 does nothing; a mark is never cleared")
        << QList<Step>{{"recommend -1", "width=166 shown=0,1,2 held=-1 lit=- badge=- clicked=-"},
                       {"recommend 2", "width=166 shown=0,1,2 held=-1 lit=- badge=2 clicked=-"},
                       {"recommend 0", "width=166 shown=0,1,2 held=-1 lit=- badge=0,2 clicked=-"},
                       {"recommend -1", "width=166 shown=0,1,2 held=-1 lit=- badge=0,2 clicked=-"}};
    // Looking up a button falls back to the native one, but the box keeps the raw number: "select
    // 7" gives held=7 with lit=0. "disable -3" hides the native button, which takes the width from
    // 166 to 112. For recommend, -1 is the exception and marks nothing.
    QTest::newRow("values outside 0 to 2 act on the native button")
        << QList<Step>{{"select 7", "width=166 shown=0,1,2 held=7 lit=0 badge=- clicked=-"},
                       {"recommend 9", "width=166 shown=0,1,2 held=7 lit=0 badge=0 clicked=-"},
                       {"disable -3", "width=112 shown=1,2 held=7 lit=0 badge=0 clicked=-"}};
    QTest::newRow("a disabled button takes no click")
        << QList<Step>{{"select 0", "width=166 shown=0,1,2 held=0 lit=0 badge=- clicked=-"},
                       {"disable 1", "width=112 shown=0,2 held=0 lit=0 badge=- clicked=-"},
                       {"click windows", "width=112 shown=0,2 held=0 lit=0 badge=- clicked=-"}};
}

// The state is read from the box alone, so the state callback ignores the input it is handed.
void TestPackageModeSelector::box()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { applyToBox(input); }, [this](const QString &) { return boxState(); });
}

// An input is a verb and an optional mode, separated by one space. The mode is worked out for
// every verb but used only by those that need it, so "unique" and "nothing" can leave it out.
void TestPackageModeSelector::applyToBox(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    const int mode = modeNamed(words.value(1));
    if (verb == QLatin1String("nothing"))
        return;
    if (verb == QLatin1String("select"))
        m_box->setSelected(mode);
    else if (verb == QLatin1String("disable"))
        m_box->setDisabled(mode);
    else if (verb == QLatin1String("recommend"))
        m_box->setRecommended(mode);
    else if (verb == QLatin1String("unique"))
        m_box->setUnique(true);
    else if (verb.endsWith(QLatin1String("click"))) {
        // The branch accepts any verb ending in "click", and whatever is neither "click" nor
        // "right-click" becomes a middle click. A new kind of click needs its own case here.
        const Qt::MouseButton button = verb == QLatin1String("click")          ? Qt::LeftButton
                                       : verb == QLatin1String("right-click") ? Qt::RightButton
                                                                              : Qt::MiddleButton;
        QTest::mouseClick(m_box->button(mode), button);
    } else {
        // QFAIL records the failure and returns from this helper only; it does not by itself leave
        // the test function that called it.
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Checks the layout on the way to building the state line. If visibility, position or height is
// wrong, it returns a message instead, which cannot equal an expected state and so fails the step
// with the reason in the output.
QString TestPackageModeSelector::boxState() const
{
    QStringList shown, lit, badge;
    const QList<int> enabled = m_box->enabledPackageModes();
    for (int mode = 0; mode < 3; ++mode) {
        // The comparison uses isHidden() because the box is never shown in this test, and
        // isVisible() would then be false for every button.
        const AppBundleButton *button = m_box->button(mode);
        // A disabled button is hidden; a shown one stands at its place in the row.
        if (enabled.contains(mode) != !button->isHidden())
            return QStringLiteral("mode %1 hidden and enabled at once").arg(mode);
        if (enabled.contains(mode))
            shown << QString::number(mode);
        if (button->isSelected())
            lit << QString::number(mode);
        if (button->isRecommended())
            badge << QString::number(mode);
    }
    // Walks the enabled modes from left to right, adding each button's real width, so the check
    // holds for the 54 and the 40 pixel looks alike. With mode 1 disabled, mode 2 has to start 54
    // pixels after mode 0, leaving no gap.
    int x = AppBundleButtonBox::boxBorderMargin;
    for (int mode : enabled) {
        if (m_box->button(mode)->pos() != QPoint(x, 2))
            return QStringLiteral("mode %1 out of place").arg(mode);
        x += m_box->button(mode)->width();
    }
    // An empty list prints as "-" so that no field in the state line is blank.
    const auto list = [](const QStringList &items) { return items.isEmpty() ? QStringLiteral("-") : items.join(QLatin1Char(',')); };
    if (m_box->height() != 32)
        return QStringLiteral("height %1").arg(m_box->height());
    return QStringLiteral("width=%1 shown=%2 held=%3 lit=%4 badge=%5 clicked=%6")
        .arg(m_box->width())
        .arg(list(shown))
        .arg(m_box->selected())
        .arg(list(lit), list(badge), TilesTest::emissions(*m_boxClicks));
}

// The button is built in WindowsMode, so a reported click appears as clicked=1, the mode number
// and not a count.
void TestPackageModeSelector::button_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the face, the icon's colour and opacity, the flags, the clicks.
    QTest::newRow("a new button: transparent, ink, 0.85")
        << QList<Step>{{"nothing", "face=none icon=ink opacity=0.85 selected=no hovered=no pressed=no clicked=-"}};
    QTest::newRow("selected: light face, accent icon, full opacity; deselected: back at rest")
        << QList<Step>{{"select", "face=light icon=accent opacity=1 selected=yes hovered=no pressed=no clicked=-"},
                       {"deselect", "face=none icon=ink opacity=0.85 selected=no hovered=no pressed=no clicked=-"}};
    QTest::newRow("the pointer lifts an unselected button, leaving lowers it")
        << QList<Step>{{"enter", "face=none icon=ink opacity=1 selected=no hovered=yes pressed=no clicked=-"},
                       {"leave", "face=none icon=ink opacity=0.85 selected=no hovered=no pressed=no clicked=-"}};
    QTest::newRow("the pointer does not hover a selected button")
        << QList<Step>{{"select", "face=light icon=accent opacity=1 selected=yes hovered=no pressed=no clicked=-"},
                       {"enter", "face=light icon=accent opacity=1 selected=yes hovered=no pressed=no clicked=-"},
                       {"leave", "face=light icon=accent opacity=1 selected=yes hovered=no pressed=no clicked=-"}};
    // Press and release are separate steps so that the state in between can be seen. The second
    // pair shows that a selected button still goes down but adds no second click. It also stays
    // hovered, because the pointer entered before it was selected.
    QTest::newRow("a left press lifts, the release selects and reports")
        << QList<Step>{{"enter", "face=none icon=ink opacity=1 selected=no hovered=yes pressed=no clicked=-"},
                       {"press left", "face=none icon=ink opacity=1 selected=no hovered=yes pressed=yes clicked=-"},
                       {"release left", "face=light icon=accent opacity=1 selected=yes hovered=yes pressed=no clicked=1"},
                       {"press left", "face=light icon=accent opacity=1 selected=yes hovered=yes pressed=yes clicked=1"},
                       {"release left", "face=light icon=accent opacity=1 selected=yes hovered=yes pressed=no clicked=1"}};
    QTest::newRow("other buttons neither press nor select")
        << QList<Step>{{"press right", "face=none icon=ink opacity=0.85 selected=no hovered=no pressed=no clicked=-"},
                       {"release right", "face=none icon=ink opacity=0.85 selected=no hovered=no pressed=no clicked=-"}};
    QTest::newRow("disabled: faint, and no selection, hover or click takes")
        << QList<Step>{{"disable", "face=none icon=ink opacity=0.25 selected=no hovered=no pressed=no clicked=-"},
                       {"select", "face=none icon=ink opacity=0.25 selected=no hovered=no pressed=no clicked=-"},
                       {"enter", "face=none icon=ink opacity=0.25 selected=no hovered=no pressed=no clicked=-"},
                       {"press left", "face=none icon=ink opacity=0.25 selected=no hovered=no pressed=no clicked=-"},
                       {"release left", "face=none icon=ink opacity=0.25 selected=no hovered=no pressed=no clicked=-"},
                       {"enable", "face=none icon=ink opacity=0.85 selected=no hovered=no pressed=no clicked=-"}};
    // Being disabled overrides the face and the opacity, but the icon keeps the accent colour of
    // the selection. The later deselect has no effect, which is why selected stays yes.
    QTest::newRow("disabling a selected button drops its face but keeps it selected")
        << QList<Step>{{"select", "face=light icon=accent opacity=1 selected=yes hovered=no pressed=no clicked=-"},
                       {"disable", "face=none icon=accent opacity=0.25 selected=yes hovered=no pressed=no clicked=-"},
                       {"deselect", "face=none icon=accent opacity=0.25 selected=yes hovered=no pressed=no clicked=-"}};
    // The last step sets the hover by a direct call, since an enter event does not hover a
    // selected button. In the unique look hovering takes the light face away, unlike the ordinary
    // button, which keeps it when both selected and hovered.
    QTest::newRow("unique: ink at 0.45 whatever the state")
        << QList<Step>{{"unique", "face=none icon=ink opacity=0.45 selected=no hovered=no pressed=no clicked=-"},
                       {"select", "face=light icon=ink opacity=0.45 selected=yes hovered=no pressed=no clicked=-"},
                       {"hover", "face=none icon=ink opacity=0.45 selected=yes hovered=yes pressed=no clicked=-"}};
}

void TestPackageModeSelector::button()
{
    QFETCH(QList<Step>, steps);
    m_button->resize(m_button->size());
    runSteps(steps, [this](const QString &input) { applyToButton(input); }, [this](const QString &) { return buttonState(); });
}

// Enter and leave are sent as events and go through the button's own rules, whereas "hover" calls
// the setter and bypasses them. The mouse button is looked up for every verb but matters only to
// press and release.
void TestPackageModeSelector::applyToButton(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    const Qt::MouseButton mouse = WidgetKit::buttonNamed(words.value(1));
    const QPoint centre = m_button->rect().center();
    if (verb == QLatin1String("nothing"))
        return;
    if (verb == QLatin1String("select") || verb == QLatin1String("deselect"))
        m_button->setSelected(verb == QLatin1String("select"));
    else if (verb == QLatin1String("disable") || verb == QLatin1String("enable"))
        m_button->setDisabled(verb == QLatin1String("disable"));
    else if (verb == QLatin1String("hover"))
        m_button->setHovered(true);
    else if (verb == QLatin1String("unique"))
        m_button->setUnique(true);
    else if (verb == QLatin1String("enter"))
        sendEnter(m_button.get());
    else if (verb == QLatin1String("leave"))
        sendLeave(m_button.get());
    else if (verb == QLatin1String("press"))
        QTest::mousePress(m_button.get(), mouse, {}, centre);
    else if (verb == QLatin1String("release"))
        QTest::mouseRelease(m_button.get(), mouse, {}, centre);
    else
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
}

// Translates colours into names so that the tables do not depend on the palette's exact values. A
// colour that matches no expected role is printed by its own name, which makes a mismatch
// readable.
QString TestPackageModeSelector::buttonState() const
{
    // Transparency is tested first, as a fully transparent face counts as "none" whatever its red,
    // green and blue are.
    const QColor face = m_button->faceColour();
    const QString faceName = face.alpha() == 0                                   ? QStringLiteral("none")
                             : face == m_button->palette().color(QPalette::Base) ? QStringLiteral("light")
                                                                                 : face.name();
    // The accent is read from the application palette, while the light face above is compared with
    // the button's own. "ink" is exactly black.
    const QColor icon = m_button->iconColour();
    const QColor accent = Rvk::Gui::DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
    const QString iconName = icon == accent ? QStringLiteral("accent") : icon == QColor(Qt::black) ? QStringLiteral("ink") : icon.name();
    return QStringLiteral("face=%1 icon=%2 opacity=%3 selected=%4 hovered=%5 pressed=%6 clicked=%7")
        .arg(faceName, iconName, QString::number(m_button->iconOpacity()), yes(m_button->isSelected()),
             yes(m_button->isHovered()), yes(m_button->isPressed()), TilesTest::emissions(*m_buttonClicks));
}

// The last row passes a number outside the three modes: the text falls back to the native one,
// while toolTipTexts() also checks that packageMode() still returns 5.
void TestPackageModeSelector::toolTipTexts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");

    QTest::newRow("native, community edition") << "Community" << 0 << "Orvane Apps";
    QTest::newRow("native, other editions") << "Professional" << 0 << "ZEL Apps";
    QTest::newRow("Windows") << "Professional" << 1 << "Windows Apps";
    QTest::newRow("Android") << "Community" << 2 << "Android Apps";
    QTest::newRow("unknown mode: native") << "Professional" << 5 << "ZEL Apps";
}

void TestPackageModeSelector::toolTipTexts()
{
    QFETCH(QString, edition);
    QFETCH(int, mode);
    QFETCH(QString, text);

    // The edition is in force only while the button is constructed and is restored before the text
    // is read. The Community row can therefore pass only if the button settles its edition's name
    // on construction. Restoring it before the comparisons also keeps a failed one from leaving
    // the wrong edition to later tests.
    QVERIFY(TilesTest::useEdition(m_dir, edition));
    AppBundleButton button{AppBundleButton::PackageMode(mode)};
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Professional")));
    QCOMPARE(button.toolTipText(), text);
    QCOMPARE(button.packageMode(), mode);
    QCOMPARE(button.size(), QSize(54, 28));

    // A custom text outlives a change of mode; blanks bring the default back,
    // which then follows the mode again.
    button.setToolTipText(QStringLiteral("Native build"));
    // The mode does change here, but the custom text hides it. It shows once the blank text
    // removes the custom one: the default is then "Android Apps", for mode 2.
    button.setPackageMode(2);
    QCOMPARE(button.toolTipText(), QStringLiteral("Native build"));
    button.setToolTipText(QStringLiteral("  \t "));
    QCOMPARE(button.toolTipText(), QStringLiteral("Android Apps"));
    button.setPackageMode(1);
    QCOMPARE(button.toolTipText(), QStringLiteral("Windows Apps"));
}

// Checks the timer's settings and then fires it by hand, so the test does not have to wait out the
// two seconds.
void TestPackageModeSelector::toolTipAfterTwoSeconds()
{
    m_button->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_button.get()));
    QTimer *timer = m_button->toolTipTimer();
    QCOMPARE(timer->interval(), 2000);
    QVERIFY(timer->isSingleShot());
    QVERIFY(!timer->isActive());

    // Resting less than the delay shows nothing.
    sendEnter(m_button.get());
    QVERIFY(timer->isActive());
    sendLeave(m_button.get());
    QVERIFY(!timer->isActive());
    QVERIFY(!QToolTip::isVisible());

    // A selected or disabled button has its tool tip too.
    m_button->setSelected(true);
    // The selection has to come first, because a disabled button ignores setSelected().
    m_button->setDisabled(true);
    sendEnter(m_button.get());
    QVERIFY(timer->isActive());
    // Emitting the timer's signal by name runs whatever is connected to it at once. The tip itself
    // may take a moment to appear, so the next check polls instead of testing once.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Windows Apps"));
}

// Covers both ways a page change can arrive: from the router's signal and from a direct
// announcement. What is checked is that the pending timer stops, so a tip cannot pop up after the
// page has gone.
void TestPackageModeSelector::pageChangeDropsTheToolTip()
{
    // The router forwards its page changes to the widget kit.
    UrlManager router;
    sendEnter(m_button.get());
    QVERIFY(m_button->toolTipTimer()->isActive());
    Q_EMIT router.sig_pageChanged(QStringLiteral("tab/home"));
    QVERIFY(!m_button->toolTipTimer()->isActive());

    sendEnter(m_button.get());
    PageChanges::instance()->announce(QStringLiteral("tab/detail"));
    QVERIFY(!m_button->toolTipTimer()->isActive());
}

void TestPackageModeSelector::badgeAndUniqueLooks()
{
    AppBundleButton android(AppBundleButton::AndroidMode);
    QVERIFY(!isBadgeRed(TilesTest::render(&android)));
    android.setRecommended(true);
    const QImage marked = TilesTest::render(&android);
    QVERIFY(isBadgeRed(marked));
    // The badge keeps to its 25 x 25 corner.
    QCOMPARE(TilesTest::strongestAlpha(marked, QRect(26, 26, 28, 2)), 0);
    // The recommended mark is still set at this point; the unique look only stops it being painted
    // and narrows the button from 54 to 40. Turning the look off restores the width.
    android.setUnique(true);
    QCOMPARE(android.width(), 40);
    QVERIFY(!isBadgeRed(TilesTest::render(&android)));
    android.setUnique(false);
    QCOMPARE(android.width(), 54);

    // The icon stands centred: 24 x 24 at ((width - 24) / 2, 2).
    const QImage plain = TilesTest::render(m_button.get());
    // For a width of 54 the icon starts at (54 - 24) / 2 = 15 and covers columns 15 to 38. The
    // strips on either side, 0 to 14 and 39 to 53, must be empty, which works as a test because an
    // unselected button has a transparent face.
    QVERIFY(TilesTest::strongestAlpha(plain, QRect(15, 2, 24, 24)) > 0);
    QCOMPARE(TilesTest::strongestAlpha(plain, QRect(0, 0, 15, 28)), 0);
    QCOMPARE(TilesTest::strongestAlpha(plain, QRect(39, 0, 15, 28)), 0);
}

void TestPackageModeSelector::separatorsBetweenShownModes()
{
    // One separator fewer than the modes shown, at 56 and 110, 9 to 23.
    const QImage three = TilesTest::render(m_box.get());
    // The reference is the alpha of the bare row face. A separator can only be told apart because
    // it adds opacity to a face that is not fully opaque. Columns 56 and 110 are 2 + 54 and 2 +
    // 108, the ends of the first and second buttons; at row 4, above the separator, column 56 must
    // match the face again.
    const int face = qAlpha(three.pixel(30, 4));
    QVERIFY(qAlpha(three.pixel(56, 16)) > face);
    QVERIFY(qAlpha(three.pixel(110, 16)) > face);
    QCOMPARE(qAlpha(three.pixel(56, 4)), face);
    m_box->setDisabled(2);
    m_box->setDisabled(1);
    // With only the native button left the row is 58 wide. Nothing near its right end, columns 50
    // to 55, may be more opaque than the face, so the last button has no separator after it.
    const QImage one = TilesTest::render(m_box.get());
    QCOMPARE(TilesTest::strongestAlpha(one, QRect(50, 9, 6, 15)), qAlpha(one.pixel(30, 4)));
}

// The expected sizes are computed from the running style and font rather than written as numbers,
// so the test holds on machines with different fonts.
void TestPackageModeSelector::comboBoxSize()
{
    AppBundleComboBox combo;
    const QStyle *style = combo.style();
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const int arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo).width();
    using Rvk::Widget::DStyle;
    QCOMPARE(combo.extraWidth(), arrow + 2 * DStyle::pixelMetric(style, DStyle::PM_ContentsMargins)
                                     + DStyle::pixelMetric(style, DStyle::PM_ContentsSpacing));
    QVERIFY(combo.extraWidth() > 0);
    // Without items the hint is the extra width alone. Once items are added, the widest text is
    // added to it, whichever item is current; the height stays 28.
    QCOMPARE(combo.sizeHint(), QSize(combo.extraWidth(), 28));
    combo.addItems({QStringLiteral("ZEL Version"), QStringLiteral("Windows Version"), QStringLiteral("Android Version")});
    const QFontMetrics metrics(combo.font());
    const int widest = qMax(metrics.horizontalAdvance(QStringLiteral("ZEL Version")),
                            qMax(metrics.horizontalAdvance(QStringLiteral("Windows Version")),
                                 metrics.horizontalAdvance(QStringLiteral("Android Version"))));
    QCOMPARE(combo.sizeHint(), QSize(combo.extraWidth() + widest, 28));
}

void TestPackageModeSelector::recommendLabel()
{
    AppBundleRecommendLabel label(QStringLiteral("Native"));
    QCOMPARE(label.font().pixelSize(), 12);
    // The width is the text's advance plus 8, and the height is fixed at 18, so row 17 sampled
    // below is the bottom one.
    QCOMPARE(label.size(), QSize(QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("Native")) + 8, 18));
    const QImage picture = TilesTest::render(&label);
    // Rounded but for the bottom-left corner.
    QCOMPARE(picture.pixelColor(0, 17), QColor(Qt::red));
    // A rounded corner may leave a faint antialiased pixel, so these corners only have to be less
    // than half opaque, while the square one must be pure red.
    QVERIFY(qAlpha(picture.pixel(0, 0)) < 128);
    QVERIFY(qAlpha(picture.pixel(label.width() - 1, 17)) < 128);
    // Changing the text has to resize the label at once, without a layout to do it.
    label.setText(QStringLiteral("Recommended"));
    QCOMPARE(label.width(), QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("Recommended")) + 8);
}

// Saves pictures for looking at; the test itself asserts only that the window appeared and that
// saving succeeded. The widgets are children of the host, which deletes them when it goes out of
// scope.
void TestPackageModeSelector::pictures()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *three = new AppBundleButtonBox(&host);
    three->setRecommended(0);
    three->setSelected(1);
    auto *two = new AppBundleButtonBox(&host);
    two->setDisabled(1);
    two->setRecommended(2);
    two->setSelected(0);
    auto *unique = new AppBundleButtonBox(&host);
    unique->setDisabled(1);
    unique->setDisabled(2);
    unique->setUnique(true);
    // The mark is set although the unique look does not paint it, so the picture shows that
    // combination as well.
    unique->setRecommended(0);
    unique->setSelected(0);
    auto *combo = new AppBundleComboBox(&host);
    combo->addItems({QStringLiteral("ZEL Version"), QStringLiteral("Windows Version")});
    for (QWidget *widget : std::initializer_list<QWidget *>{three, two, unique, combo,
                                                            new AppBundleRecommendLabel(QStringLiteral("Native"), &host)})
        layout->addWidget(widget);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("packagemode-selectors")));
    // Mode 2 is hovered because mode 1 is selected in this box, and a selected button does not
    // react to the pointer.
    sendEnter(three->button(2));
    QVERIFY(WidgetPictures::saveInBothPalettes(three, QStringLiteral("packagemode-selector-android-hovered")));
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included here,
// after the declaration.
QTEST_MAIN(TestPackageModeSelector)
#include "tst_packagemodeselector.moc"
