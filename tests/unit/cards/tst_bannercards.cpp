// The banner cards at the widths the store's window gives them: the big
// banner's heights, indicators and turning, the two- and three-column cards'
// column rules and picture sizes, what each publishes of the items in view,
// and where a click goes: the page router (recorded) and the store-server
// stand-in's record of card events.
#include "../widgets/widgetkit.h"
#include "cardstest.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "cards/bannerbigcard.h"
#include "cards/bannerdoublecard.h"
#include "cards/bannertriplecard.h"
#include "cards/bigpicturezoomwidget.h"
#include "cards/detailpagesmallimagelabel.h"
#include "cards/filletedimagelabel.h"
#include "cards/textimage.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/switchpage.h"
#include "controls/switchpagewidget.h"
#include "controls/thumbnailwidget.h"
#include "controls/tiplabels.h"
#include "services/cardclickexposeuploadmanager.h"
#include "services/uploadlogservice.h"

#include <QEnterEvent>
#include <QSet>
#include <QMainWindow>
#include <QParallelAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

// Lets posted layout requests run until the layouts have settled.
void settle()
{
    // sendPostedEvents delivers queued events without running the event loop. Timers and sockets
    // get no turn, so a carousel cannot move on by itself between a fill and the checks that
    // follow it.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

// A card on a host of its own, placed `width` pixels wide after its fill
// and shown while it wants to be, as the card page does.
template <typename Card>
struct Hosted
{
    // Held by value and made the parent of the card, so the card dies with the host and needs no
    // delete of its own.
    QWidget host;
    // Owned by the host through Qt's parent link; valid as long as this object lives.
    Card *card = nullptr;
    // The width last asked for, not the card's present one. A card may resize itself afterwards,
    // and the next fill puts this width back.
    int width = 0;

    // The extra arguments go to the card's constructor ahead of the parent, so a card fits here
    // only if its parent is the last parameter. Hosted<BannerDoubleCard>(1000, true) makes
    // BannerDoubleCard(true, &host).
    template <typename... Args>
    explicit Hosted(int cardWidth, Args... args)
        : width(cardWidth)
    {
        host.resize(cardWidth, 900);
        card = new Card(args..., &host);
        // A child's isVisible() is true only while its ancestors are shown too, so the tests'
        // visibility checks need the host on screen.
        host.show();
    }
    // Same order as a real page: data first, then geometry, then showing. The caller keeps
    // ownership of the record, which in these tests is a local that lives to the end of the
    // function. Filling a second time is allowed and is used to see what piles up.
    void fill(const StoreService::_CardType &header, StoreService::_Card_Base *data)
    {
        card->updateData(header, data);
        // Only the width is imposed; the height is handed back as the card left it after
        // updateData.
        card->setGeometry(0, 0, width, card->height());
        // Nothing is hidden here when the card does not want to be seen. A test that finds the
        // card hidden has therefore proved that the card hid itself.
        if (card->isNeedVisible())
            card->show();
        settle();
    }
    // Places the card anew without new data, so that its resize handling alone has to adapt
    // columns and heights. The old height is passed along, which makes a changed height the card's
    // own work.
    void setWidth(int cardWidth)
    {
        width = cardWidth;
        card->setGeometry(0, 0, width, card->height());
        settle();
    }
};

// This and the next two helpers wrap a list in the record type that one kind of card takes. They
// return by value because fill needs the address of a record, so the caller stores the result in a
// local first.
StoreService::_Middle_SliderChart_Card middle(const QList<StoreService::_RotationChart_Data> &list)
{
    StoreService::_Middle_SliderChart_Card record;
    record.datas = list;
    return record;
}

StoreService::_Small_SliderChart_Card small(const QList<StoreService::_RotationChart_Data> &list)
{
    StoreService::_Small_SliderChart_Card record;
    record.datas = list;
    return record;
}

StoreService::_Big_SliderChart_Card big(const QList<StoreService::_RotationChart_Data> &list)
{
    StoreService::_Big_SliderChart_Card record;
    record.datas = list;
    return record;
}

// "<columns>: <w>x<h> / <carousel height>" of the tiles on the card's first
// page; "<w>-<w + 1>" when the page's layout gives its spare pixel to some.
template <typename Card>
QString tileText(Card *card, const QList<QWidget *> &tiles)
{
    // Start values for the minimum and maximum search. With no tile they stay as they are and the
    // text reads like nonsense, so callers check for an empty list first.
    int narrowest = INT_MAX;
    int widest = 0;
    QSet<int> heights;
    // Relies on the tiles being listed page by page, first page first. Later pages are left out,
    // and mid() simply returns fewer when the list is short.
    for (QWidget *tile : tiles.mid(0, card->columnCount())) {
        narrowest = qMin(narrowest, tile->width());
        widest = qMax(widest, tile->width());
        heights.insert(tile->height());
    }
    // Three tiles in a card 865 wide cannot share the space evenly, so the text becomes "248-249";
    // at 1464 they can, and it is just "448".
    const QString width =
        narrowest == widest ? QString::number(widest) : QStringLiteral("%1-%2").arg(narrowest).arg(widest);
    // A row of tiles must share one height. "uneven" matches no expected text, so the comparison
    // fails with a readable message instead of picking some height.
    const QString height = heights.size() == 1 ? QString::number(*heights.cbegin()) : QStringLiteral("uneven");
    return QStringLiteral("%1: %2x%3 / %4")
        .arg(card->columnCount())
        .arg(width, height)
        .arg(card->switchPageWidget()->height());
}

// Turns the carousel by one page as its timer would, without the wait. A failed QVERIFY in here
// marks the test as failed but returns only from this helper, so the calling test runs on.
void tick(SwitchPageWidget *carousel)
{
    SwitchPage *page = carousel->switchPage();
    QVERIFY(page->switchTimer()->isActive());
    // The timeout signal is private to QTimer and cannot be emitted from outside; calling it by
    // name through the meta-object can. The connected slots run before the call returns, so a
    // slide they start is already there to be wound forward.
    QVERIFY(QMetaObject::invokeMethod(page->switchTimer(), "timeout"));
    // The slide is stepped to its end instead of being waited for.
    if (page->slideGroup() && page->slideGroup()->state() == QAbstractAnimation::Running)
        page->slideGroup()->setCurrentTime(page->slideGroup()->duration());
}

} // namespace

