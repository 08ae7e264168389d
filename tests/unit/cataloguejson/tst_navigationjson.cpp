/*
 * Checks how a reply describing the store's navigation is turned into tabs, search words, links
 * and an application detail tab. A successful parse has a second effect besides filling its
 * target: it publishes the template id and the detail tab's address through Utils, which is state
 * shared by the whole process. That state is therefore set to known markers before every test and
 * row, and a refused reply must leave the markers in place. Links are also tested on their own,
 * through a helper that skips the envelope.
 */
#include "common/utils.h"
#include "replies.h"
#include "services/catalogue/navigationjson.h"

#include <QJsonDocument>
#include <QtTest>

using namespace CatalogueJson;
using namespace StoreService;

namespace {

// Markers that occur in no reply used here, so finding one afterwards proves that nothing was
// published.
const QString kTemplateBefore = QStringLiteral("template-before");
const QString kTabBefore = QStringLiteral("tab/before");

// Wraps datas in an accepted envelope and parses it. The filled structure is returned whatever the
// result, so a test that cares about the result has to pass the pointer. Each call also changes
// the ids held by Utils.
TemplateTabData read(const QByteArray &datas, bool *accepted = nullptr)
{
    TemplateTabData navigation;
    const bool result = parseLeftNavInfoReplyData(Replies::accepted(datas), navigation);
    if (accepted)
        *accepted = result;
    return navigation;
}

// Malformed JSON gives an empty object here, so a typing mistake in a row would show up as default
// values and not as a parse error.
WebGameInfo readLink(const QByteArray &json)
{
    WebGameInfo link;
    parseExternalLinkInfo(QJsonDocument::fromJson(json).object(), link);
    return link;
}

} // namespace

class TestNavigationJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fixtureNavigation();
    void detailTab_data();
    void detailTab();
    void templateId_data();
    void templateId();
    void hotWords_data();
    void hotWords();
    void tabElements_data();
    void tabElements();
    void externalLink_data();
    void externalLink();
    void refusedReplyPublishesNothing_data();
    void refusedReplyPublishesNothing();
};

// Qt Test calls this before each test function and before each row of a table, so no row sees ids
// published by the one before it.
void TestNavigationJson::init()
{
    Utils::setTemplateId(kTemplateBefore);
    Utils::setTabId(kTabBefore);
}

void TestNavigationJson::fixtureNavigation()
{
    const QByteArray body = Replies::fixture(QStringLiteral("navigation.json"));
    // An empty body would be refused as well; checking it first separates a fixture that gave
    // nothing from a parser that failed.
    QVERIFY(!body.isEmpty());
    TemplateTabData navigation;
    QVERIFY(parseLeftNavInfoReplyData(body, navigation));

    QCOMPARE(navigation.id, QStringLiteral("tpl-2024-spring"));
    QCOMPARE(navigation.template_name, QStringLiteral("Desktop spring 2024"));
    QCOMPARE(navigation.search_hot_word_defs, (QStringList{"office", QStringLiteral("画图"), "terminal"}));
    QCOMPARE(navigation.search_recommend_tab_def.uri, QStringLiteral("tab/searchRecommend"));
    QCOMPARE(navigation.search_recommend_tab_def.tab_name, QStringLiteral("Search recommendations"));
    QCOMPARE(navigation.appDetailDef.tabName, QStringLiteral("AppDetail"));
    QCOMPARE(navigation.appDetailDef.type, 4);
    QCOMPARE(navigation.appDetailDef.uri, QStringLiteral("tab/appDetail"));

    QStringList uris;
    // The addresses are compared as one list, which pins the number and order of the tabs. The
    // detail tab is among them as well as in appDetailDef.
    for (const TabDefData &tab : std::as_const(navigation.tab_defs))
        uris.append(tab.uri);
    QCOMPARE(uris, (QStringList{"tab/home", "tab/appHot", "tab/categories", "tab/rankings", "tab/webgames",
                                "tab/appDetail"}));
    QCOMPARE(navigation.tab_defs.at(0).tab_name, QStringLiteral("Home"));
    QVERIFY(navigation.tab_defs.at(0).tab_icon_url.endsWith(QStringLiteral("/tabs/home.svg")));
    // An empty link marks a tab that leads to a page of the store itself; the tab at index 4 is
    // the one with a link.
    QVERIFY(navigation.tab_defs.at(0).external_link_info.isEmpty());

    const WebGameInfo &link = navigation.tab_defs.at(4).external_link_info;
    QVERIFY(!link.isEmpty());
    QCOMPARE(link.uri, QStringLiteral("https://games.example.invalid/play/harbour"));
    QCOMPARE(link.open_with, 1);
    QCOMPARE(link.full_screen_idtfys, QStringList{"harbour-fullscreen"});
    QCOMPARE(link.shield_link_dirs, (QStringList{"/ads", "/track"}));
    QCOMPARE(link.reliant_apps.size(), 1);
    QCOMPARE(link.reliant_apps.at(0).package_name, QStringLiteral("com.harbour.chess:1"));

    // The published tab is the detail tab, not the first tab in the list.
    QCOMPARE(Utils::templateId(), QStringLiteral("tpl-2024-spring"));
    QCOMPARE(Utils::tabId(), QStringLiteral("tab/appDetail"));
}

