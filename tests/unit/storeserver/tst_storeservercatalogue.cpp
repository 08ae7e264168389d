// The catalogue that the store-server stand-in serves: every route with the envelope,
// the paging, the languages, the detail pages and the pictures the replies name.
#include "httpfetch.h"
#include "storeservercontrol.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Ends with a slash so that the "uri" values found in replies, such as "tab/home" or
// "rankApps/downloads", can be appended directly.
const QString kTab = QStringLiteral("/store-dist-operaton/getTabDetail/");

// Gives an empty array when "datas" is missing or is an object. Calling first() on that yields an
// undefined value, which cardType() reads as 0, so a bad reply fails a comparison without
// crashing.
QJsonArray cardsOf(const HttpResult &result)
{
    return result.json().value(QStringLiteral("datas")).toArray();
}

// Every missing level turns into an empty object and finally into 0, a number that no test here
// expects as a card type.
int cardType(const QJsonValue &card)
{
    return card.toObject().value(QStringLiteral("card_def")).toObject().value(QStringLiteral("card_type")).toInt();
}

// Returns the first card of the type and ignores later ones. An empty object means there is none,
// which the search test uses to check that a card is absent.
QJsonObject cardOfType(const QJsonArray &cards, int type)
{
    for (const QJsonValue &card : cards) {
        if (cardType(card) == type)
            return card.toObject();
    }
    return QJsonObject();
}

// Walks the reply depth first and appends each string value; object keys, numbers, booleans and
// nulls are left out. A string that itself holds JSON text is added whole and not searched
// further.
void collectStrings(const QJsonValue &value, QStringList *strings)
{
    if (value.isString()) {
        strings->append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectStrings(item, strings);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectStrings(it.value(), strings);
    }
}

} // namespace

class TestStoreServerCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The server starts once and is not reset between tests, so recorded requests pile up. A test
    // that reads the record has to clear it first, as everyRouteAnswersWithTheEnvelope() does.
    void initTestCase();

    void everyRouteAnswersWithTheEnvelope_data();
    void everyRouteAnswersWithTheEnvelope();
    void unknownPagesAreEnvelopeErrors_data();
    void unknownPagesAreEnvelopeErrors();

    void navigationHasItsTabsAndDetailAddress();
    void tabPagesHoldEveryCardTypeAcrossTheirPages();
    void rankingListIsPagedAndNumbered();
    void tagAndSearchListsTakeModesAndSort_data();
    void tagAndSearchListsTakeModesAndSort();
    void categoryAddressWithItsOwnQuery();
    void educationResourcesArePagedPerLocation();
    void searchFindsNamesInEveryLanguage_data();
    void searchFindsNamesInEveryLanguage();
    void completionCarriesTheEngine();
    void textsFollowTheLanguageHeader_data();
    void textsFollowTheLanguageHeader();
    void detailPagesDescribeTheApplication();
    void unreadMarkersNeedAToken();

    void everyNamedPictureIsServedAtItsSize();

private:
    HttpResult get(const QString &pathAndQuery, const QByteArray &language = QByteArray());
    // The card types of every page of `uri`, five cards a page, in order; none
    // when a page breaks the paging.
    QList<int> cardTypesOfAllPages(const QString &uri);

    StoreServerControl m_server;
    QNetworkAccessManager m_network;
};

void TestStoreServerCatalogue::initTestCase()
{
    // Requests go to a server on this machine, so a proxy from the system settings must not get
    // between them.
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

HttpResult TestStoreServerCatalogue::get(const QString &pathAndQuery, const QByteArray &language)
{
    // An empty language sends no header at all, which is how the "none" row tests the server's
    // default. The header is called "language", not the standard Accept-Language.
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!language.isEmpty())
        headers.append({QByteArrayLiteral("language"), language});
    return httpGet(m_network, m_server.url(pathAndQuery), headers);
}

