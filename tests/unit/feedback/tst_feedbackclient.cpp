// The feedback and update-reminder client against the store-server stand-in:
// ids, addresses, bodies, headers, and what failures and time-outs give.
#include "messagecapture.h"
#include "resultwait.h"
#include "stagedserver.h"

#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/requestheaders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// Calls the feedback client over HTTP against a staged server and checks both ends: the request
// the server recorded and the signal the client gave back. Recorder owns a client and flattens its
// result signals, which differ in signature, into one list of Result; request() maps a Kind to its
// call, so the table-driven tests can treat the calls alike. A test makes a call, takes the id it
// returns, waits for the Result with that id and then asks the server what arrived. The server is
// shared and reset before each test, while each test builds its own Recorder.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

// Log category the warning counts are limited to, so that messages of other categories do not
// disturb failures().
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// Picks the call in request() and tags the Result that the matching signal produces.
enum class Kind { Urge, UrgeCount, Marker, Page, Subjects, Submit, LogKey };

// One result signal, whatever its kind.
struct Result
{
    // The default is also a real kind, so it cannot tell a missing result from an urge; id and ret
    // can.
    Kind kind = Kind::Urge;
    // Stays 0 when no result came, which is what addresses() tests with id > 0.
    qulonglong id = 0;
    // None of the codes the tests expect (1, 0 and -1), so a comparison of ret fails when the
    // result never arrived.
    int ret = -9;
    QString echo;  // the application id, or the file key
    int value = 0; // urge times, marker, entry id, feedback id, rows, subjects
};

// A client whose results are recorded on the test's thread.
class Recorder
{
public:
    // Connects the signals before the client is handed out, so no reply can come before its slot
    // is there.
    explicit Recorder(int timeoutMs)
        : m_client(std::make_unique<CWareloftFeedbackAndReminderInterface>())
    {
        using S = StoreService::ServicesInterface;
        using C = CWareloftFeedbackAndReminderInterface;
        // Most tests give 5000 ms; failures() gives 400 ms so that an unanswered request ends
        // soon.
        m_client->setTimeoutMs(timeoutMs);
        // As the receiver object, it makes a signal raised in another thread queue its lambda to
        // the test's thread. The result list therefore needs no lock, but it fills only while
        // events are processed.
        QObject *ctx = &m_context;
        QObject::connect(m_client.get(), &C::sigReplyPutUrgeMore, ctx, [this](qulonglong id, S ret, const QString &appid) {
            m_results.append({Kind::Urge, id, int(ret), appid, 0});
        });
        QObject::connect(m_client.get(), &C::sigReplyGetUrgeMoreInfo, ctx,
                         [this](qulonglong id, S ret, const QString &appid, const StoreService::AppUrgeMoreInfoData &info) {
                             m_results.append({Kind::UrgeCount, id, int(ret), appid, info.urge_update_times});
                         });
        QObject::connect(m_client.get(), &C::sigGetFeedbackReadStatusFinished, ctx, [this](qulonglong id, S ret, int marker) {
            m_results.append({Kind::Marker, id, int(ret), QString(), marker});
        });
        // Only the number of rows is kept; the tests do not look into the rows themselves.
        QObject::connect(m_client.get(), &C::sigGetMyfeedbackPageContentFinished, ctx,
                         [this](qulonglong id, S ret, const StoreService::MyFeedbackPageInfo &page) {
                             m_results.append({Kind::Page, id, int(ret), QString(), int(page.rows.size())});
                         });
        // For this kind echo holds the address of the QR picture, neither an application id nor a
        // file key.
        QObject::connect(m_client.get(), &C::sigFeedBackTitleRequestFinished, ctx,
                         [this](qulonglong id, S ret, const QList<StoreService::Fedbak_Title> &titles, const QString &qr) {
                             m_results.append({Kind::Subjects, id, int(ret), qr, int(titles.size())});
                         });
        // Here ret comes last and the entry id second, unlike the signals above. The hardware flag
        // is folded into echo as "hw" or an empty string.
        QObject::connect(m_client.get(), &C::sigPostMainFeedBackRequestFinished, ctx,
                         [this](qulonglong id, int entry, bool hardware, S ret) {
                             m_results.append({Kind::Submit, id, int(ret), hardware ? QStringLiteral("hw") : QString(), entry});
                         });
        QObject::connect(m_client.get(), &C::sigUpdateFeedBackLogFileFinished, ctx,
                         [this](qulonglong id, const QString &key, int feedbackId, S ret) {
                             m_results.append({Kind::LogKey, id, int(ret), key, feedbackId});
                         });
    }

