/*
 * Checks how the store's app records are read from JSON, written back, compared and passed through
 * Qt's meta-object system. Most tests take filledRecord() or a short text run through
 * objectFrom(), read it into a record and compare the whole record or one field fetched by name.
 * Where bad input should be logged, a MessageCapture made before the read counts the warnings.
 * Registration in initTestCase() has to come first, since the type-name lookups and the queued
 * deliveries at the end depend on it. Equality leaves out the parsed channel map, so tests that
 * care about the map check it separately.
 */
#include "common/storeenums.h"
#include "common/storeservice.h"
#include "messagecapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimeZone>
#include <QtTest>

#include <functional>

using StoreService::AppBriefInfo;
using StoreService::ChannelPkg;
using StoreService::LocalAppBriefInfo;

namespace {

// The logging category the warnings are counted under. A count looks for this exact name, so a
// change to the library's category has to be made here too.
const QString kMainCategory = QStringLiteral("com.orvane.ware-loft.client");

// A mistake in a test's own JSON ends the run through qFatal(), so it cannot be taken for a record
// that read as empty. An array at the top is refused as well, because object() would turn it into
// an empty object.
QJsonObject objectFrom(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

// Every field but the channel map set away from its default.
AppBriefInfo filledRecord()
{
    AppBriefInfo app;
    app.number = 7;
    app.id = QStringLiteral("id-1");
    app.uri = QStringLiteral("/app/1");
    app.appid = 42;
    // Larger than 32 bits can hold, like downCount below, so a write or read that goes through int
    // would change it.
    app.file_size = 5000000000LL;
    // The name is already a key that ends in the install mode set below. Reading adds the mode
    // only to a bare name, so this one comes back from JSON unchanged.
    app.package_name = QStringLiteral("foo:2");
    app.package_version = QStringLiteral("1.2-3");
    app.app_package_url = QStringLiteral("https://example.invalid/foo.deb");
    app.name = QStringLiteral("Foo 编辑器");
    // Quotes and a newline have to be escaped on writing; the compact-text test relies on this
    // newline not showing up raw.
    app.brief_info = QStringLiteral("brief \"quoted\"\n");
    app.update_desc = QStringLiteral("fixes");
    app.icon_url = QStringLiteral("https://example.invalid/foo.png");
    app.copywriting = QStringLiteral("copy");
    app.category_id = 3;
    app.category_name = QStringLiteral("Office");
    app.enable_mul_select = 1;
    // The default here is 1, unlike most of the number fields, so 0 is the value that shows the
    // field was really carried over.
    app.is_forced_update = 0;
    app.sha256 = QStringLiteral("abc123");
    app.package_mode = PackageModeWindows;
    app.isSpecificPkg = 1;
    app.pkgInstallMode = PkgInstallModeQuillon;
    app.supportWayland = 1;
    app.channelPkgs = QStringLiteral(R"([{"pkgChannel":"beta","pkgVer":"2.0","pkgSize":12}])");
    // The map is derived from the text just set, as a read would do, so the two agree in the
    // record.
    app.channelPkgMap = ChannelPkg::parseChannelPkgJsonStr(app.channelPkgs);
    app.channelId = QStringLiteral("beta");
    app.downCount = 9000000000LL;
    app.updateDate = QStringLiteral("2024-01-02");
    app.score = QStringLiteral("4.5");
    app.inAppPayment = 1;
    app.installedTime = QStringLiteral("2024-02-03");
    app.appType = 2;
    return app;
}

// Lets a table row name the field it checks as text, so one test body serves all the rows. A field
// used in a new row needs a getter here first.
QVariant fieldValue(const AppBriefInfo &app, const QString &field)
{
    using Getter = std::function<QVariant(const AppBriefInfo &)>;
    static const QHash<QString, Getter> getters = {
        {QStringLiteral("number"), [](const AppBriefInfo &a) { return QVariant(a.number); }},
        {QStringLiteral("appid"), [](const AppBriefInfo &a) { return QVariant(a.appid); }},
        {QStringLiteral("file_size"), [](const AppBriefInfo &a) { return QVariant(a.file_size); }},
        {QStringLiteral("downCount"), [](const AppBriefInfo &a) { return QVariant(a.downCount); }},
        {QStringLiteral("name"), [](const AppBriefInfo &a) { return QVariant(a.name); }},
        {QStringLiteral("score"), [](const AppBriefInfo &a) { return QVariant(a.score); }},
        {QStringLiteral("category_id"), [](const AppBriefInfo &a) { return QVariant(a.category_id); }},
        {QStringLiteral("enable_mul_select"), [](const AppBriefInfo &a) { return QVariant(a.enable_mul_select); }},
        {QStringLiteral("is_forced_update"), [](const AppBriefInfo &a) { return QVariant(a.is_forced_update); }},
        {QStringLiteral("pkgInstallMode"), [](const AppBriefInfo &a) { return QVariant(a.pkgInstallMode); }},
        {QStringLiteral("supportWayland"), [](const AppBriefInfo &a) { return QVariant(a.supportWayland); }},
        {QStringLiteral("appType"), [](const AppBriefInfo &a) { return QVariant(a.appType); }},
        {QStringLiteral("installedTime"), [](const AppBriefInfo &a) { return QVariant(a.installedTime); }},
    };
    const auto it = getters.constFind(field);
    // An unknown name stops the run at once; an empty value in its place could be mistaken for
    // what the record holds.
    if (it == getters.constEnd())
        qFatal("no getter for %s", qPrintable(field));
    return (*it)(app);
}

} // namespace

// Takes the records delivered by recordsTravelQueued() and keeps the last of each for comparison.
// The first two slots spell the same type with and without its namespace. A queued call made by
// name goes by the spelling of the type, so both spellings need to work.
class RecordReceiver : public QObject
{
    Q_OBJECT

public:
    AppBriefInfo qualified;
    AppBriefInfo bare;
    QMap<QString, QList<LocalAppBriefInfo>> localMap;
    // Counts deliveries over all three slots together, which is what the queued test waits on. The
    // slots run in the receiver's own thread, so a plain int is enough.
    int calls = 0;

public Q_SLOTS:
    void takeQualified(const StoreService::AppBriefInfo &app)
    {
        qualified = app;
        ++calls;
    }
    void takeBare(const AppBriefInfo &app)
    {
        bare = app;
        ++calls;
    }
    void takeLocalMap(const QMap<QString, QList<StoreService::LocalAppBriefInfo>> &map)
    {
        localMap = map;
        ++calls;
    }
};

// Has only a signal, so that a worker thread can emit it while the object itself belongs to the
// test's thread.
class RecordSender : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void localMapReady(const QMap<QString, QList<StoreService::LocalAppBriefInfo>> &map);
};

