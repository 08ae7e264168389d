/*
 * Drives the custom buttons, links, check box and help icon with synthetic events and compares
 * their state, signals and drawn pixels with what is expected. Tests with several cases take them
 * from a _data slot, where mouse input is written as a short script that play() turns into events.
 * Colours are checked by grabbing a widget into an image and searching it for a pixel.
 * WidgetPictures also saves pictures in both palettes along the way. The palette type belongs to
 * the shared DGuiApplicationHelper instance, so cleanup() resets it after each test.
 */
#include "widgetkit.h"
#include "widgetpictures.h"

#include "controls/commandlinkbuttons.h"
#include "controls/customiconbutton.h"
#include "controls/custompushbutton.h"
#include "controls/customtoolbutton.h"
#include "controls/svgicon.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Rvk::Gui::DGuiApplicationHelper;

namespace {

// Has to stay wider than the narrow buttons below, or the elision tests would have nothing to
// shorten.
const QString kLong = QStringLiteral("Install and open the application");

// An icon of two paths, one nested, and a circle that stays as it is.
const char kIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
                     "<path d=\"M2 2h16v4H2z\" fill=\"#123456\"/>"
                     "<g><path d=\"M2 8h16v4H2z\" fill=\"#123456\"/></g>"
                     "<circle cx=\"10\" cy=\"16\" r=\"2\" fill=\"#123456\"/>"
                     "</svg>";

bool holdsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // rgb() leaves out alpha, and the match is exact. A blended edge pixel does not count,
            // so the colour must fill at least one pixel completely.
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

// A strong colour of the hue of `colour`: the same colour, lighter or darker.
bool holdsHueOf(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The saturation limit leaves out greys and pale blends, whose hue says little or is
            // -1. Hues may differ by up to 4 degrees: an accent of hue 210 is found in pixels of
            // hue 206 to 214.
            if (pixel.hsvSaturation() > 150 && qAbs(pixel.hsvHue() - colour.hsvHue()) <= 4)
                return true;
        }
    }
    return false;
}

// Mouse input of a script row: "press", "move in", "move out", "release in",
// "release out", each with the left button unless "right" follows.
void play(QWidget *widget, const QString &steps)
{
    // The separator is a comma and a space, as in the data tables; "press, move out, release out"
    // gives three steps.
    for (const QString &step : steps.split(QLatin1String(", "))) {
        const Qt::MouseButton button = step.endsWith(QLatin1String("right")) ? Qt::RightButton : Qt::LeftButton;
        const QPoint in = widget->rect().center();
        // 30 pixels past the bottom right corner, so clearly outside the widget whatever its size.
        const QPoint out(widget->width() + 30, widget->height() + 30);
        if (step.startsWith(QLatin1String("press"))) {
            QTest::mousePress(widget, button, Qt::NoModifier, in);
        } else if (step.startsWith(QLatin1String("move"))) {
            // The move is built by hand to carry the left button as held down, as in a drag.
            // QAbstractButton ignores a move without it, and the pressed look could then not
            // follow the pointer out and back in.
            QMouseEvent move(QEvent::MouseMove, step.contains(QLatin1String("out")) ? out : in,
                             widget->mapToGlobal(step.contains(QLatin1String("out")) ? out : in), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &move);
        } else {
            QTest::mouseRelease(widget, button, Qt::NoModifier, step.contains(QLatin1String("out")) ? out : in);
        }
    }
}

// Counts the mouse releases that reach it, as a list row under a button would.
class ReleaseCounter : public QWidget
{
public:
    int releases = 0;

protected:
    // Qt hands a mouse event that a child ignores on to its parent, so a release that the button
    // does not accept is counted here.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        ++releases;
        QWidget::mouseReleaseEvent(event);
    }
};

} // namespace

