// The readers of the comment service's and of the user lists' replies: pure
// functions from a reply body to an outcome and records.
#include "services/community/commentjson.h"
#include "services/community/userlistjson.h"
#include "services/storeaddress.h"

#include <QTest>
#include <QUrlQuery>

using StoreService::ServicesInterface;

namespace {

// Picks which CommentJson parser run() calls. Being an enum, it can stand as a typed column of the
// commentReaders table once it is declared as a metatype below.
enum class Reader { AddComment, RemoveComment, PostReply, Thumbs, Replies, AppPage, MyComment, MyComments, MyScores };

// What a reader left: the outcome and the facts a row compares.
struct Outcome
{
    // The ServicesInterface value as a plain int, so rows can state it as a number: 1 for status
    // 200, -1 for a general failure, and other codes where a parser tells causes apart.
    int ret = 0;
    // Keyed by the names used in the table's "fact" column. The "row0." keys exist only when the
    // page came back with at least one row.
    QVariantMap facts;
};

// Feeds the body to one parser and flattens what it wrote into named facts, so one table can cover
// parsers with different signatures. The outcome starts at preset because the parsers take it by
// reference and may leave it alone; a row can then prove that it was not touched.
Outcome run(Reader reader, const QByteArray &body, int preset)
{
    auto ret = ServicesInterface(preset);
    QVariantMap facts;
    QString desc;
    switch (reader) {
    case Reader::AddComment: CommentJson::parseAddCommentReplayData(body, ret); break;
    case Reader::RemoveComment: CommentJson::parseRemoveCommentReplayData(body, ret); break;
    case Reader::PostReply: {
        // A marker no reply carries, so an id that was never written can be told from one written
        // as empty.
        QString replyId = QStringLiteral("unset");
        CommentJson::parsePostCommentReplyData(body, ret, replyId, desc);
        facts[QStringLiteral("replyId")] = replyId;
        break;
    }
    case Reader::Thumbs: {
        // Starts at -1, which no real count equals: {"status":200} without datas must leave -1,
        // while "datas":12 must give 12.
        qint64 count = -1;
        CommentJson::parseOperateComplimentsReplayData(body, ret, desc, count);
        facts[QStringLiteral("count")] = count;
        break;
    }
    case Reader::Replies: {
        StoreService::CommentRepliesData page;
        CommentJson::parseCommentReplies(body, ret, page);
        facts[QStringLiteral("rows")] = page.rows.size();
        facts[QStringLiteral("total")] = page.total;
        // first() must not be called on an empty list. Leaving the key out also makes a row that
        // expects it fail on the missing fact rather than on a made-up value.
        if (!page.rows.isEmpty())
            facts[QStringLiteral("row0.from")] = page.rows.first().from;
        break;
    }
    case Reader::AppPage: {
        StoreService::AppCommentDatas page;
        CommentJson::parseApplicationDetailPageCommentData(body, ret, desc, page);
        facts[QStringLiteral("rows")] = page.rows.size();
        facts[QStringLiteral("hasNext")] = page.has_nex_page;
        facts[QStringLiteral("tags")] = page.commentTagStat.size();
        // The same guard as for replies: the facts of the first row are recorded only if there is
        // one.
        if (!page.rows.isEmpty()) {
            const StoreService::CommentData &row = page.rows.first();
            facts[QStringLiteral("row0.thumbsUp")] = row.thumbsUp_counts;
            facts[QStringLiteral("row0.isThumbsUp")] = row.is_thumbsUp;
            facts[QStringLiteral("row0.replyId")] = row.reply.id;
            facts[QStringLiteral("row0.replyFrom")] = row.reply.from;
            facts[QStringLiteral("row0.time")] = row.publish_time;
            facts[QStringLiteral("row0.official")] = row.officialReplyList.size();
            facts[QStringLiteral("row0.userType")] = row.userType;
        }
        break;
    }
    case Reader::MyComment: {
        StoreService::CommentData comment;
        // Filled beforehand to separate two replies: "datas":null must replace the comment by an
        // empty one, while absent datas must leave "before" standing.
        comment.id = QStringLiteral("before");
        CommentJson::parseApplicationMyComment(body, ret, desc, comment);
        facts[QStringLiteral("commentId")] = comment.id;
        break;
    }
    case Reader::MyComments: {
        StoreService::MyCommentPageComment page;
        CommentJson::parseMyCommentsPageData(body, ret, desc, page);
        facts[QStringLiteral("rows")] = page.rows.size();
        if (!page.rows.isEmpty()) {
            facts[QStringLiteral("row0.isComment")] = page.rows.first().isComment;
            facts[QStringLiteral("row0.time")] = page.rows.first().publish_time;
            facts[QStringLiteral("row0.replyTotal")] = page.rows.first().replyTotal;
        }
        break;
    }
    case Reader::MyScores: {
        StoreService::MyScorePageComment page;
        CommentJson::parseMyScorePageReplayData(body, ret, desc, page);
        facts[QStringLiteral("rows")] = page.rows.size();
        if (!page.rows.isEmpty())
            facts[QStringLiteral("row0.time")] = page.rows.first().publish_time;
        break;
    }
    }
    // Recorded for every reader; it stays empty for the parsers that are not handed desc.
    facts[QStringLiteral("desc")] = desc;
    return Outcome{int(ret), facts};
}

} // namespace