class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaults();
    void writeThenReadGivesEqualRecord();
    void writtenTextIsCompactWithExactKeys();
    void mistypedValuesTakeFallbacks_data();
    void mistypedValuesTakeFallbacks();
    void packageKey_data();
    void packageKey();
    void channelList_data();
    void channelList();
    void readingOverwritesOnlyPresentKeys();
    void byteArrayReader_data();
    void byteArrayReader();
    void equalityIgnoresChannelMap();
    void localRecordEquality_data();
    void localRecordEquality();
    void desktopFilePath_data();
    void desktopFilePath();
    void metaTypeNames();
    void recordsTravelQueued();
};

void TestRecords::initTestCase()
{
    // QtTest calls this slot before the other tests. It makes the record types known by name,
    // which metaTypeNames() looks up.
    StoreService::registerMetaTypes();
}

void TestRecords::defaults()
{
    const AppBriefInfo app;
    // The -1 defaults mark a key that was never read. A key that is present with a wrong type
    // gives 0, as mistypedValuesTakeFallbacks() shows, so the two cases stay distinct.
    QCOMPARE(app.number, -1);
    QCOMPARE(app.appid, -1);
    QCOMPARE(app.category_id, -1);
    QCOMPARE(app.enable_mul_select, -1);
    QCOMPARE(app.is_forced_update, 1);
    QCOMPARE(app.pkgInstallMode, 1);
    QCOMPARE(app.appType, 1);
    QCOMPARE(app.package_mode, 0);
    QCOMPARE(app.file_size, 0);
    QVERIFY(app.package_name.isEmpty());

    const LocalAppBriefInfo local;
    // The cast picks the base record's comparison, so only the part both types share is compared.
    QCOMPARE(static_cast<const AppBriefInfo &>(local), app);
    QCOMPARE(local.installedSize, 0);
    QVERIFY(local.installTime.isNull());
}

