/*
 * Checks how the body of an application detail card is read, from the package key and 64-bit sizes
 * to screenshots, tags, channels and nested lists. Most tests wrap a body in a card through
 * readDetail and look at the detailsPage member; detailPage reads a complete fixture reply
 * instead. One test sends the same number through several reply parsers, because a size has to
 * come out equal whichever of them reads it. Rows with missing keys and rows with keys of the
 * wrong type stand side by side, since the two often give different values.
 */
#include "cardslots.h"
#include "replies.h"
#include "services/catalogue/cardjson.h"
#include "services/catalogue/listjson.h"
#include "services/catalogue/packagecheckjson.h"

#include <QJsonDocument>
#include <QtTest>

using namespace CatalogueJson;
using namespace StoreService;

namespace {

// A type 34 card with the body `datas`, or without a body when it is empty.
CardDetailInfo readDetail(const QByteArray &datas, int code = 34)
{
    // card_def is closed here but the card is not; its last brace is added at the parse call,
    // after the optional body.
    QByteArray json = R"({"card_def":{"id":"detail","card_type":)" + QByteArray::number(code) + R"(,"uri":"app_detail_info/7"})";
    if (!datas.isEmpty())
        json += R"(,"datas":)" + datas;
    CardDetailInfo card;
    parseCardDetailInfoByJsonObj(QJsonDocument::fromJson(json + "}").object(), card);
    return card;
}

} // namespace

// The fixture page comes first, then the rules of single fields, then the behaviour shared between
// readers.
class TestDetailCardJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailPage();
    void bothCodesShareTheRules_data();
    void bothCodesShareTheRules();
    void packageKey_data();
    void packageKey();
    void sizes_data();
    void sizes();
    void screenshots_data();
    void screenshots();
    void tags_data();
    void tags();
    void channels_data();
    void channels();
    void sixtyFourBitFieldsOfEveryReader_data();
    void sixtyFourBitFieldsOfEveryReader();
    void bodyMissingOrOfTheWrongType();
    void listsOfOtherRecords();
};