// Needed by addColumn<Reader> and QFETCH, which carry values through the meta-type system. The
// macro has to stand outside the unnamed namespace and ahead of the first use of the type in the
// table.
Q_DECLARE_METATYPE(Reader)

class TestCommunityJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: the one ending in _data fills the table first, then its partner
    // runs once for each row. Renaming one of the two alone breaks the pair.
    void commentReaders_data();
    void commentReaders();
    void commentRecordStartsEmpty();

    void userLists_data();
    void userLists();

    void addresses_data();
    void addresses();
    void idForms_data();
    void idForms();
    void versionsArePlainTexts();
};

// Each row gives a body, the outcome before and after parsing, and at most one fact to compare.
// Where two facts of the same body matter, the body is repeated under another row name.
void TestCommunityJson::commentReaders_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QString>("fact"); // empty: none compared
    QTest::addColumn<QVariant>("value");

    // Streams the values in the order of the columns above; Qt Test checks their types against the
    // columns, so a new column needs a change here too. With fact left out, the row checks the
    // outcome alone.
    const auto row = [](const char *name, Reader reader, const char *body, int preset, int ret,
                        const char *fact = "", const QVariant &value = QVariant()) {
        QTest::newRow(name) << reader << QByteArray(body) << preset << ret << QString::fromLatin1(fact) << value;
    };
    // Blank bodies and bodies that are no object.
    row("blank body changes nothing", Reader::AppPage, " \n\t ", 5, 5, "rows", 0);
    row("blank thumbs-up keeps the count", Reader::Thumbs, "", 0, 0, "count", qint64(-1));
    // Cut-off JSON is a failure, unlike a blank body, which leaves the outcome as it was.
    row("no JSON", Reader::AppPage, "{\"status\":200,", 0, -1, "rows", 0);
    row("JSON array", Reader::MyScores, "[1,2]", 0, -1);
    // The object inside says 200, yet the result is -1: the status counts only when the top level
    // itself is an object.
    row("add comment, JSON array", Reader::AddComment, "[{\"status\":200}]", 0, -1);
    // Conversions.
    row("thumbs-up count as a text", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"thumbsUp_counts":"12","is_thumbsUp":"1"}]}})", 0, 1, "row0.thumbsUp",
        qint64(12));
    // Same body as the row above, opposite rule: the text "12" is converted for the counter, but
    // the text "1" is not converted for this flag and reads as 0.
    row("is_thumbsUp as a text reads 0", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"thumbsUp_counts":"12","is_thumbsUp":"1"}]}})", 0, 1, "row0.isThumbsUp", 0);
    // A null reply yields a reply record with default fields: the id is empty here, and from is 1
    // in the next row.
    row("reply_content null: empty reply", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"id":"c1","reply_content":null}]}})", 0, 1, "row0.replyId", QString());
    row("reply_content null: from 1", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"id":"c1","reply_content":null}]}})", 0, 1, "row0.replyFrom", 1);
    // The body says 3 but the record keeps 1, the starting value that commentRecordStartsEmpty
    // also checks.
    row("comment's userType is never read", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"userType":3}]}})", 0, 1, "row0.userType", 1);
    // The 7 is no object, yet it takes a place in the list: three entries come out, not two.
    row("official replies in order", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"officialReplyList":[{"from":2},7,{"from":3}]}]}})", 0, 1, "row0.official",
        3);
    row("reply without from", Reader::Replies, R"({"status":200,"datas":{"rows":[{"id":"r1"}]}})", 0, 1, "row0.from",
        1);
    row("replies total as a text", Reader::Replies, R"({"status":200,"datas":{"total":"41","rows":[]}})", 0, 1,
        "total", qint64(41));
    row("my comments row without isComment", Reader::MyComments, R"({"status":200,"datas":{"rows":[{"id":"c1"}]}})",
        0, 1, "row0.isComment", 1);
    // Only the day survives here and in the ratings row below, whereas the application page keeps
    // the full "2024-05-14 08:31:02".
    row("my comments date cut to the day", Reader::MyComments,
        R"({"status":200,"datas":{"rows":[{"publish_time":"2024-05-14 08:31:02"}]}})", 0, 1, "row0.time",
        QStringLiteral("2024-05-14"));
    row("my ratings date cut to the day", Reader::MyScores,
        R"({"status":200,"datas":{"rows":[{"publish_time":"2024-05-14 08:31:02"}]}})", 0, 1, "row0.time",
        QStringLiteral("2024-05-14"));
    row("comment keeps its whole time", Reader::AppPage,
        R"({"status":200,"datas":{"rows":[{"publish_time":"2024-05-14 08:31:02"}]}})", 0, 1, "row0.time",
        QStringLiteral("2024-05-14 08:31:02"));
    // 3000000000 lies above 2147483647, the largest signed 32-bit value, so this row fails if the
    // total is narrowed to 32 bits on its way from text to record.
    row("my comments reply total as a text", Reader::MyComments,
        R"({"status":200,"datas":{"rows":[{"replyTotal":"3000000000"}]}})", 0, 1, "row0.replyTotal",
        qint64(3000000000));
    row("page without has_nex_page", Reader::AppPage, R"({"status":200,"datas":{"rows":[]}})", 0, 1, "hasNext", 0);
    row("page with has_nex_page", Reader::AppPage, R"({"status":200,"datas":{"has_nex_page":true}})", 0, 1, "hasNext",
        1);
    // The second tag has neither name nor total and is still counted.
    row("tag counters", Reader::AppPage,
        R"({"status":200,"datas":{"commentTagStat":[{"tagId":1,"tagName":"Fast","total":3},{"tagId":2}]}})", 0, 1,
        "tags", 2);
    // A list in place of the datas object reads as a page with no rows, and the outcome is still 1
    // because the status alone decides it. The wish page reader below treats the same shape as a
    // failure.
    row("datas of the wrong type reads empty", Reader::AppPage, R"({"status":200,"datas":[{"rows":[{}]}]})", 0, 1,
        "rows", 0);
    // Outcome and rows are independent: status 500 gives -1 although one row was filled in. Rows
    // being present is therefore no sign of success; callers have to look at the outcome.
    row("rows of status 500 are read", Reader::AppPage, R"({"status":500,"datas":{"rows":[{"id":"c1"}]}})", 0, -1,
        "rows", 1);
    // A missing status counts as failure here, while the reply parser further down leaves the
    // outcome untouched in that case.
    row("page without status", Reader::AppPage, R"({"datas":{"rows":[]}})", 0, -1);
    row("desc is read", Reader::MyScores, R"({"status":404,"desc":"gone"})", 0, -1, "desc", QStringLiteral("gone"));
    // The own comment.
    row("own comment null: empty comment", Reader::MyComment, R"({"status":200,"datas":null})", 0, 1, "commentId",
        QString());
    row("own comment absent: unchanged", Reader::MyComment, R"({"status":200})", 0, 1, "commentId",
        QStringLiteral("before"));
    row("own comment read", Reader::MyComment, R"({"status":200,"datas":{"id":"c9"}})", 0, 1, "commentId",
        QStringLiteral("c9"));
    // Posting a comment: the service's own codes.
    row("post comment 200", Reader::AddComment, R"({"status":200})", 0, 1);
    // 50001 and 50002 come from the service and map to 4 and 5. Other refusals fall to -1,
    // including 401, which the reply parser below maps to 8 instead.
    row("post comment 50001 barred", Reader::AddComment, R"({"status":50001})", 0, 4);
    row("post comment 50002 too many", Reader::AddComment, R"({"status":50002})", 0, 5);
    row("post comment 500", Reader::AddComment, R"({"status":500})", 0, -1);
    row("post comment 401", Reader::AddComment, R"({"status":401})", 0, -1);
    // Posting a reply.
    row("post reply 200", Reader::PostReply, R"({"status":200,"datas":{"id":"r7"}})", 0, 1, "replyId",
        QStringLiteral("r7"));
    // Replies use HTTP-like numbers for the same outcomes: 403 gives 4 and 429 gives 5, matching
    // 50001 and 50002 above, while 401 and 404 have outcomes of their own, 8 and 7.
    row("post reply 401 sign-in", Reader::PostReply, R"({"status":401})", 0, 8);
    row("post reply 403 barred", Reader::PostReply, R"({"status":403})", 0, 4);
    row("post reply 404 gone", Reader::PostReply, R"({"status":404})", 0, 7);
    row("post reply 429 too many", Reader::PostReply, R"({"status":429})", 0, 5);
    row("post reply 500", Reader::PostReply, R"({"status":500})", 0, -1);
    // An unlisted code such as 400 is not turned into -1: the caller's starting value, 0 here,
    // comes back. The value passed in therefore matters to whoever calls this parser.
    row("post reply 400 leaves the status", Reader::PostReply, R"({"status":400})", 0, 0);
    row("post reply without status leaves it", Reader::PostReply, R"({"desc":"x"})", 0, 0);
    // Replies page, removal, thumbs-up.
    row("replies 401 sign-in", Reader::Replies, R"({"status":401})", 0, 8);
    row("replies 500", Reader::Replies, R"({"status":500})", 0, -1);
    // 404 means 7 when posting a reply, but for the replies page it leaves the starting value.
    row("replies 404 leaves the status", Reader::Replies, R"({"status":404})", 0, 0);
    row("remove 200", Reader::RemoveComment, R"({"status":200})", 0, 1);
    row("remove 403", Reader::RemoveComment, R"({"status":403,"desc":"not yours"})", 0, -1);
    row("remove without status", Reader::RemoveComment, R"({})", 0, -1);
    row("thumbs-up count", Reader::Thumbs, R"({"status":200,"datas":12})", 0, 1, "count", qint64(12));
    // Success without a number: the outcome is 1 but the count keeps its starting -1, so the two
    // have to be checked separately.
    row("thumbs-up without count", Reader::Thumbs, R"({"status":200})", 0, 1, "count", qint64(-1));
    row("thumbs-up refused", Reader::Thumbs, R"({"status":403})", 0, -1, "count", qint64(-1));
}

