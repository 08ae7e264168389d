// The download and install reports: their signature and body, the sender's
// reading of the answer, and the queue against the store-server stand-in (one
// report at a time, states, records completed by the server check).
#include "messagecapture.h"
#include "stagedserver.h"

#include "services/reportsignature.h"
#include "services/uploadlogservice.h"
#include "services/uploadlogservicemanager.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>

#include <memory>

// Checks download and install reports from signature text to the server's answer. The first tests
// call the signing, body and answer-parsing functions directly; the rest drive the queue, which
// completes a report, signs it and gives it to the sender, one at a time. A report without an app
// id is parked until a brief-info request supplies the record. Server faults delay, hold or refuse
// answers to make the order of events visible. The staged signing key is shared state and is put
// back before each test.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

const QString kRoute = QStringLiteral("downloadReport");
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// An appid of -1 with no uri makes the queue ask the server for the record first; any other id
// used here is sent as given.
StoreService::_AppBriefInfo app(const QString &key, int appid, const QString &uri = QString())
{
    StoreService::_AppBriefInfo record;
    record.package_name = key;
    record.appid = appid;
    record.uri = uri;
    return record;
}

_BI_DownloadInstall_Data report(int appid, const QString &mac, int state, int type, const QString &uri)
{
    _BI_DownloadInstall_Data data;
    data.appid = appid;
    data.mac = mac;
    data.state = state;
    data.type = type;
    data.uri = uri;
    return data;
}

// Computes the expected signature apart from ReportSignature, so that an error there cannot hide
// in both sides of a comparison.
QString sha256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A body that is not a JSON object gives an empty object, whose values then read as 0 or empty
// text and fail the comparisons.
QJsonObject bodyOf(const StoreServerRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The sender's finished signals (task id, accepted), heard on the test's thread.
class FinishedReports : public QList<QPair<qulonglong, bool>>
{
public:
    // Collects the pairs in order of arrival, which the tests use as the order in which reports
    // finished. The context member limits the connection to the life of this list.
    explicit FinishedReports(UploadLogServiceManager *queue)
    {
        QObject::connect(queue->sender(), &UploadLogService::sigUploadFinish, &m_context,
                         [this](qulonglong id, bool accepted) { append({id, accepted}); });
    }

private:
    QObject m_context;
};

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void signedText_data();
    void signedText();
    void signatureIsSha256OfTheText();
    void noKeyNoSignature();
    void bodyIsCompactWithSortedKeys();
    void answers_data();
    void answers();

    void threeReportsOneAfterAnother();
    void bodyAndSignatureAsTheServerChecks();
    void states_data();
    void states();
    void refusedReportIsNotSentAgain();
    void parkedReportGetsTheServersRecord();
    void parkedReportOfAnUnknownPackageIsDropped();
    void twoChecksOutstandingEachCompleteTheirOwn();
    void withoutKeyNothingIsSent();
    void afterStopTheSentReportEndsAndLaterOnesGo();

private:
    // A queue of the test's own, with the key of the staged root.
    std::unique_ptr<UploadLogServiceManager> makeQueue();
    // Gives an empty list when the requests do not arrive within ten seconds. Callers therefore
    // compare the size before they take an element.
    QList<StoreServerRequest> waitForReports(int count);

    StagedServer m_staged;
};

void TestReports::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
}

void TestReports::init()
{
    QVERIFY(m_staged.server().reset());
    QString why;
    // Two tests remove the key, so it is written again before each test and not just once at the
    // start.
    QVERIFY2(m_staged.setSignKey(StagedServer::testSignKey(), why), qPrintable(why));
}

std::unique_ptr<UploadLogServiceManager> TestReports::makeQueue()
{
    return std::make_unique<UploadLogServiceManager>();
}

QList<StoreServerRequest> TestReports::waitForReports(int count)
{
    const auto sent = m_staged.server().waitForRequests(count, kRoute, 10000);
    return sent ? *sent : QList<StoreServerRequest>();
}

