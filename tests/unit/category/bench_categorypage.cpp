// What a category page of 55 items costs at 1920 x 1080: from the category's
// choice to its 55 items laid out (the stand-in's answer included), and the
// page's own share of a reply of 55 items split into its steps: making the
// entries, handing them to the grid, the layout that follows and the first
// paint (meant to take at most 50 ms in all). Prints the figures and never
// fails on them.
#include "categorytest.h"
#include "queuedspy.h"
#include "../cards/cardpage.h"
#include "benchfigures.h"

#include "controls/appsmallrecommendwidget.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>


using namespace CategoryTest;
using BenchFigures::figures;

namespace {

double millisecondsOf(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool showsItems(AllKindsAppCard *page, int items)
{
    return page->appGrid()->getAllCount() == items && !page->isFetching() && page->stackedWidget()->currentIndex() == 1
           && page->stackedWidget()->height() == page->appGrid()->height()
           && page->contentWidget()->height() > page->appGrid()->height();
}

// The page's layout has followed its items: the list page as high as the
// grid, the content higher. Waits for the stand-in's answer.
bool laidOut(AllKindsAppCard *page, int items)
{
    return QTest::qWaitFor([page, items] { return showsItems(page, items); }, 20000);
}

// The same with nothing to wait for: the posted layouts are run at once.
bool laidOutNow(AllKindsAppCard *page, int items)
{
    for (int i = 0; i < 100 && !showsItems(page, items); ++i)
        QCoreApplication::processEvents();
    return showsItems(page, items);
}

} // namespace

class BenchCategoryPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fullPageFromChoice();
    void replyOf55Items();

private:
    StoreServerControl &server() { return m_world.staged().server(); }

    CardsWorld m_world;
    StoreService::_CategoryApps_Card m_fullPage;
};

void BenchCategoryPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    WindowStateManagerment::instance()->setWindowState(WindowStateManagerment::Wide);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    client->setTimeoutMs(20000);

    // The 55 entries once, as the catalogue client reads them.
    QueuedSpy replies(client, &CServicesInterfaceEx::sigReplyCategoryAppsData);
    const qulonglong id = client->getCategoryAppsAsyn(QStringLiteral("categoryApps/90?sort=downloads"), 1, 55);
    QVERIFY(QTest::qWaitFor(
        [&] { return !replies.isEmpty() && replies.last().at(0).toULongLong() == id; }, 20000));
    QCOMPARE(replies.last().at(1).value<StoreService::ServicesInterface>(), StoreService::ServicesSuccess);
    m_fullPage = replies.last().at(3).value<StoreService::CategoryApps_Card>();
    QCOMPARE(m_fullPage.datas.size(), 55);

    // Pictures into the cache's folder once.
    OpenedCategory warm;
    warm.page->loadConfigData(card({category(server(), kFullPage, QStringLiteral("Everything"))}));
    QVERIFY(laidOut(warm.page, 55));
    QVERIFY(CardPage::picturesAnswered(60000));
}

void BenchCategoryPage::init()
{
    QVERIFY(server().reset());
}

void BenchCategoryPage::fullPageFromChoice()
{
    QList<double> times;
    for (int round = 0; round < 10; ++round) {
        OpenedCategory opened;
        QElapsedTimer clock;
        clock.start();
        opened.page->loadConfigData(card({category(server(), kFullPage, QStringLiteral("Everything"))}));
        QVERIFY(laidOut(opened.page, 55));
        times.append(millisecondsOf(clock));
        QVERIFY(opened.page->pageSize() >= 55);
    }
    qInfo("category page of 55 items, choice to laid out (the stand-in's answer included): %s",
          qPrintable(figures(times)));
}

void BenchCategoryPage::replyOf55Items()
{
    QList<double> total;
    QList<double> entries;
    QList<double> handOver;
    QList<double> layout;
    QList<double> paint;
    for (int round = 0; round < 10; ++round) {
        // The page waits for its page 1, which the stand-in holds; the reply
        // comes from the test instead.
        QVERIFY(server().addFault(StoreServerFault::held(QStringLiteral("tabDetail"))));
        auto opened = std::make_unique<OpenedCategory>();
        opened->page->loadConfigData(card({category(server(), kFullPage, QStringLiteral("Everything"))}));
        QVERIFY(server().waitForRequests(1, QStringLiteral("tabDetail")));

        // The entries alone, made and dropped, for the split below.
        QElapsedTimer clock;
        clock.start();
        {
            std::vector<std::unique_ptr<AppSmallRecommendWidget>> made;
            for (const StoreService::_AppBriefInfo &app : std::as_const(m_fullPage.datas))
                made.push_back(std::make_unique<AppSmallRecommendWidget>(app));
            entries.append(millisecondsOf(clock));
        }

        clock.restart();
        opened->page->slotReplyCategoryAppsData(opened->page->requestId(), StoreService::ServicesSuccess,
                                                QStringLiteral("categoryApps/90?sort=downloads"), m_fullPage);
        const double handled = millisecondsOf(clock);
        handOver.append(qMax(0.0, handled - entries.constLast()));
        clock.restart();
        QVERIFY(laidOutNow(opened->page, 55));
        layout.append(millisecondsOf(clock));
        clock.restart();
        opened->page->grab();
        paint.append(millisecondsOf(clock));
        total.append(handled + layout.constLast() + paint.constLast());
        // The page goes before its held request is answered.
        opened.reset();
        QCOMPARE(server().release(), 1);
        QVERIFY(server().clearFaults());
    }
    qInfo("reply of 55 items to its first paint (goal at most 50 ms): %s", qPrintable(figures(total)));
    qInfo("  making the 55 entries: %s", qPrintable(figures(entries)));
    qInfo("  handing them to the grid (the reply's rest): %s", qPrintable(figures(handOver)));
    qInfo("  layout until the list page fits the grid: %s", qPrintable(figures(layout)));
    qInfo("  first paint of the page: %s", qPrintable(figures(paint)));
}

QTEST_MAIN(BenchCategoryPage)
#include "bench_categorypage.moc"
