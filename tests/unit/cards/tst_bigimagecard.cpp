// The big-picture card and its picture: the carousel's height for the card's
// width, the texts' fonts, lines and places for the picture's size, that only
// the first item shows, counts as an advertisement and is in view, where a
// click goes (the page router, recorded, and the store-server stand-in's
// record of card events), plain texts, and the stand-in's own cards of this
// type in both palettes.
#include "../widgets/widgetkit.h"
#include "cardpage.h"
#include "cardstest.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "cards/cardresources.h"
#include "cards/detailpagebigimagecard.h"
#include "cards/detailpagebigimagelabel.h"
#include "common/utils.h"
#include "display/utils_display.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/switchbutton.h"
#include "controls/switchpage.h"
#include "controls/switchpagewidget.h"
#include "services/cardclickexposeuploadmanager.h"
#include "services/cservicesinterfaceex.h"
#include "services/uploadlogservice.h"

#include <QMouseEvent>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

QPixmap placeholder()
{
    CardResources::init();
    QPixmap pixmap;
    Utils::getPixFromPathBuffer(QStringLiteral(":/images/Placeholderimages/bigBanner.png"), pixmap);
    return pixmap;
}

// Delivers events already posted, such as layout requests, without running timers or reading
// sockets. The passes are repeated because handling one layout request can lead to another further
// up or down the widget tree, and sizes read too early would be stale.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

// Wraps the items in a card record with its other fields left at their defaults. Callers keep the
// result in a named variable, because filling a card takes the record's address.
StoreService::_Big_SliderChart_Card big(const QList<StoreService::_RotationChart_Data> &list)
{
    StoreService::_Big_SliderChart_Card record;
    record.datas = list;
    return record;
}

// A card on a host of its own, `width` pixels wide after its fill and
// shown while it wants to be, as the card page places it.
struct Hosted
{
    // Qt parent and owner of the card, so the card goes when this struct does and the raw pointer
    // beside it needs no delete.
    QWidget host;
    DetailPageBigImageCard *card = nullptr;

    // The host is shown here, before any fill, because a child widget only reports itself visible
    // when its parents are visible too.
    explicit Hosted(int width)
    {
        host.resize(width, 900);
        card = new DetailPageBigImageCard(&host);
        host.show();
    }
    // Fills first and places afterwards: the card keeps the height it has after the update and
    // takes only its width from the host. It is shown when it wants to be, but is not hidden here
    // when it doesn't, so a test that finds it hidden is seeing the card's own doing.
    void fill(const StoreService::_CardType &header, StoreService::_Card_Base *data)
    {
        card->updateData(header, data);
        card->setGeometry(0, 0, host.width(), card->height());
        if (card->isNeedVisible())
            card->show();
        settle();
    }
};

// A parent that counts the releases reaching it.
class Parent : public QWidget
{
public:
    // Counts up through the handler below. Qt passes a mouse event that a child ignores on to its
    // parent, so a value above zero means the label let a release through.
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// "<face> <pixels>/<line height> x<lines>" of a text label.
QString textShape(const AutoWrapedTextLabel *label)
{
    return QStringLiteral("%1 %2/%3 x%4")
        .arg(label->font().styleName().toLower())
        .arg(label->font().pixelSize())
        .arg(label->lineHeight())
        .arg(label->height() / qMax(1, label->lineHeight()));
}

QString pointText(const QPoint &p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// The title row's text label.
ApplicationTextLabel *titleText(CardTitle *title)
{
    return title->findChild<ApplicationTextLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// Both texts are long enough to need a second line at the widths tested, so a result of one line
// in the layout rows comes from the picture's height and not from a short text.
const QString kLongTitle = QStringLiteral("Write without distractions, with the outline sidebar always at hand");
const QString kLongSubTitle =
    QStringLiteral("Focus mode, the outline sidebar and a quiet dark theme come to every document you open today");

} // namespace

class TestBigImageCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void pagerHeights_data();
    void pagerHeights();
    void titleRow();
    void onlyTheFirstItem();
    void withoutItems();
    void advertisements_data();
    void advertisements();
    void clicks_data();
    void clicks();
    void releases_data();
    void releases();
    void plainTexts();
    void textLayout_data();
    void textLayout();
    void picture_data();
    void picture();
    void quitting();
    void standInCards();

private:
    QString address(const QString &path);

    // Declared before the router recorder and the client, so it is destroyed after them and the
    // server outlives whatever may still talk to it.
    StagedServer m_staged;
    std::unique_ptr<RouterRecorder> m_router;
    std::unique_ptr<CServicesInterfaceEx> m_client;
};

// The server has to be up before its address is handed to the event sender, and the client is made
// last. A failed check here makes Qt Test skip the test functions, so none of them runs against a
// half-prepared setup.
void TestBigImageCard::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    StoreService::registerMetaTypes();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(CSingleton<ImageManager>::getInstace());
    CardClickExposeUploadManager::instance()->sender()->setEventEndpoint(m_staged.server().baseAddress());
    m_router = std::make_unique<RouterRecorder>();
    m_client = std::make_unique<CServicesInterfaceEx>();
}

