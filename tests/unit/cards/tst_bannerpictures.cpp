// The banner cards' picture items and the big banner's page, with their
// pictures from the store-server stand-in through the picture cache: what a
// click reports, where the badge, texts and layers go, placeholders until a
// picture has come, and the pictures a user sees in both palettes.
#include "../widgets/widgetkit.h"
#include "cardstest.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "cards/bigpicturezoomwidget.h"
#include "cards/cardresources.h"
#include "cards/detailpagesmallimagelabel.h"
#include "cards/filletedimagelabel.h"
#include "cards/textimage.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/imageitem.h"
#include "controls/tiplabels.h"
#include "display/utils_display.h"

#include <rvk/widget/dlabel.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QtTest>

using namespace CardsTest;

namespace {

// A parent that counts the releases reaching it.
class Parent : public QWidget
{
public:
    // Goes up when a child ignores its release and Qt hands the event on to this widget. The click
    // tests read it to tell an item that passes releases on from one that keeps them.
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// Gives the pixmap that an item is expected to show until its own picture arrives.
// CardResources::init() comes first so that the ":/images" path can be looked up. The tests
// compare only its size, so a sample picture used beside it must have other dimensions, or the two
// could not be told apart.
QPixmap placeholder(const QString &name)
{
    CardResources::init();
    QPixmap pixmap;
    Utils::getPixFromPathBuffer(QStringLiteral(":/images/Placeholderimages/") + name, pixmap);
    return pixmap;
}

// Writes a rectangle in the form the layout rows use: QRect(0, 33, 984, 267) becomes "0,33
// 984x267". A failed compare then prints readable numbers.
QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// QtTest runs the private slots in their declared order, with initTestCase first and
// cleanupTestCase last. Each slot ending in _data fills the table for the slot of the same name,
// which then runs once per row. The tests share the staged server and the ImageManager singleton,
// so a picture one test has loaded may already be cached for a later one.
class TestBannerPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void filletedClicks_data();
    void filletedClicks();
    void filletedPictureAndBadge();
    void textImageTexts();
    void textImageClicks_data();
    void textImageClicks();
    void captionedTile();
    void captionedHeights_data();
    void captionedHeights();
    void captionedClicks_data();
    void captionedClicks();

    void bigPictureLayout_data();
    void bigPictureLayout();
    void bigPictureLayers();
    void bigPictureSameAddressFillsBoth();
    void bigPictureMouse();
    void bigPictureKeepsQualityOverResizes();

    void pictures();

private:
    QString address(const QString &sample);
    StoreService::_RotationChart_Data banner(const QString &foreground, const QString &background);

    // Has to be set up before address() is called, since the addresses come from its server. As a
    // member it outlives cleanupTestCase, so the server object still exists while the image
    // manager is destroyed.
    StagedServer m_staged;
};

// Sets the style and moves the pointer away before any widget exists, so that neither hover nor a
// desktop style changes what the tests measure or grab. A failed check here keeps the test
// functions from running, and the text in why is printed as the reason.
void TestBannerPictures::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(CSingleton<ImageManager>::getInstace());
}

void TestBannerPictures::cleanupTestCase()
{
    CSingleton<ImageManager>::destroyInstance();
}

QString TestBannerPictures::address(const QString &sample)
{
    return m_staged.server().url(QStringLiteral("/pictures/sample/") + sample).toString();
}

// Starts from the shared item and sets the texts and the two picture addresses. An empty name has
// to stay an empty address: passed through address() it would become the URL of the sample folder,
// and the page would ask for that.
StoreService::_RotationChart_Data TestBannerPictures::banner(const QString &foreground, const QString &background)
{
    StoreService::_RotationChart_Data data = item(QStringLiteral("b1"), QStringLiteral("app/10001"));
    data.main_title = QStringLiteral("Write without distractions");
    data.sub_title = QStringLiteral("The outline sidebar is here");
    data.slider_image_url = foreground.isEmpty() ? QString() : address(foreground);
    data.slider_bg_image_url = background.isEmpty() ? QString() : address(background);
    return data;
}