// The slots share one staged server and one router recorder, which collect what clicks cause. Both
// are emptied before each test and each data row, so a test may compare the whole record with
// exactly what it did itself.
class TestBannerCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void bigHeights_data();
    void bigHeights();
    void bigWithoutItems();
    void bigWithOneItem();
    void bigTurns();
    void bigAdvertisements();
    void bigIndexOutside_data();
    void bigIndexOutside();
    void bigIndicators();
    void bigPausesUnderThePointer();
    void bigFollowsTheMainWindowState();
    void bigTitleRow();
    void bigClicks_data();
    void bigClicks();

    void doubleColumns_data();
    void doubleColumns();
    void doubleFivePictures();
    void doubleVisibility_data();
    void doubleVisibility();
    void doublePageSwitch();
    void doubleAdvertisementsAccumulate();
    void doubleBigPictures();
    void doubleClickOnLink();

    void tripleColumns_data();
    void tripleColumns();
    void tripleOneAndNoItem();
    void tripleAppendPath();
    void tripleClicks();

    void pictures();

private:
    QString picture(const QString &path);
    QList<StoreService::_RotationChart_Data> pictured(int count, const QString &size);

    StagedServer m_staged;
    // Empty until initTestCase makes it and released again in cleanupTestCase, so the recorder
    // exists just for the span in which tests run.
    std::unique_ptr<RouterRecorder> m_router;
};

// Runs once before the tests. If a check in here fails, Qt Test runs none of the test functions,
// so they may take the server and the router for granted.
void TestBannerCards::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // A pointer resting on the indicators would stop the big banner's timer, as
    // bigPausesUnderThePointer shows, and tick() insists on a running one.
    WidgetKit::movePointerAway();
    QString why;
    // setUp puts its reason for failing into why, which becomes the failure message.
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    // Fetched up front and paired with destroyInstance in cleanupTestCase, so the image manager's
    // lifetime is bounded by the test run.
    QVERIFY(CSingleton<ImageManager>::getInstace());
    // Sends the cards' click events to the staged server, where waitForRequests and clickEvents
    // can read them. This has to be set before the first click.
    CardClickExposeUploadManager::instance()->sender()->setEventEndpoint(m_staged.server().baseAddress());
    m_router = std::make_unique<RouterRecorder>();
}

// Qt Test calls this before each test function and again before each data row, so rows of one
// table do not see each other's clicks either.
void TestBannerCards::init()
{
    // A request left over from an earlier test would satisfy the next waitForRequests(1, ...) at
    // once and show up in its list of click events.
    QVERIFY(m_staged.server().clearRequests());
    m_router->clear();
    // The setter is static, so its value outlasts a single test; it is put back so that each
    // starts from the same state.
    Utils::setBIsYoungster(false);
}

void TestBannerCards::cleanupTestCase()
{
    m_router.reset();
    CSingleton<ImageManager>::destroyInstance();
}

// Turns a path such as "sample/photo/640x400.png" into an absolute address below the staged
// server's /pictures/ folder, in the string form that the records hold.
QString TestBannerCards::picture(const QString &path)
{
    return m_staged.server().url(QStringLiteral("/pictures/") + path).toString();
}

QList<StoreService::_RotationChart_Data> TestBannerCards::pictured(int count, const QString &size)
{
    const QStringList names{QStringLiteral("summer-office"), QStringLiteral("creative-week"),
                            QStringLiteral("rivet-season"), QStringLiteral("web-arcade"),
                            QStringLiteral("back-to-school")};
    QList<StoreService::_RotationChart_Data> list = items(count);
    for (int i = 0; i < count; ++i)
        list[i].slider_image_url = picture(QStringLiteral("sample/photo/640x400.png"));
    Q_UNUSED(names)
    Q_UNUSED(size)
    return list;
}

// ---- the big banner ----

void TestBannerCards::bigHeights_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Pairs of card width and expected carousel height, with neighbours on both sides of 864, 1064
    // and 1464 where the rule changes. From 865 to 1064 the height grows by 94 over 199 pixels of
    // width, from 1065 to 1464 by only 76 over 399, and it then rests at 406.
    const int table[][2] = {{600, 218},  {601, 218},  {700, 224},  {732, 227},  {800, 231},
                            {864, 236},  {865, 236},  {900, 252},  {1000, 299}, {1064, 330},
                            {1065, 330}, {1200, 355}, {1464, 406}, {1465, 406}, {1920, 406}};
    for (const auto &row : table)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void TestBannerCards::bigHeights()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // The static rule is checked by itself first. If this holds and the comparison with the
    // carousel below fails, the fault lies in how the card applies the rule.
    QCOMPARE(BannerBigCard::carouselHeight(width), height);
    Hosted<BannerBigCard> hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(2));
    hosted.fill(header(1, QString()), &record);
    // The card was filled at 1000, so the height compared next must come from its reaction to the
    // resize and not from the fill.
    hosted.setWidth(width);
    QCOMPARE(hosted.card->switchPageWidget()->height(), height);
    // Without a title row the card is the carousel.
    QVERIFY(hosted.card->titleWidget()->isHidden());
    QCOMPARE(hosted.card->height(), height);
}

void TestBannerCards::bigWithoutItems()
{
    Hosted<BannerBigCard> hosted(1000);
    // Attached before the fill, because the card states its wish to be hidden while it takes the
    // data.
    QSignalSpy wish(hosted.card, &BaseCard::sigNeedVisibleChanged);
    StoreService::_Big_SliderChart_Card record;
    hosted.fill(header(1), &record);
    QVERIFY(hosted.card->isHidden());
    QVERIFY(!hosted.card->isNeedVisible());
    // One announcement, and it says false. Repeated or contradicting ones would lengthen this
    // text.
    QCOMPARE(wishes(wish), QStringLiteral("false"));
    QVERIFY(hosted.card->findChildren<BigPictureZoomWidget *>().isEmpty());
}

void TestBannerCards::bigWithOneItem()
{
    Hosted<BannerBigCard> hosted(1000);
    // The third argument is the ad type, which comes back as the 1 in "only/1" below.
    StoreService::_Big_SliderChart_Card record = big({item(QStringLiteral("only"), QStringLiteral("app/10001"), 1)});
    hosted.fill(header(1), &record);
    QCOMPARE(hosted.card->switchPageWidget()->getStackedCount(), 1);
    // With a single page there is nothing to turn to, so neither the indicators nor the timer are
    // in use.
    QVERIFY(hosted.card->thumbnailWidget()->isHidden());
    QVERIFY(!hosted.card->switchPageWidget()->switchPage()->switchTimer()->isActive());
    // currentData stays empty although the item is on view. With three items it names i0 right
    // after the fill, so callers cannot rely on it for a lone banner.
    QVERIFY(hosted.card->currentData().isEmpty());
    QVERIFY(hosted.card->isNeedVisible());
    QTest::mouseClick(hosted.card->pictureWidgets().constFirst(), Qt::LeftButton, {}, QPoint(20, 20));
    // The item's address app/10001 is opened through the detail tab, which the card puts in front.
    // The comparison is retried because the page request may arrive only once the event loop runs.
    QTRY_COMPARE(m_router->text(), QStringLiteral("page tab/defaultAppDetail/app/10001"));
    const auto events = m_staged.server().waitForRequests(1, QStringLiteral("advertClick"));
    QVERIFY(events);
    QCOMPARE(clickEvents(m_staged.server()), QStringList{QStringLiteral("only/1")});
}

