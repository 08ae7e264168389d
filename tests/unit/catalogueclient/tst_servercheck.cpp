// The server check of local packages: its reply reader, its request address,
// and its requests against the store-server stand-in (ids, headers, outcomes).
#include "clientfixture.h"
#include "messagecapture.h"
#include "resultwait.h"

#include "services/cservercheckinterface.h"
#include "services/requestheaders.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(StoreServerFault)

using Records = QMap<QString, StoreService::AppBriefInfo>;

namespace {

const QString kRoute = QStringLiteral("appBriefInfo");
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

struct CheckAnswer
{
    // Request ids start at 1, so 0 never matches a real answer.
    qulonglong id = 0;
    // A value no test expects; a wait that runs out returns a default answer, and its ret then
    // fails the comparison.
    int ret = -9;
    Records records;
};

// A server check whose answers are recorded, in arrival order, on the test's thread.
class CheckRecorder
{
public:
    // The time limit is set before anything can be sent, so it holds for every request of this
    // recorder.
    explicit CheckRecorder(int timeoutMs)
        : m_check(std::make_unique<CServerCheckInterface>())
    {
        m_check->setTimeoutMs(timeoutMs);
        // With m_context as receiver the lambda runs in the test's thread, even if the signal is
        // emitted in another one. m_answers therefore needs no lock, but answers from another
        // thread arrive only while the test runs its event loop, as the wait methods do.
        QObject::connect(m_check.get(), &CServerCheckInterface::sigLocalPackagesCheckFinished, &m_context,
                         [this](qulonglong id, StoreService::ServicesInterface ret, const Records &records) {
                             m_answers.append({id, int(ret), records});
                         });
    }

    CServerCheckInterface *check() { return m_check.get(); }
    // Afterwards check() returns null; the answers recorded so far stay readable.
    void deleteCheck() { m_check.reset(); }
    const QList<CheckAnswer> &answers() const { return m_answers; }
    bool waitForAnswers(int count, int timeoutMs = 10000)
    {
        // Counts all answers since the recorder was made, not new ones: a test that has waited for
        // 1 waits for 2 to get the next.
        return QTest::qWaitFor([this, count] { return m_answers.size() >= count; }, timeoutMs);
    }
    // The one answer of `id` once it is there; a default one after the time limit.
    CheckAnswer waitForAnswer(qulonglong id, int timeoutMs = 10000)
    {
        return ResultWait::waitFor(m_answers, id, timeoutMs);
    }
    // Tells a single answer from a repeated one, which waitForAnswer alone cannot show.
    int answersOf(qulonglong id) const { return int(ResultWait::of(m_answers, id).size()); }

private:
    QObject m_context; // the receivers' thread: the test's
    std::unique_ptr<CServerCheckInterface> m_check;
    QList<CheckAnswer> m_answers;
};

// Builds one record as JSON: "paint", 1, "1.0" gives package_name "paint", pkgInstallMode 1 as a
// number, package_version "1.0" and a fixed appid of 7. The values are not escaped, so they must
// not contain quotes or backslashes.
QString brief(const QString &packageName, int mode, const QString &version)
{
    return QStringLiteral(R"({"package_name":"%1","pkgInstallMode":%2,"package_version":"%3","appid":7})")
        .arg(packageName)
        .arg(mode)
        .arg(version);
}

QByteArray envelope(const QString &datas, const QString &status = QStringLiteral("200"))
{
    // The status goes in without quotes of its own, so a caller can pass 200 for a number or a
    // quoted "200" for a string. Both values are put in by one arg call, so a percent sign in
    // datas is not taken for a marker.
    return QStringLiteral(R"({"status":%1,"desc":"success","datas":%2})").arg(status, datas).toUtf8();
}

} // namespace

class TestServerCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void readsReplies_data();
    void readsReplies();
    void badBodiesAreWarnedOf();
    void keysAreEncodedInOrder_data();
    void keysAreEncodedInOrder();

    void emptyListIsAnsweredWithoutARequest();
    void latestRecordsOfTheAskedKeys();
    void keyWithAPlusReachesTheServerWhole();
    void headersOfTheStoreServer();
    void laterRequestAnsweredFirstWithItsOwnId();
    void outcomes_data();
    void outcomes();
    void deletedWhileARequestHangs();

private:
    ClientFixture m_fixture;
};

void TestServerCheck::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