void TestStoreServerCatalogue::everyRouteAnswersWithTheEnvelope_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("route");

    const QString navigation = QStringLiteral("navigation");
    const QString tab = QStringLiteral("tabDetail");
    QTest::newRow("navigation") << QStringLiteral("/store-dist-operaton/getNavInfo") << navigation;
    // The page name serves both as row name and as part of the address, so a failure report shows
    // which page broke.
    for (const char *page : {"home", "essentials", "category", "rankings", "eduCloud", "searchRecommend", "otherCardTypes"})
        QTest::newRow(page) << kTab + QStringLiteral("tab/%1?req_page_num=1&max_results=5").arg(QLatin1String(page)) << tab;
    for (const char *page : {"update", "manager", "noDownloadRecordDefault"})
        QTest::newRow(page) << kTab + QStringLiteral("tab/%1?req_page_num=1&max_results=50").arg(QLatin1String(page)) << tab;
    QTest::newRow("detail by id") << kTab + QStringLiteral("tab/appDetail/app/10001?req_page_num=1&max_results=5") << tab;
    // The number after the colon selects the install mode: detailPagesDescribeTheApplication()
    // asks for ":1" and expects pkgInstallMode 1 back.
    QTest::newRow("detail by key") << kTab + QStringLiteral("tab/appDetail/apppkg/org.quillworks.writer:2?req_page_num=1&max_results=5") << tab;
    QTest::newRow("default detail") << kTab + QStringLiteral("tab/defaultAppDetail/app/10014?req_page_num=1&max_results=5") << tab;
    QTest::newRow("fixed detail") << QStringLiteral("/store-dist-app/app_detail_info/org.wayfarer.browser") << QStringLiteral("appDetail");
    QTest::newRow("category") << kTab + QStringLiteral("categoryApps/3?sort=score&req_page_num=1&max_results=12") << tab;
    QTest::newRow("search") << kTab + QStringLiteral("searchApp?keyword=pdf&package_mode=0,1,2&req_page_num=1&max_results=50") << tab;
    QTest::newRow("tag") << kTab + QStringLiteral("tagApps/5?req_page_num=1&max_results=50") << tab;
    QTest::newRow("ranking") << kTab + QStringLiteral("rankApps/windows?req_page_num=1&max_results=20") << tab;
    QTest::newRow("education") << kTab + QStringLiteral("eduResources/11?scope=province&req_page_num=1&max_results=50") << tab;
    QTest::newRow("completion") << QStringLiteral("/store-dist-search/completeSearchWord?searchVexaApp=true&keyword=wr")
                                << QStringLiteral("completeSearchWord");
    // newRow() copies its name, so the temporary string behind qPrintable may go away at the end
    // of the statement.
    for (const char *type : {"1", "2", "9", "18"})
        QTest::newRow(qPrintable(QStringLiteral("no data %1").arg(QLatin1String(type))))
            << QStringLiteral("/store-dist-operaton/noDataPageInfo/") + QLatin1String(type) << QStringLiteral("noDataPageInfo");
    QTest::newRow("unread") << QStringLiteral("/store-common-report/user/read_status/v2") << QStringLiteral("readStatus");
    QTest::newRow("wine") << QStringLiteral("/store-dist-operaton/enjoy-wine-info") << QStringLiteral("enjoyWineInfo");
    QTest::newRow("delivery") << QStringLiteral("/store-common-report/delivery/address") << QStringLiteral("deliveryAddress");
}

void TestStoreServerCatalogue::everyRouteAnswersWithTheEnvelope()
{
    QFETCH(QString, address);
    QFETCH(QString, route);
    // Makes the request below the first in the record, whatever earlier rows or tests have sent.
    QVERIFY(m_server.clearRequests());
    const HttpResult result = get(address);
    QCOMPARE(result.status, 200);
    QCOMPARE(result.contentType, QByteArrayLiteral("application/json"));
    const QJsonObject envelope = result.json();
    QCOMPARE(envelope.value(QStringLiteral("status")).toInt(), 200);
    QCOMPARE(envelope.value(QStringLiteral("desc")).toString(), QStringLiteral("success"));
    const QJsonValue datas = envelope.value(QStringLiteral("datas"));
    // The routes differ in what they put into "datas": a list of cards, a single object or plain
    // text. Each is accepted, but the next check insists that it is not empty.
    QVERIFY(datas.isArray() || datas.isObject() || datas.isString());
    QVERIFY(datas.isArray() ? !datas.toArray().isEmpty() : datas.isObject() ? !datas.toObject().isEmpty() : !datas.toString().isEmpty());
    // value(0) returns a default-constructed request when nothing was recorded, so the comparison
    // fails cleanly where first() would be invalid.
    QCOMPARE(m_server.requests().value(0).route, route);
}

void TestStoreServerCatalogue::unknownPagesAreEnvelopeErrors_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("tab") << kTab + QStringLiteral("tab/nothing?req_page_num=1&max_results=5");
    QTest::newRow("application") << kTab + QStringLiteral("tab/appDetail/app/1?req_page_num=1&max_results=5");
    QTest::newRow("package") << QStringLiteral("/store-dist-app/app_detail_info/org.nobody.nothing");
    QTest::newRow("category") << kTab + QStringLiteral("categoryApps/99?req_page_num=1");
    QTest::newRow("ranking") << kTab + QStringLiteral("rankApps/worst?req_page_num=1&max_results=5");
    QTest::newRow("no data type") << QStringLiteral("/store-dist-operaton/noDataPageInfo/77");
    // The dot segments lead out of the tab prefix. The address has to end in the same error
    // envelope as a page that does not exist.
    QTest::newRow("escape") << kTab + QStringLiteral("../../etc/passwd");
    // The part before the first underscore has to be a numeric tag id; the "1" after it would be a
    // valid mode.
    QTest::newRow("tag id that is no number") << kTab + QStringLiteral("tagApps/x_1?req_page_num=1");
    // The order matters: a sort name goes before the modes. "29_score_0" is accepted in the tag
    // list test, while "29_1_score" is an error here.
    QTest::newRow("tag sort after a mode") << kTab + QStringLiteral("tagApps/29_1_score?req_page_num=1");
}

