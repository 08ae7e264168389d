// The store-server stand-in's process, request record and faults, driven through
// StoreServerControl the way client tests will drive it.
#include "httpfetch.h"
#include "storeservercontrol.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// The first path has no query, so a recorded path can be compared with it whole. The other two
// carry a query and both fall under the tabDetail route, told apart by their "tab/..." part.
const QString kNavigation = QStringLiteral("/store-dist-operaton/getNavInfo");
const QString kHome = QStringLiteral("/store-dist-operaton/getTabDetail/tab/home?req_page_num=1&max_results=5");
const QString kUpdate = QStringLiteral("/store-dist-operaton/getTabDetail/tab/update?req_page_num=1&max_results=50");

// The catalogue client's headers, in the order it sets them.
Headers clientHeaders()
{
    Headers headers;
    // The order of this list matters: recordsRequestsInOrderWithTheirHeaders() expects the server
    // to report the names in the same sequence and spelling.
    for (const char *name : {"arch", "iswayland", "mode", "platform", "region", "language", "baseline_version",
                             "baseline_main_version", "os_build", "client_version", "eabi", "mac", "token", "referer",
                             "motherboard", "cpu_clip", "supfeatures", "templateId"})
        headers.append({QByteArray(name), QByteArray("value-of-") + name});
    // Must stay the last entry, because the header test takes the expected user agent from
    // sent.last().
    headers.append({QByteArrayLiteral("User-Agent"), QByteArrayLiteral("device_id/m1 client/wareloft client_version/1.0")});
    return headers;
}

} // namespace

// The data tables below store these types as column values, which addColumn() and QFETCH handle
// through Qt's meta-type system.
Q_DECLARE_METATYPE(StoreServerFault)
Q_DECLARE_METATYPE(StoreServerFault::Cut)

class TestStoreServerControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, and init() before each test, so the tests
    // share one server process but start from a reset one.
    void initTestCase();
    void init();

    void startsOnAFreePortAndWritesIt();
    void recordsRequestsInOrderWithTheirHeaders();
    void recordsMethodBodyAndUnknownPaths();
    void clearStartsTheRecordAgain();

    void faultChangesTheAnswer_data();
    void faultChangesTheAnswer();
    void delayedAnswerComesLater();
    void heldAnswerComesOnRelease();
    void hangNeverAnswers();
    void truncationCanStallOrClose_data();
    void truncationCanStallOrClose();
    void faultMatchesItsTextAndWearsOut();
    void requestDuringADelayedOneIsAnsweredFirst();
    void malformedFaultIsRefused();

private:
    StoreServerControl m_server;
    QNetworkAccessManager m_network;
};