// The detail tab has defaults for all three values. A missing or unusable appDetailDef keeps them
// all, and a usable one replaces just the values it names.
void TestNavigationJson::detailTab_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<QString>("tabName");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("uri");

    const QString defaultName = QStringLiteral("DefaultAppDetail");
    const QString defaultUri = QStringLiteral("tab/defaultAppDetail");
    QTest::newRow("no appDetailDef") << QByteArray(R"({"id":"t"})") << defaultName << 5 << defaultUri;
    QTest::newRow("appDetailDef an array") << QByteArray(R"({"appDetailDef":[{"uri":"tab/x"}]})") << defaultName << 5
                                           << defaultUri;
    QTest::newRow("appDetailDef a text") << QByteArray(R"({"appDetailDef":"tab/x"})") << defaultName << 5 << defaultUri;
    QTest::newRow("appDetailDef given")
        << QByteArray(R"({"appDetailDef":{"tabName":"Detail","type":3,"uri":"tab/detail"}})")
        << QStringLiteral("Detail") << 3 << QStringLiteral("tab/detail");
    // The name and the type are absent and keep their defaults; the address alone is replaced.
    QTest::newRow("appDetailDef with only its address")
        << QByteArray(R"({"appDetailDef":{"uri":"tab/detail"}})") << defaultName << 5 << QStringLiteral("tab/detail");
    // Values that are present with the wrong type do not fall back to the defaults: "3" as text
    // reads as 0 and the number 7 as an empty address. The absent tabName keeps its default.
    QTest::newRow("appDetailDef values of the wrong type")
        << QByteArray(R"({"appDetailDef":{"type":"3","uri":7}})") << defaultName << 0 << QString();
    QTest::newRow("datas missing") << QByteArray("null") << defaultName << 5 << defaultUri;
}

void TestNavigationJson::detailTab()
{
    QFETCH(QByteArray, datas);
    QFETCH(QString, tabName);
    QFETCH(int, type);
    QFETCH(QString, uri);

    bool accepted = false;
    const TemplateTabData navigation = read(datas, &accepted);
    QVERIFY(accepted);
    QCOMPARE(navigation.appDetailDef.tabName, tabName);
    QCOMPARE(navigation.appDetailDef.type, type);
    QCOMPARE(navigation.appDetailDef.uri, uri);
    // Whatever address results is published, be it the default or, in the row with wrong types, an
    // empty one that replaces the marker.
    QCOMPARE(Utils::tabId(), uri);
}

void TestNavigationJson::templateId_data()
{
    QTest::addColumn<QByteArray>("datas");
    QTest::addColumn<QString>("templateId");

    QTest::newRow("id given") << QByteArray(R"({"id":"tpl-7"})") << QStringLiteral("tpl-7");
    // A missing id is published as empty, so an accepted reply without one erases the id that was
    // held before.
    QTest::newRow("no id") << QByteArray(R"({"template_name":"Spring"})") << QString();
    // The number is not converted to "7"; it counts as no text.
    QTest::newRow("id a number") << QByteArray(R"({"id":7})") << QString();
    QTest::newRow("datas an array") << QByteArray(R"([{"id":"tpl-7"}])") << QString();
}

void TestNavigationJson::templateId()
{
    QFETCH(QByteArray, datas);
    QFETCH(QString, templateId);

    bool accepted = false;
    const TemplateTabData navigation = read(datas, &accepted);
    QVERIFY(accepted);
    QCOMPARE(navigation.id, templateId);
    QCOMPARE(Utils::templateId(), templateId);
}

void TestNavigationJson::hotWords_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QStringList>("expected");

    // Entries that are not strings are dropped without a gap, so three entries give two words.
    QTest::newRow("two strings and a number") << QByteArray(R"(["office",3,"paint"])") << QStringList{"office", "paint"};
    QTest::newRow("a single string") << QByteArray(R"("office")") << QStringList();
    // The object and the null are dropped, but the empty string is a string and stays, which
    // leaves one empty word.
    QTest::newRow("objects and null") << QByteArray(R"([{"w":"a"},null,""])") << QStringList{QString()};
}

void TestNavigationJson::hotWords()
{
    QFETCH(QByteArray, words);
    QFETCH(QStringList, expected);

    QCOMPARE(read(R"({"search_hot_word_defs":)" + words + "}").search_hot_word_defs, expected);
}

// Tabs follow another rule than search words: an element that is not an object keeps its place as
// a tab without a name, so positions in the reply and in the list agree.
void TestNavigationJson::tabElements_data()
{
    QTest::addColumn<QByteArray>("tabs");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a string among tabs")
        << QByteArray(R"([{"tab_name":"Home","uri":"tab/home"},"tab/x",{"tab_name":"Rankings"}])")
        << QStringList{"Home", QString(), "Rankings"};
    QTest::newRow("tab_defs an object") << QByteArray(R"({"tab_name":"Home"})") << QStringList();
    QTest::newRow("names of the wrong type") << QByteArray(R"([{"tab_name":1},{"tab_name":null}])")
                                             << QStringList{QString(), QString()};
}

