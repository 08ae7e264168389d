// The score and comment clients against the store-server stand-in: ids, the
// rating's body, outcomes of failed transfers and refusals, every comment
// operation's address, what a post changes for the next read, and ids that
// would leave their endpoint.
#include "communityfixture.h"
#include "debuglines.h"
#include "messagecapture.h"

#include "services/cappscoreservicesinterface.h"
#include "services/cwareloftcommentsinterface.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Lets a fault travel through a QTest data column and QFETCH. The macro has to stand at global
// scope, before the first use as a column type.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

// The logging category whose lines the debug test counts; DebugLinesOn is given the same name
// there.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// Names a call of the comment client, so that data tables can pick one and start() can make it.
// DeleteComment and DeleteReply share one client method and differ in its arguments.
enum class Op {
    PostComment,
    DeleteComment,
    DeleteReply,
    AppComments,
    AppCommentsByTag,
    MyComment,
    PostReply,
    Replies,
    MyComments,
    MyScores,
    ThumbsUp,
    ThumbsDown,
};

// Starts `op` on `id` (a comment id, or the text of the case); returns the request id.
quint64 start(CWareloftCommentsInterface *client, Op op, const QString &id = QStringLiteral("c10001a1"))
{
    // No default label, so a compiler with switch warnings on can point out a new Op that has no
    // case here.
    switch (op) {
    case Op::PostComment:
        // The id is ignored for posting a comment, as it is for the pages and the user's own
        // lists. The ampersand in the text has to arrive unchanged in the JSON body.
        return client->postComment(10001, QStringLiteral("3.2.1"), QStringLiteral("Quill Writer"),
                                   QStringLiteral("info-7"), QStringLiteral("Tidy & fast"));
    // An empty second argument means the comment itself is deleted; with a reply id there, as in
    // the next case, the reply's id goes into the address instead.
    case Op::DeleteComment: return client->deleteCommentOrReply(id, QString());
    case Op::DeleteReply: return client->deleteCommentOrReply(QStringLiteral("c10001a1"), id);
    case Op::AppComments:
        // Page 2 with 10 rows, filter 1 and tag 0. The plus in the version is there to be escaped
        // in the query, and a tag of 0 is left out of it.
        return client->getApplicationComments(10001, 2, 10, QStringLiteral("3.2.1+b1"), 1, 0);
    case Op::AppCommentsByTag:
        return client->getApplicationComments(10001, 1, 20, QStringLiteral("3.2.1"), 0, 7);
    case Op::MyComment: return client->getMyApplicationComments(10001);
    case Op::PostReply: return client->postCommentReply(id, QStringLiteral("Agreed"));
    case Op::Replies: return client->getCommentReplies(id, 1, 5);
    // Only the page number is given here; the client adds the page size of 20 itself, as for the
    // ratings.
    case Op::MyComments: return client->getAllMyApplicationComments(3);
    case Op::MyScores: return client->getAllMyApplicationScore(2);
    case Op::ThumbsUp: return client->addCompliments(id);
    case Op::ThumbsDown: return client->removeCompliments(id);
    }
    // Not reached for a named Op. Request ids start at 1, so 0 matches no result.
    return 0;
}

} // namespace

// Has to follow the definition of Op and stand outside the unnamed namespace, since the macro
// specialises a template of Qt at global scope.
Q_DECLARE_METATYPE(Op)

class TestCommunityClients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // The score client.
    void scoreIdsAndRatingBody();
    void scoreOutcomes_data();
    void scoreOutcomes();
    void refusedConnectionAnswersAtOnce();
    void lateReplyIsCancelled();
    void ratingIsReadBack();
    void scoreOfABadApplicationIdIsNotAsked();

    // The comment client.
    void operationsHitTheirAddresses_data();
    void operationsHitTheirAddresses();
    void oneCounterForAllOperations();
    void headerSetGoesWhole();
    void statusMapping_data();
    void statusMapping();
    void postedCommentIsReadBack();
    void repliesAndThumbsUpAreKept();
    void thumbsUpWithoutAnAnswerFails();
    void unsafeIdsAreRefused_data();
    void unsafeIdsAreRefused();
    void debugLineShowsSizeNotContent();

private:
    // Replaces the client of the same kind and wires its signals to m_log. The member keeps
    // ownership, so the returned pointer ends with the next call or with cleanup(). Faults and
    // addresses that a case needs are set up around it: the address before, because a client takes
    // it when it is made.
    CAppScoreServicesInterface *makeScores(int timeoutMs = 5000);
    CWareloftCommentsInterface *makeComments(int timeoutMs = 5000);

    // Declared first and so destroyed last: server and temporary folder outlive the clients that
    // use them.
    CommunityFixture m_fixture;
    std::unique_ptr<CAppScoreServicesInterface> m_scores;
    std::unique_ptr<CWareloftCommentsInterface> m_comments;
    // Fresh for each case, and needed before makeScores() or makeComments(), which connect to it.
    // Request ids restart at 1 with each client, so a log kept over cases would mix up their
    // results.
    std::unique_ptr<HeardLog> m_log;
};