void TestStoreServerControl::initTestCase()
{
    // Requests must go straight to the local server. A proxy set on the system could answer in its
    // place and change the errors the tests compare.
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

void TestStoreServerControl::init()
{
    // Several tests leave faults without a times() limit behind, such as the hang on tabDetail,
    // and others expect the record to begin at seq 1. Both depend on this reset.
    QVERIFY2(m_server.reset(), qPrintable(m_server.lastError()));
}

void TestStoreServerControl::startsOnAFreePortAndWritesIt()
{
    QVERIFY(m_server.port() != 0);
    QTemporaryDir dir;
    const QString portFile = dir.filePath(QStringLiteral("port"));
    // A second server runs beside the shared one, so the two must end up on different ports, and
    // stopping this one leaves the other tests' server alone.
    StoreServerControl second;
    QVERIFY2(second.start(15000, {QStringLiteral("--port-file"), portFile}), qPrintable(second.lastError()));
    QVERIFY(second.port() != m_server.port());
    // The file is read as soon as start() has returned, with no waiting, so the port has to be
    // written by then.
    QFile file(portFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed().toUInt(), uint(second.port()));
    QCOMPARE(httpGet(m_network, second.url(kNavigation)).status, 200);
    second.stop();
    QVERIFY(!second.isRunning());
    // The address is built from baseAddress() after stop(), which must still name the old port. A
    // refused connection shows that the process no longer listens there.
    QCOMPARE(httpGet(m_network, QUrl(second.baseAddress() + kNavigation)).error, QNetworkReply::ConnectionRefusedError);
}

void TestStoreServerControl::recordsRequestsInOrderWithTheirHeaders()
{
    const Headers sent = clientHeaders();
    QCOMPARE(httpGet(m_network, m_server.url(kNavigation), sent).status, 200);
    QCOMPARE(httpGet(m_network, m_server.url(kHome), sent).status, 200);

    const QList<StoreServerRequest> requests = m_server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).seq, 1);
    QCOMPARE(requests.at(0).route, QStringLiteral("navigation"));
    QCOMPARE(requests.at(0).path, kNavigation);
    QCOMPARE(requests.at(0).query, QString());
    QCOMPARE(requests.at(1).seq, 2);
    QCOMPARE(requests.at(1).route, QStringLiteral("tabDetail"));
    // The target is split at the question mark, which belongs to neither part: kHome gives this
    // path and the query "req_page_num=1&max_results=5".
    QCOMPARE(requests.at(1).path, QStringLiteral("/store-dist-operaton/getTabDetail/tab/home"));
    QCOMPARE(requests.at(1).query, QStringLiteral("req_page_num=1&max_results=5"));
    for (const StoreServerRequest &request : requests) {
        QCOMPARE(request.method, QByteArrayLiteral("GET"));
        // Our headers keep their order; the network stack adds its own around them.
        QList<QByteArray> ours;
        // Names are compared byte for byte, so a header recorded in another letter case would drop
        // out of the list and fail the comparison below. A lost or doubled header fails it too.
        for (const QByteArray &name : request.headerNames()) {
            if (std::any_of(sent.begin(), sent.end(), [&name](const auto &header) { return header.first == name; }))
                ours.append(name);
        }
        QList<QByteArray> expected;
        for (const auto &header : sent)
            expected.append(header.first);
        QCOMPARE(ours, expected);
        QCOMPARE(request.header("templateId"), QByteArrayLiteral("value-of-templateId"));
        // Sent as "User-Agent" and looked up in lower case: header() has to ignore case, while
        // headerNames() keeps the spelling as sent.
        QCOMPARE(request.header("user-agent"), sent.last().second);
        QVERIFY(!request.hasHeader("Content-Type"));
    }
    QCOMPARE(m_server.requests(QStringLiteral("navigation")).size(), 1);
}

void TestStoreServerControl::recordsMethodBodyAndUnknownPaths()
{
    // A POST to a route that answers GET is refused with 405, but it must still be recorded with
    // its method, body and content type.
    QNetworkRequest post(m_server.url(kNavigation));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_network.post(post, QByteArrayLiteral("{\"x\":1}"));
    // The reply does its work in the event loop, which runs inside wait(), so a spy attached after
    // post() still sees the signal.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 405);
    reply->deleteLater();
    const HttpResult unknown = httpGet(m_network, m_server.url(QStringLiteral("/store-dist-nothing/here?a=1")));
    QCOMPARE(unknown.status, 404);
    // An unknown path gets a JSON envelope that repeats the HTTP status, unlike the injected 404
    // in faultChangesTheAnswer_data(), whose body is no JSON object.
    QCOMPARE(unknown.json().value(QStringLiteral("status")).toInt(), 404);

    const QList<StoreServerRequest> requests = m_server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArrayLiteral("POST"));
    QCOMPARE(requests.at(0).body, QByteArrayLiteral("{\"x\":1}"));
    QCOMPARE(requests.at(0).header("content-type"), QByteArrayLiteral("application/json"));
    // An empty route marks a request that matched none of the known routes; its path and query are
    // kept all the same.
    QCOMPARE(requests.at(1).route, QString());
    QCOMPARE(requests.at(1).query, QStringLiteral("a=1"));
}

