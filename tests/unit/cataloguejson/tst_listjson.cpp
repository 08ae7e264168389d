/*
 * Runs reply bodies through the catalogue's list parsers and checks what comes back: the return
 * value, the structures filled by reference and, in three of the tables, the warnings logged.
 * Whole replies come from fixture files, while the edge cases are short JSON texts written into
 * table rows and mostly wrapped in an accepted envelope. The targets are often preset before the
 * parse, so that a value left alone can be told from one overwritten. Page lists go through one
 * helper that also passes the requested address, since that address decides which cards are taken.
 */
#include "replies.h"
#include "services/catalogue/listjson.h"

#include <QtTest>

using namespace CatalogueJson;
using namespace StoreService;

namespace {

// Reduces a list to its names so that one comparison checks count, order and content. An element
// that was not a JSON object but still took a place in the list shows up as an empty name.
QStringList namesOf(const QList<AppBriefInfo> &apps)
{
    QStringList names;
    for (const AppBriefInfo &app : apps)
        names.append(app.name);
    return names;
}

// Holds the return value together with the three cards the list parser fills. Each call starts
// from fresh cards, so an untouched one shows its defaults: card_type 0, and page_results 50 in
// the list.
struct ListReply
{
    bool accepted = false;
    PageTitle_Card title;
    SearchNoResult_Card noResult;
    AppList_Card list;
};

// The address is the one the page was requested with, not the one in the reply. The parser
// compares it with each card's own address, so passing another one changes what is read from the
// same body.
ListReply readList(const QByteArray &body, const QString &uri)
{
    ListReply reply;
    reply.accepted = parseAppsListCardReplyData(body, reply.title, reply.noResult, reply.list, uri);
    return reply;
}

// The package_mode part follows the keyword on purpose of the match: a card's address need only be
// the beginning of the requested one, so whatever trails it does not matter.
const QString kSearchAddress = QStringLiteral("searchApp?keyword=pdf%20reader&package_mode=0,1,2");

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not a test itself: it fills the table for the slot of the same name,
// which then runs once per row. Renaming one of a pair therefore means renaming the other.
class TestListJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wineButton();
    void wineButtonEdges_data();
    void wineButtonEdges();
    void completion();
    void completionEdges_data();
    void completionEdges();
    void categoryPage();
    void categoryEdges_data();
    void categoryEdges();
    void searchPage();
    void searchPageForAnotherKeyword();
    void searchWithoutResult();
    void searchCardAddress_data();
    void searchCardAddress();
    void listEdges_data();
    void listEdges();
    void eduResources();
    void eduResourcesEdges_data();
    void eduResourcesEdges();
};

void TestListJson::wineButton()
{
    EnjoyWineInfo info;
    QVERIFY(parseEnjoyWineInfo(Replies::fixture(QStringLiteral("enjoywine.json")), info));
    QVERIFY(info.displayEnjoyWineButton);
    QCOMPARE(info.enjoyWineVersion, QStringLiteral("9.0.3"));
    QCOMPARE(info.appBriefInfo.name, QStringLiteral("VEXA"));
    QCOMPARE(info.appBriefInfo.package_name, QStringLiteral("com.orvane.vexa:1"));
    QCOMPARE(info.appBriefInfo.package_mode, 1);
}

void TestListJson::wineButtonEdges_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("warning");

    // Must stay equal to the name preset in wineButtonEdges(), because these rows expect that name
    // to survive the parse.
    const QString old = QStringLiteral("old engine");
    const QString parseWarning = QStringLiteral("Parse enjoy wine info failed:");
    // This parser warns about an empty body, whereas the completion parser refuses one silently.
    QTest::newRow("empty body warns") << QByteArray() << false << true << old << parseWarning;
    QTest::newRow("white space warns") << QByteArray("  \n") << false << true << old << parseWarning;
    QTest::newRow("envelope refused") << QByteArray(R"({"status":500})") << false << true << old
                                      << QStringLiteral("parseEnjoyWineInfo failed: 500");
    // A number is not taken as a truth value: 1 reads as false and replaces the preset true. The
    // engine's name stays because the reply has no record for it.
    QTest::newRow("button as a number") << Replies::accepted(R"({"displayEnjoyWineButton":1})") << true << false << old
                                        << QString();
    // A null datas is still an accepted reply. It carries no values, so both presets remain.
    QTest::newRow("no datas") << Replies::accepted("null") << true << true << old << QString();
    // A key that is present but holds a text counts as given and clears the engine's name, while
    // the absent button key leaves the preset true.
    QTest::newRow("engine record of another kind") << Replies::accepted(R"({"appBriefInfo":"vexa"})") << true << true
                                                   << QString() << QString();
}