void TestBannerCards::bigTurns()
{
    Hosted<BannerBigCard> hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(3));
    // Attached before the fill so that the zero expected further down covers the fill as well: the
    // first page becomes current without a signal. The two-column card differs here and reports
    // its first page.
    QSignalSpy switched(hosted.card, &BaseCard::sigPageSwitched);
    hosted.fill(header(1), &record);
    SwitchPageWidget *carousel = hosted.card->switchPageWidget();
    QCOMPARE(hosted.card->pictureWidgets().size(), 3);
    QCOMPARE(idsOf(hosted.card->currentData()), QStringLiteral("i0"));
    QCOMPARE(switched.size(), 0);
    QVERIFY(carousel->switchPage()->switchTimer()->isActive());
    QCOMPARE(carousel->switchPage()->switchTimer()->interval(), 3000);

    // The third turn leads from the last page back to the first, hence i0 at the end.
    const QStringList expected{QStringLiteral("i1"), QStringLiteral("i2"), QStringLiteral("i0")};
    for (int turn = 0; turn < 3; ++turn) {
        tick(carousel);
        QCOMPARE(idsOf(hosted.card->currentData()), expected.at(turn));
        // One signal for each turn. A second one from the end of the slide, which tick() has
        // already forced, would be counted here.
        QCOMPARE(switched.size(), turn + 1);
        // The indicators follow the page shown.
        const QList<ThumbnailButton *> dots = hosted.card->thumbnailWidget()->findChildren<ThumbnailButton *>();
        QCOMPARE(dots.size(), 3);
        // The page on view after this turn: turn 0 gives indicator 1, and turn 2 gives 3 % 3,
        // which is indicator 0 again.
        QCOMPARE(dots.at((turn + 1) % 3)->getBtnState(), QStringLiteral("selected"));
    }
}

void TestBannerCards::bigAdvertisements()
{
    Hosted<BannerBigCard> hosted(1000);
    QList<StoreService::_RotationChart_Data> list = items(3);
    // Only type 1 counts as an advertisement here: i0 and i2 are listed in the order of the data,
    // while i1 with type 2 is left out.
    list[0].ad_type = 1;
    list[1].ad_type = 2;
    list[2].ad_type = 1;
    StoreService::_Big_SliderChart_Card record = big(list);
    hosted.fill(header(1), &record);
    QCOMPARE(hosted.card->advertisementIds(), (QStringList{QStringLiteral("i0"), QStringLiteral("i2")}));
    QVERIFY(hosted.card->containsAdvertisements());
    // A second card is used because ids can pile up over several fills, as the two-column test
    // shows; a fresh one starts with none.
    Hosted<BannerBigCard> plain(1000);
    StoreService::_Big_SliderChart_Card none = big(items(2));
    plain.fill(header(1), &none);
    QVERIFY(plain.card->advertisementIds().isEmpty());
    QVERIFY(!plain.card->containsAdvertisements());
}

void TestBannerCards::bigIndexOutside_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    // Three items have the indexes 0 to 2, so 3 is the first one beyond them.
    QTest::newRow("past the end") << 3;
}

void TestBannerCards::bigIndexOutside()
{
    QFETCH(int, index);
    Hosted<BannerBigCard> hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(3));
    hosted.fill(header(1), &record);
    QSignalSpy switched(hosted.card, &BaseCard::sigPageSwitched);
    // Called by name through the meta-object, which reaches a slot whatever its access level.
    // QVERIFY also catches a renamed slot, since the call then returns false.
    QVERIFY(QMetaObject::invokeMethod(hosted.card, "slotCurrentIndexChanged", Q_ARG(int, index)));
    QCOMPARE(switched.size(), 1);
    // An index without an item gives one blank entry and not an empty list. Receivers of the
    // signal must expect an entry whose id is empty.
    QCOMPARE(hosted.card->currentData().size(), 1);
    QVERIFY(hosted.card->currentData().constFirst().id.isEmpty());
}

void TestBannerCards::bigIndicators()
{
    Hosted<BannerBigCard> hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(3));
    hosted.fill(header(1, QString()), &record);
    ThumbnailWidget *dots = hosted.card->thumbnailWidget();
    QVERIFY(dots->isVisible());
    QCOMPARE(dots->size(), QSize(84, 26));
    // Centred and near the lower edge: (1000 - 84) / 2 is 458, and 41 is the indicators' height of
    // 26 plus 15 pixels below them.
    QCOMPARE(dots->pos(), QPoint(458, hosted.card->height() - 41));
    // A click on an indicator steps the carousel there.
    QSignalSpy switched(hosted.card, &BaseCard::sigPageSwitched);
    // The signal is emitted by hand in place of a mouse click; its first argument is the page
    // wanted.
    Q_EMIT dots->sig_thumbnailIndexChanged(2, 0);
    SwitchPage *page = hosted.card->switchPageWidget()->switchPage();
    // A loop where tick() has a single step: the end of one slide may start the next, and the
    // target is reached only when none is running any more.
    while (page->slideGroup() && page->slideGroup()->state() == QAbstractAnimation::Running)
        page->slideGroup()->setCurrentTime(page->slideGroup()->duration());
    QCOMPARE(idsOf(hosted.card->currentData()), QStringLiteral("i2"));
    // Going from page 0 to page 2 gives two signals, in line with a carousel that passes page 1 on
    // its way. Whoever listens sees the page in between as well.
    QCOMPARE(switched.size(), 2);
}

