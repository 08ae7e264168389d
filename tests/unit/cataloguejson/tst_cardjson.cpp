/*
 * Feeds card JSON to the catalogue reader and compares the records that come out. The home page
 * tests share one fixture reply, which initTestCase parses once; the others build a small card
 * through readCard, so a row states nothing but the part it is about. CardSlots tells which member
 * of a card belongs to a type code, so tests can check both that the right slot was filled and
 * that no other was touched. Data functions supply the rows for the test of the same name.
 * pageReply goes through the whole-reply parser and also counts the warnings it logs.
 */
#include "cardslots.h"
#include "replies.h"
#include "services/catalogue/cardjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace CatalogueJson;
using namespace StoreService;

namespace {

// Reads one card object into a freshly constructed record, so fields the JSON lacks show their
// initial values. Text that is not a JSON object turns into an empty object here, so a typing
// error in a row shows up as an empty card and not as a parse error.
CardDetailInfo readCard(const QByteArray &json)
{
    CardDetailInfo card;
    parseCardDetailInfoByJsonObj(QJsonDocument::fromJson(json).object(), card);
    return card;
}

// A card of type `code` with the body `datas` (none when empty).
CardDetailInfo readCard(int code, const QByteArray &datas)
{
    // The outer object stays open until the return, so that a body can be added. Code 1 with the
    // body [] gives {"card_def":{"id":"c","card_type":1},"datas":[]}.
    QByteArray json = R"({"card_def":{"id":"c","card_type":)" + QByteArray::number(code) + "}";
    // An empty body leaves the key out altogether, which the reader treats differently from a body
    // of the wrong type; headerCopy has rows for both.
    if (!datas.isEmpty())
        json += R"(,"datas":)" + datas;
    return readCard(json + "}");
}

// Two applications, so tests can expect a list size of 2. The second has no package_name and must
// still be counted.
const QByteArray kApps = R"([{"name":"Inkmark","package_name":"org.inkmark.editor"},{"name":"Fern"}])";

} // namespace

// QtTest calls the private slots in the order of declaration and runs a test once for each row of
// its _data slot.
class TestCardJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before the other slots, including the data functions, so the home page rows
    // can be built from the members it fills.
    void initTestCase();
    void homePageCardLandsInItsSlot_data();
    void homePageCardLandsInItsSlot();
    void homePageContents();
    void header_data();
    void header();
    void bannerId_data();
    void bannerId();
    void headerCopy_data();
    void headerCopy();
    void pagedListNumbers_data();
    void pagedListNumbers();
    void codesWithoutKind_data();
    void codesWithoutKind();
    void bodies_data();
    void bodies();
    void pageReply_data();
    void pageReply();

private:
    // The fixture as the reader sees it; filled in initTestCase and not changed afterwards.
    Business_Page m_home;
    // The same cards as raw JSON. An index means the same card here and in m_home.datas.
    QJsonArray m_homeCards;
};

// Parses the fixture twice, once with the reader under test and once with plain QJsonDocument, so
// that expectations do not come from the reader itself. A failure here makes QtTest skip the tests
// that depend on it.
void TestCardJson::initTestCase()
{
    const QByteArray body = Replies::fixture(QStringLiteral("home.json"));
    // The fixture helper returns empty bytes for an unreadable file, so this separates a missing
    // file from a parser failure.
    QVERIFY(!body.isEmpty());
    QVERIFY(parseNavInfoTabPageReplyData(body, m_home));
    m_homeCards = QJsonDocument::fromJson(body).object().value(QStringLiteral("datas")).toArray();
    // Equal sizes are what lets later tests use one index for both lists.
    QCOMPARE(m_home.datas.size(), m_homeCards.size());
}