void TestServerCheck::init()
{
    // Drops faults and recorded requests, so the counts in a test cover its own requests only.
    QVERIFY(m_fixture.server().reset());
}

void TestServerCheck::cleanupTestCase()
{
    // The lookup is shared by the whole process. headersOfTheStoreServer takes it back itself, but
    // leaves before that point if its first comparison fails.
    RequestHeaders::setRefererLookup(nullptr);
}

void TestServerCheck::readsReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("ret");
    // key=version of every record, in key order
    QTest::addColumn<QStringList>("records");

    const QString one = brief(QStringLiteral("paint"), 1, QStringLiteral("1.0"));
    // The key is the package name, a colon and the install mode. The records are sent with paint
    // first and expected with notes first, because the map sorts by key.
    QTest::newRow("records keyed by name and mode")
        << envelope(QStringLiteral("[%1,%2]").arg(one, brief(QStringLiteral("notes"), 2, QStringLiteral("3.1")))) << 1
        << QStringList{QStringLiteral("notes:2=3.1"), QStringLiteral("paint:1=1.0")};
    // A name that already holds a colon is taken as the key as it stands: "paint:2" with mode 1
    // stays "paint:2" and does not become "paint:2:1".
    QTest::newRow("a key with a colon stays") << envelope(QStringLiteral("[%1]").arg(brief(QStringLiteral("paint:2"), 1, QStringLiteral("2.0"))))
                                            << 1 << QStringList{QStringLiteral("paint:2=2.0")};
    QTest::newRow("the later of two records of one key")
        << envelope(QStringLiteral("[%1,%2]").arg(one, brief(QStringLiteral("paint"), 1, QStringLiteral("1.1")))) << 1
        << QStringList{QStringLiteral("paint:1=1.1")};
    QTest::newRow("elements that are no objects are skipped")
        << envelope(QStringLiteral(R"([5,"text",%1,null])").arg(one)) << 1 << QStringList{QStringLiteral("paint:1=1.0")};
    QTest::newRow("no datas") << QByteArray(R"({"status":200,"desc":"success"})") << 1 << QStringList();
    // Here datas is a single object instead of an array. Like missing datas, this counts as
    // success without records, since only the status decides the outcome.
    QTest::newRow("datas no array") << envelope(one) << 1 << QStringList();
    // The record in this reply is good, but a refused status must keep it out of the result.
    QTest::newRow("status 500") << envelope(QStringLiteral("[%1]").arg(one), QStringLiteral("500")) << -1
                                << QStringList();
    // The status has to be a JSON number; the same digits in a string are refused.
    QTest::newRow("status 200 as a string") << envelope(QStringLiteral("[%1]").arg(one), QStringLiteral("\"200\""))
                                            << -1 << QStringList();
    QTest::newRow("no status") << QByteArray(R"({"datas":[]})") << -1 << QStringList();
    QTest::newRow("empty body") << QByteArray() << -1 << QStringList();
    QTest::newRow("blanks only") << QByteArray(" \n\t ") << -1 << QStringList();
    QTest::newRow("no JSON") << QByteArray("<html>busy</html>") << -1 << QStringList();
    QTest::newRow("a JSON array") << QByteArray("[]") << -1 << QStringList();
}

void TestServerCheck::readsReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, ret);
    QFETCH(QStringList, records);

    StoreService::ServicesInterface outcome = StoreService::ServicesNoCopy;
    // The stale entry must be gone after every row, failed ones included, because the whole map is
    // compared below. The reader has to clear the map and not just add to it.
    Records map{{QStringLiteral("stale:1"), StoreService::AppBriefInfo()}};
    CServerCheckInterface::parseAppBriefInfosReplyData(body, outcome, map);
    QCOMPARE(int(outcome), ret);
    QStringList read;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The reader also writes the key into the record: a reply with package_name "paint" and
        // mode 1 ends up with package_name "paint:1".
        QCOMPARE(it.value().package_name, it.key());
        read.append(it.key() + QLatin1Char('=') + it.value().package_version);
    }
    QCOMPARE(read, records);
}