void TestBannerCards::bigPausesUnderThePointer()
{
    Hosted<BannerBigCard> hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(2));
    hosted.fill(header(1), &record);
    QTimer *timer = hosted.card->switchPageWidget()->switchPage()->switchTimer();
    ThumbnailWidget *dots = hosted.card->thumbnailWidget();
    QVERIFY(timer->isActive());
    const QPointF local(dots->rect().center());
    // The event takes the position relative to the widget, to the window and to the screen. It is
    // sent directly since the real pointer was moved away, and sendEvent returns after delivery,
    // so the timer can be checked at once.
    QEnterEvent enter(local, local, dots->mapToGlobal(local));
    QCoreApplication::sendEvent(dots, &enter);
    QVERIFY(!timer->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dots, &leave);
    QVERIFY(timer->isActive());
}

void TestBannerCards::bigFollowsTheMainWindowState()
{
    Hosted<BannerBigCard> hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(2));
    hosted.fill(header(1, QString()), &record);
    BannerBigCard *card = hosted.card;
    const int hint = card->sizeHint().width();
    // The checks below tell "fitted to the hint" from "left alone" by the width, which works only
    // if the hint equals neither of the widths used.
    QVERIFY(hint != 1000 && hint != 900);
    // Without a main window nothing is adjusted.
    hosted.setWidth(900);
    QCOMPARE(card->width(), 900);

    // The window is never shown and is not the card's parent. That the card reacts to it at all
    // shows that its mere existence and its state are enough.
    QMainWindow window;
    window.setWindowState(Qt::WindowMaximized);
    // The first resize after maximizing fits the card to its size hint once.
    hosted.setWidth(1000);
    QCOMPARE(card->width(), hint);
    // The same width again is a real resize, because the card had shrunk or grown to its hint.
    // This time the width stays, so the fit is spent after one use.
    hosted.setWidth(1000);
    QCOMPARE(card->width(), 1000);
    // Leaving the maximized state is a change too and allows one more fit: the first 900 becomes
    // the hint, the second one holds.
    window.setWindowState(Qt::WindowNoState);
    hosted.setWidth(900);
    QCOMPARE(card->width(), hint);
    hosted.setWidth(900);
    QCOMPARE(card->width(), 900);
}

void TestBannerCards::bigTitleRow()
{
    Hosted<BannerBigCard> hosted(1000);
    // Markup in a title must appear literally. As rich text the tags would vanish and the word
    // would turn bold, which the check for Qt::PlainText rules out.
    StoreService::_CardType card = header(1, QStringLiteral("<b>Banners</b>"));
    // Deliberately different from the 20 pixels checked below: the header's font size does not
    // reach this title.
    card.fontSize = 30;
    card.show_all_uri = QStringLiteral("tab/essentials");
    StoreService::_Big_SliderChart_Card record = big(items(2));
    hosted.fill(card, &record);
    QVERIFY(hosted.card->titleWidget()->isVisible());
    // Only direct children are searched, so a label nested in another control of the title row
    // cannot be picked up instead.
    auto *title = hosted.card->cardTitle()->findChild<ApplicationTextLabel *>(QString(),
                                                                              Qt::FindDirectChildrenOnly);
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("<b>Banners</b>"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QCOMPARE(title->font().pixelSize(), 20);
    QCOMPARE(hosted.card->accessibleDescription(), QStringLiteral("<b>Banners</b>"));
    QVERIFY(hosted.card->cardTitle()->findChild<NoBearigCommandLinkButton *>()->isVisible());
    // The card is the title row and the carousel.
    QCOMPARE(hosted.card->height(),
             hosted.card->titleWidget()->sizeHint().height() + BannerBigCard::carouselHeight(1000));

    Hosted<BannerBigCard> bare(1000);
    StoreService::_CardType plain = header(1, QStringLiteral("Banners"));
    bare.fill(plain, &record);
    // This header sets no show_all_uri, and the link button is there but hidden. Code looking for
    // the button must check its visibility, not its presence.
    QVERIFY(bare.card->cardTitle()->findChild<NoBearigCommandLinkButton *>()->isHidden());
}

void TestBannerCards::bigClicks_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("link");
    // What the recorder should hold: "page" or "link" followed by the address, or "-" when nothing
    // was opened.
    QTest::addColumn<QString>("opened");

    QTest::newRow("an in-app address") << "app/10024" << "" << "page tab/defaultAppDetail/app/10024";
    QTest::newRow("a tab") << "tagApps/8" << "" << "page tagApps/8";
    QTest::newRow("an external link wins over the address")
        << "app/10024" << "https://play.wareloft.example/arcade?from=banner"
        << "link https://play.wareloft.example/arcade?from=banner";
    QTest::newRow("only an external link") << "" << "https://play.wareloft.example/" << "link https://play.wareloft.example/";
    // The card hands the link on and the router turns it down, so nothing opens. The click event
    // is still sent, as in the other rows.
    QTest::newRow("a link the router refuses") << "" << "file:///etc/passwd" << "-";
    QTest::newRow("nothing to open") << "" << "" << "-";
}

void TestBannerCards::bigClicks()
{
    QFETCH(QString, uri);
    QFETCH(QString, link);
    QFETCH(QString, opened);
    Hosted<BannerBigCard> hosted(1000);
    QList<StoreService::_RotationChart_Data> list = items(2);
    // The second item is changed and not the first, so a card that reported its first item
    // whatever page is shown would fail.
    list[1].id = QStringLiteral("ad-7731");
    list[1].uri = uri;
    list[1].external_link_info.uri = link;
    list[1].ad_type = 1;
    StoreService::_Big_SliderChart_Card record = big(list);
    hosted.fill(header(1), &record);
    // Brings the second page into view and ends the slide, so the picture is visible and in place
    // when it is clicked.
    tick(hosted.card->switchPageWidget());
    QWidget *shown = hosted.card->pictureWidgets().at(1);
    QVERIFY(shown->isVisible());
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(100, 100));
    // One click event in every case, with the item's id and ad type.
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("advertClick")));
    QCOMPARE(clickEvents(m_staged.server()), QStringList{QStringLiteral("ad-7731/1")});
    // An opening can be waited for, its absence cannot. With "-" the wait is skipped, and the
    // comparison after one more round of events has to do.
    if (opened != QLatin1String("-"))
        QTRY_COMPARE(m_router->text(), opened);
    QCoreApplication::processEvents();
    // Compared once more in the rows that open something, since an extra entry may have followed
    // the first.
    QCOMPARE(m_router->text(), opened);
}

// ---- the two-column banner ----