// The emitted column folds two signals into one word: "item" stands for imageUri, while
// "placeholder" or "picture" stands for imageClick, followed by the index it carried. "nothing"
// means that neither signal came.
void TestBannerPictures::filletedClicks_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("picture"); // below /pictures/
    QTest::addColumn<bool>("big");
    // what a left click inside emits; the parent hears every release
    QTest::addColumn<QString>("emitted");

    QTest::newRow("an address: the item") << "app/1" << "" << "sample/wide/100x50.png" << false << "item";
    QTest::newRow("only an external link: the item")
        << "" << "https://play.example/arcade" << "sample/wide/100x50.png" << false << "item";
    QTest::newRow("a link of blanks still counts here") << "" << "   " << "sample/wide/100x50.png" << false << "item";
    QTest::newRow("neither: nothing") << "" << "" << "sample/wide/100x50.png" << false << "nothing";
    // The address is one whose answer stays out, so the click is sure to find the placeholder
    // still in place.
    QTest::newRow("big pictures: the placeholder while pending, index -1")
        << "app/1" << "" << "special/hang?filleted" << true << "placeholder -1";
    QTest::newRow("big pictures: the picture once it came")
        << "app/1" << "" << "sample/tall/50x100.png" << true << "picture -1";
    QTest::newRow("big pictures without an address asked for: nothing") << "app/1" << "" << "   " << true
                                                                        << "nothing";
}

// Puts one label inside a counting parent, clicks it once with the left button and turns what the
// two spies recorded into the word the row expects.
void TestBannerPictures::filletedClicks()
{
    QFETCH(QString, uri);
    QFETCH(QString, link);
    QFETCH(QString, picture);
    QFETCH(bool, big);
    QFETCH(QString, emitted);

    Parent parent;
    parent.resize(300, 200);
    auto *label = new FilletedImageLabel(&parent);
    label->setGeometry(10, 10, 200, 100);
    if (big)
        label->setPicClickIsBig();
    StoreService::_RotationChart_Data data = item(QStringLiteral("x"), uri);
    data.external_link_info.uri = link;
    // Blanks are handed over untouched, because the last row is about an address made of blanks;
    // trimmed() only decides the branch. The other rows are joined to /pictures/ rather than going
    // through address(), which could reach only the sample folder and not special/.
    data.slider_image_url =
        picture.trimmed().isEmpty() ? picture : m_staged.server().url(QStringLiteral("/pictures/") + picture).toString();
    label->setData(data);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Only the rows expecting the arrived picture wait for it. "placeholder -1" does not start
    // with "picture", so that row clicks at once, and the "item" rows expect the same signal
    // whether or not a picture has come.
    if (emitted.startsWith(QLatin1String("picture")))
        QTRY_COMPARE(label->sourcePixmap().size(), QSize(50, 100));
    QSignalSpy items(label, &FilletedImageLabel::imageUri);
    QSignalSpy pictures(label, &FilletedImageLabel::imageClick);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(50, 50));
    QString got = QStringLiteral("nothing");
    if (!items.isEmpty())
        got = QStringLiteral("item");
    if (!pictures.isEmpty()) {
        const QSize shown = pictures.first().at(0).value<QPixmap>().size();
        // The sizes decide the word: a 50x100 pixmap differs from the placeholder's and so counts
        // as "picture".
        const bool isPlaceholder = shown == placeholder(QStringLiteral("tribleBanner.png")).size();
        got = QStringLiteral("%1 %2")
                  .arg(isPlaceholder ? QStringLiteral("placeholder") : QStringLiteral("picture"))
                  .arg(pictures.first().at(1).toInt());
    }
    QCOMPARE(got, emitted);
    // If both signals came, the imageClick branch above would overwrite "item" in got. The sum
    // would then be 2 and fail here.
    QCOMPARE(items.size() + pictures.size(), emitted == QLatin1String("nothing") ? 0 : 1);
    // The label passes its release on even when it has emitted a signal of its own, so the parent
    // counts one in every row.
    QCOMPARE(parent.releases, 1);
    // A right click reports nothing.
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(50, 50));
    // The spies are still recording, so an unchanged total shows that the right click added
    // nothing.
    QCOMPARE(items.size() + pictures.size(), emitted == QLatin1String("nothing") ? 0 : 1);
}

