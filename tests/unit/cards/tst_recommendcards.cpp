// The big and small recommendation cards against the real status hub, with
// the package daemon stand-in's catalogue packages between private buses:
// which entries the installed-application filter lays out and what the card
// wishes, as the setting, the page's permission, the applications and their
// installs change; the related-applications card; titles, rows and paging;
// "View all" through the page router.
#include "cardpage.h"
#include "cardsworld.h"
#include "widgetpictures.h"

#include "cards/bigrecommendcard.h"
#include "cards/smallrecmmendcard.h"
#include "common/windowstatemanagerment.h"
#include "controls/appitemadapterlistwidget.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/imageitem.h"
#include "controls/picasynloading.h"
#include "controls/switchbutton.h"
#include "controls/switchpagewidget.h"

#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

using W = CardsWorld;

// The package keys of the entries a grid lays out, by the short names the
// tables use: I1 to I4 are installed, U1 to U6 are not, N is installed with
// an update.
const QMap<QString, QString> kKeys{
    {"I1", W::browser()}, {"I2", W::archiver()}, {"I3", W::cleaner()}, {"I4", W::accounting()}, {"N", W::notes()},
    {"U1", W::writer()}, {"U2", W::paint()}, {"U3", W::chess()},     {"U4", W::player()},
    {"U5", W::terminal()}, {"U6", W::git()},
};

// A reverse lookup, which needs each key to occur once in the table. A key that is not there comes
// back unchanged, so an unexpected package can be recognised in a failed comparison.
QString shortName(const QString &key)
{
    return kKeys.key(key, key);
}

// The order of the names is kept, because the tests compare the order of the grid with it.
QStringList keysOf(const QString &names)
{
    QStringList keys;
    // Skipping empty parts makes "" an empty list, as the table rows without applications need,
    // and not a list of one empty key.
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        keys.append(kKeys.value(name));
    return keys;
}

// The big and the small card share this base class, so the helpers below serve both. Another kind
// of card gives null, which filterTable() checks before it goes on.
RecommendGridCard *gridCard(const CardPage::Placed &placed)
{
    return qobject_cast<RecommendGridCard *>(placed.card.data());
}

// The entries the grid lays out, by short name; "-" for none.
QString laidOut(RecommendGridCard *card)
{
    QStringList names;
    // entries() holds what is laid out now, while itemcontrolList() also holds the entries the
    // filter left out. The tests compare the two to tell a filtered entry from one that was never
    // made.
    for (AppApplicationItem *entry : card->appListWidget()->entries())
        names.append(shortName(static_cast<AppControlBaseWidget *>(entry)->appData().package_name));
    return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char(' '));
}

// "<entries> | <shown or hidden> | wish <wish> | sent <wishes>"
QString stateOf(const CardPage::Placed &placed)
{
    return laidOut(gridCard(placed)) + QStringLiteral(" | ") + placed.visibility();
}

// The title row's part of an accessible name.
template<typename T>
T *titlePart(RecommendGridCard *card, const char *name)
{
    // findChildren() can select by object name but not by accessible name, so the parts are
    // searched one by one. The first match is returned, or null if there is none.
    const QList<T *> parts = card->cardTitle()->findChildren<T *>();
    for (T *part : parts) {
        if (part->accessibleName() == QLatin1String(name))
            return part;
    }
    return nullptr;
}

ApplicationTextLabel *titleLabel(RecommendGridCard *card)
{
    return titlePart<ApplicationTextLabel>(card, "CardTitleChildTitleLabel");
}

// Describes the title as the widgets hold it, not as the header asked for it, for example "Related
// Apps 20px #000000 icon none": text, font size, ink and icon.
QString titleOf(RecommendGridCard *card)
{
    auto *label = titleLabel(card);
    auto *icon = titlePart<QWidget>(card, "CardTitleChildIconWidget");
    auto *iconLabel = titlePart<ImageItem>(card, "CardTitleChildIconWidgetChildIconLabel");
    // A missing part becomes a readable text in the failed comparison instead of a null pointer
    // used further down.
    if (!label || !icon || !iconLabel)
        return QStringLiteral("no title row");
    const QColor ink = label->palette().color(QPalette::WindowText);
    // The icon is named by the accessible description of its label. A hidden icon widget counts as
    // none, whatever its label still holds.
    return QStringLiteral("%1 %2px %3 icon %4")
        .arg(label->text())
        .arg(label->font().pixelSize())
        .arg(ink.name(QColor::HexRgb).toUpper(),
             icon->isHidden() ? QStringLiteral("none") : iconLabel->accessibleDescription());
}

} // namespace