// Reads a full detail page of three cards: the application, its rating and a list of
// recommendations. Values are compared with what detail.json holds, so the two must be changed
// together.
void TestDetailCardJson::detailPage()
{
    Business_Page page;
    QVERIFY(parseNavInfoTabPageReplyData(Replies::fixture(QStringLiteral("detail.json")), page));
    QCOMPARE(page.datas.size(), 3);
    // The exact lists show that a card fills one slot: the rating inside the detail body, for
    // example, must not also appear in the card's own rating slot.
    QCOMPARE(CardSlots::touchedSlots(page.datas.at(0)), QStringList{"application detail"});
    QCOMPARE(CardSlots::touchedSlots(page.datas.at(1)), QStringList{"rating"});
    QCOMPARE(CardSlots::touchedSlots(page.datas.at(2)), QStringList{"small recommendation"});

    const DetailsPage_Card &detail = page.datas.at(0).detailsPage;
    QCOMPARE(detail.card_def.card_type, 34);
    QCOMPARE(detail.card_def.uri, QStringLiteral("app_detail_info/1201"));
    QCOMPARE(detail.id, QStringLiteral("1201"));
    QCOMPARE(detail.appid, 1201);
    QCOMPARE(detail.package_name, QStringLiteral("org.inkmark.editor:2"));
    QCOMPARE(detail.package_version, QStringLiteral("4.2.1-1"));
    QCOMPARE(detail.file_size, Q_INT64_C(18734592)); // sent as text
    // Above 4294967296, so the count needs more than 32 bits.
    QCOMPARE(detail.down_count, Q_INT64_C(5123456789));
    QCOMPARE(detail.category_id, 3);
    QCOMPARE(detail.category_name, QStringLiteral("Office"));
    QCOMPARE(detail.devid, 310);
    QCOMPARE(detail.dev_name, QStringLiteral("Inkmark Team"));
    QCOMPARE(detail.email, QStringLiteral("support@editor.example.invalid"));
    QCOMPARE(detail.app_source_label, 2);
    QCOMPARE(detail.supportWayland, 1);
    QVERIFY(detail.desc_info.contains(QStringLiteral("wareloft://orvane-home-wareloft-client?")));
    QCOMPARE(detail.pkgInstallMode, 2);
    QCOMPARE(detail.did, QStringLiteral("dev-310"));
    QCOMPARE(detail.is_forced_update, 0);

    // Sizes are compared before elements are accessed, since a failed QCOMPARE returns before at()
    // could go out of range.
    QCOMPARE(detail.screenshots.size(), 4);
    QCOMPARE(detail.screenshots.at(3).sort, 3);
    QCOMPARE(detail.screenshots.at(3).image_mode, 2);
    QCOMPARE(detail.bundle_apps.size(), 1);
    QCOMPARE(detail.bundle_apps.at(0).appid, 6201);
    QCOMPARE(detail.bundle_apps.at(0).pkgInstallMode, 2);
    QCOMPARE(detail.score_info.totalPerson, 1287);
    QCOMPARE(detail.score_info.scoreLevel.size(), 5);
    QCOMPARE(detail.score_info.card_def.card_type, 0); // a rating inside the detail has no header
    QCOMPARE(detail.related_recommend_apps.size(), 3);
    QCOMPARE(detail.related_recommend_apps.at(0).name, QStringLiteral("Tidewave Player"));
    QCOMPARE(detail.tag_names, (QStringList{"editor", "markdown"}));
    QCOMPARE(detail.appTagInfos.size(), 2);
    QCOMPARE(detail.appTagInfos.at(1).uri, QStringLiteral("tagApps/23"));
    QCOMPARE(detail.channelPkgMap.size(), 2);
    // The package size inside a channel entry goes through a 64-bit field as well.
    QCOMPARE(detail.channelPkgMap.value(QStringLiteral("beta")).pkgSize, Q_INT64_C(18738688));
    // The channel list is also kept as compact JSON text, so no formatting spaces of the reply may
    // remain in it.
    QVERIFY(!detail.channelPkgs.contains(u' '));

    const CardDetailInfo &rating = page.datas.at(1);
    QCOMPARE(rating.card_def.name, QStringLiteral("Ratings and comments"));
    QCOMPARE(rating.scoreInfo.myScore, 5);
    // A rating card of its own leaves the header in its slot empty too; the name checked above
    // comes from the card.
    QCOMPARE(rating.scoreInfo.card_def.card_type, 0);
}

// Two type codes are read into the same detailsPage member.
void TestDetailCardJson::bothCodesShareTheRules_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("card page detail 34") << 34;
    QTest::newRow("fixed-layout detail 8") << 8;
}

// A small body is enough to show that the codes agree on the package key, the screenshots and the
// copied header.
void TestDetailCardJson::bothCodesShareTheRules()
{
    QFETCH(int, code);

    // The empty screenshot object still counts as one entry, and the missing install mode makes
    // the key end in ":1".
    const CardDetailInfo card = readDetail(R"({"package_name":"editor","screenshots":[{}]})", code);
    QCOMPARE(card.detailsPage.package_name, QStringLiteral("editor:1"));
    QCOMPARE(card.detailsPage.screenshots.size(), 1);
    QCOMPARE(card.detailsPage.card_def.card_type, code);
    QCOMPARE(CardSlots::touchedSlots(card), QStringList{"application detail"});
}

// Rows for the package key, which is the package name, a colon and the install mode: "editor" with
// mode 2 gives "editor:2".
void TestDetailCardJson::packageKey_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<QString>("key");

    QTest::newRow("editor in format 2") << QByteArray(R"({"package_name":"editor","pkgInstallMode":2})")
                                        << QStringLiteral("editor:2");
    // Without pkgInstallMode the mode is 1.
    QTest::newRow("editor without a format") << QByteArray(R"({"package_name":"editor"})") << QStringLiteral("editor:1");
    // A name that already carries a suffix is kept, so mode 2 does not turn it into "editor:3:2"
    // or "editor:2".
    QTest::newRow("editor:3 unchanged") << QByteArray(R"({"package_name":"editor:3","pkgInstallMode":2})")
                                        << QStringLiteral("editor:3");
    // No name means no key: the result is empty and not ":2". The same goes for an absent name and
    // one that is a number.
    QTest::newRow("empty name") << QByteArray(R"({"package_name":"","pkgInstallMode":2})") << QString();
    QTest::newRow("name absent") << QByteArray(R"({"pkgInstallMode":2})") << QString();
    QTest::newRow("name a number") << QByteArray(R"({"package_name":12})") << QString();
}