void TestBannerPictures::filletedPictureAndBadge()
{
    FilletedImageLabel label;
    label.resize(300, 150);
    QCOMPARE(label.accessibleName(), QStringLiteral("FilledImageLabel"));
    QCOMPARE(label.radius(), 8);
    // Blanks ask for nothing and show nothing.
    label.setImage(QStringLiteral("   "), QSize());
    QVERIFY(label.sourcePixmap().isNull());

    // An item made with 2 here must leave the badge hidden; it shows further down, once ad_type is
    // 1.
    StoreService::_RotationChart_Data data = item(QStringLiteral("ad"), QStringLiteral("app/2"), 2);
    data.slider_image_url = address(QStringLiteral("photo/640x400.png"));
    label.setData(data);
    QVERIFY(label.badge()->isHidden());
    // Checked before the event loop runs again, so this sees what setData itself puts in place.
    // The wait below then sees the real picture replace it.
    QCOMPARE(label.sourcePixmap().size(), placeholder(QStringLiteral("tribleBanner.png")).size());
    QCOMPARE(label.accessibleDescription(), QStringLiteral("app/2"));
    QTRY_COMPARE(label.sourcePixmap().size(), QSize(640, 400));

    data.ad_type = 1;
    label.setData(data);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QVERIFY(label.badge()->isVisible());
    QCOMPARE(label.badge()->text(), QStringLiteral("Ad"));
    // The badge sits 4 pixels from the top and right edges. A badge 30 pixels wide would be at x
    // 266 in a 300 pixel label and at 386 in one of 420. Its real width is read because it depends
    // on the font.
    QCOMPARE(label.badge()->pos(), QPoint(300 - label.badge()->width() - 4, 4));
    label.resize(420, 150);
    // No wait is needed, since Qt sends a visible widget its resize event at once.
    QCOMPARE(label.badge()->pos(), QPoint(420 - label.badge()->width() - 4, 4));
    // A link's address describes an item without one of its own.
    label.setUri(QString(), StoreService::_WebGameInfo{QStringLiteral("https://x.example/"), 0, {}, {}, {}});
    QCOMPARE(label.accessibleDescription(), QStringLiteral("https://x.example/"));
}

// Covers which text labels are hidden, how the main title is cut to the tile's width and that
// markup is not interpreted. A type name of blanks hides its label just as an empty subtitle does.
void TestBannerPictures::textImageTexts()
{
    TextImage tile;
    tile.resize(200, 200);
    StoreService::_RotationChart_Data data = item(QStringLiteral("t"), QStringLiteral("tagApps/9"));
    data.type_name = QStringLiteral("   ");
    data.main_title = QStringLiteral("A main title far longer than any tile of two hundred pixels can show");
    data.sub_title = QString();
    data.slider_image_url = address(QStringLiteral("wide/100x50.png"));
    tile.setData(data);
    // The description carries the whole title, though the label will show only a cut one.
    QCOMPARE(tile.accessibleDescription(), data.main_title);
    QVERIFY(tile.typeNameLabel()->isHidden());
    QVERIFY(!tile.mainTitleLabel()->isHidden());
    QVERIFY(tile.subTitleLabel()->isHidden());
    QCOMPARE(tile.mainTitleLabel()->textFormat(), Qt::PlainText);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    const QString shown = tile.mainTitleLabel()->text();
    QVERIFY2(shown.endsWith(QLatin1String("...")), qPrintable(shown));
    // A tile 200 pixels wide leaves 190 for the text. This bound is measured apart from the
    // eliding helper, while the next compare asks for exactly the helper's result in the label's
    // own font.
    QVERIFY(tile.mainTitleLabel()->fontMetrics().horizontalAdvance(shown) <= 190);
    QCOMPARE(shown, Utils::getElidedText(data.main_title, 190, tile.mainTitleLabel()->font()));
    // The picture was asked for with no item of its own.
    QVERIFY(tile.picture()->data().id.isEmpty());
    QTRY_COMPARE(tile.picture()->sourcePixmap().size(), QSize(100, 50));
    // Markup is shown as it stands.
    data.main_title = QStringLiteral("<b>bold</b>");
    tile.setData(data);
    tile.resize(400, 200);
    // The tile was widened to 400 first so that the short text has room and is not cut.
    QCOMPARE(tile.mainTitleLabel()->text(), QStringLiteral("<b>bold</b>"));
}

