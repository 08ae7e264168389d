/*
 * Checks the filter chips that switch a mode or a format on and off, and the help icon whose panel
 * explains the modes. Chips run through scripts of inputs and expected state texts, with both of
 * their signals watched. For the icon the path is: an enter event starts a one-second timer, its
 * timeout places and shows the panel, and a leave event stops the wait or hides the panel. The
 * tests emit the timeout themselves, so no second is spent waiting. The edition is shared by the
 * whole process and is put back after a test has changed it.
 */
#include "controls/apppackagemodecheckbox.h"
#include "controls/pagechanges.h"
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "tilestest.h"
#include "widgetpictures.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using TilesTest::sendEnter;
using TilesTest::sendLeave;
using TilesTest::yes;

namespace {

// "accent@1", "ink@0.1": the colour by name and its alpha.
QString colourName(const QWidget *widget, const QColor &colour)
{
    // The name is looked up with full alpha, so ink at 10 % still compares equal to black; the
    // real alpha is added after the "@".
    QColor opaque = colour;
    opaque.setAlpha(255);
    const QColor accent = Rvk::Gui::DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
    // A colour that is neither accent nor black appears by its hex name, so a failed comparison
    // shows what was really used.
    const QString name = opaque == accent ? QStringLiteral("accent") : opaque == QColor(Qt::black) ? QStringLiteral("ink") : opaque.name();
    // QColor keeps alpha as an integer, so reading it back can be slightly off; rounding to
    // hundredths makes it print as 0.85, and full alpha as 1.
    Q_UNUSED(widget)
    return name + QLatin1Char('@') + QString::number(qRound(colour.alphaF() * 100) / 100.0);
}

} // namespace

class TestPackageModeFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // There is no init() here: the kind of chip depends on the row, so chip() builds it and this
    // function removes it.
    void cleanup();
    void chip_data();
    void chip();
    void chipKinds_data();
    void chipKinds();
    void checkMarkOnSelectedChipsOnly();
    void panelTexts_data();
    void panelTexts();
    void panelShowsItsModesInOrder_data();
    void panelShowsItsModesInOrder();
    void panelAfterOneSecond();
    void panelAndPageChanges();
    void panelWithoutParent();
    void panelOutlivesAGoneParent();
    void pictures();

private:
    // Holds the version file that the edition is read from, so it lasts as long as the test
    // object.
    QTemporaryDir m_dir;
    std::unique_ptr<AppPackageModeCheckBox> m_chip;
};

void TestPackageModeFilter::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // A real pointer resting over a test window could send enter events of its own and upset the
    // hover states.
    WidgetKit::movePointerAway();
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Professional")));
}

void TestPackageModeFilter::cleanup()
{
    m_chip.reset();
}