// The key replaces the plain name in package_name, so that is the field to compare.
void TestDetailCardJson::packageKey()
{
    QFETCH(QByteArray, datas);
    QFETCH(QString, key);

    QCOMPARE(readDetail(datas).detailsPage.package_name, key);
}

// Rows for file_size and down_count, which may arrive as numbers or as numeric texts.
void TestDetailCardJson::sizes_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("downCount");

    QTest::newRow("numbers") << QByteArray(R"({"file_size":2048,"down_count":77})") << qint64(2048) << qint64(77);
    QTest::newRow("numeric texts") << QByteArray(R"({"file_size":"2048","down_count":"77"})") << qint64(2048) << qint64(77);
    // 5368709120 is 5 times 1024 cubed; both values here exceed 32 bits, one sent as text and one
    // as a number.
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"file_size":"5368709120","down_count":9000000000})")
                                    << Q_INT64_C(5368709120) << Q_INT64_C(9000000000);
    // Unreadable text and null both give 0, the same as an absent key.
    QTest::newRow("texts that are no number") << QByteArray(R"({"file_size":"big","down_count":null})") << qint64(0)
                                              << qint64(0);
    QTest::newRow("absent") << QByteArray("{}") << qint64(0) << qint64(0);
}

// Both fields are checked in one go because they follow the same rule.
void TestDetailCardJson::sizes()
{
    QFETCH(QByteArray, datas);
    QFETCH(qint64, fileSize);
    QFETCH(qint64, downCount);

    const DetailsPage_Card detail = readDetail(datas).detailsPage;
    QCOMPARE(detail.file_size, fileSize);
    QCOMPARE(detail.down_count, downCount);
}

// Rows for screenshots, shown as url, sort and image mode.
void TestDetailCardJson::screenshots_data()
{
    QTest::addColumn<QByteArray>("shots");
    QTest::addColumn<QStringList>("read"); // url sort mode

    // A missing sort gives -1 and a missing image_mode gives 1. An explicit 0, as in the next row,
    // is kept.
    QTest::newRow("without sort and image_mode") << QByteArray(R"([{"screenshot_url":"a.png"}])") << QStringList{"a.png -1 1"};
    QTest::newRow("given") << QByteArray(R"([{"screenshot_url":"a.png","sort":2,"image_mode":0}])")
                           << QStringList{"a.png 2 0"};
    // A plain string is not taken as the url; it becomes an entry with the initial values. The
    // text "2" for sort gives 0, not -1, because the key is there but has the wrong type.
    QTest::newRow("element of another kind") << QByteArray(R"(["a.png",{"sort":"2"}])") << QStringList{" -1 1", " 0 1"};
    QTest::newRow("not an array") << QByteArray(R"({"screenshot_url":"a.png"})") << QStringList();
}

// Puts the list into a detail body and turns the resulting records into texts.
void TestDetailCardJson::screenshots()
{
    QFETCH(QByteArray, shots);
    QFETCH(QStringList, read);

    QStringList shown;
    // The range is a direct member of the returned card, which keeps that temporary alive for the
    // whole loop. Putting a call that returns a reference in between would lose this before C++23.
    for (const ScreenShot &shot : readDetail(R"({"screenshots":)" + shots + "}").detailsPage.screenshots)
        shown.append(QStringLiteral("%1 %2 %3").arg(shot.screenshot_url).arg(shot.sort).arg(shot.image_mode));
    QCOMPARE(shown, read);
}