// The kit's buttons offscreen: elision, click rules, colour modes and
// recoloured icons, with pictures in both palettes.
class TestButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pushButtonElision();
    void pushButtonClickRules_data();
    void pushButtonClickRules();
    void pushButtonColourModes_data();
    void pushButtonColourModes();
    void pushButtonLooks();
    void toolButtonParts_data();
    void toolButtonParts();
    void toolButtonElision();
    void iconButtonClickRules_data();
    void iconButtonClickRules();
    void iconButtonRecolours();
    void svgRecolouring_data();
    void svgRecolouring();
    void checkBoxElision();
    void commandLinkElision();
    void grayLinkFollowsTheWindow();
    void helpIconHover();
    void windowOptionNotification();
};

void TestButtons::initTestCase()
{
    // Qt Test calls this once before the first test, so the buttons are all created after the
    // style is chosen.
    WidgetKit::useToolkitStyle();
}

void TestButtons::cleanup()
{
    // Runs after each test function and each data row, also after a failure. Without it the type
    // set by grayLinkFollowsTheWindow would carry over into the tests that follow.
    DGuiApplicationHelper::instance()->setPaletteType(DGuiApplicationHelper::UnknownType);
    // Delivers the notices still queued by the palette change now, and not in the middle of the
    // next test.
    QCoreApplication::sendPostedEvents();
}

void TestButtons::pushButtonElision()
{
    CustomPushButton button(kLong, nullptr);
    button.show(); // a hidden widget hears of its resize only when shown
    button.resize(100, 36);
    QCOMPARE(button.text(), kLong);
    // The room for the text is the width less 16 pixels: 100 - 16 = 84.
    QCOMPARE(button.elidedText(), button.fontMetrics().elidedText(kLong, Qt::ElideRight, 84));
    QVERIFY(button.elidedText() != kLong);
    QCOMPARE(button.toolTip(), kLong);
    // The cast reaches the text() of the base class, which holds the shortened label, while text()
    // of CustomPushButton returns the whole one. Code that reads the button through a QPushButton
    // pointer therefore gets the shortened text.
    QCOMPARE(static_cast<QPushButton &>(button).text(), button.elidedText());
    QCOMPARE(button.accessibleDescription(), kLong);
    button.show();
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("pushbutton-elided"));

    // Wide enough again: whole, no tool tip.
    button.resize(button.fontMetrics().horizontalAdvance(kLong) + 16, 36);
    QCOMPARE(button.elidedText(), kLong);
    QCOMPARE(button.toolTip(), QString());

    // The same text again after a change of font: shortened for the new one.
    QFont larger = button.font();
    larger.setPixelSize(30);
    button.setFont(larger);
    // Text and width are the same as before, so a setText() that returned early on an equal text
    // would keep the label measured for the smaller font.
    button.setText(kLong);
    QCOMPARE(button.elidedText(), button.fontMetrics().elidedText(kLong, Qt::ElideRight, button.width() - 16));
    QVERIFY(button.elidedText() != kLong);
    QCOMPARE(button.toolTip(), kLong);
}

void TestButtons::pushButtonClickRules_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pressedLookBeforeRelease");
    QTest::addColumn<int>("clicks");

    QTest::newRow("press inside, release inside") << "press, release in" << true << 1;
    // Dragging out drops the pressed look before the release, and the release then makes no click.
    QTest::newRow("press inside, release outside") << "press, move out, release out" << false << 0;
    QTest::newRow("out and back in") << "press, move out, move in, release in" << true << 1;
    QTest::newRow("right button") << "press right, release in right" << false << 0;
}

void TestButtons::pushButtonClickRules()
{
    QFETCH(QString, input);
    QFETCH(bool, pressedLookBeforeRelease);
    QFETCH(int, clicks);

    CustomPushButton button(QStringLiteral("Open"), nullptr);
    button.resize(100, 36);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    const QStringList steps = input.split(QLatin1String(", "));
    // Plays all steps but the last, so that the look can be checked while the button is still
    // held. For "press, move out, release out" the check comes after "press, move out".
    play(&button, steps.mid(0, steps.size() - 1).join(QLatin1String(", ")));
    QCOMPARE(button.looksPressed(), pressedLookBeforeRelease);
    play(&button, steps.last());
    // Whatever the input was, the release leaves no pressed look behind.
    QCOMPARE(button.looksPressed(), false);
    QCOMPARE(clicked.count(), clicks);
}

