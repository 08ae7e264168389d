/*
 * Drives a SwitchPageWidget through clicks, stepped slides, timer ticks, hiding and hovering, and
 * checks where it stands after each action. The table rows go through script(): build() makes the
 * carousel and zeroes its signal counters, apply() turns a short text input into a real action,
 * and state() renders the result as one line that must match the row exactly. The remaining tests
 * call the widget directly for things that line does not show, such as page lifetime, running
 * timers, sizes and pictures. The carousel and its two spies are members shared by these methods,
 * so build() has to run before apply() or state(). A flag in SignalManagerSingleton outlives a
 * single test and is therefore put back to false around each run.
 */
#include "common/signalmanagersingleton.h"
#include "controls/customstackedwidget.h"
#include "controls/flatgreyswitchbutton.h"
#include "controls/switchbutton.h"
#include "controls/switchpagewidget.h"
#include "motionscript.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {


// What a table row varies about its carousel. The defaults give the plain case: not circular,
// arrows that hide at the ends, three pages and no switching by itself.
struct Setup
{
    // When true the ends join: with three pages, right from index 2 gives 0 and left from 0 gives
    // 2, and both arrows stay shown.
    bool circular = false;
    // SwitchButtonType arrows disappear where no move is possible; FlatGreyButtonType arrows stay
    // visible there and are disabled instead.
    SwitchPageWidget::ButtonType buttons = SwitchPageWidget::SwitchButtonType;
    int pages = 3;
    // Makes build() start the switch timer, which a "tick" step requires to be active.
    bool timing = false;
};

// Makes labels named prefix plus index, so three pages are P0, P1 and P2. They have no parent; the
// caller hands them to setWidgetList(), after which the carousel deletes the ones it drops.
// Another prefix tells new pages from old ones.
QList<QWidget *> makePages(int count, const QString &prefix = QStringLiteral("P"))
{
    static const char *const colours[] = {"#4a90e2", "#50c878", "#f5a623", "#bd10e0", "#e94e77"};
    QList<QWidget *> pages;
    for (int i = 0; i < count; ++i) {
        auto *page = new QLabel(QStringLiteral("%1%2").arg(prefix).arg(i));
        page->setObjectName(page->text());
        page->setAlignment(Qt::AlignCenter);
        // The modulus must equal the number of colours above. Index 4 takes the last one, and a
        // sixth page would start again at the first.
        page->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 24px;").arg(QLatin1String(colours[i % 5])));
        pages.append(page);
    }
    return pages;
}

} // namespace

// Lets the test table carry Setup as a column type. The macro specialises a Qt template, so it
// stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestCarousel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void script_data();
    void script();
    void newListKeepsThePagesItHolds();
    void hiddenCircularCarouselMovesAtOnce();
    void hiddenPlainCarouselMovesAtOnce();
    void onePageHidesTheArrowsAndAnnouncesTheFirst();
    void idleCarouselRunsNothing();
    void sizeFollowsTheCurrentPage();
    void pictures();

private:
    void build(const Setup &setup);
    void apply(const QString &input);
    QString state() const;
    bool saveHovered(const QString &name);

    // Declared before the spies, so that it is destroyed after them.
    std::unique_ptr<SwitchPageWidget> m_carousel;
    // Counts fetchData signals since build(); this is the "fetched" number in state(). In the
    // rows, clicks can raise it, while thumbnail jumps and ticks leave it alone.
    std::unique_ptr<QSignalSpy> m_fetches;
    std::unique_ptr<QSignalSpy> m_indexes;
};

// The style the client's application object installs.
void TestCarousel::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

// Runs before each test function and each table row, so the scroll flag starts out false whatever
// ran earlier.
void TestCarousel::init()
{
    SignalManagerSingleton::getInstance()->setIsCurentIndexWidgetScroll(false);
}

// Runs after each test or row, also when it failed halfway. The spies go first, so nothing the
// carousel emits while being destroyed is recorded. The flag is cleared because a "scrolling" step
// sets it, and later ticks would then do nothing.
void TestCarousel::cleanup()
{
    m_fetches.reset();
    m_indexes.reset();
    m_carousel.reset();
    SignalManagerSingleton::getInstance()->setIsCurentIndexWidgetScroll(false);
}

