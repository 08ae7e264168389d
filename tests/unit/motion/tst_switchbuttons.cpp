/*
 * Tests two arrow buttons: a chevron that bounces on a timer, and a flat arrow whose back, tip and
 * clicks depend on the pointer and on being enabled. The flat arrow is driven by scripts:
 * flatArrow_data() pairs inputs with expected states, apply() turns an input into events or calls,
 * and state() reads the widget back as one line of text. Painting is judged from images rendered
 * in memory. init() and cleanup() build and destroy the host, the arrow and the click spy around
 * each test and each data row.
 */
#include "controls/flatgreyswitchbutton.h"
#include "controls/switchbutton.h"
#include "motionscript.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {


// The alpha of the arrow's own painting in its middle-left, where only the
// rounded back is drawn.
int backAlpha(QWidget *arrow)
{
    QImage image(arrow->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the children, which the default flags
    // would draw, so the alpha comes from the button's own painting. The empty region stands for
    // the whole widget.
    arrow->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return qAlpha(image.pixel(4, arrow->height() / 2));
}

// How much of the chevron is painted: its opacity follows the animation.
int paintedPixels(QWidget *arrow)
{
    QImage image(arrow->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    arrow->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // A pixel with any alpha counts as one, however faint, so the result tells something from
    // nothing but not how strong the painting is.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

} // namespace


class TestSwitchButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void chevronBounces();
    void flatArrow_data();
    void flatArrow();
    void rightFlatArrowSaysTheLastOne();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;

    std::unique_ptr<QWidget> m_host;
    // Owned by m_host as its child and replaced by each init().
    FlatGreySwitchButton *m_flat = nullptr;
    std::unique_ptr<QSignalSpy> m_clicks;
};

// The style the client's application object installs.
void TestSwitchButtons::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestSwitchButtons::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(300, 200);
    m_flat = new FlatGreySwitchButton(m_host.get());
    m_flat->setFixedHeight(64);
    // The expected tip position builds on these numbers: the arrow's left edge is at 20 and its
    // bottom at 40 + 64 = 104 in the host.
    m_flat->move(20, 40);
    m_flat->setButtonType(QStringLiteral("left"));
    m_clicks = std::make_unique<QSignalSpy>(m_flat, &BaseSwitchButton::clicked);
    m_host->show();
}

void TestSwitchButtons::cleanup()
{
    // The spy goes before the button it listens to, which is deleted along with the host.
    m_clicks.reset();
    m_host.reset();
}

void TestSwitchButtons::chevronBounces()
{
    SwitchButton arrow;
    QSignalSpy clicks(&arrow, &BaseSwitchButton::clicked);
    arrow.setButtonType(QStringLiteral("right"));
    // render() also paints a widget that was never shown, so this test needs no window.
    QCOMPARE(paintedPixels(&arrow), 0);

    arrow.startAnimation();
    QVERIFY(arrow.bounceTimer()->isActive());
    QCOMPARE(arrow.bounceTimer()->interval(), 45);
    QVERIFY(paintedPixels(&arrow) > 0);
    QList<int> shifts;
    for (int i = 0; i < 24; ++i) {
        // QTimer::timeout has a private argument that outside code cannot supply, so the signal is
        // emitted by name. The call runs at once, and as the loop does not return to the event
        // loop, the real timer adds no ticks of its own.
        QVERIFY(QMetaObject::invokeMethod(arrow.bounceTimer(), "timeout"));
        shifts.append(arrow.shift());
    }
    // The shift moves by one per tick: it reaches 10 on tick 10, turns, reaches -1 on tick 21,
    // turns again and stands at 2 on tick 24.
    QCOMPARE(shifts, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, 0, 1, 2}));

    arrow.stopAnimation();
    QVERIFY(!arrow.bounceTimer()->isActive());
    // Stopping hides the chevron but keeps both shift and direction, so the first tick after the
    // restart goes from 2 to 3.
    QCOMPARE(arrow.shift(), 2);
    QCOMPARE(paintedPixels(&arrow), 0);
    arrow.startAnimation();
    QVERIFY(QMetaObject::invokeMethod(arrow.bounceTimer(), "timeout"));
    QCOMPARE(arrow.shift(), 3);

    // Presses are swallowed; a left release clicks.
    QTest::mousePress(&arrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.count(), 0);
    QTest::mouseRelease(&arrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
    QTest::mouseRelease(&arrow, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicks.count(), 1);
}

