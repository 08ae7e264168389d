// The card factory's table of type codes and the card base: the visibility
// wish, the advertisement data, the control list, the mouse guard, the
// filter notices a card that does not filter ignores, and the detail cards.
#include "../widgets/widgetkit.h"
#include "cardstest.h"
#include "messagecapture.h"

#include "cards/bannerdoublecard.h"
#include "cards/bannertriplecard.h"
#include "cards/cardfactory.h"
#include "cards/detailpagebaseinfocard.h"
#include "cards/detailpagebigimagecard.h"
#include "cards/detailpagescoreandcommentcard.h"
#include "cards/leaderboardcard.h"
#include "cards/smallrecmmendcard.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "dconfig/dconfigwatcher.h"

#include <rvk/core/dconfig.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

// Log category the captured messages are filtered by; the factory's line about an undefined code
// is expected under it.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// What the factory made for a code: the class, and the variant of the
// banner cards.
QString madeFor(int code, QWidget *parent)
{
    // Nothing here deletes the card: as a child of the caller's page it goes when that page is
    // destroyed at the end of the test function.
    BaseCard *card = CardFactory::instance()->createCard(header(code), parent);
    if (!card)
        return QStringLiteral("null");
    // Problems come back as text because QVERIFY and QCOMPARE leave a function with a bare return
    // and so cannot stand in one that returns a QString. The caller's QCOMPARE then prints the
    // reason as the actual value.
    if (card->parent() != parent)
        return QStringLiteral("wrong parent");
    QString made = QString::fromLatin1(card->metaObject()->className());
    // The class name alone cannot tell codes 2 and 20 apart, as both make a BannerDoubleCard; the
    // rule does, 0 for code 2 and 3 for code 20.
    if (auto *twin = qobject_cast<BannerDoubleCard *>(card))
        made += QStringLiteral(" rule %1").arg(twin->changeRule());
    // Codes 3, 28 and 33 share BannerTripleCard in the same way and differ by 0, 1 and 2.
    if (auto *triple = qobject_cast<BannerTripleCard *>(card))
        made += QStringLiteral(" variant %1").arg(triple->changeRule());
    return made;
}

// A card that neither filters nor draws.
class PlainCard : public BaseCard
{
public:
    using BaseCard::BaseCard;
    // Counts the fills, so a test can tell that a notice did not lead to another updateData.
    int filled = 0;
    void updateData(const StoreService::_CardType &, StoreService::_Card_Base *) override { ++filled; }
    using BaseCard::m_advertisementIds;
};

} // namespace

// The test functions share one process, so the factory, the config watcher and the static Utils
// flags carry over from one to the next. There is no cleanup() here: a test that raises a flag
// lowers it again itself.
class TestCardFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void table_data();
    void table();
    void unknownCodesLogOneLine_data();
    void unknownCodesLogOneLine();
    void oneFactory();

    void freshCard();
    void wishIsSentOnChangesOnly();
    void controlListKeepsRepeats();
    void mouseStopsAtTheCard();
    void plainCardIgnoresTheFilterNotices();
    void quittingCardsStayEmpty_data();
    void quittingCardsStayEmpty();

    void detailCardsKeepTheirRecords();

private:
    // A member and not a local, so the configuration directory exists until the last test function
    // is done.
    QTemporaryDir m_dir;
};

void TestCardFactory::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QVERIFY(m_dir.isValid());
    // Both directories are set before the watcher is first asked for, so that configuration values
    // are kept in the temporary directory and not among the user's own.
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_dir.filePath(QStringLiteral("dconfig")));
    QVERIFY(DConfigWatcher::instance());
}