void TestListJson::wineButtonEdges()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(bool, button);
    QFETCH(QString, appName);
    QFETCH(QString, warning);

    EnjoyWineInfo info;
    info.displayEnjoyWineButton = true;
    info.appBriefInfo.name = QStringLiteral("old engine");
    // The capture has to exist before the parser runs, or its warnings would be missed.
    MessageCapture capture;
    QCOMPARE(parseEnjoyWineInfo(body, info), accepted);
    QCOMPARE(info.displayEnjoyWineButton, button);
    QCOMPARE(info.appBriefInfo.name, appName);
    const QStringList warnings = Replies::warnings(capture);
    // An empty expected text means no warning at all; any other text means exactly one.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    // Only the beginning is compared, since what follows it, such as the JSON parser's own error
    // text, is not fixed by the row.
    if (!warning.isEmpty())
        QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
}

void TestListJson::completion()
{
    QList<AppBriefInfo> apps;
    EnjoyWineInfo info;
    // Preset to true so that the last check can tell a flag left alone from one that was cleared.
    info.displayEnjoyWineButton = true;
    QVERIFY(parseCompleteSearchWordReplyData(Replies::fixture(QStringLiteral("completion.json")), apps, info));
    // The parentheses keep the commas inside the braces from being taken as separators between the
    // macro's arguments.
    QCOMPARE(namesOf(apps), (QStringList{"Inkmark", "Quietforge IDE", "Fern Terminal"}));
    QCOMPARE(apps.at(2).package_name, QStringLiteral("org.fernterm.terminal:1"));
    QCOMPARE(info.appBriefInfo.name, QStringLiteral("VEXA"));
    QCOMPARE(info.enjoyWineVersion, QStringLiteral("9.0.3"));
    QVERIFY(info.displayEnjoyWineButton); // not the completion's to say
}

void TestListJson::completionEdges_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("warnings");

    QTest::newRow("empty body, silently") << QByteArray() << false << QStringList() << QStringLiteral("8.0") << 0;
    QTest::newRow("not JSON") << QByteArray("{]") << false << QStringList() << QStringLiteral("8.0") << 1;
    QTest::newRow("no datas") << QByteArray(R"({"status":200})") << true << QStringList() << QStringLiteral("8.0") << 0;
    // An array where an object is expected is treated like missing datas: the reply is accepted,
    // nothing is listed and the version stays.
    QTest::newRow("datas an array") << Replies::accepted("[]") << true << QStringList() << QStringLiteral("8.0") << 0;
    // The text keeps its place as an application without a name, so three elements give three
    // entries and the positions still match the reply.
    QTest::newRow("a text among the applications")
        << Replies::accepted(R"({"appBriefInfos":[{"name":"Inkmark"},"fern",{"name":"Orbit"}]})") << true
        << QStringList{"Inkmark", "", "Orbit"} << QStringLiteral("8.0") << 0;
    // A version that is present but not a text becomes empty, whereas an absent one keeps the
    // preset "8.0" as in the rows above.
    QTest::newRow("version of the wrong type") << Replies::accepted(R"({"enjoyWineVersion":9})") << true << QStringList()
                                               << QString() << 0;
}