// Rows for the two tag lists: tag_names holds plain texts, appTagInfos holds records with id, name
// and uri.
void TestDetailCardJson::tags_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("infos"); // id name uri

    // The number 4 becomes an empty text and is not dropped, so positions in the list stay as
    // sent.
    QTest::newRow("a string and a number") << QByteArray(R"({"tag_names":["office",4]})") << QStringList{"office", ""}
                                           << QStringList();
    // A single string is not treated as a list of one.
    QTest::newRow("tag_names a single string") << QByteArray(R"({"tag_names":"office"})") << QStringList() << QStringList();
    QTest::newRow("tag info without tagId") << QByteArray(R"({"appTagInfos":[{"tagName":"office","uri":"tagApps/3"}]})")
                                            << QStringList() << QStringList{"-1 office tagApps/3"};
    // The number 3 gives a record with id -1 and no texts, shown as "-1  "; the object with just
    // an id gives "5  ".
    QTest::newRow("tag info of another kind") << QByteArray(R"({"appTagInfos":[3,{"tagId":5}]})") << QStringList()
                                              << QStringList{"-1  ", "5  "};
    QTest::newRow("appTagInfos an object") << QByteArray(R"({"appTagInfos":{"tagId":5}})") << QStringList()
                                           << QStringList();
}

// The names are compared directly, the records by way of a text for each.
void TestDetailCardJson::tags()
{
    QFETCH(QByteArray, datas);
    QFETCH(QStringList, names);
    QFETCH(QStringList, infos);

    const DetailsPage_Card detail = readDetail(datas).detailsPage;
    QCOMPARE(detail.tag_names, names);
    QStringList shown;
    // Name and uri go into one arg() call, so a percent sign in the name cannot be mistaken for
    // the place of the uri.
    for (const AppTagInfo &tag : detail.appTagInfos)
        shown.append(QStringLiteral("%1 %2 %3").arg(tag.tagId).arg(tag.tagName, tag.uri));
    QCOMPARE(shown, infos);
}

// Rows for channelPkgs, which is kept in two forms: as JSON text in channelPkgs and as a map by
// channel name in channelPkgMap.
void TestDetailCardJson::channels_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("channels");

    // White space disappears and the keys come out sorted, as QJsonObject stores them: pkgSize
    // moves before pkgVer.
    QTest::newRow("one channel, spaced out")
        << QByteArray("{\"channelPkgs\": [ {\"pkgChannel\" : \"beta\",\n \"pkgVer\": \"2.0\", \"pkgSize\": 12} ] }")
        << QStringLiteral(R"([{"pkgChannel":"beta","pkgSize":12,"pkgVer":"2.0"}])") << QStringList{"beta"};
    QTest::newRow("empty array") << QByteArray(R"({"channelPkgs":[]})") << QStringLiteral("[]") << QStringList();
    // A text is not parsed a second time, even if it contains a valid list; it reads as an empty
    // array. An absent key, by contrast, leaves the text empty.
    QTest::newRow("text instead of an array")
        << QByteArray(R"({"channelPkgs":"[{\"pkgChannel\":\"beta\"}]"})") << QStringLiteral("[]") << QStringList();
    QTest::newRow("absent") << QByteArray(R"({"name":"x"})") << QString() << QStringList();
    // The text keeps all three elements, including the number 7, but the map has a single entry
    // for "s", holding version 2.
    QTest::newRow("later entry of a channel wins")
        << QByteArray(R"({"channelPkgs":[{"pkgChannel":"s","pkgVer":"1"},{"pkgChannel":"s","pkgVer":"2"},7]})")
        << QStringLiteral(R"([{"pkgChannel":"s","pkgVer":"1"},{"pkgChannel":"s","pkgVer":"2"},7])") << QStringList{"s"};
}