void TestCommunityClients::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

void TestCommunityClients::init()
{
    QVERIFY(m_fixture.server().reset());
    // A case may have pointed the services file at a dead address; this brings it back before the
    // next client is made.
    QVERIFY(m_fixture.pointAtStandIn());
    // The default user; the address test expects exactly this token in the header. Cases that need
    // another user sign in again.
    CommunityFixture::signIn(QStringLiteral("t-reader"));
    m_log = std::make_unique<HeardLog>();
}

void TestCommunityClients::cleanup()
{
    // The clients go before the log they report to, which also ends requests still under way.
    m_scores.reset();
    m_comments.reset();
    m_log.reset();
    // The token lookup is global state, so it is cleared rather than left to whatever runs next.
    CommunityFixture::signIn(QString());
}

CAppScoreServicesInterface *TestCommunityClients::makeScores(int timeoutMs)
{
    m_scores = std::make_unique<CAppScoreServicesInterface>();
    // Set before any request goes out, so the limit holds for the first one too.
    m_scores->setTimeoutMs(timeoutMs);
    // The log takes the request id and the outcome off each signal and keeps the rest in args. The
    // names tell a read from a rating where both are logged.
    m_log->listen(m_scores.get(), &CAppScoreServicesInterface::sigReplyAppScoreData, QStringLiteral("score"));
    m_log->listen(m_scores.get(), &CAppScoreServicesInterface::sigReplyPutAppScore, QStringLiteral("rating"));
    return m_scores.get();
}

CWareloftCommentsInterface *TestCommunityClients::makeComments(int timeoutMs)
{
    using C = CWareloftCommentsInterface;
    m_comments = std::make_unique<C>();
    m_comments->setTimeoutMs(timeoutMs);
    C *c = m_comments.get();
    m_log->listen(c, &C::sigPostCommentFinish, QStringLiteral("postComment"));
    m_log->listen(c, &C::sigRemoveCommentFinish, QStringLiteral("remove"));
    m_log->listen(c, &C::sigGetAppDetailPageCommentsFinish, QStringLiteral("page"));
    m_log->listen(c, &C::sigGetAppMyCommentFinish, QStringLiteral("mine"));
    m_log->listen(c, &C::sigPostCommentReplyFinished, QStringLiteral("postReply"));
    m_log->listen(c, &C::sigGetCommentRepliesFinished, QStringLiteral("replies"));
    m_log->listen(c, &C::sigGetAllmycommentFinish, QStringLiteral("myComments"));
    m_log->listen(c, &C::sigGetAllmyScoreFinish, QStringLiteral("myScores"));
    m_log->listen(c, &C::sigAddComplimentsFinish, QStringLiteral("thumbsUp"));
    m_log->listen(c, &C::sigRemoveComplimentsFinish, QStringLiteral("thumbsDown"));
    return c;
}

void TestCommunityClients::scoreIdsAndRatingBody()
{
    CAppScoreServicesInterface *client = makeScores();
    // Reads and ratings draw from one counter, starting at 1 for a new client. Both requests go
    // out before either is waited for, so results are found by id, not by their order of arrival.
    QCOMPARE(client->getAppScore(QStringLiteral("10001")), 1ULL);
    QCOMPARE(client->putAppScore(QStringLiteral("10001"), 4), 2ULL);
    const Heard score = m_log->waitFor(1);
    QCOMPARE(score.signal, QStringLiteral("score"));
    QCOMPARE(score.ret, 1);
    // With the id and the outcome taken off, position 0 is the application id and position 1 the
    // record, or the stars for a rating.
    QCOMPARE(score.args.at(0).toString(), QStringLiteral("10001"));
    const auto record = score.args.at(1).value<StoreService::AppScore>();
    QCOMPARE(record.starLevel.size(), 5);
    // The levels run from five stars downwards, so the first entry holds the persons who gave
    // five.
    QCOMPARE(record.starLevel.first().star, 5);
    QCOMPARE(record.starLevel.first().persons, 9350);
    QCOMPARE(record.totalPerson, 14760);
    const Heard rating = m_log->waitFor(2);
    QCOMPARE(rating.ret, 1);
    QCOMPARE(rating.args.at(1).toInt(), 4);

    const QList<StoreServerRequest> reads = m_fixture.server().requests(QStringLiteral("appScore"));
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.first().query, QStringLiteral("appid=10001"));
    const QList<StoreServerRequest> puts = m_fixture.server().requests(QStringLiteral("putAppScore"));
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().method, QByteArray("PUT"));
    QCOMPARE(puts.first().header("content-type"), QByteArray("application/json"));
    // Indented, with the id as a text and the stars as a number.
    QVERIFY(puts.first().body.contains("\n    \"appid\": \"10001\""));
    const QJsonObject body = QJsonDocument::fromJson(puts.first().body).object();
    // Exactly the two members, so an added field would be noticed.
    QCOMPARE(body.size(), 2);
    QVERIFY(body.value(QStringLiteral("appid")).isString());
    QCOMPARE(body.value(QStringLiteral("star")).toInt(), 4);
    // JSON has one kind of number, which Qt reports as a double; a text "4" would fail here.
    QVERIFY(body.value(QStringLiteral("star")).isDouble());
}