// The tests share one world and one router recorder. The two flags in Utils are reset around each
// test, but packages and the setting changed through m_world are put back by the test that changed
// them.
class TestRecommendCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filterTable_data();
    void filterTable();
    void settingChangesRelayOut();
    void installedListNotice();
    void relatedApps();
    void relatedAppsForAChild();
    void relatedAppsFilter();
    void smallCardTitleAndRows();
    void titleSizes_data();
    void titleSizes();
    void rowsAndPaging();
    void viewAll();
    void otherTypesChangeNothing();
    void itemSlots();
    void appendPath();

    void pictures();

private:
    // The type chooses which half of the record a card reads: 5 the big one, 4 and 35 the small
    // one.
    StoreService::_CardDetailInfo record(int type, const QString &names, const QString &title = QStringLiteral("Picks"));

    CardsWorld m_world;
    // Created once the world has started, hence a pointer.
    std::unique_ptr<RouterRecorder> m_router;
};

void TestRecommendCards::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    // The expected states in the tables rest on these installed and not installed groups, so they
    // are checked once before any test runs. N belongs to the second group: a waiting update does
    // not count as installed.
    for (const char *name : {"I1", "I2", "I3", "I4"})
        QVERIFY2(BaseCard::isInstalledPackage(kKeys.value(QLatin1String(name))), name);
    for (const char *name : {"U1", "U2", "U3", "U4", "U5", "U6", "N"})
        QVERIFY2(!BaseCard::isInstalledPackage(kKeys.value(QLatin1String(name))), name);
    m_router = std::make_unique<RouterRecorder>();
}

void TestRecommendCards::init()
{
    // Without this the text compared in viewAll() could still hold a page opened by an earlier
    // test.
    m_router->clear();
    Utils::setInstallFilter(false);
    Utils::setBIsYoungster(false);
}

void TestRecommendCards::cleanup()
{
    // These flags belong to the process, not to a card. Resetting them here as well covers a test
    // that stopped at a failed check.
    Utils::setInstallFilter(false);
    Utils::setBIsYoungster(false);
}

StoreService::_CardDetailInfo TestRecommendCards::record(int type, const QString &names, const QString &title)
{
    StoreService::_CardDetailInfo info;
    info.card_def = header(type, title);
    const QList<StoreService::_AppBriefInfo> list = m_world.apps(keysOf(names));
    // Both halves get the same header and list, so one helper serves each card type. A test that
    // changes a header has to change it in the half its card reads.
    info.hotRecommendationBig.card_def = info.card_def;
    info.hotRecommendationBig.datas = list;
    info.hotRecommendationSmall.card_def = info.card_def;
    info.hotRecommendationSmall.datas = list;
    return info;
}

// Each case runs for the big and the small card with the same expected state. When the page
// filters, fewer than two entries left means hidden; when it does not, the card stays up even with
// an empty grid.
void TestRecommendCards::filterTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("needFilter");
    QTest::addColumn<QString>("apps");
    QTest::addColumn<QString>("state");

    for (int type : {5, 4}) {
        // The card's name goes into the row's title, which keeps the titles of the two passes
        // apart.
        const char *card = type == 5 ? "big" : "small";
        QTest::addRow("%s: no applications, the page filters", card)
            << type << false << true << "" << "- | hidden | wish false | sent false";
        QTest::addRow("%s: no applications, the page does not filter: title over an empty grid", card)
            << type << false << false << "" << "- | shown | wish true | sent -";
        QTest::addRow("%s: three not installed: withdrawn, then wished again", card)
            << type << true << true << "U1 U2 U3" << "U1 U2 U3 | shown | wish true | sent false,true";
        // I1 to I4 go and U1 is left. One entry is below the minimum of two, so the card withdraws
        // and does not come back.
        QTest::addRow("%s: five, four installed, filter on: one left, hidden", card)
            << type << true << true << "U1 I1 I2 I3 I4" << "U1 | hidden | wish false | sent false";
        QTest::addRow("%s: the same with the setting off: all five", card)
            << type << false << true << "U1 I1 I2 I3 I4" << "U1 I1 I2 I3 I4 | shown | wish true | sent -";
        QTest::addRow("%s: setting on, the page does not filter: all five", card)
            << type << true << false << "U1 I1 I2 I3 I4" << "U1 I1 I2 I3 I4 | shown | wish true | sent -";
        // The four entries left keep their order from the record, U1 U2 U3 U4, with no gaps for I1
        // and I2.
        QTest::addRow("%s: six, two installed, filter on: four, never withdrawn", card)
            << type << true << true << "U1 U2 I1 U3 I2 U4" << "U1 U2 U3 U4 | shown | wish true | sent -";
        // Two of six are left and no wish is sent, whereas the lists of three and four under the
        // same filter send false and then true.
        QTest::addRow("%s: two left of six: still enough", card)
            << type << true << true << "I1 U1 I2 I3 U2 I4" << "U1 U2 | shown | wish true | sent -";
        // The setting is off and U1 is not installed, yet the card hides: the minimum of two
        // depends on the page's permission, not on the setting.
        QTest::addRow("%s: one, not installed, the page filters", card)
            << type << false << true << "U1" << "U1 | hidden | wish false | sent false";
        QTest::addRow("%s: one, the page does not filter", card)
            << type << false << false << "U1" << "U1 | shown | wish true | sent -";
        // N stays because of its update, I1 and I2 go, and the two that remain are just enough.
        QTest::addRow("%s: an update is not an installed application", card)
            << type << true << true << "N I1 U1 I2" << "N U1 | shown | wish true | sent false,true";
    }
}