void TestStoreServerControl::clearStartsTheRecordAgain()
{
    QCOMPARE(httpGet(m_network, m_server.url(kNavigation)).status, 200);
    QVERIFY(m_server.clearRequests());
    QVERIFY(m_server.requests().isEmpty());
    QCOMPARE(httpGet(m_network, m_server.url(kHome)).status, 200);
    const QList<StoreServerRequest> requests = m_server.requests();
    QCOMPARE(requests.size(), 1);
    // Clearing restarts the numbering as well as emptying the list. Without that, this second
    // request would carry seq 2.
    QCOMPARE(requests.first().seq, 1);
}

void TestStoreServerControl::faultChangesTheAnswer_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("envelopeStatus"); // 0: the body is no JSON object
    QTest::addColumn<QByteArray>("body");    // empty: not compared

    QTest::newRow("http 500") << StoreServerFault::httpStatus(QStringLiteral("navigation"), 500)
                              << QNetworkReply::InternalServerError << 500 << 0 << QByteArray();
    QTest::newRow("http 404") << StoreServerFault::httpStatus(QStringLiteral("navigation"), 404)
                              << QNetworkReply::ContentNotFoundError << 404 << 0 << QByteArray();
    // The failure sits in the body alone: the transport reports success with HTTP 200, and a
    // client notices the 500 by reading the envelope.
    QTest::newRow("envelope 500") << StoreServerFault::envelopeStatus(QStringLiteral("navigation"), 500, QStringLiteral("busy"))
                                  << QNetworkReply::NoError << 200 << 500 << QByteArray();
    // With the default cut the client sees a complete reply without a network error, just with 40
    // bytes of broken JSON. The Stall and Close cuts are tested separately.
    QTest::newRow("cut short") << StoreServerFault::truncated(QStringLiteral("navigation"), 40)
                               << QNetworkReply::NoError << 200 << 0 << QByteArray();
    // The route "*" covers the navigation request made here, without naming that route.
    QTest::newRow("garbage") << StoreServerFault::garbage(QStringLiteral("*")) << QNetworkReply::NoError << 200
                             << 0 << QByteArray();
    QTest::newRow("given body") << StoreServerFault::body(QStringLiteral("navigation"), "{\"status\":200}")
                                << QNetworkReply::NoError << 200 << 200 << QByteArrayLiteral("{\"status\":200}");
}

void TestStoreServerControl::faultChangesTheAnswer()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, httpStatus);
    QFETCH(int, envelopeStatus);
    QFETCH(QByteArray, body);
    // Fetched before the fault is added, as the reference for the truncated body and for the
    // answer after clearFaults().
    const QByteArray normal = httpGet(m_network, m_server.url(kNavigation)).body;
    // addFault() gives a positive number when the server accepts the fault and 0 when it refuses
    // it, as malformedFaultIsRefused() shows.
    QVERIFY2(m_server.addFault(fault) > 0, qPrintable(m_server.lastError()));

    const HttpResult result = httpGet(m_network, m_server.url(kNavigation));
    QVERIFY(result.finished);
    QCOMPARE(result.error, error);
    QCOMPARE(result.status, httpStatus);
    if (envelopeStatus == 0) {
        QVERIFY(result.json().isEmpty());
    } else {
        QCOMPARE(result.json().value(QStringLiteral("status")).toInt(), envelopeStatus);
    }
    if (!body.isEmpty())
        QCOMPARE(result.body, body);
    // The kind is read back from the fault's own JSON, so the checks that concern a single kind
    // need no further column in the table.
    const QString kind = fault.toJson().value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("truncate"))
        QCOMPARE(result.body, normal.left(40));
    if (kind == QLatin1String("envelope")) {
        // The text given to envelopeStatus() arrives as "desc", and "datas" stays present, so the
        // envelope keeps its shape even when it reports an error.
        QCOMPARE(result.json().value(QStringLiteral("desc")).toString(), QStringLiteral("busy"));
        QVERIFY(result.json().contains(QStringLiteral("datas")));
    }

    QVERIFY(m_server.clearFaults());
    // These faults have no times() limit and would go on applying. Equal bytes show that clearing
    // removed the fault and that the normal answer is the same on each fetch.
    QCOMPARE(httpGet(m_network, m_server.url(kNavigation)).body, normal);
}