void TestCommunityClients::scoreOutcomes_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("timeoutMs");
    // The outcomes expected from the read and from the rating under the same fault. They are
    // separate columns because the two calls judge some failures differently.
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("rating");

    // The route "*" alone would hit every request; the path narrows it to the address that the
    // read and the rating share.
    const auto both = [](StoreServerFault fault) { return fault.matching(QStringLiteral("/store-dist-comment/app_score")); };
    // A default fault stands for none: it has empty JSON, and the test then installs nothing.
    QTest::newRow("answer") << StoreServerFault() << 5000 << 1 << 1;
    // An HTTP error gives 0 for both calls, whatever the code. An error status inside a JSON
    // envelope, two rows further down, gives -1.
    QTest::newRow("HTTP 500") << both(StoreServerFault::httpStatus(QStringLiteral("*"), 500)) << 5000 << 0 << 0;
    QTest::newRow("HTTP 401") << both(StoreServerFault::httpStatus(QStringLiteral("*"), 401)) << 5000 << 0 << 0;
    QTest::newRow("envelope 500") << both(StoreServerFault::envelopeStatus(QStringLiteral("*"), 500)) << 5000 << -1
                                  << -1;
    QTest::newRow("envelope 401") << both(StoreServerFault::envelopeStatus(QStringLiteral("*"), 401)) << 5000 << -1
                                  << -1;
    // Here the calls part: a body that cannot be parsed is -1 for the read but 0 for the rating. A
    // JSON array does parse and is -1 for both.
    QTest::newRow("blank body") << both(StoreServerFault::body(QStringLiteral("*"), " ")) << 5000 << -1 << 0;
    QTest::newRow("no JSON") << both(StoreServerFault::garbage(QStringLiteral("*"))) << 5000 << -1 << 0;
    QTest::newRow("JSON array") << both(StoreServerFault::body(QStringLiteral("*"), "[]")) << 5000 << -1 << -1;
    // Status 200 without any data still counts as success, for the read as well.
    QTest::newRow("only status 200") << both(StoreServerFault::body(QStringLiteral("*"), R"({"status":200})")) << 5000
                                     << 1 << 1;
    // The short limit of 300 ms keeps this row quick. A run into the limit is -1 for the read and
    // 0 for the rating.
    QTest::newRow("no answer in time") << both(StoreServerFault::hang(QStringLiteral("*"))) << 300 << -1 << 0;
}

void TestCommunityClients::scoreOutcomes()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(int, score);
    QFETCH(int, rating);

    if (!fault.toJson().isEmpty())
        QVERIFY(m_fixture.server().addFault(fault));
    CAppScoreServicesInterface *client = makeScores(timeoutMs);
    // Both are started before the first wait, so the fault has to serve two requests, not one.
    const qulonglong read = client->getAppScore(QStringLiteral("10001"));
    const qulonglong put = client->putAppScore(QStringLiteral("10001"), 5);
    QCOMPARE(m_log->waitFor(read).ret, score);
    QCOMPARE(m_log->waitFor(put).ret, rating);
    // One signal per request: a failure must not be reported twice, say by an error and then by
    // the finished reply.
    QCOMPARE(m_log->heard().size(), 2);
}

void TestCommunityClients::refusedConnectionAnswersAtOnce()
{
    QString why;
    QVERIFY2(m_fixture.pointAt(CommunityFixture::deadAddress(), why), qPrintable(why));
    // A limit no run of the test reaches: only the refusal can answer, as a
    // network error (the limit would give -1).
    CAppScoreServicesInterface *client = makeScores(600000);
    const qulonglong id = client->getAppScore(QStringLiteral("10001"));
    // The wait of 60 s is far below the client's limit of 600 s. If the refusal went unnoticed,
    // waitFor() would give -9 and the comparison would fail.
    QCOMPARE(m_log->waitFor(id, 60000).ret, 0);
}

void TestCommunityClients::lateReplyIsCancelled()
{
    // The first answer would come after the time limit: the request ends at
    // the limit, and its answer is never heard, also once it would have come.
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::delay(QStringLiteral("appScore"), 1500).matching(QStringLiteral("appid=10001"))));
    // The application id in the query keeps the two delays apart; both requests use the same
    // route.
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::delay(QStringLiteral("appScore"), 1700).matching(QStringLiteral("appid=10002"))));
    CAppScoreServicesInterface *client = makeScores(300);
    // Ends after about 300 ms, while its answer is due at 1500 ms.
    const qulonglong late = client->getAppScore(QStringLiteral("10001"));
    // Ended by the limit (-1), not by the late answer, which reads well.
    QCOMPARE(m_log->waitFor(late).ret, -1);
    // The stand-in sends this answer after the first one: it received it
    // later and holds it longer.
    client->setTimeoutMs(5000);
    // Sent at about 300 ms and held for 1700 ms, this is answered at about 2000 ms. Waiting for it
    // therefore also waits past the moment when the first answer would have arrived, without a
    // fixed sleep.
    const qulonglong next = client->getAppScore(QStringLiteral("10002"));
    QCOMPARE(m_log->waitFor(next).ret, 1);
    // Still just the timeout; a second entry would be the late answer getting through.
    QCOMPARE(m_log->of(late).size(), 1);
    QCOMPARE(m_log->heard().size(), 2);
}