void TestBannerPictures::textImageClicks_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("emits");
    QTest::newRow("address") << "tagApps/9" << "" << true;
    QTest::newRow("external link") << "" << "https://x.example/" << true;
    // Blanks count as a link for this tile, as they do for FilletedImageLabel, whereas
    // DetailPageSmallImageLabel takes them as none.
    QTest::newRow("link of blanks") << "" << "  " << true;
    QTest::newRow("neither") << "" << "" << false;
}

// Clicks the picture inside the tile, so the release has to climb from the picture to the tile and
// on to the parent. The tile emits on its way, and only when the item has an address or a link.
void TestBannerPictures::textImageClicks()
{
    QFETCH(QString, uri);
    QFETCH(QString, link);
    QFETCH(bool, emits);
    Parent parent;
    parent.resize(300, 300);
    auto *tile = new TextImage(&parent);
    tile->setGeometry(0, 0, 200, 200);
    StoreService::_RotationChart_Data data = item(QStringLiteral("t"), uri);
    data.external_link_info.uri = link;
    data.slider_image_url = address(QStringLiteral("wide/100x50.png"));
    tile->setData(data);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy clicks(tile, &TextImage::imageUri);
    // On the picture: the picture passes the release on to the tile.
    QTest::mouseClick(tile->picture(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicks.size(), emits ? 1 : 0);
    // Guarded because first() on an empty list is not allowed.
    if (emits)
        QCOMPARE(clicks.first().at(0).value<StoreService::_RotationChart_Data>().id, QStringLiteral("t"));
    QCOMPARE(parent.releases, 1);
}

// Checks the children's places on a filled tile, then which of them stay hidden when the item has
// no texts or pictures.
void TestBannerPictures::captionedTile()
{
    DetailPageSmallImageLabel tile;
    tile.resize(300, tile.heightForWidth(300));
    StoreService::_RotationChart_Data data = item(QStringLiteral("c"), QStringLiteral("app/10010"));
    data.type_name = QStringLiteral("Screenshot");
    data.main_title = QStringLiteral("A title long enough to be cut at the room the tile gives it");
    data.sub_title = QStringLiteral("Sub");
    data.slider_bg_image_url = address(QStringLiteral("photo/640x400.png"));
    data.slider_image_url = address(QStringLiteral("square/80x80.png"));
    tile.setData(data);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    // Lays the children out directly, so the checks below do not depend on when the tile would do
    // it by itself.
    tile.updateWidgetsGeometry();
    QVERIFY(tile.typeTag()->isVisible());
    QCOMPARE(tile.typeTag()->text(), QStringLiteral("Screenshot"));
    QCOMPARE(tile.typeTag()->pos(), QPoint(10, 10));
    QCOMPARE(tile.typeTag()->height(), 28);
    QVERIFY(tile.icon()->isVisible());
    QVERIFY(tile.titleLabel()->isVisible());
    QVERIFY(tile.subTitleLabel()->isVisible());
    // 300 less the margins, the icon and the spacing (86).
    QVERIFY(tile.titleLabel()->maximumWidth() <= 214);
    // 300 - 86 = 214. The long title takes all of that room, while the short "Sub" below is
    // limited to the width of its own text.
    QCOMPARE(tile.titleLabel()->maximumWidth(), 214);
    QCOMPARE(tile.subTitleLabel()->maximumWidth(), tile.subTitleLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Sub")));
    // The text area stands on the bottom edge, as wide as the tile.
    QCOMPARE(tile.textArea()->geometry().bottom(), tile.height() - 1);
    QCOMPARE(tile.textArea()->width(), 300);
    // The background address fills the tile itself here, which the 640x400 size shows. The 80x80
    // picture from slider_image_url belongs to the icon.
    QTRY_COMPARE(tile.sourcePixmap().size(), QSize(640, 400));

    // Empty fields leave the children as they were.
    DetailPageSmallImageLabel bare;
    bare.resize(300, 168);
    bare.setData(item(QStringLiteral("bare")));
    // isHidden() is asked rather than isVisible(), because this tile is never shown and its
    // children would count as invisible in any case.
    QCOMPARE(bare.typeTag()->isHidden(), false); // the item's type name
    StoreService::_RotationChart_Data nothing;
    DetailPageSmallImageLabel empty;
    empty.setData(nothing);
    QVERIFY(empty.typeTag()->isHidden());
    QVERIFY(empty.icon()->isHidden());
    QVERIFY(empty.titleLabel()->isHidden());
    QVERIFY(empty.sourcePixmap().isNull());
}

// The rows fit nine sixteenths of the width with the fraction dropped: 401 gives 225.56 and so
// 225, and 268 gives 150.75 and so 150. Rounding to the nearest would fail both.
void TestBannerPictures::captionedHeights_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("400") << 400 << 225;
    QTest::newRow("401") << 401 << 225;
    QTest::newRow("450") << 450 << 253;
    QTest::newRow("268") << 268 << 150;
}

void TestBannerPictures::captionedHeights()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(DetailPageSmallImageLabel().heightForWidth(width), height);
}