void TestStoreServerCatalogue::unknownPagesAreEnvelopeErrors()
{
    QFETCH(QString, address);
    const HttpResult result = get(address);
    // The HTTP status may be either one, depending on where the address fails. What has to be
    // uniform is the envelope: status 404 and no "datas".
    QVERIFY(result.status == 200 || result.status == 404);
    QCOMPARE(result.json().value(QStringLiteral("status")).toInt(), 404);
    QVERIFY(!result.json().contains(QStringLiteral("datas")));
}

void TestStoreServerCatalogue::navigationHasItsTabsAndDetailAddress()
{
    const QJsonObject datas = get(QStringLiteral("/store-dist-operaton/getNavInfo")).json().value(QStringLiteral("datas")).toObject();
    QStringList uris;
    bool externalLink = false;
    for (const QJsonValue &tab : datas.value(QStringLiteral("tab_defs")).toArray()) {
        uris.append(tab.toObject().value(QStringLiteral("uri")).toString());
        const QJsonObject link = tab.toObject().value(QStringLiteral("external_link_info")).toObject();
        // One tab with an external link is enough; the flag stays set once such a tab has been
        // seen.
        externalLink = externalLink || !link.value(QStringLiteral("uri")).toString().isEmpty();
    }
    QVERIFY(uris.size() >= 6);
    // Only these four addresses are fixed. The count above asks for at least six tabs and leaves
    // the names of the others open.
    for (const char *uri : {"tab/home", "tab/essentials", "tab/category", "tab/rankings"})
        QVERIFY2(uris.contains(QLatin1String(uri)), uri);
    QVERIFY(externalLink);
    QCOMPARE(datas.value(QStringLiteral("appDetailDef")).toObject().value(QStringLiteral("uri")).toString(),
             QStringLiteral("tab/appDetail"));
    QVERIFY(!datas.value(QStringLiteral("id")).toString().isEmpty());
    // The hot words are plain strings and not objects. An empty list fails as well, because its
    // first() is undefined.
    QVERIFY(datas.value(QStringLiteral("search_hot_word_defs")).toArray().first().isString());
}

QList<int> TestStoreServerCatalogue::cardTypesOfAllPages(const QString &uri)
{
    QList<int> types;
    // The bound stops a server that reports a next page forever: after page 19 the loop ends and
    // the empty result tells the caller that paging is broken.
    for (int page = 1; page < 20; ++page) {
        const HttpResult result = get(kTab + uri + QStringLiteral("?req_page_num=%1&max_results=5").arg(page));
        const QJsonObject envelope = result.json();
        if (envelope.value(QStringLiteral("current_page")).toInt() != page)
            return {};
        const QJsonArray datas = cardsOf(result);
        for (const QJsonValue &card : datas)
            types.append(cardType(card));
        // The last page may be short but not empty. Eighteen cards, for example, arrive as pages
        // of 5, 5, 5 and 3.
        if (envelope.value(QStringLiteral("has_next_page")).toInt() == 0)
            return datas.isEmpty() ? QList<int>() : types;
        // A page that promises a successor must be full; a short page in the middle would mean
        // that cards were lost.
        if (datas.size() != 5)
            return {};
    }
    return {};
}