void TestCommunityClients::ratingIsReadBack()
{
    CommunityFixture::signIn(QStringLiteral("t-rater"));
    CAppScoreServicesInterface *client = makeScores();
    // waitFor() returns once the rating is answered, so the read below cannot overtake it.
    QCOMPARE(m_log->waitFor(client->putAppScore(QStringLiteral("10006"), 3)).ret, 1);
    const Heard score = m_log->waitFor(client->getAppScore(QStringLiteral("10006")));
    QCOMPARE(score.ret, 1);
    const auto record = score.args.at(1).value<StoreService::AppScore>();
    QCOMPARE(record.myScore, 3);
    QCOMPARE(record.userid, QStringLiteral("user-t-rater"));

    // Signed out, the rating is refused by the service.
    CommunityFixture::signIn(QString());
    // The same client as before: the token is looked up for each request, so signing out takes
    // effect without making a new one.
    QCOMPARE(m_log->waitFor(client->putAppScore(QStringLiteral("10006"), 3)).ret, -1);
}

void TestCommunityClients::scoreOfABadApplicationIdIsNotAsked()
{
    CAppScoreServicesInterface *client = makeScores();
    // Pasted into the query unchecked, this id would add a second appid parameter. The refusal
    // still arrives as a signal with the request's id, so a caller waiting for it is not left
    // hanging.
    QCOMPARE(m_log->waitFor(client->getAppScore(QStringLiteral("10001&appid=2"))).ret, -1);
    QCOMPARE(m_log->waitFor(client->putAppScore(QStringLiteral("../10001"), 4)).ret, -1);
    // A good id shows that the client still works after the refusals, and it gives the count below
    // its one request.
    QCOMPARE(m_log->waitFor(client->getAppScore(QStringLiteral("10002"))).ret, 1);
    QCOMPARE(m_fixture.server().requests().size(), 1);
}

void TestCommunityClients::operationsHitTheirAddresses_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body"); // compared as JSON; empty: none sent

    const QString comment = QStringLiteral("/store-dist-comment/comment");
    // The expected body is compared as parsed JSON, so the order of members and the spacing do not
    // matter; app_id is a number here, while the score client sends its id as text.
    QTest::newRow("post comment")
        << Op::PostComment << "postComment" << QByteArray("POST") << comment << QString()
        << QByteArray(R"({"app_id":10001,"app_version":"3.2.1","app_name":"Quill Writer","app_info_id":"info-7",)"
                      R"("content":"Tidy & fast"})");
    // No row relies on success: this comment is someone else's and its deletion is refused, yet
    // the request must have gone to the right address.
    QTest::newRow("delete comment") << Op::DeleteComment << "deleteComment" << QByteArray("DELETE")
                                    << comment + QStringLiteral("/c10001a1") << QString() << QByteArray();
    // The path carries the reply's id alone; the comment it belongs to is not sent.
    QTest::newRow("delete reply") << Op::DeleteReply << "deleteComment" << QByteArray("DELETE")
                                  << comment + QStringLiteral("/r10001a1x") << QString() << QByteArray();
    // The plus has to go out as %2B, because a bare one in a query is commonly read as a space.
    QTest::newRow("comment page") << Op::AppComments << "comments" << QByteArray("GET")
                                  << comment + QStringLiteral("/10001")
                                  << "app_version=3.2.1%2Bb1&filterType=1&req_page_num=2&max_results=10" << QByteArray();
    // tagId appears because the tag is 7; the row above has tag 0 and no such parameter.
    QTest::newRow("comment page of a tag")
        << Op::AppCommentsByTag << "comments" << QByteArray("GET") << comment + QStringLiteral("/10001")
        << "app_version=3.2.1&filterType=0&tagId=7&req_page_num=1&max_results=20" << QByteArray();
    // Shares the route "comments" with the page and differs by the ending /my.
    QTest::newRow("own comment") << Op::MyComment << "comments" << QByteArray("GET")
                                 << comment + QStringLiteral("/10001/my") << QString() << QByteArray();
    QTest::newRow("post reply") << Op::PostReply << "postReply" << QByteArray("POST")
                                << "/store-dist-comment/commentReply" << QString()
                                << QByteArray(R"({"commentId":"c10001a1","content":"Agreed"})");
    QTest::newRow("replies") << Op::Replies << "replies" << QByteArray("GET") << "/store-dist-comment/commentReply"
                             << "commentId=c10001a1&reqPageNum=1&maxResults=5" << QByteArray();
    QTest::newRow("my comments") << Op::MyComments << "myComments" << QByteArray("GET")
                                 << comment + QStringLiteral("/all") << "req_page_num=3&max_results=20" << QByteArray();
    QTest::newRow("my ratings") << Op::MyScores << "myScores" << QByteArray("GET") << "/store-dist-comment/app_score/all"
                                << "req_page_num=2&max_results=20" << QByteArray();
    // An empty JSON object is sent, not an empty body, so the test takes the JSON comparison for
    // this row.
    QTest::newRow("thumbs-up") << Op::ThumbsUp << "thumbsUp" << QByteArray("POST")
                               << comment + QStringLiteral("/c10001a1/thumbs-up") << QString() << QByteArray("{}");
    QTest::newRow("thumbs-up taken back") << Op::ThumbsDown << "deleteComment" << QByteArray("DELETE")
                                          << comment + QStringLiteral("/c10001a1/thumbs-up") << QString() << QByteArray();
}