void TestButtons::pushButtonColourModes_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("text");

    QTest::newRow("new button") << "" << false << true;
    QTest::newRow("accent background") << "background on" << true << false;
    QTest::newRow("background, then text") << "background on, text on" << false << true;
    // Switching the background on turned the accent text off, and switching it off again does not
    // bring the text back. The button ends with neither.
    QTest::newRow("accent background switched off") << "background on, background off" << false << false;
    QTest::newRow("text switched off") << "text off" << false << false;
}

void TestButtons::pushButtonColourModes()
{
    QFETCH(QString, calls);
    QFETCH(bool, background);
    QFETCH(bool, text);

    CustomPushButton button(QStringLiteral("Install"), nullptr);
    // The row "new button" has no calls. Without SkipEmptyParts the split would give one empty
    // string, which ends in neither "on" nor "background" and would switch the accent text off.
    for (const QString &call : calls.split(QLatin1String(", "), Qt::SkipEmptyParts)) {
        const bool on = call.endsWith(QLatin1String("on"));
        if (call.startsWith(QLatin1String("background")))
            button.setBackgroundFollowActiveColor(on);
        else
            button.setTextFollowActiveColor(on);
    }
    QCOMPARE(button.backgroundFollowsActiveColor(), background);
    QCOMPARE(button.textFollowsActiveColor(), text);
    // The two modes exclude each other; with both, accent text would vanish on an accent face.
    QVERIFY(!(button.backgroundFollowsActiveColor() && button.textFollowsActiveColor()));
    button.resize(110, 36);
    button.show();
    const QImage drawn = button.grab().toImage();
    // Taken from the application palette at run time, so the test does not depend on a particular
    // accent colour.
    const QColor accent = DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
    // The accent shows as the face or as the text, or not at all.
    QCOMPARE(holdsColour(drawn, accent), background || text);
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("pushbutton-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

// Makes pictures only and compares nothing: an accent, a menu, a disabled and a pressed button
// side by side.
void TestButtons::pushButtonLooks()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *accent = new CustomPushButton(QStringLiteral("Install"), &row);
    accent->setBackgroundFollowActiveColor(true);
    auto *menu = new CustomPushButton(QStringLiteral("More"), &row);
    menu->setMenuEnabled(true);
    auto *disabled = new CustomPushButton(QStringLiteral("Update"), &row);
    disabled->setEnabled(false);
    auto *pressed = new CustomPushButton(QStringLiteral("Pressed"), &row);
    for (QWidget *button : std::initializer_list<QWidget *>{accent, menu, disabled, pressed}) {
        button->setFixedSize(96, 36);
        layout->addWidget(button);
    }
    row.show();
    // The button is held down while both pictures are taken and released only afterwards;
    // otherwise it would show its normal look.
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("pushbuttons"));
    QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
}

void TestButtons::toolButtonParts_data()
{
    QTest::addColumn<QString>("place"); // main, arrow, outside
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("menuShown");

    QTest::newRow("click on the main part") << "main" << 1 << false;
    QTest::newRow("click on the arrow part opens the menu") << "arrow" << 0 << true;
    // The press starts on the main part but the release lands beyond the button, so neither a
    // click nor the menu may follow.
    QTest::newRow("press on the main part, release outside") << "outside" << 0 << false;
}

