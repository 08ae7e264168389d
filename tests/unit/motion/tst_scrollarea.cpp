/*
 * Checks how a scroll area moves on wheel notches, handle drags, groove clicks and direct jumps,
 * where the wheel starts a glide of the vertical bar instead of a jump. In the scripted rows apply
 * sends the events or sets the glide's time, and state answers with the bar's value, the target it
 * is heading for, and either "start->end" of the running glide or "idle". Time is set by hand, so
 * the values in the middle of a glide can be compared exactly. The other tests look at nested
 * areas, at what runs while the area rests, and at the touch settings.
 */
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "motionscript.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {


constexpr int kViewHeight = 200;
constexpr int kContentHeight = 2000;
// The largest value of the bar, 2000 - 200 = 1800. It holds while the area has no frame and no
// horizontal bar, both of which would take height from the view.
constexpr int kBottom = kContentHeight - kViewHeight;

// The page is returned without a parent; the caller passes it to setWidget, which takes ownership.
QWidget *content(int height)
{
    auto *page = new QWidget;
    page->setFixedSize(180, height);
    auto *layout = new QVBoxLayout(page);
    // One row for each full 100 pixels: 20 labels for a height of 2000, one for 100.
    for (int i = 0; i < height / 100; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Row %1").arg(i), page));
    return page;
}

} // namespace


class TestScrollArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void wheel_data();
    void wheel();
    void enclosingAreaNeverScrolls();
    void idleAreaRunsNothing();
    void touchScrollsWithoutOvershoot();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;
    void sendWheel(ScrollArea *area, QPoint angle);

    std::unique_ptr<ScrollArea> m_area;
};

// The style the client's application object installs.
void TestScrollArea::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestScrollArea::init()
{
    m_area = std::make_unique<ScrollArea>();
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidget(content(kContentHeight));
    m_area->resize(200, kViewHeight);
    m_area->show();
    // Layout work is posted, so it is delivered here; the bar may not have its range before that.
    QCoreApplication::sendPostedEvents();
    // The rows that stop at 1800 depend on this range, so a wrong one fails here rather than as a
    // puzzling mismatch later.
    QCOMPARE(m_area->verticalScrollBar()->maximum(), kBottom);
}

void TestScrollArea::cleanup()
{
    m_area.reset();
}

