/*
 * Times a pop-up from construction to first paint against a store seeded once for the whole run.
 * The init step starts the emoji manager and fills its recent list, the benchmark then builds a
 * new window and button per run, and the cleanup step stops what was started. Row counts are
 * checked after the clock is read, so the checks cost nothing in the figures.
 */
#include "seedemojis.h"
#include "../widgets/widgetkit.h"

#include "controls/comments/commentemojis.h"
#include "controls/comments/emojilistview.h"
#include "controls/comments/insertemojibutton.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>
#include <cstdio>

// What opening the emoji picker costs with the 103 built-in emojis and 10
// recent ones: making the button (which reads and decodes every picture),
// opening its pop-up and painting it once. Prints the figures; the goal is
// at most 33 ms, which is reported, never enforced.
class BenchEmojiPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openThePicker();

private:
    EmojiFixture m_fixture;
    EmojiManager *m_manager = nullptr;
};

void BenchEmojiPicker::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    m_manager = startSeedEmojis(m_fixture);
    QVERIFY(m_manager);
    const QList<StoreService::EmojiData> all = m_manager->getAllEmojiDatas();
    // Takes indexes 0, 10, up to 90: ten different entries, which needs a list of at least 91.
    for (int n = 0; n < 10; ++n)
        m_manager->insertRecentUsedEmojiData(all.at(n * 10));
    // Keeps the event loop running until the count is reached, so the benchmark can't start with a
    // half-filled recent list.
    QTRY_COMPARE(m_manager->getRecentUsedEmojis().size(), 10);
}

void BenchEmojiPicker::cleanupTestCase()
{
    stopSeedEmojis(m_fixture);
}

void BenchEmojiPicker::openThePicker()
{
    constexpr int kRuns = 15;
    QList<double> made, opened;
    for (int run = 0; run < kRuns; ++run) {
        QWidget window;
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QElapsedTimer clock;
        clock.start();
        // The window owns the button, so each run destroys its own and the next one pays the full
        // construction again.
        auto *button = new InsertEmojiButton(&window);
        const double madeMs = clock.nsecsElapsed() / 1e6;
        button->dialog()->popup(button->popupPosition());
        // Renders synchronously, which puts painting inside the measured time without waiting for
        // a paint event.
        button->dialog()->grab();
        // The clock isn't restarted, so this figure includes madeMs.
        const double openedMs = clock.nsecsElapsed() / 1e6;
        QCOMPARE(button->dialog()->allSection()->listView()->emojiModel()->rowCount(), 103);
        QCOMPARE(button->dialog()->recentSection()->listView()->emojiModel()->rowCount(), 10);
        made.append(madeMs);
        opened.append(openedMs);
        button->dialog()->hide();
    }
    // Sorts a copy, so opened stays in run order and opened.first() is still the first run; with
    // 15 values the median is index 7.
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    std::printf("emoji picker, 103 emojis and 10 recent, %d runs:\n", kRuns);
    std::printf("  made (pictures decoded):  median %.2f ms\n", median(made));
    std::printf("  opened and painted:       median %.2f ms, first %.2f ms, worst %.2f ms (goal: at most 33 ms)\n",
                median(opened), opened.first(), *std::max_element(opened.begin(), opened.end()));
    std::fflush(stdout);
}

QTEST_MAIN(BenchEmojiPicker)
#include "bench_emojipicker.moc"