void TestBannerPictures::captionedClicks_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("emits");
    QTest::newRow("address") << "app/10010" << "" << true;
    QTest::newRow("external link") << "" << "https://x.example/" << true;
    QTest::newRow("link of blanks: nothing") << "" << "   " << false;
    QTest::newRow("neither") << "" << "" << false;
}

// Two signals are told apart: clicked comes with every left release, while imageClicked needs an
// address or a link that is more than blanks.
void TestBannerPictures::captionedClicks()
{
    QFETCH(QString, uri);
    QFETCH(QString, link);
    QFETCH(bool, emits);
    DetailPageSmallImageLabel tile;
    tile.resize(300, 168);
    StoreService::_RotationChart_Data data = item(QStringLiteral("c"), uri);
    data.external_link_info.uri = link;
    tile.setData(data);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QSignalSpy clicks(&tile, &DetailPageSmallImageLabel::imageClicked);
    QSignalSpy released(&tile, &BasePicLabel::clicked);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(clicks.size(), emits ? 1 : 0);
    QCOMPARE(released.size(), 1);
}

// The texts start at 0.04 of the width and 0.23 of the height and are 0.46 of the width wide,
// fractions dropped: 984 gives 39, 69 and 452. The foreground is 9/8 of the height wide and
// touches the right edge: 300 gives 337, and 984 - 337 = 647. The panel ends at the bottom, 33 +
// 267 = 300. Fonts and line heights switch between widths 984 and 985.
void TestBannerPictures::bigPictureLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");    // font size / line height, geometry
    QTest::addColumn<QString>("subTitle"); // font size / line height, x and width
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("foreground");

    // The title's height is one or two lines of its line height.
    QTest::newRow("984: narrow texts") << QSize(984, 300) << "28/40 39,69 452" << "14/22 39 452"
                                       << "0,33 984x267" << "647,0 337x300";
    QTest::newRow("985: wide texts") << QSize(985, 300) << "38/53 39,69 453" << "20/28 39 453"
                                     << "0,33 985x267" << "648,0 337x300";
    QTest::newRow("1000 x 300") << QSize(1000, 300) << "38/53 40,69 460" << "20/28 40 460" << "0,33 1000x267"
                                << "663,0 337x300";
    QTest::newRow("600 x 218") << QSize(600, 218) << "28/40 24,50 276" << "14/22 24 276" << "0,24 600x194"
                               << "355,0 245x218";
}