// `kind` is "mode" or "format" and its number. `reported` collects over the row, one
// "number/state" for each emission.
void TestPackageModeFilter::chip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<Step>>("steps");

    // state: selected, border and foreground colour with their alphas,
    // hovered, pressed, and the reports of the chip (mode or format / state).
    QTest::newRow("a new chip is on")
        << "mode 1" << QList<Step>{{"nothing", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=-"}};
    // The clicks come without an enter event, so the chip is not hovered and its off foreground is
    // plain ink.
    QTest::newRow("each left click toggles and reports the new state")
        << "mode 1"
        << QList<Step>{{"click left", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=1/false"},
                       {"click left", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=1/false,1/true"}};
    QTest::newRow("the page's setSelected reports nothing")
        << "mode 2"
        << QList<Step>{{"page off", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=-"},
                       {"page on", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=-"}};
    // "page off" comes first because a new chip is on, and an on chip does not take the hover.
    QTest::newRow("the pointer lights an off chip's foreground, not its border")
        << "mode 0"
        << QList<Step>{{"page off", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=-"},
                       {"enter", "on=no border=ink@0.1 fore=accent@1 hovered=yes pressed=no reported=-"},
                       {"leave", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=-"}};
    QTest::newRow("the pointer does not hover an on chip")
        << "mode 0"
        << QList<Step>{{"enter", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=-"},
                       {"leave", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=-"}};
    // The hover is taken while the chip is off and survives being switched on, so the next click
    // leaves the foreground in accent until the pointer goes. The toggle belongs to the release:
    // after "press left" the chip is still off and nothing is reported.
    QTest::newRow("turned off under the pointer, the foreground stays lit")
        << "mode 2"
        << QList<Step>{{"page off", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=-"},
                       {"enter", "on=no border=ink@0.1 fore=accent@1 hovered=yes pressed=no reported=-"},
                       {"press left", "on=no border=ink@0.1 fore=accent@1 hovered=yes pressed=yes reported=-"},
                       {"release left", "on=yes border=accent@1 fore=accent@1 hovered=yes pressed=no reported=2/true"},
                       {"click left", "on=no border=ink@0.1 fore=accent@1 hovered=yes pressed=no reported=2/true,2/false"},
                       {"leave", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=2/true,2/false"}};
    // Neither button may toggle, report or leave the chip pressed.
    QTest::newRow("other mouse buttons do nothing")
        << "format 2"
        << QList<Step>{{"click right", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=-"},
                       {"click middle", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=-"}};
    QTest::newRow("a format chip reports its format")
        << "format 2"
        << QList<Step>{{"click left", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=2/false"},
                       {"click left", "on=yes border=accent@1 fore=accent@1 hovered=no pressed=no reported=2/false,2/true"}};
    // Mode 1 and format 1 both read "1/false", so the signal it came through is what tells them
    // apart; chip() checks that.
    QTest::newRow("a deb chip reports format 1")
        << "format 1"
        << QList<Step>{{"click left", "on=no border=ink@0.1 fore=ink@0.85 hovered=no pressed=no reported=1/false"}};
}

void TestPackageModeFilter::chip()
{
    QFETCH(QString, kind);
    QFETCH(QList<Step>, steps);

    // Takes everything after the first space: "format 2" gives 2.
    const int value = kind.section(QLatin1Char(' '), 1).toInt();
    const bool modeChip = kind.startsWith(QLatin1String("mode"));
    m_chip = modeChip ? std::make_unique<AppPackageModeCheckBox>(AppPackageModeCheckBox::PackageMode(value))
                      : std::make_unique<AppPackageModeCheckBox>(AppPackageModeCheckBox::PkgInstallMode(value));
    // Both signals are watched whatever the kind, because the silence of the other one is checked
    // too.
    QSignalSpy modes(m_chip.get(), &AppPackageModeCheckBox::packageModeSelected);
    QSignalSpy formats(m_chip.get(), &AppPackageModeCheckBox::pkgInstallModeSelected);

    const auto apply = [this](const QString &input) {
        const QStringList words = input.split(QLatin1Char(' '));
        const QString verb = words.value(0);
        // Looked up before the verb is known, and used by press, release and click alone; for
        // "page off" the result is ignored.
        const Qt::MouseButton button = WidgetKit::buttonNamed(words.value(1));
        if (verb == QLatin1String("nothing"))
            return;
        // Any word other than "on" switches the chip off.
        if (verb == QLatin1String("page"))
            m_chip->setSelected(words.value(1) == QLatin1String("on"));
        else if (verb == QLatin1String("enter"))
            sendEnter(m_chip.get());
        else if (verb == QLatin1String("leave"))
            sendLeave(m_chip.get());
        else if (verb == QLatin1String("press"))
            QTest::mousePress(m_chip.get(), button);
        else if (verb == QLatin1String("release"))
            QTest::mouseRelease(m_chip.get(), button);
        else if (verb == QLatin1String("click"))
            QTest::mouseClick(m_chip.get(), button);
        else
            QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    };
    const auto state = [&](const QString &) {
        // A chip reports only through the signal of its kind.
        const QSignalSpy &own = modeChip ? modes : formats;
        const QSignalSpy &other = modeChip ? formats : modes;
        // Returned as a state instead of failing here: it matches no expected text, so the step
        // fails with the reason in its message.
        if (!other.isEmpty())
            return QStringLiteral("reported through the other signal");
        return QStringLiteral("on=%1 border=%2 fore=%3 hovered=%4 pressed=%5 reported=%6")
            .arg(yes(m_chip->isSelected()), colourName(m_chip.get(), m_chip->borderColour()),
                 colourName(m_chip.get(), m_chip->foregroundColour()), yes(m_chip->isHovered()),
                 yes(m_chip->isPressed()), TilesTest::emissions(own));
    };
    runSteps(steps, apply, state);
}

// -1 marks the kind a chip does not have, for formats as well as for modes.
void TestPackageModeFilter::chipKinds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");

    QTest::newRow("native chip") << 0 << -1 << QSize(56, 28) << QString();
    QTest::newRow("Windows chip") << 1 << -1 << QSize(56, 28) << QString();
    QTest::newRow("Android chip") << 2 << -1 << QSize(56, 28) << QString();
    QTest::newRow("deb chip") << -1 << 1 << QSize(56, 28) << QStringLiteral("deb");
    QTest::newRow("Quillset chip: the big width") << -1 << 2 << QSize(72, 28) << QStringLiteral("Quillset");
}

void TestPackageModeFilter::chipKinds()
{
    QFETCH(int, mode);
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(QString, text);

    // The test is >= 0 because 0 is the native mode. The conditional builds the chosen chip
    // directly in `chip`, which matters because widgets cannot be copied.
    const AppPackageModeCheckBox chip = mode >= 0 ? AppPackageModeCheckBox{AppPackageModeCheckBox::PackageMode(mode)}
                                                  : AppPackageModeCheckBox{AppPackageModeCheckBox::PkgInstallMode(format)};
    QCOMPARE(chip.size(), size);
    QCOMPARE(chip.packageMode(), mode);
    QCOMPARE(chip.pkgInstallMode(), format);
    QCOMPARE(chip.text(), text);
    QVERIFY(chip.isSelected());
    // The mode icon is a document of paths; the check mark one of polygons.
    const QDomDocument icon = chip.getIconContent(QString());
    // Asked of the format chips too, although their mode is -1.
    QVERIFY(!icon.elementsByTagName(QStringLiteral("path")).isEmpty());
    const QDomDocument mark = chip.getIconContent(QStringLiteral(":/images/PackageModeIcons/chooser.svg"));
    QVERIFY(!mark.elementsByTagName(QStringLiteral("polygon")).isEmpty());
    // A resource that does not exist gives a null document, not one without elements.
    QVERIFY(chip.getIconContent(QStringLiteral(":/images/none.svg")).isNull());
}

void TestPackageModeFilter::checkMarkOnSelectedChipsOnly()
{
    // The mark is tied to the right edge, so both widths are tried: x = width - 3 is 53 on the
    // narrow chip and 69 on the wide one.
    for (const int width : {56, 72}) {
        AppPackageModeCheckBox chip = width == 72 ? AppPackageModeCheckBox{AppPackageModeCheckBox::QuillonFormat}
                                                  : AppPackageModeCheckBox{AppPackageModeCheckBox::WindowsMode};
        const QColor accent = Rvk::Gui::DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
        const QImage on = TilesTest::render(&chip);
        // In the corner's triangle, the accent; in the corner itself, rounded off.
        QCOMPARE(on.pixelColor(width - 3, 17), accent);
        // (width - 1, 27) is the last pixel of the 28 px high chip; below 128, less than half of
        // it is covered.
        QVERIFY(qAlpha(on.pixel(width - 1, 27)) < 128);
        // Clear of the mark, the inner face.
        QCOMPARE(on.pixelColor(width - 14, 14), chip.palette().color(QPalette::Base));
        chip.setSelected(false);
        const QImage off = TilesTest::render(&chip);
        // The pixel that was accent before turns into the base colour, so the accent came from the
        // mark.
        QCOMPARE(off.pixelColor(width - 3, 17), chip.palette().color(QPalette::Base));
    }
}

// The texts are whole sentences without line breaks; panelTexts() joins the panel's lines before
// comparing.
void TestPackageModeFilter::panelTexts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("community edition")
        << "Community"
        << QStringList{"：Apps for Orvane", "：Windows Apps running on Orvane", "：Android Apps running on Orvane"};
    QTest::newRow("other editions")
        << "Professional" << QStringList{"：Apps for ZEL", "：Windows Apps running on ZEL", "：Android Apps running on ZEL"};
}

void TestPackageModeFilter::panelTexts()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, texts);

    // The edition counts while the panel is being built. It is set back right after the
    // constructor, and the texts must still be those of the row's edition.
    QVERIFY(TilesTest::useEdition(m_dir, edition));
    AppPackageModeHelpPopUpWidget panel;
    // Comes before the checks, because a failing one leaves the function and would keep the row's
    // edition for later tests.
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Professional")));
    QCOMPARE(panel.width(), 230);
    QCOMPARE(panel.font().pixelSize(), 12);
    // Gives null when the panel has no effect or one of another kind, hence the check before it is
    // used.
    const auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(panel.graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->offset(), QPointF(0, 5));
    QCOMPARE(shadow->blurRadius(), 20.0);
    QCOMPARE(shadow->color().alpha(), 64);
    // Measured with the panel's own font, so the widths fit the text as it is drawn there.
    const QFontMetrics metrics(panel.font());
    for (int mode = 0; mode < 3; ++mode) {
        const QList<QString> lines = panel.lines(mode);
        QVERIFY(!lines.isEmpty());
        // Joined with nothing in between, so breaking a text into lines must keep every character,
        // the spaces at the breaks included.
        QCOMPARE(QStringList(lines).join(QString()), texts.at(mode));
        // The first line leaves room for the icon.
        QVERIFY(metrics.horizontalAdvance(lines.first()) < 186);
        // A line may be up to 28 px wider than the limit for the first one: 214 against 186.
        for (const QString &line : lines)
            QVERIFY(metrics.horizontalAdvance(line) < 214);
    }
}

// `inOrder` is what should remain of `modes`: unknown numbers dropped, the rest ascending.
void TestPackageModeFilter::panelShowsItsModesInOrder_data()
{
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QList<int>>("inOrder");

    QTest::newRow("all three") << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
    QTest::newRow("Windows and Android: Windows first, at the top") << QList<int>{2, 1} << QList<int>{1, 2};
    QTest::newRow("Android only") << QList<int>{2} << QList<int>{2};
    QTest::newRow("none: just the margin") << QList<int>{} << QList<int>{};
    QTest::newRow("unknown modes are not shown") << QList<int>{7, 0} << QList<int>{0};
}

void TestPackageModeFilter::panelShowsItsModesInOrder()
{
    QFETCH(QList<int>, modes);
    QFETCH(QList<int>, inOrder);

    AppPackageModeHelpPopUpWidget panel;
    panel.setPackageModeList(modes);
    // A margin of 8 at the top, then 18 for each line and 8 below each mode. An empty list gives
    // 8; three modes of one line each would give 8 + 3 * 26 = 86.
    int height = 8;
    for (int mode : inOrder)
        height += 18 * int(panel.lines(mode).size()) + 8;
    QCOMPARE(panel.height(), height);

    // The list's order does not matter: the same picture as the modes in
    // order. Pictures without the shadow, which draws only on screen.
    AppPackageModeHelpPopUpWidget ordered;
    ordered.setPackageModeList(inOrder);
    panel.setGraphicsEffect(nullptr);
    ordered.setGraphicsEffect(nullptr);
    QCOMPARE(TilesTest::render(&panel), TilesTest::render(&ordered));
    if (!inOrder.isEmpty()) {
        // The first mode shown starts at y = 8: its icon from y = 5.
        const QImage picture = TilesTest::render(&panel);
        // Taken above the icon's first row, so it is the plain face that the icon's pixels are
        // compared with.
        const QColor face = picture.pixelColor(20, 3);
        // Searches columns 8 to 31 and rows 5 to 25. The flag in both loop conditions ends the
        // search at the first pixel that differs.
        bool inked = false;
        for (int y = 5; y < 26 && !inked; ++y)
            for (int x = 8; x < 32 && !inked; ++x)
                inked = picture.pixelColor(x, y) != face;
        QVERIFY(inked);
    }
}

void TestPackageModeFilter::panelAfterOneSecond()
{
    QWidget host;
    host.resize(400, 300);
    auto *icon = new AppPackageModeHelpWidget(&host);
    icon->move(200, 20);
    QSignalSpy hovers(icon, &AppPackageModeHelpWidget::hovered);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QCOMPARE(icon->size(), QSize(16, 16));
    QCOMPARE(icon->offSetX(), -123);
    QCOMPARE(icon->offSetY(), 10);
    AppPackageModeHelpPopUpWidget *panel = icon->popUpWidget();
    QCOMPARE(panel->parentWidget(), &host);
    // A child that was not hidden explicitly would have appeared together with the host.
    QVERIFY(panel->isHidden());
    QTimer *timer = icon->popUpTimer();
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isSingleShot());

    // Resting less than the delay shows nothing; leaving stops the wait.
    sendEnter(icon);
    QVERIFY(timer->isActive());
    QVERIFY(icon->isHovered());
    sendLeave(icon);
    QVERIFY(!timer->isActive());
    QVERIFY(panel->isHidden());
    // The hover is reported at once in both directions, without waiting for the timer.
    QCOMPARE(TilesTest::emissions(hovers), QStringLiteral("true,false"));

    // Centred under the icon, 10 px below it, in the host's coordinates.
    sendEnter(icon);
    // QTimer's signal is private and cannot be emitted from here directly, so it is invoked by
    // name. In the same thread the slots have run when the call returns, and the panel can be
    // checked straight away.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(panel->isVisible());
    // The offsets count from the icon's last pixel, (200 + 15, 20 + 15) = (215, 35). The panel
    // starts at x = 92, and half its width of 230 further on is 207, the middle of the icon.
    QCOMPARE(panel->pos(), QPoint(215 - 123, 35 + 10));
    sendLeave(icon);
    QVERIFY(panel->isHidden());

    // The result page hangs it from the icon's middle.
    icon->setOffSetX(-8);
    icon->setPopUpWidgetPackageModeList({1, 2});
    sendEnter(icon);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    // 215 - 8 = 207 is the icon's middle again, this time for the panel's left edge instead of its
    // centre.
    QCOMPARE(panel->pos(), QPoint(215 - 8, 45));
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(panel->packageModeList(), (QList<int>{1, 2}));
}

void TestPackageModeFilter::panelAndPageChanges()
{
    QWidget host;
    host.resize(400, 300);
    auto *icon = new AppPackageModeHelpWidget(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    AppPackageModeHelpPopUpWidget *panel = icon->popUpWidget();

    // While the pointer rests on the icon, another page changes nothing.
    sendEnter(icon);
    // Announced once during the wait and once with the panel open: neither the timer nor the panel
    // may react while the icon is hovered.
    PageChanges::instance()->announce(QStringLiteral("tab/home"));
    QVERIFY(icon->popUpTimer()->isActive());
    QVERIFY(QMetaObject::invokeMethod(icon->popUpTimer(), "timeout"));
    PageChanges::instance()->announce(QStringLiteral("tab/home"));
    QVERIFY(panel->isVisible());

    // Off the icon, it hides a panel left open and stops a wait.
    icon->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(icon, &leave);
    // Shown by hand, past the timer, to stand for a panel left open after the pointer has gone.
    panel->show();
    PageChanges::instance()->announce(QStringLiteral("tab/detail"));
    QVERIFY(panel->isHidden());
}

void TestPackageModeFilter::panelWithoutParent()
{
    // Without a parent the panel floats in a window of its own; nothing crashes.
    auto icon = std::make_unique<AppPackageModeHelpWidget>(nullptr);
    icon->show();
    QVERIFY(QTest::qWaitForWindowExposed(icon.get()));
    sendEnter(icon.get());
    QVERIFY(QMetaObject::invokeMethod(icon->popUpTimer(), "timeout"));
    // Turns null when the panel is deleted, which the end of this test relies on to see whether
    // the panel outlived the icon.
    QPointer<AppPackageModeHelpPopUpWidget> floating = icon->popUpWidget();
    QVERIFY(floating->isVisible());
    QVERIFY(floating->isWindow());
    // A window's position is in screen coordinates, so the icon's last pixel, (15, 15), is mapped
    // there before the usual offsets are added.
    QCOMPARE(floating->pos(), icon->mapToGlobal(QPoint(15, 15)) + QPoint(-123, 10));
    sendLeave(icon.get());
    QVERIFY(floating->isHidden());

    // Placed into a window later, the panel moves into the icon's window.
    QWidget window;
    window.resize(400, 300);
    // Changing the parent hides the icon; it comes back as a child when the window is shown.
    icon->setParent(&window);
    icon->move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    sendEnter(icon.get());
    QVERIFY(QMetaObject::invokeMethod(icon->popUpTimer(), "timeout"));
    // The same panel is moved rather than replaced. This is checked after the next hover has shown
    // it again.
    QCOMPARE(icon->popUpWidget(), floating.data());
    QCOMPARE(floating->parentWidget(), &window);
    QVERIFY(floating->isVisible());
    // 115 - 123 = -8: the panel may begin left of the window's edge, as its position is not
    // clamped.
    QCOMPARE(floating->pos(), QPoint(115 - 123, 115 + 10));
    // Also needed for ownership: `window` is declared later and so destroyed first, and it would
    // delete its child icon while the unique_ptr still held it.
    icon.reset();
    QVERIFY(floating); // the window's child now, deleted with it
}

void TestPackageModeFilter::panelOutlivesAGoneParent()
{
    // The widget the panel floats in goes first: the icon falls back to its window.
    QWidget window;
    window.resize(400, 300);
    auto floatIn = std::make_unique<QWidget>(&window);
    // Built inside `floatIn`, so that is the panel's first parent. Moving the icon out on the next
    // line keeps it alive when `floatIn` is deleted.
    auto *icon = new AppPackageModeHelpWidget(floatIn.get());
    icon->setParent(&window);
    icon->move(50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    floatIn.reset();
    sendEnter(icon);
    QVERIFY(QMetaObject::invokeMethod(icon->popUpTimer(), "timeout"));
    // The panel is asked for anew after the deletion instead of through an older pointer, since a
    // panel still inside `floatIn` would have been deleted with it.
    QCOMPARE(icon->popUpWidget()->parentWidget(), &window);
    QVERIFY(icon->popUpWidget()->isVisible());
    // From the icon's last pixel at (65, 65): 65 - 123 = -58 across and 65 + 10 = 75 down.
    QCOMPARE(icon->popUpWidget()->pos(), QPoint(65 - 123, 75));
}

void TestPackageModeFilter::pictures()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    for (int mode : {0, 1, 2}) {
        auto *chip = new AppPackageModeCheckBox(AppPackageModeCheckBox::PackageMode(mode), &host);
        // Windows is off, native and Android are on; with deb off and Quillset on below, one
        // picture holds both looks of both kinds.
        chip->setSelected(mode != 1);
        layout->addWidget(chip);
    }
    for (int format : {1, 2}) {
        auto *chip = new AppPackageModeCheckBox(AppPackageModeCheckBox::PkgInstallMode(format), &host);
        chip->setSelected(format == 2);
        layout->addWidget(chip);
    }
    auto *help = new AppPackageModeHelpWidget(&host);
    layout->addWidget(help);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("packagemode-filter-chips")));
    // Sent after the first picture, so the icon is at rest there and hovered in this one.
    sendEnter(help);
    QVERIFY(WidgetPictures::saveInBothPalettes(help, QStringLiteral("packagemode-help-hovered")));

    QWidget backdrop;
    auto *column = new QVBoxLayout(&backdrop);
    // The shadow falls outside the panels, so the margins give it room within the picture.
    column->setContentsMargins(24, 24, 24, 24);
    // Keeps the list it is built with, next to a panel cut down to two modes. Both stand in a
    // layout here, without an icon or a timer to show them.
    auto *all = new AppPackageModeHelpPopUpWidget(&backdrop);
    auto *two = new AppPackageModeHelpPopUpWidget(&backdrop);
    two->setPackageModeList({1, 2});
    column->addWidget(all);
    column->addWidget(two);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    QVERIFY(WidgetPictures::saveInBothPalettes(&backdrop, QStringLiteral("packagemode-help-panels")));
}

// Brings its own main(), so these tests form a separate program and share no edition setting with
// those of the format button.
QTEST_MAIN(TestPackageModeFilter)
#include "tst_packagemodefilter.moc"