void TestCommunityClients::operationsHitTheirAddresses()
{
    QFETCH(Op, op);
    QFETCH(QString, route);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);

    CWareloftCommentsInterface *client = makeComments();
    // start() defaults to a comment's id; deleting a reply needs one that can be told apart from
    // it in the path.
    const quint64 id = op == Op::DeleteReply ? start(client, op, QStringLiteral("r10001a1x")) : start(client, op);
    // Any outcome will do, as this is about what was sent; -9 is what waitFor() gives when no
    // signal came in time.
    QVERIFY(m_log->waitFor(id).ret != -9);
    const QList<StoreServerRequest> sent = m_fixture.server().requests();
    // One operation makes one request: no retry and no extra read beside it.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().route, route);
    QCOMPARE(sent.first().method, method);
    QCOMPARE(sent.first().path, path);
    QCOMPARE(sent.first().query, query);
    QCOMPARE(sent.first().header("content-type"), QByteArray("application/json"));
    QCOMPARE(sent.first().header("token"), QByteArray("t-reader"));
    // No body is checked as no bytes at all, since comparing two empty JSON documents would also
    // accept text that does not parse.
    if (body.isEmpty())
        QVERIFY(sent.first().body.isEmpty());
    else
        QCOMPARE(QJsonDocument::fromJson(sent.first().body), QJsonDocument::fromJson(body));
}

void TestCommunityClients::oneCounterForAllOperations()
{
    CWareloftCommentsInterface *client = makeComments();
    // A page, a thumbs-up and the ratings draw from one counter, so an id is unique within a
    // client whatever the operation. The signals below show that each id comes back on the signal
    // of its own operation.
    QCOMPARE(start(client, Op::AppComments), 1ULL);
    QCOMPARE(start(client, Op::ThumbsUp), 2ULL);
    QCOMPARE(start(client, Op::MyScores), 3ULL);
    QCOMPARE(m_log->waitFor(1).signal, QStringLiteral("page"));
    QCOMPARE(m_log->waitFor(2).signal, QStringLiteral("thumbsUp"));
    QCOMPARE(m_log->waitFor(3).signal, QStringLiteral("myScores"));
}

void TestCommunityClients::headerSetGoesWhole()
{
    CWareloftCommentsInterface *client = makeComments();
    // A DELETE without a body is the case where a Content-Type would most easily be missing.
    QVERIFY(m_log->waitFor(start(client, Op::DeleteComment)).ret != -9);
    const StoreServerRequest sent = m_fixture.server().requests().first();
    // Ours among the headers Qt adds, in the order they went out: the
    // identity, the User-Agent, and a JSON Content-Type on a DELETE too.
    QList<QByteArray> expected = RequestHeaders::names();
    // The order matters: the identity headers first, as names() lists them, then these two.
    expected << "user-agent" << "content-type";
    QList<QByteArray> ours;
    for (const QByteArray &name : sent.headerNames()) {
        // The two standard headers are compared in lower case, whatever case they are sent in,
        // while the identity headers must match names() letter by letter. Others, such as Host,
        // are skipped.
        const QByteArray lower = name.toLower();
        if (lower == "user-agent" || lower == "content-type")
            ours.append(lower);
        else if (RequestHeaders::names().contains(name))
            ours.append(name);
    }
    // Comparing whole lists catches a missing header, a doubled one and a changed order at once.
    QCOMPARE(ours, expected);
    QVERIFY(sent.header("user-agent").startsWith("device_id/"));
}