// Runs one row: the outcome is compared first, then the named fact if the row has one.
void TestCommunityJson::commentReaders()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, body);
    QFETCH(int, preset);
    QFETCH(int, ret);
    QFETCH(QString, fact);
    QFETCH(QVariant, value);

    const Outcome outcome = run(reader, body, preset);
    QCOMPARE(outcome.ret, ret);
    if (!fact.isEmpty()) {
        // value() on a missing key would return an invalid QVariant, and the comparison would fail
        // without saying why. This check fails first and prints the fact's name.
        QVERIFY2(outcome.facts.contains(fact), qPrintable(fact));
        QCOMPARE(outcome.facts.value(fact), value);
    }
}

void TestCommunityJson::commentRecordStartsEmpty()
{
    // A number is no object, so nothing can be read from it and the record shows its starting
    // values. Those are not all zero: from, userType and isComment start at 1.
    const StoreService::CommentData comment = CommentJson::parseCommentData(QJsonValue(42));
    QVERIFY(comment.id.isEmpty());
    QCOMPARE(comment.reply.from, 1);
    QCOMPARE(comment.userType, 1);
    QCOMPARE(comment.thumbsUp_counts, 0);
    QCOMPARE(CommentJson::parseMyCommentPageData(QJsonValue()).isComment, 1);
    const StoreService::CommentTagStat tag = CommentJson::parseCommentTags(QJsonValue());
    QCOMPARE(tag.tagId, 0);
    QCOMPARE(tag.total, 0);
}