// Makes one row for each card of the raw JSON, so the code a row expects is independent of the
// parsed record.
void TestCardJson::homePageCardLandsInItsSlot_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");

    // Collects the codes seen on the page for the coverage check after the loop.
    QSet<int> codes;
    for (int i = 0; i < m_homeCards.size(); ++i) {
        const QJsonObject cardDef = m_homeCards.at(i).toObject().value(QStringLiteral("card_def")).toObject();
        const int code = cardDef.value(QStringLiteral("card_type")).toInt();
        codes.insert(code);
        // The type code and the card's name go into the row name, so a failing row can be found in
        // the fixture.
        const QByteArray name = "code " + QByteArray::number(code) + " (" + cardDef.value(QStringLiteral("name")).toString().toUtf8() + ")";
        QTest::newRow(name.constData()) << i << code;
    }
    // The page shows every code the reader has a slot for.
    for (const CardSlots::Slot &slot : CardSlots::slots()) {
        // A new code in the slot table therefore also needs a card in home.json, or this check
        // fails.
        for (int code : slot.codes)
            QVERIFY2(codes.contains(code), qPrintable(QStringLiteral("home page lacks code %1").arg(code)));
    }
}

// Checks that a card fills the slot of its code and leaves the others alone.
void TestCardJson::homePageCardLandsInItsSlot()
{
    QFETCH(int, index);
    QFETCH(int, code);

    const CardDetailInfo &card = m_home.datas.at(index);
    QCOMPARE(card.card_def.card_type, code);
    // The fixture numbers its ids from one in page order: index 0 must be card-1. A card inserted
    // in the middle means renumbering those after it.
    QCOMPARE(card.card_def.id, QStringLiteral("card-%1").arg(index + 1));
    const CardSlots::Slot *slot = CardSlots::slotOf(code);
    // A code without a slot expects an empty list, meaning that the reader may not fill anything
    // for it.
    const QStringList expected = slot ? QStringList{QString::fromLatin1(slot->name)} : QStringList();
    // Comparing the whole list also catches a body that was written to a second slot.
    QCOMPARE(CardSlots::touchedSlots(card), expected);
    if (slot)
        QVERIFY(slot->filled(card));
}

// Spot checks of values in the fixture, chosen over several card types. List sizes are compared
// before at() is used, because QCOMPARE leaves the function on failure and at() must not get an
// index out of range.
void TestCardJson::homePageContents()
{
    QCOMPARE(m_home.current_page, 1);
    QCOMPARE(m_home.has_next_page, 0);
    // Finds the first card of a code and returns a copy. A code that is not on the page gives a
    // default card, so the comparisons that follow report the failure.
    auto cardOf = [this](int code) {
        for (const CardDetailInfo &card : std::as_const(m_home.datas)) {
            if (card.card_def.card_type == code)
                return card;
        }
        return CardDetailInfo();
    };

    const CardDetailInfo top = cardOf(1);
    QCOMPARE(top.card_def.supportPageTurning, 1);
    QCOMPARE(top.card_def.fontColor, QStringLiteral("#1F1F1F"));
    QCOMPARE(top.bigSliderChart.datas.size(), 3);
    const RotationChart_Data &banner = top.bigSliderChart.datas.at(0);
    QCOMPARE(banner.id, QStringLiteral("8800"));
    QCOMPARE(banner.uri, QStringLiteral("app_detail_info/1201"));
    QCOMPARE(banner.external_link_info.uri, QStringLiteral("https://games.example.invalid/play/harbour"));
    QCOMPARE(banner.external_link_info.reliant_apps.size(), 1);
    // The second banner carries no external link, and its link record must say so through
    // isEmpty().
    QVERIFY(top.bigSliderChart.datas.at(1).external_link_info.isEmpty());

    const CardDetailInfo ranking = cardOf(6);
    QCOMPARE(ranking.ranking.datas.size(), 10);
    QCOMPARE(ranking.ranking.card_def.is_show_order, 1);
    QCOMPARE(ranking.ranking.datas.at(2).package_name, QStringLiteral("com.lumenshot.capture:2"));
    QCOMPARE(ranking.ranking.datas.at(2).channelPkgMap.value(QStringLiteral("beta")).pkgVer, QStringLiteral("1.8.3+beta"));
    // This size is above 2147483647, so it would not survive a 32-bit int on the way.
    QCOMPARE(ranking.ranking.datas.at(8).file_size, Q_INT64_C(2831155200));

    const CardDetailInfo categories = cardOf(7);
    QCOMPARE(categories.totalCategory.datas.size(), 6);
    QCOMPARE(categories.totalCategory.datas.at(0).id, 3);
    QCOMPARE(categories.totalCategory.datas.at(0).sort_rule.size(), 2);
    QCOMPARE(categories.totalCategory.datas.at(0).sort_rule.at(1).uri, QStringLiteral("category/3?sort=new"));

    // The two paged lists have different page numbers, 1 with a next page and 2 without, so a
    // mix-up between categoryApps and appList would show.
    const CardDetailInfo office = cardOf(10);
    QCOMPARE(office.categoryApps.current_page, 1);
    QCOMPARE(office.categoryApps.has_next_page, 1);
    QCOMPARE(office.categoryApps.card_def.uri, QStringLiteral("category/3"));
    const CardDetailInfo picked = cardOf(11);
    QCOMPARE(picked.appList.current_page, 2);
    QCOMPARE(picked.appList.has_next_page, 0);
    // current_results belongs to the card itself, while the page numbers above are stored in the
    // list.
    QCOMPARE(picked.current_results, 5);
    QCOMPARE(picked.appList.datas.size(), 5);

    const CardDetailInfo edu = cardOf(30);
    QCOMPARE(edu.eduCloudPlatform.currentLocation.id, 11);
    QCOMPARE(edu.eduCloudPlatform.province.size(), 2);
    QCOMPARE(edu.eduCloudPlatform.province.at(1).uri, QStringLiteral("educloud/31"));

    const CardDetailInfo rating = cardOf(36);
    QCOMPARE(rating.scoreInfo.totalPerson, 96);
    QCOMPARE(rating.scoreInfo.myScore, 4);
    QCOMPARE(rating.scoreInfo.scoreLevel.size(), 3);
    QCOMPARE(rating.card_def.name, QStringLiteral("Ratings"));

    QCOMPARE(cardOf(15).pageTitle.font_size, 20);
    QCOMPARE(cardOf(16).searchNoResult.word, QStringLiteral("No applications yet"));
    QCOMPARE(cardOf(34).detailsPage.package_name, QStringLiteral("org.inkmark.editor:2"));
    QCOMPARE(cardOf(8).detailsPage.name, QStringLiteral("Quietforge IDE"));
}