void TestButtons::toolButtonParts()
{
    QFETCH(QString, place);
    QFETCH(int, clicks);
    QFETCH(bool, menuShown);

    // The release stays with the button: the row under it opens nothing.
    ReleaseCounter row;
    // Declared after its parent, the button is destroyed first and leaves the child list of row.
    // In the other order row would delete an object that lives on the stack.
    CustomToolButton button(&row);
    row.resize(200, 60);
    row.show();
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.resize(140, 36);
    button.setText(QStringLiteral("Open"));
    QMenu menu;
    menu.addAction(QStringLiteral("Uninstall"));
    button.setMenu(&menu);
    button.show();
    QSignalSpy clicked(&button, &QToolButton::clicked);
    const QRect arrow = button.menuArrowRect();
    QVERIFY(arrow.isValid() && arrow.width() > 0);
    // The middle of the part left of the arrow: with an arrow starting at 110, x is 55.
    const QPoint main(arrow.left() / 2, button.height() / 2);
    const QPoint onArrow = arrow.center();
    const QPoint pressAt = place == QLatin1String("arrow") ? onArrow : main;
    const QPoint releaseAt = place == QLatin1String("outside") ? QPoint(button.width() + 20, 5) : pressAt;

    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, pressAt);
    // Checked between press and release, because the main part is active only while it is held; a
    // press on the arrow never activates it.
    QCOMPARE(button.mainPartActive(), place != QLatin1String("arrow"));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, releaseAt);
    QCOMPARE(clicked.count(), clicks);
    // The argument of clicked is the checked state, which stays false for a plain button.
    if (clicks == 1)
        QCOMPARE(clicked.first().first().toBool(), false);
    QCOMPARE(menu.isVisible(), menuShown);
    QVERIFY(!button.mainPartActive());
    // Holds for the release outside too: Qt sends it to the button that took the press, and the
    // button must accept it.
    QCOMPARE(row.releases, 0);
    // The arrow row leaves the menu open, so it is closed before the pictures are taken.
    menu.hide();
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("toolbutton"));
}

void TestButtons::toolButtonElision()
{
    CustomToolButton button;
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
    button.resize(120, 36);
    button.setText(kLong);
    // The arrow part and 16 pixels are not available to the text: an arrow 30 pixels wide would
    // leave 120 - 30 - 16 = 74.
    const int room = 120 - button.menuArrowRect().width() - 16;
    QCOMPARE(button.elidedText(), button.fontMetrics().elidedText(kLong, Qt::ElideRight, room));
    QCOMPARE(button.toolTip(), kLong);
    QCOMPARE(button.text(), kLong);
    // The accessible name is the class name and does not change with the text.
    QCOMPARE(button.accessibleName(), QStringLiteral("CustomToolButton"));
    // A text that fits must also clear the tool tip left by the long one.
    button.setText(QStringLiteral("Open"));
    QCOMPARE(button.toolTip(), QString());
}

void TestButtons::iconButtonClickRules_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pressedBeforeRelease");
    QTest::addColumn<int>("clicks");

    QTest::newRow("press and release inside") << "press, release in" << true << 1;
    // There is no move step here, so the button still counts as pressed before the release, and
    // the position of the release alone rules out the click.
    QTest::newRow("press inside, release outside") << "press, release out" << true << 0;
    QTest::newRow("right release inside") << "press right, release in right" << false << 0;
}

void TestButtons::iconButtonClickRules()
{
    QFETCH(QString, input);
    QFETCH(bool, pressedBeforeRelease);
    QFETCH(int, clicks);

    CustomIconButton button;
    button.setIcon(QStringLiteral(":/icons/star.svg"));
    button.show();
    // The button takes this size by itself; the test never resizes it.
    QCOMPARE(button.size(), QSize(28, 28));
    QSignalSpy clicked(&button, &CustomIconButton::clicked);
    const QStringList steps = input.split(QLatin1String(", "));
    // Plays the first and the last step only, which covers these rows of two steps. A step added
    // in between would be left out.
    play(&button, steps.first());
    QCOMPARE(button.isPressed(), pressedBeforeRelease);
    play(&button, steps.last());
    QCOMPARE(clicked.count(), clicks);
    QVERIFY(!button.isPressed());
}

void TestButtons::iconButtonRecolours()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("icon.svg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kIcon);
    // Closing writes out buffered data, so the button reads a complete icon.
    file.close();

    CustomIconButton button;
    button.setIcon(file.fileName());
    button.setIcon(folder.filePath(QStringLiteral("missing.svg"))); // keeps the icon
    button.show();
    // The event is made by hand because no real pointer enters the widget in the test.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&button, &enter);
    QVERIFY(button.isHovered());
    const QImage hovered = button.grab().toImage();
    // Hovering turns both paths black, although the file gives them the fill #123456.
    QVERIFY(holdsColour(hovered, Qt::black));
    QVERIFY(holdsColour(hovered, QColor(0x12, 0x34, 0x56))); // the circle is not a path
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("iconbutton-hovered"));

    // The middle of the 28 by 28 button. The press is held over the next grab, since the accent is
    // expected only while the button is down.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(14, 14));
    const QColor accent = DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
    QVERIFY(holdsColour(button.grab().toImage(), accent));
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("iconbutton-pressed"));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(14, 14));
}

