// What the card page costs: the store-server stand-in's home page from
// setParam to its load report, and a column built from 20 and from 50 cards
// of the home page (meant to take at most 50 ms for 20 cards where no
// sanitizer slows the build). Prints the figures and never fails on them.
#include "pagetest.h"
#include "../cards/cardpage.h"

#include "cards/cardfactory.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

using namespace PageTest;

class BenchCardPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void homePageLoad();
    void cardTypes();
    void column_data();
    void column();

private:
    CardsWorld m_world;
    QList<StoreService::_CardDetailInfo> m_cards;
};

void BenchCardPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    const QList<StoreService::_CardDetailInfo> home =
        CardPage::fetch(CSingleton<CServicesInterfaceEx>::getInstace(), QStringLiteral("tab/home"), &why);
    QVERIFY2(!home.isEmpty(), qPrintable(why));
    // The column's own cards: the detail cards end a column, and a type
    // without a card adds nothing.
    for (const StoreService::_CardDetailInfo &info : home) {
        const int type = info.card_def.card_type;
        if (type != 34 && type != 36 && IndexWidget::getRightCardData(const_cast<StoreService::_CardDetailInfo &>(info)))
            m_cards.append(info);
    }
    QVERIFY(!m_cards.isEmpty());
    // Pictures into the cache's folder once.
    OpenedPage warm(QSize(1400, 3000));
    QVERIFY(warm.open(QStringLiteral("tab/home")));
    QVERIFY(warm.settle());
    QVERIFY(CardPage::picturesAnswered(60000));
}

void BenchCardPage::homePageLoad()
{
    QList<double> times;
    for (int round = 0; round < 10; ++round) {
        OpenedPage opened(QSize(1400, 900));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(opened.open(QStringLiteral("tab/home")));
        times.append(clock.nsecsElapsed() / 1e6);
        QVERIFY(opened.settle());
    }
    qInfo("home page, setParam to LoadSuccess: %s", qPrintable(figures(times)));
}

void BenchCardPage::cardTypes()
{
    // Each card of the home page made and filled alone, hidden: where a
    // column's time goes.
    QWidget parent;
    parent.resize(1400, 900);
    QStringList costs;
    for (StoreService::_CardDetailInfo info : std::as_const(m_cards)) {
        QList<double> times;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer clock;
            clock.start();
            BaseCard *card = CardFactory::instance()->createCard(info.card_def, &parent);
            card->updateData(info.card_def, IndexWidget::getRightCardData(info));
            times.append(clock.nsecsElapsed() / 1e6);
            delete card;
        }
        std::sort(times.begin(), times.end());
        costs.append(QStringLiteral("%1: %2 ms").arg(info.card_def.card_type).arg(times.at(2), 0, 'f', 1));
    }
    qInfo("cards made and filled, median of 5: %s", qPrintable(costs.join(QLatin1String(", "))));
}

void BenchCardPage::column_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("20 cards") << 20;
    QTest::newRow("50 cards") << 50;
}

void BenchCardPage::column()
{
    QFETCH(int, count);
    StoreService::_Business_Page page;
    page.current_page = 1;
    while (page.datas.size() < count)
        page.datas.append(m_cards.at(page.datas.size() % m_cards.size()));
    QList<double> times;
    QList<double> bare;
    for (int round = 0; round < 5; ++round) {
        // The same cards made, filled and placed without the page, for the
        // page's own share.
        {
            CardPage plain(1400);
            plain.show();
            QElapsedTimer clock;
            clock.start();
            plain.addAll(page.datas);
            bare.append(clock.nsecsElapsed() / 1e6);
        }
        IndexWidget widget;
        widget.resize(1400, 900);
        widget.show();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(widget.loadPage(page));
        times.append(clock.nsecsElapsed() / 1e6);
        QCOMPARE(widget.accumulatedPage().datas.size(), count);
    }
    qInfo("column of %d cards, loadPage: %s", count, qPrintable(figures(times)));
    qInfo("the same %d cards made and filled without the page: %s", count, qPrintable(figures(bare)));
}

QTEST_MAIN(BenchCardPage)
#include "bench_cardpage.moc"