void TestStoreServerCatalogue::tabPagesHoldEveryCardTypeAcrossTheirPages()
{
    // Every code the card reader gives a slot, but the three that turn a
    // page into the category, list or education-cloud page: those lead
    // their own pages.
    const QList<int> known{1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 14, 15, 16, 18, 19, 20, 28, 29, 32, 33, 34, 35, 36};
    // Sent without page number or size, so the server's own defaults must still put the leading
    // card first. The third leading type, 11, is covered by the ranking, tag and search tests.
    QCOMPARE(cardType(cardsOf(get(kTab + QStringLiteral("tab/category"))).first()), 7);
    QCOMPARE(cardType(cardsOf(get(kTab + QStringLiteral("tab/eduCloud"))).first()), 30);
    // The home page holds what a home page shows; the detail page's header and
    // ratings, and the codes the client makes no card of, stand on a page of their own.
    const QList<int> home = cardTypesOfAllPages(QStringLiteral("tab/home"));
    const QList<int> others = cardTypesOfAllPages(QStringLiteral("tab/otherCardTypes"));
    QVERIFY(!home.isEmpty());
    // The set comparison ignores order and repeats; repeats are caught by the size check further
    // down.
    QCOMPARE(QSet<int>(others.begin(), others.end()), (QSet<int>{8, 10, 29, 34, 36}));
    QVERIFY(!QSet<int>(home.begin(), home.end()).intersects(QSet<int>(others.begin(), others.end())));
    const QList<int> all = home + others;
    QCOMPARE(QSet<int>(all.begin(), all.end()), QSet<int>(known.begin(), known.end()));
    // With the set comparison above, equal sizes mean that each of the 23 types occurs exactly
    // once. Five stand on the page of other types, which leaves 18 for the home page.
    QCOMPARE(all.size(), known.size());
    // A page far past the end is not an error: it comes back with no cards and no next page.
    const HttpResult beyond = get(kTab + QStringLiteral("tab/home?req_page_num=40&max_results=5"));
    QVERIFY(cardsOf(beyond).isEmpty());
    QCOMPARE(beyond.json().value(QStringLiteral("has_next_page")).toInt(), 0);
}

void TestStoreServerCatalogue::rankingListIsPagedAndNumbered()
{
    QList<qint64> downloads;
    QList<int> numbers;
    // Asks for one page more than the list has, so that the page past the end is checked too; it
    // still carries the list card but adds no entries.
    for (int page = 1; page <= 5; ++page) {
        const HttpResult result = get(kTab + QStringLiteral("rankApps/downloads?req_page_num=%1&max_results=10").arg(page));
        const QJsonArray cards = cardsOf(result);
        QCOMPARE(cardType(cards.first()), 15);
        // On these pages the paging fields sit inside the card of type 11, next to its entries,
        // and are read from there and not from the envelope.
        const QJsonObject list = cardOfType(cards, 11);
        QCOMPARE(list.value(QStringLiteral("current_page")).toInt(), page);
        QCOMPARE(list.value(QStringLiteral("card_def")).toObject().value(QStringLiteral("uri")).toString(),
                 QStringLiteral("rankApps/downloads"));
        for (const QJsonValue &app : list.value(QStringLiteral("datas")).toArray()) {
            downloads.append(app.toObject().value(QStringLiteral("downCount")).toInteger());
            numbers.append(app.toObject().value(QStringLiteral("number")).toInt());
        }
        // Pages 1 to 3 announce a successor, pages 4 and 5 do not. With ten entries a page and
        // more than 30 in all, the list ends on page 4.
        QCOMPARE(list.value(QStringLiteral("has_next_page")).toInt() == 1, page < 4);
    }
    QVERIFY(downloads.size() > 30);
    // Checking for ascending order from the back means the downloads never rise from front to
    // back; equal counts next to each other are allowed.
    QVERIFY(std::is_sorted(downloads.rbegin(), downloads.rend()));
    // The numbers run on across pages: the second page starts at 11, not again at 1.
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers.at(i), i + 1);
}

void TestStoreServerCatalogue::tagAndSearchListsTakeModesAndSort_data()
{
    // Tag 29 holds 23 applications, one of them in Quillset (the writer), none
    // for Windows.
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("listUri");
    // QTest stores a plain literal streamed into a row as a QString, which matches the columns
    // declared above.
    QTest::newRow("tag") << "tagApps/29" << 23 << "tagApps/29";
    QTest::newRow("tag, every mode") << "tagApps/29_0_1_2" << 23 << "tagApps/29_0_1_2";
    // A filter that leaves nothing over still has to return the list card with its address, only
    // without entries.
    QTest::newRow("tag, Windows only") << "tagApps/29_1" << 0 << "tagApps/29_1";
    // The address in the card keeps the modes from the path but drops the query, so
    // pkg_install_mode does not show up in it.
    QTest::newRow("tag, Quillset only") << "tagApps/29_0_1_2?pkg_install_mode=2" << 1 << "tagApps/29_0_1_2";
    // The two filters number differently: 1 in the path means Windows, while pkg_install_mode=1
    // means deb. The 22 here and the 1 of the row above add up to the tag's 23.
    QTest::newRow("tag, a sort order, deb only") << "tagApps/29_score_0?pkg_install_mode=1" << 22
                                                 << "tagApps/29_score_0";
    QTest::newRow("search, Quillset only") << "searchApp?keyword=quillworks&pkg_install_mode=2" << 1
                                           << "searchApp/quillworks";
}