void TestRecommendCards::filterTable()
{
    QFETCH(int, type);
    QFETCH(bool, setting);
    QFETCH(bool, needFilter);
    QFETCH(QString, apps);
    QFETCH(QString, state);
    // Set before add(), which fills and lays out the card under this flag.
    Utils::setInstallFilter(setting);
    CardPage page(1200);
    page.show();
    // The record carries the list for both kinds of card; the type in its header decides which
    // card the page builds.
    const CardPage::Placed &placed = page.add(record(type, apps), needFilter);
    QVERIFY(gridCard(placed));
    QCOMPARE(stateOf(placed), state);
    // Every entry is listed as a control of the card, laid out or not.
    QCOMPARE(placed.card->itemcontrolList().size(), keysOf(apps).size());
}

void TestRecommendCards::settingChangesRelayOut()
{
    // Goes through the world's setting and not just the flag in Utils, as the card has to hear of
    // later changes.
    QVERIFY(m_world.setFilterSetting(true));
    CardPage page(1200);
    page.show();
    const CardPage::Placed &placed = page.add(record(5, QStringLiteral("U1 I1 I2 I3 I4")));
    QCOMPARE(stateOf(placed), QStringLiteral("U1 | hidden | wish false | sent false"));
    // Three steps, with the state read after each. The first brings the four installed entries
    // back, the second changes nothing and sends no wish, and the third leaves U1 alone again and
    // adds a false.
    QCOMPARE(m_world.playSettingChanges([&placed] { return stateOf(placed); }),
             (QStringList{"U1 I1 I2 I3 I4 | shown | wish true | sent false,true",
                          "U1 I1 I2 I3 I4 | shown | wish true | sent false,true",
                          "U1 | hidden | wish false | sent false,true,false"}));
    // cleanup() resets the flag in Utils but not the world's setting, so that is put back here.
    QVERIFY(m_world.setFilterSetting(false));
}

void TestRecommendCards::installedListNotice()
{
    Utils::setInstallFilter(true);
    CardPage page(1200);
    page.show();
    // One card of each kind hears the same notices, so the shared handling is checked for both.
    const CardPage::Placed &big = page.add(record(5, QStringLiteral("U1 U2 U3")));
    const CardPage::Placed &small = page.add(record(4, QStringLiteral("U1 U2 U3")));
    QCOMPARE(stateOf(big), QStringLiteral("U1 U2 U3 | shown | wish true | sent false,true"));
    // U1 installs through the daemon; the next full read tells the cards.
    QVERIFY(m_world.install(m_world.app(kKeys.value("U1"))));
    // Installing alone does not move anything; the cards wait for the full read in the next step.
    QCOMPARE(laidOut(gridCard(big)), QStringLiteral("U1 U2 U3"));
    QVERIFY(m_world.fullRead());
    // From three entries to two the card stays above the minimum, so the wishes sent are still
    // those of the fill.
    QCOMPARE(stateOf(big), QStringLiteral("U2 U3 | shown | wish true | sent false,true"));
    QCOMPARE(stateOf(small), QStringLiteral("U2 U3 | shown | wish true | sent false,true"));
    // Removed again, it does not come back while the filter is on.
    QVERIFY(m_world.remove(kKeys.value("U1")));
    QVERIFY(m_world.fullRead());
    QCOMPARE(laidOut(gridCard(big)), QStringLiteral("U2 U3"));
    Utils::setInstallFilter(false);
    // Setting the flag does not reach a card already placed. The configuration signal, sent here
    // by hand with the name of the setting, makes it lay out again, and U1 comes back.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                       QStringLiteral("filterInstalledApps"), false);
    QCOMPARE(laidOut(gridCard(big)), QStringLiteral("U1 U2 U3"));
    // Packages first, then a full read, so that the hub knows the restored state before the next
    // test starts.
    QVERIFY(m_world.restorePackages());
    QVERIFY(m_world.fullRead());
}