// Checks the text and the map of the same reply side by side.
void TestDetailCardJson::channels()
{
    QFETCH(QByteArray, datas);
    QFETCH(QString, text);
    QFETCH(QStringList, channels);

    const DetailsPage_Card detail = readDetail(datas).detailsPage;
    QCOMPARE(detail.channelPkgs, text);
    QCOMPARE(detail.channelPkgMap.keys(), channels);
    // Just the row with the repeated channel uses the name "s"; here the version tells which entry
    // survived.
    if (channels.contains(QStringLiteral("s")))
        QCOMPARE(detail.channelPkgMap.value(QStringLiteral("s")).pkgVer, QStringLiteral("2"));
}

// Rows with one JSON value and the qint64 it has to become in whichever field it is placed.
void TestDetailCardJson::sixtyFourBitFieldsOfEveryReader_data()
{
    // A size or count as the server may write it; the same in every field.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("read");

    // A double cannot hold this number and would round it up to 2 to the power of 63, one past the
    // range, so it has to be read as an integer.
    QTest::newRow("qint64's largest") << QByteArray("9223372036854775807") << Q_INT64_C(9223372036854775807);
    QTest::newRow("9.2e18") << QByteArray("9.2e18") << Q_INT64_C(9200000000000000000);
    QTest::newRow("1e18") << QByteArray("1e18") << Q_INT64_C(1000000000000000000);
    QTest::newRow("whole fraction past 32 bits") << QByteArray("5368709120.0") << Q_INT64_C(5368709120);
    // Fractions are rounded and not cut off: 1.5 gives 2.
    QTest::newRow("fraction, rounded") << QByteArray("1.5") << qint64(2);
    QTest::newRow("minus one") << QByteArray("-1") << qint64(-1);
    QTest::newRow("numeric text") << QByteArray(R"("12")") << qint64(12);
    QTest::newRow("numeric text of 64 bits") << QByteArray(R"("9200000000000000000")")
                                             << Q_INT64_C(9200000000000000000);
    // The largest qint64 is about 9.22e18. 9.3e18 lies above it and gives 0, while the 9.2e18
    // further up still fits.
    QTest::newRow("past qint64") << QByteArray("9.3e18") << qint64(0);
    // The exponent form is accepted as a JSON number but not inside a text, so the same value
    // gives 0 here.
    QTest::newRow("text with an exponent") << QByteArray(R"("9.2e18")") << qint64(0);
}

// Places the value in a detail card, its channel, a related application, a ranking, a paged list
// and a plain record list, then expects the same result from each.
void TestDetailCardJson::sixtyFourBitFieldsOfEveryReader()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, read);

    // The value is inserted as raw JSON; a row that wants a text brings its own quotes.
    const QByteArray app = R"({"package_name":"moss","file_size":)" + value + R"(,"downCount":)" + value + "}";
    const QByteArray detail = R"({"card_def":{"id":"d","card_type":34},"datas":{"file_size":)" + value
        + R"(,"down_count":)" + value + R"(,"channelPkgs":[{"pkgChannel":"s","pkgSize":)" + value
        + R"(}],"related_recommend_apps":[)" + app + "]}}";
    const QByteArray ranking = R"({"card_def":{"id":"r","card_type":6},"datas":[)" + app + "]}";
    Business_Page page;
    // One reply carries both cards, so the page reader is tested on the detail and the ranking in
    // one pass.
    QVERIFY(parseNavInfoTabPageReplyData(Replies::accepted("[" + detail + "," + ranking + "]"), page));
    QCOMPARE(page.datas.size(), 2);
    const DetailsPage_Card &read34 = page.datas.at(0).detailsPage;
    QCOMPARE(read34.file_size, read);
    QCOMPARE(read34.down_count, read);
    QCOMPARE(read34.channelPkgMap.value(QStringLiteral("s")).pkgSize, read);
    QCOMPARE(read34.related_recommend_apps.size(), 1);
    QCOMPARE(read34.related_recommend_apps.at(0).file_size, read);
    QCOMPARE(read34.related_recommend_apps.at(0).downCount, read);
    QCOMPARE(page.datas.at(1).ranking.datas.size(), 1);
    QCOMPARE(page.datas.at(1).ranking.datas.at(0).file_size, read);
    QCOMPARE(page.datas.at(1).ranking.datas.at(0).downCount, read);

    // The list parser takes three results to fill; the reply holds a code 11 card, so the list is
    // the one to check.
    PageTitle_Card title;
    SearchNoResult_Card noResult;
    AppList_Card list;
    // The card's uri equals the path passed to the parser below, up to the query part.
    const QByteArray listCard = R"({"card_def":{"card_type":11,"uri":"rankApps/x"},"datas":[)" + app + "]}";
    QVERIFY(parseAppsListCardReplyData(Replies::accepted("[" + listCard + "]"), title, noResult, list,
                                       QStringLiteral("rankApps/x?req_page_num=1")));
    QCOMPARE(list.datas.size(), 1);
    QCOMPARE(list.datas.at(0).file_size, read);
    QCOMPARE(list.datas.at(0).downCount, read);

    QMap<QString, AppBriefInfo> records;
    // This parser reports a status and not a bool, and fills a map.
    QCOMPARE(parseAppBriefInfosReplyData(Replies::accepted("[" + app + "]"), records), ServicesSuccess);
    // The map is keyed by package key: "moss" without an install mode is found under "moss:1".
    QCOMPARE(records.value(QStringLiteral("moss:1")).file_size, read);
    QCOMPARE(records.value(QStringLiteral("moss:1")).downCount, read);
}

