// The card-based detail page as a user reaches it: from a card's
// application, through the router, against the store-server stand-in with
// the real status hub and the package daemon stand-in on private buses.
#include "pagetest.h"
#include "widgetpictures.h"

#include "cards/detailpagebaseinfocard.h"
#include "cards/detailpagescoreandcommentcard.h"
#include "cards/recommendgridcard.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "routing/pagecontrolwidget.h"
#include "services/cservicesinterfaceex.h"

#include <QtTest>

using namespace PageTest;

class TestDetailCardPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openedByACard();

private:
    StoreServerControl &server() { return m_world.staged().server(); }

    CardsWorld m_world;
};

void TestDetailCardPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    CSingleton<CServicesInterfaceEx>::getInstace()->setTimeoutMs(20000);
}

// A card's application opens its detail page from the stand-in: the header's
// title strip pinned, the ratings card on the same application, and the end
// of the column asking that card, not the server, for the next comments.
void TestDetailCardPage::openedByACard()
{
    CardsTest::RouterRecorder router;
    router.host()->resize(1000, 800);
    router.host()->show();
    const QJsonObject app{{"id", "10020"}, {"appid", 10020}, {"package_name", "org.tapeworks.editor"},
                          {"name", "Tapeworks"}, {"package_version", "3.5.1"}, {"pkgInstallMode", 1},
                          {"uri", "app/10020"}};
    QVERIFY(servePage(server(), QStringLiteral("tab/cardsteps"), 1, {card(4, "picks", QJsonArray{app})}, false));
    OpenedPage opened;
    QVERIFY(opened.open(QStringLiteral("tab/cardsteps")));
    QVERIFY(opened.settle());
    auto *grid = qobject_cast<RecommendGridCard *>(opened.page->allCards().value(0));
    QVERIFY(grid);
    QVERIFY(!grid->itemcontrolList().isEmpty());
    QTest::mouseClick(grid->itemcontrolList().constFirst(), Qt::LeftButton);

    IndexWidget *detail = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((detail = qobject_cast<IndexWidget *>(router.host()->getCurrentPage())), 20000);
    QVERIFY(detail->getParam().endsWith(QLatin1String("app/10020")));
    QTRY_COMPARE_WITH_TIMEOUT(detail->getLoadingState(), StoreService::LoadSuccess, 20000);
    DetailPageScoreAndCommentCard *ratings = detail->scoreCard();
    QVERIFY(ratings);
    QWidget *strip = detail->detailTitleWidget();
    QVERIFY(strip);
    QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 20000);
    QCOMPARE(strip->parentWidget(), detail->scrollArea());
    QCOMPARE(detail->pageApp().package_name, ratings->appData().package_name);
    QVERIFY(ratings->appData().package_name.startsWith(QLatin1String("org.tapeworks.editor")));

    // The first comment page comes as the card is handed its application;
    // the end of the column asks for the second.
    const auto commentPages = [this]() {
        QStringList asked;
        for (const StoreServerRequest &request : server().requests()) {
            if (request.path == QLatin1String("/store-dist-comment/comment/10020"))
                asked.append(request.queryItems().queryItemValue(QStringLiteral("req_page_num")));
        }
        return asked;
    };
    QTRY_COMPARE_WITH_TIMEOUT(commentPages(), QStringList{QStringLiteral("1")}, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!ratings->isHidden(), 20000);
    SmoothScrollBar *bar = detail->scrollArea()->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(commentPages().size() == 2 || bar->maximum() > 0, 20000);
    bar->setValue(bar->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(commentPages(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}), 20000);
    // No card page after the ratings card.
    QCOMPARE(pagesAsked(server(), detail->getParam()).size(), 1);

    bar->setValue(bar->maximum() / 3);
    QVERIFY(WidgetPictures::saveInBothPalettes(router.host(), QStringLiteral("detail-card-page")));
}


QTEST_MAIN(TestDetailCardPage)
#include "tst_detailcardpage.moc"