void TestListJson::completionEdges()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(QStringList, names);
    QFETCH(QString, version);
    QFETCH(int, warnings);

    QList<AppBriefInfo> apps;
    EnjoyWineInfo info;
    // These presets show what a parse leaves alone. No row carries an engine record, so "engine"
    // must survive in every one, while the version depends on the row.
    info.enjoyWineVersion = QStringLiteral("8.0");
    info.appBriefInfo.name = QStringLiteral("engine");
    MessageCapture capture;
    QCOMPARE(parseCompleteSearchWordReplyData(body, apps, info), accepted);
    QCOMPARE(namesOf(apps), names);
    QCOMPARE(info.enjoyWineVersion, version);
    QCOMPARE(info.appBriefInfo.name, QStringLiteral("engine"));
    QCOMPARE(Replies::warnings(capture).size(), warnings);
}

void TestListJson::categoryPage()
{
    CategoryApps_Card card;
    QVERIFY(parseCategoryAppsReplyData(Replies::fixture(QStringLiteral("categoryapps.json")), card));
    // The page numbers stand beside datas in the reply, not inside the card, as the edge rows
    // below show.
    QCOMPARE(card.current_page, 2);
    QCOMPARE(card.has_next_page, 1);
    QCOMPARE(card.card_def.card_type, 10);
    QCOMPARE(card.card_def.uri, QStringLiteral("category/7"));
    QCOMPARE(card.card_def.page_results, 12);
    QCOMPARE(card.datas.size(), 7);
    QCOMPARE(card.datas.at(0).number, 12);
    QCOMPARE(card.datas.at(0).name, QStringLiteral("Lumenshot"));
    QCOMPARE(card.datas.at(0).channelPkgMap.size(), 1);
}

void TestListJson::categoryEdges_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<QStringList>("names");

    // Starts with a comma because it is appended to an envelope that already has members.
    const QByteArray pages = R"(,"current_page":4,"has_next_page":0)";
    // The reply is refused, yet current_page is already 4: the page numbers are stored before
    // datas is judged. A caller cannot take a refusal to mean that the card is unchanged.
    QTest::newRow("datas an empty array") << Replies::accepted("[]", pages) << false << 4 << 0 << QStringList();
    // The first element decides. Since it is a text, the reply is refused and the usable second
    // card is not looked at.
    QTest::newRow("first card a text") << Replies::accepted(R"(["c",{"datas":[{"name":"a"}]}])", pages) << false << 4 << 0
                                       << QStringList();
    // An object in place of the array is accepted with nothing read from it. The parser behind
    // readList() refuses the same shape.
    QTest::newRow("datas an object") << Replies::accepted(R"({"datas":[{"name":"a"}]})", pages) << true << 4 << 0
                                     << QStringList();
    QTest::newRow("datas absent") << QByteArray(R"({"status":200,"current_page":3})") << true << 3 << 0 << QStringList();
    // The second card's "c" is left out, so the result is "a" and "b" with the first card's
    // max_rows of 2.
    QTest::newRow("only the first card is read")
        << Replies::accepted(R"([{"card_def":{"max_rows":2},"datas":[{"name":"a"},{"name":"b"}]},{"datas":[{"name":"c"}]}])")
        << true << 0 << 2 << QStringList{"a", "b"};
    QTest::newRow("max_rows 0 is kept") << Replies::accepted(R"([{"card_def":{"card_type":10,"max_rows":0}}])") << true
                                        << 0 << 0 << QStringList();
    // The number 7 takes a place in the list with an empty name, as a text does in a completion.
    QTest::newRow("a text among the applications")
        << Replies::accepted(R"([{"datas":[{"name":"a"},7]}])") << true << 0 << 0 << QStringList{"a", ""};
}

void TestListJson::categoryEdges()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(int, currentPage);
    QFETCH(int, maxRows);
    QFETCH(QStringList, names);

    CategoryApps_Card card;
    // The card is compared after refusals as well, which pins what a refused reply leaves behind.
    QCOMPARE(parseCategoryAppsReplyData(body, card), accepted);
    QCOMPARE(card.current_page, currentPage);
    QCOMPARE(card.card_def.max_rows, maxRows);
    QCOMPARE(namesOf(card.datas), names);
}