void TestScrollArea::wheel_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // Each notch adds 120 to the target and not to the current value. No time passes between them,
    // so the glide still starts at 0 and runs to 120, then 240, then 360.
    QTest::newRow("three notches down glide once to 360")
        << QList<Step>{{"wheel -120", "0 120 0->120"},
                       {"wheel -120", "0 240 0->240"},
                       {"wheel -120", "0 360 0->360"},
                       {"at 1000", "360 360 idle"}};
    // After 100 the bar has covered 49 of the 120 pixels, and after 500 it has covered 116, which
    // leaves 4 for the rest.
    QTest::newRow("the glide starts fast and settles slowly")
        << QList<Step>{{"wheel -120", "0 120 0->120"}, {"at 100", "49 120 0->120"}, {"at 500", "116 120 0->120"}};
    // A change of direction drops what was left of the old glide. The new target is 242 - 120 =
    // 122, not 360 - 120 = 240.
    QTest::newRow("a notch up during a downward glide starts from where the bar is")
        << QList<Step>{{"wheel -360", "0 360 0->360"},
                       {"at 200", "242 360 0->360"},
                       {"wheel 120", "242 122 242->122"},
                       {"at 1000", "122 122 idle"}};
    // The mirror case: 757 + 120 = 877.
    QTest::newRow("a notch down during an upward glide starts from where the bar is")
        << QList<Step>{{"jump 1000", "1000 1000 idle"},
                       {"wheel 360", "1000 640 1000->640"},
                       {"at 200", "757 640 1000->640"},
                       {"wheel -120", "757 877 757->877"}};
    // 1700 + 360 would be 2060, so the target is cut to 1800.
    QTest::newRow("down stops at the end")
        << QList<Step>{{"jump 1700", "1700 1700 idle"}, {"wheel -360", "1700 1800 1700->1800"}};
    // The target must not grow past the end in silence; if it did, the notch up would not lead
    // straight to 1680.
    QTest::newRow("at the bottom a further notch down is swallowed without a glide")
        << QList<Step>{{"jump 1800", "1800 1800 idle"},
                       {"wheel -120", "1800 1800 idle"},
                       {"wheel 120", "1800 1680 1800->1680"}};
    QTest::newRow("at the top a notch up is swallowed")
        << QList<Step>{{"wheel 120", "0 0 idle"}};
    // A sideways notch adds nothing to the target but still starts a glide, even one from 0 to 0.
    // In mid-glide it keeps 240 and starts over from 199.
    QTest::newRow("a sideways wheel keeps the target and starts the curve again")
        << QList<Step>{{"wheel 120,0", "0 0 0->0"},
                       {"wheel -240", "0 240 0->240"},
                       {"at 300", "199 240 0->240"},
                       {"wheel 120,0", "199 240 199->240"}};
    // The jump also resets the target. Had the old 360 been kept, the next notch would aim at 480
    // instead of 120.
    QTest::newRow("a jump during a glide stops it, the next notch starts from 0")
        << QList<Step>{{"wheel -360", "0 360 0->360"},
                       {"at 300", "299 360 0->360"},
                       {"jump 0", "0 0 idle"},
                       {"wheel -120", "0 120 0->120"}};
    // Pressing makes the present value the target, 299. Moving 20 pixels along the groove adds
    // 243, because the short groove stands for the whole range of 1800.
    QTest::newRow("dragging the handle stops the glide where the handle is left")
        << QList<Step>{{"wheel -360", "0 360 0->360"},
                       {"at 300", "299 360 0->360"},
                       {"press handle", "299 299 idle"},
                       {"drag handle 20", "542 542 idle"},
                       {"release handle 20", "542 542 idle"}};
    // A page is the height of the view, 200, and it is reached without a glide.
    QTest::newRow("a click on the groove pages at once")
        << QList<Step>{{"press groove", "200 200 idle"}, {"release groove", "200 200 idle"}};
}

void TestScrollArea::wheel()
{
    QFETCH(QList<Step>, steps);
    runScript(steps, [this](const QString &input) { apply(input); }, [this]() { return state(); });
}

void TestScrollArea::apply(const QString &input)
{
    SmoothScrollBar *bar = m_area->verticalScrollBar();
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("wheel")) {
        // "120,0" is an x and a y; a single number is the y alone.
        const QStringList parts = words.value(1).split(QLatin1Char(','));
        const QPoint angle = parts.size() == 2 ? QPoint(parts.at(0).toInt(), parts.at(1).toInt())
                                               : QPoint(0, parts.at(0).toInt());
        sendWheel(m_area.get(), angle);
    } else if (verb == QLatin1String("at")) {
        // Steps the glide instead of waiting for it.
        bar->animation()->setCurrentTime(words.value(1).toInt());
    } else if (verb == QLatin1String("jump")) {
        // Goes through the public setter, as a caller moving the bar without a wheel would.
        bar->setValue(words.value(1).toInt());
    } else if (verb == QLatin1String("press") || verb == QLatin1String("drag") || verb == QLatin1String("release")) {
        // Filled with the bar's present values, so that the style works out where the handle is
        // now. The position differs from step to step.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        // Static because press, drag and release are separate calls of this function. Drag
        // distances count from the press and not from the last move, so "drag handle 20" and
        // "release handle 20" name the same point.
        static QPoint pressedAt;
        QPoint at;
        if (words.value(1) == QLatin1String("handle"))
            at = verb == QLatin1String("press") ? handle.center() : pressedAt + QPoint(0, words.value(2).toInt());
        else
            at = QPoint(handle.center().x(), bar->height() - 30);
        if (verb == QLatin1String("press")) {
            pressedAt = at;
            QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        } else if (verb == QLatin1String("drag")) {
            // The move has to report the left button as held, or the scroll bar does not treat it
            // as a drag.
            QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &move);
        } else {
            QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
        }
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

