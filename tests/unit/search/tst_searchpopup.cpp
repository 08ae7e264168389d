// The search-recommendation pop-up over its card page, offscreen, against
// the store-server stand-in, the real status hub and the package daemon
// stand-in's catalogue between private buses: which pages show it, the
// empty box showing the stand-in's recommended searches, a pick hiding it
// before it is passed on while the card opens its target through the page
// router, a card withdrawing hiding it for good, no dragging, and its texts
// readable in both palettes.
#include "../cards/cardpage.h"
#include "../page/pagetest.h"
#include "queuedspy.h"
#include "widgetpictures.h"

#include "cards/searchhotwordcard.h"
#include "cards/searchrecommendlistcard.h"
#include "controls/appapplicationitem.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchflow.h"
#include "mainwindow/searchrecommendwindow.h"
#include "page/indexwidget.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

using W = CardsWorld;
const QString kRecommendAddress = QStringLiteral("tab/searchRecommend");

QJsonObject appJson(const QString &package, const QString &name)
{
    return QJsonObject{{"id", name},     {"appid", 1},          {"package_name", package}, {"name", name},
                       {"package_version", "1.0"}, {"pkgInstallMode", 1}, {"uri", "app/" + name}};
}

QJsonArray words(const QStringList &list)
{
    QJsonArray array;
    for (const QString &word : list)
        array.append(QJsonObject{{"name", word}, {"uri", "searchApp?keyword=" + word}});
    return array;
}

// The card kinds the pop-up shows, top to bottom: "words list"; "-" for none.
QString shownKinds(const SearchRecommendWindow *popup)
{
    QStringList kinds;
    if (IndexWidget *page = popup->innerPage()) {
        for (BaseCard *card : page->visibleCards()) {
            if (qobject_cast<SearchHotWordCard *>(card))
                kinds.append(QStringLiteral("words"));
            else if (qobject_cast<SearchRecommendListCard *>(card))
                kinds.append(QStringLiteral("list"));
            else
                kinds.append(QString::fromLatin1(card->metaObject()->className()));
        }
    }
    return kinds.isEmpty() ? QStringLiteral("-") : kinds.join(QLatin1Char(' '));
}

// What the pop-up went through, in order: "hidden" and "itemClickedText".
class PopupLog : public QObject
{
public:
    explicit PopupLog(SearchRecommendWindow *popup)
    {
        popup->installEventFilter(this);
        connect(popup, &SearchRecommendWindow::itemClickedText, this, [this, popup] {
            events.append(popup->isVisible() ? QStringLiteral("itemClickedText while shown")
                                             : QStringLiteral("itemClickedText"));
        });
    }
    QStringList events;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            events.append(QStringLiteral("hidden"));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestSearchPopup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pagesThatShowIt_data();
    void pagesThatShowIt();
    void emptyBoxShowsRecommendedSearches();
    void pickHidesThenPassesOn_data();
    void pickHidesThenPassesOn();
    void withdrawingCardHidesForGood();
    void reloadReplacesTheCardPage();
    void dragDoesNotMove();
    void textsFollowThePalette();

private:
    // The box focused while empty: the flow asks for the page.
    void focusBox();
    // The flow's request of the page answered and its answer handled.
    bool recommendationAnswered(QueuedSpy &pages);
    StoreService::_Business_Page standInPage();

    CardsWorld m_world;
    std::unique_ptr<RouterRecorder> m_router;
    std::unique_ptr<CServicesInterfaceEx> m_client;
    std::unique_ptr<QWidget> m_window;
    ScrollingSearchLineEdit *m_box = nullptr;
    QLineEdit *m_other = nullptr;
    std::unique_ptr<SearchFlow> m_flow;
    bool m_packagesChanged = false;
};

void TestSearchPopup::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    m_router = std::make_unique<RouterRecorder>();
    m_client = std::make_unique<CServicesInterfaceEx>();
    StoreService::_TemplateTabData navigation;
    navigation.search_recommend_tab_def.uri = kRecommendAddress;
    UrlManager::instance()->setLeftTabData(navigation);
}