void TestButtons::svgRecolouring_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("fill");

    // Written as two hexadecimal digits for each channel: 0 is 00, 129 is 81 and 255 is ff.
    QTest::newRow("accent") << QColor(0, 129, 255) << QStringLiteral("#0081ff");
    QTest::newRow("black") << QColor(Qt::black) << QStringLiteral("#000000");
    // Six digits also for a colour of little alpha.
    QTest::newRow("nearly transparent") << QColor(0x0a, 0x0b, 0x0c, 5) << QStringLiteral("#0a0b0c");
}

void TestButtons::svgRecolouring()
{
    QFETCH(QColor, colour);
    QFETCH(QString, fill);

    QCOMPARE(SvgIcon::fillColour(colour), fill);
    QDomDocument document;
    QVERIFY(document.setContent(QByteArray(kIcon)));
    // Changes the document in place; the opacity is passed as text and is expected back unchanged.
    SvgIcon::recolour(document, colour, QStringLiteral("0.7"));
    // elementsByTagName searches the whole tree, so the list also holds the path inside the group,
    // which a walk over the direct children of the root would miss.
    const QDomNodeList paths = document.elementsByTagName(QStringLiteral("path"));
    QCOMPARE(paths.size(), 2);
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(paths.at(i).toElement().attribute(QStringLiteral("fill")), fill);
        QCOMPARE(paths.at(i).toElement().attribute(QStringLiteral("opacity")), QStringLiteral("0.7"));
    }
    // Elements other than paths keep the fill they came with.
    const QDomElement circle = document.elementsByTagName(QStringLiteral("circle")).at(0).toElement();
    QCOMPARE(circle.attribute(QStringLiteral("fill")), QStringLiteral("#123456"));
}

void TestButtons::checkBoxElision()
{
    const QString option = QStringLiteral("Remove the downloaded packages once they are installed, to save room");
    CustomCheckBox box(option, nullptr);
    box.show();
    box.resize(160, 24);
    QStyleOptionButton styleOption;
    styleOption.initFrom(&box);
    // The style decides how much room is left beside the check mark, so the test asks it for the
    // rectangle and does not assume a fixed margin as for the push button.
    const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &styleOption, &box);
    QCOMPARE(box.elidedText(), box.fontMetrics().elidedText(option, Qt::ElideRight, contents.width()));
    // The shortened text can also be read by name through the property system, and both ways must
    // agree.
    QCOMPARE(box.property("elidedText").toString(), box.elidedText());
    // The tool tip holds the whole option as returned by getlineFeedString, not the plain text
    // that the push button uses.
    QCOMPARE(box.toolTip(), Utils::getlineFeedString(option));
    QCOMPARE(box.text(), option);
    box.show();
    WidgetPictures::saveInBothPalettes(&box, QStringLiteral("checkbox-elided"));
    box.setChecked(true);
    // A checked box wears the accent.
    QVERIFY(holdsHueOf(box.grab().toImage(), box.palette().color(QPalette::Highlight)));
    WidgetPictures::saveInBothPalettes(&box, QStringLiteral("checkbox-checked"));
    // The additional 60 pixels make room for the check mark and its spacing, so the whole option
    // fits.
    box.resize(box.fontMetrics().horizontalAdvance(option) + 60, 24);
    QCOMPARE(box.elidedText(), option);
    QCOMPARE(box.toolTip(), QString());
}