// Replaces the carousel and both spies, so a test may call it twice. The carousel is shown before
// it gets its pages, because state() reads the arrows with isVisible(), which is false under a
// hidden parent. Timing starts after the pages are set, since with fewer than two pages the timer
// does not start.
void TestCarousel::build(const Setup &setup)
{
    m_carousel = std::make_unique<SwitchPageWidget>(nullptr, setup.circular, setup.buttons);
    m_fetches = std::make_unique<QSignalSpy>(m_carousel.get(), &SwitchPageWidget::fetchData);
    m_indexes = std::make_unique<QSignalSpy>(m_carousel.get(), &SwitchPageWidget::sigCurrentIndexChanged);
    m_carousel->resize(480, 160);
    m_carousel->show();
    m_carousel->setWidgetList(makePages(setup.pages));
    if (setup.timing)
        m_carousel->startAnimationTiming();
    // Delivers what setup has posted before the spies are cleared, so that signals caused by it
    // are not counted against the first step.
    QCoreApplication::sendPostedEvents();
    m_fetches->clear();
    m_indexes->clear();
}

// Expected states use the wording of state() to the letter, so a change of format there means
// changing these rows too. The index moves on when a slide starts, not when it ends, and the queue
// still includes the move that is playing.
void TestCarousel::script_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<Step>>("steps");

    const Setup plain;
    // The second click comes 100 ms into a 350 ms slide: 250 ms remain and the expected duration
    // is half of that, 125. The index stays 1 until the first slide ends, though the fetch is
    // counted at the click. The last click finds the right arrow hidden and changes nothing.
    QTest::newRow("three pages: two clicks to the right, the second one shortens the slide")
        << plain
        << QList<Step>{{"", "index 0 | arrows right | queue - | idle | fetched 0"},
                       {"click right", "index 1 | arrows left,right | queue R | slide 350 | fetched 1"},
                       {"at 100", "index 1 | arrows left,right | queue R | slide 350 | fetched 1"},
                       {"click right", "index 1 | arrows left,right | queue R,R | slide 125 | fetched 2"},
                       {"at 125", "index 2 | arrows left | queue R | slide 125 | fetched 2"},
                       {"at 125", "index 2 | arrows left | queue - | idle | fetched 2"},
                       {"click right", "index 2 | arrows left | queue - | idle | fetched 2"}};
    QTest::newRow("back to the first page hides the left arrow again")
        << plain
        << QList<Step>{{"click right", "index 1 | arrows left,right | queue R | slide 350 | fetched 1"},
                       {"at 350", "index 1 | arrows left,right | queue - | idle | fetched 1"},
                       {"click left", "index 0 | arrows right | queue L | slide 350 | fetched 1"},
                       {"at 350", "index 0 | arrows right | queue - | idle | fetched 1"},
                       {"click left", "index 0 | arrows right | queue - | idle | fetched 1"}};
    // Three queued moves of 58 ms come close to the 175 ms that each of two queued moves gets in
    // the last step. The index passes through 1 and 2 on the way to 3, and a jump to the page
    // already shown queues nothing.
    QTest::newRow("a thumbnail jump from 0 to 3 plays three short slides back to back")
        << Setup{true, SwitchPageWidget::SwitchButtonType, 5, false}
        << QList<Step>{{"thumb 3 0", "index 1 | arrows left,right | queue R,R,R | slide 58 | fetched 0"},
                       {"at 58", "index 2 | arrows left,right | queue R,R | slide 58 | fetched 0"},
                       {"at 58", "index 3 | arrows left,right | queue R | slide 58 | fetched 0"},
                       {"at 58", "index 3 | arrows left,right | queue - | idle | fetched 0"},
                       {"thumb 3 3", "index 3 | arrows left,right | queue - | idle | fetched 0"},
                       {"thumb 1 3", "index 2 | arrows left,right | queue L,L | slide 175 | fetched 0"}};
    QTest::newRow("a circular carousel switching by itself wraps from the last page to the first")
        << Setup{true, SwitchPageWidget::SwitchButtonType, 3, true}
        << QList<Step>{{"tick", "index 1 | arrows left,right | queue R | slide 350 | fetched 0"},
                       {"at 350", "index 1 | arrows left,right | queue - | idle | fetched 0"},
                       {"tick", "index 2 | arrows left,right | queue R | slide 350 | fetched 0"},
                       {"at 350", "index 2 | arrows left,right | queue - | idle | fetched 0"},
                       {"tick", "index 0 | arrows left,right | queue R | slide 350 | fetched 0"}};
    QTest::newRow("a tick while the card page scrolls does nothing")
        << Setup{true, SwitchPageWidget::SwitchButtonType, 3, true}
        << QList<Step>{{"scrolling", "index 0 | arrows left,right | queue - | idle | fetched 0"},
                       {"tick", "index 0 | arrows left,right | queue - | idle | fetched 0"}};
    QTest::newRow("a circular carousel that does not switch by itself also goes round at the end")
        << Setup{true, SwitchPageWidget::SwitchButtonType, 2, false}
        << QList<Step>{{"click right", "index 1 | arrows left,right | queue R | slide 350 | fetched 1"},
                       {"at 350", "index 1 | arrows left,right | queue - | idle | fetched 1"},
                       {"click right", "index 0 | arrows left,right | queue R | slide 350 | fetched 2"}};
    QTest::newRow("a circular carousel moves left from the first page to the last")
        << Setup{true, SwitchPageWidget::SwitchButtonType, 3, false}
        << QList<Step>{{"click left", "index 2 | arrows left,right | queue L | slide 350 | fetched 0"}};
    // Without animation the index changes at once, so the queue stays empty and no slide is seen.
    // The third right click reaches a visible but disabled arrow and has no effect.
    QTest::newRow("the flat arrows are enabled by the index")
        << Setup{false, SwitchPageWidget::FlatGreyButtonType, 3, false}
        << QList<Step>{{"none", "index 0 | arrows left(off),right | queue - | idle | fetched 0"},
                       {"click right", "index 1 | arrows left,right | queue - | idle | fetched 0"},
                       {"click right", "index 2 | arrows left,right(off) | queue - | idle | fetched 1"},
                       {"click right", "index 2 | arrows left,right(off) | queue - | idle | fetched 1"},
                       {"click left", "index 1 | arrows left,right | queue - | idle | fetched 1"}};
    // The left arrow stays hidden even at index 1, and at index 2 neither arrow is left.
    QTest::newRow("only the first page: the rules show no further arrow")
        << plain
        << QList<Step>{{"only first", "index 0 | arrows right | queue - | idle | fetched 0"},
                       {"click right", "index 1 | arrows right | queue R | slide 350 | fetched 1"},
                       {"at 350", "index 1 | arrows right | queue - | idle | fetched 1"},
                       {"click right", "index 2 | arrows - | queue R | slide 350 | fetched 2"}};
}