void TestCardFactory::table_data()
{
    // Each row pairs a code with the exact text madeFor() returns for it, so a row fixes the class
    // and, for the double and triple banners, the variant too. A code added to the factory needs a
    // row here and must not stand in the list of unknown codes.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("made");

    // The literals fit the QString column because QTest turns a const char * into a QString when
    // it is streamed into a row.
    QTest::newRow("1 big banner") << 1 << "BannerBigCard";
    QTest::newRow("2 two-column banner") << 2 << "BannerDoubleCard rule 0";
    QTest::newRow("3 three-column banner, text tiles") << 3 << "BannerTripleCard variant 0";
    QTest::newRow("4 small recommendation") << 4 << "SmallRecmmendCard";
    QTest::newRow("5 big recommendation") << 5 << "BigRecommendCard";
    QTest::newRow("6 ranking") << 6 << "LeaderboardCard";
    QTest::newRow("11 paged application list") << 11 << "AppScrollPagedFetchDataCard";
    QTest::newRow("12 essential software") << 12 << "InstallationNecessaryCard";
    QTest::newRow("13 image and words") << 13 << "LImangerRWordCard";
    QTest::newRow("14 text") << 14 << "TextCard";
    QTest::newRow("15 page title") << 15 << "PageTitleCard";
    QTest::newRow("16 no result") << 16 << "SearchNoResultCard";
    QTest::newRow("18 hot words") << 18 << "SearchHotWordCard";
    QTest::newRow("19 search recommendations") << 19 << "SearchRecommendListCard";
    QTest::newRow("20 two-column banner, two columns") << 20 << "BannerDoubleCard rule 3";
    QTest::newRow("28 three-column banner, picture tiles") << 28 << "BannerTripleCard variant 1";
    QTest::newRow("32 detail big picture") << 32 << "DetailPageBigImageCard";
    QTest::newRow("33 three-column banner, captioned tiles") << 33 << "BannerTripleCard variant 2";
    QTest::newRow("34 detail header") << 34 << "DetailPageBaseInfoCard";
    QTest::newRow("35 related applications: the small card") << 35 << "SmallRecmmendCard";
    QTest::newRow("36 detail ratings") << 36 << "DetailPageScoreAndCommentCard";
}

void TestCardFactory::table()
{
    QFETCH(int, code);
    QFETCH(QString, made);
    QWidget page;
    // The capture has to exist before the factory is called, or a line logged during createCard
    // would be missed.
    MessageCapture capture;
    QCOMPARE(madeFor(code, &page), made);
    QCOMPARE(capture.count(QtCriticalMsg, kCategory, QStringLiteral("Undefined card type")), 0);
}

void TestCardFactory::unknownCodesLogOneLine_data()
{
    QTest::addColumn<int>("code");
    // 0 and -1 lie below the table and 37 and 1000 above it; the others fall into its gaps, with
    // 21 and 27 as the two ends of the gap between 20 and 28.
    for (int code : {0, 7, 8, 9, 10, 17, 21, 27, 29, 30, 31, 37, 1000, -1})
        QTest::addRow("%d", code) << code;
}

void TestCardFactory::unknownCodesLogOneLine()
{
    QFETCH(int, code);
    QWidget page;
    MessageCapture capture;
    QCOMPARE(madeFor(code, &page), QStringLiteral("null"));
    // The whole list is compared, so a second critical line in this category fails the test as
    // well. Code 7 has to give exactly "Undefined card type: 7".
    QCOMPARE(capture.texts(QtCriticalMsg, kCategory),
             QStringList{QStringLiteral("Undefined card type: %1").arg(code)});
    // A refused code must not leave a half-made widget behind as a child of the page.
    QVERIFY(page.children().isEmpty());
}

void TestCardFactory::oneFactory()
{
    QCOMPARE(CardFactory::instance(), CardFactory::instance());
    // Without a parent no QObject tree deletes the shared factory while cards are still being
    // asked for.
    QVERIFY(!CardFactory::instance()->parent());
}

void TestCardFactory::freshCard()
{
    PlainCard card;
    QVERIFY(card.isNeedVisible());
    QVERIFY(!card.containsAdvertisements());
    QVERIFY(!card.isAdvertisement());
    QVERIFY(card.advertisementIds().isEmpty());
    QVERIFY(card.currentAdvertisementIds().isEmpty());
    QVERIFY(card.currentData().isEmpty());
    QVERIFY(card.itemcontrolList().isEmpty());
    QVERIFY(card.children().isEmpty()); // the base draws nothing
    // Both flags were seen false above, so the two checks that follow can only pass through these
    // setters.
    card.setContainsAdvertisements(true);
    card.setIsAdvertisement(true);
    QVERIFY(card.containsAdvertisements());
    QVERIFY(card.isAdvertisement());
    // The id list is handed out as a copy.
    card.m_advertisementIds = {QStringLiteral("a")};
    QStringList ids = card.advertisementIds();
    // Appending to the returned list must not reach the card, which still has "a" alone
    // afterwards.
    ids.append(QStringLiteral("b"));
    QCOMPARE(card.advertisementIds(), QStringList{QStringLiteral("a")});
}