void TestStoreServerCatalogue::tagAndSearchListsTakeModesAndSort()
{
    QFETCH(QString, address);
    // Some rows bring a query of their own; a second "?" would become part of the last value, and
    // the paging would be lost.
    const QString query = address.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    const QJsonArray cards = cardsOf(get(kTab + address + query + QStringLiteral("req_page_num=1&max_results=50")));
    const QJsonObject list = cardOfType(cards, 11);
    // QTEST compares with the named column and needs the same type on both sides, hence the cast
    // from Qt's wider size type to int.
    QTEST(int(list.value(QStringLiteral("datas")).toArray().size()), "count");
    QTEST(list.value(QStringLiteral("card_def")).toObject().value(QStringLiteral("uri")).toString(), "listUri");
    if (!address.startsWith(QLatin1String("tagApps/")))
        return;
    QStringList sorts;
    for (const QJsonValue &option : cardOfType(cards, 29).value(QStringLiteral("datas")).toArray())
        sorts.append(option.toObject().value(QStringLiteral("uri")).toString());
    // The sort addresses are the same for each tag row: they name the tag and the order, but do
    // not carry over the modes or the sort of the requested address.
    QCOMPARE(sorts, (QStringList{"tagApps/29_downloads", "tagApps/29_update", "tagApps/29_score"}));
}

void TestStoreServerCatalogue::categoryAddressWithItsOwnQuery()
{
    const HttpResult categories = get(kTab + QStringLiteral("tab/category?req_page_num=1&max_results=5"));
    const QJsonObject card = cardOfType(cardsOf(categories), 7);
    const QJsonArray all = card.value(QStringLiteral("datas")).toArray();
    QCOMPARE(all.size(), 8);
    // The address is taken from the reply, from the first sort rule of the first category, so the
    // test follows the link that a client would follow.
    const QString uri = all.first().toObject().value(QStringLiteral("sort_rule")).toArray().first().toObject()
                            .value(QStringLiteral("uri")).toString();
    // What follows appends its paging with "&", which is only right if the address already has a
    // query.
    QVERIFY2(uri.contains(QLatin1Char('?')), qPrintable(uri));

    const HttpResult first = get(kTab + uri + QStringLiteral("&req_page_num=1&max_results=2"));
    // Here the paging fields are read from the envelope itself, unlike the ranking, where they sit
    // in the list card.
    QCOMPARE(first.json().value(QStringLiteral("current_page")).toInt(), 1);
    QCOMPARE(first.json().value(QStringLiteral("has_next_page")).toInt(), 1);
    const QJsonObject apps = cardsOf(first).first().toObject();
    QCOMPARE(cardType(apps), 10);
    QCOMPARE(apps.value(QStringLiteral("datas")).toArray().size(), 2);
    // without a size the server picks its own page size
    const HttpResult unsized = get(kTab + uri + QStringLiteral("&req_page_num=1"));
    // The same address returned exactly two entries when asked for two, so more than two shows
    // that the limit came from the request and not from the category's size.
    QVERIFY(cardsOf(unsized).first().toObject().value(QStringLiteral("datas")).toArray().size() > 2);
}

void TestStoreServerCatalogue::educationResourcesArePagedPerLocation()
{
    const QJsonObject locations = cardOfType(cardsOf(get(kTab + QStringLiteral("tab/eduCloud?req_page_num=1&max_results=5"))), 30)
                                      .value(QStringLiteral("datas")).toObject();
    QCOMPARE(locations.value(QStringLiteral("currentLocation")).toObject().value(QStringLiteral("id")).toInt(), 0);
    const QJsonArray provinces = locations.value(QStringLiteral("locationDefs")).toObject().value(QStringLiteral("province")).toArray();
    QVERIFY(provinces.size() >= 2);
    // The province's address comes from the reply and already has a query, so the paging below is
    // appended with "&".
    const QString beijing = provinces.first().toObject().value(QStringLiteral("uri")).toString();
    // The "datas" of this route is an object with its own paging fields and an inner "datas" list.
    // There are no cards, so cardsOf() would return nothing.
    const QJsonObject page = get(kTab + beijing + QStringLiteral("&req_page_num=1&max_results=2")).json()
                                 .value(QStringLiteral("datas")).toObject();
    QCOMPARE(page.value(QStringLiteral("current_page")).toInt(), 1);
    QCOMPARE(page.value(QStringLiteral("has_next_page")).toInt(), 1);
    const QJsonObject resource = page.value(QStringLiteral("datas")).toArray().first().toObject();
    QVERIFY(resource.value(QStringLiteral("id")).toInt() > 0);
    QVERIFY(resource.value(QStringLiteral("webSite")).toString().startsWith(QLatin1String("https://")));
    // The website is an outside address, but the icon has to come from this server.
    QVERIFY(resource.value(QStringLiteral("iconUrl")).toString().startsWith(m_server.baseAddress()));
}