// Runs once per table row, on a fresh carousel. The lambdas bind the two member functions to the
// form runScript() takes.
void TestCarousel::script()
{
    QFETCH(Setup, setup);
    QFETCH(QList<Step>, steps);
    build(setup);
    runScript(steps, [this](const QString &input) { apply(input); }, [this]() { return state(); });
}

// Splits the input at spaces into a verb and its arguments. A failing QVERIFY or QFAIL only
// returns from this function; runScript() then sees the failure and stops. A missing argument
// reads as an empty string, so "click" without a side means right and "at" without a number means
// 0.
void TestCarousel::apply(const QString &input)
{
    SwitchPage *page = m_carousel->switchPage();
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("click")) {
        const auto side = words.value(1) == QLatin1String("left") ? SwitchPageWidget::OrientationLeft
                                                                   : SwitchPageWidget::OrientationRight;
        // Hidden arrows cannot be clicked; the release is what clicks.
        BaseSwitchButton *arrow = m_carousel->button(side);
        // A click on a hidden arrow is skipped, not failed, so a row can show that the state stays
        // the same.
        if (arrow->isVisible())
            QTest::mouseClick(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else if (verb == QLatin1String("at")) {
        // Steps the running slide instead of waiting for it.
        QVERIFY(page->slideGroup());
        // The time is absolute within the current slide, not added to the last one. Reaching the
        // duration ends the slide and lets the next queued one start, so with two 125 ms slides
        // "at 125" twice finishes both.
        page->slideGroup()->setCurrentTime(words.value(1).toInt());
    } else if (verb == QLatin1String("thumb")) {
        // The target index comes first, then the index to start from: "thumb 3 0" goes from 0 to
        // 3.
        Q_EMIT m_carousel->sig_runThumbnailAnimation(words.value(1).toInt(), words.value(2).toInt());
    } else if (verb == QLatin1String("tick")) {
        // Calling timeout by name fires the timer without waiting out its interval; the signal is
        // private to QTimer and cannot be emitted from here. The check before it keeps a row from
        // ticking a timer that is stopped.
        QVERIFY(page->switchTimer()->isActive());
        QVERIFY(QMetaObject::invokeMethod(page->switchTimer(), "timeout"));
    } else if (verb == QLatin1String("scrolling")) {
        SignalManagerSingleton::getInstance()->setIsCurentIndexWidgetScroll(true);
    } else if (verb == QLatin1String("none")) {
        m_carousel->setAnimationType(SwitchPage::AnimationNone);
    } else if (verb == QLatin1String("only")) {
        m_carousel->setOnlyShowFirstPage(true);
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Builds the line the rows are compared with, for example "index 1 | arrows left,right | queue R |
// slide 350 | fetched 1". A dash stands for no visible arrows or an empty queue, and "(off)" marks
// an arrow that is shown but disabled.
QString TestCarousel::state() const
{
    SwitchPage *page = m_carousel->switchPage();
    QStringList arrows;
    const std::pair<SwitchPageWidget::ButtonOrientation, const char *> sides[] = {
        {SwitchPageWidget::OrientationLeft, "left"}, {SwitchPageWidget::OrientationRight, "right"}};
    for (const auto &side : sides) {
        const BaseSwitchButton *arrow = m_carousel->button(side.first);
        if (arrow->isVisible())
            arrows.append(QLatin1String(side.second) + QLatin1String(arrow->isEnabled() ? "" : "(off)"));
    }
    QStringList queue;
    const QList<SwitchPage::AnimationTransPage> moves = page->getleftTrans();
    for (SwitchPage::AnimationTransPage move : moves)
        queue.append(move == SwitchPage::TransLeft ? QStringLiteral("L") : QStringLiteral("R"));
    // The group may be null, so it is tested before use. A group that exists but is not running
    // counts as idle.
    const QParallelAnimationGroup *group = page->slideGroup();
    const QString slide = group && group->state() == QAbstractAnimation::Running
                              ? QStringLiteral("slide %1").arg(group->duration())
                              : QStringLiteral("idle");
    // The three strings go into one arg() call, which fills %2 to %4 in a single pass and leaves
    // %5 for the count.
    return QStringLiteral("index %1 | arrows %2 | queue %3 | %4 | fetched %5")
        .arg(m_carousel->getCurrentIndex())
        .arg(arrows.isEmpty() ? QStringLiteral("-") : arrows.join(QLatin1Char(',')),
             queue.isEmpty() ? QStringLiteral("-") : queue.join(QLatin1Char(',')), slide)
        .arg(m_fetches->count());
}

// A new list that holds pages of the current one must not lose them.
void TestCarousel::newListKeepsThePagesItHolds()
{
    // The circular carousel keeps its pages in the custom stack, the plain one further down in a
    // QStackedWidget, so both paths are tried.
    build(Setup{true, SwitchPageWidget::SwitchButtonType, 3, false});
    const QList<QWidget *> first = m_carousel->getWidgetList();
    // A QPointer turns null when its widget is deleted, which tells a kept page from a dropped
    // one. No events are processed before the checks, so the dropped page has to be gone when
    // setWidgetList() returns.
    QPointer<QWidget> kept = first.at(2);
    QPointer<QWidget> dropped = first.at(0);
    QList<QWidget *> next = makePages(1, QStringLiteral("N"));
    // The kept page moves from index 2 to index 0, so its accessible name has to be renumbered as
    // well.
    next.prepend(kept.data());
    m_carousel->setWidgetList(next);
    QVERIFY(kept);
    QVERIFY(!dropped);
    QCOMPARE(m_carousel->getAllChildWidget(), next);
    QCOMPARE(m_carousel->getCurrentIndex(), 0);
    QCOMPARE(kept->accessibleName(), QStringLiteral("SwitchPageChildStackedWidgetChildWidget_0"));
    QCOMPARE(kept->parentWidget(), m_carousel->getCustomStackedWidget());
    QVERIFY(kept->isVisible());

    // The same with the plain stack, in the middle of a slide.
    build(Setup{});
    QPointer<QWidget> middle = m_carousel->getWidgetList().at(1);
    // Starts the slide towards the middle page, so the list is replaced while that page is moving
    // in. The queued move must go with the old list.
    m_carousel->slot_rightButtonClicked();
    m_carousel->setWidgetList({middle.data()});
    QVERIFY(middle);
    QCOMPARE(m_carousel->getStackedWidget()->currentWidget(), middle.data());
    QVERIFY(m_carousel->switchPage()->getleftTrans().isEmpty());
}

// Nobody sees a hidden carousel slide: each move is made at once, and none
// waits behind another.
void TestCarousel::hiddenCircularCarouselMovesAtOnce()
{
    // The slots are called directly because a hidden arrow takes no click through apply(). The
    // indexes run 1, 2, 0, 2, 1, which covers the wrap in both directions, and give five change
    // signals, one per move.
    build(Setup{true, SwitchPageWidget::SwitchButtonType, 3, false});
    m_carousel->hide();
    m_carousel->slot_rightButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 1);
    QVERIFY(m_carousel->switchPage()->getleftTrans().isEmpty());
    m_carousel->slot_rightButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 2);
    m_carousel->slot_rightButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 0);
    m_carousel->slot_leftButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 2);
    m_carousel->slot_leftButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 1);
    QVERIFY(m_carousel->switchPage()->getleftTrans().isEmpty());
    QCOMPARE(m_indexes->count(), 5);

    // Shown again, it slides as before.
    m_carousel->show();
    m_carousel->slot_rightButtonClicked();
    QCOMPARE(m_carousel->switchPage()->slideGroup()->state(), QAbstractAnimation::Running);
    QCOMPARE(m_carousel->getCurrentIndex(), 2);
}