void TestRecords::writeThenReadGivesEqualRecord()
{
    const AppBriefInfo original = filledRecord();
    // The record goes through real UTF-8 text and back, so escaping and non-ASCII names are tested
    // along with the field mapping.
    const QJsonObject written = objectFrom(original.toJsonString().toUtf8());

    const AppBriefInfo read(written);
    // The number and the installed time are not written, so the new record has their defaults even
    // though the original had 7 and a date. Both are still read when a text does hold them.
    QCOMPARE(read.number, -1);
    QVERIFY(read.installedTime.isEmpty());
    // Checked by itself because the comparison at the end does not look at the map.
    QCOMPARE(read.channelPkgMap.value(QStringLiteral("beta")).pkgVer, QStringLiteral("2.0"));

    AppBriefInfo expected = original;
    expected.number = -1;
    expected.installedTime.clear();
    QCOMPARE(read, expected);
}

void TestRecords::writtenTextIsCompactWithExactKeys()
{
    const QString text = filledRecord().toJsonString();
    // The record's brief text holds a newline, so this passes only if it is written as an escape
    // and the layout adds none.
    QVERIFY(!text.contains(QLatin1Char('\n')));
    // Looks for the quote, colon and space that an indented layout puts after each key.
    QVERIFY(!text.contains(QStringLiteral("\": ")));
    QVERIFY(text.contains(QStringLiteral("Foo 编辑器")));

    const QJsonObject written = objectFrom(text.toUtf8());
    QStringList keys = written.keys();
    // Both lists are sorted, so the comparison is about which keys exist and not their order. An
    // extra, lost or misspelt key fails.
    keys.sort();
    QStringList expected = {
        "id", "uri", "appid", "file_size", "package_name", "package_version", "app_package_url",
        "name", "brief_info", "update_desc", "icon_url", "copywriting", "category_id",
        "category_name", "enable_mul_select", "is_forced_update", "sha256", "package_mode",
        "isSpecificPkg", "pkgInstallMode", "supportWayland", "channelPkgs", "channelId",
        "downCount", "updateDate", "score", "inAppPayment", "appType",
    };
    expected.sort();
    QCOMPARE(keys, expected);

    // The channel list goes as the text it was read as, sizes as exact integers.
    QVERIFY(written.value("channelPkgs").isString());
    // toInteger() reads the number as 64-bit, so a size that had been cut to 32 bits on writing
    // would show here.
    QCOMPARE(written.value("file_size").toInteger(), 5000000000LL);
    QCOMPARE(written.value("downCount").toInteger(), 9000000000LL);
}

