/*
 * Checks the marker lines that PerformanceLogManager writes to its debug category, and the names
 * it keeps between them. A start or click marker records a name under a key, later markers look
 * the name up, and a load marker forgets it. The tests switch the category through a logging
 * filter of their own and read the result from a MessageCapture renewed for every test. The
 * manager's recorded names outlive a single test, which is why the tests use keys of their own,
 * such as "off/page" or "twice/key".
 */
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "messagecapture.h"

#include <QLoggingCategory>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using Marker = std::function<void()>;
// Lets a callable be a column of the data tables, which carry their values as QVariant.
Q_DECLARE_METATYPE(Marker)

namespace {

// Must equal the name of the category behind logPerformance(), which initTestCase checks; with
// another name the filter below would match nothing.
const QString kPerformance = QStringLiteral("com.orvane.ware-loft.client.performance");

// Atomic because Qt may run a category filter from whichever thread registers a category.
std::atomic<bool> s_performanceDebug{true};
// The filter that was in place before ours; null until setPerformanceDebug first runs.
QLoggingCategory::CategoryFilter s_previousFilter = nullptr;

// The test environment switches debug output off by rules; this filter
// decides for the performance category alone.
void performanceFilter(QLoggingCategory *category)
{
    // The earlier filter goes first, so that its rules hold for other categories while the
    // decision below has the last word on this one.
    if (s_previousFilter)
        s_previousFilter(category);
    // Only the debug level is touched; warnings and the rest of the category stay as the earlier
    // filter left them.
    if (kPerformance == QLatin1String(category->categoryName()))
        category->setEnabled(QtDebugMsg, s_performanceDebug.load());
}

void setPerformanceDebug(bool enabled)
{
    // Stored before the installation, since installFilter runs the filter at once over the known
    // categories and must find the new value.
    s_performanceDebug.store(enabled);
    // Installing again re-applies the filter to every category.
    const QLoggingCategory::CategoryFilter previous = QLoggingCategory::installFilter(&performanceFilter);
    // The first call gets the earlier filter back and keeps it. From the second on, installFilter
    // returns performanceFilter itself; keeping that would make the filter call itself without
    // end.
    if (previous != &performanceFilter)
        s_previousFilter = previous;
}

} // namespace

class TestPerformanceLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Debug is switched on again here because several tests change it, and a failed check may
    // return before they switch it back.
    void init();
    void cleanup();

    void markerLines_data();
    void markerLines();
    void nothingWrittenWithDebugOff();
    void keysRecordedAndForgottenWithDebugOff();
    void unknownKeyWritesNothing();
    void loadMarkerForgetsKey_data();
    void loadMarkerForgetsKey();
    void laterNameWins();
    void logoutFinishOnlyAfterStart();
    void mapSharedWithWorkerThreads();

private:
    std::unique_ptr<MessageCapture> m_capture;
    // Sees only debug lines of the performance category. Tests that must prove complete silence
    // look at messages() instead, which is not narrowed this way.
    QStringList lines() const { return m_capture->texts(QtDebugMsg, kPerformance); }
};

void TestPerformanceLog::initTestCase()
{
    QCOMPARE(QString::fromLatin1(logPerformance().categoryName()), kPerformance);
    QCOMPARE(QString::fromLatin1(logMain().categoryName()), QStringLiteral("com.orvane.ware-loft.client"));
}

void TestPerformanceLog::init()
{
    setPerformanceDebug(true);
    m_capture = std::make_unique<MessageCapture>();
}

void TestPerformanceLog::cleanup()
{
    // Dropped after the test, so that init never builds a new capture while the old one is still
    // alive.
    m_capture.reset();
}

// The expected texts are compared character for character, so the trailing space that some markers
// have and others lack is part of the row.
void TestPerformanceLog::markerLines_data()
{
    QTest::addColumn<Marker>("marker");
    QTest::addColumn<QString>("line");

    QTest::newRow("windowCloseStart") << Marker(&PerformanceLogManager::windowCloseStart)
                                      << "================== 点击关闭 ==================";
    QTest::newRow("windowClosefinish") << Marker(&PerformanceLogManager::windowClosefinish)
                                       << "================== 关闭完成 ==================";
    QTest::newRow("loginFinish true") << Marker([] { PerformanceLogManager::loginFinish(true); })
                                      << "================== 登录成功结束 ==================";
    QTest::newRow("loginFinish false") << Marker([] { PerformanceLogManager::loginFinish(false); })
                                       << "================== 用户未登录 ==================";
    QTest::newRow("downloadAllButtonCliecked keeps its own space")
        << Marker(&PerformanceLogManager::downloadAllButtonCliecked)
        << "================== 一键安装已点击 ================== ";
    // The number follows the closing bar and a space, unlike the names, which stand in quotes
    // between the bars.
    QTest::newRow("setDownloadAllFinish")
        << Marker([] { PerformanceLogManager::setDownloadAllFinish(3); })
        << "================== 一键安装已响应 ================== 下载数目为： 3";
    QTest::newRow("finishPostCompliments") << Marker(&PerformanceLogManager::finishPostCompliments)
                                           << "================== 点赞结束 ==================";
    QTest::newRow("startDownload quotes the name")
        << Marker([] { PerformanceLogManager::startDownload(QStringLiteral("Foo")); })
        << "================== \"Foo\" 开始下载 ==================";
    QTest::newRow("finishRemove") << Marker([] { PerformanceLogManager::finishRemove(QStringLiteral("Foo")); })
                                  << "================== \"Foo\" 卸载完成 ==================";
    // The key "lines/page" finds the name again later; the line itself shows only the name "Home".
    QTest::newRow("startRequestPage with name")
        << Marker([] { PerformanceLogManager::startRequestPage(QStringLiteral("lines/page"), QStringLiteral("Home")); })
        << "================== \"Home\" 开始请求 ================== ";
    // The search word has no separate name: it is both the key and the text shown.
    QTest::newRow("startRequestCompleteSearchWord")
        << Marker([] { PerformanceLogManager::startRequestCompleteSearchWord(QStringLiteral("edit")); })
        << "================== \"edit\" 开始请求搜索补全 ================== ";
}

