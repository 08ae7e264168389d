/*
 * Feeds values, events and clicks straight into small widgets and compares what their getters and
 * signals give back. initTestCase() prepares style and resources once; after that each test builds
 * its own widgets, so the tests do not depend on each other's order. Where it matters whether a
 * mouse press travels upwards, the widget sits in a PressCounter. The data functions supply rows
 * of input and expected result, and pictures() assembles the action area in every state of its
 * table and saves it.
 */
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/clicklabel.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/customtoolbutton.h"
#include "controls/rightcontrolwidget.h"
#include "controls/tiplabels.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QtTest>

// Lets these enums be test columns and be read back from recorded signal arguments with value<>().
// The declarations have to stand at global scope and before the first use.
Q_DECLARE_METATYPE(ButtonTypes)
Q_DECLARE_METATYPE(PageKind)
Q_DECLARE_METATYPE(CurrentStatus)
Q_DECLARE_METATYPE(RingProgressBar::ProgressBarType)

namespace {

// A parent that counts the presses and releases reaching it.
class PressCounter : public QWidget
{
public:
    // A mouse event climbs to the parent only if the child ignores it, so a count of 0 means that
    // the child kept the press.
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

constexpr QFlags<Qt::AlignmentFlag> kRowAlignment = Qt::AlignRight | Qt::AlignVCenter;

// The horizontal room a page's block leaves after itself.
int spacingAfter(QWidget *page)
{
    auto *row = qobject_cast<QHBoxLayout *>(page->layout());
    // -1 stands for a page without a filled horizontal layout, which keeps it apart from 0, a row
    // that ends in something other than a spacer.
    if (!row || row->count() == 0)
        return -1;
    QSpacerItem *last = row->itemAt(row->count() - 1)->spacerItem();
    return last ? last->sizeHint().width() : 0;
}

} // namespace

// The progress ring, the waiting spinner and the action area offscreen:
// the ring's value rules, drawing and clicks, the spinner's turn, and every
// page and button of the action area, with pictures in both palettes.
class TestActionArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void ringValues_data();
    void ringValues();
    void ringArc_data();
    void ringArc();
    void ringCentreFollowsHover();
    void ringClicks_data();
    void ringClicks();
    void ringStatusText_data();
    void ringStatusText();

    void spinnerTurns();
    void spinnerRestartsOneTimer();
    void spinnerTurnsOnlyWhileShown();

    void buttonTypes_data();
    void buttonTypes();
    void disabledButtonsSendNothing_data();
    void disabledButtonsSendNothing();
    void clicksCarryTypeAndPage();
    void ignoreUpdatesForwarded();
    void initialText();
    void infoLabel();
    void errorDetails();
    void waitingText_data();
    void waitingText();
    void blockSpacing_data();
    void blockSpacing();
    void buttonSize();
    void pressesStayInTheArea();

    void pictures_data();
    void pictures();
};

// Runs before any widget is built. With the pointer out of the way, hover comes only from the
// events the tests send.
void TestActionArea::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    WidgetKit::movePointerAway();
}

// The ring remembers the highest value and ignores lower ones until resetRecordValue(): 10, 40, 30
// shows 10, 40, 40. The reset itself changes nothing visible, it only lets the next value be
// lower.
void TestActionArea::ringValues_data()
{
    QTest::addColumn<QList<int>>("steps"); // -1 resets the high-water mark
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("never moves back") << QList<int>{10, 40, 30} << QList<int>{10, 40, 40};
    QTest::newRow("reset lets a lower value show") << QList<int>{10, 40, -1, 30} << QList<int>{10, 40, 40, 30};
    QTest::newRow("reset keeps the value until the next") << QList<int>{60, -1} << QList<int>{60, 60};
    // A value out of range is dropped, not clamped: 150 after 20 leaves 20 and does not give 100.
    QTest::newRow("above 100 changes nothing") << QList<int>{20, 150} << QList<int>{20, 20};
    QTest::newRow("100 is shown") << QList<int>{99, 100} << QList<int>{99, 100};
}

void TestActionArea::ringValues()
{
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, shown);
    RingProgressBar ring(RingProgressBar::DownloadType);
    // The lists run in parallel, so a reset step needs an expected value too.
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i) < 0)
            ring.resetRecordValue();
        else
            ring.setCurrentValue(steps.at(i));
        QCOMPARE(ring.value(), shown.at(i));
    }
}

// Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock. Twelve o'clock is
// therefore 90 * 16 = 1440 and a clockwise span is negative: 25 percent is -1440, 50 percent
// -2880.
void TestActionArea::ringArc_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("span");
    QTest::newRow("half, clockwise to six o'clock") << 50 << -180 * 16;
    QTest::newRow("quarter, clockwise to three o'clock") << 25 << -90 * 16;
    QTest::newRow("empty") << 0 << 0;
    // 33 percent of 5760 is 1900.8; the cast cuts it to -1900 where rounding would give -1901.
    QTest::newRow("a third, truncated") << 33 << int(-33 / 100.0 * 360 * 16);
}

void TestActionArea::ringArc()
{
    QFETCH(int, value);
    QFETCH(int, span);
    RingProgressBar ring(RingProgressBar::DownloadType);
    ring.setCurrentValue(value);
    QCOMPARE(ring.arcStart, 90 * 16);
    QCOMPARE(ring.arcSpan(), span);
    QCOMPARE(ring.size(), QSize(64, 46));

    // The arc is drawn from twelve o'clock: at 25 the top of the ring is
    // blue, its bottom is not.
    if (value == 25) {
        // grab() scales the image by the device pixel ratio, so the fixed pixel positions below
        // hold at a ratio of 1.
        const QImage image = ring.grab().toImage();
        // Column 31 is the middle of the 64 px width, so the two samples lie above each other on
        // the ring's upright axis.
        const QColor top = image.pixelColor(31, 2);
        const QColor bottom = image.pixelColor(31, 26);
        QVERIFY2(top.blue() > 200 && top.red() < 100, qPrintable(top.name()));
        // A quarter arc ends at three o'clock and so must not have reached the bottom.
        QVERIFY(!(bottom.blue() > 200 && bottom.red() < 100));
    }
}

// A running download shows its percentage, and the pause icon while hovered. A paused one shows
// the start icon either way, so the pause outranks the hover.
void TestActionArea::ringCentreFollowsHover()
{
    PressCounter host;
    auto *ring = new RingProgressBar(RingProgressBar::DownloadType, &host);
    host.resize(100, 60);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    ring->setCurrentValue(30);
    QCOMPARE(ring->centre(), RingProgressBar::Centre::Percentage);
    // Enter and leave are sent by hand. Sending does not use up the event object, so the same one
    // serves again for the install ring.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), ring->mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(ring, &enter);
    QCOMPARE(ring->centre(), RingProgressBar::Centre::PauseIcon);
    // false means paused; ringClicks() checks that isPaused() is the reverse of this flag.
    ring->setIsInstall(false);
    QCOMPARE(ring->centre(), RingProgressBar::Centre::StartIcon);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ring, &leave);
    QCOMPARE(ring->centre(), RingProgressBar::Centre::StartIcon);
    // The ring was left while paused, so on running again it must go back to the percentage and
    // not to the pause icon.
    ring->setIsInstall(true);
    QCOMPARE(ring->centre(), RingProgressBar::Centre::Percentage);

    // An install ring shows its percentage, hovered or not.
    ring->setType(RingProgressBar::InstallType);
    QCoreApplication::sendEvent(ring, &enter);
    QCOMPARE(ring->centre(), RingProgressBar::Centre::Percentage);
    QCoreApplication::sendEvent(ring, &leave);
}

// The signal carries the running flag as it was at the press: true asks to pause, false to resume.
// A ring that accepts the press keeps the parent's count at 0 even if it sends nothing; an ignored
// press makes it 1.
void TestActionArea::ringClicks_data()
{
    QTest::addColumn<RingProgressBar::ProgressBarType>("type");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("button");
    QTest::addColumn<QVariantList>("emitted"); // empty: no signal
    QTest::addColumn<int>("parentPresses");
    QTest::newRow("running download asks to pause")
        << RingProgressBar::DownloadType << true << int(Qt::LeftButton) << QVariantList{true} << 0;
    QTest::newRow("paused download asks to resume")
        << RingProgressBar::DownloadType << false << int(Qt::LeftButton) << QVariantList{false} << 0;
    QTest::newRow("right press goes to the parent")
        << RingProgressBar::DownloadType << true << int(Qt::RightButton) << QVariantList{} << 1;
    QTest::newRow("install ring takes the press silently")
        << RingProgressBar::InstallType << true << int(Qt::LeftButton) << QVariantList{} << 0;
    QTest::newRow("uninstall ring takes the press silently")
        << RingProgressBar::UninstallType << true << int(Qt::LeftButton) << QVariantList{} << 0;
}

