/*
 * Checks how store replies are read, from the raw body down to single fields. The layers are
 * tested apart: opening a body, judging its envelope by status, then turning JSON into locations
 * and resources. A table function supplies the rows for the test of the same name, which parses
 * each row and compares the result, and for the first two layers also the logged warning. No state
 * passes between rows, so they can be reordered or run alone.
 */
#include "replies.h"
#include "services/catalogue/sharedjson.h"

#include <QJsonDocument>
#include <QtTest>

using namespace CatalogueJson;
using namespace StoreService;

// The check is a column type in replyStart_data(), and addColumn() and QFETCH handle values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(CatalogueJson::BodyCheck)

namespace {

// Malformed text or a non-array document gives an empty array, not an error, so a typo in a row
// looks like "[]".
QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Malformed text likewise becomes an empty object, which the envelope test would see as a missing
// status.
QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestSharedJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelope_data();
    void envelope();
    void replyStart_data();
    void replyStart();
    void locations_data();
    void locations();
    void currentLocation_data();
    void currentLocation();
    void resource_data();
    void resource();
};

void TestSharedJson::envelope_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("warning");

    // Only the number 200 is accepted, and desc plays no part in that. An empty warning column
    // means that nothing may be logged.
    QTest::newRow("status 200") << QByteArray(R"({"status":200,"desc":"success","datas":{}})") << true << QString();
    QTest::newRow("status 200 without desc") << QByteArray(R"({"status":200})") << true << QString();
    QTest::newRow("status 500 with its desc")
        << QByteArray(R"({"status":500,"desc":"server busy"})") << false << QStringLiteral("reader failed: 500 \"server busy\"");
    QTest::newRow("status missing counts as -1")
        << QByteArray(R"({"desc":"no status","datas":{}})") << false << QStringLiteral("reader failed: -1 \"no status\"");
    // A status that is present but not a whole number reads 0, whereas an absent one reads -1. So
    // "200" as text is refused, and 200.5 is not rounded down to 200.
    QTest::newRow("status as text") << QByteArray(R"({"status":"200"})") << false << QStringLiteral("reader failed: 0 \"\"");
    QTest::newRow("status as fraction") << QByteArray(R"({"status":200.5})") << false << QStringLiteral("reader failed: 0");
    QTest::newRow("status 401") << QByteArray(R"({"status":401,"desc":"token expired"})") << false
                                << QStringLiteral("reader failed: 401 \"token expired\"");
}

void TestSharedJson::envelope()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(QString, warning);

    // Must exist before the parser runs, or the warnings logged by the call would be missed.
    MessageCapture capture;
    QCOMPARE(parseResponseQJsonObject(objectOf(reply), QStringLiteral("reader")), accepted);
    const QStringList warnings = Replies::warnings(capture);
    // Silence needs its own branch: contains() with an empty string is true for any text, so an
    // unexpected warning would pass below.
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    } else {
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
    }
}

void TestSharedJson::replyStart_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<CatalogueJson::BodyCheck>("check");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("shown"); // what else the warning must show

    // The two prefixes tell which step refused the body: the first belongs to the JSON parse, the
    // second to the envelope check that follows it.
    const QString parseWarning = QStringLiteral("Parse Thing failed:");
    const QString envelopeWarning = QStringLiteral("parseThing failed:");
    // A blank body is refused silently under the standard check. With NoBlankTest the same kind of
    // body reaches the parser and is logged as an illegal value.
    QTest::newRow("empty body") << QByteArray() << BodyCheck::Standard << false << QString() << QString();
    QTest::newRow("white space only") << QByteArray(" \n\t ") << BodyCheck::Standard << false << QString() << QString();
    QTest::newRow("white space only, no blank test")
        << QByteArray(" \n") << BodyCheck::NoBlankTest << false << parseWarning << QStringLiteral("illegal value");
    QTest::newRow("empty body, no blank test")
        << QByteArray() << BodyCheck::NoBlankTest << false << parseWarning << QStringLiteral("illegal value");
    QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << BodyCheck::Standard << false
                              << parseWarning << QStringLiteral("502 Bad Gateway");
    // The expected text comes from the body itself, so the warning has to quote what was received,
    // not just the parser's error.
    QTest::newRow("cut short") << QByteArray(R"({"status":200,"datas":[{"card_def":)") << BodyCheck::Standard
                               << false << parseWarning << QStringLiteral("card_def");
    QTest::newRow("array document") << QByteArray("[1,2]") << BodyCheck::Standard << false << parseWarning
                                    << QStringLiteral("[1,2]");
    // The standard check stops an array as a parse failure. Here it passes that step, counts as an
    // object without a status, and so fails in the envelope with -1.
    QTest::newRow("array document read as an empty object")
        << QByteArray("[1,2]") << BodyCheck::AnyDocument << false << envelopeWarning << QStringLiteral("-1");
    QTest::newRow("rejected envelope") << QByteArray(R"({"status":404})") << BodyCheck::Standard << false
                                       << envelopeWarning << QStringLiteral("404");
    QTest::newRow("accepted") << Replies::accepted("{}") << BodyCheck::Standard << true << QString() << QString();
    QTest::newRow("accepted with white space around")
        << QByteArray("\n  " + Replies::accepted("[]") + "\n") << BodyCheck::Standard << true << QString() << QString();
}