// Runs before each data row, not just each test function. Dropping the recorded requests and
// openings lets a row wait for "one request" and mean its own, and the palette-independent
// youngster flag is global, so it is put back here too.
void TestBigImageCard::init()
{
    QVERIFY(m_staged.server().clearRequests());
    m_router->clear();
    Utils::setBIsYoungster(false);
}

// The client and the recorder go first, then the image manager that the setup created through its
// singleton, all while the staged server member still exists.
void TestBigImageCard::cleanupTestCase()
{
    m_client.reset();
    m_router.reset();
    CSingleton<ImageManager>::destroyInstance();
}

QString TestBigImageCard::address(const QString &path)
{
    return m_staged.server().url(QStringLiteral("/pictures/") + path).toString();
}

// The expected heights follow width × 38 / 205 with the fraction dropped: 1230 gives exactly 228,
// 204 gives 37.8 and so 37, and 1920 gives 355.9 and so 355. Rounding to nearest would fail the
// last two.
void TestBigImageCard::pagerHeights_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1230") << 1230 << 228;
    QTest::newRow("205: 38/205 exactly") << 205 << 38;
    QTest::newRow("204: truncated") << 204 << 37;
    QTest::newRow("864") << 864 << 160;
    QTest::newRow("1920") << 1920 << 355;
}

void TestBigImageCard::pagerHeights()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(DetailPageBigImageCard::pagerHeight(width), height);
    // The card is filled at 1000 pixels and only then given the row's width, so the height must
    // follow a later resize and not just the first fill.
    Hosted hosted(1000);
    StoreService::_Big_SliderChart_Card record = big(items(1));
    hosted.fill(header(32, QString()), &record);
    // The old height is passed on purpose along with the new width; the card has to correct its
    // own height, as the last comparison shows.
    hosted.card->setGeometry(0, 0, width, hosted.card->height());
    settle();
    QCOMPARE(hosted.card->switchPageWidget()->height(), height);
    // Without a name the card is the carousel.
    QVERIFY(hosted.card->titleWidget()->isHidden());
    QCOMPARE(hosted.card->height(), height);
}

void TestBigImageCard::titleRow()
{
    Hosted hosted(1230);
    StoreService::_CardType card = header(32, QStringLiteral("In the spotlight"));
    card.show_all_uri = QStringLiteral("tab/spotlight");
    StoreService::_Big_SliderChart_Card record = big(items(1));
    hosted.fill(card, &record);
    QVERIFY(hosted.card->titleWidget()->isVisible());
    QCOMPARE(titleText(hosted.card->cardTitle())->text(), QStringLiteral("In the spotlight"));
    QCOMPARE(titleText(hosted.card->cardTitle())->font().pixelSize(), 20);
    // The title row, 24 pixels, the carousel.
    QCOMPARE(hosted.card->height(), hosted.card->titleWidget()->sizeHint().height() + 24 + 228);
    // The carousel sits at the bottom of the card, so no space is left below it: its top is the
    // card's height less its own 228 pixels.
    QCOMPARE(hosted.card->switchPageWidget()->y(), hosted.card->height() - 228);
}

