// The install-record and wish-list services against the store-server stand-in:
// the record gate and its DConfig switch, what a post changes for the next read,
// each request's own id, blank answers, and the wish list's refusals.
#include "communityfixture.h"

#include "dconfig/dconfigwatcher.h"
#include "services/account/accountproxy.h"
#include "services/downloadrecordservice.h"
#include "services/wishlistservice.h"

#include <rvk/core/dconfig.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Needed so a fault can be stored in a QVariant: the data tables keep each cell that way, and
// QFETCH takes it out again. It has to stand at global scope, ahead of the first
// addColumn<StoreServerFault>.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

// DConfig changes arrive over the bus: longer than QTRY's default on a loaded machine.
constexpr int kWaitMs = 15000;
using Login = DownloadRecordService::Login;

// Gives a signed-in login whose map holds nothing but the region. The region is passed on exactly
// as given, so "CN" and "cn" stay different values, which the gate table depends on.
Login loggedIn(const QString &region)
{
    return Login{StoreService::LoggedIn, QVariantMap{{QStringLiteral("Region"), region}}};
}

// Writes the switch through the same watcher the service listens to. A true result says that the
// write was accepted, not that a living service has heard of it, so a test that flips the switch
// under an existing service must poll recordsAllowed() before it goes on.
bool setRecordSwitch(bool on)
{
    return DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                QStringLiteral("downloadRecord"), on);
}

} // namespace

// The alias lives in the unnamed namespace, but the metatype macro specialises a Qt template and
// so must come after that namespace is closed.
Q_DECLARE_METATYPE(Login)

class TestUserLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recordGate_data();
    void recordGate();
    void switchChangedAtRunTime();
    void withoutTheAccountFacadeNobodyIsLoggedIn();
    void recordsAreReadBack();
    void eachPageCarriesItsOwnId();
    void deletingNothingDeletesAll();
    void blankAnswersAreBad_data();
    void blankAnswersAreBad();
    void recordFailures_data();
    void recordFailures();

    void wishRefusals_data();
    void wishRefusals();
    void wishIsReadBackAndDeleted();
    void wishDeleteEchoesItsId();

private:
    // The default login passes the gate, so cases about paging or failures need no set-up of their
    // own; the gate cases pass another one.
    DownloadRecordService *makeRecords(const Login &login = loggedIn(QStringLiteral("CN")), int timeoutMs = 15000);
    WishListService *makeWishes(int timeoutMs = 15000);

    // DConfig values are written here instead of in the user's own configuration. Being declared
    // first, it is destroyed last, after the services and the fixture.
    QTemporaryDir m_dconfig;
    CommunityFixture m_fixture;
    std::unique_ptr<DownloadRecordService> m_records;
    std::unique_ptr<WishListService> m_wishes;
    std::unique_ptr<HeardLog> m_log;
};

void TestUserLists::initTestCase()
{
    QVERIFY(m_dconfig.isValid());
    // The switch's description comes from the build's metadata folder, its value from the
    // temporary one. Both are set before this class first asks for the watcher, so that nothing is
    // read from the usual places.
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_dconfig.path());
    QVERIFY(DConfigWatcher::instance());
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

// Starts each case with an emptied server, a known token and a new log. The cases compare exact
// request counts and exact ids, so anything left from the case before would shift them.
void TestUserLists::init()
{
    QVERIFY(m_fixture.server().reset());
    CommunityFixture::signIn(QStringLiteral("t-lists"));
    m_log = std::make_unique<HeardLog>();
}

// Runs after failed cases too. The services go before the log they report to, and the sign-in is
// taken back so that no token leaks into the next case.
void TestUserLists::cleanup()
{
    m_records.reset();
    m_wishes.reset();
    m_log.reset();
    CommunityFixture::signIn(QString());
    // A switch left off would block the records of later cases, since a service reads it at
    // construction. An unset value compares unequal to true as well and is therefore written out.
    if (DConfigWatcher::instance()->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                 QStringLiteral("downloadRecord"))
        != QVariant(true)) {
        QVERIFY(setRecordSwitch(true));
    }
}