// Contrasts a card without a body, where the slot stays untouched, with a body of the wrong type,
// where the header is still copied.
void TestDetailCardJson::bodyMissingOrOfTheWrongType()
{
    const CardDetailInfo missing = readDetail(QByteArray());
    QCOMPARE(missing.card_def.card_type, 34);
    QCOMPARE(CardSlots::touchedSlots(missing), QStringList());
    // The initial values of an untouched detail: 50 results per page and install mode 1.
    QCOMPARE(missing.detailsPage.card_def.page_results, 50);
    QCOMPARE(missing.detailsPage.pkgInstallMode, 1);

    // A body of another kind reads as an empty object: only the header.
    const CardDetailInfo array = readDetail(R"([{"id":"1201"}])");
    // "detail" is the id from card_def, which shows that the header was copied, while the 1201
    // inside the array is not picked up.
    QCOMPARE(array.detailsPage.card_def.id, QStringLiteral("detail"));
    QVERIFY(array.detailsPage.id.isEmpty());
    QVERIFY(array.detailsPage.channelPkgs.isEmpty());
}

// Nested lists follow the same rule as the outer ones: an element that is no object becomes a
// default record and keeps its place.
void TestDetailCardJson::listsOfOtherRecords()
{
    const DetailsPage_Card detail = readDetail(
        R"({"bundle_apps":[{"appid":9,"uri":"app_detail_info/9"},"x"],)"
        R"("related_recommend_apps":[{"package_name":"fern"},"fern"],)"
        R"("score_info":{"totalScore":"45","totalPerson":3,"scoreLevel":[{"star":5}]}})")
                                        .detailsPage;
    QCOMPARE(detail.bundle_apps.size(), 2);
    QCOMPARE(detail.bundle_apps.at(0).appid, 9);
    QCOMPARE(detail.bundle_apps.at(1).uri, QString());
    QCOMPARE(detail.related_recommend_apps.size(), 2);
    // Applications in nested lists get the package key as well, here with the default mode 1.
    QCOMPARE(detail.related_recommend_apps.at(0).package_name, QStringLiteral("fern:1"));
    // The string "fern" is not taken as a name, and the record equals a default one, so no key
    // such as ":1" is made up.
    QCOMPARE(detail.related_recommend_apps.at(1), AppBriefInfo());
    // Scores do not accept numeric text, unlike file_size: "45" gives 0.
    QCOMPARE(detail.score_info.totalScore, 0);
    QCOMPARE(detail.score_info.totalPerson, 3);
    QCOMPARE(detail.score_info.scoreLevel.size(), 1);
    QCOMPARE(detail.score_info.scoreLevel.at(0).persons, 0);
}

// No GUI application is created. The moc output has to be included here because the test class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDetailCardJson)
#include "tst_detailcardjson.moc"