// Rows for the card_def rules. The columns after the JSON hold the expected header; 50 for
// page_results and -1 for the two card_config values mean that the key was not sent.
void TestCardJson::header_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("pageResults");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("isShowOrder");
    QTest::addColumn<QString>("name");

    // A row count below one is replaced by 3, as this row and the next show; a positive one is
    // kept.
    QTest::newRow("max_rows 0 becomes 3") << QByteArray(R"({"card_def":{"max_rows":0}})") << 3 << 50 << -1 << -1 << QString();
    QTest::newRow("max_rows negative becomes 3") << QByteArray(R"({"card_def":{"max_rows":-2}})") << 3 << 50 << -1 << -1
                                                 << QString();
    QTest::newRow("max_rows 7 kept") << QByteArray(R"({"card_def":{"max_rows":7}})") << 7 << 50 << -1 << -1 << QString();
    QTest::newRow("card_def without max_rows") << QByteArray(R"({"card_def":{"name":"Top"}})") << 3 << 50 << -1 << -1
                                               << QStringLiteral("Top");
    // Without card_def the fallback to 3 does not run, so max_rows stays at its initial 0.
    QTest::newRow("no card_def keeps the initial header") << QByteArray(R"({"datas":[]})") << 0 << 50 << -1 << -1
                                                          << QString();
    // An array counts as a card_def that is present but has no keys: max_rows becomes 3, and the 7
    // inside the array is not found.
    QTest::newRow("card_def an array") << QByteArray(R"({"card_def":[{"max_rows":7}]})") << 3 << 50 << -1 << -1
                                       << QString();
    // A key of the wrong type is not the same as a missing one: the text "12" gives 0, where
    // leaving the key out keeps 50.
    QTest::newRow("page_results as text sets 0") << QByteArray(R"({"card_def":{"max_rows":2,"page_results":"12"}})") << 2
                                                 << 0 << -1 << -1 << QString();
    QTest::newRow("card_config read")
        << QByteArray(R"({"card_def":{"max_rows":1,"page_results":8,"card_config":{"fontSize":18,"is_show_order":1}}})")
        << 1 << 8 << 18 << 1 << QString();
    // The same distinction inside card_config: text and null both give 0, while absent keys leave
    // -1.
    QTest::newRow("card_config keys of the wrong type")
        << QByteArray(R"({"card_def":{"max_rows":1,"card_config":{"fontSize":"18","is_show_order":null}}})") << 1 << 50
        << 0 << 0 << QString();
    // fontSize is looked up inside card_config, so the 18 placed directly in card_def has no
    // effect.
    QTest::newRow("keys outside card_config are not its keys")
        << QByteArray(R"({"card_def":{"max_rows":1,"fontSize":18}})") << 1 << 50 << -1 << -1 << QString();
}