void TestStoreServerCatalogue::searchFindsNamesInEveryLanguage_data()
{
    QTest::addColumn<QString>("keyword"); // as the client sends it, percent-encoded
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("listUri");
    QTest::addColumn<int>("firstAppid"); // 0: nothing found

    QTest::newRow("english") << QStringLiteral("writer") << QStringLiteral("0,1,2") << QStringLiteral("searchApp/writer") << 10001;
    // The Chinese name travels as percent-encoded UTF-8 and finds the same application as
    // "writer". No language header is sent, so the search cannot be limited to the reply's
    // language.
    QTest::newRow("chinese") << QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("羽笔")))
                             << QStringLiteral("0,1,2") << QStringLiteral("searchApp/羽笔") << 10001;
    // An empty mode leaves package_mode out of the request. The "%20" has to come back as a space
    // in the list's address.
    QTest::newRow("two words") << QStringLiteral("pdf%20reader") << QString() << QStringLiteral("searchApp/pdf reader") << 0;
    // The plus signs are sent as "%2B" because a bare "+" can be read as a space in a query; the
    // list's address must show "c++" again.
    QTest::newRow("plus sign") << QStringLiteral("c%2B%2B") << QString() << QStringLiteral("searchApp/c++") << 0;
    // This row and the next use the same keyword and differ only in the mode: 1 finds application
    // 10037, 0 finds nothing.
    QTest::newRow("windows only") << QStringLiteral("arcade") << QStringLiteral("1") << QStringLiteral("searchApp/arcade") << 10037;
    QTest::newRow("filtered out") << QStringLiteral("arcade") << QStringLiteral("0") << QStringLiteral("searchApp/arcade") << 0;
}

void TestStoreServerCatalogue::searchFindsNamesInEveryLanguage()
{
    QFETCH(QString, keyword);
    QFETCH(QString, modes);
    QFETCH(QString, listUri);
    QFETCH(int, firstAppid);
    QString address = kTab + QStringLiteral("searchApp?keyword=") + keyword;
    if (!modes.isEmpty())
        address += QStringLiteral("&package_mode=") + modes;
    const QJsonArray cards = cardsOf(get(address + QStringLiteral("&req_page_num=1&max_results=50")));
    QCOMPARE(cardType(cards.first()), 15);
    const QJsonObject list = cardOfType(cards, 11);
    QCOMPARE(list.value(QStringLiteral("card_def")).toObject().value(QStringLiteral("uri")).toString(), listUri);
    const QJsonArray apps = list.value(QStringLiteral("datas")).toArray();
    // With no entries, first() is undefined and the id reads as 0, which is just the value that
    // the rows use for "nothing found".
    QCOMPARE(apps.first().toObject().value(QStringLiteral("appid")).toInt(), firstAppid);
    // The card of type 16 has to appear exactly when the list is empty: both sides are true for a
    // hit and both are false for a miss.
    QCOMPARE(cardOfType(cards, 16).isEmpty(), firstAppid != 0);
    // The sort options of type 29 are expected even when nothing was found.
    QVERIFY(!cardOfType(cards, 29).isEmpty());
}

void TestStoreServerCatalogue::completionCarriesTheEngine()
{
    const QJsonObject datas = get(QStringLiteral("/store-dist-search/completeSearchWord?searchVexaApp=true&keyword=PDF"))
                                  .json().value(QStringLiteral("datas")).toObject();
    const QJsonArray apps = datas.value(QStringLiteral("appBriefInfos")).toArray();
    QCOMPARE(apps.first().toObject().value(QStringLiteral("package_name")).toString(), QStringLiteral("com.pageturner.pdf"));
    // The engine's package comes in a field of its own beside the matches, so a client gets both
    // from one request.
    QCOMPARE(datas.value(QStringLiteral("vexaBriefInfo")).toObject().value(QStringLiteral("package_name")).toString(),
             QStringLiteral("orvane-vexa"));
    QCOMPARE(datas.value(QStringLiteral("enjoyWineVersion")).toString(), QStringLiteral("7.2.0"));
    const QJsonObject wine = get(QStringLiteral("/store-dist-operaton/enjoy-wine-info")).json().value(QStringLiteral("datas")).toObject();
    QCOMPARE(wine.value(QStringLiteral("displayEnjoyWineButton")).toBool(), true);
    QCOMPARE(wine.value(QStringLiteral("appBriefInfo")).toObject().value(QStringLiteral("appid")).toInt(), 10035);
}