void TestStoreServerControl::delayedAnswerComesLater()
{
    // The route's own answer, later.
    QVERIFY(m_server.addFault(StoreServerFault::delay(QStringLiteral("navigation"), 400).times(1)) > 0);
    const HttpResult result = httpGet(m_network, m_server.url(kNavigation));
    QCOMPARE(result.status, 200);
    QCOMPARE(result.json().value(QStringLiteral("status")).toInt(), 200);
}

void TestStoreServerControl::heldAnswerComesOnRelease()
{
    QVERIFY(m_server.addFault(StoreServerFault::held(QStringLiteral("navigation")).times(1)) > 0);
    // Sent without httpGet(), which would wait for an answer that does not come before release().
    std::unique_ptr<QNetworkReply> held(m_network.get(QNetworkRequest(m_server.url(kNavigation))));
    // The request leaves once the event loop runs, so release() must wait until the server has
    // recorded it. Called earlier, it would find nothing held and return 0 instead of 1.
    QVERIFY(m_server.waitForRequests(1, QStringLiteral("navigation")));
    // Others are answered meanwhile.
    QCOMPARE(httpGet(m_network, m_server.url(kHome)).status, 200);
    QVERIFY(!held->isFinished());
    // The answer may arrive while release() waits for its own.
    QCOMPARE(m_server.release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(held->isFinished(), 10000);
    QCOMPARE(held->error(), QNetworkReply::NoError);
    QCOMPARE(QJsonDocument::fromJson(held->readAll()).object().value(QStringLiteral("status")).toInt(), 200);
    // release() returns how many answers it let go. The one held answer went out above, so none is
    // left.
    QCOMPARE(m_server.release(), 0);
}

void TestStoreServerControl::hangNeverAnswers()
{
    QVERIFY(m_server.addFault(StoreServerFault::hang(QStringLiteral("tabDetail"))) > 0);
    // The last argument limits the wait to 500 ms. The client then gives up by itself, which Qt
    // reports as a cancelled operation, and the status is 0 because no response head arrived.
    const HttpResult result = httpGet(m_network, m_server.url(kHome), {}, 500);
    QVERIFY(result.finished);
    QCOMPARE(result.error, QNetworkReply::OperationCanceledError);
    QCOMPARE(result.status, 0);
    // The request is in the record although it got no answer, which tells a hang from a request
    // that never reached the server.
    QVERIFY(m_server.waitForRequests(1, QStringLiteral("tabDetail")).has_value());
}

void TestStoreServerControl::truncationCanStallOrClose_data()
{
    QTest::addColumn<StoreServerFault::Cut>("cut");
    QTest::addColumn<QNetworkReply::NetworkError>("error");

    // A stalled connection stays open, so the client's own transfer timeout ends the reply as
    // cancelled. A closed one ends before the announced length is reached, which Qt reports as the
    // remote host closing.
    QTest::newRow("stall") << StoreServerFault::Cut::Stall << QNetworkReply::OperationCanceledError;
    QTest::newRow("close") << StoreServerFault::Cut::Close << QNetworkReply::RemoteHostClosedError;
}

void TestStoreServerControl::truncationCanStallOrClose()
{
    QFETCH(StoreServerFault::Cut, cut);
    QFETCH(QNetworkReply::NetworkError, error);
    const QByteArray normal = httpGet(m_network, m_server.url(kNavigation)).body;
    QVERIFY(m_server.addFault(StoreServerFault::truncated(QStringLiteral("navigation"), 100, cut)) > 0);

    QNetworkRequest request(m_server.url(kNavigation));
    // The stall case needs this to finish at all, and 500 ms is well below the default 5 seconds
    // of finished.wait().
    request.setTransferTimeout(500);
    QNetworkReply *reply = m_network.get(request);
    QSignalSpy progress(reply, &QNetworkReply::downloadProgress);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->error(), error);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The head announces the full length although 100 bytes of body follow. That mismatch is what
    // lets the client notice the cut, and the status stays 200 because the head arrived whole.
    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), qint64(normal.size()));
    QVERIFY(!progress.isEmpty());
    // Argument 1 of downloadProgress is the expected total, so a progress display would count
    // towards the full size too.
    QCOMPARE(progress.first().at(1).toLongLong(), qint64(normal.size()));
    reply->deleteLater();
}