void TestCardJson::header()
{
    QFETCH(QByteArray, card);
    QFETCH(int, maxRows);
    QFETCH(int, pageResults);
    QFETCH(int, fontSize);
    QFETCH(int, isShowOrder);
    QFETCH(QString, name);

    const CardType header = readCard(card).card_def;
    QCOMPARE(header.max_rows, maxRows);
    QCOMPARE(header.page_results, pageResults);
    QCOMPARE(header.fontSize, fontSize);
    QCOMPARE(header.is_show_order, isShowOrder);
    QCOMPARE(header.name, name);
}

// Rows for turning a banner's id into text. A text is kept, and a whole number that fits an int is
// written in decimal.
void TestCardJson::bannerId_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("id");

    QTest::newRow("text kept") << QByteArray(R"({"id":"b-17"})") << QStringLiteral("b-17");
    QTest::newRow("number 42") << QByteArray(R"({"id":42})") << QStringLiteral("42");
    QTest::newRow("negative number") << QByteArray(R"({"id":-7})") << QStringLiteral("-7");
    // 4.5 is not a whole number and has no int value, so the id becomes "0" and not "4" or "5".
    QTest::newRow("fraction 4.5") << QByteArray(R"({"id":4.5})") << QStringLiteral("0");
    // 3000000000 is above the largest int, 2147483647, and ends as "0" too.
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"id":3000000000})") << QStringLiteral("0");
    QTest::newRow("null") << QByteArray(R"({"id":null})") << QStringLiteral("0");
    QTest::newRow("true") << QByteArray(R"({"id":true})") << QStringLiteral("0");
    QTest::newRow("array") << QByteArray(R"({"id":[1]})") << QStringLiteral("0");
    // A missing key leaves the id empty, whereas null in the row above gives "0".
    QTest::newRow("absent") << QByteArray(R"({"uri":"tab/x"})") << QString();
}

// Puts the item alone into the body of a code 1 card and reads the id back from its single banner.
void TestCardJson::bannerId()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, id);

    const CardDetailInfo card = readCard(1, "[" + item + "]");
    QCOMPARE(card.bigSliderChart.datas.size(), 1);
    QCOMPARE(card.bigSliderChart.datas.at(0).id, id);
}

// Rows for which type codes copy the card's header into their slot, and whether that depends on a
// body being there.
void TestCardJson::headerCopy_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<bool>("copied");

    const QByteArray banners = R"([{"id":"b"}])";
    QTest::newRow("code 1 with body") << 1 << banners << true;
    QTest::newRow("code 1 without body") << 1 << QByteArray() << false;
    // The presence of datas decides, not its type: an object where a list belongs still brings the
    // header along.
    QTest::newRow("code 1 with a body of the wrong type") << 1 << QByteArray("{}") << true;
    // Codes 32 and 33 do not copy the header even with a body, unlike 20 and 28 in the rows after
    // them.
    QTest::newRow("code 32 with body") << 32 << banners << false;
    QTest::newRow("code 33 with body") << 33 << banners << false;
    QTest::newRow("code 20 with body") << 20 << banners << true;
    QTest::newRow("code 28 with body") << 28 << banners << true;
    QTest::newRow("code 4 with body") << 4 << kApps << true;
    QTest::newRow("code 4 without body") << 4 << QByteArray() << false;
    QTest::newRow("code 19 without body") << 19 << QByteArray() << false;
    QTest::newRow("code 7 without body") << 7 << QByteArray() << false;
    QTest::newRow("code 7 with body") << 7 << QByteArray(R"([{"id":3}])") << true;
    QTest::newRow("code 8 without body") << 8 << QByteArray() << false;
    QTest::newRow("code 34 with body") << 34 << QByteArray(R"({"id":"1201"})") << true;
    // From here to code 30 the header is copied although there is no body.
    QTest::newRow("code 13 without body") << 13 << QByteArray() << true;
    QTest::newRow("code 14 without body") << 14 << QByteArray() << true;
    QTest::newRow("code 15 without body") << 15 << QByteArray() << true;
    QTest::newRow("code 16 without body") << 16 << QByteArray() << true;
    QTest::newRow("code 29 without body") << 29 << QByteArray() << true;
    QTest::newRow("code 30 without body") << 30 << QByteArray() << true;
    // A rating keeps its header on the card alone, even when its body is read.
    QTest::newRow("code 36 with body") << 36 << QByteArray(R"({"totalPerson":3})") << false;
}