void TestSearchPopup::init()
{
    QVERIFY(m_world.staged().server().clearFaults());
    m_router->clear();
    Utils::setInstallFilter(false);
    WidgetKit::movePointerAway();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_box = new ScrollingSearchLineEdit(m_window.get());
    m_box->setFixedSize(250, 36);
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_box);
    layout->addWidget(m_other);
    m_flow = std::make_unique<SearchFlow>(m_box, m_window.get(), UrlManager::instance(), m_client.get());
    m_flow->setTypingPauseMs(600000);
    m_flow->setLoadingStateLookup([] { return StoreService::LoadSuccess; });
    // Before the window shows: the box, first in the chain, would otherwise
    // take the focus on activation and ask for the page before the case has
    // staged it.
    m_other->setFocus(Qt::OtherFocusReason);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_VERIFY(m_other->hasFocus());
}

void TestSearchPopup::cleanup()
{
    m_flow.reset();
    m_window.reset();
    QVERIFY(m_world.setFilterSetting(false));
    QVERIFY(m_world.restoreIfChanged(m_packagesChanged));
}

void TestSearchPopup::focusBox()
{
    m_box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(m_box->hasFocus());
}

bool TestSearchPopup::recommendationAnswered(QueuedSpy &pages)
{
    if (!pages.waitFor([](const QList<QVariant> &reply) { return reply.at(2).toString() == kRecommendAddress; },
                       60000))
        return false;
    // The flow's callback was posted behind the signal, and the client
    // answers in order: once a later request's answer is here, it has run.
    QueuedSpy copies(m_client.get(), &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData);
    const qulonglong probe = m_client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"));
    return copies.waitFor([probe](const QList<QVariant> &reply) { return reply.at(0).toULongLong() == probe; },
                          60000);
}

StoreService::_Business_Page TestSearchPopup::standInPage()
{
    StoreService::_Business_Page page;
    page.datas = CardPage::fetch(m_client.get(), kRecommendAddress);
    return page;
}

void TestSearchPopup::pagesThatShowIt_data()
{
    QTest::addColumn<QJsonArray>("cards");
    QTest::addColumn<bool>("shown");
    const QJsonObject pdf = PageTest::card(18, "w", words({"pdf"}));
    const QJsonObject paint = appJson("org.prism.paint", "Paint");
    const QJsonObject chess = appJson("org.glacier.chess", "Chess");
    QTest::newRow("no cards") << QJsonArray{} << false;
    QTest::newRow("empty hot words") << QJsonArray{PageTest::card(18, "w", QJsonArray{})} << false;
    QTest::newRow("empty recommendation list") << QJsonArray{PageTest::card(19, "r", QJsonArray{})} << false;
    // A list that would show one row withdraws: every card is hidden.
    QTest::newRow("one-row list") << QJsonArray{PageTest::card(19, "r", QJsonArray{paint})} << false;
    QTest::newRow("one-row list under empty words")
        << QJsonArray{PageTest::card(18, "w", QJsonArray{}), PageTest::card(19, "r", QJsonArray{paint})} << false;
    // A special page is no card column, whatever cards follow.
    QTest::newRow("category page first") << QJsonArray{PageTest::card(7, "c"), pdf} << false;
    QTest::newRow("result list first") << QJsonArray{PageTest::card(11, "l", QJsonArray{paint, chess}), pdf}
                                       << false;
    QTest::newRow("hot words") << QJsonArray{pdf} << true;
    QTest::newRow("two-row list under empty words")
        << QJsonArray{PageTest::card(18, "w", QJsonArray{}), PageTest::card(19, "r", QJsonArray{paint, chess})}
        << true;
}

void TestSearchPopup::pagesThatShowIt()
{
    QFETCH(QJsonArray, cards);
    QFETCH(bool, shown);
    // The pop-up on its own.
    SearchRecommendWindow popup;
    QCOMPARE(popup.loadPage(PageTest::record(cards)), shown);

    // As the flow shows it, when the stand-in serves the page.
    QVERIFY(PageTest::servePage(m_world.staged().server(), kRecommendAddress, 1, cards, false));
    QueuedSpy pages(m_client.get(), &CServicesInterfaceEx::sigReplyNavInfoTabPageData);
    focusBox();
    QVERIFY(recommendationAnswered(pages));
    QVERIFY(m_flow->recommendWindow());
    QCOMPARE(m_flow->recommendWindow()->isVisible(), shown);
    // A short page shows whole, without scrolling.
    if (shown)
        QTRY_COMPARE(m_flow->recommendWindow()->innerPage()->scrollArea()->verticalScrollBar()->maximum(), 0);
}