void TestCommunityClients::statusMapping_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("commentId");
    QTest::addColumn<StoreServerFault>("fault");
    // The outcome expected on the operation's signal. The same cause can have different values for
    // different operations, so each row stands for its own operation only.
    QTest::addColumn<int>("ret");

    const QString reader = QStringLiteral("t-reader");
    const QString comment = QStringLiteral("c10001a1");
    // The transfer succeeds and the JSON envelope carries the status, so the client can tell the
    // reasons apart.
    const auto envelope = [](const char *route, int status) {
        return StoreServerFault::envelopeStatus(QString::fromLatin1(route), status, QStringLiteral("refused"));
    };
    // The transfer itself fails with the code. Rows built with this expect 0 whatever the code is.
    const auto http = [](const char *route, int status) {
        return StoreServerFault::httpStatus(QString::fromLatin1(route), status);
    };
    // The service's own answers.
    QTest::newRow("comment posted") << Op::PostComment << reader << comment << StoreServerFault() << 1;
    // Signed out gives -1 for posting a comment but 8 for posting or reading replies, as the rows
    // below show.
    QTest::newRow("comment signed out") << Op::PostComment << QString() << comment << StoreServerFault() << -1;
    QTest::newRow("comment by a barred user") << Op::PostComment << "barred-1" << comment << StoreServerFault() << 4;
    QTest::newRow("reply posted") << Op::PostReply << reader << comment << StoreServerFault() << 1;
    QTest::newRow("reply signed out") << Op::PostReply << QString() << comment << StoreServerFault() << 8;
    QTest::newRow("reply by a barred user") << Op::PostReply << "barred-1" << comment << StoreServerFault() << 4;
    QTest::newRow("reply to a gone comment") << Op::PostReply << reader << "c404" << StoreServerFault() << 7;
    QTest::newRow("replies signed out") << Op::Replies << QString() << comment << StoreServerFault() << 8;
    QTest::newRow("replies of a gone comment") << Op::Replies << reader << "c404" << StoreServerFault() << 0;
    QTest::newRow("delete someone else's") << Op::DeleteComment << reader << comment << StoreServerFault() << -1;
    QTest::newRow("own comment signed out") << Op::MyComment << QString() << comment << StoreServerFault() << -1;
    // Service codes.
    QTest::newRow("comment 50001") << Op::PostComment << reader << comment << envelope("postComment", 50001) << 4;
    // The comment's own code for what a reply is told with status 429: both end as 5.
    QTest::newRow("comment 50002") << Op::PostComment << reader << comment << envelope("postComment", 50002) << 5;
    QTest::newRow("comment 500") << Op::PostComment << reader << comment << envelope("postComment", 500) << -1;
    QTest::newRow("reply 401") << Op::PostReply << reader << comment << envelope("postReply", 401) << 8;
    QTest::newRow("reply 403") << Op::PostReply << reader << comment << envelope("postReply", 403) << 4;
    QTest::newRow("reply 404") << Op::PostReply << reader << comment << envelope("postReply", 404) << 7;
    QTest::newRow("reply 429") << Op::PostReply << reader << comment << envelope("postReply", 429) << 5;
    QTest::newRow("reply 500") << Op::PostReply << reader << comment << envelope("postReply", 500) << -1;
    // A status without a meaning of its own for replies ends as 0, but 500 above ends as -1.
    QTest::newRow("reply 400") << Op::PostReply << reader << comment << envelope("postReply", 400) << 0;
    QTest::newRow("replies 401") << Op::Replies << reader << comment << envelope("replies", 401) << 8;
    QTest::newRow("page 404") << Op::AppComments << reader << comment << envelope("comments", 404) << -1;
    QTest::newRow("my ratings 401") << Op::MyScores << reader << comment << envelope("myScores", 401) << -1;
    // Thumbs-up has no finer outcomes here: a refusal in the envelope is 0, the same as a failed
    // transfer.
    QTest::newRow("thumbs-up 403") << Op::ThumbsUp << reader << comment << envelope("thumbsUp", 403) << 0;
    // HTTP codes: no answer at all.
    QTest::newRow("comment HTTP 403") << Op::PostComment << reader << comment << http("postComment", 403) << 0;
    // Compare "reply 404", which gives 7: the same number counts as a reason only when it stands
    // in the envelope.
    QTest::newRow("reply HTTP 404") << Op::PostReply << reader << comment << http("postReply", 404) << 0;
    QTest::newRow("reply HTTP 429") << Op::PostReply << reader << comment << http("postReply", 429) << 0;
    QTest::newRow("replies HTTP 401") << Op::Replies << reader << comment << http("replies", 401) << 0;
    QTest::newRow("page HTTP 500") << Op::AppComments << reader << comment << http("comments", 500) << 0;
    QTest::newRow("delete HTTP 500") << Op::DeleteComment << reader << comment << http("deleteComment", 500) << 0;
    // An empty body is 0 and one that is not JSON is -1. The score client's read differs, with -1
    // for a blank body too.
    QTest::newRow("blank page") << Op::AppComments << reader << comment
                                << StoreServerFault::body(QStringLiteral("comments"), "") << 0;
    QTest::newRow("page no JSON") << Op::AppComments << reader << comment
                                  << StoreServerFault::garbage(QStringLiteral("comments")) << -1;
}

void TestCommunityClients::statusMapping()
{
    QFETCH(Op, op);
    QFETCH(QString, token);
    QFETCH(QString, commentId);
    QFETCH(StoreServerFault, fault);
    QFETCH(int, ret);

    // Replaces the reader that init() signed in; an empty token signs out. It has to come before
    // start(), which sends the request.
    CommunityFixture::signIn(token);
    if (!fault.toJson().isEmpty())
        QVERIFY(m_fixture.server().addFault(fault));
    CWareloftCommentsInterface *client = makeComments();
    // For operations that take no id, start() ignores commentId, so those rows can carry any.
    const Heard heard = m_log->waitFor(start(client, op, commentId));
    QCOMPARE(heard.ret, ret);
}