// The same for the plain stack, where the moves stop at the last page instead of wrapping. The
// final move is made on the inner page object and not through the carousel's slot, so the limit
// has to hold there too.
void TestCarousel::hiddenPlainCarouselMovesAtOnce()
{
    build(Setup{});
    m_carousel->hide();
    m_carousel->slot_rightButtonClicked();
    m_carousel->slot_rightButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 2);
    QVERIFY(m_carousel->switchPage()->getleftTrans().isEmpty());
    // At the last page a non-circular carousel stays.
    m_carousel->switchPage()->rightButtonClicked();
    QCOMPARE(m_carousel->getCurrentIndex(), 2);
}

// Goes from three pages to one. The arrows are checked with isHidden(), which asks about the
// widget itself and does not depend on its parents being shown. build() cleared the spy, so the
// single signal comes from the new list.
void TestCarousel::onePageHidesTheArrowsAndAnnouncesTheFirst()
{
    build(Setup{});
    m_carousel->setWidgetList(makePages(1));
    QVERIFY(m_carousel->button(SwitchPageWidget::OrientationLeft)->isHidden());
    QVERIFY(m_carousel->button(SwitchPageWidget::OrientationRight)->isHidden());
    QCOMPARE(m_indexes->count(), 1);
    QCOMPARE(m_indexes->at(0).at(0).toInt(), 0);
    // Fewer than two pages never start the timer.
    m_carousel->startAnimationTiming();
    QVERIFY(!m_carousel->switchPage()->switchTimer()->isActive());
}

