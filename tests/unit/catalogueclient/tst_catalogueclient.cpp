// The catalogue client's requests against the store-server stand-in: ids,
// headers, outcomes, addresses, order of answers and who gets the token.
#include "clientfixture.h"
#include "standincontrol.h"

#include "common/csingleton.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "services/catalogue/agreementversions.h"
#include "services/requestheaders.h"

#include <QDirIterator>
#include <QTest>

// Drives a real client over HTTP against a local server and checks both ends: the result signals
// the fixture recorded and the requests the server logged. One fixture serves the whole run;
// before every test function and data row the server is reset and the token lookup removed, and
// makeClient then starts with an empty result list. A typical test sets a fault, starts a request,
// waits for the result with its id and compares ret: 1 for a usable answer, 0 for a failed
// transfer or HTTP error, -1 for an unusable body or a refused address. The tables for
// tokenAllowed and agreementPair call their functions directly and need no client.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

// Lets a data row name the client call it wants. A new value also needs its case in request(), or
// the row would start nothing.
enum class Kind { TabPage, Detail, Category, ListPage, Edu, Completion, NoData, ReadStatus, Wine, Delivery, Saving };

// Starts one request of `kind`; returns its id.
qulonglong request(CServicesInterfaceEx *client, Kind kind, const QString &text = QString(), int page = 1,
                   int size = 5)
{
    // Arguments a call does not take are dropped here. NoData uses only the page, so 9 ends up in
    // its path, and Saving takes only the text, which is why a row giving it page 3 and size 9
    // still expects 1 and 5.
    switch (kind) {
    case Kind::TabPage: return client->getNavInfoTabPageAsyn(text, page, size);
    case Kind::Detail: return client->getManagerPageItemDetils(text);
    case Kind::Category: return client->getCategoryAppsAsyn(text, page, size);
    case Kind::ListPage: return client->getAppsListCardNextDataAsyn(text, page, size);
    case Kind::Edu: return client->getEduCloudPlatformResourcesAsync(text, page, size);
    case Kind::Completion: return client->getCompleteSearchWordAsyn(text);
    case Kind::NoData: return client->getNoDataPageInfo(page);
    case Kind::ReadStatus: return client->getUserReadStatus();
    case Kind::Wine: return client->getEnjoyWineInfoAsyn();
    case Kind::Delivery: return client->getAppDeliveryLink();
    case Kind::Saving: return client->getGetNavInfoTabPageAndSaveAsyn(text);
    }
    // Reached only by a value outside the enumeration. 0 cannot pass for a started request,
    // because a client's ids begin at 1.
    return 0;
}

// Every file below `dir`, relative to it.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    // Hidden files count too, so a copy under a name with a leading dot would be noticed. Folders
    // are not listed, so a new empty folder makes no difference.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    // The iterator promises no order, and two listings of the same files must compare equal.
    files.sort();
    return files;
}

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, after the unnamed
// namespace has closed. Both declarations let the types be columns of a data table and be read
// back with QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestCatalogueClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once, init before each test function
    // and again before each data row, and a slot ending in _data fills the table for its namesake.
    // Renaming one of such a pair alone would leave QFETCH without its columns.
    void initTestCase();
    void init();

    void idsCountFromOneAcrossKinds();
    void headersGoInTheirOrder();
    void laterRequestAnsweredFirstWithItsOwnId();

    void outcomes_data();
    void outcomes();
    void smallReplies_data();
    void smallReplies();

    void addresses_data();
    void addresses();
    void unsafeAddressesAreRefused_data();
    void unsafeAddressesAreRefused();

    void tokenAllowed_data();
    void tokenAllowed();
    void tokenAndIdentifiersOnlyToTheStoreHost();

    void agreementPair_data();
    void agreementPair();
    void agreementResetReachesTheDaemon();
    void agreementWithoutAPairAsksNothing();

private:
    // Lives as long as the test object, so the configuration folder is not emptied between tests.
    // A test that looks at files there has to compare with a listing taken at its own start.
    ClientFixture m_fixture;
};

void TestCatalogueClient::initTestCase()
{
    QString why;
    // setUp sets the configuration folders and the staged root, so it comes before the first
    // makeClient. When it fails, Qt Test runs none of the test functions.
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    // The daemon link lives on the GUI thread, as in the client.
    QVERIFY(CSingleton<DbusSignalSender>::getInstace());
}