// The banner has no picture addresses, so the geometry is checked with placeholders alone. Each
// label's numbers are joined into one string, so a failure shows them together.
void TestBannerPictures::bigPictureLayout()
{
    QFETCH(QSize, size);
    QFETCH(QString, title);
    QFETCH(QString, subTitle);
    QFETCH(QString, panel);
    QFETCH(QString, foreground);
    BigPictureZoomWidget page;
    page.resize(size);
    StoreService::_RotationChart_Data data = banner(QString(), QString());
    data.ad_type = 1;
    page.updateData(data);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    AutoWrapedTextLabel *t = page.titleLabel();
    AutoWrapedTextLabel *s = page.subTitleLabel();
    QCOMPARE(QStringLiteral("%1/%2 %3,%4 %5")
                 .arg(t->font().pixelSize())
                 .arg(t->lineHeight())
                 .arg(t->x())
                 .arg(t->y())
                 .arg(t->width()),
             title);
    QCOMPARE(QStringLiteral("%1/%2 %3 %4").arg(s->font().pixelSize()).arg(s->lineHeight()).arg(s->x()).arg(s->width()),
             subTitle);
    // The subtitle 7 pixels under the title, whatever its lines.
    QCOMPARE(s->y(), int(0.23 * size.height() + t->height() + 7));
    // A height that is a whole number of lines means no line of the title is cut through.
    QCOMPARE(t->height() % t->lineHeight(), 0);
    QCOMPARE(rectText(page.panelRect()), panel);
    QCOMPARE(rectText(page.foregroundRect()), foreground);
    // The "Ad" badge: 32 from the left, its lower edge 16 above the page's.
    QVERIFY(page.badge()->isVisible());
    QCOMPARE(page.badge()->x(), 32);
    QCOMPARE(page.badge()->geometry().bottom() + 1, size.height() - 16);
}

// Follows one page from its placeholders to its foreground picture. The order matters: the
// placeholder and waiting checks must come before the first QTRY_COMPARE, which runs the event
// loop and lets the picture in.
void TestBannerPictures::bigPictureLayers()
{
    BigPictureZoomWidget page;
    page.resize(1000, 300);
    // No background address: the panel keeps its placeholder.
    page.updateData(banner(QStringLiteral("photo/640x400.png"), QString()));
    const QSize placeholderSize = placeholder(QStringLiteral("bigBanner.png")).size();
    QCOMPARE(page.backgroundPicture().size(), placeholderSize);
    // Even a cached picture comes only after the fill has returned.
    QCOMPARE(page.foregroundPicture().size(), placeholderSize);
    QVERIFY(page.waitsForPictures());
    QTRY_COMPARE(page.foregroundPicture().size(), QSize(640, 400));
    // An empty address is never answered and awaited.
    QVERIFY(!page.waitsForPictures());
    QCOMPARE(page.backgroundPicture().size(), placeholderSize);
    QVERIFY(page.badge()->isHidden()); // ad_type 0
    // Another page's picture changes nothing here.
    BigPictureZoomWidget other;
    other.updateData(banner(QStringLiteral("portrait/400x640.png"), QString()));
    QTRY_COMPARE(other.foregroundPicture().size(), QSize(400, 640));
    // Both pages get their pictures through the same image manager, so a page must take only the
    // answers to its own addresses.
    QCOMPARE(page.foregroundPicture().size(), QSize(640, 400));
}

// One address serves both layers, so its answer has to fill the two of them and end the waiting. A
// page that stopped at the first match would leave the background on its placeholder.
void TestBannerPictures::bigPictureSameAddressFillsBoth()
{
    BigPictureZoomWidget page;
    page.resize(1000, 300);
    page.updateData(banner(QStringLiteral("strip/1000x90.png"), QStringLiteral("strip/1000x90.png")));
    QTRY_COMPARE(page.foregroundPicture().size(), QSize(1000, 90));
    QCOMPARE(page.backgroundPicture().size(), QSize(1000, 90));
    QVERIFY(!page.waitsForPictures());
}

// The page keeps its mouse events to itself: after a right click, a left click and a double click
// the parent has counted no release. The other items placed in a counting parent pass theirs on.
void TestBannerPictures::bigPictureMouse()
{
    Parent parent;
    parent.resize(1000, 300);
    auto *page = new BigPictureZoomWidget(&parent);
    page->setGeometry(0, 0, 1000, 300);
    page->updateData(banner(QString(), QString()));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy clicks(page, &BigPictureZoomWidget::imageUri);
    QTest::mouseClick(page, Qt::RightButton, {}, QPoint(500, 150));
    QCOMPARE(clicks.size(), 0);
    // (5, 5) lies above the panel, which starts at y 33 at this size, and left of the texts, so
    // the page's bare corner reports a click too.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().at(0).value<StoreService::_RotationChart_Data>().main_title,
             QStringLiteral("Write without distractions"));
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(parent.releases, 0);
}