void TestStoreServerCatalogue::textsFollowTheLanguageHeader_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("homeTab");
    QTest::addColumn<QString>("writer");

    QTest::newRow("none") << QByteArray() << QStringLiteral("Home") << QStringLiteral("Quill Writer");
    QTest::newRow("en_US") << QByteArrayLiteral("en_US") << QStringLiteral("Home") << QStringLiteral("Quill Writer");
    QTest::newRow("zh_CN") << QByteArrayLiteral("zh_CN") << QStringLiteral("首页") << QStringLiteral("羽笔写作");
    // Another Chinese locale gets the zh_CN texts, not the English default that fr_FR gets.
    QTest::newRow("zh_TW takes zh_CN") << QByteArrayLiteral("zh_TW") << QStringLiteral("首页") << QStringLiteral("羽笔写作");
    // The fallback works text by text: the tab has a German name, the application has none and
    // keeps its English one within the same language.
    QTest::newRow("de_DE, names in English") << QByteArrayLiteral("de_DE") << QStringLiteral("Startseite") << QStringLiteral("Quill Writer");
    QTest::newRow("fr_FR falls back") << QByteArrayLiteral("fr_FR") << QStringLiteral("Home") << QStringLiteral("Quill Writer");
}

void TestStoreServerCatalogue::textsFollowTheLanguageHeader()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, homeTab);
    QFETCH(QString, writer);
    const QJsonObject navigation = get(QStringLiteral("/store-dist-operaton/getNavInfo"), language).json()
                                       .value(QStringLiteral("datas")).toObject();
    QCOMPARE(navigation.value(QStringLiteral("tab_defs")).toArray().first().toObject().value(QStringLiteral("tab_name")).toString(),
             homeTab);
    // Sends the same header to a second route, so navigation texts and application names are both
    // shown to follow it.
    const QJsonArray detail = cardsOf(get(kTab + QStringLiteral("tab/appDetail/app/10001?req_page_num=1&max_results=5"), language));
    QCOMPARE(cardOfType(detail, 34).value(QStringLiteral("datas")).toObject().value(QStringLiteral("name")).toString(), writer);
}

void TestStoreServerCatalogue::detailPagesDescribeTheApplication()
{
    const QJsonArray cards = cardsOf(get(kTab + QStringLiteral("tab/appDetail/apppkg/org.quillworks.writer:1?req_page_num=1&max_results=5")));
    QList<int> types;
    for (const QJsonValue &card : cards)
        types.append(cardType(card));
    // Fixes the order as well as the types. The four cards fit on one page of five, so no second
    // request is needed.
    QCOMPARE(types, (QList<int>{34, 32, 35, 36}));
    const QJsonObject detail = cards.first().toObject().value(QStringLiteral("datas")).toObject();
    QCOMPARE(detail.value(QStringLiteral("appid")).toInt(), 10001);
    QCOMPARE(detail.value(QStringLiteral("package_name")).toString(), QStringLiteral("org.quillworks.writer"));
    QCOMPARE(detail.value(QStringLiteral("pkgInstallMode")).toInt(), 1);
    QVERIFY(detail.value(QStringLiteral("file_size")).toInteger() > 0);
    QVERIFY(!detail.value(QStringLiteral("dev_name")).toString().isEmpty());
    QVERIFY(!detail.value(QStringLiteral("desc_info")).toString().isEmpty());
    QCOMPARE(detail.value(QStringLiteral("screenshots")).toArray().size(), 3);
    QCOMPARE(detail.value(QStringLiteral("bundle_apps")).toArray().first().toObject().value(QStringLiteral("appid")).toInt(), 10031);
    // In the detail card the channels are a real JSON array; in the list entries further down the
    // same data is a string that has to be parsed.
    QVERIFY(detail.value(QStringLiteral("channelPkgs")).isArray());
    QVERIFY(detail.value(QStringLiteral("appTagInfos")).toArray().first().toObject().value(QStringLiteral("uri")).toString()
                .startsWith(QLatin1String("tagApps/")));
    const QJsonObject scores = cardOfType(cards, 36).value(QStringLiteral("datas")).toObject();
    QCOMPARE(scores.value(QStringLiteral("scoreLevel")).toArray().size(), 5);
    QCOMPARE(scores.value(QStringLiteral("totalScore")).toInt(), 5);

    // a list entry carries its channels as JSON text, the same packages as the detail card
    const QJsonArray list = cardOfType(cardsOf(get(kTab + QStringLiteral("tab/essentials?req_page_num=1&max_results=5"))), 12)
                                .value(QStringLiteral("datas")).toArray();
    for (const QJsonValue &app : list) {
        if (app.toObject().value(QStringLiteral("appid")).toInt() == 10001) {
            // Unpacks the text that the list entry carries, so that the comparison is between two
            // arrays and does not depend on spacing in the text.
            const QJsonDocument channels = QJsonDocument::fromJson(app.toObject().value(QStringLiteral("channelPkgs")).toString().toUtf8());
            QCOMPARE(channels.array(), detail.value(QStringLiteral("channelPkgs")).toArray());
        }
    }

    // This address lies under another prefix than kTab and answers differently: a single card of
    // type 8 in place of the four cards above, with no paging in the request.
    const QJsonArray fixed = cardsOf(get(QStringLiteral("/store-dist-app/tab/appDetail/app/10014")));
    QCOMPARE(fixed.size(), 1);
    QCOMPARE(cardType(fixed.first()), 8);
    QCOMPARE(fixed.first().toObject().value(QStringLiteral("datas")).toObject().value(QStringLiteral("appid")).toInt(), 10014);
}