void TestCatalogueClient::init()
{
    // Tests count requests from zero and leave their faults set, so a row without this reset would
    // see the requests and faults of the row before.
    QVERIFY(m_fixture.server().reset());
    // The lookup is not tied to a client, so the one a token test installs would otherwise stay
    // for every test after it.
    RequestHeaders::setTokenLookup({});
}

void TestCatalogueClient::idsCountFromOneAcrossKinds()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    // The exact numbers hold only because makeClient has just built a new client. The local read
    // takes an id from the same count although it asks no server.
    QCOMPARE(client->getNavInfoTabPageAsyn(QStringLiteral("tab/home"), 1, 5), 1ULL);
    QCOMPARE(client->getUserReadStatus(), 2ULL);
    QCOMPARE(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none")), 3ULL);
    // The three answers may come in any order, so what follows looks them up by id and not by
    // position. The wait also ensures the lists are filled before constFirst is called on them.
    QVERIFY(m_fixture.waitForResults(3));
    QCOMPARE(m_fixture.resultsOf(1).size(), 1);
    QCOMPARE(m_fixture.resultsOf(1).constFirst().ret, 1);
    QCOMPARE(m_fixture.resultsOf(2).constFirst().signal, QStringLiteral("readStatus"));
    QCOMPARE(m_fixture.resultsOf(2).constFirst().ret, 1);
    // No copy is kept for tab/none, and a read without a copy answers -1.
    QCOMPARE(m_fixture.resultsOf(3).constFirst().ret, -1);
}

void TestCatalogueClient::headersGoInTheirOrder()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getNavInfoTabPageAsyn(QStringLiteral("tab/home"), 1, 5);
    QCOMPARE(m_fixture.waitForResult(id).ret, 1);
    const QList<StoreServerRequest> sent = m_fixture.server().requests(QStringLiteral("tabDetail"));
    QCOMPARE(sent.size(), 1);

    // Ours among the headers Qt adds, in the order they went out.
    QList<QByteArray> expected = RequestHeaders::names();
    // The user agent has to go out after all the headers in names().
    expected.append("user-agent");
    QList<QByteArray> ours;
    for (const QByteArray &name : sent.constFirst().headerNames()) {
        // Only user-agent is compared without regard to case. Our own names must match letter for
        // letter: one sent in another case would be left out of the list and fail the comparison.
        const QByteArray lower = name.toLower();
        if (lower == "user-agent" || RequestHeaders::names().contains(name))
            ours.append(lower == "user-agent" ? lower : name);
    }
    QCOMPARE(ours, expected);
    QVERIFY(!sent.constFirst().hasHeader("content-type"));
    QCOMPARE(QString::fromUtf8(sent.constFirst().header("language")), client->language());
    QVERIFY(sent.constFirst().header("user-agent").startsWith("device_id/"));
}

void TestCatalogueClient::laterRequestAnsweredFirstWithItsOwnId()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    // The fault has to be in place before the request starts; the server then keeps the page's
    // answer back until release().
    QVERIFY(m_fixture.server().addFault(StoreServerFault::held(QStringLiteral("tabDetail"))));
    const qulonglong slow = client->getNavInfoTabPageAsyn(QStringLiteral("tab/home"), 1, 5);
    const qulonglong quick = client->getUserReadStatus();
    QVERIFY(m_fixture.waitForResults(1));
    // The quick answer does not prove that the slow request has reached the server. Releasing too
    // early would find nothing held, and release() would not return 1.
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("tabDetail")));
    QCOMPARE(m_fixture.server().release(), 1);
    QVERIFY(m_fixture.waitForResults(2));
    QCOMPARE(m_fixture.results().at(0).id, quick);
    QCOMPARE(m_fixture.results().at(0).signal, QStringLiteral("readStatus"));
    QCOMPARE(m_fixture.results().at(1).id, slow);
    QCOMPARE(m_fixture.results().at(1).ret, 1);
    QVERIFY(!m_fixture.results().at(1).page.datas.isEmpty());
}