void TestRecommendCards::relatedApps()
{
    CardPage page(1200);
    page.show();
    StoreService::_CardDetailInfo info = record(35, QStringLiteral("U1 U2 U3 U4 U5 U6 I1 I2"), QStringLiteral("Like this"));
    info.hotRecommendationSmall.card_def.fontColor = QStringLiteral("#12ab34");
    info.hotRecommendationSmall.card_def.iconUrl = QStringLiteral(":/images/Placeholderimages/appIcon.png");
    // These values, like the colour and the icon above, ask for something a related-applications
    // card must not follow; the checks below show what it uses instead.
    info.hotRecommendationSmall.card_def.max_rows = 3;
    info.hotRecommendationSmall.card_def.fontSize = 30;
    const CardPage::Placed &placed = page.add(info);
    auto *card = qobject_cast<SmallRecmmendCard *>(placed.card.data());
    QVERIFY(card);
    QCOMPARE(card->accessibleName(), QStringLiteral("SmallRecommendCard"));
    QStringList names;
    for (AppControlBaseWidget *entry : card->itemcontrolList())
        names.append(entry->accessibleName());
    // The numbers count the entries made from 0, so five names for a list of eight show the limit
    // of five.
    QCOMPARE(names, (QStringList{"AppSmallRecommendWidget_0", "AppSmallRecommendWidget_1", "AppSmallRecommendWidget_2",
                                 "AppSmallRecommendWidget_3", "AppSmallRecommendWidget_4"}));
    QCOMPARE(laidOut(card), QStringLiteral("U1 U2 U3 U4 U5"));
    QCOMPARE(card->appListWidget()->rowCount(), 1);
    QCOMPARE(titleOf(card), QStringLiteral("Related Apps 20px #000000 icon none"));
    // The card keeps the rewritten header and the whole list.
    QCOMPARE(card->cardHeader().name, QStringLiteral("Related Apps"));
    QCOMPARE(card->cardHeader().max_rows, 1);
    // The header keeps the requested 30 although the title is drawn at 20 pixels. The row limit,
    // by contrast, is rewritten to 1 in the header itself.
    QCOMPARE(card->cardHeader().fontSize, 30);
    QCOMPARE(card->apps().size(), 8);
    // No "View all" without an address.
    QVERIFY(card->cardTitle()->findChild<NoBearigCommandLinkButton *>()->isHidden());
}

void TestRecommendCards::relatedAppsForAChild()
{
    // The flag has to be set before the card is filled, because colour, size and icon of the title
    // are chosen then.
    Utils::setBIsYoungster(true);
    CardPage page(1200);
    page.show();
    const CardPage::Placed &placed = page.add(record(35, QStringLiteral("U1 U2 U3 U4 U5 U6"), QStringLiteral("Like this")));
    auto *card = qobject_cast<SmallRecmmendCard *>(placed.card.data());
    QCOMPARE(titleOf(card),
             QStringLiteral("Related Apps 24px #FF5681 icon :/images/EducationCenter/titleicons/applications.svg"));
    // The colour is written back into the card's header and not just into the label.
    QCOMPARE(card->cardHeader().fontColor, QStringLiteral("#FF5681"));
}