void TestSwitchButtons::flatArrow_data()
{
    // A step holds an input and the state expected after it. apply() fails on an empty input, so
    // the leading step works only if runScript() reads the state without applying it.
    QTest::addColumn<QList<Step>>("steps");

    // Back alphas: 115 normal, 166 hovered or pressed, 64 disabled.
    QTest::newRow("an enabled arrow clicks on the release, not the press")
        << QList<Step>{{"", "back 115 | normal | tip - | clicks 0"},
                       {"enter", "back 166 | hovered | tip - | clicks 0"},
                       {"press", "back 166 | pressed | tip - | clicks 0"},
                       {"release", "back 166 | hovered | tip - | clicks 1"},
                       {"leave", "back 115 | normal | tip - | clicks 1"}};
    // The tip stands at the arrow's left edge, 20, and 10 pixels below its bottom: 104 + 10 = 114.
    // Hovering and pressing are still tracked while disabled, but the back stays at 64 and the
    // count at 0.
    QTest::newRow("a disabled first arrow explains itself and never clicks")
        << QList<Step>{{"disable", "back 64 | normal | tip - | clicks 0"},
                       {"enter", "back 64 | hovered | tip The first one at 20,114 | clicks 0"},
                       {"press", "back 64 | pressed | tip The first one at 20,114 | clicks 0"},
                       {"release", "back 64 | hovered | tip The first one at 20,114 | clicks 0"},
                       {"leave", "back 64 | normal | tip - | clicks 0"},
                       {"enable", "back 115 | normal | tip - | clicks 0"}};
    QTest::newRow("a right-button release does not click")
        << QList<Step>{{"enter", "back 166 | hovered | tip - | clicks 0"},
                       {"release right", "back 166 | hovered | tip - | clicks 0"}};
}

void TestSwitchButtons::flatArrow()
{
    QFETCH(QList<Step>, steps);
    runScript(steps, [this](const QString &input) { apply(input); }, [this]() { return state(); });
}

void TestSwitchButtons::apply(const QString &input)
{
    const QPoint inside(10, 10);
    if (input == QLatin1String("enter")) {
        // The event is built and sent by hand, so the real cursor need not move.
        QEnterEvent enter(inside, inside, m_flat->mapToGlobal(QPointF(inside)));
        QCoreApplication::sendEvent(m_flat, &enter);
    } else if (input == QLatin1String("leave")) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_flat, &leave);
    } else if (input == QLatin1String("press")) {
        QTest::mousePress(m_flat, Qt::LeftButton, Qt::NoModifier, inside);
    } else if (input == QLatin1String("release")) {
        QTest::mouseRelease(m_flat, Qt::LeftButton, Qt::NoModifier, inside);
    } else if (input == QLatin1String("release right")) {
        QTest::mouseRelease(m_flat, Qt::RightButton, Qt::NoModifier, inside);
    } else if (input == QLatin1String("disable")) {
        // Disabling goes through setEnabled() and enabling through setDisabled(), so the rows
        // cover both setters.
        m_flat->setEnabled(false);
    } else if (input == QLatin1String("enable")) {
        m_flat->setDisabled(false);
    } else {
        // QFAIL records the failure and returns from apply() alone; it does not end the script by
        // itself.
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

QString TestSwitchButtons::state() const
{
    // Indexed by pointerState(), so the order must match its values and a further state needs an
    // entry here.
    static const char *const pointer[] = {"normal", "hovered", "pressed"};
    QString tip = QStringLiteral("-");
    if (m_flat->tipVisible()) {
        // tipPosition() is in screen coordinates. Mapping it into the host makes the expected
        // numbers hold wherever the window lands.
        const QPoint below = m_host->mapFromGlobal(m_flat->tipPosition());
        tip = QStringLiteral("%1 at %2,%3").arg(m_flat->tipText()).arg(below.x()).arg(below.y());
    }
    // Once %1 is filled, the two-string arg() takes the lowest markers left, %2 and %3, and leaves
    // %4 for the count.
    return QStringLiteral("back %1 | %2 | tip %3 | clicks %4")
        .arg(backAlpha(m_flat))
        .arg(QLatin1String(pointer[m_flat->pointerState()]), tip)
        .arg(m_clicks->count());
}

void TestSwitchButtons::rightFlatArrowSaysTheLastOne()
{
    m_flat->setButtonType(QStringLiteral("right"));
    m_flat->setEnabled(false);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_flat->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(m_flat, &enter);
    QVERIFY(m_flat->tipVisible());
    QCOMPARE(m_flat->tipText(), QStringLiteral("The last one"));
    // The button's own isEnabled() is false while the one of QWidget, called by its full name
    // below, stays true. QWidget drops mouse presses when it is disabled itself, so the pressed
    // state of a disabled arrow relies on this split.
    QVERIFY(!m_flat->isEnabled());
    // Still a live widget to the pointer.
    QVERIFY(m_flat->QWidget::isEnabled());
    QVERIFY(m_flat->isHover());
}

void TestSwitchButtons::pictures()
{
    QVERIFY(WidgetPictures::saveInBothPalettes(m_flat, QStringLiteral("flatarrow-left-normal")));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_flat->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(m_flat, &enter);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_flat, QStringLiteral("flatarrow-left-hovered")));
    m_flat->setButtonType(QStringLiteral("right"));
    // No leave event was sent, so the next picture is taken with the pointer still on the arrow.
    m_flat->setEnabled(false);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_flat, QStringLiteral("flatarrow-right-disabled")));

    // A child of the host, but on the stack: it is destroyed at the end of this function, before
    // cleanup() deletes the host, so it is not deleted twice.
    SwitchButton chevron(m_host.get());
    chevron.setButtonType(QStringLiteral("left"));
    chevron.startAnimation();
    QVERIFY(WidgetPictures::saveInBothPalettes(&chevron, QStringLiteral("chevron-left-bouncing")));
}

QTEST_MAIN(TestSwitchButtons)
#include "tst_switchbuttons.moc"