void TestServerCheck::badBodiesAreWarnedOf()
{
    // Has to exist before the reader is called, as it can only count messages logged during its
    // lifetime.
    MessageCapture capture;
    StoreService::ServicesInterface outcome = StoreService::ServicesSuccess;
    Records map;
    CServerCheckInterface::parseAppBriefInfosReplyData("{\"status\":", outcome, map);
    QCOMPARE(outcome, StoreService::ServicesBadReply);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Parse AppBriefInfos failed:")), 1);
    // A blank body is no news worth a warning.
    capture.clear();
    CServerCheckInterface::parseAppBriefInfosReplyData("  ", outcome, map);
    QCOMPARE(outcome, StoreService::ServicesBadReply);
    // Comparing the texts and not their number makes a failure show the unexpected message.
    QCOMPARE(capture.texts(QtWarningMsg, kCategory), QStringList());
}

void TestServerCheck::keysAreEncodedInOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("query");

    QTest::newRow("two keys") << QStringList{QStringLiteral("a:1"), QStringLiteral("b:2")}
                              << QStringLiteral("pkg_name_install_modes=a:1&pkg_name_install_modes=b:2");
    // A bare plus is often read as a blank in queries, so it must go out as %2B. The colon before
    // the mode stays as it is.
    QTest::newRow("plus") << QStringList{QStringLiteral("libstdc++6:1")}
                          << QStringLiteral("pkg_name_install_modes=libstdc%2B%2B6:1");
    // An unencoded ampersand would start a new parameter, and a hash would end the query and cut
    // off the rest of the key.
    QTest::newRow("blank, ampersand, equals, hash")
        << QStringList{QStringLiteral("a b&c=d#e:1")} << QStringLiteral("pkg_name_install_modes=a%20b%26c%3Dd%23e:1");
    QTest::newRow("a repeated key stays") << QStringList{QStringLiteral("a:1"), QStringLiteral("a:1")}
                                          << QStringLiteral("pkg_name_install_modes=a:1&pkg_name_install_modes=a:1");
    // Encoded by UTF-8 bytes: the one letter ä becomes the two bytes C3 A4.
    QTest::newRow("non-ASCII") << QStringList{QStringLiteral("pädda:1")}
                               << QStringLiteral("pkg_name_install_modes=p%C3%A4dda:1");
}

void TestServerCheck::keysAreEncodedInOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, query);
    const QUrl url = CServerCheckInterface::requestUrl(QStringLiteral("https://store.example"), keys);
    QVERIFY(url.isValid());
    QCOMPARE(url.toString(QUrl::RemoveQuery), QStringLiteral("https://store.example/store-dist-app/getAppBriefInfo"));
    // The fully encoded form is compared because a decoded one would hide whether a character had
    // been escaped.
    QCOMPARE(url.query(QUrl::FullyEncoded), query);
}

void TestServerCheck::emptyListIsAnsweredWithoutARequest()
{
    CheckRecorder recorder(5000);
    // An empty list uses up an id as well and is answered through the same signal, so callers need
    // no special case for it.
    QCOMPARE(recorder.check()->getLocalPackagesLatestInfo({}), 1ULL);
    const CheckAnswer empty = recorder.waitForAnswer(1);
    QCOMPARE(empty.ret, 1);
    QVERIFY(empty.records.isEmpty());
    // The next request is the first the server sees.
    const qulonglong next = recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.prism.paint:1")});
    QCOMPARE(next, 2ULL);
    QCOMPARE(recorder.waitForAnswer(next).ret, 1);
    // Two calls but one request: the empty one never reached the server.
    QCOMPARE(m_fixture.server().requests(kRoute).size(), 1);
    QCOMPARE(recorder.answers().size(), 2);
}

void TestServerCheck::latestRecordsOfTheAskedKeys()
{
    CheckRecorder recorder(5000);
    // One name in two modes, one other package, and one key the server does not know.
    const QStringList keys{QStringLiteral("org.quillworks.writer:1"), QStringLiteral("org.quillworks.writer:2"),
                           QStringLiteral("org.prism.paint:1"), QStringLiteral("no.such.package:1")};
    const CheckAnswer answer = recorder.waitForAnswer(recorder.check()->getLocalPackagesLatestInfo(keys));
    QCOMPARE(answer.ret, 1);
    // The unknown key is simply absent and does not turn the outcome into a failure, so callers
    // have to look for missing keys themselves.
    QCOMPARE(answer.records.keys(), (QStringList{QStringLiteral("org.prism.paint:1"),
                                                 QStringLiteral("org.quillworks.writer:1"),
                                                 QStringLiteral("org.quillworks.writer:2")}));
    // Different appids show that the two modes of one name are separate records and do not
    // overwrite each other.
    QCOMPARE(answer.records.value(QStringLiteral("org.quillworks.writer:1")).appid, 10001);
    QCOMPARE(answer.records.value(QStringLiteral("org.quillworks.writer:2")).appid, 10031);
    QVERIFY(!answer.records.value(QStringLiteral("org.prism.paint:1")).package_version.isEmpty());

    // One request for all keys, in list order.
    const QList<StoreServerRequest> sent = m_fixture.server().requests(kRoute);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.constFirst().method, QByteArray("GET"));
    QCOMPARE(sent.constFirst().path, QStringLiteral("/store-dist-app/getAppBriefInfo"));
    QStringList asked;
    for (const QString &key : keys)
        asked.append(QStringLiteral("pkg_name_install_modes=") + key);
    // These keys hold only letters, dots, digits and colons, so the raw query equals the plain
    // text.
    QCOMPARE(sent.constFirst().query, asked.join(QLatin1Char('&')));
}

