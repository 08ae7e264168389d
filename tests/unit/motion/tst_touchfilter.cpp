/*
 * Checks how a touch filter tells taps, scrolls and carousel swipes apart. A data row gives a
 * finger's path as text; parsePath() turns it into points, touch() or mouse() replays them around
 * the middle of the target, and gestures() sums up the clicks and the carousel's page as a short
 * outcome. init() builds the window anew before each test and each row, with one filtered button
 * outside the carousel and three filtered pages inside it. The touch device is shared by the whole
 * run.
 */
#include "controls/switchpagewidget.h"
#include "controls/touchclickfilter.h"
#include "../widgets/widgetkit.h"

#include <QLabel>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// "0,0 -30,5" becomes (0, 0) and (-30, 5). Extra spaces do no harm, but a point needs its comma,
// and the text must hold at least one point because touch() and mouse() read the first and the
// last.
QList<QPoint> parsePath(const QString &text)
{
    QList<QPoint> path;
    const QStringList points = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &point : points) {
        const QStringList xy = point.split(QLatin1Char(','));
        path.append(QPoint(xy.at(0).toInt(), xy.at(1).toInt()));
    }
    return path;
}

} // namespace

// Fingers on a touch screen: Qt turns the touches into synthesized mouse
// events, which the filter judges when the finger lifts.
class TestTouchFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void gestures_data();
    void gestures();
    void laterChildrenAreNotWatched();
    void carouselTurnsOnItsOwnFilter();

private:
    void touch(QWidget *target, const QList<QPoint> &path);
    void mouse(QWidget *target, const QList<QPoint> &path);

    QPointingDevice *m_screen = nullptr;
    std::unique_ptr<QWidget> m_window;
    QPushButton *m_outside = nullptr;
    SwitchPageWidget *m_carousel = nullptr;
    QList<QPushButton *> m_pages;
};

void TestTouchFilter::initTestCase()
{
    WidgetKit::useToolkitStyle();
    m_screen = QTest::createTouchDevice();
}

// Qt's test device stays registered until it is deleted.
void TestTouchFilter::cleanupTestCase()
{
    delete m_screen;
    m_screen = nullptr;
}

void TestTouchFilter::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 500);
    auto *layout = new QVBoxLayout(m_window.get());
    m_outside = new QPushButton(QStringLiteral("Outside"), m_window.get());
    m_outside->setFixedHeight(200);
    layout->addWidget(m_outside);
    new TouchClickFilter(m_outside);

    m_carousel = new SwitchPageWidget(m_window.get());
    // The tests read the page index right after the release, without waiting, so a page turn must
    // not be spread over time.
    m_carousel->setAnimationType(SwitchPage::AnimationNone);
    m_carousel->setFixedHeight(200);
    layout->addWidget(m_carousel);
    QList<QWidget *> pages;
    // init() runs again for each row. Without this, pages of an earlier window would stay at the
    // front of the list and at(1) would return one of them.
    m_pages.clear();
    for (int i = 0; i < 3; ++i) {
        auto *page = new QPushButton(QStringLiteral("Page %1").arg(i));
        // As cards and banner items do.
        new TouchClickFilter(page);
        m_pages.append(page);
        pages.append(page);
    }
    m_carousel->setWidgetList(pages);
    // The middle of three pages has a neighbour on both sides, and gestures() takes any index
    // other than 1 as a page turn.
    m_carousel->setCurrentIndex(1);
    m_window->show();
    // The touches are aimed at places in the window, so it has to be on screen before the first
    // one.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTouchFilter::cleanup()
{
    m_window.reset();
}

void TestTouchFilter::gestures_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // Paths are offsets from the middle of the target: press, moves, release.
    QTest::newRow("a tap clicks") << "touch" << "outside" << "0,0 0,0" << "clicked";
    QTest::newRow("3 down and 40 sideways still clicks") << "touch" << "outside" << "0,0 20,2 40,3 40,3" << "clicked";
    // The path ends where it began, so the filter has to remember how far down the finger went.
    // Press and release alone would look like a tap. With the next row this puts the limit between
    // 5 and 6.
    QTest::newRow("6 down at any time is a scroll") << "touch" << "outside" << "0,0 0,6 0,0 0,0" << "nothing";
    QTest::newRow("5 down is still a tap") << "touch" << "outside" << "0,0 0,5 0,0" << "clicked";
    // As long as the swipes below, but there is no carousel around this button to turn.
    QTest::newRow("60 sideways outside a carousel clicks") << "touch" << "outside" << "0,0 -30,0 -60,0" << "clicked";
    // The finger also drifts 10 down, more than a tap outside may, and the page still turns. In a
    // later row 70 down against 60 sideways does not turn it.
    QTest::newRow("60 left in a carousel turns to the next page")
        << "touch" << "page" << "0,0 -30,5 -60,10 -60,10" << "page 2";
    QTest::newRow("60 right in a carousel turns to the previous page")
        << "touch" << "page" << "0,0 30,-4 60,-10" << "page 0";
    // With the rows above this puts the swipe limit over 50 and at 60 or less.
    QTest::newRow("50 sideways is not yet a swipe") << "touch" << "page" << "0,0 -50,0" << "clicked";
    QTest::newRow("60 sideways with 70 down is a scroll") << "touch" << "page" << "0,0 -30,70 -60,0" << "nothing";
    QTest::newRow("a tap on a page clicks it") << "touch" << "page" << "0,0 0,0" << "clicked";
    // The same distance turns the page for a finger. For a mouse the button gets its click, as
    // press and release both lie inside it.
    QTest::newRow("a real mouse swiping a page still clicks") << "mouse" << "page" << "0,0 -30,0 -60,0" << "clicked";
    QTest::newRow("a real mouse moving down still clicks") << "mouse" << "outside" << "0,0 0,30 0,0" << "clicked";
}