void TestListJson::searchPage()
{
    const ListReply reply = readList(Replies::fixture(QStringLiteral("search.json")), kSearchAddress);
    QVERIFY(reply.accepted);
    QCOMPARE(reply.title.card_def.card_type, 15);
    // The kept address ends with the keyword; the request's package_mode part is not copied into
    // it.
    QCOMPARE(reply.title.card_def.uri, QStringLiteral("searchApp?keyword=pdf%20reader"));
    QCOMPARE(reply.title.name, QStringLiteral("Results for “pdf reader”"));
    QCOMPARE(reply.list.card_def.card_type, 11);
    QCOMPARE(reply.list.card_def.page_results, 50);
    QCOMPARE(reply.list.card_def.max_rows, 1);
    QCOMPARE(reply.list.current_page, 1);
    QCOMPARE(reply.list.has_next_page, 1);
    QCOMPARE(namesOf(reply.list.datas), (QStringList{QStringLiteral("兰亭阅读"), "Inkmark", "Orbit Mail", "Lumenshot"}));
    // Type 0 shows that the card for an empty search was not touched by a page that has results.
    QCOMPARE(reply.noResult.card_def.card_type, 0);
}

// Reads the same body as searchPage() under another address. "searchApp?keyword=c" does not begin
// with the address for "pdf reader", so the cards are passed over, and the reply still counts as
// accepted.
void TestListJson::searchPageForAnotherKeyword()
{
    const ListReply reply =
        readList(Replies::fixture(QStringLiteral("search.json")), QStringLiteral("searchApp?keyword=c"));
    QVERIFY(reply.accepted);
    QVERIFY(reply.title.name.isEmpty());
    QCOMPARE(reply.title.card_def.card_type, 0);
    QVERIFY(reply.list.datas.isEmpty());
    QCOMPARE(reply.list.card_def.card_type, 0);
}

// One reply can fill several cards at once: here the title, the card for an empty search and a
// list of recommended applications.
void TestListJson::searchWithoutResult()
{
    const ListReply reply =
        readList(Replies::fixture(QStringLiteral("searchnoresult.json")), QStringLiteral("searchApp?keyword=zzqx"));
    QVERIFY(reply.accepted);
    QCOMPARE(reply.noResult.card_def.card_type, 16);
    QCOMPARE(reply.noResult.word, QStringLiteral("No results for zzqx"));
    QVERIFY(reply.noResult.big_image_url.endsWith(QStringLiteral("/empty/l.png")));
    QCOMPARE(reply.title.name, QStringLiteral("Results for “zzqx”"));
    // The recommendations' header is dropped; their applications are listed.
    QCOMPARE(reply.list.card_def.card_type, 0);
    QCOMPARE(namesOf(reply.list.datas), (QStringList{"Tidewave Player", "Pixelgrove"}));
}