void TestPerformanceLog::markerLines()
{
    QFETCH(Marker, marker);
    QFETCH(QString, line);

    marker();
    // Comparing the whole list also proves that the marker wrote one line and no second one.
    QCOMPARE(lines(), QStringList{line});
}

void TestPerformanceLog::nothingWrittenWithDebugOff()
{
    setPerformanceDebug(false);
    PerformanceLogManager::windowCloseStart();
    PerformanceLogManager::loginStart();
    PerformanceLogManager::setDownloadAllFinish(2);
    PerformanceLogManager::startInstall(QStringLiteral("Foo"));
    PerformanceLogManager::finishOpen(QStringLiteral("Foo"));
    QVERIFY(m_capture->messages().isEmpty());
}

void TestPerformanceLog::keysRecordedAndForgottenWithDebugOff()
{
    // Keys must be recorded even while nothing is written; otherwise debug output switched on
    // halfway would miss the names of pages already requested.
    setPerformanceDebug(false);
    PerformanceLogManager::startRequestPage(QStringLiteral("off/page"), QStringLiteral("Page"));
    PerformanceLogManager::clickAppItem(QStringLiteral("off/app"), QStringLiteral("App"));
    PerformanceLogManager::clickLeftMenuItem(QStringLiteral("off/menu"), QStringLiteral("Menu"));
    PerformanceLogManager::startRequestCompleteSearchWord(QStringLiteral("off-word"));
    QVERIFY(m_capture->messages().isEmpty());

    setPerformanceDebug(true);
    PerformanceLogManager::finishRequestPage(QStringLiteral("off/page"));
    PerformanceLogManager::finishPageDataParse(QStringLiteral("off/app"));
    // Called without a name, it takes "Menu", recorded by the click on the left menu item.
    PerformanceLogManager::startRequestPage(QStringLiteral("off/menu"));
    PerformanceLogManager::finishRequestCompleteSearchWord(QStringLiteral("off-word"));
    QCOMPARE(lines(), (QStringList{
                          "================== \"Page\" 请求完成 ================== ",
                          "================== \"App\" 数据解析完成 ================== ",
                          "================== \"Menu\" 开始请求 ================== ",
                          "================== \"off-word\" 请求搜索补全结束 ================== ",
                      }));

    // Forgetting works with debug off as well.
    setPerformanceDebug(false);
    // These two end the life of their keys. "off/app" and "off/menu" stay recorded, which is
    // harmless as no other test uses them.
    PerformanceLogManager::finishPageLoad(QStringLiteral("off/page"));
    PerformanceLogManager::finishCompleteSearchWordLoad(QStringLiteral("off-word"));
    setPerformanceDebug(true);
    // Drops the four lines checked above, so that only what the forgotten keys write would show.
    m_capture->clear();
    PerformanceLogManager::finishRequestPage(QStringLiteral("off/page"));
    PerformanceLogManager::finishRequestCompleteSearchWord(QStringLiteral("off-word"));
    QVERIFY(lines().isEmpty());
}

void TestPerformanceLog::unknownKeyWritesNothing()
{
    // Without a name and with no earlier click there is nothing to show, so this neither writes a
    // line nor records the key for the calls below.
    PerformanceLogManager::startRequestPage(QStringLiteral("never/recorded"));
    PerformanceLogManager::finishRequestPage(QStringLiteral("never/recorded"));
    PerformanceLogManager::finishPageDataParse(QStringLiteral("never/recorded"));
    PerformanceLogManager::finishRequestCompleteSearchWord(QStringLiteral("never/recorded"));
    PerformanceLogManager::finishCompleteSearchWordLoad(QStringLiteral("never/recorded"));
    PerformanceLogManager::finishPageLoad(QStringLiteral("never/recorded"));
    QVERIFY(m_capture->messages().isEmpty());
}