void TestCatalogueClient::outcomes_data()
{
    const QString route = QStringLiteral("tabDetail");
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("ret");

    // A default fault has an empty toJson(), which the test takes as no fault to set.
    QTest::newRow("answer") << StoreServerFault() << 5000 << 1;
    QTest::newRow("HTTP 500") << StoreServerFault::httpStatus(route, 500) << 5000 << 0;
    // The HTTP status decides before the body is looked at: the envelope says 200, yet the result
    // is 0.
    QTest::newRow("HTTP 404 with an envelope")
        << StoreServerFault::body(route, R"({"status":200,"datas":[]})", "application/json", 404) << 5000 << 0;
    QTest::newRow("envelope 500") << StoreServerFault::envelopeStatus(route, 500, QStringLiteral("busy")) << 5000 << -1;
    QTest::newRow("envelope without status") << StoreServerFault::body(route, R"({"desc":"x","datas":[]})") << 5000
                                             << -1;
    QTest::newRow("no JSON") << StoreServerFault::garbage(route) << 5000 << -1;
    QTest::newRow("JSON array") << StoreServerFault::body(route, "[1,2]") << 5000 << -1;
    QTest::newRow("empty body") << StoreServerFault::body(route, "") << 5000 << -1;
    // Three ways to send only part of a body. This one is read as a finished answer with broken
    // JSON and gives -1, while a stall beyond the time limit and a connection closed midway are
    // failed transfers and give 0.
    QTest::newRow("cut short") << StoreServerFault::truncated(route) << 5000 << -1;
    QTest::newRow("never answers") << StoreServerFault::hang(route) << 300 << 0;
    QTest::newRow("stalls halfway") << StoreServerFault::truncated(route, -1, StoreServerFault::Cut::Stall) << 300
                                    << 0;
    QTest::newRow("closes halfway") << StoreServerFault::truncated(route, -1, StoreServerFault::Cut::Close) << 5000
                                    << 0;
}

void TestCatalogueClient::outcomes()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(int, ret);

    CServicesInterfaceEx *client = m_fixture.makeClient(timeoutMs);
    if (!fault.toJson().isEmpty())
        QVERIFY(m_fixture.server().addFault(fault));
    const qulonglong id = client->getNavInfoTabPageAsyn(QStringLiteral("tab/home"), 1, 5);
    // The wait of 10 seconds outlasts both client limits, 300 and 5000 ms, so the client's own
    // time limit is what ends a hanging request. If no answer came at all, ret would be -9, which
    // no row expects.
    const ClientResult result = m_fixture.waitForResult(id);
    QCOMPARE(result.ret, ret);
    // Holds in both directions: a good answer has content, and a failed one hands over no
    // half-read page.
    QCOMPARE(result.page.datas.isEmpty(), ret != 1);
    // Exactly one answer: a later request is the next to arrive.
    const qulonglong next = client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"));
    // Results stay in order of arrival, so a second answer to the first request would take
    // position 1 and push the local read back. That read asks no server, so the fault cannot touch
    // it.
    QVERIFY(m_fixture.waitForResults(2));
    QCOMPARE(m_fixture.results().at(1).id, next);
    QCOMPARE(m_fixture.resultsOf(id).size(), 1);
}

void TestCatalogueClient::smallReplies_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QString>("text"); // null: not compared

    const QString status = QStringLiteral("readStatus");
    QTest::newRow("unread markers") << Kind::ReadStatus << StoreServerFault() << 1 << QString();
    QTest::newRow("unread markers, empty body") << Kind::ReadStatus << StoreServerFault::body(status, "") << -1
                                                << QStringLiteral("0 0 0");
    QTest::newRow("unread markers, datas an array")
        << Kind::ReadStatus << StoreServerFault::body(status, R"({"status":200,"datas":[1]})") << -1
        << QStringLiteral("0 0 0");
    // Missing keys are not an error: the markers stay at zero and the result is still 1. An array
    // in place of the object, as in the row before, gives -1.
    QTest::newRow("unread markers, none of the keys")
        << Kind::ReadStatus << StoreServerFault::body(status, R"({"status":200,"datas":{"x":1}})") << 1
        << QStringLiteral("0 0 0");
    QTest::newRow("unread markers, HTTP 500") << Kind::ReadStatus << StoreServerFault::httpStatus(status, 500) << 0
                                              << QStringLiteral("0 0 0");

    const QString noData = QStringLiteral("noDataPageInfo");
    QTest::newRow("no-data page") << Kind::NoData << StoreServerFault() << 1 << QString();
    // Without datas this page still succeeds with an empty word, whereas the delivery link below
    // gives -1 for the same body.
    QTest::newRow("no-data page without datas")
        << Kind::NoData << StoreServerFault::body(noData, R"({"status":200})") << 1 << QString("");
    QTest::newRow("no-data page, empty body") << Kind::NoData << StoreServerFault::body(noData, " ") << -1 << QString("");
    QTest::newRow("no-data page, envelope 500") << Kind::NoData << StoreServerFault::envelopeStatus(noData, 500) << -1
                                                << QString("");

    const QString delivery = QStringLiteral("deliveryAddress");
    QTest::newRow("delivery link, not text")
        << Kind::Delivery << StoreServerFault::body(delivery, R"({"status":200,"datas":7})") << 1 << QString("");
    QTest::newRow("delivery link, no datas")
        << Kind::Delivery << StoreServerFault::body(delivery, R"({"status":200})") << -1 << QString("");
    QTest::newRow("delivery link, empty body") << Kind::Delivery << StoreServerFault::body(delivery, "") << -1
                                               << QString("");
    QTest::newRow("delivery link, too slow") << Kind::Delivery << StoreServerFault::hang(delivery) << 0 << QString("");

    QTest::newRow("Wine button") << Kind::Wine << StoreServerFault() << 1 << QString();
    QTest::newRow("Wine button, no JSON") << Kind::Wine << StoreServerFault::garbage(QStringLiteral("enjoyWineInfo"))
                                          << -1 << QString("");
}