// A card address of the form searchApp/word is rewritten to searchApp?keyword= with the word
// percent-encoded, and the requested address must begin with the result. Addresses of another form
// are compared as they stand. An empty headerUri means that the card was not taken.
void TestListJson::searchCardAddress_data()
{
    QTest::addColumn<QString>("cardUri");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("headerUri");

    // Removing "searchApp/" leaves "a b", which is encoded as "a%20b" and so equals the request.
    QTest::newRow("space encoded") << QStringLiteral("searchApp/a b") << QStringLiteral("searchApp?keyword=a%20b") << true
                                   << QStringLiteral("searchApp?keyword=a%20b");
    QTest::newRow("requested for another keyword") << QStringLiteral("searchApp/a b")
                                                   << QStringLiteral("searchApp?keyword=c") << false << QString();
    // A plus sign has to be encoded as %2B to match, and the request's "&x=1" is ignored as a
    // trailing part.
    QTest::newRow("plus signs") << QStringLiteral("searchApp/c++") << QStringLiteral("searchApp?keyword=c%2B%2B&x=1")
                                << true << QStringLiteral("searchApp?keyword=c%2B%2B");
    // Each character is encoded from its three UTF-8 bytes, so the two characters give six
    // escapes.
    QTest::newRow("letters beyond ASCII") << QStringLiteral("searchApp/画图")
                                          << QStringLiteral("searchApp?keyword=%E7%94%BB%E5%9B%BE") << true
                                          << QStringLiteral("searchApp?keyword=%E7%94%BB%E5%9B%BE");
    QTest::newRow("unreserved characters stay") << QStringLiteral("searchApp/a-b.c_d~e")
                                                << QStringLiteral("searchApp?keyword=a-b.c_d~e") << true
                                                << QStringLiteral("searchApp?keyword=a-b.c_d~e");
    // Both copies of "searchApp/" are removed, not just the leading one: "a/searchApp/b" becomes
    // "a/b", then "a%2Fb".
    QTest::newRow("every occurrence of the prefix removed")
        << QStringLiteral("searchApp/a/searchApp/b") << QStringLiteral("searchApp?keyword=a%2Fb") << true
        << QStringLiteral("searchApp?keyword=a%2Fb");
    // The prefix is matched with its case, so "SearchApp/a" is not rewritten and is compared
    // directly with the beginning of the request.
    QTest::newRow("prefix of another case") << QStringLiteral("SearchApp/a") << QStringLiteral("SearchApp/a?x") << true
                                            << QStringLiteral("SearchApp/a");
    QTest::newRow("other address the request begins with")
        << QStringLiteral("tagApps/17") << QStringLiteral("tagApps/17?package_mode=0,1,2") << true
        << QStringLiteral("tagApps/17");
    QTest::newRow("other address the request does not begin with")
        << QStringLiteral("tagApps/18") << QStringLiteral("tagApps/17") << false << QString();
}

void TestListJson::searchCardAddress()
{
    QFETCH(QString, cardUri);
    QFETCH(QString, requested);
    QFETCH(bool, read);
    QFETCH(QString, headerUri);

    // The address is put between the quotes without JSON escaping, so a row must not use quotes or
    // backslashes in it.
    const QByteArray element = R"({"card_def":{"card_type":11,"uri":")" + cardUri.toUtf8()
        + R"("},"current_page":2,"datas":[{"name":"a"}]})";
    const ListReply reply = readList(Replies::accepted("[" + element + "]"), requested);
    QVERIFY(reply.accepted);
    QCOMPARE(reply.list.card_def.uri, headerUri);
    QCOMPARE(reply.list.datas.size(), read ? 1 : 0);
    // The page numbers come before the address decides.
    QCOMPARE(reply.list.current_page, 2);
}

// The cards here have no uri and are still taken for the request "tagApps/1". A listPageResults of
// 50 means that no header reached the list; 0 means that a header did, but gave no number.
void TestListJson::listEdges_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("listPageResults");
    QTest::addColumn<int>("titleType");

    QTest::newRow("datas empty") << QByteArray("[]") << false << QStringList() << 50 << 0;
    QTest::newRow("datas an object") << QByteArray(R"({"card_def":{"card_type":11}})") << false << QStringList() << 50 << 0;
    // A first element that is not an object refuses the whole reply, even with a good list card
    // after it. In a later position such an element is merely skipped, as the "x" in a row below.
    QTest::newRow("first element a number") << QByteArray(R"([1,{"card_def":{"card_type":11},"datas":[{"name":"a"}]}])")
                                            << false << QStringList() << 50 << 0;
    // Type 29 contributes neither header nor applications: "s" is missing, and the 0 comes from
    // the list card after it.
    QTest::newRow("sort card skipped with its applications")
        << QByteArray(R"([{"card_def":{"card_type":29},"datas":[{"name":"s"}]},{"card_def":{"card_type":11},"datas":[{"name":"a"}]}])")
        << true << QStringList{"a"} << 0 << 0;
    // The header goes to the title card, so its 7 does not replace the list's 50, but the
    // applications still join the list. Unlike in a category, "x" and 3 are dropped here and leave
    // no empty names.
    QTest::newRow("title card with applications adds them to the list")
        << QByteArray(R"([{"card_def":{"card_type":15,"page_results":7},"datas":[{"name":"t"},"x",3]}])") << true
        << QStringList{"t"} << 50 << 15;
    QTest::newRow("list card without page_results carries 0")
        << QByteArray(R"([{"card_def":{"card_type":11}}])") << true << QStringList() << 0 << 0;
    // Without a header the applications are listed all the same, and the list's own header keeps
    // its default of 50.
    QTest::newRow("element without card_def")
        << QByteArray(R"([{"datas":[{"name":"a"}]},"x"])") << true << QStringList{"a"} << 50 << 0;
    // Header and applications are read separately: the 9 is kept although the object in datas
    // gives no application.
    QTest::newRow("list body an object reads nothing")
        << QByteArray(R"([{"card_def":{"card_type":11,"page_results":9},"datas":{"name":"a"}}])") << true << QStringList()
        << 9 << 0;
}