// Covers readers that return their outcome instead of changing one passed in. With no earlier
// value to keep, a blank body gives -1 here, where the comment readers leave the outcome as it
// was.
void TestCommunityJson::userLists_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("rows");

    // rows defaults to 0, which suits failures, empty pages and the readers that fill no page.
    const auto row = [](const char *name, const char *reader, const char *body, int ret, int rows = 0) {
        QTest::newRow(name) << QString::fromLatin1(reader) << QByteArray(body) << ret << rows;
    };
    row("record page", "records", R"({"status":200,"datas":{"current_page":1,"rows":[{"appid":1},{"appid":2}]}})", 1, 2);
    // Reading stops at the 3: {"appid":1} and the empty object before it count, the object after
    // it is not reached, hence 2. Contrast the official replies above, where a non-object keeps
    // its place.
    row("record rows end at a non-object", "records", R"({"status":200,"datas":{"rows":[{"appid":1},{},3,{}]}})", 1, 2);
    // An empty datas object is a valid empty page with outcome 1; the next row drops datas
    // altogether and gets -1.
    row("record page without rows", "records", R"({"status":200,"datas":{}})", 1);
    row("record page without datas", "records", R"({"status":200})", -1);
    row("record page blank", "records", "  ", -1);
    row("record page status 500", "records", R"({"status":500,"desc":"busy"})", -1);
    row("record submit blank", "submit", "", -1);
    row("record submit 200", "submit", R"({"status":200,"msg":"success"})", 1);
    row("record submit no JSON", "submit", "<html>", -1);
    row("record delete blank", "deleteRecords", "\n", -1);
    row("record delete 200", "deleteRecords", R"({"status":200})", 1);
    row("wish page", "wishes", R"({"status":200,"datas":{"currentPage":1,"datas":[{"id":3},{"id":4}]}})", 1, 2);
    row("wish page empty", "wishes", R"({"status":200,"datas":{"datas":[]}})", 1);
    // The same stopping rule at the first element: the 5 ends the list at once, so the valid
    // object behind it is not read. The outcome is still 1.
    row("wish page first a number", "wishes", R"({"status":200,"datas":{"datas":[5,{"id":3}]}})", 1);
    // The outer datas has to be an object holding the inner list; a bare list fails despite status
    // 200.
    row("wish page datas a list", "wishes", R"({"status":200,"datas":[]})", -1);
    row("wish page blank", "wishes", "", -1);
    row("wish add 200", "addWish", R"({"status":200,"msg":"success"})", 1);
    // Only adding reports the missing sign-in as 8. Deleting a wish with the same 401 gives -1, as
    // the row further down fixes.
    row("wish add 401", "addWish", R"({"status":401,"msg":"sign-in required"})", 8);
    row("wish add 500", "addWish", R"({"status":500})", -1);
    row("wish add 418", "addWish", R"({"status":418})", -1);
    row("wish add blank", "addWish", " ", -1);
    row("wish delete 401", "deleteWish", R"({"status":401})", -1);
    row("wish delete blank", "deleteWish", "", -1);
}