void TestRecords::mistypedValuesTakeFallbacks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // With the row after it this shows the rule for int fields: a key with the wrong type gives 0,
    // while a missing key leaves the default of -1.
    QTest::newRow("number as string") << QByteArray(R"({"number":"5"})") << "number" << QVariant(0);
    QTest::newRow("number absent") << QByteArray("{}") << "number" << QVariant(-1);
    QTest::newRow("number whole") << QByteArray(R"({"number":5})") << "number" << QVariant(5);
    // An int field does not round: 3.5 gives 0 and not 3 or 4. The 64-bit fields further down do
    // round.
    QTest::newRow("appid fraction") << QByteArray(R"({"appid":3.5})") << "appid" << QVariant(0);
    QTest::newRow("appid out of int range") << QByteArray(R"({"appid":10000000000})") << "appid" << QVariant(0);
    QTest::newRow("appid null") << QByteArray(R"({"appid":null})") << "appid" << QVariant(0);
    QTest::newRow("category_id as string") << QByteArray(R"({"category_id":"7"})") << "category_id" << QVariant(0);
    QTest::newRow("supportWayland boolean") << QByteArray(R"({"supportWayland":true})") << "supportWayland" << QVariant(0);
    // Here a missing key and a bad value differ the other way round: absent keeps 1, while the
    // object in the next row gives 0.
    QTest::newRow("is_forced_update absent") << QByteArray("{}") << "is_forced_update" << QVariant(1);
    QTest::newRow("is_forced_update object") << QByteArray(R"({"is_forced_update":{}})") << "is_forced_update" << QVariant(0);
    QTest::newRow("enable_mul_select absent") << QByteArray("{}") << "enable_mul_select" << QVariant(-1);
    QTest::newRow("pkgInstallMode absent") << QByteArray("{}") << "pkgInstallMode" << QVariant(1);
    QTest::newRow("appType absent") << QByteArray("{}") << "appType" << QVariant(1);
    QTest::newRow("file_size number") << QByteArray(R"({"file_size":2048})") << "file_size" << QVariant(qint64(2048));
    // The 64-bit fields also take digits in a text, unlike the int fields, where "7" gives 0.
    QTest::newRow("file_size digits") << QByteArray(R"({"file_size":"2048"})") << "file_size" << QVariant(qint64(2048));
    QTest::newRow("file_size beyond 32 bits") << QByteArray(R"({"file_size":"8589934592"})") << "file_size" << QVariant(qint64(8589934592LL));
    QTest::newRow("file_size text") << QByteArray(R"({"file_size":"big"})") << "file_size" << QVariant(qint64(0));
    QTest::newRow("file_size boolean") << QByteArray(R"({"file_size":true})") << "file_size" << QVariant(qint64(0));
    QTest::newRow("file_size null") << QByteArray(R"({"file_size":null})") << "file_size" << QVariant(qint64(0));
    // A number outside the 64-bit range gives 0 and is not clamped to the largest value.
    QTest::newRow("file_size huge number") << QByteArray(R"({"file_size":1e300})") << "file_size" << QVariant(qint64(0));
    // This is 2^53 + 1, which a double would turn into 9007199254740992. The exact result shows
    // that the number does not pass through one.
    QTest::newRow("file_size beyond a double's whole numbers") << QByteArray(R"({"file_size":9007199254740993})")
                                                               << "file_size" << QVariant(qint64(9007199254740993LL));
    QTest::newRow("file_size in exponent form") << QByteArray(R"({"file_size":3e9})") << "file_size" << QVariant(qint64(3000000000LL));
    // Halves round away from zero: 2.5 gives 3 here, and -2.5 gives -3 in the next row.
    QTest::newRow("file_size fraction") << QByteArray(R"({"file_size":2.5})") << "file_size" << QVariant(qint64(3));
    QTest::newRow("downCount negative fraction") << QByteArray(R"({"downCount":-2.5})") << "downCount" << QVariant(qint64(-3));
    QTest::newRow("downCount array") << QByteArray(R"({"downCount":[1]})") << "downCount" << QVariant(qint64(0));
    QTest::newRow("score number") << QByteArray(R"({"score":4.5})") << "score" << QVariant(QString());
    QTest::newRow("name number") << QByteArray(R"({"name":42})") << "name" << QVariant(QString());
    QTest::newRow("installedTime read") << QByteArray(R"({"installedTime":"2024-01-01"})") << "installedTime" << QVariant(QStringLiteral("2024-01-01"));
}