void TestRecommendCards::relatedAppsFilter()
{
    Utils::setInstallFilter(true);
    CardPage page(1200);
    page.show();
    // The limit of five cuts the list before the filter looks at it: I1 U1 I2 I3 I4 are taken, and
    // U2 and U3 do not move up to fill the places of the installed ones.
    const CardPage::Placed &placed = page.add(record(35, QStringLiteral("I1 U1 I2 I3 I4 U2 U3")));
    // Five entries at most, of which one is not installed.
    QCOMPARE(stateOf(placed), QStringLiteral("U1 | hidden | wish false | sent false"));
    QCOMPARE(placed.card->itemcontrolList().size(), 5);
}

void TestRecommendCards::smallCardTitleAndRows()
{
    CardPage page(1200);
    page.show();
    StoreService::_CardDetailInfo info = record(4, QStringLiteral("U1 U2 U3 U4 U5 U6 I1 I2"), QStringLiteral("Editors' picks"));
    info.hotRecommendationSmall.card_def.max_rows = 2;
    info.hotRecommendationSmall.card_def.show_all_uri = QStringLiteral("rankApps/score");
    const CardPage::Placed &placed = page.add(info);
    auto *card = qobject_cast<SmallRecmmendCard *>(placed.card.data());
    // The limit of five belongs to type 35. The same class with type 4 makes all eight entries.
    QCOMPARE(card->itemcontrolList().size(), 8);
    QCOMPARE(card->appListWidget()->rowCount(), 2);
    QCOMPARE(card->appListWidget()->columnCount(), 3); // the window's size class 3
    // Two rows of three columns make six places to a page, so eight entries need a second page.
    QCOMPARE(card->appListWidget()->switchPageWidget()->getStackedCount(), 2);
    QCOMPARE(titleOf(card), QStringLiteral("Editors' picks 20px #000000 icon none"));
    // The positions read below need a finished layout at the card's full height.
    page.fitHeight();
    // The grid stands 7 pixels under the title row, and stays 7 pixels down
    // when the row is hidden.
    const int below = card->appListWidget()->y() - (card->cardTitle()->y() + card->cardTitle()->height());
    QCOMPARE(below, 7);
    card->setTitleText(QString());
    QVERIFY(card->cardTitle()->isHidden());
    // Hiding the title only marks the layout as out of date. Activating it moves the grid at once,
    // before its position is read.
    card->layout()->activate();
    QCOMPARE(card->appListWidget()->y(), 7);
    card->setTitleText(QStringLiteral("Back"));
    QVERIFY(!card->cardTitle()->isHidden());
}

// The size in the header counts in the youngster edition alone, and there -1 stands for no size
// given, so the title row's own 24 is used.
void TestRecommendCards::titleSizes_data()
{
    QTest::addColumn<bool>("youngster");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("pixels");
    QTest::newRow("outside the youngster edition: 20 whatever the header says") << false << 18 << 20;
    QTest::newRow("outside, -1: 20") << false << -1 << 20;
    QTest::newRow("youngster, 18: 18") << true << 18 << 18;
    QTest::newRow("youngster, -1: the row's 24") << true << -1 << 24;
}

void TestRecommendCards::titleSizes()
{
    QFETCH(bool, youngster);
    QFETCH(int, fontSize);
    QFETCH(int, pixels);
    Utils::setBIsYoungster(youngster);
    CardPage page(1200);
    StoreService::_CardDetailInfo info = record(5, QStringLiteral("U1 U2 U3"));
    // Set in the big half of the record, which is the one a card of type 5 reads.
    info.hotRecommendationBig.card_def.fontSize = fontSize;
    info.hotRecommendationBig.card_def.fontColor = QStringLiteral("#1f2d3d");
    const CardPage::Placed &placed = page.add(info);
    ApplicationTextLabel *label = titleLabel(gridCard(placed));
    QVERIFY(label);
    QCOMPARE(label->font().pixelSize(), pixels);
    // Unlike the size, the colour from the header is used in both editions.
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#1f2d3d")));
}