// Replaces the current service with a new one, whose ids start at 1 again, and connects the log
// before the caller can send anything, so no early answer is missed. The pointer stays owned by
// m_records and is valid until the next makeRecords() or cleanup().
DownloadRecordService *TestUserLists::makeRecords(const Login &login, int timeoutMs)
{
    using S = DownloadRecordService;
    m_records = std::make_unique<S>();
    m_records->setTimeoutMs(timeoutMs);
    // The login is captured by value: the default argument is a temporary that is gone once the
    // calling expression ends, while the lookup may run at any later request.
    m_records->setLoginLookup([login] { return login; });
    m_log->listen(m_records.get(), &S::sigReplySubmitMyRecord, QStringLiteral("submit"));
    m_log->listen(m_records.get(), &S::sigReplyAllRecordDataFinished, QStringLiteral("records"));
    m_log->listen(m_records.get(), &S::sigReplyDeleteRecordFinished, QStringLiteral("delete"));
    return m_records.get();
}

// Counterpart of makeRecords() for wishes, with the same ownership. Both services count their ids
// from 1 and report to the same log, so a case sending through both would meet the same id twice;
// blankAnswersAreBad builds both but sends through one.
WishListService *TestUserLists::makeWishes(int timeoutMs)
{
    using S = WishListService;
    m_wishes = std::make_unique<S>();
    m_wishes->setTimeoutMs(timeoutMs);
    m_log->listen(m_wishes.get(), &S::sigReplyAddWishListFinished, QStringLiteral("add"));
    m_log->listen(m_wishes.get(), &S::sigReplyDeleteWishListFinished, QStringLiteral("delete"));
    m_log->listen(m_wishes.get(), &S::sigReplyGetAllWishListFinished, QStringLiteral("wishes"));
    return m_wishes.get();
}

// Each blocked row breaks exactly one condition and keeps the others good, so a failing row names
// the condition that was lost. The last row meets them all: switch on, logged in, region spelled
// "CN" in capitals.
void TestUserLists::recordGate_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<Login>("login");
    QTest::addColumn<bool>("sent");

    QTest::newRow("switch off") << false << loggedIn(QStringLiteral("CN")) << false;
    QTest::newRow("logged out") << true << Login{StoreService::LoggedOut, {{QStringLiteral("Region"), "CN"}}} << false;
    QTest::newRow("fetching the token") << true << Login{StoreService::FetchingToken, {{QStringLiteral("Region"), "CN"}}}
                                        << false;
    QTest::newRow("region cn") << true << loggedIn(QStringLiteral("cn")) << false;
    QTest::newRow("no region") << true << Login{StoreService::LoggedIn, {}} << false;
    QTest::newRow("region CN") << true << loggedIn(QStringLiteral("CN")) << true;
}

// Follows one submit through the gate and then proves by a second, ungated request that the
// service still works. The service is built while the switch is still on, so the "switch off" row
// tests a change reaching a running service.
void TestUserLists::recordGate()
{
    QFETCH(bool, switchOn);
    QFETCH(Login, login);
    QFETCH(bool, sent);

    DownloadRecordService *service = makeRecords(login);
    if (!switchOn) {
        QVERIFY(setRecordSwitch(false));
        // Without this wait the submit below could run before the change has arrived and would be
        // sent.
        QTRY_VERIFY_WITH_TIMEOUT(!service->recordsAllowed(), kWaitMs);
    }
    const qulonglong id = service->submitMyRecord({QStringLiteral("org.quillworks.writer")});
    // Id 0 is the answer for a record that was held back; real requests start at 1.
    QCOMPARE(id != 0, sent);
    if (sent) {
        QCOMPARE(m_log->waitFor(id).ret, 1);
        QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("submitRecord")));
    }
    // A later request is answered as usual, and the server holds only the
    // records that were sent.
    const qulonglong page = service->requestAllRecord(1, 50);
    // A blocked submit uses up no number: the page request gets id 1 after a blocked record and id
    // 2 after one that was sent.
    QCOMPARE(page, sent ? 2ULL : 1ULL);
    QCOMPARE(m_log->waitFor(page).ret, 1);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("submitRecord")).size(), sent ? 1 : 0);
    // A blocked submit also raises no reply signal, so the log holds the page's answer alone; a
    // caller must look at the returned 0 instead of waiting.
    QCOMPARE(m_log->heard().size(), sent ? 2 : 1);
}