void TestRecords::mistypedValuesTakeFallbacks()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    const AppBriefInfo app(objectFrom(json));
    QCOMPARE(fieldValue(app, field), expected);
}

void TestRecords::packageKey_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("quillon") << QByteArray(R"({"package_name":"foo","pkgInstallMode":2})") << "foo:2";
    // With no format in the text the record's default install mode, 1, goes into the key.
    QTest::newRow("format absent") << QByteArray(R"({"package_name":"foo"})") << "foo:1";
    // A name that is already a key stays as it is even when the format disagrees with it, so
    // reading the same record twice does not give foo:1:2.
    QTest::newRow("key kept whatever the format") << QByteArray(R"({"package_name":"foo:1","pkgInstallMode":2})") << "foo:1";
    // An empty name gets no suffix. A key of just ":2" would make nameless records look as if they
    // had a package.
    QTest::newRow("empty name") << QByteArray(R"({"package_name":"","pkgInstallMode":2})") << "";
    QTest::newRow("name absent") << QByteArray(R"({"pkgInstallMode":2})") << "";
    QTest::newRow("client itself") << QByteArray(R"({"package_name":"orvane-ware-loft"})") << "orvane-ware-loft:1";
    // Guards against building the key by chained arg() calls: "%1:%2" filled with a%1b and then
    // with 2 would replace the marker inside the name and give a2b:%2.
    QTest::newRow("name holding a place marker") << QByteArray(R"({"package_name":"a%1b","pkgInstallMode":2})")
                                                 << "a%1b:2";
    QTest::newRow("format of two digits") << QByteArray(R"({"package_name":"foo","pkgInstallMode":12})") << "foo:12";
    QTest::newRow("negative format") << QByteArray(R"({"package_name":"foo","pkgInstallMode":-1})") << "foo:-1";
}

void TestRecords::packageKey()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    QCOMPARE(AppBriefInfo(objectFrom(json)).package_name, expected);
    QCOMPARE(StoreService::packageKey(QStringLiteral("foo"), PkgInstallModeQuillon), QStringLiteral("foo:2"));
}

void TestRecords::channelList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QString>("betaVersion");
    QTest::addColumn<bool>("warns");

    QTest::newRow("absent") << QByteArray("{}") << QStringList() << "" << false;
    QTest::newRow("empty text") << QByteArray(R"({"channelPkgs":""})") << QStringList() << "" << false;
    QTest::newRow("white space") << QByteArray(R"({"channelPkgs":"  \n\t "})") << QStringList() << "" << false;
    // The list is expected as JSON inside a text. A real array reads as an empty text, so nothing
    // is parsed and nothing is logged.
    QTest::newRow("array value, not text") << QByteArray(R"({"channelPkgs":[{"pkgChannel":"beta"}]})") << QStringList() << "" << false;
    // The text is valid JSON but not an array, which is logged as a failure. An empty array, two
    // rows down, is a valid list with nothing in it and stays quiet.
    QTest::newRow("empty object text") << QByteArray(R"({"channelPkgs":"{}"})") << QStringList() << "" << true;
    QTest::newRow("malformed text") << QByteArray(R"({"channelPkgs":"[{\"pkgChannel\":"})") << QStringList() << "" << true;
    QTest::newRow("empty array") << QByteArray(R"({"channelPkgs":"[]"})") << QStringList() << "" << false;
    // The channel name is the map's key, so the second beta replaces the first and version 2
    // remains.
    QTest::newRow("same channel twice keeps the later")
        << QByteArray(R"({"channelPkgs":"[{\"pkgChannel\":\"beta\",\"pkgVer\":\"1\"},{\"pkgChannel\":\"beta\",\"pkgVer\":\"2\"}]"})")
        << QStringList{"beta"} << "2" << false;
    // An object without a channel name is still kept, under the empty key, which sorts before
    // "beta". The number, the text and the null are dropped without a warning.
    QTest::newRow("non-objects skipped")
        << QByteArray(R"({"channelPkgs":"[3,\"x\",{\"pkgChannel\":\"beta\",\"pkgVer\":\"5\"},null,{\"pkgVer\":\"9\"}]"})")
        << QStringList{"", "beta"} << "5" << false;
}

void TestRecords::channelList()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, channels);
    QFETCH(QString, betaVersion);
    QFETCH(bool, warns);

    // Has to exist before the record is read, since the warning comes while the constructor parses
    // the channel list.
    const MessageCapture capture;
    const AppBriefInfo app(objectFrom(json));

    QCOMPARE(app.channelPkgMap.keys(), channels);
    QCOMPARE(app.channelPkgMap.value(QStringLiteral("beta")).pkgVer, betaVersion);
    QCOMPARE(capture.count(QtWarningMsg, kMainCategory, QStringLiteral("Parse ChannelPkgJsonStr failed:")),
             warns ? 1 : 0);
    // The text is kept as read even when it could not be parsed.
    const QJsonValue value = objectFrom(json).value("channelPkgs");
    // toString() gives an empty text for a missing key or a value that is no text, which is what
    // the field should then hold.
    QCOMPARE(app.channelPkgs, value.toString());
}