void TestCommunityClients::postedCommentIsReadBack()
{
    CommunityFixture::signIn(QStringLiteral("t-poster"));
    CWareloftCommentsInterface *client = makeComments();
    // The "<3" in the text must come back as it is, neither escaped nor cut as markup.
    QCOMPARE(m_log->waitFor(client->postComment(10002, QStringLiteral("2.8.0"), QStringLiteral("Ledger Sheets"),
                                                QStringLiteral("info-2"), QStringLiteral("Pivot tables <3")))
                 .ret,
             1);

    const Heard page = m_log->waitFor(client->getApplicationComments(10002, 1, 20, QStringLiteral("2.8.0"), 1, 0));
    QCOMPARE(page.ret, 1);
    // The signal repeats the application id in front of the data, so a receiver can tell which
    // application the page is for.
    QCOMPARE(page.args.at(0).toInt(), 10002);
    const auto comments = page.args.at(1).value<StoreService::AppCommentDatas>();
    QCOMPARE(comments.appId, 10002);
    QCOMPARE(comments.total, 1);
    QCOMPARE(comments.rows.size(), 1);
    QCOMPARE(comments.rows.first().content, QStringLiteral("Pivot tables <3"));
    QCOMPARE(comments.rows.first().nick_name, QStringLiteral("Tester"));
    // The id is given out by the service, so it is taken from the page and then used to find the
    // same comment in the other reads and to delete it.
    const QString id = comments.rows.first().id;

    const Heard mine = m_log->waitFor(client->getMyApplicationComments(10002));
    QCOMPARE(mine.ret, 1);
    QCOMPARE(mine.args.at(1).value<StoreService::CommentData>().id, id);
    const Heard all = m_log->waitFor(client->getAllMyApplicationComments(1));
    // This list spans applications, so its signal has no application id and the page stands at
    // position 0, not 1.
    const auto rows = all.args.at(0).value<StoreService::MyCommentPageComment>().rows;
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().app_name, QStringLiteral("Ledger Sheets"));
    QCOMPARE(rows.first().isComment, 1);

    // Deleted, it is gone from the next page; the signal repeats both ids.
    const Heard removed = m_log->waitFor(client->deleteCommentOrReply(id, QString()));
    QCOMPARE(removed.ret, 1);
    QCOMPARE(removed.args.at(0).toString(), id);
    QCOMPARE(removed.args.at(1).toString(), QString());
    // Asks with no version, filter 0 and tag 0, so a total of 0 comes from the deletion and not
    // from a filter that hides the comment.
    const Heard after = m_log->waitFor(client->getApplicationComments(10002, 1, 20, QString(), 0, 0));
    QCOMPARE(after.args.at(1).value<StoreService::AppCommentDatas>().total, 0);
}

void TestCommunityClients::repliesAndThumbsUpAreKept()
{
    CommunityFixture::signIn(QStringLiteral("t-replier"));
    CWareloftCommentsInterface *client = makeComments();
    const Heard posted = m_log->waitFor(client->postCommentReply(QStringLiteral("c10006a2"), QStringLiteral("Same here")));
    QCOMPARE(posted.ret, 1);
    // Posting answers with the new reply's id, which the read below must find again.
    const QString replyId = posted.args.at(0).toString();
    QVERIFY(!replyId.isEmpty());
    const Heard replies = m_log->waitFor(client->getCommentReplies(QStringLiteral("c10006a2"), 1, 5));
    QCOMPARE(replies.ret, 1);
    // The comment's id is repeated beside the replies, so a receiver can match them to their
    // comment.
    QCOMPARE(replies.args.at(0).toString(), QStringLiteral("c10006a2"));
    const auto page = replies.args.at(1).value<StoreService::CommentRepliesData>();
    QCOMPARE(page.total, 1);
    QCOMPARE(page.rows.first().id, replyId);
    QCOMPARE(page.rows.first().from, 1);

    const Heard up = m_log->waitFor(client->addCompliments(QStringLiteral("c10006a2")));
    QCOMPARE(up.ret, 1);
    QCOMPARE(up.args.at(0).toString(), QStringLiteral("c10006a2"));
    QCOMPARE(up.args.at(1).toLongLong(), 22);
    const Heard down = m_log->waitFor(client->removeCompliments(QStringLiteral("c10006a2")));
    QCOMPARE(down.ret, 1);
    QCOMPARE(down.args.at(1).toLongLong(), 21);
    const Heard gone = m_log->waitFor(client->addCompliments(QStringLiteral("c404")));
    QCOMPARE(gone.ret, 0);
    // -1 stands for no count. A receiver must check the outcome before showing this number, since
    // 0 would be a valid count.
    QCOMPARE(gone.args.at(1).toLongLong(), -1);
}