void TestBigImageCard::onlyTheFirstItem()
{
    Hosted hosted(1230);
    StoreService::_Big_SliderChart_Card record = big(items(3));
    // Set up before the fill, so a page switch signalled while the card is being filled would be
    // counted as well.
    QSignalSpy switched(hosted.card, &BaseCard::sigPageSwitched);
    hosted.fill(header(32), &record);
    SwitchPageWidget *pager = hosted.card->switchPageWidget();
    QCOMPARE(pager->getWidgetList().size(), 1);
    QCOMPARE(hosted.card->findChildren<DetailPageBigImageLabel *>().size(), 1);
    QCOMPARE(hosted.card->imageLabel()->data().id, QStringLiteral("i0"));
    QCOMPARE(hosted.card->imageLabel()->titleLabel()->text(), QStringLiteral("Title i0"));
    QCOMPARE(hosted.card->imageLabel()->subTitleLabel()->text(), QStringLiteral("Sub title i0"));
    QVERIFY(hosted.card->imageLabel()->isVisible());
    QCOMPARE(idsOf(hosted.card->currentData()), QStringLiteral("i0"));
    // The record is kept whole.
    QCOMPARE(idsOf(hosted.card->record().datas), QStringLiteral("i0,i1,i2"));
    QVERIFY(pager->button(SwitchPageWidget::OrientationLeft)->isHidden());
    QVERIFY(pager->button(SwitchPageWidget::OrientationRight)->isHidden());
    // With a single page there is nothing to turn to, so the timer that would change pages has to
    // stay stopped and both arrows hidden.
    QVERIFY(!pager->switchPage()->switchTimer()->isActive());
    QVERIFY(hosted.card->isNeedVisible());
    QVERIFY(hosted.card->isVisible());
    QCOMPARE(switched.size(), 0);
}

void TestBigImageCard::withoutItems()
{
    Hosted hosted(1230);
    // Listens before the fill because the wish to be hidden is signalled during it. The expected
    // text is a single "false", so a repeated or wavering signal would fail.
    QSignalSpy wish(hosted.card, &BaseCard::sigNeedVisibleChanged);
    StoreService::_Big_SliderChart_Card record;
    hosted.fill(header(32, QStringLiteral("In the spotlight")), &record);
    QVERIFY(hosted.card->isHidden());
    QVERIFY(!hosted.card->isNeedVisible());
    QCOMPARE(wishes(wish), QStringLiteral("false"));
    QVERIFY(!hosted.card->imageLabel());
    QVERIFY(hosted.card->currentData().isEmpty());
    // The title row is filled all the same.
    QCOMPARE(titleText(hosted.card->cardTitle())->text(), QStringLiteral("In the spotlight"));

    // A later record without items leaves the picture that was shown.
    Hosted twice(1230);
    StoreService::_Big_SliderChart_Card one = big(items(1));
    twice.fill(header(32), &one);
    // The same card is filled with one item and then with none. Unlike the first card, it stays
    // wanted and keeps item i0 as the one in view, so an empty record doesn't clear an earlier
    // one.
    twice.fill(header(32), &record);
    QVERIFY(twice.card->isNeedVisible());
    QCOMPARE(idsOf(twice.card->currentData()), QStringLiteral("i0"));
}

void TestBigImageCard::advertisements_data()
{
    // Only an ad type of 1 on the first item counts. In the last row the first item has type 2 and
    // the second type 1, yet the result is empty: the first is no advertisement and the second is
    // not on show.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<bool>("contains");
    QTest::newRow("the first an advertisement") << 1 << 0 << "i0" << true;
    QTest::newRow("only the second, never shown") << 0 << 1 << "" << false;
    QTest::newRow("none") << 0 << 0 << "" << false;
    QTest::newRow("ad type 2 is none") << 2 << 1 << "" << false;
}

void TestBigImageCard::advertisements()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, ids);
    QFETCH(bool, contains);
    Hosted hosted(1230);
    QList<StoreService::_RotationChart_Data> list = items(2);
    list[0].ad_type = first;
    list[1].ad_type = second;
    StoreService::_Big_SliderChart_Card record = big(list);
    hosted.fill(header(32), &record);
    QCOMPARE(hosted.card->advertisementIds().join(QLatin1Char(',')), ids);
    QCOMPARE(hosted.card->containsAdvertisements(), contains);
}