void TestCardFactory::wishIsSentOnChangesOnly()
{
    PlainCard card;
    QSignalSpy wish(&card, &BaseCard::sigNeedVisibleChanged);
    // A fresh card already wishes to be visible, so this repeats the current value and must send
    // nothing; wishes() writes an empty spy as "-".
    card.setNeedVisible(true);
    QCOMPARE(wishes(wish), QStringLiteral("-"));
    card.setNeedVisible(false);
    // The second false in a row adds no signal. The spy is not cleared between the checks, so its
    // text grows from "-" to "false" and then "false,true".
    card.setNeedVisible(false);
    QCOMPARE(wishes(wish), QStringLiteral("false"));
    QVERIFY(!card.isNeedVisible());
    card.setNeedVisible(true);
    QCOMPARE(wishes(wish), QStringLiteral("false,true"));
    // The wish neither shows nor hides the card.
    card.show();
    // The card was shown just before; taking the wish back sends the signal but leaves the widget
    // visible, so acting on it is up to whoever listens.
    card.setNeedVisible(false);
    QVERIFY(card.isVisible());
}

void TestCardFactory::controlListKeepsRepeats()
{
    PlainCard card;
    // The card is the parent and destroys the entry once, however often the control list holds its
    // pointer.
    auto *entry = new AppSmallRecommendWidget(app(QStringLiteral("org.example.twice:1")), &card);
    card.insertItem(entry);
    card.insertItem(entry);
    QCOMPARE(card.itemcontrolList(), (QList<AppControlBaseWidget *>{entry, entry}));
}

void TestCardFactory::mouseStopsAtTheCard()
{
    // A page that records the mouse events reaching it.
    class Page : public QWidget
    {
    public:
        int presses = 0;
        int releases = 0;

    protected:
        // QWidget ignores mouse events by default, and Qt offers an ignored event to the parent
        // widget. A card that did not accept its events would therefore show up in these counters.
        void mousePressEvent(QMouseEvent *) override { ++presses; }
        void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
    };
    Page page;
    page.resize(400, 300);
    auto *card = new LeaderboardCard(&page);
    // The card covers the upper 200 of the page's 300 pixels; the strip below stays free for the
    // click at y = 250.
    card->setGeometry(0, 0, 400, 200);
    // The ranking has a title and a show-all address but no applications, so the point (390, 190)
    // near the lower right corner falls on the card itself and not on a row. The address is there
    // for the button clicked at the end.
    StoreService::_Ranking_Card ranking;
    ranking.card_def = header(6, QStringLiteral("Ranking"));
    ranking.card_def.show_all_uri = QStringLiteral("rankApps/score");
    card->setIsNeedFilter(false);
    card->updateData(ranking.card_def, &ranking);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(390, 190));
    // QWidget's default double-click handler calls mousePressEvent, so a double click that got
    // through to the page would count as a press too.
    QTest::mouseDClick(card, Qt::LeftButton, {}, QPoint(390, 190));
    QCOMPARE(page.presses, 0);
    QCOMPARE(page.releases, 0);
    // Outside the card the page hears them.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(390, 250));
    // Proves that the zeros above are not due to a page that hears nothing.
    QCOMPARE(page.releases, 1);
    // A child button of the card still works.
    QSignalSpy viewAll(card->cardTitle(), &CardTitle::sig_catAllButtonClicked);
    auto *button = card->cardTitle()->findChild<NoBearigCommandLinkButton *>();
    // findChild returns null when there is no such button, so the pointer is tested before it is
    // used.
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(viewAll.size(), 1);
}

void TestCardFactory::plainCardIgnoresTheFilterNotices()
{
    PlainCard card;
    QSignalSpy wish(&card, &BaseCard::sigNeedVisibleChanged);
    Utils::setInstallFilter(true);
    // The signals are emitted by the test itself and no setting is written. The flag is already
    // up, so a card that did filter would find the filter on when the notices arrive.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                       QStringLiteral("filterInstalledApps"), true);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    Utils::setInstallFilter(false);
    // Neither a changed wish nor a second fill may come of the two notices.
    QCOMPARE(wish.size(), 0);
    QCOMPARE(card.filled, 0);
    QVERIFY(card.isNeedVisible());
}

void TestCardFactory::quittingCardsStayEmpty_data()
{
    QTest::addColumn<int>("code");
    // The codes of the table without 32, 34 and 36, whose detail cards have a test of their own
    // below.
    for (int code : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 18, 19, 20, 28, 33, 35})
        QTest::addRow("%d", code) << code;
}