void TestListJson::listEdges()
{
    QFETCH(QByteArray, datas);
    QFETCH(bool, accepted);
    QFETCH(QStringList, names);
    QFETCH(int, listPageResults);
    QFETCH(int, titleType);

    const ListReply reply = readList(Replies::accepted(datas), QStringLiteral("tagApps/1"));
    QCOMPARE(reply.accepted, accepted);
    QCOMPARE(namesOf(reply.list.datas), names);
    QCOMPARE(reply.list.card_def.page_results, listPageResults);
    QCOMPARE(reply.title.card_def.card_type, titleType);
    // Only the row with a title card supplies this number.
    if (titleType == 15)
        QCOMPARE(reply.title.card_def.page_results, 7);
}

void TestListJson::eduResources()
{
    EduCloudPlatform_Resources_Card card;
    QVERIFY(parseEduCloudPlatformResourcesReplyData(Replies::fixture(QStringLiteral("eduresources.json")), card));
    QCOMPARE(card.current_page, 1);
    QCOMPARE(card.has_next_page, 1);
    QCOMPARE(card.datas.size(), 3);
    QCOMPARE(card.datas.at(1).id, 502);
    QCOMPARE(card.datas.at(1).webSite, QStringLiteral("https://edu.example.invalid/beijing"));
}

void TestListJson::eduResourcesEdges_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("warning");

    // An array is valid JSON, so it passes the parsing step and is refused by the status check,
    // which reports -1. Text that is not JSON gives the other message.
    QTest::newRow("a JSON array, refused by the envelope") << QByteArray(R"([{"status":200}])") << false << QList<int>()
                                                           << QStringLiteral("parseEduCloudPlatformResourcesReplyData failed: -1");
    QTest::newRow("not JSON") << QByteArray("<") << false << QList<int>()
                              << QStringLiteral("Parse EduCloudPlatformResources failed:");
    // White space is refused without a warning, unlike in parseEnjoyWineInfo.
    QTest::newRow("white space only") << QByteArray(" ") << false << QList<int>() << QString();
    QTest::newRow("no datas") << QByteArray(R"({"status":200})") << true << QList<int>() << QString();
    // An id of the wrong type reads as 0, while a missing one keeps the default -1. The bare 6
    // still takes a place, as a resource without an id.
    QTest::newRow("resources of every kind")
        << Replies::accepted(R"({"datas":[{"id":4},{"id":"5"},{},6]})") << true << QList<int>{4, 0, -1, -1} << QString();
}

void TestListJson::eduResourcesEdges()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, ids);
    QFETCH(QString, warning);

    EduCloudPlatform_Resources_Card card;
    MessageCapture capture;
    QCOMPARE(parseEduCloudPlatformResourcesReplyData(body, card), accepted);
    QList<int> read;
    // std::as_const keeps the loop from detaching the implicitly shared list.
    for (const EduCloudPlatform_Resource &resource : std::as_const(card.datas))
        read.append(resource.id);
    QCOMPARE(read, ids);
    const QStringList warnings = Replies::warnings(capture);
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
}

// Creates a QCoreApplication, so the tests run without a display. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestListJson)
#include "tst_listjson.moc"