    // The Recorder keeps ownership, so the pointer is good only as long as the Recorder lives.
    CWareloftFeedbackAndReminderInterface *client() { return m_client.get(); }
    // The one result of `id` once it is there; a default one after the time limit.
    Result waitFor(qulonglong id, int timeoutMs = 10000) { return ResultWait::waitFor(m_results, id, timeoutMs); }

private:
    QObject m_context;
    std::unique_ptr<CWareloftFeedbackAndReminderInterface> m_client;
    // Holds results in order of arrival; they are looked up by request id, so one client can make
    // several calls in a test.
    QList<Result> m_results;
};

// Sends one fixed sample call for a kind and returns its request id. The arguments come back in
// the address table: 10001 in the urge count path, 3 in req_page_num=3, and k and 12 in the log
// key's query and path. Change them in both places.
qulonglong request(CWareloftFeedbackAndReminderInterface *client, Kind kind)
{
    switch (kind) {
    case Kind::Urge: return client->putUrgeMore(QStringLiteral("10001"));
    case Kind::UrgeCount: return client->getUrgeMoreInfo(QStringLiteral("10001"));
    case Kind::Marker: return client->getFeedbackReadStatus();
    case Kind::Page: return client->getMyFeedbackPageContent(3);
    case Kind::Subjects: return client->getFeedbackTitleInfo();
    case Kind::Submit: return client->postMainFeedBackRequest({{QStringLiteral("app_id"), 10001}}, false);
    case Kind::LogKey: return client->updateFeedBackLogFile(QStringLiteral("k"), 12);
    }
    // Reached only with a value outside the enum, since the switch returns for each enumerator.
    return 0;
}

} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template, and
// ahead of the first addColumn or QFETCH that uses Kind.
Q_DECLARE_METATYPE(Kind)

class TestFeedbackClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void urgeTwiceThenCount();
    void addresses_data();
    void addresses();
    void feedbackWithAndWithoutHardware();
    void postThenAttachTheLogKeyThenReadThePage();
    void failures_data();
    void failures();

private:
    // Started once and used by all tests, so each test depends on the reset in init().
    StagedServer m_staged;
};

// A failed check here makes QtTest skip the tests, and the text in why is printed as the reason.
void TestFeedbackClient::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
}

void TestFeedbackClient::init()
{
    // Tests compare exact request counts and expect the first posted entry to get id 1, so nothing
    // of an earlier test may remain on the server.
    QVERIFY(m_staged.server().reset());
    // Gives a fixed token, which addresses() expects to find in the token header.
    RequestHeaders::setTokenLookup([] { return QStringLiteral("token-1"); });
}

// Follows the server's urge counter through three calls on one client and pins the ids to 1, 2 and
// 3 in the order of the calls.
void TestFeedbackClient::urgeTwiceThenCount()
{
    Recorder recorder(5000);
    CWareloftFeedbackAndReminderInterface *client = recorder.client();
    QCOMPARE(client->putUrgeMore(QStringLiteral("10001")), 1ULL);
    QCOMPARE(recorder.waitFor(1).ret, 1);
    // Answered 50001 (already urged): a success as well.
    QCOMPARE(client->putUrgeMore(QStringLiteral("10001")), 2ULL);
    QCOMPARE(recorder.waitFor(2).ret, 1);
    QCOMPARE(client->getUrgeMoreInfo(QStringLiteral("10001")), 3ULL);
    const Result count = recorder.waitFor(3);
    QCOMPARE(count.ret, 1);
    QCOMPARE(count.echo, QStringLiteral("10001"));
    // Both urges count, the repeated one included.
    QCOMPARE(count.value, 2);
    const QList<StoreServerRequest> urges = m_staged.server().requests(QStringLiteral("urgeUpdate"));
    QCOMPARE(urges.size(), 2);
    // Compared byte for byte: the application id goes out as a JSON string, not as a number, and
    // the text has no spaces.
    QCOMPARE(urges.constFirst().body, QByteArray(R"({"app_info_id":"10001"})"));
}

// Each row gives the route name under which the server files the request, then the exact method,
// path and query. An empty query means that no parameter may be sent.
void TestFeedbackClient::addresses_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::newRow("urge") << Kind::Urge << "urgeUpdate" << QByteArray("POST") << "/store-common-report/urgeUpdate" << "";
    QTest::newRow("urge count") << Kind::UrgeCount << "urgeInfo" << QByteArray("GET") << "/store-common-report/app/device/10001" << "";
    QTest::newRow("marker") << Kind::Marker << "feedbackReadStatus" << QByteArray("GET") << "/store-common-report/user/read_status" << "";
    // The test passes only the page number; the 20 results per page are added by the client.
    QTest::newRow("page 3") << Kind::Page << "myFeedback" << QByteArray("GET") << "/store-common-report/appFedbak/my"
                            << "req_page_num=3&max_results=20";
    QTest::newRow("subjects") << Kind::Subjects << "feedbackTitles" << QByteArray("GET")
                              << "/store-common-report/appFedbak/contentTitle" << "version=v2";
    QTest::newRow("submit") << Kind::Submit << "feedbackSubmit" << QByteArray("POST") << "/store-common-report/appFedbak" << "";
    // The entry id travels in the path and the key in the query, which is why addresses() expects
    // an empty body for this PUT.
    QTest::newRow("log key") << Kind::LogKey << "feedbackLogKey" << QByteArray("PUT") << "/store-common-report/appFedbak/12"
                             << "log_file_key=k";
}