// Compares the header inside the slot with the one on the card, which must be read in either case.
void TestCardJson::headerCopy()
{
    QFETCH(int, code);
    QFETCH(QByteArray, datas);
    QFETCH(bool, copied);

    const CardDetailInfo card = readCard(code, datas);
    // The result of slotOf is used without a null check, so a row's code must be one that has a
    // slot.
    const CardType &slotHeader = CardSlots::slotOf(code)->header(card);
    QCOMPARE(card.card_def.card_type, code);
    // An uncopied header still has its initial values: type 0, no id and max_rows 0. A copied one
    // shows max_rows 3, because readCard sends no row count and the fallback has already been
    // applied.
    QCOMPARE(slotHeader.card_type, copied ? code : 0);
    QCOMPARE(slotHeader.id, copied ? QStringLiteral("c") : QString());
    QCOMPARE(slotHeader.max_rows, copied ? 3 : 0);
}

// Rows for the page numbers of the two paged lists, codes 10 and 11.
void TestCardJson::pagedListNumbers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("numbers");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<int>("hasNextPage");

    // Both codes get the same four rows, which holds them to the same rules. The numbers text
    // begins with a comma because it is placed right after the body.
    for (int code : {10, 11}) {
        const QByteArray prefix = "code " + QByteArray::number(code) + ": ";
        QTest::newRow(QByteArray(prefix + "no page numbers").constData()) << code << QByteArray() << 1 << 0;
        // true is not a number, so it counts as no next page. Likewise the text "3" below does not
        // become page 3 but falls back to page 1.
        QTest::newRow(QByteArray(prefix + "has_next_page true").constData()) << code << QByteArray(R"(,"has_next_page":true)") << 1 << 0;
        QTest::newRow(QByteArray(prefix + "page numbers given").constData()) << code << QByteArray(R"(,"current_page":3,"has_next_page":1)") << 3 << 1;
        QTest::newRow(QByteArray(prefix + "current_page as text").constData()) << code << QByteArray(R"(,"current_page":"3")") << 1 << 0;
    }
}

void TestCardJson::pagedListNumbers()
{
    QFETCH(int, code);
    QFETCH(QByteArray, numbers);
    QFETCH(int, currentPage);
    QFETCH(int, hasNextPage);

    // Built by hand and not with the code and body helper, because the page numbers stand beside
    // card_def and datas, not inside the body.
    const CardDetailInfo card =
        readCard(R"({"card_def":{"card_type":)" + QByteArray::number(code) + R"(},"datas":)" + kApps + numbers + "}");
    const bool category = code == 10;
    // The code selects which list to look at: 10 fills categoryApps, 11 fills appList.
    QCOMPARE(category ? card.categoryApps.current_page : card.appList.current_page, currentPage);
    QCOMPARE(category ? card.categoryApps.has_next_page : card.appList.has_next_page, hasNextPage);
    QCOMPARE((category ? card.categoryApps.datas : card.appList.datas).size(), 2);
}

// Codes the reader has no slot for, among them zero, a negative one and gaps between the known
// codes.
void TestCardJson::codesWithoutKind_data()
{
    QTest::addColumn<int>("code");

    for (int code : {0, 9, 17, 21, 24, 27, 31, 37, 40, -1})
        QTest::newRow(QByteArray("code " + QByteArray::number(code)).constData()) << code;
}

