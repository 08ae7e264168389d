// The store-server stand-in's tab pages played through the factory in the
// card page's order, against the real status hub and the package daemon
// stand-in's catalogue packages: which entries give a card, which cards show,
// what each has in view after the fill and after a turn of its carousel, and
// what the filter leaves of the application cards.
#include "cardpage.h"
#include "cardsworld.h"
#include "widgetpictures.h"

#include "cards/bannercard.h"
#include "common/windowstatemanagerment.h"
#include "controls/appitemadapterlistwidget.h"
#include "controls/switchpage.h"
#include "controls/switchpagewidget.h"
#include "services/cservicesinterfaceex.h"

#include <QParallelAnimationGroup>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

// "<code> <class or null> <shown or hidden> [<ids in view>] <entries laid out>"
QString entryOf(const CardPage::Placed &placed)
{
    QStringList parts{QString::number(placed.info.card_def.card_type)};
    if (!placed.card) {
        parts.append(QStringLiteral("null"));
        return parts.join(QLatin1Char(' '));
    }
    parts.append(QString::fromLatin1(placed.card->metaObject()->className()));
    parts.append(placed.card->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"));
    if (!placed.inView.isEmpty())
        parts.append(QLatin1Char('[') + idsOf(placed.inView) + QLatin1Char(']'));
    if (auto *grid = placed.card->findChild<AppItemAdapterListWidget *>())
        parts.append(QStringLiteral("%1 entries").arg(grid->entries().size()));
    return parts.join(QLatin1Char(' '));
}

// The home page's entries, with the entries the small recommendation card
// and the ranking lay out.
QStringList homeEntries(int small, int ranking)
{
    return {
        QStringLiteral("15 PageTitleCard shown"),
        QStringLiteral("1 BannerBigCard shown [banner-2401]"),
        QStringLiteral("4 SmallRecmmendCard shown %1 entries").arg(small),
        QStringLiteral("5 BigRecommendCard shown 3 entries"),
        QStringLiteral("2 BannerDoubleCard shown [topic-11,topic-12]"),
        QStringLiteral("6 LeaderboardCard shown %1 entries").arg(ranking),
        QStringLiteral("12 InstallationNecessaryCard shown"),
        QStringLiteral("3 BannerTripleCard shown [t-21,t-22,t-23]"),
        QStringLiteral("13 LImangerRWordCard shown"),
        QStringLiteral("14 TextCard shown"),
        QStringLiteral("20 BannerDoubleCard shown [blog-1,blog-2]"),
        QStringLiteral("28 BannerTripleCard shown [l-1,l-2,l-3]"),
        QStringLiteral("33 BannerTripleCard shown [s-1,s-2,s-3]"),
        QStringLiteral("32 DetailPageBigImageCard shown [detail-10014]"),
        QStringLiteral("18 SearchHotWordCard shown"),
        QStringLiteral("19 SearchRecommendListCard shown"),
        QStringLiteral("35 SmallRecmmendCard shown 4 entries"),
        QStringLiteral("16 SearchNoResultCard shown")};
}

} // namespace

class TestCardPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pages_data();
    void pages();
    void turnsReachThePage();

private:
    CardsWorld m_world;
    std::unique_ptr<CServicesInterfaceEx> m_client;
};

void TestCardPages::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    m_client = std::make_unique<CServicesInterfaceEx>();
}

void TestCardPages::cleanup()
{
    Utils::setInstallFilter(false);
}

void TestCardPages::pages_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("home") << "tab/home" << false << homeEntries(8, 10);
    // One application of the small card and two of the ranking are installed.
    QTest::newRow("home, filter on") << "tab/home" << true << homeEntries(7, 8);
    // Codes without a card class give none; the detail page's cards are made
    // wherever they stand.
    QTest::newRow("other card types") << "tab/otherCardTypes" << false << QStringList{
        QStringLiteral("29 null"),
        QStringLiteral("34 DetailPageBaseInfoCard shown"),
        QStringLiteral("8 null"),
        QStringLiteral("10 null"),
        QStringLiteral("36 DetailPageScoreAndCommentCard shown")};
    QTest::newRow("rankings") << "tab/rankings" << false << QStringList{
        QStringLiteral("15 PageTitleCard shown"),
        QStringLiteral("6 LeaderboardCard shown 38 entries"),
        QStringLiteral("6 LeaderboardCard shown 38 entries"),
        QStringLiteral("6 LeaderboardCard shown 38 entries"),
        QStringLiteral("6 LeaderboardCard shown 5 entries"),
        QStringLiteral("6 LeaderboardCard shown 2 entries")};
    QTest::newRow("essentials") << "tab/essentials" << false << QStringList{
        QStringLiteral("15 PageTitleCard shown"),
        QStringLiteral("12 InstallationNecessaryCard shown"),
        QStringLiteral("12 InstallationNecessaryCard shown"),
        QStringLiteral("12 InstallationNecessaryCard shown"),
        QStringLiteral("12 InstallationNecessaryCard shown"),
        QStringLiteral("4 SmallRecmmendCard shown 6 entries")};
}

void TestCardPages::pages()
{
    QFETCH(QString, uri);
    QFETCH(bool, filter);
    QFETCH(QStringList, entries);
    Utils::setInstallFilter(filter);
    QString why;
    const QList<StoreService::_CardDetailInfo> cards = CardPage::fetch(m_client.get(), uri, &why);
    QVERIFY2(!cards.isEmpty(), qPrintable(why));
    CardPage page(1400);
    page.addAll(cards);
    page.show();
    page.fitHeight();
    QStringList found;
    for (const auto &placed : page.placed())
        found.append(entryOf(*placed));
    QCOMPARE(found, entries);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(CardPage::picturesAnswered(60000));
    QString name = QStringLiteral("page-") + QLatin1String(QTest::currentDataTag());
    name.replace(QLatin1String(", "), QLatin1String("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, name));
}

void TestCardPages::turnsReachThePage()
{
    QString why;
    const QList<StoreService::_CardDetailInfo> cards = CardPage::fetch(m_client.get(), QStringLiteral("tab/home"), &why);
    QVERIFY2(!cards.isEmpty(), qPrintable(why));
    CardPage page(1400);
    page.addAll(cards);
    page.show();
    page.fitHeight();
    int turned = 0;
    for (const auto &placed : page.placed()) {
        auto *banner = qobject_cast<BannerCard *>(placed->card.data());
        if (!banner || !placed->card->isNeedVisible())
            continue;
        SwitchPageWidget *carousel = placed->card->findChild<SwitchPageWidget *>();
        if (!carousel || carousel->getStackedCount() < 2)
            continue;
        const int before = placed->switches;
        carousel->slot_rightButtonClicked();
        // The slide is stepped to its end instead of being waited for.
        SwitchPage *slides = carousel->switchPage();
        if (slides->slideGroup() && slides->slideGroup()->state() == QAbstractAnimation::Running)
            slides->slideGroup()->setCurrentTime(slides->slideGroup()->duration());
        QTRY_COMPARE(placed->switches, before + 1);
        QCOMPARE(idsOf(placed->inView), idsOf(placed->card->currentData()));
        ++turned;
    }
    QVERIFY(turned > 0);
}

QTEST_MAIN(TestCardPages)
#include "tst_cardpages.moc"