// The opposite direction to recordGate: the service is built with the switch already off and must
// open up when it is turned on, without being built anew.
void TestUserLists::switchChangedAtRunTime()
{
    QVERIFY(setRecordSwitch(false));
    DownloadRecordService *service = makeRecords();
    // Read at construction.
    QVERIFY(!service->recordsAllowed());
    QCOMPARE(service->submitMyRecord({QStringLiteral("org.quillworks.writer")}), 0ULL);
    QVERIFY(setRecordSwitch(true));
    QTRY_VERIFY_WITH_TIMEOUT(service->recordsAllowed(), kWaitMs);
    const qulonglong id = service->submitMyRecord({QStringLiteral("org.quillworks.writer")});
    // The second submit still gets id 1, because the refused first one was not numbered.
    QCOMPARE(id, 1ULL);
    QCOMPARE(m_log->waitFor(id).ret, 1);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("submitRecord")).size(), 1);
}

// Leaves the login lookup unset, so the service has to fall back on its own source. With the
// switch on, as cleanup() leaves it, the 0 comes from the missing login.
void TestUserLists::withoutTheAccountFacadeNobodyIsLoggedIn()
{
    DownloadRecordService service;
    // Checked before and after the submit: neither building the service nor asking it may bring
    // the account proxy into being as a side effect.
    QVERIFY(!AccountProxy::existingInstance());
    QCOMPARE(service.submitMyRecord({QStringLiteral("org.quillworks.writer")}), 0ULL);
    QVERIFY(!AccountProxy::existingInstance());
}

