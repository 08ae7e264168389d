/*
 * Checks how PackageOperation and HistoryInstalledPackageInfo fill their fields from JSON text:
 * which JSON type each size is read from, and what a field holds when its key is absent, mistyped
 * or unreadable. The data-driven tests come in pairs, where a _data function lists texts with
 * their expected results and the function of the same name parses each text into a fresh object
 * and compares. Other tests parse into one object more than once, because what a later parse
 * replaces or leaves alone is part of the behaviour they pin down.
 */
#include "dbus/dbusoperationrecords.h"

#include <QtTest>

// The daemon's operation and history texts, read field by field.
class TestOperationRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void operationSizes_data();
    void operationSizes();
    void operationFieldsAndDefaults();
    void operationKeepsValuesOnBadText_data();
    void operationKeepsValuesOnBadText();
    void historySizes_data();
    void historySizes();
    void historyChannels();
};

// The two progress sizes are taken from decimal strings and packageSize from a whole JSON number.
// The opposite form gives 0, and so does text that is not wholly decimal: "12ab" becomes 0, not
// 12.
void TestOperationRecords::operationSizes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("totalSize");
    QTest::addColumn<qint64>("downloadedSize");
    QTest::addColumn<qint64>("packageSize");

    QTest::newRow("decimal strings") << QByteArray(R"({"totalSize":"1048576","downloadedSize":"524288"})")
                                     << qint64(1048576) << qint64(524288) << qint64(0);
    QTest::newRow("progress sizes as numbers") << QByteArray(R"({"totalSize":1048576,"downloadedSize":524288})")
                                               << qint64(0) << qint64(0) << qint64(0);
    // Both values exceed 2147483647, the largest signed 32-bit number, so a conversion through int
    // would fail this row.
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"totalSize":"3000000000","downloadedSize":"2147483648"})")
                                    << qint64(3000000000) << qint64(2147483648) << qint64(0);
    QTest::newRow("not a decimal text") << QByteArray(R"({"totalSize":"12ab","downloadedSize":""})") << qint64(0)
                                        << qint64(0) << qint64(0);
    // 4294967296 is 2 to the power of 32: cut to 32 bits it would read as 0.
    QTest::newRow("package size number") << QByteArray(R"({"packageSize":4294967296})") << qint64(0) << qint64(0)
                                         << qint64(4294967296);
    // A fraction is neither rounded nor cut to 1234; the field ends at 0.
    QTest::newRow("package size fraction") << QByteArray(R"({"packageSize":1234.5})") << qint64(0) << qint64(0)
                                           << qint64(0);
    QTest::newRow("package size text") << QByteArray(R"({"packageSize":"2048"})") << qint64(0) << qint64(0)
                                       << qint64(0);
}

void TestOperationRecords::operationSizes()
{
    QFETCH(QByteArray, json);
    PackageOperation operation;
    operation.parseJsonByteArray(json);
    // QTEST compares with the named column of the current row, so the expected sizes need no
    // QFETCH.
    QTEST(operation.totalSize, "totalSize");
    QTEST(operation.downloadedSize, "downloadedSize");
    QTEST(operation.packageSize, "packageSize");
}

void TestOperationRecords::operationFieldsAndDefaults()
{
    PackageOperation operation;
    // The keys "sha256" and "packageName" differ only slightly from the keys that are read,
    // "sh256" and "packagename". If either were taken, "ignored" would turn up in the comparisons
    // below.
    operation.parseJsonByteArray(QByteArrayLiteral(
        R"({"packagename":"paint:1","pkgVer":"3.1","operation":"crashpause","name":"Paint","icon_url":"i",)"
        R"("downloadLink":"d","sh256":"abc","packagemode":2,"isSpecificPkg":1,"channelId":"main",)"
        R"("channelData":"[]","sha256":"ignored","packageName":"ignored"})"));
    QCOMPARE(operation.packagename, QStringLiteral("paint:1"));
    QCOMPARE(operation.pkgVer, QStringLiteral("3.1"));
    QCOMPARE(operation.operation, QStringLiteral("crashpause"));
    QCOMPARE(operation.name, QStringLiteral("Paint"));
    QCOMPARE(operation.icon_url, QStringLiteral("i"));
    QCOMPARE(operation.downloadLink, QStringLiteral("d"));
    QCOMPARE(operation.sh256, QStringLiteral("abc"));
    QCOMPARE(operation.packagemode, 2);
    QCOMPARE(operation.isSpecificPkg, 1);
    QCOMPARE(operation.pkgInstallMode, 1); // absent: the default stays
    QCOMPARE(operation.channelId, QStringLiteral("main"));
    QCOMPARE(operation.channelData, QStringLiteral("[]"));

    // Wrong types fall back.
    operation.parseJsonByteArray(QByteArrayLiteral(R"({"packagename":5,"packagemode":"2","pkgInstallMode":2.5})"));
    // The same object was parsed again, so these results replace "paint:1", 2 and 1. A mistyped
    // key empties or zeroes its field: pkgInstallMode becomes 0 here, not the default 1 that an
    // absent key leaves.
    QCOMPARE(operation.packagename, QString());
    QCOMPARE(operation.packagemode, 0);
    QCOMPARE(operation.pkgInstallMode, 0);
}