void TestTouchFilter::gestures()
{
    QFETCH(QString, device);
    QFETCH(QString, where);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QPushButton *target = where == QLatin1String("page") ? m_pages.at(1) : m_outside;
    QSignalSpy clicks(target, &QPushButton::clicked);
    if (device == QLatin1String("touch"))
        touch(target, parsePath(path));
    else
        mouse(target, parsePath(path));
    QString outcome = clicks.count() == 1 ? QStringLiteral("clicked")
                                          : clicks.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("clicked twice");
    // A page turn replaces the text, and a click that came with it is added. A clean swipe to the
    // left gives "page 2", while "page 2 and clicked" would fail the row.
    if (m_carousel->getCurrentIndex() != 1)
        outcome = QStringLiteral("page %1").arg(m_carousel->getCurrentIndex()) + (clicks.isEmpty() ? QString() : QStringLiteral(" and clicked"));
    QCOMPARE(outcome, expected);
    // No button is left pressed.
    QVERIFY(!target->isDown());
}

void TestTouchFilter::touch(QWidget *target, const QList<QPoint> &path)
{
    const QPoint centre = target->rect().center();
    // touchEvent() returns a temporary that sends its event when it is destroyed at the end of the
    // statement, so press, moves and release arrive one by one. The id 0 ties them to one finger.
    QTest::touchEvent(target, m_screen).press(0, centre + path.first(), target);
    // Only the points between the first and the last are moves. A path of two, such as "0,0
    // -50,0", has none and goes straight from press to release.
    for (int i = 1; i < path.size() - 1; ++i)
        QTest::touchEvent(target, m_screen).move(0, centre + path.at(i), target);
    QTest::touchEvent(target, m_screen).release(0, centre + path.last(), target);
}

void TestTouchFilter::mouse(QWidget *target, const QList<QPoint> &path)
{
    const QPoint centre = target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, centre + path.first());
    for (int i = 1; i < path.size() - 1; ++i) {
        const QPoint at = centre + path.at(i);
        // Built by hand so that the move carries the held left button in buttons(), while button()
        // is NoButton, as Qt has it for moves.
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    }
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, centre + path.last());
}

// What is made after the filter is not watched: its taps and scrolls pass.
void TestTouchFilter::laterChildrenAreNotWatched()
{
    auto *late = new QPushButton(QStringLiteral("Late"), m_outside);
    late->setGeometry(10, 10, 120, 80);
    late->show();
    QSignalSpy clicks(late, &QPushButton::clicked);
    // 20 down is past the scroll limit, so the click shows that the filter on m_outside does not
    // judge this child. The button is 80 high, so the finger stays inside it.
    touch(late, parsePath(QStringLiteral("0,0 0,20 0,0")));
    QCOMPARE(clicks.count(), 1);
}

// Pages that take no clicks (pictures) pass the finger on to the stack,
// which the carousel watches itself.
void TestTouchFilter::carouselTurnsOnItsOwnFilter()
{
    auto *carousel = new SwitchPageWidget(m_window.get());
    carousel->setAnimationType(SwitchPage::AnimationNone);
    // This carousel is not in the window's layout, so it is placed by hand and raised above the
    // widgets it covers.
    carousel->setGeometry(0, 0, 400, 150);
    carousel->setWidgetList({new QLabel(QStringLiteral("A")), new QLabel(QStringLiteral("B")), new QLabel(QStringLiteral("C"))});
    carousel->show();
    carousel->raise();
    QWidget *page = carousel->getStackedWidget()->currentWidget();
    touch(page, parsePath(QStringLiteral("0,0 -40,3 -80,4")));
    QCOMPARE(carousel->getCurrentIndex(), 1);
    // After the turn another page is in front, so the current one is asked for again instead of
    // reusing page.
    touch(carousel->getStackedWidget()->currentWidget(), parsePath(QStringLiteral("0,0 40,0 80,0")));
    QCOMPARE(carousel->getCurrentIndex(), 0);
}

QTEST_MAIN(TestTouchFilter)
#include "tst_touchfilter.moc"