// Takes two records through submit, page, delete and page again, checking the wire format on the
// way. Each step waits for its answer first, so the request lists read with first() are not empty.
void TestUserLists::recordsAreReadBack()
{
    DownloadRecordService *service = makeRecords();
    const qulonglong submit =
        service->submitMyRecord({QStringLiteral("org.quillworks.writer:2"), QStringLiteral("net.inkpad.notes")});
    QCOMPARE(m_log->waitFor(submit).ret, 1);
    const StoreServerRequest sent = m_fixture.server().requests(QStringLiteral("submitRecord")).first();
    const QJsonArray body = QJsonDocument::fromJson(sent.body).array();
    QCOMPARE(body.size(), 2);
    // The posted key is split at its suffix: "org.quillworks.writer:2" becomes the bare name and
    // mode 2, while "net.inkpad.notes", having no suffix, gets mode 1.
    QCOMPARE(body.at(0)[QStringLiteral("pkgName")].toString(), QStringLiteral("org.quillworks.writer"));
    QCOMPARE(body.at(0)[QStringLiteral("pkgInstallMode")].toInt(), 2);
    QCOMPARE(body.at(1)[QStringLiteral("pkgName")].toString(), QStringLiteral("net.inkpad.notes"));
    QCOMPARE(body.at(1)[QStringLiteral("pkgInstallMode")].toInt(), 1);
    QVERIFY(QDateTime::fromString(body.at(0)[QStringLiteral("time")].toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                .isValid());
    QVERIFY(!sent.body.contains(' ') || !sent.body.contains('\n'));

    const Heard page = m_log->waitFor(service->requestAllRecord(1, 50));
    QCOMPARE(page.ret, 1);
    const auto records = page.args.at(0).value<StoreService::AppList_Card>();
    QCOMPARE(records.current_page, 1);
    QCOMPARE(records.datas.size(), 2);
    // The latest first.
    QCOMPARE(records.datas.at(0).appid, 10004);
    // On the way back the name and mode are one key again, with the ":2" that was sent as a
    // separate number.
    QCOMPARE(records.datas.at(1).package_name, QStringLiteral("org.quillworks.writer:2"));
    QCOMPARE(m_fixture.server().requests(QStringLiteral("records")).first().query,
             QStringLiteral("reqPageNum=1&maxResults=50"));

    const Heard deleted = m_log->waitFor(service->requestDeleteRocord({QStringLiteral("net.inkpad.notes")}));
    QCOMPARE(deleted.ret, 1);
    // The reply's first argument repeats the names that were asked to be deleted, so a listener
    // can tell which entries to drop without keeping its own list.
    QCOMPARE(deleted.args.at(0).toStringList(), QStringList{QStringLiteral("net.inkpad.notes")});
    const Heard after = m_log->waitFor(service->requestAllRecord(1, 50));
    QCOMPARE(after.args.at(0).value<StoreService::AppList_Card>().datas.size(), 1);
}

// Pages may be answered out of order, so a listener has to match them by id. The two records are
// read one to a page, which makes both page 1 and page 2 real.
void TestUserLists::eachPageCarriesItsOwnId()
{
    // No limit ends the held page while the test runs.
    DownloadRecordService *service = makeRecords(loggedIn(QStringLiteral("CN")), 600000);
    QCOMPARE(m_log->waitFor(service->submitMyRecord({QStringLiteral("org.quillworks.writer"),
                                                     QStringLiteral("net.inkpad.notes")}))
                 .ret,
             1);
    // The first page answers last; each answer still carries its own request's id.
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::held(QStringLiteral("records")).matching(QStringLiteral("reqPageNum=1"))));
    const qulonglong first = service->requestAllRecord(1, 1);
    const qulonglong second = service->requestAllRecord(2, 1);
    QCOMPARE(m_log->waitFor(second).args.at(0).value<StoreService::AppList_Card>().current_page, 2);
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("records")));
    // Exactly one answer was being held, so the fault caught page 1 and left page 2 alone.
    QCOMPARE(m_fixture.server().release(), 1);
    QCOMPARE(m_log->waitFor(first).args.at(0).value<StoreService::AppList_Card>().current_page, 1);
    // The log holds the submit, then page 2, then page 1, so index 1 belongs to the request made
    // last.
    QCOMPARE(m_log->heard().size(), 3);
    QCOMPARE(m_log->heard().at(1).id, second);
}

// An empty list is a valid request that clears the whole history: it goes out as "[]" and is not
// dropped. Callers must check for an empty selection themselves if they do not mean that.
void TestUserLists::deletingNothingDeletesAll()
{
    DownloadRecordService *service = makeRecords();
    QCOMPARE(m_log->waitFor(service->submitMyRecord({QStringLiteral("org.quillworks.writer")})).ret, 1);
    const Heard deleted = m_log->waitFor(service->requestDeleteRocord({}));
    QCOMPARE(deleted.ret, 1);
    const StoreServerRequest sent = m_fixture.server().requests(QStringLiteral("deleteRecords")).first();
    QCOMPARE(sent.method, QByteArray("PUT"));
    QCOMPARE(sent.body, QByteArray("[]"));
    QCOMPARE(m_log->waitFor(service->requestAllRecord(1, 50)).args.at(0).value<StoreService::AppList_Card>().datas.size(),
             0);
}

void TestUserLists::blankAnswersAreBad_data()
{
    QTest::addColumn<QString>("route");

    for (const char *route : {"submitRecord", "records", "deleteRecords", "addWish", "wishes", "deleteWish"})
        QTest::newRow(route) << QString::fromLatin1(route);
}