// The ring only asks for a change. It stays as it was until someone calls setIsInstall(), so a
// receiver has to do that itself.
void TestActionArea::ringClicks()
{
    QFETCH(RingProgressBar::ProgressBarType, type);
    QFETCH(bool, running);
    QFETCH(int, button);
    QFETCH(QVariantList, emitted);
    QFETCH(int, parentPresses);
    PressCounter host;
    auto *ring = new RingProgressBar(type, &host);
    ring->setIsInstall(running);
    QSignalSpy clicks(ring, &RingProgressBar::clicked);
    // Only a press is sent before the checks, because the signal must come on the press and not on
    // the release.
    QTest::mousePress(ring, Qt::MouseButton(button), Qt::NoModifier, ring->rect().center());
    QCOMPARE(clicks.size(), emitted.isEmpty() ? 0 : 1);
    if (!emitted.isEmpty())
        QCOMPARE(clicks.first().first().toBool(), emitted.first().toBool());
    QCOMPARE(host.presses, parentPresses);
    // The click leaves the ring's own state alone.
    QCOMPARE(ring->isPaused(), !running);
    // Completes the click, so no button is left down for the next row.
    QTest::mouseRelease(ring, Qt::MouseButton(button), Qt::NoModifier, ring->rect().center());
}

void TestActionArea::ringStatusText_data()
{
    QTest::addColumn<RingProgressBar::ProgressBarType>("type");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("text");
    QTest::newRow("download running") << RingProgressBar::DownloadType << true << "Downloading...";
    QTest::newRow("download paused") << RingProgressBar::DownloadType << false << "Paused";
    // Given as not running on purpose: the flag matters for the download text alone.
    QTest::newRow("install") << RingProgressBar::InstallType << false << "Installing...";
    QTest::newRow("uninstall") << RingProgressBar::UninstallType << true << "Uninstalling...";
}

void TestActionArea::ringStatusText()
{
    QFETCH(RingProgressBar::ProgressBarType, type);
    QFETCH(bool, running);
    QFETCH(QString, text);
    RingProgressBar ring(type);
    ring.setIsInstall(running);
    QCOMPARE(ring.statusText(), text);
}

void TestActionArea::spinnerTurns()
{
    PreDownLoadWidget spinner;
    spinner.resize(28, 28);
    spinner.show();
    QCOMPARE(spinner.startAngle(), 90);
    spinner.setIsRunning(true);
    QList<int> angles;
    // 38 steps are one full turn of 36 and two more, enough to see the angle wrap and go on.
    for (int i = 0; i < 38; ++i) {
        // Called directly, so the number of steps does not depend on real time. No event loop runs
        // here, so the started timer adds none of its own.
        spinner.onTimeout();
        angles.append(spinner.startAngle());
    }
    QCOMPARE(angles.first(), 80);
    // Each step takes 10 off: 90 - 36 * 10 is -270, the same direction as 90. The next step
    // therefore counts from 90 again and gives 80, not -280.
    QCOMPARE(angles.at(35), -270);
    QCOMPARE(angles.at(36), 80); // one turn of 36 steps
    QCOMPARE(spinner.timer()->interval(), 30);
    spinner.setIsRunning(false);
    QVERIFY(!spinner.timer()->isActive());
    // The last of the 38 steps came right after the 80 at index 36.
    QCOMPARE(spinner.startAngle(), 70); // a stopped spinner keeps its angle
}

void TestActionArea::spinnerRestartsOneTimer()
{
    PreDownLoadWidget spinner;
    spinner.show();
    spinner.setIsRunning(true);
    spinner.setIsRunning(true);
    QVERIFY(spinner.timer()->isActive());
    // findChildren() sees a timer only if it is a child of the spinner; one without a parent is
    // added by hand. Either way a second start must not leave two timers.
    QCOMPARE(spinner.findChildren<QTimer *>().size() + (spinner.timer()->parent() ? 0 : 1), 1);
    spinner.setIsRunning(false);
    // Stopping twice must be as harmless as starting twice.
    spinner.setIsRunning(false);
    QVERIFY(!spinner.timer()->isActive());
}