void TestReports::signedText_data()
{
    QTest::addColumn<int>("appid");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("text");
    // Names and values follow each other without separators, in alphabetical order of the names:
    // appid 1234, mac m, state 200, type 1 and uri 1234 give "appid1234macmstate200type1uri1234".
    QTest::newRow("install") << 1234 << 200 << QStringLiteral("1234") << QStringLiteral("appid1234macmstate200type1uri1234");
    QTest::newRow("negative id") << -1 << 500 << QStringLiteral("-1") << QStringLiteral("appid-1macmstate500type1uri-1");
    // Zero values and an empty uri are not left out; their names stay in the text.
    QTest::newRow("zero") << 0 << 0 << QString() << QStringLiteral("appid0macmstate0type1uri");
}

void TestReports::signedText()
{
    QFETCH(int, appid);
    QFETCH(int, state);
    QFETCH(QString, uri);
    QFETCH(QString, text);
    // The key goes directly after the text, again without a separator.
    QCOMPARE(ReportSignature::signedText(report(appid, QStringLiteral("m"), state, 1, uri), QStringLiteral("KEY")),
             text + QStringLiteral("KEY"));
}

void TestReports::signatureIsSha256OfTheText()
{
    const _BI_DownloadInstall_Data data = report(1234, QStringLiteral("m"), 200, 1, QStringLiteral("1234"));
    const QByteArray signature = ReportSignature::sign(data, StagedServer::testSignKey());
    QCOMPARE(QString::fromLatin1(signature),
             sha256(QStringLiteral("appid1234macmstate200type1uri1234") + StagedServer::testSignKey()));
    // SHA-256 yields 32 bytes, which makes 64 hex digits. The lower case matters because the
    // digits are compared as text.
    QCOMPARE(signature.size(), 64);
    QCOMPARE(signature, signature.toLower());
    // The staged key file's first line that is not a comment.
    QCOMPARE(ReportSignature::key(), StagedServer::testSignKey());
    // signReport looks up the key itself, so it must agree with signing under the staged key.
    QCOMPARE(signReport(data), signature);
}

void TestReports::noKeyNoSignature()
{
    QString why;
    QVERIFY2(m_staged.setSignKey(QString(), why), qPrintable(why));
    // Without the system's key, the build's own (none unless configured).
    QCOMPARE(ReportSignature::key(), ReportSignature::buildDefaultKey());
    // A build may be configured with a key of its own, and signReport would then sign with it. The
    // explicit empty key below must give no signature in either case.
    if (ReportSignature::buildDefaultKey().isEmpty())
        QVERIFY(signReport(report(1, QStringLiteral("m"), 200, 1, QStringLiteral("1"))).isEmpty());
    QVERIFY(ReportSignature::sign(report(1, QStringLiteral("m"), 200, 1, QStringLiteral("1")), QString()).isEmpty());
}

void TestReports::bodyIsCompactWithSortedKeys()
{
    _BI_DownloadInstall_Data data = report(1234, QStringLiteral("m"), 200, 1, QStringLiteral("1234"));
    data.sign = QStringLiteral("s");
    // The id numbers the task within the program and must not show up in the JSON.
    data.id = 9; // not sent
    QCOMPARE(UploadLogService::reportBody(data),
             QByteArray(R"({"appid":1234,"mac":"m","sign":"s","state":200,"type":1,"uri":"1234"})"));
}

void TestReports::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("warning");
    // Only a numeric status of 200 counts as accepted. The text "200" is refused, and so is an
    // array holding 200, because the answer has to be an object.
    QTest::newRow("200") << QByteArray(R"({"status":200})") << true << QString();
    QTest::newRow("status as text") << QByteArray(R"({"status":"200"})") << false << QStringLiteral("parseUploadResult failed:");
    QTest::newRow("no status") << QByteArray(R"({"desc":"x"})") << false << QStringLiteral("parseUploadResult failed:");
    QTest::newRow("500") << QByteArray(R"({"status":500,"desc":"busy"})") << false << QStringLiteral("busy");
    // A blank answer is refused without a warning, unlike the other refusals in this table. An
    // empty warning column means that nothing may be logged.
    QTest::newRow("blank") << QByteArray(" \n ") << false << QString();
    QTest::newRow("no JSON") << QByteArray("<html>") << false << QStringLiteral("Parse UploadResult failed:");
    QTest::newRow("array") << QByteArray("[200]") << false << QStringLiteral("Parse UploadResult failed:");
}