void TestNavigationJson::tabElements()
{
    QFETCH(QByteArray, tabs);
    QFETCH(QStringList, names);

    const TemplateTabData navigation = read(R"({"tab_defs":)" + tabs + "}");
    // From here on this list hides the helper of the same name, which is why the helper is called
    // above it.
    QStringList read;
    for (const TabDefData &tab : navigation.tab_defs) {
        read.append(tab.tab_name);
        QVERIFY(tab.external_link_info.isEmpty());
    }
    QCOMPARE(read, names);
}

void TestNavigationJson::externalLink_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<int>("openWith");
    QTest::addColumn<QStringList>("reliantPackages");
    QTest::addColumn<QStringList>("fullScreen");
    QTest::addColumn<QStringList>("shielded");

    // The install mode is appended to the package name, so "rt" with mode 2 becomes "rt:2", while
    // "x:1" has no mode and stays as it is. The plain string "rt2" is skipped.
    QTest::newRow("reliant apps mixing objects and strings")
        << QByteArray(R"({"uri":"https://g/1","reliant_apps":[{"package_name":"rt","pkgInstallMode":2},"rt2",{"package_name":"x:1"}]})")
        << QStringLiteral("https://g/1") << 0 << QStringList{"rt:2", "x:1"} << QStringList() << QStringList();
    // A single string is not promoted to a list of one, while the values around it are read
    // normally.
    QTest::newRow("full-screen ids as a single string")
        << QByteArray(R"({"uri":"https://g/2","open_with":2,"full_screen_idtfys":"fs"})") << QStringLiteral("https://g/2")
        << 2 << QStringList() << QStringList() << QStringList();
    QTest::newRow("lists keep only their strings")
        << QByteArray(R"({"full_screen_idtfys":["a",1,"b"],"shield_link_dirs":[null,"/ads"]})") << QString() << 0
        << QStringList() << QStringList{"a", "b"} << QStringList{"/ads"};
    QTest::newRow("reliant apps an object") << QByteArray(R"({"reliant_apps":{"package_name":"rt"}})") << QString() << 0
                                            << QStringList() << QStringList() << QStringList();
    // The text "1" is not converted and reads as 0.
    QTest::newRow("open_with as text") << QByteArray(R"({"uri":"u","open_with":"1"})") << QStringLiteral("u") << 0
                                       << QStringList() << QStringList() << QStringList();
}

void TestNavigationJson::externalLink()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, uri);
    QFETCH(int, openWith);
    QFETCH(QStringList, reliantPackages);
    QFETCH(QStringList, fullScreen);
    QFETCH(QStringList, shielded);

    const WebGameInfo info = readLink(link);
    QCOMPARE(info.uri, uri);
    QCOMPARE(info.open_with, openWith);
    QStringList packages;
    for (const AppBriefInfo &app : info.reliant_apps)
        packages.append(app.package_name);
    QCOMPARE(packages, reliantPackages);
    QCOMPARE(info.full_screen_idtfys, fullScreen);
    QCOMPARE(info.shield_link_dirs, shielded);
}

// An empty warning stands for a silent refusal, which blank bodies get; the other rows expect
// exactly one message.
void TestNavigationJson::refusedReplyPublishesNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("warning");

    QTest::newRow("white space only") << QByteArray("  \r\n ") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not JSON") << QByteArray("{\"status\":200,") << QStringLiteral("Parse LeftNavInfo failed:");
    // An array is reported here as a parse failure, whereas the parser for educational resources
    // reports it as a refused status.
    QTest::newRow("an array") << QByteArray(R"([{"status":200}])") << QStringLiteral("Parse LeftNavInfo failed:");
    // The datas is well formed and has an id, which shows that a refused status stops the parser
    // before it uses the content.
    QTest::newRow("envelope refused")
        << QByteArray(R"({"status":503,"desc":"maintenance","datas":{"id":"tpl-9"}})")
        << QStringLiteral("parseLeftNavInfoReplyData failed: 503");
}

void TestNavigationJson::refusedReplyPublishesNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, warning);

    MessageCapture capture;
    TemplateTabData navigation;
    QVERIFY(!parseLeftNavInfoReplyData(body, navigation));

    const QStringList warnings = Replies::warnings(capture);
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    } else {
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
    }
    QVERIFY(navigation.id.isEmpty());
    // This default comes with the structure itself. It is present after a refusal too, but must
    // not have reached Utils, as the last check confirms.
    QCOMPARE(navigation.appDetailDef.uri, QStringLiteral("tab/defaultAppDetail"));
    QCOMPARE(Utils::templateId(), kTemplateBefore);
    QCOMPARE(Utils::tabId(), kTabBefore);
}

// No window is needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestNavigationJson)
#include "tst_navigationjson.moc"