void TestCommunityClients::thumbsUpWithoutAnAnswerFails()
{
    // Two ways of getting no usable answer: this request is held until the client's limit of 300
    // ms ends it, the other is answered with an empty body. The second fault names "deleteComment"
    // because taking a thumbs-up back is filed under that route.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::hang(QStringLiteral("thumbsUp"))));
    QVERIFY(m_fixture.server().addFault(StoreServerFault::body(QStringLiteral("deleteComment"), "")));
    CWareloftCommentsInterface *client = makeComments(300);
    const Heard late = m_log->waitFor(client->addCompliments(QStringLiteral("c10001a1")));
    // Running into the limit is 0 here, unlike the score read, where it is -1.
    QCOMPARE(late.ret, 0);
    QCOMPARE(late.args.at(1).toLongLong(), -1);
    const Heard blank = m_log->waitFor(client->removeCompliments(QStringLiteral("c10001a1")));
    QCOMPARE(blank.ret, 0);
    QCOMPARE(blank.args.at(1).toLongLong(), -1);
}

void TestCommunityClients::unsafeIdsAreRefused_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("id");

    // Each id would change the request if it were pasted in. The first one, after
    // /store-dist-comment/comment/, resolves to /store-dist-comment/app_score, another endpoint;
    // the ones with ? or & would add parameters, and # would cut off the rest.
    const QList<QPair<const char *, QString>> ids{
        {"slash", QStringLiteral("c1/../../app_score")},
        {"dots", QStringLiteral("..")},
        {"query", QStringLiteral("c1?commentId=c2")},
        {"ampersand", QStringLiteral("c1&maxResults=1000")},
        {"fragment", QStringLiteral("c1#x")},
        {"blank", QString()},
        {"too long", QString(65, QLatin1Char('a'))},
    };
    // Seven ids for two operations make 14 rows. The four below add one bad id for each of the
    // other operations that take one.
    for (const auto &[name, id] : ids) {
        QTest::newRow(qPrintable(QStringLiteral("delete, %1").arg(QLatin1String(name)))) << Op::DeleteComment << id;
        QTest::newRow(qPrintable(QStringLiteral("thumbs-up, %1").arg(QLatin1String(name)))) << Op::ThumbsUp << id;
    }
    // start() passes a good comment id together with this one, so the refusal must come from
    // checking the reply's id.
    QTest::newRow("delete reply, slash") << Op::DeleteReply << QStringLiteral("r1/thumbs-up");
    QTest::newRow("thumbs-down, slash") << Op::ThumbsDown << QStringLiteral("../c1");
    QTest::newRow("replies, ampersand") << Op::Replies << QStringLiteral("c1&reqPageNum=9");
    QTest::newRow("reply, fragment") << Op::PostReply << QStringLiteral("c1#");
}

void TestCommunityClients::unsafeIdsAreRefused()
{
    QFETCH(Op, op);
    QFETCH(QString, id);

    CWareloftCommentsInterface *client = makeComments();
    const Heard refused = m_log->waitFor(start(client, op, id));
    // A refused id looks like any other failure of the operation: 0 for thumbs, -1 for the rest.
    QCOMPARE(refused.ret, (op == Op::ThumbsUp || op == Op::ThumbsDown) ? 0 : -1);
    // Nothing went out: the next request is the only one the server saw.
    QVERIFY(m_log->waitFor(start(client, Op::MyScores)).ret != -9);
    const QList<StoreServerRequest> sent = m_fixture.server().requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().route, QStringLiteral("myScores"));
}

void TestCommunityClients::debugLineShowsSizeNotContent()
{
    // The switch is a file in the staged root, so the system's own configuration is left alone.
    QVERIFY(m_fixture.setDebugSwitch(true));
    // Turns the category's debug output on, without which the capture would have nothing to count.
    const DebugLinesOn debug("com.orvane.ware-loft.client");
    MessageCapture capture;
    CWareloftCommentsInterface *client = makeComments();
    // A made-up message with a run of digits that is easy to search for in the captured lines.
    const QString secret = QStringLiteral("call me on +49 170 5550123");
    QCOMPARE(m_log->waitFor(client->postCommentReply(QStringLiteral("c10001a1"), secret)).ret, 1);
    QVERIFY(m_fixture.setDebugSwitch(false));
    // A second request by the same client with the switch off. The counts below still expect one,
    // so the switch is read per request and not once when the client is made.
    QCOMPARE(m_log->waitFor(client->getAllMyApplicationScore(1)).ret, 1);

    const QStringList lines = capture.texts(QtDebugMsg, kCategory);
    // One separator, one address and one size for the single request that ran with the switch on.
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("----------")), 1);
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("/store-dist-comment/commentReply")), 1);
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("bytes")), 1);
    // Looks through the captured messages of all categories and levels, since the text could also
    // slip out through a warning or another logger.
    for (const MessageCapture::Message &message : capture.messages())
        QVERIFY2(!message.text.contains(QStringLiteral("5550123")), qPrintable(message.text));
    QVERIFY(!lines.isEmpty());
}

// No widgets are involved, so a core application is enough: it gives the clients their event loop
// and needs no display.
QTEST_GUILESS_MAIN(TestCommunityClients)
#include "tst_communityclients.moc"