// The timer needs two things at once: the running flag and a visible widget. The flag may be set
// while hidden, and show() then starts the timer.
void TestActionArea::spinnerTurnsOnlyWhileShown()
{
    PreDownLoadWidget spinner;
    spinner.setIsRunning(true);
    QVERIFY(spinner.isRunning());
    QVERIFY(!spinner.timer()->isActive());
    spinner.show();
    QVERIFY(spinner.timer()->isActive());
    spinner.hide();
    QVERIFY(!spinner.timer()->isActive());
    // Cleared while hidden, so the next show() must not bring the timer back.
    spinner.setIsRunning(false);
    spinner.show();
    QVERIFY(!spinner.timer()->isActive());
}

// Crosses four page kinds with six button types for 24 rows, and adds one for a type outside the
// enum.
void TestActionArea::buttonTypes_data()
{
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("toolButton");
    const QList<PageKind> kinds{StorePageKind, InstalledAppsPageKind, UpdatesPageKind, DetailPageKind};
    // Indexed by button type, so the order must match ButtonTypes with InstallButton at 0.
    const QStringList texts{"Install", "Open", "Update", "Uninstall", "Installed", "Removed"};
    for (PageKind kind : kinds) {
        for (int type = InstallButton; type <= RemovedButton; ++type) {
            // The two types from InstalledButton on only state a result and are disabled. The tool
            // button replaces the push button in a single combination, Update on the updates page.
            QTest::addRow("kind %d, %s", int(kind), qPrintable(texts.at(type)))
                << kind << type << texts.at(type) << (type < InstalledButton)
                << (type == UpdateButton && kind == UpdatesPageKind);
        }
    }
    // 6 lies one past RemovedButton. The text expected is the one set before it.
    QTest::newRow("unknown type keeps the text and enables") << StorePageKind << 6 << "Removed" << true << false;
}

void TestActionArea::buttonTypes()
{
    QFETCH(PageKind, kind);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, toolButton);
    PressCounter host;
    auto *area = new RightControlWidget(InstallButton, kRowAlignment, kind, &host);
    // Puts a disabled "Removed" in place first, so that the unknown type has a text to keep, other
    // than the "Install" of the construction, and a disabled button to enable.
    if (type > RemovedButton)
        area->setButtonTypes(RemovedButton);
    area->setButtonTypes(ButtonTypes(type));
    // isVisible() is false below a hidden parent, so the host must be shown before the checks.
    host.show();
    QCOMPARE(area->buttonTypes(), ButtonTypes(type));
    // The push button keeps its text and enabled state up to date even while the tool button
    // stands in its place.
    QCOMPARE(area->pushButton()->text(), text);
    QCOMPARE(area->pushButton()->isEnabled(), enabled);
    QCOMPARE(area->updateToolButton()->isVisible(), toolButton);
    QCOMPARE(area->pushButton()->isVisible(), !toolButton);
    if (toolButton) {
        QCOMPARE(area->updateToolButton()->text(), QStringLiteral("Update"));
        QVERIFY(area->updateToolButton()->menu());
    }
}

void TestActionArea::disabledButtonsSendNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("Installed") << int(InstalledButton);
    QTest::newRow("Removed") << int(RemovedButton);
}

void TestActionArea::disabledButtonsSendNothing()
{
    QFETCH(int, type);
    RightControlWidget area(ButtonTypes(type), kRowAlignment, StorePageKind);
    area.show();
    QSignalSpy clicks(&area, &RightControlWidget::buttonClicked);
    // The click goes to the button itself, and a disabled Qt button emits nothing that the area
    // could pass on.
    QTest::mouseClick(area.pushButton(), Qt::LeftButton);
    QCOMPARE(clicks.size(), 0);
}