// Selects the parser by the row's text. The two page readers also report how many records they
// filled in; the others return just an outcome.
void TestCommunityJson::userLists()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, body);
    QFETCH(int, ret);
    QFETCH(int, rows);

    // No row expects -9, so a misspelt reader name matches no branch and fails the comparison
    // instead of passing by chance.
    int got = -9;
    int gotRows = 0;
    if (reader == QLatin1String("records")) {
        StoreService::AppList_Card page;
        got = UserListJson::parseRecordPage(body, page);
        gotRows = int(page.datas.size());
    } else if (reader == QLatin1String("wishes")) {
        StoreService::MyWishListPageInfo page;
        got = UserListJson::parseWishPage(body, page);
        gotRows = int(page.datas.size());
    } else if (reader == QLatin1String("submit")) {
        got = UserListJson::parseSubmitRecordReply(body);
    } else if (reader == QLatin1String("deleteRecords")) {
        got = UserListJson::parseDeleteRecordReply(body);
    } else if (reader == QLatin1String("addWish")) {
        got = UserListJson::parseAddWishReply(body);
    } else if (reader == QLatin1String("deleteWish")) {
        got = UserListJson::parseDeleteWishReply(body);
    }
    QCOMPARE(got, ret);
    QCOMPARE(gotRows, rows);
}

