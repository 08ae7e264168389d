// What the cards cost: the store-server stand-in's home page built and filled
// through the factory in the card page's order, its pictures answered from
// the picture cache's folder, up to one paint of the whole page; and a change
// of "filterInstalledApps" on ten filtering cards of installed and not
// installed applications. QBENCHMARK prints the figures (a page from the
// cache is meant to take at most 50 ms where no sanitizer slows the build);
// only a page that never fills fails it.
#include "cardpage.h"
#include "cardsworld.h"

#include "common/windowstatemanagerment.h"
#include "services/cservicesinterfaceex.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

class BenchCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void homePage();
    void filterToggle();

private:
    CardsWorld m_world;
    QList<StoreService::_CardDetailInfo> m_home;
};

void BenchCards::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    auto client = std::make_unique<CServicesInterfaceEx>();
    m_home = CardPage::fetch(client.get(), QStringLiteral("tab/home"), &why);
    QVERIFY2(!m_home.isEmpty(), qPrintable(why));
    // The first page downloads its pictures into the cache's folder.
    CardPage first(1400);
    first.addAll(m_home);
    first.show();
    first.fitHeight();
    QVERIFY(CardPage::picturesAnswered(60000));
}

void BenchCards::homePage()
{
    int cards = 0;
    int made = 0;
    // The last round's phases, in milliseconds from its start.
    double built = 0;
    double pictures = 0;
    double painted = 0;
    QBENCHMARK {
        QElapsedTimer clock;
        clock.start();
        CardPage page(1400);
        page.addAll(m_home);
        page.show();
        page.fitHeight();
        built = clock.nsecsElapsed() / 1e6;
        QVERIFY(CardPage::picturesAnswered(60000));
        pictures = clock.nsecsElapsed() / 1e6;
        page.grab();
        painted = clock.nsecsElapsed() / 1e6;
        cards = int(page.placed().size());
        made = int(std::count_if(page.placed().cbegin(), page.placed().cend(),
                                 [](const auto &placed) { return placed->card; }));
    }
    qInfo("home page of the store-server stand-in: %d card entries, %d cards made; made, filled and laid out "
          "%.1f ms, pictures shown %.1f ms, painted %.1f ms",
          cards, made, built, pictures, painted);
}

void BenchCards::filterToggle()
{
    // Ten filtering cards of eight applications each, half of them installed.
    using W = CardsWorld;
    const QStringList keys{W::browser(), W::writer(), W::archiver(), W::paint(),
                           W::cleaner(), W::chess(),  W::accounting(), W::player()};
    CardPage page(1400);
    for (int i = 0; i < 10; ++i) {
        StoreService::_CardDetailInfo info;
        const int type = QList<int>{4, 5, 6, 35}.at(i % 4);
        info.card_def = CardsTest::header(type, QStringLiteral("Card %1").arg(i));
        const QList<StoreService::_AppBriefInfo> apps = m_world.apps(keys);
        info.hotRecommendationSmall.card_def = info.card_def;
        info.hotRecommendationSmall.datas = apps;
        info.hotRecommendationBig.card_def = info.card_def;
        info.hotRecommendationBig.datas = apps;
        info.ranking.card_def = info.card_def;
        info.ranking.datas = apps;
        QVERIFY(page.add(info).card);
    }
    page.show();
    page.fitHeight();
    const auto toggle = [](bool on) {
        Utils::setInstallFilter(on);
        Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                           QStringLiteral("filterInstalledApps"), on);
    };
    // One change on and one off per round.
    QBENCHMARK {
        toggle(true);
        toggle(false);
    }
    Utils::setInstallFilter(false);
}

QTEST_MAIN(BenchCards)
#include "bench_cards.moc"