void TestStoreServerControl::faultMatchesItsTextAndWearsOut()
{
    // The text is looked for in the request's address, and a use is counted when a request
    // matches. The home request passes with 200 and leaves the count alone, the first update
    // request gets 503 and uses it up, and the second gets 200.
    QVERIFY(m_server.addFault(StoreServerFault::httpStatus(QStringLiteral("tabDetail"), 503)
                                  .matching(QStringLiteral("tab/update"))
                                  .times(1)) > 0);
    QCOMPARE(httpGet(m_network, m_server.url(kHome)).status, 200);
    QCOMPARE(httpGet(m_network, m_server.url(kUpdate)).status, 503);
    QCOMPARE(httpGet(m_network, m_server.url(kUpdate)).status, 200);
}

void TestStoreServerControl::requestDuringADelayedOneIsAnsweredFirst()
{
    // Delayed longer than the test runs.
    QVERIFY(m_server.addFault(
                StoreServerFault::delay(QStringLiteral("tabDetail"), 600000).matching(QStringLiteral("tab/home")))
            > 0);
    std::unique_ptr<QNetworkReply> slow(m_network.get(QNetworkRequest(m_server.url(kHome))));
    // Waiting here fixes the order of arrival. Otherwise the quick request could reach the server
    // first and the record would be the other way round.
    QVERIFY2(m_server.waitForRequests(1, QStringLiteral("tabDetail")).has_value(), qPrintable(m_server.lastError()));

    const HttpResult quick = httpGet(m_network, m_server.url(kUpdate));
    QCOMPARE(quick.status, 200);
    QVERIFY(slow->isRunning());
    const QList<StoreServerRequest> requests = m_server.requests();
    // The record follows arrival, not completion: the home request comes first although its answer
    // is still outstanding.
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests.at(0).path.endsWith(QLatin1String("tab/home")));
    QVERIFY(requests.at(1).path.endsWith(QLatin1String("tab/update")));
    // Ends the pending request before its reply is destroyed. The delay fault itself stays on the
    // server until the next init().
    slow->abort();
}

void TestStoreServerControl::malformedFaultIsRefused()
{
    // A default-built fault names no route. The refusal shows as 0, with the offending field named
    // in lastError().
    QCOMPARE(m_server.addFault(StoreServerFault()), 0);
    QVERIFY(m_server.lastError().contains(QLatin1String("route")));
    QCOMPARE(m_server.addFault(StoreServerFault::httpStatus(QStringLiteral("navigation"), 42)), 0);
    QVERIFY(m_server.lastError().contains(QLatin1String("status")));
    // The second refused fault named this very route, so a normal answer shows that it was not
    // installed in spite of the error.
    QCOMPARE(httpGet(m_network, m_server.url(kNavigation)).status, 200);
}

// Runs the tests on a QCoreApplication, which provides the event loop that networking needs
// without requiring a display.
QTEST_GUILESS_MAIN(TestStoreServerControl)
#include "tst_storeservercontrol.moc"