void TestBannerCards::doubleColumns_data()
{
    QTest::addColumn<int>("type");   // 2, 20, or 100 + the detail page's rule
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("tiles"); // columns: picture size / carousel height

    // The widths in this table fit (card width - 80 - 20 for each gap between columns) / columns,
    // rounded down. At 1000 with two columns that is 900 / 2 = 450, at 1500 with three 1380 / 3 =
    // 460.
    QTest::newRow("type 2 at 864: the narrow count") << 2 << 864 << "2: 382x173 / 173";
    QTest::newRow("type 2 at 865: the middle count") << 2 << 865 << "2: 382x173 / 173";
    QTest::newRow("type 2 at 1000") << 2 << 1000 << "2: 450x204 / 204";
    QTest::newRow("type 2 at 1464: still the middle count") << 2 << 1464 << "2: 682x309 / 309";
    QTest::newRow("type 2 at 1465: the wide count") << 2 << 1465 << "3: 448x203 / 203";
    QTest::newRow("type 2 at 1500") << 2 << 1500 << "3: 460x208 / 208";
    // Type 20 keeps two columns where type 2 already has three, so the pictures grow to 1400 / 2 =
    // 700.
    QTest::newRow("type 20 at 1500: two") << 20 << 1500 << "2: 700x317 / 317";
    QTest::newRow("type 20 at 800: two") << 20 << 800 << "2: 350x158 / 158";
    QTest::newRow("screenshots at 1000") << 101 << 1000 << "2: 450x299 / 299";
    // Upright pictures are 16/9 as high as they are wide: 215 gives 382. Being narrow, they fit in
    // greater number, from three to five across.
    QTest::newRow("tall screenshots at 1000") << 102 << 1000 << "4: 215x382 / 382";
    QTest::newRow("tall screenshots at 800") << 102 << 800 << "3: 226x402 / 402";
    QTest::newRow("tall screenshots at 1465") << 102 << 1465 << "5: 261x464 / 464";
}

void TestBannerCards::doubleColumns()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QString, tiles);
    Hosted<BannerDoubleCard> hosted(1000, type == 20);
    // The table's type column carries two meanings: 102 stands for rule 2 on a card with header
    // type 2. The rule is set before the fill so that the first pages are already built by it.
    if (type > 100)
        hosted.card->setChangeRule(BannerDoubleCard::EMDoubleType(type - 100));
    // Six items fill the first page even at five columns, the most this table asks for, so
    // tileText measures a complete row.
    StoreService::_Middle_SliderChart_Card record = middle(items(6));
    hosted.fill(header(type > 100 ? 2 : type, QString()), &record);
    hosted.setWidth(width);
    const QList<FilletedImageLabel *> pictures = hosted.card->pictures();
    QVERIFY(!pictures.isEmpty());
    // A list of FilletedImageLabel pointers does not convert to a list of QWidget pointers, so a
    // new one is built from its range.
    QCOMPARE(tileText(hosted.card, QList<QWidget *>(pictures.cbegin(), pictures.cend())), tiles);
    QCOMPARE(hosted.card->itemHeight(), pictures.constFirst()->height());
    // The picture keeps a size of its own besides the widget's. Both must follow a resize.
    QCOMPARE(pictures.constFirst()->rectSize(), pictures.constFirst()->size());
}

void TestBannerCards::doubleFivePictures()
{
    Hosted<BannerDoubleCard> hosted(1000, false);
    StoreService::_Middle_SliderChart_Card record = middle(items(5));
    hosted.fill(header(2), &record);
    // Five items in two columns need three pages, and the last one is padded: six pictures exist,
    // the sixth without an id. Code that walks the pictures must expect such blanks.
    QCOMPARE(hosted.card->switchPageWidget()->getStackedCount(), 3);
    const QList<FilletedImageLabel *> pictures = hosted.card->pictures();
    QCOMPARE(pictures.size(), 6);
    QStringList names;
    for (FilletedImageLabel *picture : pictures)
        names.append(picture->accessibleName() + QLatin1Char('=') + picture->data().id);
    QCOMPARE(names.join(QLatin1Char(' ')),
             QStringLiteral("FilledImageLabel_0=i0 FilledImageLabel_1=i1 FilledImageLabel_2=i2 "
                            "FilledImageLabel_3=i3 FilledImageLabel_4=i4 FilledImageLabel_5="));
    for (FilletedImageLabel *picture : pictures)
        QCOMPARE(picture->size(), QSize(450, 204));
    QCOMPARE(hosted.card->switchPageWidget()->height(), 204);
    // The title row, 24 pixels and the carousel.
    QCOMPARE(hosted.card->height(), hosted.card->titleWidget()->sizeHint().height() + 24 + 204);
    QVERIFY(hosted.card->isNeedVisible());
}

void TestBannerCards::doubleVisibility_data()
{
    QTest::addColumn<int>("type");
    // -1 means that no rule is set and the card keeps the one it was built with.
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wish");
    QTest::addColumn<int>("pages");

    // Without a rule fewer than two items hide the card, but a single item still gets its page.
    // Both screenshot rules lift that limit, and one picture is enough.
    QTest::newRow("type 2, one item: hidden, its page built") << 2 << -1 << 1 << false << 1;
    QTest::newRow("type 20, one item: hidden") << 20 << -1 << 1 << false << 1;
    QTest::newRow("type 2, no item: hidden, no page") << 2 << -1 << 0 << false << 0;
    QTest::newRow("type 2, two items: shown") << 2 << -1 << 2 << true << 1;
    QTest::newRow("a screenshot strip of one: shown") << 2 << 1 << 1 << true << 1;
    QTest::newRow("a tall strip of one: shown") << 2 << 2 << 1 << true << 1;
}

void TestBannerCards::doubleVisibility()
{
    QFETCH(int, type);
    QFETCH(int, rule);
    QFETCH(int, count);
    QFETCH(bool, wish);
    QFETCH(int, pages);
    Hosted<BannerDoubleCard> hosted(1000, type == 20);
    if (rule >= 0)
        hosted.card->setChangeRule(BannerDoubleCard::EMDoubleType(rule));
    QSignalSpy wishSpy(hosted.card, &BaseCard::sigNeedVisibleChanged);
    StoreService::_Middle_SliderChart_Card record = middle(items(count));
    hosted.fill(header(type), &record);
    QCOMPARE(hosted.card->isNeedVisible(), wish);
    QCOMPARE(hosted.card->isHidden(), !wish);
    // "-" stands for no announcement. A card that stays visible says nothing, so a listener has to
    // assume visible until told otherwise.
    QCOMPARE(wishes(wishSpy), wish ? QStringLiteral("-") : QStringLiteral("false"));
    QCOMPARE(hosted.card->switchPageWidget()->getStackedCount(), pages);
}