// Fixes the exact bytes of the built address. Path segments and query values are data, so
// characters with a meaning in a URL have to come out escaped.
void TestCommunityJson::addresses_data()
{
    QTest::addColumn<QStringList>("segments");
    // A default-built QString is null and stands for no query, while a literal is not null; the
    // test relies on this difference.
    QTest::addColumn<QString>("queryValue"); // null: no query
    QTest::addColumn<QByteArray>("encoded");

    const QByteArray base = "http://127.0.0.1:8080/store-dist-comment/comment";
    QTest::newRow("plain id") << QStringList{QStringLiteral("c10001a1")} << QString() << base + "/c10001a1";
    QTest::newRow("id and a fixed part") << QStringList{QStringLiteral("c1"), QStringLiteral("thumbs-up")} << QString()
                                         << base + "/c1/thumbs-up";
    // The slashes become %2F, so the whole text remains one segment and cannot climb out of the
    // comment path. The dots need no escape.
    QTest::newRow("slash stays in its segment") << QStringList{QStringLiteral("a/../b")} << QString()
                                                << base + "/a%2F..%2Fb";
    // Escaping does not alter dots, and the path is not normalised either, so ".." comes out as
    // given. idForms shows isPlainId refusing such an id.
    QTest::newRow("dots alone") << QStringList{QStringLiteral("..")} << QString() << base + "/..";
    QTest::newRow("query and fragment marks") << QStringList{QStringLiteral("c1?x=1#y")} << QString()
                                              << base + "/c1%3Fx%3D1%23y";
    // Many servers decode a bare plus in a query as a space, which would turn "3.2.1+b1" into
    // "3.2.1 b1"; %2B avoids that.
    QTest::newRow("plus in a value") << QStringList() << QStringLiteral("3.2.1+b1") << base + "?v=3.2.1%2Bb1";
    // Unescaped, the & would start a second parameter called tagId and the # would cut the rest
    // off as a fragment.
    QTest::newRow("marks in a value") << QStringList() << QStringLiteral("1&tagId=2#x") << base + "?v=1%26tagId%3D2%23x";
    // "%41" looks like an escaped "A". The percent sign itself must become %25, giving 50%2541, or
    // the server would read "50A".
    QTest::newRow("percent in a value") << QStringList() << QStringLiteral("50%41") << base + "?v=50%2541";
    QTest::newRow("blank in a value") << QStringList() << QStringLiteral("a b") << base + "?v=a%20b";
}