// Covers the three signals of the area: the button's with its type, the retry icon's with the
// failed page, and the ring's with its running flag.
void TestActionArea::clicksCarryTypeAndPage()
{
    RightControlWidget area(InstallButton, kRowAlignment, UpdatesPageKind);
    area.show();
    QSignalSpy buttons(&area, &RightControlWidget::buttonClicked);
    QSignalSpy retries(&area, &RightControlWidget::widgetClicked);
    QSignalSpy ring(&area, &RightControlWidget::changeDownLoadStatus);
    QTest::mouseClick(area.pushButton(), Qt::LeftButton);
    area.setButtonTypes(UpdateButton);
    // Aims near the left end, clear of the right end where a tool button with a menu usually has
    // its arrow.
    QTest::mouseClick(area.updateToolButton(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0).first().value<ButtonTypes>(), InstallButton);
    QCOMPARE(buttons.at(1).first().value<ButtonTypes>(), UpdateButton);

    // The page is made current first, then its own retry icon is pressed. As on the ring, the
    // press alone has to be enough.
    for (CurrentStatus page : {DownloadFailedPage, InstallFailedPage, RemoveFailedPage}) {
        area.setCurrentStatus(page);
        QTest::mousePress(area.retryIcon(page), Qt::LeftButton);
        QCOMPARE(retries.constLast().first().value<CurrentStatus>(), page);
    }
    // Three pages and three signals: no press was reported twice.
    QCOMPARE(retries.size(), 3);

    area.setCurrentStatus(RingPage);
    // Paused first, so the false that arrives must come from the ring's state by way of the area.
    area.setIsInstall(false);
    QTest::mousePress(area.ring(), Qt::LeftButton, Qt::NoModifier, area.ring()->rect().center());
    QCOMPARE(ring.size(), 1);
    QCOMPARE(ring.first().first().toBool(), false);
}

void TestActionArea::ignoreUpdatesForwarded()
{
    RightControlWidget area(UpdateButton, kRowAlignment, UpdatesPageKind);
    QSignalSpy ignored(&area, &RightControlWidget::sigIgnoreUpdateActionTriggered);
    QCOMPARE(area.ignoreUpdatesAction()->text(), QStringLiteral("Ignore updates"));
    // Triggers the action itself, so the menu need not be opened.
    area.ignoreUpdatesAction()->trigger();
    QCOMPARE(ignored.size(), 1);
}

// The initial text applies only while the type is Install, and is not stored for later: "Get"
// given to an Open button has no effect, and switching to Install afterwards shows "Install". It
// has to be set again once the type is right.
void TestActionArea::initialText()
{
    RightControlWidget area(OpenButton, kRowAlignment, StorePageKind);
    area.setInitBtnText(QStringLiteral("Get"));
    QCOMPARE(area.pushButton()->text(), QStringLiteral("Open"));
    area.setButtonTypes(InstallButton);
    QCOMPARE(area.pushButton()->text(), QStringLiteral("Install"));
    area.setInitBtnText(QStringLiteral("Get"));
    QCOMPARE(area.pushButton()->text(), QStringLiteral("Get"));
}