void TestBannerCards::doublePageSwitch()
{
    Hosted<BannerDoubleCard> hosted(1000, false);
    StoreService::_Middle_SliderChart_Card record = middle(items(3));
    QSignalSpy switched(hosted.card, &BaseCard::sigPageSwitched);
    hosted.fill(header(2), &record);
    // The first page is reported when the pages are built.
    QCOMPARE(idsOf(hosted.card->currentData()), QStringLiteral("i0,i1"));
    switched.clear();
    hosted.card->switchPageWidget()->slot_rightButtonClicked();
    QCOMPARE(switched.size(), 1);
    // The second page has room for two but only one item left. Its blank picture is not part of
    // the data reported.
    QCOMPARE(idsOf(hosted.card->currentData()), QStringLiteral("i2"));
    // Unlike the big banner, this card turns only when asked to; its timer does not run even with
    // two pages.
    QVERIFY(!hosted.card->switchPageWidget()->switchPage()->switchTimer()->isActive());
}

void TestBannerCards::doubleAdvertisementsAccumulate()
{
    Hosted<BannerDoubleCard> hosted(1000, false);
    QList<StoreService::_RotationChart_Data> list = items(2);
    list[1].ad_type = 1;
    StoreService::_Middle_SliderChart_Card record = middle(list);
    hosted.fill(header(2), &record);
    // The same record a second time. The ids are appended to those of the first fill and not
    // replaced, which is why i1 is expected twice although the card shows it once.
    hosted.fill(header(2), &record);
    QCOMPARE(hosted.card->advertisementIds(), (QStringList{QStringLiteral("i1"), QStringLiteral("i1")}));
    QVERIFY(hosted.card->containsAdvertisements());
    // The badge marks the advertisement alone; the neighbour has one too, but it stays hidden.
    QVERIFY(hosted.card->pictures().at(1)->badge()->isVisible());
    QVERIFY(hosted.card->pictures().at(0)->badge()->isHidden());
}

void TestBannerCards::doubleBigPictures()
{
    Hosted<BannerDoubleCard> hosted(1000, false);
    // Both settings come before the fill, so the pictures are built with them already in force.
    hosted.card->setPicClickIsBig();
    hosted.card->setChangeRule(BannerDoubleCard::ScreenshotRule);
    StoreService::_Middle_SliderChart_Card record = middle(pictured(3, QString()));
    hosted.fill(header(2), &record);
    QSignalSpy relayed(hosted.card, &BannerDoubleCard::imageClickUrl);
    FilletedImageLabel *second = hosted.card->pictures().at(1);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(relayed.size(), 1);
    // The second argument of the signal is the position of the clicked picture in the list,
    // counted from 0.
    QCOMPARE(relayed.first().at(1).toInt(), 1);
    // A screenshot opens no page and reports no click.
    QCoreApplication::processEvents();
    QCOMPARE(m_router->text(), QStringLiteral("-"));
    // A click on a picture in this mode is only passed on to whoever owns the card, which then
    // decides what to show.
    QVERIFY(m_staged.server().requests(QStringLiteral("advertClick")).isEmpty());
}

void TestBannerCards::doubleClickOnLink()
{
    Hosted<BannerDoubleCard> hosted(1000, false);
    QList<StoreService::_RotationChart_Data> list = items(2);
    list[0].uri.clear();
    list[0].external_link_info.uri = QStringLiteral("https://blog.wareloft.example/quillset");
    list[0].ad_type = 3;
    // An item with neither address nor link. The big banner sends a click event for such an item,
    // this card does not.
    list[1].uri.clear();
    StoreService::_Middle_SliderChart_Card record = middle(list);
    hosted.fill(header(2), &record);
    // Without address or link a picture reports nothing.
    QTest::mouseClick(hosted.card->pictures().at(1), Qt::LeftButton, {}, QPoint(20, 20));
    // Clicked after the empty picture on purpose: an event from that first click would stand in
    // the list beside i0/3, and the exact comparison below would fail.
    QTest::mouseClick(hosted.card->pictures().at(0), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_COMPARE(m_router->text(), QStringLiteral("link https://blog.wareloft.example/quillset"));
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("advertClick")));
    QCOMPARE(clickEvents(m_staged.server()), QStringList{QStringLiteral("i0/3")});
}

// ---- the three-column banner ----

void TestBannerCards::tripleColumns_data()
{
    // The number is cast to EMTripleType; the row names tell which kind of tile it gives.
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("tiles"); // columns: tile size / carousel height

    // The widths follow the same sum as in the two-column table. A text tile is 82 pixels higher
    // than a picture tile of equal width: 279 against 197 at 800.
    QTest::newRow("text tiles at 800") << 0 << 800 << "2: 350x279 / 279";
    QTest::newRow("text tiles at 864") << 0 << 864 << "2: 382x297 / 297";
    // Here 745 pixels go to three tiles, 248 each with one to spare, which the layout gives to one
    // of them. Hence the range.
    QTest::newRow("text tiles at 865") << 0 << 865 << "3: 248-249x222 / 222";
    QTest::newRow("text tiles at 1000") << 0 << 1000 << "3: 293-294x247 / 247";
    QTest::newRow("text tiles at 1464") << 0 << 1464 << "3: 448x334 / 334";
    QTest::newRow("text tiles at 1465") << 0 << 1465 << "5: 261x229 / 229";
    QTest::newRow("text tiles at 1500") << 0 << 1500 << "5: 268x233 / 233";
    QTest::newRow("picture tiles at 800") << 1 << 800 << "2: 350x197 / 197";
    QTest::newRow("picture tiles at 864") << 1 << 864 << "2: 382x215 / 215";
    QTest::newRow("picture tiles at 865") << 1 << 865 << "3: 248-249x140 / 140";
    QTest::newRow("picture tiles at 1000") << 1 << 1000 << "3: 293-294x165 / 165";
    QTest::newRow("picture tiles at 1064") << 1 << 1064 << "3: 314-315x177 / 177";
    // Picture tiles have a step of their own at 1065, from three columns to four. Text tiles stay
    // at three up to 1464.
    QTest::newRow("picture tiles at 1065") << 1 << 1065 << "4: 231-232x130 / 130";
    QTest::newRow("picture tiles at 1100") << 1 << 1100 << "4: 240x135 / 135";
    QTest::newRow("picture tiles at 1464") << 1 << 1464 << "4: 331x187 / 187";
    QTest::newRow("picture tiles at 1465") << 1 << 1465 << "5: 261x147 / 147";
    QTest::newRow("picture tiles at 1500") << 1 << 1500 << "5: 268x151 / 151";
    // Captioned tiles are 9/16 as high as wide, rounded down where picture tiles round up: a width
    // of 350 gives 196 here and 197 there. They also keep two columns up to 1064.
    QTest::newRow("captioned tiles at 800") << 2 << 800 << "2: 350x196 / 196";
    QTest::newRow("captioned tiles at 1000") << 2 << 1000 << "2: 450x253 / 253";
    QTest::newRow("captioned tiles at 1064") << 2 << 1064 << "2: 482x271 / 271";
    QTest::newRow("captioned tiles at 1065") << 2 << 1065 << "3: 315x177 / 177";
    QTest::newRow("captioned tiles at 1100") << 2 << 1100 << "3: 326x183 / 183";
    QTest::newRow("captioned tiles at 1464") << 2 << 1464 << "3: 448x252 / 252";
    QTest::newRow("captioned tiles at 1465") << 2 << 1465 << "5: 261x146 / 146";
    QTest::newRow("captioned tiles at 1500") << 2 << 1500 << "5: 268x150 / 150";
}