// An answer of nothing but white space must count as a bad answer, -1, on all six routes, and must
// not pass for an empty success.
void TestUserLists::blankAnswersAreBad()
{
    QFETCH(QString, route);

    QVERIFY(m_fixture.server().addFault(StoreServerFault::body(route, " \n")));
    DownloadRecordService *records = makeRecords();
    WishListService *wishes = makeWishes();
    qulonglong id = 0;
    // The last branch takes whatever is left, at present deleteWish. A route added to the table
    // needs its own branch here, or its fault is set while another request is sent.
    if (route == QLatin1String("submitRecord"))
        id = records->submitMyRecord({QStringLiteral("org.quillworks.writer")});
    else if (route == QLatin1String("records"))
        id = records->requestAllRecord(1, 50);
    else if (route == QLatin1String("deleteRecords"))
        id = records->requestDeleteRocord({});
    else if (route == QLatin1String("addWish"))
        id = wishes->requestAddWishList({{QStringLiteral("appName"), QStringLiteral("Sketchbook")}});
    else if (route == QLatin1String("wishes"))
        id = wishes->requestAllWishList(1, 50);
    else
        id = wishes->requestDeleteWishList(1);
    QCOMPARE(m_log->waitFor(id).ret, -1);
}

// Two kinds of failure are kept apart: 0 when the exchange itself failed, by HTTP status or time
// limit, and -1 when an answer came but its envelope or JSON was no good.
void TestUserLists::recordFailures_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("ret");

    const QString route = QStringLiteral("records");
    QTest::newRow("HTTP 500") << StoreServerFault::httpStatus(route, 500) << 15000 << 0;
    // The server never answers, so the service's own limit has to end the wait; 300 ms keeps the
    // row short.
    QTest::newRow("no answer in time") << StoreServerFault::hang(route) << 300 << 0;
    QTest::newRow("envelope 401") << StoreServerFault::envelopeStatus(route, 401) << 15000 << -1;
    QTest::newRow("no JSON") << StoreServerFault::garbage(route) << 15000 << -1;
    QTest::newRow("datas a list") << StoreServerFault::body(route, R"({"status":200,"datas":[]})") << 15000 << -1;
    // Reading stops at the first row that is not an object: 10001 and 10002 are kept, the 3 ends
    // the list, and the {} behind it is not read. The page still counts as a success with two
    // rows.
    QTest::newRow("rows end at a number")
        << StoreServerFault::body(route, R"({"status":200,"datas":{"rows":[{"appid":10001},{"appid":10002},3,{}]}})")
        << 15000 << 1;
}

void TestUserLists::recordFailures()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(int, ret);

    QVERIFY(m_fixture.server().addFault(fault));
    DownloadRecordService *service = makeRecords(loggedIn(QStringLiteral("CN")), timeoutMs);
    const Heard heard = m_log->waitFor(service->requestAllRecord(1, 50));
    QCOMPARE(heard.ret, ret);
    const auto page = heard.args.at(0).value<StoreService::AppList_Card>();
    // A failed request still delivers a page, but an empty one, so a listener can use the argument
    // without looking at the result first.
    QCOMPARE(page.datas.size(), ret == 1 ? 2 : 0);
}

// A 401 inside the envelope gives 8, the one result that is set apart from the others. The same
// number as HTTP status gives 0 like other transport failures, and envelope codes 403 and 500 give
// -1.
void TestUserLists::wishRefusals_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("ret");

    const QString route = QStringLiteral("addWish");
    QTest::newRow("added") << "t-lists" << StoreServerFault() << 1;
    // No fault is set here: the server itself refuses the request for lack of a token, and the
    // result must equal that of the scripted 401 below.
    QTest::newRow("signed out: envelope 401") << QString() << StoreServerFault() << 8;
    QTest::newRow("envelope 401") << "t-lists" << StoreServerFault::envelopeStatus(route, 401) << 8;
    QTest::newRow("HTTP 401") << "t-lists" << StoreServerFault::httpStatus(route, 401) << 0;
    QTest::newRow("envelope 500") << "t-lists" << StoreServerFault::envelopeStatus(route, 500) << -1;
    QTest::newRow("envelope 403") << "t-lists" << StoreServerFault::envelopeStatus(route, 403) << -1;
    QTest::newRow("no JSON") << "t-lists" << StoreServerFault::garbage(route) << -1;
}