void TestCatalogueClient::smallReplies()
{
    QFETCH(Kind, kind);
    QFETCH(StoreServerFault, fault);
    QFETCH(int, ret);
    QFETCH(QString, text);

    CServicesInterfaceEx *client = m_fixture.makeClient();
    // Only the hanging delivery link meets a short limit; every other answer
    // arrives within the usual one.
    if (fault.toJson().value(QStringLiteral("kind")).toString() == QLatin1String("hang"))
        client->setDeliveryTimeoutMs(300);
    if (!fault.toJson().isEmpty())
        QVERIFY(m_fixture.server().addFault(fault));
    // None of these kinds takes a text, and the page number matters only to the no-data page.
    const ClientResult result = m_fixture.waitForResult(request(client, kind, QString(), 1));
    QCOMPARE(result.ret, ret);
    // The test is for null, not for empty: a row with QString("") demands an empty text, while one
    // with QString() skips the comparison.
    if (!text.isNull())
        QCOMPARE(result.text, text);
    else
        QVERIFY2(!result.text.isEmpty() || kind == Kind::ReadStatus, "the stand-in's answer reads as something");
}

void TestCatalogueClient::addresses_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");

    const QString tab = QStringLiteral("/store-dist-operaton/getTabDetail/");
    // An ordinary page keeps its page number but not its size: 3 and 20 go out as 3 and 5. Search
    // and tag results ignore both and ask for page 1 with 50.
    QTest::newRow("tab page in fives") << Kind::TabPage << "tab/appHot" << 3 << 20 << tab + "tab/appHot"
                                       << "req_page_num=3&max_results=5";
    QTest::newRow("search results whole") << Kind::TabPage << "searchApp?keyword=abc" << 4 << 5 << tab + "searchApp"
                                          << "keyword=abc&req_page_num=1&max_results=50";
    QTest::newRow("tag results whole") << Kind::TabPage << "tagApps/17" << 2 << 5 << tab + "tagApps/17"
                                       << "req_page_num=1&max_results=50";
    // A bare plus in a query is often read as a space, so it has to go out as %2B.
    QTest::newRow("plus in a keyword") << Kind::TabPage << "searchApp?keyword=c++" << 1 << 5 << tab + "searchApp"
                                       << "keyword=c%2B%2B&req_page_num=1&max_results=50";
    // The encoded ampersand stays encoded and the equals sign becomes %3D, so the whole text
    // remains one keyword and cannot add a max_results of its own.
    QTest::newRow("keyword that tries a second item")
        << Kind::TabPage << "searchApp?keyword=a%26max_results=9" << 1 << 5 << tab + "searchApp"
        << "keyword=a%26max_results%3D9&req_page_num=1&max_results=50";
    // A hash before any question mark starts a fragment, which takes the ?type=1 behind it along.
    // In the next row the hash comes after the question mark, belongs to the keyword and is sent
    // as %23.
    QTest::newRow("fragment never sent") << Kind::TabPage << "tab/appHot#top?type=1" << 1 << 5 << tab + "tab/appHot"
                                         << "req_page_num=1&max_results=5";
    QTest::newRow("hash in a keyword") << Kind::TabPage << "searchApp?keyword=c#" << 1 << 5 << tab + "searchApp"
                                       << "keyword=c%23&req_page_num=1&max_results=50";
    // Two dots are refused only in the path; inside a query they are plain text.
    QTest::newRow("parent part in a keyword") << Kind::TabPage << "searchApp?keyword=../x" << 1 << 5
                                              << tab + "searchApp" << "keyword=../x&req_page_num=1&max_results=50";
    QTest::newRow("non-ASCII page") << Kind::TabPage << QString::fromUtf8("tab/\xe5\xba\x94\xe7\x94\xa8") << 1 << 5
                                    << tab + "tab/%E5%BA%94%E7%94%A8" << "req_page_num=1&max_results=5";
    // A size of 0 leaves max_results out altogether.
    QTest::newRow("category without a size") << Kind::Category << "categoryApps/3" << 2 << 0 << tab + "categoryApps/3"
                                              << "req_page_num=2";
    QTest::newRow("category with a size") << Kind::Category << "categoryApps/3" << 2 << 12 << tab + "categoryApps/3"
                                          << "req_page_num=2&max_results=12";
    // A query already in the address comes first, and the page items are joined to it with an
    // ampersand, not a second question mark.
    QTest::newRow("category holding a query")
        << Kind::Category << "categoryApps/3?sort=downloads" << 1 << 20 << tab + "categoryApps/3"
        << "sort=downloads&req_page_num=1&max_results=20";
    QTest::newRow("list next page") << Kind::ListPage << "rankApps/downloads" << 2 << 30 << tab + "rankApps/downloads"
                                    << "req_page_num=2&max_results=30";
    QTest::newRow("education cloud holding a query")
        << Kind::Edu << "eduResources/0?scope=all" << 2 << 4 << tab + "eduResources/0"
        << "scope=all&req_page_num=2&max_results=4";
    QTest::newRow("completion") << Kind::Completion << "a&b c" << 0 << 0 << "/store-dist-search/completeSearchWord"
                                << "searchVexaApp=true&keyword=a%26b%20c";
    QTest::newRow("detail") << Kind::Detail << "tab/appDetail/app/1001" << 0 << 0
                            << "/store-dist-app/tab/appDetail/app/1001" << "";
    QTest::newRow("no-data page") << Kind::NoData << "" << 9 << 0 << "/store-dist-operaton/noDataPageInfo/9" << "";
    QTest::newRow("saving a default page") << Kind::Saving << "tab/update" << 0 << 0 << tab + "tab/update"
                                           << "req_page_num=1&max_results=50";
    QTest::newRow("saving another page") << Kind::Saving << "tab/home" << 3 << 9 << tab + "tab/home"
                                         << "req_page_num=1&max_results=5";
}