void TestFeedbackClient::addresses()
{
    QFETCH(Kind, kind);
    QFETCH(QString, route);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    Recorder recorder(5000);
    // Waiting for the result first makes sure the request is on record before it is looked up. The
    // return code is left out on purpose: the log key row names entry 12 although no feedback was
    // posted.
    QVERIFY(recorder.waitFor(request(recorder.client(), kind)).id > 0);
    const QList<StoreServerRequest> sent = m_staged.server().requests(route);
    QCOMPARE(sent.size(), 1);
    const StoreServerRequest &got = sent.constFirst();
    QCOMPARE(got.method, method);
    QCOMPARE(got.path, path);
    QCOMPARE(got.query, query);
    // The whole header set, a JSON Content-Type on every method.
    QCOMPARE(got.header("content-type"), QByteArray("application/json"));
    QCOMPARE(got.header("token"), QByteArray("token-1"));
    // Checks only that each header is present; the values compared are the two above.
    for (const QByteArray &name : RequestHeaders::names())
        QVERIFY2(got.hasHeader(name), name.constData());
    if (kind == Kind::LogKey)
        QVERIFY(got.body.isEmpty());
}

// Sends the same form with the hardware flag off and then on, and compares the two bodies: the
// first may hold only the caller's keys, the second one key more.
void TestFeedbackClient::feedbackWithAndWithoutHardware()
{
    Recorder recorder(5000);
    // The contact is empty, yet its key must still be in the body, since the key lists are
    // compared in full.
    const QVariantMap fields{{QStringLiteral("app_id"), 10001}, {QStringLiteral("app_name"), QStringLiteral("Quill")},
                             {QStringLiteral("content_title_id"), 11}, {QStringLiteral("detail_desc"), QStringLiteral("d")},
                             {QStringLiteral("img_file_keys"), QStringList{QStringLiteral("k")}},
                             {QStringLiteral("contact_info"), QString()}, {QStringLiteral("app_version"), QStringLiteral("1")}};
    // Each call is waited for before the next one starts, so the entries get ids 1 and 2 in this
    // order.
    const Result plain = recorder.waitFor(recorder.client()->postMainFeedBackRequest(fields, false));
    const Result withHardware = recorder.waitFor(recorder.client()->postMainFeedBackRequest(fields, true));
    QCOMPARE(plain.ret, 1);
    QCOMPARE(plain.value, 1);
    QCOMPARE(plain.echo, QString());
    QCOMPARE(withHardware.value, 2);
    QCOMPARE(withHardware.echo, QStringLiteral("hw"));

    const QList<StoreServerRequest> sent = m_staged.server().requests(QStringLiteral("feedbackSubmit"));
    QCOMPARE(sent.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(sent.at(0).body).object();
    // QJsonObject returns its keys sorted, so both lists compare whatever order the fields were
    // sent in.
    QCOMPARE(first.keys(), QJsonObject::fromVariantMap(fields).keys());
    const QJsonObject second = QJsonDocument::fromJson(sent.at(1).body).object();
    // Seven fields are given, so eight are expected.
    QCOMPARE(second.size(), fields.size() + 1);
    // The value is a string that itself contains JSON, so it is parsed a second time.
    const QString hardware = second.value(QStringLiteral("hardware_info")).toString();
    const QJsonObject description = QJsonDocument::fromJson(hardware.toUtf8()).object();
    // Writing the parsed object out again must give the same text, which holds only for compact
    // JSON with its keys in sorted order.
    QCOMPARE(QString::fromUtf8(QJsonDocument(description).toJson(QJsonDocument::Compact)), hardware);
    QCOMPARE(description.keys(), (QStringList{"arch", "baseline_main_version", "baseline_version", "bios", "cpu", "gpu",
                                              "hard_disk", "is_dev", "mac", "memory", "motherboard", "os_build",
                                              "partition", "peripherals"}));
    // toString() returns "missing" when the key is absent or its value is no string, so only a
    // real empty string passes.
    for (const char *empty : {"bios", "hard_disk", "memory", "partition", "peripherals"})
        QCOMPARE(description.value(QLatin1String(empty)).toString(QStringLiteral("missing")), QString());
    // The flag has to be a JSON number; true or "1" would fail.
    QVERIFY(description.value(QStringLiteral("is_dev")).isDouble());
}

// Walks through one feedback from start to end: the id returned by the post is the one the log key
// is attached to.
void TestFeedbackClient::postThenAttachTheLogKeyThenReadThePage()
{
    Recorder recorder(5000);
    CWareloftFeedbackAndReminderInterface *client = recorder.client();
    const Result posted = recorder.waitFor(client->postMainFeedBackRequest({{QStringLiteral("app_id"), 7}}, false));
    QCOMPARE(posted.value, 1);
    const Result attached = recorder.waitFor(client->updateFeedBackLogFile(QStringLiteral("log-key"), posted.value));
    QCOMPARE(attached.ret, 1);
    QCOMPARE(attached.echo, QStringLiteral("log-key"));
    QCOMPARE(attached.value, 1);
    // An entry the server does not know.
    QCOMPARE(recorder.waitFor(client->updateFeedBackLogFile(QStringLiteral("log-key"), 99)).ret, -1);
    const Result page = recorder.waitFor(client->getMyFeedbackPageContent(1));
    QCOMPARE(page.ret, 1);
    // One row, for the single entry posted above; the rejected attach to entry 99 added none.
    QCOMPARE(page.value, 1);
    const Result subjects = recorder.waitFor(client->getFeedbackTitleInfo());
    QCOMPARE(subjects.ret, 1);
    QCOMPARE(subjects.value, 3);
    // Only the end of the address is compared, so the test does not depend on where the server
    // listens.
    QVERIFY(subjects.echo.endsWith(QLatin1String("/feedback/qrcode.png")));
    QCOMPARE(recorder.waitFor(client->getFeedbackReadStatus()).value, 1);
}

// failedRet is the code expected after an HTTP 500, lateRet the one after no answer at all. They
// differ only for the urge count, 0 against -1. An empty warning means that the failure must not
// be logged as a network failure.
void TestFeedbackClient::failures_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("failedRet");
    QTest::addColumn<int>("lateRet");
    QTest::addColumn<QString>("warning");
    QTest::newRow("urge") << Kind::Urge << "urgeUpdate" << 0 << 0 << QString();
    QTest::newRow("urge count") << Kind::UrgeCount << "urgeInfo" << 0 << -1 << QString();
    QTest::newRow("marker") << Kind::Marker << "feedbackReadStatus" << 0 << 0 << "GET network request failed:";
    QTest::newRow("page") << Kind::Page << "myFeedback" << 0 << 0 << QString();
    QTest::newRow("subjects") << Kind::Subjects << "feedbackTitles" << 0 << 0 << "GET network request failed:";
    QTest::newRow("submit") << Kind::Submit << "feedbackSubmit" << 0 << 0 << "POST network request failed:";
    QTest::newRow("log key") << Kind::LogKey << "feedbackLogKey" << 0 << 0 << "PUT network request failed:";
}