void TestReports::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    QFETCH(QString, warning);
    // Has to exist before the parse call, as the warning is logged during it.
    MessageCapture capture;
    QCOMPARE(UploadLogService::parseUploadResult(body), accepted);
    const QStringList warnings = capture.texts(QtWarningMsg, kCategory);
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    } else {
        // Exactly one warning for each refusal, so the server's description "busy" replaces the
        // general message and is not added to it.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.constFirst().contains(warning), qPrintable(warnings.constFirst()));
    }
}

void TestReports::threeReportsOneAfterAnother()
{
    // The first answer is held back; had the others gone out beside it,
    // theirs would finish first.
    QVERIFY(m_staged.server().addFault(StoreServerFault::delay(kRoute, 800).times(1)));
    // The queue numbers its tasks from 1, so position i in the finished list must hold id i + 1,
    // and request i must carry appid 11 + i.
    auto queue = makeQueue();
    FinishedReports finished(queue.get());
    queue->addNeedUploadTask(app(QStringLiteral("a:1"), 11, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    queue->addNeedUploadTask(app(QStringLiteral("b:1"), 12, QStringLiteral("app/")), UploadLogServiceManager::NewDownloadReport, true, ErrorNone);
    // This report tells of a failed install, yet it is still expected to finish as accepted: that
    // flag is the server's answer to the report, not the outcome being reported.
    queue->addNeedUploadTask(app(QStringLiteral("c:1"), 13, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, false, ErrorNone);

    const QList<StoreServerRequest> sent = waitForReports(3);
    QCOMPARE(sent.size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 10000);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(finished.at(i).first, qulonglong(i + 1));
        QVERIFY(finished.at(i).second);
        QCOMPARE(bodyOf(sent.at(i)).value(QStringLiteral("appid")).toInt(), 11 + i);
    }
}

void TestReports::bodyAndSignatureAsTheServerChecks()
{
    auto queue = makeQueue();
    FinishedReports finished(queue.get());
    // For an install report the uri sent is the app id as text, so "app/" must not appear in the
    // body.
    queue->addNeedUploadTask(app(QStringLiteral("org.example.paint:1"), 1234, QStringLiteral("app/")),
                             UploadLogServiceManager::InstallReport, true, ErrorNone);
    const QList<StoreServerRequest> sent = waitForReports(1);
    QCOMPARE(sent.size(), 1);
    const StoreServerRequest &request = sent.constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/store-common-report/downloadReport"));
    // Built from the staged machine id, since the queue fills in mac itself.
    const QString sign = sha256(QStringLiteral("appid1234mac%1state200type1uri1234").arg(StagedServer::machineId())
                                + StagedServer::testSignKey());
    // Compared byte for byte, which fixes key order and spacing as well as values. The
    // two-argument form of arg fills both places in one pass, so a percent sign in the machine id
    // would not be taken for a placeholder.
    QCOMPARE(request.body, QStringLiteral(R"({"appid":1234,"mac":"%1","sign":"%2","state":200,"type":1,"uri":"1234"})")
                               .arg(StagedServer::machineId(), sign)
                               .toUtf8());
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    QVERIFY(request.hasHeader("token"));
    QVERIFY(request.header("user-agent").startsWith("device_id/"));
    // The stand-in checked the signature with the same key and took it.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(finished.constFirst().second);
}

void TestReports::states_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isSuccess");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("uri");
    // An install sends the app id as its uri. The two download rows join the record's uri and the
    // id: "app/x" and 1234 give "app/x1234".
    QTest::newRow("installed") << 1 << true << 0 << 200 << QStringLiteral("1234");
    // A failed install is reported as 500 whatever the code, here 503. The failed download in the
    // last row passes its own code through as the state.
    QTest::newRow("install failed") << 1 << false << 503 << 500 << QStringLiteral("1234");
    QTest::newRow("update downloaded") << 2 << true << 0 << 200 << QStringLiteral("app/x1234");
    QTest::newRow("download failed 503") << 3 << false << 503 << 503 << QStringLiteral("app/x1234");
}

void TestReports::states()
{
    QFETCH(int, type);
    QFETCH(bool, isSuccess);
    QFETCH(int, code);
    QFETCH(int, state);
    QFETCH(QString, uri);
    auto queue = makeQueue();
    queue->addNeedUploadTask(app(QStringLiteral("x:1"), 1234, QStringLiteral("app/x")),
                             UploadLogServiceManager::UploadType(type), isSuccess, DownloadErrorCode(code));
    const QList<StoreServerRequest> sent = waitForReports(1);
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = bodyOf(sent.constFirst());
    QCOMPARE(body.value(QStringLiteral("type")).toInt(), type);
    QCOMPARE(body.value(QStringLiteral("state")).toInt(), state);
    QCOMPARE(body.value(QStringLiteral("uri")).toString(), uri);
    QCOMPARE(body.value(QStringLiteral("appid")).toInt(), 1234);
}

void TestReports::refusedReportIsNotSentAgain()
{
    // The refusal sits in the answer's body and applies to the first report alone, so the second
    // shows that the queue moves on after it.
    QVERIFY(m_staged.server().addFault(StoreServerFault::envelopeStatus(kRoute, 500, QStringLiteral("busy")).times(1)));
    auto queue = makeQueue();
    FinishedReports finished(queue.get());
    queue->addNeedUploadTask(app(QStringLiteral("a:1"), 1, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    queue->addNeedUploadTask(app(QStringLiteral("b:1"), 2, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    QVERIFY(!finished.at(0).second);
    QVERIFY(finished.at(1).second);
    // Both tasks have finished by now, so a repeat of the first would show up as an extra request
    // or as the wrong appid in second place.
    const QList<StoreServerRequest> sent = m_staged.server().requests(kRoute);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(bodyOf(sent.at(1)).value(QStringLiteral("appid")).toInt(), 2);
}

void TestReports::parkedReportGetsTheServersRecord()
{
    auto queue = makeQueue();
    // With -1 the report cannot be sent yet: the queue parks it and asks the server about the
    // package.
    queue->addNeedUploadTask(app(QStringLiteral("org.quillworks.writer:1"), -1), UploadLogServiceManager::NewDownloadReport,
                             true, ErrorNone);
    const QList<StoreServerRequest> sent = waitForReports(1);
    QCOMPARE(sent.size(), 1);
    // One check is enough for one parked report.
    QCOMPARE(m_staged.server().requests(QStringLiteral("appBriefInfo")).size(), 1);
    const QJsonObject body = bodyOf(sent.constFirst());
    QCOMPARE(body.value(QStringLiteral("appid")).toInt(), 10001);
    // The completed record goes through the usual download rule, so the id 10001 is added to a uri
    // that already ends in it.
    QCOMPARE(body.value(QStringLiteral("uri")).toString(), QStringLiteral("app/1000110001"));
}

void TestReports::parkedReportOfAnUnknownPackageIsDropped()
{
    MessageCapture capture;
    auto queue = makeQueue();
    queue->addNeedUploadTask(app(QStringLiteral("org.example.unknown:1"), -1), UploadLogServiceManager::InstallReport, true,
                             ErrorNone);
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("appBriefInfo")));
    // The request reaching the server does not mean that its answer has been handled, so the test
    // waits for the warning before it queues anything else.
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(QtWarningMsg, kCategory, QStringLiteral("Requested AppBriefInfo not found:")), 1, 10000);
    QVERIFY(capture.count(QtWarningMsg, kCategory, QStringLiteral("org.example.unknown:1")) >= 1);
    // A later report goes out as the first of the queue: nothing was sent before it.
    queue->addNeedUploadTask(app(QStringLiteral("a:1"), 5, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    const QList<StoreServerRequest> sent = waitForReports(1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bodyOf(sent.constFirst()).value(QStringLiteral("appid")).toInt(), 5);
}

void TestReports::twoChecksOutstandingEachCompleteTheirOwn()
{
    // The first check is answered after the second.
    QVERIFY(m_staged.server().addFault(StoreServerFault::delay(QStringLiteral("appBriefInfo"), 1000)
                                           .matching(QStringLiteral("org.quillworks.writer"))));
    auto queue = makeQueue();
    queue->addNeedUploadTask(app(QStringLiteral("org.quillworks.writer:1"), -1), UploadLogServiceManager::InstallReport,
                             true, ErrorNone);
    // The outcome differs from the first report's on purpose. If answers were paired with parked
    // reports by order of arrival, 10001 would carry 500 and 10002 would carry 200.
    queue->addNeedUploadTask(app(QStringLiteral("org.quillworks.sheets:1"), -1), UploadLogServiceManager::InstallReport,
                             false, ErrorNone);
    const QList<StoreServerRequest> sent = waitForReports(2);
    QCOMPARE(sent.size(), 2);
    // Each report carries its own package's record and outcome, in whichever
    // order the checks were answered.
    QMap<int, int> stateOf;
    for (const StoreServerRequest &report : sent) {
        const QJsonObject body = bodyOf(report);
        stateOf.insert(body.value(QStringLiteral("appid")).toInt(), body.value(QStringLiteral("state")).toInt());
    }
    QCOMPARE(stateOf, (QMap<int, int>{{10001, 200}, {10002, 500}}));
}

void TestReports::withoutKeyNothingIsSent()
{
    // Such a build would fall back to its own key and send the reports, so this case cannot be set
    // up there.
    if (!ReportSignature::buildDefaultKey().isEmpty())
        QSKIP("this build has a default key of its own");
    QString why;
    QVERIFY2(m_staged.setSignKey(QString(), why), qPrintable(why));
    MessageCapture capture;
    auto queue = makeQueue();
    queue->addNeedUploadTask(app(QStringLiteral("a:1"), 1, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    // One report is complete and the other would need a server check. Both must stop at the
    // missing key, before any request.
    queue->addNeedUploadTask(app(QStringLiteral("b:1"), -1), UploadLogServiceManager::InstallReport, true, ErrorNone);
    // Read straight after the calls, so the key is looked up while a report is being added.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("No report signature key")), 2);
    // Still recorded as handed in.
    QCOMPARE(queue->queuedTasks().size(), 2);
    // Waits 300 ms for a request that must not come. The time is short because a passing run uses
    // all of it.
    QVERIFY(!m_staged.server().waitForRequests(1, QString(), 300));
}

void TestReports::afterStopTheSentReportEndsAndLaterOnesGo()
{
    // The first report's answer waits until the queue has stopped.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kRoute).times(1)));
    auto queue = makeQueue();
    // The first answer is held while the queue is stopped and refilled, so the usual timeout must
    // not end that request early.
    queue->sender()->setTimeoutMs(600000);
    FinishedReports finished(queue.get());
    queue->addNeedUploadTask(app(QStringLiteral("a:1"), 1, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    queue->addNeedUploadTask(app(QStringLiteral("b:1"), 2, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    // The first report must be with the server before stop() is called; the test needs it to be
    // out of the queue and in flight.
    QVERIFY(m_staged.server().waitForRequests(1, kRoute));
    queue->stop(); // drops the second; the first is with the sender
    QVERIFY(queue->queuedTasks().isEmpty());
    // Added while the first report is still unanswered, so it has to wait for that answer even
    // though the queue was stopped in between.
    queue->addNeedUploadTask(app(QStringLiteral("c:1"), 3, QStringLiteral("app/")), UploadLogServiceManager::InstallReport, true, ErrorNone);
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    QCOMPARE(finished.at(0).first, 1ULL);
    // The dropped report had already taken id 2, and stopping does not start the numbering again,
    // so the third one finishes as 3.
    QCOMPARE(finished.at(1).first, 3ULL);
    const QList<StoreServerRequest> sent = m_staged.server().requests(kRoute);
    QCOMPARE(sent.size(), 2);
    // The second request carries appid 3, which shows that the dropped report with appid 2 never
    // reached the server.
    QCOMPARE(bodyOf(sent.at(1)).value(QStringLiteral("appid")).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