void TestServerCheck::keyWithAPlusReachesTheServerWhole()
{
    // The stand-in reads "+" as a blank, as web servers read queries.
    CheckRecorder recorder(5000);
    const QStringList keys{QStringLiteral("libstdc++6:1"), QStringLiteral("org.prism.paint:1")};
    QCOMPARE(recorder.waitForAnswer(recorder.check()->getLocalPackagesLatestInfo(keys)).ret, 1);
    const QList<StoreServerRequest> sent = m_fixture.server().requests(kRoute);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.constFirst().query,
             QStringLiteral("pkg_name_install_modes=libstdc%2B%2B6:1&pkg_name_install_modes=org.prism.paint:1"));
    // Decoding must give back the very keys that were asked for. With bare plus signs the first
    // would arrive as "libstdc", two blanks and "6:1".
    QCOMPARE(sent.constFirst().queryItems().allQueryItemValues(QStringLiteral("pkg_name_install_modes"),
                                                               QUrl::FullyDecoded),
             keys);
}

void TestServerCheck::headersOfTheStoreServer()
{
    // Wraps the address in a marker, so that a lookup with an empty address gives "asked<>" and
    // can be told from one that was never called.
    RequestHeaders::setRefererLookup([](const QString &pageAddress) { return QStringLiteral("asked<%1>").arg(pageAddress); });
    CheckRecorder recorder(5000);
    QCOMPARE(recorder.waitForAnswer(recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.prism.paint:1")})).ret,
             1);
    RequestHeaders::setRefererLookup(nullptr);
    const QList<StoreServerRequest> sent = m_fixture.server().requests(kRoute);
    QCOMPARE(sent.size(), 1);

    // Ours among the headers Qt adds, in the order they went out.
    QList<QByteArray> expected = RequestHeaders::names();
    // These two are expected after the other names, and in lower case, because the loop below adds
    // them in that form.
    expected << "user-agent" << "content-type";
    QList<QByteArray> ours;
    for (const QByteArray &name : sent.constFirst().headerNames()) {
        const QByteArray lower = name.toLower();
        // These two are matched in any case, while the names from RequestHeaders must match in
        // their exact spelling. All other headers are passed over.
        if (lower == "user-agent" || lower == "content-type")
            ours.append(lower);
        else if (RequestHeaders::names().contains(name))
            ours.append(name);
    }
    QCOMPARE(ours, expected);
    QCOMPARE(sent.constFirst().header("content-type"), QByteArray("application/json"));
    // The check serves no page: the referer is the one for no address.
    QCOMPARE(sent.constFirst().header("referer"), QByteArray("asked<>"));
}

void TestServerCheck::laterRequestAnsweredFirstWithItsOwnId()
{
    // No limit ends the held check while the test runs.
    CheckRecorder recorder(600000);
    // Only a request whose text matches "writer" is held, so the paint request sent after it can
    // overtake.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::held(kRoute).matching(QStringLiteral("writer"))));
    const qulonglong slow = recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.quillworks.writer:1")});
    const qulonglong quick = recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.prism.paint:1")});
    QCOMPARE(quick, slow + 1);
    QVERIFY(recorder.waitForAnswers(1));
    // Both requests must have reached the server before the release; otherwise there might be no
    // held one to let go.
    QVERIFY(m_fixture.server().waitForRequests(2, kRoute));
    QCOMPARE(m_fixture.server().release(), 1);
    QVERIFY(recorder.waitForAnswers(2));
    QCOMPARE(recorder.answers().at(0).id, quick);
    QCOMPARE(recorder.answers().at(0).records.keys(), QStringList{QStringLiteral("org.prism.paint:1")});
    QCOMPARE(recorder.answers().at(1).id, slow);
    // The late answer must still carry its own id and its own records, not those of the request
    // that overtook it.
    QCOMPARE(recorder.answers().at(1).records.keys(), QStringList{QStringLiteral("org.quillworks.writer:1")});
}

void TestServerCheck::outcomes_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QString>("warning"); // empty: none of the check's own

    const QString failed = QStringLiteral("GET network request failed:");
    QTest::newRow("HTTP 500") << StoreServerFault::httpStatus(kRoute, 500) << 5000 << 0 << failed;
    // The body is a good envelope with status 200, yet the outcome is 0: an HTTP error decides
    // before the body is considered.
    QTest::newRow("HTTP 404 with an envelope")
        << StoreServerFault::body(kRoute, envelope(QStringLiteral("[]")), "application/json", 404) << 5000 << 0 << failed;
    // The transfer succeeds and only the envelope refuses, which gives -1 instead of 0.
    QTest::newRow("envelope 500") << StoreServerFault::envelopeStatus(kRoute, 500, QStringLiteral("busy")) << 5000 << -1
                                  << QString();
    QTest::newRow("status 200 as a string")
        << StoreServerFault::body(kRoute, envelope(QStringLiteral("[%1]").arg(brief(QStringLiteral("paint"), 1, QStringLiteral("1"))),
                                                   QStringLiteral("\"200\"")))
        << 5000 << -1 << QString();
    QTest::newRow("empty body") << StoreServerFault::body(kRoute, "") << 5000 << -1 << QString();
    QTest::newRow("no JSON") << StoreServerFault::garbage(kRoute) << 5000 << -1
                             << QStringLiteral("Parse AppBriefInfos failed:");
    // A reply that ends early counts as received and fails in the parser with -1. One that stalls,
    // as in the last row, runs into the time limit and gives 0.
    QTest::newRow("cut short") << StoreServerFault::truncated(kRoute) << 5000 << -1
                               << QStringLiteral("Parse AppBriefInfos failed:");
    // A limit of 300 ms keeps this row short, since only the time limit ends the request.
    QTest::newRow("never answers") << StoreServerFault::hang(kRoute) << 300 << 0 << failed;
    QTest::newRow("stalls halfway") << StoreServerFault::truncated(kRoute, -1, StoreServerFault::Cut::Stall) << 300 << 0
                                    << failed;
}