// Text without content is passed over, while broken JSON, or an array where an object belongs,
// must also log a warning. In all rows the fields set beforehand survive.
void TestOperationRecords::operationKeepsValuesOnBadText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("warns");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("blank") << QByteArray(" \n ") << false;
    QTest::newRow("not json") << QByteArray("{broken") << true;
    QTest::newRow("array") << QByteArray("[1,2]") << true;
}

void TestOperationRecords::operationKeepsValuesOnBadText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, warns);
    PackageOperation operation;
    operation.packagename = QStringLiteral("kept:1");
    // The expectation has to be set before the parse. Qt Test fails the test when an announced
    // message does not arrive, so this also proves that the warning is logged.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Parse PackageOperation failed:")));
    operation.parseJsonByteArray(text);
    QCOMPARE(operation.packagename, QStringLiteral("kept:1"));

    HistoryInstalledPackageInfo history;
    history.packageName = QStringLiteral("kept");
    if (warns)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Parse HistoryInstalledPackageInfo failed:")));
    history.parseJsonByteArray(text);
    QCOMPARE(history.packageName, QStringLiteral("kept"));
}

// History records mix the two forms: appSize is a decimal string, packageSize a JSON number.
void TestOperationRecords::historySizes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("appSize");
    QTest::addColumn<qint64>("packageSize");
    QTest::newRow("string and number") << QByteArray(R"({"appSize":"2048","packageSize":2048})") << qint64(2048)
                                       << qint64(2048);
    // 3221225472 fits an unsigned 32-bit number but not a signed one; 5000000000 fits neither.
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"appSize":"5000000000","packageSize":3221225472})")
                                    << qint64(5000000000) << qint64(3221225472);
    QTest::newRow("text without a number") << QByteArray(R"({"appSize":"big","packageSize":true})") << qint64(0)
                                           << qint64(0);
}

void TestOperationRecords::historySizes()
{
    QFETCH(QByteArray, json);
    HistoryInstalledPackageInfo history;
    history.parseJsonByteArray(json);
    QTEST(history.appSize, "appSize");
    QTEST(history.packageSize, "packageSize");
    // No row carries this key, so the default of 1 must remain after every parse.
    QCOMPARE(history.pkgInstallMode, 1);
}

void TestOperationRecords::historyChannels()
{
    HistoryInstalledPackageInfo history;
    history.parseJsonByteArray(QByteArrayLiteral(R"({"packageName":"paint","iconUrl":"i","packageMode":2})"));
    QCOMPARE(history.packageName, QStringLiteral("paint"));
    QCOMPARE(history.iconUrl, QStringLiteral("i"));
    QCOMPARE(history.packageMode, 2);
    QVERIFY(history.channelData.isEmpty());
    QVERIFY(history.channelPkgMap.isEmpty());

    // The value of "channelData" is JSON text inside a JSON string, hence the escaped quotes. It
    // is parsed in its turn, and each entry lands in channelPkgMap under its "pkgChannel".
    history.parseJsonByteArray(QByteArrayLiteral(
        R"({"channelData":"[{\"pkgChannel\":\"main\",\"pkgVer\":\"1.0\",\"pkgSize\":3000000000}]"})"));
    QCOMPARE(history.channelPkgMap.size(), 1);
    QCOMPARE(history.channelPkgMap.value(QStringLiteral("main")).pkgVer, QStringLiteral("1.0"));
    QCOMPARE(history.channelPkgMap.value(QStringLiteral("main")).pkgSize, qint64(3000000000));

    // Without "channelData" the parsed channels stay.
    history.parseJsonByteArray(QByteArrayLiteral(R"({"packageName":"other"})"));
    QCOMPARE(history.channelPkgMap.size(), 1);
}

QTEST_GUILESS_MAIN(TestOperationRecords)
#include "tst_operationrecords.moc"