void TestRecords::readingOverwritesOnlyPresentKeys()
{
    AppBriefInfo app = filledRecord();
    // The channel key is left out on purpose: most fields keep their old values when absent, but
    // the channel list must not outlive the read.
    app.fromJsonObject(objectFrom(R"({"name":"Bar","file_size":"10"})"));

    AppBriefInfo expected = filledRecord();
    expected.name = QStringLiteral("Bar");
    expected.file_size = 10;
    // The channel list is always replaced, here by nothing.
    expected.channelPkgs.clear();
    QCOMPARE(app, expected);
    // Equality does not look at the map, so a stale one would slip past the comparison above.
    QVERIFY(app.channelPkgMap.isEmpty());

    // A bare name already in the record becomes a key on the next read.
    AppBriefInfo bare;
    bare.package_name = QStringLiteral("bar");
    bare.pkgInstallMode = PkgInstallModeQuillon;
    // Even an empty object runs the step that turns a name into a key. It uses the mode already in
    // the record, 2, so bar becomes bar:2.
    bare.fromJsonObject(QJsonObject());
    QCOMPARE(bare.package_name, QStringLiteral("bar:2"));
}

void TestRecords::byteArrayReader_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("warns");

    QTest::newRow("object") << QByteArray(R"({"name":"Foo","package_name":"foo"})") << "Foo" << false;
    // No data at all, or only white space, counts as nothing to read and is not worth a warning.
    // Text that fails to parse, or that is not an object, is.
    QTest::newRow("empty") << QByteArray() << "kept" << false;
    QTest::newRow("white space") << QByteArray(" \n ") << "kept" << false;
    QTest::newRow("array") << QByteArray(R"([{"name":"Foo"}])") << "kept" << true;
    QTest::newRow("malformed") << QByteArray(R"({"name":)") << "kept" << true;
}

void TestRecords::byteArrayReader()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, name);
    QFETCH(bool, warns);

    const MessageCapture capture;
    AppBriefInfo app;
    // Set before the read so that a failed one can be seen to leave the record alone. A record
    // cleared on error would lose this name.
    app.name = QStringLiteral("kept");
    app.parseJsonByteArray(data);

    QCOMPARE(app.name, name);
    QCOMPARE(capture.count(QtWarningMsg, kMainCategory, QStringLiteral("Parse AppBriefInfo failed:")),
             warns ? 1 : 0);
}