void TestActionArea::infoLabel()
{
    PressCounter host;
    auto *area = new RightControlWidget(InstallButton, Qt::AlignLeft | Qt::AlignVCenter, StorePageKind, &host);
    auto *detail = new RightControlWidget(InstallButton, Qt::AlignLeft | Qt::AlignVCenter, DetailPageKind, &host);
    host.show();
    QVERIFY(!area->infoLabel()->isVisible());
    // The text alone decides whether the label shows: setting one reveals it and an empty one
    // hides it again.
    area->setInstallInfoLabelText(QStringLiteral("12.5 MB"));
    QVERIFY(area->infoLabel()->isVisible());
    QCOMPARE(area->infoLabel()->text(), QStringLiteral("12.5 MB"));
    QCOMPARE(area->infoLabel()->size(), QSize(72, 24));
    QCOMPARE(area->infoLabel()->font().pixelSize(), 10);
    area->setInstallInfoLabelText(QString());
    QVERIFY(!area->infoLabel()->isVisible());
    // The font size can be changed while the label is hidden.
    area->setInstallInfoLabelFontPixelSize(12);
    QCOMPARE(area->infoLabel()->font().pixelSize(), 12);

    // Only the detail page keeps the button's side for the label.
    QCOMPARE(area->infoLabel()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(detail->infoLabel()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

// The two failure pages differ. An install message of blanks alone hides the details, while the
// download details show even then. Both keep the message untrimmed as the tool tip.
void TestActionArea::errorDetails()
{
    PressCounter host;
    auto *area = new RightControlWidget(InstallButton, kRowAlignment, StorePageKind, &host);
    host.show();
    // The page must be current first, or its details label would be invisible whatever the
    // message.
    area->setCurrentStatus(InstallFailedPage);
    area->setInstallErrorMsg(QStringLiteral("   "));
    QVERIFY(!area->installErrorDetails()->isVisible());
    area->setInstallErrorMsg(QStringLiteral(" dpkg failed "));
    QVERIFY(area->installErrorDetails()->isVisible());
    QCOMPARE(area->installErrorDetails()->getToolTipText(), QStringLiteral(" dpkg failed "));

    area->setCurrentStatus(DownloadFailedPage);
    area->setDownloadErrorMsg(QStringLiteral("  "));
    QVERIFY(area->downloadErrorDetails()->isVisible());
    QCOMPARE(area->downloadErrorDetails()->getToolTipText(), QStringLiteral("  "));
    QCOMPARE(area->downloadErrorDetails()->text(), QStringLiteral("Details"));
}

// Only the types that start a job have a waiting text; for the other three it stays empty.
void TestActionArea::waitingText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("Install") << int(InstallButton) << "Waiting...";
    QTest::newRow("Update") << int(UpdateButton) << "Waiting...";
    QTest::newRow("Uninstall") << int(UninstallButton) << "Waiting to be uninstalled";
    QTest::newRow("Open") << int(OpenButton) << "";
    QTest::newRow("Installed") << int(InstalledButton) << "";
    QTest::newRow("Removed") << int(RemovedButton) << "";
}

void TestActionArea::waitingText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    RightControlWidget area(ButtonTypes(type), kRowAlignment, StorePageKind);
    QCOMPARE(area.waitingLabel()->text(), text);
    // The text follows the construction, not later button types.
    area.setButtonTypes(UninstallButton);
    QCOMPARE(area.waitingLabel()->text(), text);
    // Replaces the text for good: the later change of button type does not bring the first one
    // back.
    area.setStartRemove();
    QCOMPARE(area.waitingLabel()->text(), QStringLiteral("Uninstalling..."));
    area.setButtonTypes(InstallButton);
    QCOMPARE(area.waitingLabel()->text(), QStringLiteral("Uninstalling..."));
}

void TestActionArea::blockSpacing_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("after");
    QTest::newRow("right: 4 px after the block") << int(Qt::AlignRight | Qt::AlignVCenter) << 4;
    QTest::newRow("centre: none") << int(Qt::AlignHCenter) << 0;
}

void TestActionArea::blockSpacing()
{
    QFETCH(int, alignment);
    QFETCH(int, after);
    RightControlWidget area(InstallButton, QFlags<Qt::AlignmentFlag>(alignment), StorePageKind);
    area.setCurrentStatus(RingPage);
    area.show();
    // The ring page has no getter in use here, so it is reached as the ring's parent.
    QWidget *ringPage = area.ring()->parentWidget();
    QCOMPARE(spacingAfter(ringPage), after);
    if (after > 0) {
        // The block stands centred under the button.
        const QRect ring = area.ring()->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. In an area 92 px wide a ring of
        // 64 has to start at 24: 87 + 1 + 4 = 92.
        QCOMPARE(ring.right() + 1 + after, area.width());
    }
}