void TestCatalogueClient::addresses()
{
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(QString, path);
    QFETCH(QString, query);

    CServicesInterfaceEx *client = m_fixture.makeClient();
    // Any answer will do, since only the address is under test; an id of 0 would mean that none
    // arrived in time.
    QVERIFY(m_fixture.waitForResult(request(client, kind, text, page, size)).id != 0);
    const QList<StoreServerRequest> sent = m_fixture.server().requests();
    // A refused address would leave no request here, and a repeated one more than one.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.constFirst().path, path);
    QCOMPARE(sent.constFirst().query, query);
}

void TestCatalogueClient::unsafeAddressesAreRefused_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("parent folder") << QStringLiteral("tab/../../v1/agreement");
    QTest::newRow("encoded parent folder") << QStringLiteral("tab/%2e%2e/x");
    QTest::newRow("another scheme") << QStringLiteral("http://elsewhere.example/x");
    // Resolved against a base address, a leading slash would replace the whole path, and the two
    // slashes of the next row would replace the host.
    QTest::newRow("leading slash") << QStringLiteral("/store-common-report/x");
    QTest::newRow("another host") << QStringLiteral("//elsewhere.example/x");
    // A line break that reached the request head would start a header line of its own.
    QTest::newRow("line break") << QStringLiteral("tab/home\r\nX-Injected: 1");
    // Here the two dots end at a question mark and not at a slash, so a check that looks only for
    // "../" would miss them.
    QTest::newRow("parent folder before a query") << QStringLiteral("..?");
    QTest::newRow("tab's parent before a query") << QStringLiteral("tab/..?type=1");
    QTest::newRow("encoded separators") << QStringLiteral("tab/..%2F..%2Fetc");
    QTest::newRow("encoded parent alone") << QStringLiteral("%2E%2E");
    // Decoded, this is "tab/..", so the check has to see encoded slashes as separators as well as
    // encoded dots as dots.
    QTest::newRow("encoded separator before a parent") << QStringLiteral("tab%2F..");
    QTest::newRow("encoded parent, mixed case, before a query") << QStringLiteral("tab/%2e%2E?type=1");
}