void TestFeedbackClient::failures()
{
    QFETCH(Kind, kind);
    QFETCH(QString, route);
    QFETCH(int, failedRet);
    QFETCH(int, lateRet);
    QFETCH(QString, warning);
    // The short limit applies to the client; waitFor() still allows ten seconds, so the time-out
    // result arrives well before the wait gives up.
    Recorder recorder(400);
    {
        // The inner block ends this capture before the second one begins, so the warnings of the
        // two cases are not mixed.
        MessageCapture capture;
        // times(1) uses the fault up on this request, so the second case meets only the hang.
        QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(route, 500).times(1)));
        const Result failed = recorder.waitFor(request(recorder.client(), kind));
        QCOMPARE(failed.ret, failedRet);
        // A failed reply must still name the key or application it was for, so that the receiver
        // can match it.
        if (kind == Kind::LogKey)
            QCOMPARE(failed.echo, QStringLiteral("k"));
        if (kind == Kind::UrgeCount)
            QCOMPARE(failed.echo, QStringLiteral("10001"));
        // The general text is counted first and the one with the method name after it; together
        // they show that there is one such warning and that it names the right method.
        QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("network request failed:")), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(capture.count(QtWarningMsg, kCategory, warning), 1);
    }
    // Not answered within the time limit: read as a blank reply, without a warning.
    MessageCapture capture;
    QVERIFY(m_staged.server().addFault(StoreServerFault::hang(route).times(1)));
    QCOMPARE(recorder.waitFor(request(recorder.client(), kind)).ret, lateRet);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("network request failed:")), 0);
}

// Needs no display, since the client uses no widgets. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFeedbackClient)
#include "tst_feedbackclient.moc"