void TestSharedJson::replyStart()
{
    QFETCH(QByteArray, body);
    QFETCH(CatalogueJson::BodyCheck, check);
    QFETCH(bool, accepted);
    QFETCH(QString, warning);
    QFETCH(QString, shown);

    MessageCapture capture;
    QJsonObject reply;
    QCOMPARE(openReply(body, "Parse Thing failed:", QStringLiteral("parseThing"), reply, check), accepted);
    const QStringList warnings = Replies::warnings(capture);
    // Rows without a warning end here, accepted or not, since first() below needs a non-empty
    // list.
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        return;
    }
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(shown), qPrintable(warnings.first()));
}

void TestSharedJson::locations_data()
{
    QTest::addColumn<QByteArray>("array");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("uris");

    QTest::newRow("empty array") << QByteArray("[]") << QList<int>() << QStringList() << QStringList();
    QTest::newRow("full locations")
        << QByteArray(R"([{"id":11,"name":"Beijing","uri":"educloud/11"},{"id":31,"name":"Shanghai","uri":"educloud/31"}])")
        << QList<int>{11, 31} << QStringList{"Beijing", "Shanghai"} << QStringList{"educloud/11", "educloud/31"};
    QTest::newRow("element without id") << QByteArray(R"([{"name":"All"}])") << QList<int>{-1} << QStringList{"All"}
                                        << QStringList{QString()};
    // An element that is no object keeps its place with default values: 7 becomes id -1 with empty
    // texts, and the location with id 2 stays second.
    QTest::newRow("element that is a number")
        << QByteArray(R"([7,{"id":2}])") << QList<int>{-1, 2} << QStringList{QString(), QString()}
        << QStringList{QString(), QString()};
    // Wrong types do not fall back to the absent value: the id "11" reads 0, not 11 or -1, and the
    // uri 5 reads as empty.
    QTest::newRow("id as text reads 0") << QByteArray(R"([{"id":"11","uri":5}])") << QList<int>{0}
                                        << QStringList{QString()} << QStringList{QString()};
}

void TestSharedJson::locations()
{
    QFETCH(QByteArray, array);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, names);
    QFETCH(QStringList, uris);

    const QList<EduCloudPlatform_Location_Def> result = parseEduPlatformLocationDef(arrayOf(array));
    // QCOMPARE leaves the function on a mismatch, which keeps ids.at(i) in range. The names and
    // uris are not measured, so each row must list as many of them as ids.
    QCOMPARE(result.size(), ids.size());
    for (qsizetype i = 0; i < result.size(); ++i) {
        QCOMPARE(result.at(i).id, ids.at(i));
        QCOMPARE(result.at(i).name, names.at(i));
        QCOMPARE(result.at(i).uri, uris.at(i));
    }
}

void TestSharedJson::currentLocation_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("empty object") << QByteArray("{}") << -1 << QString();
    // The only row that carries a uri, and so the one that proves the parser leaves it out.
    QTest::newRow("id and name") << QByteArray(R"({"id":11,"name":"Beijing","uri":"educloud/11"})") << 11
                                 << QStringLiteral("Beijing");
    QTest::newRow("id as text") << QByteArray(R"({"id":"11"})") << 0 << QString();
    // A null id counts as present and reads 0; the -1 is kept for an object without the key.
    QTest::newRow("id null") << QByteArray(R"({"id":null,"name":3})") << 0 << QString();
}

void TestSharedJson::currentLocation()
{
    QFETCH(QByteArray, object);
    QFETCH(int, id);
    QFETCH(QString, name);

    const EduCloudPlatform_Location_Def location = parseEduPlatformLocation(objectOf(object));
    QCOMPARE(location.id, id);
    QCOMPARE(location.name, name);
    QVERIFY(location.uri.isEmpty()); // the current location has no address of its own
}

void TestSharedJson::resource_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("texts"); // name, iconUrl, webSite

    QTest::newRow("full resource")
        << QByteArray(R"({"id":501,"name":"Open courses","iconUrl":"https://a/501.png","webSite":"https://a/courses"})")
        << 501 << QStringList{"Open courses", "https://a/501.png", "https://a/courses"};
    QTest::newRow("without id") << QByteArray(R"({"name":"Library"})") << -1
                                << QStringList{"Library", QString(), QString()};
    QTest::newRow("id as text") << QByteArray(R"({"id":"501"})") << 0 << QStringList{QString(), QString(), QString()};
    // Fields are read independently: three unusable texts become empty while the id 2 is still
    // taken.
    QTest::newRow("texts of the wrong type")
        << QByteArray(R"({"id":2,"name":[],"iconUrl":1,"webSite":true})") << 2
        << QStringList{QString(), QString(), QString()};
}

void TestSharedJson::resource()
{
    QFETCH(QByteArray, object);
    QFETCH(int, id);
    QFETCH(QStringList, texts);

    const EduCloudPlatform_Resource resource = parseEduPlatformResource(objectOf(object));
    QCOMPARE(resource.id, id);
    // The order must match the texts column. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    QCOMPARE((QStringList{resource.name, resource.iconUrl, resource.webSite}), texts);
}

// Runs with a core application only, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSharedJson)
#include "tst_sharedjson.moc"