void TestButtons::commandLinkElision()
{
    NoBearigCommandLinkButton link(QStringLiteral("View all"));
    link.setExtraWidth(6);
    const QSize whole = link.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("View all"));
    // The hint is the text width plus the extra width of 6 and 2 more pixels: a text 50 wide asks
    // for 58. The height has no margin.
    QCOMPARE(link.sizeHint(), QSize(whole.width() + 8, whole.height()));
    link.show();
    link.resize(link.sizeHint());
    QCOMPARE(link.shownText(), QStringLiteral("View all"));
    QCOMPARE(link.toolTip(), QString());

    link.resize(40, whole.height());
    // The link shortens its text to the full 40 pixels, with no margin taken off.
    QCOMPARE(link.shownText(), link.fontMetrics().elidedText(QStringLiteral("View all"), Qt::ElideRight, 40));
    QCOMPARE(link.toolTip(), Utils::getlineFeedString(QStringLiteral("View all")));
    const QString tip = link.toolTip();
    // An empty text is ignored: the old text and its tool tip both stay.
    link.setText(QString());
    QCOMPARE(link.text(), QStringLiteral("View all"));
    QCOMPARE(link.toolTip(), tip);
    link.show();
    WidgetPictures::saveInBothPalettes(&link, QStringLiteral("commandlink-elided"));
}

void TestButtons::grayLinkFollowsTheWindow()
{
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    helper->setPaletteType(DGuiApplicationHelper::LightType);
    // Handles the queued notices of the change, so that the link starts out with the light
    // palette.
    QCoreApplication::sendPostedEvents();
    GrayCommandLinkButton link(QStringLiteral("Reply"));
    QCOMPARE(link.height(), 18);
    QCOMPARE(link.sizeHint().height(), 18);
    QCOMPARE(link.font().pixelSize(), 12);
    QCOMPARE(link.focusPolicy(), Qt::NoFocus);
    // In the light palette the link is black at 45 percent opacity, and in the dark one white at
    // the same opacity. The link keeps this colour in the Highlight role of its palette.
    QColor grey(Qt::black);
    grey.setAlphaF(0.45f);
    QCOMPARE(link.palette().color(QPalette::Highlight), grey);
    link.show();
    WidgetPictures::saveInBothPalettes(&link, QStringLiteral("graylink"));

    helper->setPaletteType(DGuiApplicationHelper::DarkType);
    QCoreApplication::sendPostedEvents();
    QColor light(Qt::white);
    light.setAlphaF(0.45f);
    QCOMPARE(link.palette().color(QPalette::Highlight), light);

    // A colour set by hand takes precedence over the palette type: the switch back to light below
    // must not restore the grey.
    link.setColor(QColor(0xff, 0xcc, 0x00));
    helper->setPaletteType(DGuiApplicationHelper::LightType);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(link.palette().color(QPalette::Highlight), QColor(0xff, 0xcc, 0x00));
}

void TestButtons::helpIconHover()
{
    HelpWidget help;
    QCOMPARE(help.size(), QSize(16, 16));
    help.show();
    QSignalSpy hovered(&help, &HelpWidget::hovered);
    // Read from the widget itself: the icon is drawn in the text colour at rest and in the
    // highlight colour under the pointer.
    const QColor text = help.palette().color(QPalette::WindowText);
    QVERIFY(holdsColour(help.grab().toImage(), text));
    WidgetPictures::saveInBothPalettes(&help, QStringLiteral("helpicon"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), help.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&help, &enter);
    // Entering emits hovered once with true, and leaving once with false, so the spy holds two
    // signals at the end.
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(hovered.first().first().toBool(), true);
    QVERIFY(holdsColour(help.grab().toImage(), help.palette().color(QPalette::Highlight)));
    WidgetPictures::saveInBothPalettes(&help, QStringLiteral("helpicon-hovered"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&help, &leave);
    QCOMPARE(hovered.count(), 2);
    QCOMPARE(hovered.last().first().toBool(), false);
}

void TestButtons::windowOptionNotification()
{
    CustomWindowOptionButton button;
    button.resize(50, 50);
    button.show();
    // A new button starts without a notification. The test compares only the flag; how the button
    // looks with it set is kept in the pictures.
    QVERIFY(!button.hasNewNotification());
    button.setNewNotification(true);
    QVERIFY(button.hasNewNotification());
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("windowoption-notification"));
}

// QTEST_MAIN creates the QApplication that widgets need before any of them can be built.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