void TestRecommendCards::rowsAndPaging()
{
    CardPage page(1200);
    page.show();
    StoreService::_CardDetailInfo info = record(5, QStringLiteral("U1 U2 U3 U4 U5 U6 I1 I2"));
    // Zero rows is taken as no limit given and falls back to three.
    info.hotRecommendationBig.card_def.max_rows = 0;
    const CardPage::Placed &rows = page.add(info);
    QCOMPARE(gridCard(rows)->appListWidget()->rowCount(), 3);
    info.hotRecommendationBig.card_def.max_rows = 1;
    const CardPage::Placed &paged = page.add(info);
    // Set in the record's own header, where this card looks for it; the ranking card reads it from
    // the page's header.
    info.hotRecommendationBig.card_def.supportPageTurning = 1;
    const CardPage::Placed &firstOnly = page.add(info);
    page.fitHeight();
    SwitchPageWidget *pages = gridCard(paged)->appListWidget()->switchPageWidget();
    SwitchPageWidget *one = gridCard(firstOnly)->appListWidget()->switchPageWidget();
    // Eight entries in single rows fill three pages, three to a page. The card limited to its
    // first page builds them as well and merely does without the arrow.
    QCOMPARE(pages->getStackedCount(), 3);
    QCOMPARE(one->getStackedCount(), 3);
    QVERIFY(pages->button(SwitchPageWidget::OrientationRight)->isVisible());
    QVERIFY(!one->button(SwitchPageWidget::OrientationRight)->isVisible());
}

void TestRecommendCards::viewAll()
{
    CardPage page(1200);
    page.show();
    StoreService::_CardDetailInfo info = record(5, QStringLiteral("U1 U2 U3"));
    // One address in the record's header is enough here, both to show the link and to open the
    // page.
    info.hotRecommendationBig.card_def.show_all_uri = QStringLiteral("rankApps/score");
    const CardPage::Placed &placed = page.add(info);
    QVERIFY(clickViewAll(gridCard(placed)->cardTitle()));
    // The comparison is repeated while events are handled, as the page may open after the click
    // has returned.
    QTRY_COMPARE(m_router->text(), QStringLiteral("page rankApps/score"));
}

void TestRecommendCards::otherTypesChangeNothing()
{
    CardPage page(1200);
    StoreService::_CardDetailInfo info = record(4, QStringLiteral("U1 U2 U3"));
    // Built by hand, because CardPage::add() would pair the card with a fitting header and record.
    auto *small = new SmallRecmmendCard(&page);
    small->updateData(header(5), &info.hotRecommendationSmall);
    // The type fits this time, but there is no record to read, and the card has to stay as it is.
    small->updateData(header(4), nullptr);
    QVERIFY(small->itemcontrolList().isEmpty());
    auto *big = new BigRecommendCard(&page);
    // The record is the right kind for the big card, so the refusal comes from the type in the
    // header alone.
    big->updateData(header(4), &info.hotRecommendationBig);
    QVERIFY(big->itemcontrolList().isEmpty());
    // The header serves only for the type: the record's own header counts.
    info.hotRecommendationBig.card_def.name = QStringLiteral("From the record");
    big->updateData(header(5, QStringLiteral("From the page")), &info.hotRecommendationBig);
    QCOMPARE(big->cardHeader().name, QStringLiteral("From the record"));
}

void TestRecommendCards::itemSlots()
{
    CardPage page(1200);
    const CardPage::Placed &placed = page.add(record(5, QStringLiteral("U1 U2 U3")));
    RecommendGridCard *card = gridCard(placed);
    const StoreService::_AppBriefInfo app = m_world.app(kKeys.value("U1"));
    QStringList heard;
    // The connection outlives this call, so the inner lambda copies the name; the list it appends
    // to is held by reference and read after the calls below.
    const auto hear = [&heard, card](auto signal, const char *name) {
        QObject::connect(card, signal, card, [&heard, name](const StoreService::_AppBriefInfo &) {
            heard.append(QLatin1String(name));
        });
    };
    hear(&RecommendGridCard::installItem, "install");
    hear(&RecommendGridCard::openItem, "open");
    hear(&RecommendGridCard::updateItem, "update");
    hear(&RecommendGridCard::removeItem, "remove");
    hear(&RecommendGridCard::reInstallItem, "reinstall");
    hear(&RecommendGridCard::pauseDownLoad, "pause");
    hear(&RecommendGridCard::startDownLoad, "start");
    // Six buttons but four answers: install, open, update and, for UninstallButton, remove.
    // InstalledButton and RemovedButton send none of the signals listened to.
    for (ButtonTypes type : {InstallButton, OpenButton, UpdateButton, UninstallButton, InstalledButton, RemovedButton})
        card->slot_itemRightBottonClicked(type, app);
    // True asks for a pause and false for the download to go on, which is why the expected text
    // ends in "pause start".
    card->slot_itemPauseButtonClicked(true, app);
    card->slot_itemPauseButtonClicked(false, app);
    QCOMPARE(heard.join(QLatin1Char(' ')), QStringLiteral("install open update remove pause start"));
    heard.clear();
    // A retry of one of the card's entries: only for statuses 3 and 4.
    AppControlBaseWidget *entry = card->itemcontrolList().constFirst();
    int status = 0;
    // The slot answers only while one of the card's entries is sending to the card. It is
    // therefore called from a connection with the entry as sender and the card as context object.
    const QMetaObject::Connection relay = QObject::connect(
        entry, &AppControlBaseWidget::sig_AppInfoChanged, card,
        [card, &status, &app] { card->slot_ItemRightControlWidgetClicked(CurrentStatus(status), app); });
    // The lambda reads status by reference, and the direct connection runs it inside the emit, so
    // each round sees its own value. 3 and 4 give a reinstall each, 5 and 6 nothing.
    for (int value : {3, 4, 5, 6}) {
        status = value;
        Q_EMIT entry->sig_AppInfoChanged();
    }
    // The relay has to be gone before the slot is called directly, so that the last check runs
    // without a sending entry.
    QObject::disconnect(relay);
    QCOMPARE(heard.join(QLatin1Char(' ')), QStringLiteral("reinstall reinstall"));
    // Called by anyone else: nothing.
    card->slot_ItemRightControlWidgetClicked(CurrentStatus(3), app);
    QCOMPARE(heard.size(), 2);
}