void TestCommunityJson::addresses()
{
    QFETCH(QStringList, segments);
    QFETCH(QString, queryValue);
    QFETCH(QByteArray, encoded);

    StoreAddress::QueryItems query;
    // isNull, not isEmpty: an empty but non-null value would still be sent as a parameter.
    if (!queryValue.isNull())
        query.append({QStringLiteral("v"), queryValue});
    const QUrl url = StoreAddress::make(QStringLiteral("http://127.0.0.1:8080"),
                                        QStringLiteral("/store-dist-comment/comment"), segments, query);
    QVERIFY(url.isValid());
    // Compares the encoded bytes because a display form of the URL may decode escapes and hide a
    // difference.
    QCOMPARE(url.toEncoded(), encoded);
    // The server reads back what was meant.
    if (!queryValue.isNull())
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded), queryValue);
}

// Checks two predicates on each id. In these rows every decimal id is also plain, but not the
// other way round.
void TestCommunityJson::idForms_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("decimal");

    QTest::newRow("comment id") << QStringLiteral("c10001a1") << true << false;
    QTest::newRow("with dash and underscore") << QStringLiteral("r-1_2") << true << false;
    QTest::newRow("number") << QStringLiteral("10001") << true << true;
    // Zero is made of digits and passes as a plain id, yet it is not accepted as a decimal one.
    QTest::newRow("zero") << QStringLiteral("0") << true << false;
    // The dash is an allowed character in plain ids, so "-5" passes there; as a decimal id the
    // sign rules it out.
    QTest::newRow("signed") << QStringLiteral("-5") << true << false;
    // 12345678901 does not fit in 32 bits. It is refused as a decimal id but remains a plain one.
    QTest::newRow("eleven digits") << QStringLiteral("12345678901") << true << false;
    // An empty id is refused by both checks, in contrast to isPlainText, which accepts an empty
    // text.
    QTest::newRow("blank") << QString() << false << false;
    QTest::newRow("slash") << QStringLiteral("c1/x") << false << false;
    QTest::newRow("dots") << QStringLiteral("..") << false << false;
    QTest::newRow("ampersand") << QStringLiteral("1&2") << false << false;
    QTest::newRow("space") << QStringLiteral("c 1") << false << false;
    QTest::newRow("not latin") << QStringLiteral("评论") << false << false;
    // This row and the next pin the length limit: 64 characters pass, 65 do not.
    QTest::newRow("64 characters") << QString(64, QLatin1Char('x')) << true << false;
    QTest::newRow("65 characters") << QString(65, QLatin1Char('x')) << false << false;
}

void TestCommunityJson::idForms()
{
    QFETCH(QString, id);
    QFETCH(bool, plain);
    QFETCH(bool, decimal);

    QCOMPARE(StoreAddress::isPlainId(id), plain);
    QCOMPARE(StoreAddress::isDecimalId(id), decimal);
}

// isPlainText is wider than isPlainId: it lets through the plus, tilde and colon found in version
// texts, but refuses line breaks, tabs and overlong input.
void TestCommunityJson::versionsArePlainTexts()
{
    QVERIFY(StoreAddress::isPlainText(QStringLiteral("3.2.1+b1~rc:2")));
    QVERIFY(StoreAddress::isPlainText(QString()));
    QVERIFY(!StoreAddress::isPlainText(QStringLiteral("3.2\n1")));
    QVERIFY(!StoreAddress::isPlainText(QStringLiteral("3.2\t1")));
    // Each character is an ordinary digit, so only the length of 129 can be the ground for
    // refusal.
    QVERIFY(!StoreAddress::isPlainText(QString(129, QLatin1Char('1'))));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCommunityJson)
#include "tst_communityjson.moc"