void TestStoreServerCatalogue::unreadMarkersNeedAToken()
{
    const QString address = QStringLiteral("/store-common-report/user/read_status/v2");
    const QJsonObject anonymous = get(address).json().value(QStringLiteral("datas")).toObject();
    QCOMPARE(anonymous.value(QStringLiteral("fedbakReply")).toInt(), 0);
    // The token is simply made up by the test and goes into a header named "token"; the address is
    // the same as for the anonymous request, so the header alone changes the answer.
    const QJsonObject signedIn = httpGet(m_network, m_server.url(address), {{"token", "t-1"}}).json()
                                     .value(QStringLiteral("datas")).toObject();
    QCOMPARE(signedIn.value(QStringLiteral("fedbakReply")).toInt(), 1);
    QVERIFY(signedIn.contains(QStringLiteral("wishlistReply")));
    QVERIFY(signedIn.contains(QStringLiteral("commentReplyStatus")));
}

void TestStoreServerCatalogue::everyNamedPictureIsServedAtItsSize()
{
    QStringList strings;
    collectStrings(get(QStringLiteral("/store-dist-operaton/getNavInfo")).json(), &strings);
    // The home page's 18 cards fill four pages of five, so the last two requests bring no further
    // cards and leave some room for growth.
    for (int page = 1; page <= 6; ++page)
        collectStrings(get(kTab + QStringLiteral("tab/home?req_page_num=%1&max_results=5").arg(page)).json(), &strings);
    collectStrings(get(kTab + QStringLiteral("tab/otherCardTypes?req_page_num=1&max_results=50")).json(), &strings);
    for (const char *app : {"10001", "10025"})
        collectStrings(get(kTab + QStringLiteral("tab/appDetail/app/%1?req_page_num=1&max_results=5").arg(QLatin1String(app))).json(), &strings);
    collectStrings(get(QStringLiteral("/store-dist-operaton/noDataPageInfo/18")).json(), &strings);

    // Captures kind, name, width and height: "/pictures/icon/quill-writer/128x128.png" gives
    // "icon", "quill-writer", "128" and "128". The anchors make the whole string match, so an
    // address inside a longer text does not count.
    static const QRegularExpression picture(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/pictures/([a-z]+)/([a-z0-9-]+)/(\\d+)x(\\d+)\\.png$"));
    QSet<QString> writerIconSizes;
    int checked = 0;
    // Cards often share pictures; without this the same address would be fetched and counted
    // several times.
    strings.removeDuplicates();
    for (const QString &text : qAsConst(strings)) {
        const QRegularExpressionMatch match = picture.match(text);
        if (!match.hasMatch()) {
            // A string that mentions the picture path but does not fit the pattern is a malformed
            // address, and it must fail here and not be skipped as ordinary text.
            QVERIFY2(!text.contains(QLatin1String("/pictures/")), qPrintable(text));
            continue;
        }
        const HttpResult result = httpGet(m_network, QUrl(text));
        QVERIFY2(result.status == 200, qPrintable(text));
        QCOMPARE(result.contentType, QByteArrayLiteral("image/png"));
        const QImage image = QImage::fromData(result.body, "PNG");
        // A body that is no readable PNG gives a null image of size 0 by 0, so this one comparison
        // covers both decoding and dimensions.
        QCOMPARE(image.size(), QSize(match.captured(3).toInt(), match.captured(4).toInt()));
        // Gathers the widths in which the writer's icon is named, for the check after the loop.
        if (match.captured(1) == QLatin1String("icon") && match.captured(2) == QLatin1String("quill-writer"))
            writerIconSizes.insert(match.captured(3));
        ++checked;
    }
    // Guards against a hollow pass: if the pattern stopped matching, the loop would check nothing
    // and still succeed.
    QVERIFY(checked > 40);
    // The set must match exactly, so a missing size fails and so does an unexpected third one.
    QCOMPARE(writerIconSizes, (QSet<QString>{QStringLiteral("128"), QStringLiteral("256")}));
    // An unknown picture gets a real HTTP 404, while an unknown page may come with HTTP 200 and
    // the error only in its envelope.
    QCOMPARE(httpGet(m_network, m_server.url(QStringLiteral("/pictures/icon/nobody/128x128.png"))).status, 404);
}

// QImage can decode without a GUI application, so a core application is enough and the tests need
// no display.
QTEST_GUILESS_MAIN(TestStoreServerCatalogue)
#include "tst_storeservercatalogue.moc"