// The area is 20 px wider than its button: 72 gives 92 and 90 gives 110. The info label follows
// the new size, but the update tool button keeps 72 by 24.
void TestActionArea::buttonSize()
{
    RightControlWidget area(UpdateButton, kRowAlignment, UpdatesPageKind);
    QCOMPARE(area.width(), 92);
    QCOMPARE(area.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    area.setButtonSize(QSize(90, 30));
    QCOMPARE(area.width(), 110);
    QCOMPARE(area.pushButton()->size(), QSize(90, 30));
    QCOMPARE(area.infoLabel()->size(), QSize(90, 30));
    QCOMPARE(area.updateToolButton()->size(), QSize(72, 24));
    QCOMPARE(area.pushButton()->focusPolicy(), Qt::NoFocus);
}

// A press beside the controls must end in the area. If it were ignored, it would climb to whatever
// holds the area and act there.
void TestActionArea::pressesStayInTheArea()
{
    PressCounter host;
    auto *area = new RightControlWidget(InstallButton, kRowAlignment, StorePageKind, &host);
    host.resize(200, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy buttons(area, &RightControlWidget::buttonClicked);
    // Two clicks on each of four pages make eight presses and eight releases, and the host must
    // see none of them.
    for (CurrentStatus page : {ButtonPage, WaitingPage, RingPage, DownloadFailedPage}) {
        area->setCurrentStatus(page);
        // A point in the corner, away from the button, so that buttonClicked stays silent as well.
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    }
    QCOMPARE(host.presses, 0);
    QCOMPARE(host.releases, 0);
    QCOMPARE(buttons.size(), 0);
}

void TestActionArea::pictures_data()
{
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<CurrentStatus>("page");
    // Cast to ProgressBarType in pictures(): 0 goes with the download rows, 1 with installing and
    // 2 with the uninstall rows.
    QTest::addColumn<int>("ringType");
    QTest::addColumn<bool>("running");
    QTest::newRow("install") << StorePageKind << int(InstallButton) << ButtonPage << 0 << true;
    QTest::newRow("open") << StorePageKind << int(OpenButton) << ButtonPage << 0 << true;
    QTest::newRow("update") << StorePageKind << int(UpdateButton) << ButtonPage << 0 << true;
    QTest::newRow("update-tool") << UpdatesPageKind << int(UpdateButton) << ButtonPage << 0 << true;
    QTest::newRow("uninstall") << InstalledAppsPageKind << int(UninstallButton) << ButtonPage << 2 << true;
    QTest::newRow("installed") << StorePageKind << int(InstalledButton) << ButtonPage << 0 << true;
    QTest::newRow("removed") << InstalledAppsPageKind << int(RemovedButton) << ButtonPage << 2 << true;
    QTest::newRow("waiting") << StorePageKind << int(InstallButton) << WaitingPage << 0 << true;
    QTest::newRow("downloading") << StorePageKind << int(InstallButton) << RingPage << 0 << true;
    // The one row that is not running; it differs from "downloading" in nothing else.
    QTest::newRow("paused") << StorePageKind << int(InstallButton) << RingPage << 0 << false;
    QTest::newRow("installing") << StorePageKind << int(InstallButton) << RingPage << 1 << true;
    QTest::newRow("uninstalling") << InstalledAppsPageKind << int(UninstallButton) << RingPage << 2 << true;
    QTest::newRow("download-failed") << StorePageKind << int(InstallButton) << DownloadFailedPage << 0 << true;
    QTest::newRow("install-failed") << StorePageKind << int(InstallButton) << InstallFailedPage << 0 << true;
    QTest::newRow("uninstall-failed") << InstalledAppsPageKind << int(UninstallButton) << RemoveFailedPage << 2
                                      << true;
}

void TestActionArea::pictures()
{
    QFETCH(PageKind, kind);
    QFETCH(int, type);
    QFETCH(CurrentStatus, page);
    QFETCH(int, ringType);
    QFETCH(bool, running);
    QWidget host;
    host.setAutoFillBackground(true);
    auto *row = new QHBoxLayout(&host);
    // The type has to be given here already, because the waiting text is chosen at construction.
    auto *area = new RightControlWidget(ButtonTypes(type), kRowAlignment, kind, &host);
    row->addWidget(area);
    area->setButtonTypes(ButtonTypes(type));
    area->setProgressBarType(RingProgressBar::ProgressBarType(ringType));
    area->setIsInstall(running);
    area->setProgressValue(ringType == 1 ? 86 : 40);
    // Set for every row, though it shows only when the install failure is the current page.
    area->setInstallErrorMsg(QStringLiteral("dpkg returned an error"));
    area->setCurrentStatus(page);
    if (page == WaitingPage)
        area->setPrepareStatus(true);
    host.resize(140, 70);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Makes sure that no call after setCurrentStatus() has moved the area to another page before
    // the picture is taken.
    QCOMPARE(area->currentStatus(), page);
    // The row's tag becomes part of the picture's name, as in "actionarea-update-tool", so tags
    // must stay unique and fit for a file name.
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("actionarea-") + QTest::currentDataTag()));
    // Called for every row, including those that never switched it on.
    area->setPrepareStatus(false);
}

QTEST_MAIN(TestActionArea)
#include "tst_actionarea.moc"