QString TestScrollArea::state() const
{
    const SmoothScrollBar *bar = m_area->verticalScrollBar();
    const QPropertyAnimation *glide = bar->animation();
    // The running state is asked for rather than comparing start and end, so a glide from 0 to 0
    // is told apart from "idle".
    const QString motion = glide->state() == QAbstractAnimation::Running
                               ? QStringLiteral("%1->%2").arg(glide->startValue().toInt()).arg(glide->endValue().toInt())
                               : QStringLiteral("idle");
    return QStringLiteral("%1 %2 %3").arg(bar->value()).arg(bar->targetValue()).arg(motion);
}

void TestScrollArea::sendWheel(ScrollArea *area, QPoint angle)
{
    QWidget *viewport = area->viewport();
    const QPointF at(10, 10);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(viewport, &wheel);
    // An event that is not accepted is passed on to the parent widgets. This holds for all wheel
    // steps, including those at either end of the range where nothing moves.
    QVERIFY(wheel.isAccepted());
}

// A wheel over an inner area whose content fits ends there: the area
// around it stays where it is.
void TestScrollArea::enclosingAreaNeverScrolls()
{
    auto *page = new QWidget;
    page->setFixedSize(180, kContentHeight);
    auto *inner = new ScrollArea(page);
    inner->setWidget(content(100));
    inner->setGeometry(0, 0, 180, 150);
    // Replaces the page from init, which the area deletes.
    m_area->setWidget(page);
    QCoreApplication::sendPostedEvents();
    // A content of 100 pixels in a view of 150 leaves the inner bar nothing to scroll.
    QCOMPARE(inner->verticalScrollBar()->maximum(), 0);

    sendWheel(inner, QPoint(0, -120));
    QCOMPARE(inner->verticalScrollBar()->targetValue(), 0);
    QCOMPARE(m_area->verticalScrollBar()->targetValue(), 0);
    QCOMPARE(m_area->verticalScrollBar()->animation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(inner->verticalScrollBar()->animation()->state(), QAbstractAnimation::Stopped);
}

// Nothing ticks while nobody scrolls: before any wheel and after a glide.
void TestScrollArea::idleAreaRunsNothing()
{
    auto running = [this]() { return runningClocks(m_area.get()); };
    QCOMPARE(running(), QString());
    sendWheel(m_area.get(), QPoint(0, -120));
    // One glide is the sole thing running; a second timer or animation would lengthen this text.
    QCOMPARE(running(), QStringLiteral("QPropertyAnimation"));
    // Setting the time to the end finishes the glide, so the area has to be quiet again
    // afterwards.
    m_area->verticalScrollBar()->animation()->setCurrentTime(1000);
    QCOMPARE(running(), QString());
}

void TestScrollArea::touchScrollsWithoutOvershoot()
{
    QWidget *viewport = m_area->viewport();
    QCOMPARE(m_area->accessibleName(), QStringLiteral("ScrollArea"));
    QCOMPARE(viewport->accessibleName(), QStringLiteral("ScrollAreaViewport"));
    // Asked before the next line, because QScroller::scroller() creates a scroller when there is
    // none and would hide a missing one.
    QVERIFY(QScroller::hasScroller(viewport));
    const QScrollerProperties properties = QScroller::scroller(viewport)->scrollerProperties();
    const auto off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    QCOMPARE(properties.scrollMetric(QScrollerProperties::HorizontalOvershootPolicy), off);
    QCOMPARE(properties.scrollMetric(QScrollerProperties::VerticalOvershootPolicy), off);
    // The area's own accessors return the derived type and hide those of QScrollArea, so both have
    // to lead to the same bar.
    QCOMPARE(static_cast<QScrollBar *>(m_area->verticalScrollBar()), m_area->QScrollArea::verticalScrollBar());
    QCOMPARE(static_cast<QScrollBar *>(m_area->horizontalScrollBar()), m_area->QScrollArea::horizontalScrollBar());
}

void TestScrollArea::pictures()
{
    // A jump, so the picture shows a settled bar at 600 of 1800 and no glide.
    m_area->verticalScrollBar()->setValue(600);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_area.get(), QStringLiteral("scrollarea-middle")));
}

QTEST_MAIN(TestScrollArea)
#include "tst_scrollarea.moc"