void TestPerformanceLog::loadMarkerForgetsKey_data()
{
    QTest::addColumn<Marker>("load");
    QTest::addColumn<QString>("line");

    QTest::newRow("finishPageLoad") << Marker([] { PerformanceLogManager::finishPageLoad(QStringLiteral("forget/key")); })
                                    << "================== \"Name\" 界面加载完成 ================== ";
    // The key was recorded by clickAppItem, so this row also shows that pages and search words
    // share one set of names.
    QTest::newRow("finishCompleteSearchWordLoad")
        << Marker([] { PerformanceLogManager::finishCompleteSearchWordLoad(QStringLiteral("forget/key")); })
        << "================== \"Name\" 请求搜索窗口加载完成 ================== ";
}

void TestPerformanceLog::loadMarkerForgetsKey()
{
    QFETCH(Marker, load);
    QFETCH(QString, line);

    PerformanceLogManager::clickAppItem(QStringLiteral("forget/key"), QStringLiteral("Name"));
    m_capture->clear();

    // The first call writes the line and forgets the key; the second call and finishRequestPage
    // then find nothing, leaving one line.
    load();
    load();
    PerformanceLogManager::finishRequestPage(QStringLiteral("forget/key"));
    QCOMPARE(lines(), QStringList{line});
}

void TestPerformanceLog::laterNameWins()
{
    PerformanceLogManager::startRequestPage(QStringLiteral("twice/key"), QStringLiteral("First"));
    // Recording an existing key replaces its name, whichever marker recorded it first.
    PerformanceLogManager::clickLeftMenuItem(QStringLiteral("twice/key"), QStringLiteral("Second"));
    m_capture->clear();

    PerformanceLogManager::finishPageLoad(QStringLiteral("twice/key"));
    QCOMPARE(lines(), QStringList{"================== \"Second\" 界面加载完成 ================== "});
}

void TestPerformanceLog::logoutFinishOnlyAfterStart()
{
    const QString finish = QStringLiteral("================== 退出登录完成 ==================");

    // Runs before any logoutStart in this program, so the flag must begin unset.
    PerformanceLogManager::logoutFinish();
    QVERIFY(lines().isEmpty());

    PerformanceLogManager::logoutStart();
    PerformanceLogManager::logoutFinish();
    // The first finish cleared the flag, so this one is silent: two lines in total, not three.
    PerformanceLogManager::logoutFinish();
    QCOMPARE(lines(), (QStringList{"================== 开始退出登录 ==================", finish}));

    // Armed with debug off, the flag still clears.
    setPerformanceDebug(false);
    // Start sets the flag and finish clears it without a line being written. Were the clearing
    // tied to the debug switch, the finish further down would still write one.
    PerformanceLogManager::logoutStart();
    PerformanceLogManager::logoutFinish();
    setPerformanceDebug(true);
    m_capture->clear();
    PerformanceLogManager::logoutFinish();
    QVERIFY(lines().isEmpty());
}

// Four threads look names up while this thread records and forgets them. Which lookups succeed
// depends on timing, so the test checks the wording of the lines and not their number; a damaged
// name would show as an unknown line.
void TestPerformanceLog::mapSharedWithWorkerThreads()
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < kRounds; ++i) {
                PerformanceLogManager::finishRequestPage(QStringLiteral("shared/%1").arg(i));
                // These words are never recorded, so the call only adds lookups that must stay
                // silent.
                PerformanceLogManager::finishRequestCompleteSearchWord(QStringLiteral("word-%1-%2").arg(t).arg(i));
            }
        });
    }
    for (int i = 0; i < kRounds; ++i) {
        PerformanceLogManager::startRequestPage(QStringLiteral("shared/%1").arg(i), QStringLiteral("P"));
        // Forgets the page of the round before: round 5 records "shared/5" and forgets "shared/4".
        // Round 0 has none before it and forgets its own, and the last page is left for the end of
        // the test.
        PerformanceLogManager::finishPageLoad(QStringLiteral("shared/%1").arg(i > 0 ? i - 1 : 0));
    }
    // Joined before the lines are read, so that none is still being written.
    for (std::thread &worker : workers)
        worker.join();

    // Every line written names a recorded page whole.
    const QStringList written = lines();
    for (const QString &line : written)
        QVERIFY2(line == QStringLiteral("================== \"P\" 开始请求 ================== ")
                     || line == QStringLiteral("================== \"P\" 请求完成 ================== ")
                     || line == QStringLiteral("================== \"P\" 界面加载完成 ================== "),
                 qPrintable(line));
    // Removes "shared/199", the one key the loop leaves behind.
    PerformanceLogManager::finishPageLoad(QStringLiteral("shared/%1").arg(kRounds - 1));
}

QTEST_GUILESS_MAIN(TestPerformanceLog)
#include "tst_performancelog.moc"