// Between slides nothing ticks: no slide, no bounce, no timer.
void TestCarousel::idleCarouselRunsNothing()
{
    build(Setup{});
    // The switch timer is passed in by hand. Were it also found among the carousel's children, it
    // would be listed twice and the single "QTimer" expected further down would not match.
    auto busy = [this]() { return runningClocks(m_carousel.get(), {m_carousel->switchPage()->switchTimer()}); };
    QCOMPARE(busy(), QString());
    // Synthetic enter and leave events stand in for the pointer. The carousel is a top-level
    // widget, so local and window positions are the same.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_carousel->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(m_carousel.get(), &enter);
    QCOMPARE(busy(), QStringLiteral("QTimer,QTimer"));
    m_carousel->slot_rightButtonClicked();
    // Ends the slide before the pointer leaves; otherwise its animations would still be listed in
    // the next check.
    m_carousel->switchPage()->slideGroup()->setCurrentTime(350);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_carousel.get(), &leave);
    QCOMPARE(busy(), QString());

    // A timed carousel pauses while the pointer is over it and while hidden.
    m_carousel->startAnimationTiming();
    QCOMPARE(busy(), QStringLiteral("QTimer"));
    QCoreApplication::sendEvent(m_carousel.get(), &enter);
    QVERIFY(!m_carousel->switchPage()->switchTimer()->isActive());
    // With the pointer inside, the arrow's bounce timer runs while the switch timer rests; leaving
    // swaps them back.
    QVERIFY(static_cast<SwitchButton *>(m_carousel->button(SwitchPageWidget::OrientationLeft))->bounceTimer()->isActive());
    QCOMPARE(static_cast<SwitchButton *>(m_carousel->button(SwitchPageWidget::OrientationLeft))->bounceTimer()->interval(),
             45);
    QCoreApplication::sendEvent(m_carousel.get(), &leave);
    QVERIFY(m_carousel->switchPage()->switchTimer()->isActive());
    QVERIFY(!static_cast<SwitchButton *>(m_carousel->button(SwitchPageWidget::OrientationLeft))->chevronVisible());
    m_carousel->hide();
    QCOMPARE(busy(), QString());
    m_carousel->show();
    QCOMPARE(busy(), QStringLiteral("QTimer"));
    // A click starts the interval again, with the same length.
    QTimer *timer = m_carousel->switchPage()->switchTimer();
    m_carousel->slot_rightButtonClicked();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    // The slack of 500 ms allows for the time that passes between the restart and this check.
    QVERIFY(timer->remainingTime() > 2500);
}