void TestCatalogueClient::unsafeAddressesAreRefused()
{
    QFETCH(QString, uri);
    const QStringList filesBefore = filesBelow(m_fixture.configDir());
    CServicesInterfaceEx *client = m_fixture.makeClient();
    // The six kinds whose text becomes part of the path. Completion is left out because its text
    // is a keyword and travels in the query.
    for (const Kind kind : {Kind::TabPage, Kind::Detail, Kind::Category, Kind::ListPage, Kind::Edu, Kind::Saving})
        QCOMPARE(m_fixture.waitForResult(request(client, kind, uri)).ret, -1);
    QCOMPARE(m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(uri)).ret, -1);
    // Every result has been waited for, so no request can still be on its way when the log is
    // read.
    QVERIFY(m_fixture.server().requests().isEmpty());
    // Nor is a copy kept under it, also when asked directly.
    QString path;
    QVERIFY(!client->savePageJson(uri, QByteArrayLiteral("{}"), path));
    QCOMPARE(filesBelow(m_fixture.configDir()), filesBefore);
}

void TestCatalogueClient::tokenAllowed_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("https store") << "https://store.example/a" << "https://store.example" << true;
    // Matching hosts are not enough: without https the token stays back, except for the loopback
    // addresses in the next three rows.
    QTest::newRow("plain http store") << "http://store.example/a" << "http://store.example" << false;
    QTest::newRow("loopback") << "http://127.0.0.1:8080/a" << "http://127.0.0.1:8080" << true;
    QTest::newRow("loopback by name") << "http://localhost:8080/a" << "http://localhost:8080" << true;
    QTest::newRow("IPv6 loopback") << "http://[::1]:8080/a" << "http://[::1]:8080" << true;
    QTest::newRow("another host") << "https://agreement.example/a" << "https://store.example" << false;
    QTest::newRow("host in another case") << "https://STORE.example/a" << "https://store.example" << true;
    QTest::newRow("no base address") << "https://store.example/a" << "" << false;
}

void TestCatalogueClient::tokenAllowed()
{
    QFETCH(QString, url);
    QFETCH(QString, server);
    QFETCH(bool, allowed);
    QCOMPARE(RequestHeaders::tokenAllowed(QUrl(url), QUrl(server)), allowed);
}

void TestCatalogueClient::tokenAndIdentifiersOnlyToTheStoreHost()
{
    RequestHeaders::setTokenLookup([] { return QStringLiteral("s3cret"); });
    CServicesInterfaceEx *client = m_fixture.makeClient();
    // The same stand-in under another host name plays the agreement service.
    client->setAgreementServiceAddress(QStringLiteral("http://localhost:%1").arg(m_fixture.server().port()));
    // Waiting for this answer makes sure the store request is in the log before constFirst reads
    // it.
    QVERIFY(m_fixture.waitForResult(client->getUserReadStatus()).ret == 1);
    client->getAgreeVersionAsyn(QStringLiteral("2.4|3.1"));
    // The service and the privacy agreement are asked for separately, hence two requests. The
    // result may hold nothing after the time limit, so it is checked before it is dereferenced.
    const auto agreement = m_fixture.server().waitForRequests(2, QStringLiteral("agreement"));
    QVERIFY(agreement);

    const StoreServerRequest store = m_fixture.server().requests(QStringLiteral("readStatus")).constFirst();
    QCOMPARE(store.header("token"), QByteArray("s3cret"));
    for (const StoreServerRequest &elsewhere : *agreement) {
        QCOMPARE(elsewhere.header("token"), QByteArray());
        QCOMPARE(elsewhere.header("mac"), QByteArray());
        // The space straight after the slash shows that the device id is empty, and the ending
        // checked next shows the same for uuid and SN.
        QVERIFY(elsewhere.header("user-agent").startsWith("device_id/ "));
        QVERIFY(elsewhere.header("user-agent").endsWith(" uuid/ SN/"));
    }
}