void TestBigImageCard::clicks_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("link");
    // What the router recorder should hold: "page" or "link" followed by the target, or "-" when
    // nothing was opened. An address such as app/10024 gains the prefix tab/defaultAppDetail/,
    // while tagApps/8 is passed on as it is.
    QTest::addColumn<QString>("opened");

    QTest::newRow("an in-app address") << "app/10024" << "" << "page tab/defaultAppDetail/app/10024";
    QTest::newRow("a tab") << "tagApps/8" << "" << "page tagApps/8";
    QTest::newRow("only an external link: a web page") << "" << "https://play.wareloft.example/arcade?from=detail"
                                                       << "link https://play.wareloft.example/arcade?from=detail";
    QTest::newRow("an external link wins over the address")
        << "app/10024" << "http://play.wareloft.example/" << "link http://play.wareloft.example/";
    // In these rows the link is neither http nor https, or has no scheme at all, and nothing may
    // be opened. The click itself is still reported, as the test checks for each row.
    QTest::newRow("a file link is refused") << "" << "file:///etc/passwd" << "-";
    QTest::newRow("a script link is refused") << "" << "javascript:alert(1)" << "-";
    QTest::newRow("a relative link is refused") << "" << "play.wareloft.example/arcade" << "-";
    QTest::newRow("an option is refused") << "" << "--help" << "-";
    QTest::newRow("a link of blanks: nothing") << "" << "   " << "-";
    QTest::newRow("nothing to open") << "" << "" << "-";
}

void TestBigImageCard::clicks()
{
    QFETCH(QString, uri);
    QFETCH(QString, link);
    QFETCH(QString, opened);
    Hosted hosted(1230);
    // Three items are given but only the first is altered, so an event or an opening that used
    // another item would show a different id or target.
    QList<StoreService::_RotationChart_Data> list = items(3);
    list[0].id = QStringLiteral("ad-7731");
    list[0].uri = uri;
    list[0].external_link_info.uri = link;
    list[0].ad_type = 1;
    StoreService::_Big_SliderChart_Card record = big(list);
    hosted.fill(header(32), &record);
    DetailPageBigImageLabel *label = hosted.card->imageLabel();
    QVERIFY(label && label->isVisible());
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(100, 100));
    // One click event in every case, with the first item's id and ad type.
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("advertClick")));
    // The request reaching the server is not the end of it: the sender's queue must also run
    // empty. Only then does the exact list below show that one event was sent and no second one is
    // waiting.
    QTRY_COMPARE(CardClickExposeUploadManager::instance()->pendingCount(), 0);
    QCOMPARE(clickEvents(m_staged.server()), QStringList{QStringLiteral("ad-7731/1")});
    // An expected opening may come late and is waited for. For "-" waiting would be pointless,
    // since the recorder already reads that way, so the pending events are run instead and the
    // text is compared once more; this also catches a second opening.
    if (opened != QLatin1String("-"))
        QTRY_COMPARE(m_router->text(), opened);
    QCoreApplication::processEvents();
    QCOMPARE(m_router->text(), opened);
}

void TestBigImageCard::releases_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("emitted");
    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(10, 10) << 1;
    // The label is 600 by 200 with its corner at 0,0, so 599,199 is the last point inside and x =
    // 600 in the row further down is the first one outside.
    QTest::newRow("left on the last pixel") << int(Qt::LeftButton) << QPoint(599, 199) << 1;
    QTest::newRow("right inside") << int(Qt::RightButton) << QPoint(10, 10) << 0;
    QTest::newRow("middle inside") << int(Qt::MiddleButton) << QPoint(10, 10) << 0;
    QTest::newRow("left outside") << int(Qt::LeftButton) << QPoint(600, 10) << 0;
    QTest::newRow("left above") << int(Qt::LeftButton) << QPoint(10, -1) << 0;
}

