// What a result list of 50 rows costs: the page given a reply of 50
// applications (loadConfigData, every row made and handed to the lists in
// one call) and then laid out and painted, for ranked rows (both views) and
// for plain search rows. Prints the figures; fails on none of them.
#include "resultstest.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

using namespace PageTest;
using namespace ResultsTest;

class BenchSearchResultList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fiftyRows_data();
    void fiftyRows();

private:
    CardsWorld m_world;
};

void BenchSearchResultList::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
}

void BenchSearchResultList::fiftyRows_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("ranked");
    QTest::newRow("ranking rows, full and filtered view") << "rankApps/bench" << true;
    QTest::newRow("search rows") << "searchApp?keyword=bench" << false;
}

void BenchSearchResultList::fiftyRows()
{
    QFETCH(QString, address);
    QFETCH(bool, ranked);
    const QStringList keys = CardsWorld::keysOf(QStringLiteral("A C D F G"));
    QJsonArray entries = rankedEntries(1, SearchResultWidgetCard::kPageSize, keys);
    if (!ranked) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject one = entries.at(i).toObject();
            one.insert("number", 0);
            entries.replace(i, one);
        }
    }
    const StoreService::_Business_Page page = record({pageTitle("bench", 0), listCard(address, entries)});
    QList<double> built;
    QList<double> shown;
    for (int run = 0; run < 5; ++run) {
        auto list = std::make_unique<SearchResultWidgetCard>();
        list->resize(1100, 800);
        list->show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        list->setParam(address);
        list->loadConfigData(page);
        built.append(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        list->repaint();
        shown.append(clock.nsecsElapsed() / 1e6);
        QCOMPARE(list->fullList()->getAllCount(), SearchResultWidgetCard::kPageSize);
        QCOMPARE(int(list->rankedItems().size()), ranked ? SearchResultWidgetCard::kPageSize : 0);
    }
    // The same rows made alone, without the page, for comparison.
    QList<double> bare;
    for (int run = 0; run < 5; ++run) {
        QWidget parent;
        QElapsedTimer clock;
        clock.start();
        for (const StoreService::_AppBriefInfo &app : page.datas.constLast().appList.datas) {
            if (ranked)
                new LeaderboardCardItem(app.number, app, &parent);
            else
                new AppSmallRecommendWidget(app, &parent);
        }
        bare.append(clock.nsecsElapsed() / 1e6);
    }
    qInfo("%s: 50 rows built (loadConfigData): %s", QTest::currentDataTag(), qPrintable(figures(built)));
    qInfo("%s: the same 50 rows made alone: %s", QTest::currentDataTag(), qPrintable(figures(bare)));
    qInfo("%s: 50 rows built, laid out and painted: %s", QTest::currentDataTag(), qPrintable(figures(shown)));
}

QTEST_MAIN(BenchSearchResultList)

#include "bench_searchresultlist.moc"