void TestUserLists::wishRefusals()
{
    QFETCH(QString, token);
    QFETCH(StoreServerFault, fault);
    QFETCH(int, ret);

    CommunityFixture::signIn(token);
    // A default-built fault turns into empty JSON, which marks the rows that want the server's
    // normal behaviour.
    if (!fault.toJson().isEmpty())
        QVERIFY(m_fixture.server().addFault(fault));
    WishListService *service = makeWishes();
    const qulonglong id = service->requestAddWishList({{QStringLiteral("appName"), QStringLiteral("Sketchbook")}});
    // Even signed out, the wish is numbered and sent; unlike the records, nothing stops it on this
    // side.
    QCOMPARE(id, 1ULL);
    QCOMPARE(m_log->waitFor(id).ret, ret);
}

void TestUserLists::wishIsReadBackAndDeleted()
{
    WishListService *service = makeWishes();
    const QVariantMap wish{{QStringLiteral("appName"), QStringLiteral("Quill Writer")},
                           {QStringLiteral("description"), QStringLiteral("the word processor")}};
    QCOMPARE(m_log->waitFor(service->requestAddWishList(wish)).ret, 1);
    // Compared as parsed objects, so the order of the keys in the body does not matter.
    QCOMPARE(QJsonDocument::fromJson(m_fixture.server().requests(QStringLiteral("addWish")).first().body).object(),
             QJsonObject::fromVariantMap(wish));
    QCOMPARE(m_log->waitFor(service->requestAddWishList({{QStringLiteral("appName"), QStringLiteral("Sketchbook")}})).ret,
             1);

    const Heard page = m_log->waitFor(service->requestAllWishList(1, 50));
    QCOMPARE(page.ret, 1);
    const auto wishes = page.args.at(0).value<StoreService::MyWishListPageInfo>();
    QCOMPARE(wishes.datas.size(), 2);
    // The newest wish comes first, so index 0 is the second one added. The older wish also checks
    // that status, package and uri are taken over from the answer.
    QCOMPARE(wishes.datas.at(0).appName, QStringLiteral("Sketchbook"));
    QCOMPARE(wishes.datas.at(0).status, 0);
    QCOMPARE(wishes.datas.at(1).status, 101);
    QCOMPARE(wishes.datas.at(1).pkgName, QStringLiteral("org.quillworks.writer"));
    QCOMPARE(wishes.datas.at(1).uri, QStringLiteral("app/10001"));
    QCOMPARE(m_fixture.server().requests(QStringLiteral("wishes")).first().query,
             QStringLiteral("reqPageNum=1&maxResults=50"));

    const int id = wishes.datas.at(0).id;
    const Heard deleted = m_log->waitFor(service->requestDeleteWishList(id));
    QCOMPARE(deleted.ret, 1);
    // The argument is the wish's id, taken from the page above, and not the request's id that
    // waitFor() uses.
    QCOMPARE(deleted.args.at(0).toInt(), id);
    const Heard after = m_log->waitFor(service->requestAllWishList(1, 50));
    QCOMPARE(after.args.at(0).value<StoreService::MyWishListPageInfo>().datas.size(), 1);
}

// The reply names the wish it was about even when the deletion fails. Wish 7 does not exist on the
// reset server, so that request goes out and is turned down there.
void TestUserLists::wishDeleteEchoesItsId()
{
    WishListService *service = makeWishes();
    const Heard unknown = m_log->waitFor(service->requestDeleteWishList(7));
    QCOMPARE(unknown.ret, -1);
    QCOMPARE(unknown.args.at(0).toInt(), 7);
    const StoreServerRequest sent = m_fixture.server().requests(QStringLiteral("deleteWish")).first();
    QCOMPARE(sent.method, QByteArray("DELETE"));
    QCOMPARE(sent.path, QStringLiteral("/store-common-report/user/wishlist/7"));
    QVERIFY(sent.body.isEmpty());

    // An id no wish can have is not sent.
    const Heard refused = m_log->waitFor(service->requestDeleteWishList(-3));
    QCOMPARE(refused.ret, -1);
    QCOMPARE(refused.args.at(0).toInt(), -3);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("deleteWish")).size(), 1);
}

QTEST_GUILESS_MAIN(TestUserLists)
#include "tst_userlists.moc"