void TestCatalogueClient::agreementPair_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("privacy");
    QTest::addColumn<QString>("recorded"); // null: nothing recorded

    QTest::newRow("both newer") << "1.0|2.0" << "1.1" << "2.1" << "1.1|2.1";
    QTest::newRow("only the service newer") << "1.0|2.0" << "1.1" << "2.0" << "1.1|2.0";
    QTest::newRow("only the privacy newer") << "1.0|2.0" << "1.0" << "2.1" << "1.0|2.1";
    QTest::newRow("both current") << "1.1|2.0" << "1.1" << "2.0" << QString();
    // Versions compare as numbers: 10 is newer than 9, though as text it would sort before it. The
    // next row applies this to each part, so 2.4 is older than 2.10 and nothing is recorded.
    QTest::newRow("ten follows nine") << "9|9" << "10" << "9" << "10|9";
    QTest::newRow("older than accepted") << "2.10|3" << "2.4" << "3" << QString();
    // An empty latest version counts as unknown, so the accepted 1.0 is kept while the other half
    // still moves to 2.1.
    QTest::newRow("empty latest keeps the accepted") << "1.0|2.0" << "" << "2.1" << "1.0|2.1";
    QTest::newRow("no bar") << "1.0" << "2" << "2" << QString();
    QTest::newRow("two bars") << "1|2|3" << "2" << "3" << QString();
    // One bar makes a valid pair even with nothing around it. Any version is newer than an empty
    // one, so the first half becomes 1 and the second stays empty.
    QTest::newRow("empty parts") << "|" << "1" << "" << "1|";
}

void TestCatalogueClient::agreementPair()
{
    QFETCH(QString, accepted);
    QFETCH(QString, service);
    QFETCH(QString, privacy);
    QFETCH(QString, recorded);
    const std::optional<QString> pair = AgreementVersions::pairToRecord(accepted, service, privacy);
    // A null expectation means that no pair may come back, which differs from a pair with empty
    // halves.
    QCOMPARE(pair.has_value(), !recorded.isNull());
    if (pair)
        QCOMPARE(*pair, recorded);
}

void TestCatalogueClient::agreementResetReachesTheDaemon()
{
    StandinControl daemon(kWareloftDaemonServiceName);
    QVERIFY2(daemon.reset(), qPrintable(daemon.lastError()));
    CServicesInterfaceEx *client = m_fixture.makeClient();
    client->setAgreementServiceAddress(m_fixture.server().baseAddress());
    client->getAgreeVersionAsyn(QStringLiteral("2.4|3.0"));
    QVERIFY(daemon.waitForCall(QStringLiteral("setAgreeVersion")));
    // Read without a wait of its own, so the sign has to reach the daemon before the version that
    // was waited for above.
    const QList<StandinCall> sign = daemon.calls(QStringLiteral("setAgreeSign"));
    QCOMPARE(sign.size(), 1);
    QCOMPARE(sign.constFirst().args, QVariantList{QStringLiteral("0")});
    QCOMPARE(daemon.calls(QStringLiteral("setAgreeVersion")).constFirst().args,
             QVariantList{QStringLiteral("2.4|3.1")});
    // Both agreements are asked for, although only the privacy half changed, from 3.0 to 3.1.
    QCOMPARE(m_fixture.server().requests(QStringLiteral("agreement")).size(), 2);
}

void TestCatalogueClient::agreementWithoutAPairAsksNothing()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    client->setAgreementServiceAddress(m_fixture.server().baseAddress());
    client->getAgreeVersionAsyn(QStringLiteral("2.4"));
    // Requests run in order of queuing: the next one's answer comes after.
    QCOMPARE(m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"))).ret, -1);
    // The local read asks no server either, so an empty log shows that the text without a bar
    // caused no request.
    QVERIFY(m_fixture.server().requests().isEmpty());
}

// Runs with a QCoreApplication, which gives the event loop the signals need without a display. The
// include below brings in the moc output, needed because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestCatalogueClient)
#include "tst_catalogueclient.moc"