void TestRecommendCards::appendPath()
{
    CardPage page(1200);
    const CardPage::Placed &placed = page.add(record(4, QStringLiteral("U1 U2 U3")));
    auto *card = qobject_cast<SmallRecmmendCard *>(placed.card.data());
    StoreService::_CardDetailInfo related = record(35, QStringLiteral("U4 U5"));
    // A card of this class accepts type 35 in updateData(), but the append path refuses it, and
    // the count stays at three.
    QVERIFY(QMetaObject::invokeMethod(card, "slot_appDataRecv", Q_ARG(StoreService::_CardDetailInfo, related)));
    QCOMPARE(card->itemcontrolList().size(), 3);
    StoreService::_CardDetailInfo more = record(4, QStringLiteral("U4 U5 U6 I1 I2 I3"), QStringLiteral("More"));
    QVERIFY(QMetaObject::invokeMethod(card, "slot_appDataRecv", Q_ARG(StoreService::_CardDetailInfo, more)));
    // Entries without the limit of five, and no re-layout.
    QCOMPARE(card->itemcontrolList().size(), 9);
    // Three from the fill and six appended; the card's own list grows along with its widgets.
    QCOMPARE(card->apps().size(), 9);
    QCOMPARE(laidOut(card), QStringLiteral("U1 U2 U3"));
    QSignalSpy clicked(card, &RecommendGridCard::itemClicked);
    // I3 came with the append and has no place in the grid yet, but its clicks already have to
    // reach the card's signal.
    Q_EMIT card->itemcontrolList().last()->itemClicked(m_world.app(kKeys.value("I3")));
    QCOMPARE(clicked.size(), 1);
}

void TestRecommendCards::pictures()
{
    Utils::setInstallFilter(true);
    CardPage page(1200);
    StoreService::_CardDetailInfo editors =
        record(4, QStringLiteral("U1 U2 U3 U4 U5 U6 I1 I2"), QStringLiteral("Editors' picks"));
    // Two rows and an address give this card a second page and a visible link, so the picture
    // shows both.
    editors.hotRecommendationSmall.card_def.max_rows = 2;
    editors.hotRecommendationSmall.card_def.show_all_uri = QStringLiteral("rankApps/score");
    page.add(editors);
    // The filter takes I1 and I4 out of this card, which leaves U2 U3 U5 U6 in the picture.
    page.add(record(5, QStringLiteral("U2 U3 I1 U5 U6 I4"), QStringLiteral("Featured this week")));
    page.add(record(35, QStringLiteral("U4 U5 U6 U1 U2 U3 I1")));
    page.show();
    page.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Waits up to 20 seconds for the picture queue to empty, since icons arrive after the page is
    // shown.
    QTRY_COMPARE_WITH_TIMEOUT(CSingleton<picAsynLoading>::getInstace()->waitingCount(), 0, 20000);
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("recommend-cards")));
}

// Supplies main() for the test program. The moc output is included after it because the class is
// declared in this .cpp.
QTEST_MAIN(TestRecommendCards)
#include "tst_recommendcards.moc"