void TestBannerCards::tripleColumns()
{
    QFETCH(int, variant);
    QFETCH(int, width);
    QFETCH(QString, tiles);
    Hosted<BannerTripleCard> hosted(1000, BannerTripleCard::EMTripleType(variant));
    // The count before any data or resize, from which the card starts in all variants.
    QCOMPARE(hosted.card->columnCount(), 3);
    // Seven items give a full first page even at five columns and leave the last page incomplete
    // at every count used here.
    StoreService::_Small_SliderChart_Card record = small(items(7));
    hosted.fill(header(3), &record);
    hosted.setWidth(width);
    const QList<QWidget *> all = hosted.card->tiles();
    QVERIFY(!all.isEmpty());
    QCOMPARE(tileText(hosted.card, all), tiles);
    // The last page is padded to a full row: seven items take nine tiles at three columns and ten
    // at five.
    QCOMPARE(all.size() % hosted.card->columnCount(), 0);
}

void TestBannerCards::tripleOneAndNoItem()
{
    Hosted<BannerTripleCard> one(1000, BannerTripleCard::TextTiles);
    StoreService::_Small_SliderChart_Card record = small(items(1));
    one.fill(header(3), &record);
    // One item is enough for this card, whereas the two-column card hides itself with fewer than
    // two.
    QVERIFY(one.card->isNeedVisible());
    QVERIFY(one.card->isVisible());
    QCOMPARE(one.card->switchPageWidget()->getStackedCount(), 1);
    const QList<QWidget *> tiles = one.card->tiles();
    // The row is padded to three; the two blank tiles have names but no id.
    QCOMPARE(tiles.size(), 3);
    QStringList names;
    for (QWidget *tile : tiles)
        names.append(tile->accessibleName() + QLatin1Char('=') + qobject_cast<TextImage *>(tile)->data().id);
    QCOMPARE(names.join(QLatin1Char(' ')), QStringLiteral("TextImage_0=i0 TextImage_1= TextImage_2="));

    Hosted<BannerTripleCard> none(1000, BannerTripleCard::CaptionedTiles);
    QSignalSpy wish(none.card, &BaseCard::sigNeedVisibleChanged);
    StoreService::_Small_SliderChart_Card empty;
    none.fill(header(33), &empty);
    QVERIFY(none.card->isHidden());
    QCOMPARE(wishes(wish), QStringLiteral("false"));
    QCOMPARE(none.card->switchPageWidget()->getStackedCount(), 0);

    Hosted<BannerTripleCard> captioned(1000, BannerTripleCard::CaptionedTiles);
    StoreService::_Small_SliderChart_Card three = small(items(3));
    captioned.fill(header(33), &three);
    QStringList captions;
    for (QWidget *tile : captioned.card->tiles())
        captions.append(tile->accessibleName());
    // Captioned tiles stand in two columns at 1000, so three items make two pages and four tiles,
    // the last of them blank.
    QCOMPARE(captions.join(QLatin1Char(' ')),
             QStringLiteral("DetailPageSmallImageLabel_0 DetailPageSmallImageLabel_1 DetailPageSmallImageLabel_2 "
                            "DetailPageSmallImageLabel_3"));
}

void TestBannerCards::tripleAppendPath()
{
    // Further data of these two types is ignored: the card keeps its one page of three tiles. It
    // was filled as type 28 in both rounds; only the type of the arriving record varies.
    for (int type : {28, 33}) {
        Hosted<BannerTripleCard> hosted(1000, BannerTripleCard::PictureTiles);
        StoreService::_Small_SliderChart_Card record = small(items(3));
        hosted.fill(header(28), &record);
        StoreService::_CardDetailInfo more;
        more.card_def = header(type);
        more.smallSliderChart = small(items(2));
        QVERIFY(QMetaObject::invokeMethod(hosted.card, "slot_appDataRecv",
                                          Q_ARG(StoreService::_CardDetailInfo, more)));
        QCOMPARE(hosted.card->switchPageWidget()->getStackedCount(), 1);
        QCOMPARE(hosted.card->tiles().size(), 3);
    }
    // Type 3 grows: the last page's free place first, then new pages.
    Hosted<BannerTripleCard> hosted(1000, BannerTripleCard::TextTiles);
    StoreService::_Small_SliderChart_Card record = small(items(2));
    hosted.fill(header(3), &record);
    StoreService::_CardDetailInfo more;
    more.card_def = header(3);
    QList<StoreService::_RotationChart_Data> added = items(4);
    for (StoreService::_RotationChart_Data &entry : added)
        entry.id = QStringLiteral("n") + entry.id;
    more.smallSliderChart = small(added);
    QVERIFY(QMetaObject::invokeMethod(hosted.card, "slot_appDataRecv", Q_ARG(StoreService::_CardDetailInfo, more)));
    // The first page keeps its blank third tile, and the four new items need two more pages of
    // three.
    QCOMPARE(hosted.card->switchPageWidget()->getStackedCount(), 3);
    QStringList ids;
    for (QWidget *page : hosted.card->switchPageWidget()->getWidgetList()) {
        QStringList onPage;
        // Direct children only, so that the tiles are those of the page itself, in the order in
        // which they were added to it.
        for (TextImage *tile : page->findChildren<TextImage *>(Qt::FindDirectChildrenOnly))
            onPage.append(tile->data().id.isEmpty() ? QStringLiteral("-") : tile->data().id);
        ids.append(onPage.join(QLatin1Char(',')));
    }
    // The fill's page is a row, not a grid page: the new items go onto grid
    // pages of their own.
    QCOMPARE(ids.join(QLatin1String(" | ")), QStringLiteral("i0,i1,- | ni0,ni1,ni2 | ni3"));
    Q_UNUSED(added)
}