void TestSearchPopup::emptyBoxShowsRecommendedSearches()
{
    focusBox();
    QTRY_VERIFY_WITH_TIMEOUT(m_flow->recommendWindow() && m_flow->recommendWindow()->isVisible(), 20000);
    SearchRecommendWindow *popup = m_flow->recommendWindow();
    // The stand-in's page: application names and typed words as hot words,
    // and two recommendation lists.
    QCOMPARE(shownKinds(popup), QStringLiteral("words list words list"));
    auto *typed = qobject_cast<SearchHotWordCard *>(popup->innerPage()->visibleCards().at(2));
    QCOMPARE(typed->wordLabels().constFirst()->fullText(), QStringLiteral("pdf"));
    // Narrow, at most its maximum height, under the box.
    QCOMPARE(popup->width(), SearchRecommendWindow::kWidth);
    QCOMPARE(popup->height(), SearchRecommendWindow::kMaxHeight);
    QCOMPARE(popup->pos(), m_box->lineEdit()->mapToGlobal(QPoint(0, m_box->lineEdit()->height() + 3)));
    QVERIFY(!popup->innerPage()->scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(CardPage::picturesAnswered(60000));
    QVERIFY(WidgetPictures::saveInBothPalettes(popup, QStringLiteral("searchpopup")));
}

void TestSearchPopup::pickHidesThenPassesOn_data()
{
    // The card of the stand-in's page (by its place among the shown cards),
    // the chip or row clicked, and what the router opened.
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("opened");
    QTest::newRow("typed word") << 2 << 0 << "page searchApp?keyword=pdf";
    QTest::newRow("word with markup") << 2 << 2
                                      << "page searchApp?keyword=%3Cb%3Epaint%3C%2Fb%3E%20%26%20draw";
    QTest::newRow("application name as a word") << 0 << 0 << "page tab/defaultAppDetail/app/10014";
    QTest::newRow("recommended application") << 1 << 1 << "page tab/defaultAppDetail/app/10023";
}

void TestSearchPopup::pickHidesThenPassesOn()
{
    QFETCH(int, card);
    QFETCH(int, entry);
    QFETCH(QString, opened);
    m_box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    focusBox();
    QTRY_VERIFY_WITH_TIMEOUT(m_flow->recommendWindow() && m_flow->recommendWindow()->isVisible(), 20000);
    SearchRecommendWindow *popup = m_flow->recommendWindow();
    PopupLog log(popup);
    BaseCard *shown = popup->innerPage()->visibleCards().at(card);
    QWidget *target = nullptr;
    if (auto *hotWords = qobject_cast<SearchHotWordCard *>(shown))
        target = hotWords->wordLabels().at(entry);
    else if (auto *list = qobject_cast<SearchRecommendListCard *>(shown))
        target = list->shownRows().at(entry);
    QVERIFY(target);
    popup->innerPage()->scrollArea()->ensureWidgetVisible(target);
    m_router->clear();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(log.events, (QStringList{"hidden", "itemClickedText"}));
    QTRY_COMPARE(m_router->text(), opened);
}

void TestSearchPopup::withdrawingCardHidesForGood()
{
    // Hot words over a list of an installed and an uninstalled application.
    StoreService::_Business_Page page;
    StoreService::_CardDetailInfo hotWords;
    hotWords.card_def = header(18, QStringLiteral("Trending"));
    hotWords.hotWord.card_def = hotWords.card_def;
    hotWords.hotWord.datas = {app(QStringLiteral("pdf")), app(QStringLiteral("git"))};
    StoreService::_CardDetailInfo list;
    list.card_def = header(19, QStringLiteral("Recommended"));
    list.searchRecommend.card_def = list.card_def;
    list.searchRecommend.datas = m_world.apps(W::keysOf(QStringLiteral("B A")));
    page.datas = {hotWords, list};
    SearchRecommendWindow popup;
    QVERIFY(popup.loadPage(page));
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QCOMPARE(shownKinds(&popup), QStringLiteral("words list"));
    BaseCard *words = popup.innerPage()->visibleCards().at(0);
    BaseCard *rows = popup.innerPage()->visibleCards().at(1);

    // The filter leaves one row: the list withdraws, the pop-up hides
    // although the words still show.
    QVERIFY(m_world.setFilterSetting(true));
    QTRY_VERIFY(!rows->isNeedVisible());
    QVERIFY(popup.isHidden());
    QVERIFY(words->isNeedVisible());
    // The list coming back does not show the pop-up again.
    QVERIFY(m_world.setFilterSetting(false));
    QTRY_VERIFY(rows->isNeedVisible());
    QVERIFY(popup.isHidden());
}

void TestSearchPopup::reloadReplacesTheCardPage()
{
    SearchRecommendWindow popup;
    const StoreService::_Business_Page page = standInPage();
    QVERIFY(!page.datas.isEmpty());
    QVERIFY(popup.loadPage(page));
    QPointer<IndexWidget> first = popup.innerPage();
    QVERIFY(popup.loadPage(page));
    QVERIFY(popup.innerPage() != first);
    // The old page goes from the event loop, leaving one.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(popup.findChildren<IndexWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(popup.layout()->count(), 1);
}

void TestSearchPopup::dragDoesNotMove()
{
    using Rvk::Gui::DGuiApplicationHelper;
    // With the toolkit's own frames a dialog is dragged by its background.
    DGuiApplicationHelper::setAttribute(DGuiApplicationHelper::RoundedWindowFrames, true);
    SearchRecommendWindow popup;
    Rvk::Widget::DAbstractDialog plain;
    DGuiApplicationHelper::setAttribute(DGuiApplicationHelper::RoundedWindowFrames, false);
    QVERIFY(popup.loadPage(standInPage()));
    plain.resize(350, 200);
    plain.setDisplayPosition(Rvk::Widget::DAbstractDialog::FollowsProgram);
    // Where the window stands after a press and a move of (80, 60) on `grabbed`.
    const auto drag = [](QWidget *window, QWidget *grabbed) {
        window->move(200, 150);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return QPoint();
        const QPoint start = grabbed->mapToGlobal(QPoint(5, 5));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grabbed, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(85, 65), QPointF(start + QPoint(80, 60)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grabbed, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(85, 65), QPointF(start + QPoint(80, 60)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grabbed, &release);
        return window->pos();
    };
    QCOMPARE(drag(&plain, &plain), QPoint(280, 210));
    // The pop-up, grabbed by its background and by its cards' column.
    QCOMPARE(drag(&popup, &popup), QPoint(200, 150));
    QCOMPARE(drag(&popup, popup.innerPage()->contentWidget()), QPoint(200, 150));
}

void TestSearchPopup::textsFollowThePalette()
{
    using Rvk::Gui::DGuiApplicationHelper;
    // The card page is see-through: its texts take the ink of the pop-up's
    // face beneath.
    SearchRecommendWindow popup;
    QVERIFY(popup.loadPage(standInPage()));
    popup.show();
    auto *words = qobject_cast<SearchHotWordCard *>(popup.innerPage()->visibleCards().at(0));
    auto *list = qobject_cast<SearchRecommendListCard *>(popup.innerPage()->visibleCards().at(1));
    QVERIFY(words && list);
    const auto ink = [words, list] {
        QStringList colours;
        for (const QLabel *text : {words->titleLabel(), list->titleLabel()}) {
            const QColor colour = text->palette().color(QPalette::WindowText);
            colours.append(QStringLiteral("%1 %2").arg(colour.name()).arg(colour.alpha()));
        }
        return colours.join(QLatin1String(", "));
    };
    const QString dark = WidgetPictures::inPalette(DGuiApplicationHelper::DarkType, ink);
    const QString light = WidgetPictures::inPalette(DGuiApplicationHelper::LightType, ink);
    QCOMPARE(dark, QStringLiteral("#ffffff 115, #ffffff 115"));
    QCOMPARE(light, QStringLiteral("#000000 115, #000000 115"));
}

QTEST_MAIN(TestSearchPopup)
#include "tst_searchpopup.moc"
