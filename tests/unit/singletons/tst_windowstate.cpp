/*
 * Exercises the one shared window state object through its public calls: its lifetime, its
 * starting value, the width classes and the change signal. Every slot works on the same instance
 * and nothing resets it between slots. Qt Test runs the slots in the order they are declared, so
 * the check of the starting value has to stay ahead of the slots that set one.
 */
#include "common/windowstatemanagerment.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Registered before the manager exists, so it runs after the manager's
// destruction at exit.
void checkGoneAfterExit()
{
    if (WindowStateManagerment::instance() != nullptr) {
        std::fputs("WindowStateManagerment::instance() not null after exit\n", stderr);
        // exit() is already under way here and must not be entered again, so the process ends at
        // once with a failure code.
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace

class TestWindowState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void zeroUntilSet();
    void widthClasses_data();
    void widthClasses();
    void sameValueIsAnnouncedAgain();
    void travelsQueued();
};

void TestWindowState::initTestCase()
{
    QCOMPARE(std::atexit(&checkGoneAfterExit), 0);
    // Has to follow the atexit() call: exit handlers run in reverse order of registration.
    QVERIFY(WindowStateManagerment::instance() != nullptr);
    QCOMPARE(WindowStateManagerment::instance(), WindowStateManagerment::instance());
}

void TestWindowState::zeroUntilSet()
{
    QCOMPARE(int(WindowStateManagerment::instance()->getWindowState()), 0);
}

void TestWindowState::widthClasses_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("size");

    // Apart from the first row, the widths sit on both sides of each step: 1064 is still class 1
    // and 1065 is class 2.
    QTest::newRow("small") << 800 << 1;
    QTest::newRow("1064") << 1064 << 1;
    QTest::newRow("1065") << 1065 << 2;
    QTest::newRow("1264") << 1264 << 2;
    QTest::newRow("1265") << 1265 << 3;
    QTest::newRow("1664") << 1664 << 3;
    QTest::newRow("1665") << 1665 << 4;
    QTest::newRow("1920") << 1920 << 4;
    QTest::newRow("1921") << 1921 << 5;
    QTest::newRow("3840") << 3840 << 5;
}

void TestWindowState::widthClasses()
{
    QFETCH(int, width);
    QFETCH(int, size);
    QCOMPARE(int(WindowStateManagerment::windowSizeForWidth(width)), size);
}

void TestWindowState::sameValueIsAnnouncedAgain()
{
    WindowStateManagerment *manager = WindowStateManagerment::instance();
    QSignalSpy spy(manager, &WindowStateManagerment::sig_windowSizeChanged);
    manager->setWindowState(WindowStateManagerment::Medium);
    manager->setWindowState(WindowStateManagerment::Medium);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).value<WindowStateManagerment::WindowSize>(), WindowStateManagerment::Medium);
    QCOMPARE(manager->getWindowState(), WindowStateManagerment::Medium);
}

void TestWindowState::travelsQueued()
{
    QVERIFY(QMetaType::fromName("WindowStateManagerment::WindowSize").isValid());

    WindowStateManagerment *manager = WindowStateManagerment::instance();
    QObject grid;
    int received = 0;
    connect(manager, &WindowStateManagerment::sig_windowSizeChanged, &grid,
            [&received](WindowStateManagerment::WindowSize size) { received = size; },
            Qt::QueuedConnection);
    manager->setWindowState(WindowStateManagerment::ExtraWide);
    // The queued call waits for the event loop, which first turns inside QTRY_COMPARE; 5 is the
    // number behind ExtraWide.
    QCOMPARE(received, 0);
    QTRY_COMPARE(received, 5);
}

QTEST_GUILESS_MAIN(TestWindowState)
#include "tst_windowstate.moc"