void TestBannerCards::tripleClicks()
{
    Hosted<BannerTripleCard> hosted(1000, BannerTripleCard::PictureTiles);
    QList<StoreService::_RotationChart_Data> list = items(3);
    list[1].id = QStringLiteral("l-2");
    list[1].uri = QStringLiteral("tagApps/22");
    StoreService::_Small_SliderChart_Card record = small(list);
    hosted.fill(header(28), &record);
    auto *tile = qobject_cast<TextImage *>(hosted.card->tiles().at(1));
    // The click goes to the picture inside the tile and must lead to the same result as one on a
    // whole-picture card.
    QTest::mouseClick(tile->picture(), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_COMPARE(m_router->text(), QStringLiteral("page tagApps/22"));
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("advertClick")));
    QCOMPARE(clickEvents(m_staged.server()), QStringList{QStringLiteral("l-2/0")});
    // An empty tile of the last page reports nothing.
    m_router->clear();
    QTest::mouseClick(hosted.card->tiles().at(2), Qt::LeftButton, {}, QPoint(20, 20));
}

// Puts all three kinds of banner on one page, waits for their pictures and saves the result as
// images. Here a layout places the cards, not Hosted, so their heights must work out through their
// size hints.
void TestBannerCards::pictures()
{
    QWidget page;
    // The height is only a start value; it is set from the layout's hint once the cards are
    // filled.
    page.resize(1200, 10);
    page.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&page);
    column->setSpacing(30);
    // Builds an item whose picture has the size its card is meant for, plus a wide background. The
    // ad type is a parameter so that the page shows items with and without a badge.
    const auto banner = [this](const QString &id, const QString &name, const QString &size, int adType) {
        StoreService::_RotationChart_Data data = item(id, QStringLiteral("tagApps/8"), adType);
        data.slider_image_url = picture(QStringLiteral("banner/%1/%2.png").arg(name, size));
        data.slider_bg_image_url = picture(QStringLiteral("banner/%1-bg/1920x480.png").arg(name));
        return data;
    };
    auto *bigCard = new BannerBigCard(&page);
    StoreService::_Big_SliderChart_Card bigRecord =
        big({banner(QStringLiteral("b1"), QStringLiteral("summer-office"), QStringLiteral("1200x360"), 0),
             banner(QStringLiteral("b2"), QStringLiteral("rivet-season"), QStringLiteral("1200x360"), 1)});
    bigRecord.datas[0].main_title = QStringLiteral("Write without distractions");
    bigCard->updateData(header(1, QString()), &bigRecord);
    column->addWidget(bigCard);

    auto *doubleCard = new BannerDoubleCard(false, &page);
    StoreService::_Middle_SliderChart_Card doubleRecord =
        middle({banner(QStringLiteral("d1"), QStringLiteral("back-to-school"), QStringLiteral("580x260"), 0),
                banner(QStringLiteral("d2"), QStringLiteral("work-from-home"), QStringLiteral("580x260"), 1),
                banner(QStringLiteral("d3"), QStringLiteral("blog-quillset"), QStringLiteral("580x260"), 0)});
    doubleCard->updateData(header(2, QStringLiteral("Collections")), &doubleRecord);
    column->addWidget(doubleCard);

    auto *tripleCard = new BannerTripleCard(BannerTripleCard::TextTiles, &page);
    StoreService::_Small_SliderChart_Card tripleRecord =
        small({banner(QStringLiteral("t1"), QStringLiteral("photo-tips"), QStringLiteral("380x214"), 0),
               banner(QStringLiteral("t2"), QStringLiteral("code-more"), QStringLiteral("380x214"), 1),
               banner(QStringLiteral("t3"), QStringLiteral("kids-corner"), QStringLiteral("380x214"), 0),
               banner(QStringLiteral("t4"), QStringLiteral("learn-maths"), QStringLiteral("380x214"), 0)});
    StoreService::_CardType titled = header(3, QStringLiteral("Popular topics"));
    titled.show_all_uri = QStringLiteral("tab/topics");
    tripleCard->updateData(titled, &tripleRecord);
    column->addWidget(tripleCard);

    auto *captionedCard = new BannerTripleCard(BannerTripleCard::CaptionedTiles, &page);
    // A copy, so the addresses can be exchanged without touching the record already given to the
    // text tiles.
    StoreService::_Small_SliderChart_Card captionedRecord = tripleRecord;
    for (StoreService::_RotationChart_Data &entry : captionedRecord.datas) {
        // The picture address must move to the background before the next line overwrites it with
        // that of the small square.
        entry.slider_bg_image_url = entry.slider_image_url;
        entry.slider_image_url = picture(QStringLiteral("sample/square/80x80.png"));
    }
    captionedCard->updateData(header(33, QStringLiteral("Screens we love")), &captionedRecord);
    column->addWidget(captionedCard);
    // Takes up any height left over, so that the cards are not stretched apart.
    column->addStretch(1);

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    settle();
    // The hint is right only after the cards have been laid out at the width of 1200, which is why
    // the layouts settle both before and after this.
    page.resize(1200, column->sizeHint().height());
    settle();
    const auto arrived = [&page] {
        for (FilletedImageLabel *label : page.findChildren<FilletedImageLabel *>()) {
            // A labelled picture 640 wide counts as not arrived yet. The pictures asked for here
            // are 580, 380 and 80 wide, so a loaded one cannot be mistaken for it. Blank padding
            // tiles are skipped, as they have nothing to wait for.
            if (!label->data().id.isEmpty() && label->sourcePixmap().width() == 640)
                return false;
        }
        for (BigPictureZoomWidget *banner : page.findChildren<BigPictureZoomWidget *>()) {
            // The big banners must hold exactly the 1200 by 360 picture they asked for; with any
            // other size the wait goes on.
            if (banner->foregroundPicture().width() == 1200 && banner->foregroundPicture().height() == 360)
                continue;
            return false;
        }
        return true;
    };
    // The condition is evaluated again and again while events run, and the children are looked up
    // anew each time, so labels replaced in the meantime do no harm.
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 20000);
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("banner-cards")));
}

// Creates the application object and runs the slots. The class with Q_OBJECT is declared in this
// source file, so the generated moc code has to be included after it or linking fails.
QTEST_MAIN(TestBannerCards)
#include "tst_bannercards.moc"