void TestServerCheck::outcomes()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(int, ret);
    QFETCH(QString, warning);

    MessageCapture capture;
    CheckRecorder recorder(timeoutMs);
    // The fault is used up by the first request, so the second one below gets the normal answer.
    QVERIFY(m_fixture.server().addFault(fault.times(1)));
    const qulonglong id = recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.prism.paint:1")});
    const CheckAnswer answer = recorder.waitForAnswer(id);
    QCOMPARE(answer.ret, ret);
    QVERIFY(answer.records.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(capture.count(QtWarningMsg, kCategory, warning), 1);
    // Exactly one answer, and the failure changed nothing: the next request reads well.
    const qulonglong next = recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.prism.paint:1")});
    // Waiting for the second answer also gives a wrongly repeated first one time to show up in the
    // count that follows.
    QCOMPARE(recorder.waitForAnswer(next).ret, 1);
    QCOMPARE(recorder.answersOf(id), 1);
}

void TestServerCheck::deletedWhileARequestHangs()
{
    // The limit is far longer than the test takes, so no timeout can answer before the check is
    // deleted.
    CheckRecorder recorder(30000);
    QVERIFY(m_fixture.server().addFault(StoreServerFault::hang(kRoute)));
    recorder.check()->getLocalPackagesLatestInfo({QStringLiteral("org.prism.paint:1")});
    // Makes sure the request is really under way; without this wait the check might be deleted
    // before anything was sent.
    QVERIFY(m_fixture.server().waitForRequests(1, kRoute));
    recorder.deleteCheck();
    // Deleting the check drops the open request silently: receivers get no failure answer for it.
    QVERIFY(recorder.answers().isEmpty());
}

// Runs on a core application without a GUI, so no display is needed, yet there is an event loop
// for the network and the signals.
QTEST_GUILESS_MAIN(TestServerCheck)
#include "tst_servercheck.moc"