// Shrinks the page and widens it again, then asks for the same pixels as before. That holds only
// if the layers are scaled from the pictures as they came; scaling an already shrunken copy back
// up would blur them.
void TestBannerPictures::bigPictureKeepsQualityOverResizes()
{
    BigPictureZoomWidget page;
    page.resize(1000, 300);
    page.updateData(banner(QStringLiteral("photo/640x400.png"), QStringLiteral("strip/1000x90.png")));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_COMPARE(page.foregroundPicture().size(), QSize(640, 400));
    // Both pictures must be in before the first grab, or one arriving later would change the
    // second grab and fail the compare.
    QTRY_COMPARE(page.backgroundPicture().size(), QSize(1000, 90));
    const QImage before = page.grab().toImage();
    page.resize(500, 300);
    // Delivers what the resize has posted, so the page really goes through the narrow state before
    // it is widened again.
    QCoreApplication::sendPostedEvents();
    page.resize(1000, 300);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(page.grab().toImage(), before);
}

// Sets the four kinds of item side by side in one window and saves it in both palettes. Each
// picture that is meant to arrive is waited for first, so the saved images do not depend on
// loading times.
void TestBannerPictures::pictures()
{
    QWidget host;
    host.resize(1000, 760);
    // Lets the host paint its palette's window colour behind the items, so the background follows
    // the palette too.
    host.setAutoFillBackground(true);
    auto *big = new BigPictureZoomWidget(&host);
    big->setGeometry(0, 0, 1000, 300);
    StoreService::_RotationChart_Data data = banner(QStringLiteral("photo/640x400.png"), QStringLiteral("strip/1000x90.png"));
    data.ad_type = 1;
    big->updateData(data);

    auto *filleted = new FilletedImageLabel(&host);
    filleted->setGeometry(20, 320, 300, 136);
    StoreService::_RotationChart_Data picture = item(QStringLiteral("f"), QStringLiteral("app/1"), 1);
    picture.slider_image_url = address(QStringLiteral("wide/100x50.png"));
    filleted->setData(picture);
    auto *pending = new FilletedImageLabel(&host);
    pending->setGeometry(340, 320, 300, 136);
    // This label is there to show the placeholder, so none of the waits below covers it.
    picture.slider_image_url = address(QStringLiteral("missing/none.png"));
    picture.ad_type = 0;
    pending->setData(picture);

    auto *text = new TextImage(&host);
    text->setGeometry(20, 476, 300, 250);
    StoreService::_RotationChart_Data tile = item(QStringLiteral("t"), QStringLiteral("tagApps/9"));
    tile.main_title = QStringLiteral("Photography and a title that is cut");
    tile.slider_image_url = address(QStringLiteral("photo/640x400.png"));
    text->setData(tile);

    auto *captioned = new DetailPageSmallImageLabel(&host);
    captioned->setGeometry(340, 476, 400, 225);
    StoreService::_RotationChart_Data shot = item(QStringLiteral("c"), QStringLiteral("app/10010"));
    shot.type_name = QStringLiteral("Screenshot");
    shot.slider_bg_image_url = address(QStringLiteral("photo/640x400.png"));
    shot.slider_image_url = address(QStringLiteral("square/80x80.png"));
    captioned->setData(shot);

    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_COMPARE(big->backgroundPicture().size(), QSize(1000, 90));
    QTRY_COMPARE(big->foregroundPicture().size(), QSize(640, 400));
    QTRY_COMPARE(filleted->sourcePixmap().size(), QSize(100, 50));
    QTRY_COMPARE(text->picture()->sourcePixmap().size(), QSize(640, 400));
    QTRY_COMPARE(captioned->sourcePixmap().size(), QSize(640, 400));
    QTRY_VERIFY(!captioned->icon()->picture().isNull());
    // Run after the icon's picture has come, so that the saved image has the caption laid out with
    // it.
    captioned->updateWidgetsGeometry();
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("banner-pictures")));
}

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output has to
// be included below for the slots to be found.
QTEST_MAIN(TestBannerPictures)
#include "tst_bannerpictures.moc"