// Makes its own carousel because build() has no spacing argument. The member spies stay null here,
// so state() cannot be used. Policy and animation type are set before the pages, and without
// animation the new size is there as soon as the slot returns.
void TestCarousel::sizeFollowsTheCurrentPage()
{
    m_carousel = std::make_unique<SwitchPageWidget>(nullptr, false, SwitchPageWidget::FlatGreyButtonType, 20);
    QSignalSpy sizes(m_carousel.get(), &SwitchPageWidget::sig_sizeChanged);
    m_carousel->setAdjustSizePolicy(SwitchPage::AdjustToCurrentPage);
    m_carousel->setAnimationType(SwitchPage::AnimationNone);
    QList<QWidget *> pages = makePages(2);
    pages.at(0)->setFixedSize(200, 100);
    pages.at(1)->setFixedSize(300, 120);
    m_carousel->setWidgetList(pages);
    m_carousel->slot_rightButtonClicked();
    QVERIFY(!sizes.isEmpty());
    // The page, both 40-pixel arrows and the spacing on either side.
    QCOMPARE(sizes.last().at(0).toSize(), QSize(300 + 40 + 40 + 2 * 20, 120));
    QCOMPARE(m_carousel->size(), QSize(420, 120));
    // One 40-pixel arrow plus the spacing of 20.
    QCOMPARE(m_carousel->getSwitchBtnWidth(), 60);
}

// The pointer stays over the carousel while its pictures are taken, so the
// chevrons show: the palette switch would let the offscreen platform's
// leave through, which stops them.
bool TestCarousel::saveHovered(const QString &name)
{
    using Rvk::Gui::DGuiApplicationHelper;
    // The helper is one instance for the whole process, so the palette type is remembered here and
    // put back after the loop; otherwise later tests would run in the dark palette.
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    bool written = true;
    const std::pair<DGuiApplicationHelper::ColorType, const char *> looks[] = {
        {DGuiApplicationHelper::LightType, "-light"}, {DGuiApplicationHelper::DarkType, "-dark"}};
    for (const auto &look : looks) {
        helper->setPaletteType(look.first);
        // Lets the palette change take effect first. startSwitch() comes after it, in each round,
        // so that the chevrons are running when the picture is taken.
        QCoreApplication::sendPostedEvents();
        m_carousel->startSwitch();
        // The save stands left of the && so that the dark picture is still written when the light
        // one failed.
        written = !WidgetPictures::save(m_carousel.get(), name + QLatin1String(look.second)).isEmpty() && written;
    }
    helper->setPaletteType(before);
    return written;
}

// Writes pictures of a slide at its midpoint, 175 of 350 ms, of the same carousel at rest on page
// 1 with both arrows, and of the flat arrows on the first page, where the left one is disabled. It
// checks only that the files were written, not what they show.
void TestCarousel::pictures()
{
    build(Setup{});
    m_carousel->startSwitch();
    m_carousel->slot_rightButtonClicked();
    m_carousel->switchPage()->slideGroup()->setCurrentTime(175);
    QVERIFY(saveHovered(QStringLiteral("carousel-sliding")));
    m_carousel->switchPage()->slideGroup()->setCurrentTime(350);
    QVERIFY(saveHovered(QStringLiteral("carousel-hovered")));

    build(Setup{false, SwitchPageWidget::FlatGreyButtonType, 3, false});
    // As the screenshot viewer sizes its arrows.
    m_carousel->button(SwitchPageWidget::OrientationLeft)->setFixedHeight(64);
    m_carousel->button(SwitchPageWidget::OrientationRight)->setFixedHeight(64);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_carousel.get(), QStringLiteral("carousel-flat-first-page")));
}

// Supplies main() with an application object, which widgets need. The generated moc code is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCarousel)
#include "tst_carousel.moc"