void TestRecords::equalityIgnoresChannelMap()
{
    const AppBriefInfo a = filledRecord();
    AppBriefInfo b = a;
    // The map only repeats what the text in channelPkgs says, so clearing it must not make the
    // records differ, while changing the text below must.
    b.channelPkgMap.clear();
    QVERIFY(a == b);

    b.channelPkgs = QStringLiteral("[]");
    QVERIFY(a != b);
}

void TestRecords::localRecordEquality_data()
{
    QTest::addColumn<QDateTime>("left");
    QTest::addColumn<QDateTime>("right");
    QTest::addColumn<bool>("equal");

    const QDateTime utc(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
    // Eight hours is 28800 seconds, so this shows 08:00 where the other shows 00:00 for the same
    // moment. Equality goes by the moment and not by the clock reading.
    const QDateTime shanghai = utc.toTimeZone(QTimeZone(8 * 3600));
    QTest::newRow("same moment, other zone") << utc << shanghai << true;
    QTest::newRow("same zone, other day") << utc << utc.addDays(1) << false;
    // A missing install time must not equal a real one, while two missing ones, in the next row,
    // are equal.
    QTest::newRow("null and valid") << QDateTime() << utc << false;
    QTest::newRow("both null") << QDateTime() << QDateTime() << true;
}

void TestRecords::localRecordEquality()
{
    QFETCH(QDateTime, left);
    QFETCH(QDateTime, right);
    QFETCH(bool, equal);

    LocalAppBriefInfo a(filledRecord());
    a.desktopKey = QStringLiteral("foo:2[/usr/share/applications/foo.desktop]");
    a.iconName = QStringLiteral("foo");
    a.installedSize = 1234;
    a.installTime = left;
    LocalAppBriefInfo b = a;
    b.installTime = right;
    // The local record has to ignore the channel map just as its base does, so this must not
    // change the outcome.
    b.channelPkgMap.clear();

    QCOMPARE(a == b, equal);
    // Asked both ways round, since the null row could pass in one direction and fail in the other.
    QCOMPARE(b == a, equal);

    // Only rows with equal times go on. In the others the two records already differ, so a further
    // difference would prove nothing.
    if (equal) {
        b.desktopKey = QStringLiteral("foo:2[]");
        QVERIFY(a != b);
        // Copying back before each change leaves exactly one field different, so each check is
        // about that field alone: the desktop key, the size and then a field of the base record.
        b = a;
        b.installedSize = 1;
        QVERIFY(a != b);
        b = a;
        b.name = QStringLiteral("other");
        QVERIFY(a != b);
    }
}

void TestRecords::desktopFilePath_data()
{
    QTest::addColumn<QString>("desktopKey");
    QTest::addColumn<QString>("path");

    QTest::newRow("one desktop file") << QStringLiteral("paint:1[/usr/share/applications/paint.desktop]")
                                      << QStringLiteral("/usr/share/applications/paint.desktop");
    // Empty brackets mean the package has no desktop file. The result is an empty path, the same
    // as for a key with no brackets or no text.
    QTest::newRow("nothing to open") << QStringLiteral("fonts:1[]") << QString();
    QTest::newRow("no bracket") << QStringLiteral("fonts:1") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Blanks inside the brackets are trimmed from both ends of the path.
    QTest::newRow("blanks around the path") << QStringLiteral("paint:1[ /opt/paint.desktop ]")
                                            << QStringLiteral("/opt/paint.desktop");
    QTest::newRow("no closing bracket") << QStringLiteral("paint:1[/opt/paint.desktop")
                                        << QStringLiteral("/opt/paint.desktop");
    // Only the first bracketed part counts: the path stops before the second opening bracket, and
    // the closing bracket left on its end is removed.
    QTest::newRow("a second bracket ends the path") << QStringLiteral("paint:1[/opt/a.desktop][/opt/b.desktop]")
                                                    << QStringLiteral("/opt/a.desktop");
    // Closing brackets do not end the path but are taken out wherever they stand, so
    // /opt/a]b].desktop] becomes /opt/ab.desktop.
    QTest::newRow("every closing bracket removed") << QStringLiteral("paint:1[/opt/a]b].desktop]")
                                                   << QStringLiteral("/opt/ab.desktop");
}

void TestRecords::desktopFilePath()
{
    QFETCH(QString, desktopKey);
    LocalAppBriefInfo entry;
    entry.desktopKey = desktopKey;
    // QTEST fetches the expected value from the "path" column itself, so that column needs no
    // QFETCH.
    QTEST(entry.desktopFilePath(), "path");
}

void TestRecords::metaTypeNames()
{
    const QMetaType app = QMetaType::fromType<AppBriefInfo>();
    QCOMPARE(QMetaType::fromName("StoreService::AppBriefInfo"), app);
    // The bare name has to lead to the same type as the qualified one, because the takeBare slot
    // is declared with it.
    QCOMPARE(QMetaType::fromName("AppBriefInfo"), app);
    QCOMPARE(QMetaType::fromName("QList<StoreService::AppBriefInfo>"), QMetaType::fromType<QList<AppBriefInfo>>());
    // The extra parentheses keep the comma between the template arguments from being read as one
    // more argument of the macro.
    QCOMPARE(QMetaType::fromName("QMap<QString, AppBriefInfo>"), (QMetaType::fromType<QMap<QString, AppBriefInfo>>()));
    QCOMPARE(QMetaType::fromName("StoreService::LocalAppBriefInfo"), QMetaType::fromType<LocalAppBriefInfo>());
    QCOMPARE(QMetaType::fromName("QMap<QString,QList<StoreService::LocalAppBriefInfo>>"),
             (QMetaType::fromType<QMap<QString, QList<LocalAppBriefInfo>>>()));
    QCOMPARE(QMetaType::fromName("EmDownloadState"), QMetaType::fromType<EmDownloadState>());
    // Without a comparison known to the meta type, two QVariants holding equal records could not
    // be found equal.
    QVERIFY(app.isEqualityComparable());
}

void TestRecords::recordsTravelQueued()
{
    const AppBriefInfo sent = filledRecord();
    RecordReceiver receiver;

    // The call is matched by the type's name as text and returns false if no slot fits. Being
    // queued, it copies the record and runs only once the event loop turns, in the wait below.
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeQualified", Qt::QueuedConnection,
                                      Q_ARG(StoreService::AppBriefInfo, sent)));
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeBare", Qt::QueuedConnection,
                                      Q_ARG(AppBriefInfo, sent)));

    // A map of installed records emitted on a worker thread.
    RecordSender sender;
    // The signal is emitted on a thread other than the receiver's, so the default connection type
    // queues it. The map's type therefore has to be known to the meta system.
    connect(&sender, &RecordSender::localMapReady, &receiver, &RecordReceiver::takeLocalMap);
    LocalAppBriefInfo local(sent);
    local.installTime = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
    const QMap<QString, QList<LocalAppBriefInfo>> map{{QStringLiteral("2024-03-01"), {local}}};
    // The sender is captured by reference and must outlive the thread, which the wait below
    // ensures. The map is copied into the function, so the worker does not share the local
    // variable.
    QThread *worker = QThread::create([&sender, map] { Q_EMIT sender.localMapReady(map); });
    worker->start();
    // The thread has to be finished before it is deleted, as destroying a running QThread aborts
    // the program. The ten seconds only bound a hang.
    QVERIFY(worker->wait(10000));
    delete worker;

    // Runs the event loop until the two calls by name and the signal have all arrived. Comparing
    // the records any earlier would find the receiver still empty.
    QTRY_COMPARE(receiver.calls, 3);
    QCOMPARE(receiver.qualified, sent);
    QCOMPARE(receiver.bare, sent);
    QCOMPARE(receiver.localMap, map);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