// An unknown code must not discard the card: header and current_results are still read, and the
// body is ignored even though it is a valid application list.
void TestCardJson::codesWithoutKind()
{
    QFETCH(int, code);

    const CardDetailInfo card = readCard(R"({"card_def":{"card_type":)" + QByteArray::number(code) + R"(,"name":"n"},)"
                                         R"("current_results":4,"datas":)" + kApps + "}");
    QCOMPARE(card.card_def.card_type, code);
    QCOMPARE(card.card_def.name, QStringLiteral("n"));
    QCOMPARE(card.current_results, 4);
    QCOMPARE(CardSlots::touchedSlots(card), QStringList());
}

// Rows for how bodies of several kinds are read, mainly when parts are missing or have the wrong
// type. The expected texts must match the format that bodies() builds, including its spaces.
void TestCardJson::bodies_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<QStringList>("read"); // what the slot holds, as texts

    // An element that is no object keeps its place as an empty record, so the list has three
    // entries and not two.
    QTest::newRow("application list with a text element")
        << 4 << QByteArray(R"([{"name":"a"},"x",{"name":"b"}])") << QStringList{"a", "", "b"};
    QTest::newRow("application list an object") << 12 << QByteArray(R"({"name":"a"})") << QStringList();
    // The number 2 among the sort rules becomes a rule without a name, shown as " ,", and the
    // number 5 becomes a category with id 0 and no name, shown as "0 ".
    QTest::newRow("categories with a number element")
        << 7 << QByteArray(R"([{"id":3,"name":"Office","sort_rule":[{"name":"Newest","uri":"u"},2]},5])")
        << QStringList{"3 Office Newest, ,", "0 "};
    QTest::newRow("sort choices") << 29 << QByteArray(R"([{"name":"Hot","uri":"s=hot"},{"uri":1}])")
                                  << QStringList{"Hot s=hot", " "};
    // A missing font_size gives 24, but one of the wrong type gives 0, as the next row shows.
    QTest::newRow("page title without font size") << 15 << QByteArray(R"({"name":"Games","isHover":1})")
                                                   << QStringList{"Games 24 1"};
    QTest::newRow("page title with font size as text") << 15 << QByteArray(R"({"font_size":"20"})")
                                                       << QStringList{" 0 0"};
    // Without currentLocation the id stays -1, and a list sent as text, here nation, is read as
    // empty.
    QTest::newRow("education cloud without current location")
        << 30 << QByteArray(R"({"locationDefs":{"all":[{"id":0,"name":"All"}],"nation":"x"}})")
        << QStringList{"-1", "all 0 All", "nation", "province"};
    // The location without a name shows as " 11 " and the number 3 as " -1 ", which explains the
    // two spaces between them.
    QTest::newRow("education cloud locations")
        << 30 << QByteArray(R"({"currentLocation":{"id":11,"name":"Beijing"},"locationDefs":{"province":[{"id":11},3]}})")
        << QStringList{"11 Beijing", "all", "nation", "province 11  -1 "};
    // The text "96" is not accepted as a person count and gives 0. The empty level still counts,
    // as 0:0.
    QTest::newRow("rating levels")
        << 36 << QByteArray(R"({"totalScore":41,"totalPerson":"96","scoreLevel":[{"star":5,"persons":50},{}]})")
        << QStringList{"41 0 0", "5:50 0:0"};
    QTest::newRow("words of the wrong type") << 14 << QByteArray(R"({"name":1,"desc":"d"})") << QStringList{" d"};
}