void TestCardFactory::quittingCardsStayEmpty()
{
    QFETCH(int, code);
    // The flag must be up before the card is created, since it is the construction that has to
    // leave out the layout.
    Utils::setBAppIsFinished(true);
    // Made without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<BaseCard> card(CardFactory::instance()->createCard(header(code), nullptr));
    QVERIFY(card);
    QVERIFY(!card->layout());
    // The base's notices still reach it: a card without children ignores them.
    Utils::setInstallFilter(true);
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                       QStringLiteral("filterInstalledApps"), true);
    Q_EMIT SignalManagerSingleton::getInstance()->getAllInstalledAppListFinish();
    // Also called directly, so the check does not depend on the notices leading there.
    card->doFilterLayout();
    Utils::setInstallFilter(false);
    // A fill later on, even once the flag is down again, finds no layout.
    StoreService::_CardDetailInfo info;
    info.card_def = header(code);
    // Several lists are filled so that one record serves the banner, application, ranking and
    // search codes alike; the code in card_def tells them apart.
    info.smallSliderChart.datas = items(3);
    info.middleSliderChart.datas = items(3);
    info.bigSliderChart.datas = items(3);
    info.hotRecommendationSmall.datas = apps({QStringLiteral("a:1"), QStringLiteral("b:1")});
    info.hotRecommendationBig.datas = info.hotRecommendationSmall.datas;
    info.ranking.datas = info.hotRecommendationSmall.datas;
    info.hotWord.datas = info.hotRecommendationSmall.datas;
    info.searchRecommend.datas = info.hotRecommendationSmall.datas;
    card->updateData(info.card_def, recordFor(info));
    Utils::setBAppIsFinished(false);
    // The second fill runs with the flag down: the card stays empty because of how it was built,
    // not because of what the flag says now.
    card->updateData(info.card_def, recordFor(info));
    QVERIFY(card->itemcontrolList().isEmpty());
    QVERIFY(card->currentData().isEmpty());
    QVERIFY(!card->layout());
}

void TestCardFactory::detailCardsKeepTheirRecords()
{
    // Parent, and so owner, of the three detail cards made below.
    QWidget page;
    StoreService::_CardDetailInfo info;
    info.card_def = header(32);
    // Of the two items only "ad" is given the 1 as third argument, and it alone must come back as
    // an advertisement, while the record keeps both.
    info.bigSliderChart.datas = {item(QStringLiteral("ad"), QString(), 1), item(QStringLiteral("s1"))};
    auto *big = qobject_cast<DetailPageBigImageCard *>(CardFactory::instance()->createCard(info.card_def, &page));
    // The cast gives null both for a missing card and for one of another class, so this one check
    // covers either.
    QVERIFY(big);
    big->updateData(info.card_def, recordFor(info));
    QCOMPARE(big->record().datas.size(), 2);
    QCOMPARE(big->advertisementIds(), QStringList{QStringLiteral("ad")});
    QVERIFY(big->containsAdvertisements());
    // A record of another type, or none, is not read.
    big->updateData(header(34), recordFor(info));
    // The call above pairs the same record with code 34; here the code matches but the record is
    // null. Neither may replace what the first fill stored, so the list is still "ad".
    big->updateData(info.card_def, nullptr);
    QCOMPARE(big->advertisementIds(), QStringList{QStringLiteral("ad")});

    // The same block is used again: with the new code in card_def, recordFor has to hand out the
    // part that belongs to this card.
    info.card_def = header(34);
    info.detailsPage.name = QStringLiteral("Inkpad Notes");
    auto *detail = qobject_cast<DetailPageBaseInfoCard *>(CardFactory::instance()->createCard(info.card_def, &page));
    QVERIFY(detail);
    detail->updateData(info.card_def, recordFor(info));
    QCOMPARE(detail->record().name, QStringLiteral("Inkpad Notes"));

    info.card_def = header(36);
    info.scoreInfo.totalPerson = 42;
    auto *scores =
        qobject_cast<DetailPageScoreAndCommentCard *>(CardFactory::instance()->createCard(info.card_def, &page));
    QVERIFY(scores);
    scores->updateData(info.card_def, recordFor(info));
    QCOMPARE(scores->record().totalPerson, 42);
}

QTEST_MAIN(TestCardFactory)
#include "tst_cardfactory.moc"