void TestBigImageCard::releases()
{
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(int, emitted);
    Parent parent;
    parent.resize(800, 400);
    // The label gets a fixed geometry smaller than its parent, so the releases to the right of it
    // are still over the parent, where a passed-on event would be counted.
    auto *label = new DetailPageBigImageLabel(&parent);
    label->setGeometry(0, 0, 600, 200);
    label->updateData(item(QStringLiteral("r"), QStringLiteral("app/1")));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy clicks(label, &DetailPageBigImageLabel::imageClicked);
    // Pressed inside, released where the row says.
    QTest::mousePress(label, Qt::MouseButton(button), {}, QPoint(10, 10));
    // QTest sends the release straight to the label even when the point lies outside it, much as
    // Qt does for a widget that holds the mouse after a press. The label therefore has to check
    // the position itself.
    QTest::mouseRelease(label, Qt::MouseButton(button), {}, at);
    QCOMPARE(clicks.size(), emitted);
    if (emitted)
        QCOMPARE(clicks.first().at(0).value<StoreService::_RotationChart_Data>().id, QStringLiteral("r"));
    // No release goes on to the parent.
    QCOMPARE(parent.releases, 0);
}

void TestBigImageCard::plainTexts()
{
    Hosted hosted(1230);
    StoreService::_RotationChart_Data data = item(QStringLiteral("m"), QStringLiteral("app/1"));
    // Tags, an entity and a lone "<" together: if the text were read as markup, the tags would
    // vanish and "&amp;" would turn into "&", and the comparison with the shown lines would fail.
    data.main_title = QStringLiteral("<b>Bold</b> &amp; <a href=\"file:///etc\">x</a>");
    data.sub_title = QStringLiteral("<img src=\"file:///etc/passwd\"> a < b");
    StoreService::_Big_SliderChart_Card record = big({data});
    hosted.fill(header(32, QStringLiteral("<i>In</i> the spotlight")), &record);
    DetailPageBigImageLabel *label = hosted.card->imageLabel();
    QCOMPARE(label->titleLabel()->text(), data.main_title);
    // Shown as they came, character for character.
    QCOMPARE(label->titleLabel()->shownLines().join(QString()).remove(QLatin1Char(' ')),
             QString(data.main_title).remove(QLatin1Char(' ')));
    QCOMPARE(label->subTitleLabel()->shownLines().join(QString()).remove(QLatin1Char(' ')),
             QString(data.sub_title).remove(QLatin1Char(' ')));
    ApplicationTextLabel *title = titleText(hosted.card->cardTitle());
    QCOMPARE(title->text(), QStringLiteral("<i>In</i> the spotlight"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    // White over the picture in every colour group.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(label->titleLabel()->palette().color(group, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->subTitleLabel()->palette().color(group, QPalette::WindowText), QColor(Qt::white));
    }
}

void TestBigImageCard::textLayout_data()
{
    QTest::addColumn<QSize>("size");
    // headline shape, sub-line shape, the texts' width, headline and
    // sub-line places
    QTest::addColumn<QString>("expected");

    // The rows lie in pairs on either side of a limit. The texts' width fits 40% of the picture's,
    // cut to whole pixels: 1384 gives 553 and 1385 gives 554. The sub-line starts 10 pixels below
    // the headline's last line: 39 + 2 × 37 + 10 = 123 here, and 39 + 94 + 10 = 143 in the next
    // row.
    QTest::newRow("1384 wide: the narrow fonts")
        << QSize(1384, 300) << "bold 32/37 x2 | regular 24/30 x2 | 553 | 33,39 | 33,123";
    QTest::newRow("1385 wide: the wide fonts")
        << QSize(1385, 300) << "bold 50/94 x1 | regular 32/46 x1 | 554 | 33,39 | 33,143";
    // The height limit fits a margin of 13% above and below the texts. Two lines of each need 2 ×
    // 37 + 10 + 2 × 30 = 144 pixels; with the margins that makes 194.7 at a height of 195, which
    // fits, and 194.4 at 194, which doesn't. The wide fonts need 290, giving 391.9 at 392 and
    // 391.7 at 391.
    QTest::newRow("narrow fonts, 195 high: two lines")
        << QSize(1000, 195) << "bold 32/37 x2 | regular 24/30 x2 | 400 | 24,25 | 24,109";
    QTest::newRow("narrow fonts, 194 high: one line")
        << QSize(1000, 194) << "bold 32/37 x1 | regular 24/30 x1 | 400 | 24,25 | 24,72";
    QTest::newRow("wide fonts, 392 high: two lines")
        << QSize(1500, 392) << "bold 50/94 x2 | regular 32/46 x2 | 600 | 36,50 | 36,248";
    QTest::newRow("wide fonts, 391 high: one line")
        << QSize(1500, 391) << "bold 50/94 x1 | regular 32/46 x1 | 600 | 36,50 | 36,154";
    QTest::newRow("the card's picture at 1230")
        << QSize(1230, 228) << "bold 32/37 x2 | regular 24/30 x2 | 492 | 29,29 | 29,113";
}

void TestBigImageCard::textLayout()
{
    QFETCH(QSize, size);
    QFETCH(QString, expected);
    DetailPageBigImageLabel label;
    StoreService::_RotationChart_Data data = item(QStringLiteral("t"), QStringLiteral("app/1"));
    data.main_title = kLongTitle;
    data.sub_title = kLongSubTitle;
    label.updateData(data);
    label.resize(size);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    const QString shape = QStringList{textShape(label.titleLabel()), textShape(label.subTitleLabel()),
                                      QString::number(label.titleLabel()->width()),
                                      pointText(label.titleLabel()->pos()), pointText(label.subTitleLabel()->pos())}
                              .join(QLatin1String(" | "));
    QCOMPARE(shape, expected);
    QCOMPARE(label.subTitleLabel()->width(), label.titleLabel()->width());

    // The same again once the size comes after the data, as in the card.
    DetailPageBigImageLabel later;
    later.resize(size);
    later.updateData(data);
    QCOMPARE(textShape(later.titleLabel()), textShape(label.titleLabel()));
    QCOMPARE(pointText(later.subTitleLabel()->pos()), pointText(label.subTitleLabel()->pos()));
}

void TestBigImageCard::picture_data()
{
    QTest::addColumn<QString>("path"); // below /pictures/, or blanks
    QTest::addColumn<QString>("shown"); // "none", "placeholder" or the size that came
    QTest::newRow("a picture") << "sample/photo/640x400.png" << "640x400";
    // Depends on the request staying unanswered: the placeholder is compared straight after the
    // window is exposed, without waiting for a download.
    QTest::newRow("until it comes, the placeholder") << "special/hang?big-image" << "placeholder";
    QTest::newRow("a blank address: nothing") << "   " << "none";
    QTest::newRow("no address: nothing") << "" << "none";
}

void TestBigImageCard::picture()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    DetailPageBigImageLabel label;
    label.resize(1230, 228);
    StoreService::_RotationChart_Data data = item(QStringLiteral("p"), QStringLiteral("app/1"));
    // Blank paths go in untouched. Putting the server's address in front of them would make a real
    // address and the two "nothing" rows would no longer test what they name.
    data.slider_image_url = path.trimmed().isEmpty() ? path : address(path);
    label.updateData(data);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QCOMPARE(label.radius(), 12);
    // No address means no placeholder either, so an empty label can be told from one that is still
    // loading.
    if (shown == QLatin1String("none")) {
        QVERIFY(label.sourcePixmap().isNull());
        QVERIFY(label.picture().isNull());
        return;
    }
    if (shown == QLatin1String("placeholder")) {
        QVERIFY(!placeholder().isNull());
        QCOMPARE(label.sourcePixmap().toImage(), placeholder().toImage());
        QVERIFY(!label.picture().isNull());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(QStringLiteral("%1x%2").arg(label.sourcePixmap().width()).arg(label.sourcePixmap().height()),
                              shown, 20000);
    // Kept scaled to the label, drawn stretched over it.
    QVERIFY(label.picture().width() <= 1230 * Utils::getScreenResolution() + 1);
}

// The flag is up while the card is made and first filled, and the card stays without layout or
// picture even when it is filled again with the flag down. Its wish to be visible keeps its
// starting value of true, unlike after an empty record.
void TestBigImageCard::quitting()
{
    Utils::setBAppIsFinished(true);
    std::unique_ptr<DetailPageBigImageCard> card = std::make_unique<DetailPageBigImageCard>();
    StoreService::_Big_SliderChart_Card record = big(items(2));
    card->updateData(header(32), &record);
    // Lowered before the checks, because a failing check returns at once and would otherwise leave
    // this global flag set for the tests that follow.
    Utils::setBAppIsFinished(false);
    card->updateData(header(32), &record);
    QVERIFY(!card->layout());
    QVERIFY(!card->imageLabel());
    QVERIFY(card->currentData().isEmpty());
    QVERIFY(card->isNeedVisible());
}

void TestBigImageCard::standInCards()
{
    QString why;
    const QList<StoreService::_CardDetailInfo> home = CardPage::fetch(m_client.get(), QStringLiteral("tab/home"), &why);
    QVERIFY2(!home.isEmpty(), qPrintable(why));
    const QList<StoreService::_CardDetailInfo> detail =
        CardPage::fetch(m_client.get(), QStringLiteral("tab/appDetail/apppkg/org.wayfarer.browser"), &why);
    QVERIFY2(!detail.isEmpty(), qPrintable(why));
    CardPage page(1230);
    for (const QList<StoreService::_CardDetailInfo> &cards : {home, detail}) {
        for (const StoreService::_CardDetailInfo &info : cards) {
            // Keeps this card type alone. The home cards are added before the detail page's, which
            // fixes the order relied on below: the home card at 0, the detail card at 1.
            if (info.card_def.card_type == 32)
                page.add(info);
        }
    }
    QCOMPARE(page.placed().size(), size_t(2));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.fitHeight();
    // Tells whether no label still holds the placeholder, by comparing pixels. The saved pictures
    // at the end would otherwise depend on how quickly the downloads finish.
    const auto arrived = [&page] {
        for (DetailPageBigImageLabel *label : page.findChildren<DetailPageBigImageLabel *>()) {
            if (label->sourcePixmap().toImage() == placeholder().toImage())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 20000);
    settle();

    auto *spotlight = qobject_cast<DetailPageBigImageCard *>(page.placed().at(0)->card.data());
    auto *card = qobject_cast<DetailPageBigImageCard *>(page.placed().at(1)->card.data());
    // A cast of a missing card or one of another class gives null, so this check stands before the
    // first use of either pointer.
    QVERIFY(spotlight && card);
    // The home page's card has a title row; the detail page's has none.
    QVERIFY(spotlight->titleWidget()->isVisible());
    QCOMPARE(titleText(spotlight->cardTitle())->text(), QStringLiteral("In the spotlight"));
    QVERIFY(card->titleWidget()->isHidden());
    for (const auto &placed : page.placed()) {
        QCOMPARE(placed->visibility(), QStringLiteral("shown | wish true | sent -"));
        QCOMPARE(idsOf(placed->inView), QStringLiteral("detail-10014"));
    }
    QCOMPARE(card->switchPageWidget()->height(), 228);
    QCOMPARE(card->imageLabel()->titleLabel()->text(), QStringLiteral("Wayfarer Browser"));
    // The source stays at the 1200 by 360 that was delivered although the carousel is 228 high;
    // fitting it to the label doesn't alter the source.
    QCOMPARE(card->imageLabel()->sourcePixmap().size(), QSize(1200, 360));

    // A click on the detail page's picture opens the application's page once.
    QTest::mouseClick(card->imageLabel(), Qt::LeftButton, {}, QPoint(200, 100));
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("advertClick")));
    QTRY_COMPARE(CardClickExposeUploadManager::instance()->pendingCount(), 0);
    // The item's ad type is 0, so the click is reported although it is not an advertisement.
    QCOMPARE(clickEvents(m_staged.server()), QStringList{QStringLiteral("detail-10014/0")});
    QTRY_COMPARE(m_router->text(), QStringLiteral("page tab/defaultAppDetail/app/10014"));

    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("big-image-cards")));
}

// Makes the application object and runs the slots. The moc output is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestBigImageCard)
#include "tst_bigimagecard.moc"