// Turns the slot of the row's code into short texts, so one comparison covers records of different
// types.
void TestCardJson::bodies()
{
    QFETCH(int, code);
    QFETCH(QByteArray, datas);
    QFETCH(QStringList, read);

    const CardDetailInfo card = readCard(code, datas);
    QStringList shown;
    switch (code) {
    case 4:
    case 12:
        for (const AppBriefInfo &app : (code == 4 ? card.hotRecommendationSmall.datas : card.essentialSoftwares.datas))
            shown.append(app.name);
        break;
    case 7:
        for (const Total_Category &category : card.totalCategory.datas) {
            QString text = QString::number(category.id) + u' ' + category.name;
            // The comma after each name keeps a rule without a name visible in the text.
            for (const CategorySort_Data &rule : category.sort_rule)
                text += u' ' + rule.name + u',';
            shown.append(text);
        }
        break;
    case 29:
        for (const CategorySort_Data &choice : card.categorySort.datas)
            shown.append(choice.name + u' ' + choice.uri);
        break;
    case 15:
        shown.append(QStringLiteral("%1 %2 %3").arg(card.pageTitle.name).arg(card.pageTitle.font_size).arg(card.pageTitle.isHover));
        break;
    case 14:
        shown.append(card.word.name + u' ' + card.word.desc);
        break;
    case 30: {
        const EduCloudPlatform_Card &edu = card.eduCloudPlatform;
        // Trimming removes the space left behind when the location has no name, so the text is
        // "-1" and not "-1 ".
        shown.append((QString::number(edu.currentLocation.id) + u' ' + edu.currentLocation.name).trimmed());
        // Writes a list as its label followed by id and name of each location; an empty list
        // leaves just the label.
        auto list = [](const char *name, const QList<EduCloudPlatform_Location_Def> &locations) {
            QString text = QString::fromLatin1(name);
            for (const EduCloudPlatform_Location_Def &location : locations)
                text += QStringLiteral(" %1 %2").arg(location.id).arg(location.name);
            return text;
        };
        shown << list("all", edu.all) << list("nation", edu.nation) << list("province", edu.province);
        break;
    }
    case 36: {
        const ScoreInfo &score = card.scoreInfo;
        shown.append(QStringLiteral("%1 %2 %3").arg(score.totalScore).arg(score.totalPerson).arg(score.myScore));
        QStringList levels;
        for (const ScoreStar &star : score.scoreLevel)
            levels.append(QStringLiteral("%1:%2").arg(star.star).arg(star.persons));
        shown.append(levels.join(u' '));
        break;
    }
    default:
        // A new row with a code that has no case above fails here with a clear message, not with a
        // comparison against an empty list.
        QFAIL("no view of this code");
    }
    QCOMPARE(shown, read);
}

// Rows for whole replies: whether the reply is accepted, what reaches the page, and how the
// expected warning begins. An empty warning means that none may be logged.
void TestCardJson::pageReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QString>("warning");

    // A body that is not a list does not make the reply fail; it is accepted with no cards.
    QTest::newRow("datas an object") << Replies::accepted(R"({"card_def":{"card_type":1}})") << true << 0 << 0 << QString();
    // The number 7, the empty object and the unknown code 99 each yield a card, so four elements
    // give four cards.
    QTest::newRow("every element a card")
        << Replies::accepted(R"([{"card_def":{"card_type":4}},7,{},{"card_def":{"card_type":99}}])",
                             R"(,"current_page":2,"has_next_page":1)")
        << true << 4 << 2 << QString();
    QTest::newRow("page numbers of the wrong type") << Replies::accepted("[]", R"(,"current_page":"2")") << true << 0 << 0
                                                    << QString();
    // A blank body is refused silently, while text that is not JSON is refused with a warning.
    QTest::newRow("white space only") << QByteArray("\n\n") << false << 0 << 0 << QString();
    QTest::newRow("not JSON") << QByteArray("Service Unavailable") << false << 0 << 0
                              << QStringLiteral("Parse NavInfoTabPage failed:");
    // A refused envelope must leave the page untouched: neither the card nor current_page 3 may
    // get through.
    QTest::newRow("envelope refused") << QByteArray(R"({"status":500,"datas":[{}],"current_page":3})") << false << 0 << 0
                                      << QStringLiteral("parseNavInfoTabPageReplyData failed: 500");
}

// Checks the return value, the page and the log output of one parse together.
void TestCardJson::pageReply()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(int, cards);
    QFETCH(int, currentPage);
    QFETCH(QString, warning);

    // Has to exist before the parser is called, or the warnings would not be captured.
    MessageCapture capture;
    Business_Page page;
    QCOMPARE(parseNavInfoTabPageReplyData(body, page), accepted);
    QCOMPARE(page.datas.size(), cards);
    QCOMPARE(page.current_page, currentPage);
    const QStringList warnings = Replies::warnings(capture);
    // Exactly one warning or none, so a failure that is logged twice is caught as well.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCardJson)
#include "tst_cardjson.moc"
