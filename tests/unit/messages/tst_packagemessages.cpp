/*
 * Checks the Utils helpers that deal with package messages: one reduces a raw number to a known
 * error code, one turns a code into the text for the user, and two parse JSON messages into a
 * record the caller passes in. Each test is a table of inputs and results. Where a helper logs, a
 * capture set up just before the call shows whether it warned, so silent and reported rejections
 * are told apart. No graphical application is needed.
 */
#include "common/logging.h"
#include "common/utils.h"
#include "messagecapture.h"

#include <QtTest>

// Each _data function fills the table for the test of the same name, which then runs once per row.
class TestPackageMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void errorCode_data();
    void errorCode();
    void errorText_data();
    void errorText();
    void downloadMessage_data();
    void downloadMessage();
    void installMessage_data();
    void installMessage();
};

void TestPackageMessages::errorCode_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("warned");

    // Accepted are 0, 200, 500 to 507 and 511 to 515. The rows take the edges of each range and
    // the gap from 508 to 510, so a plain check for 500 to 515 would fail here.
    QTest::newRow("success 0") << 0 << 0 << false;
    QTest::newRow("success 200") << 200 << 200 << false;
    QTest::newRow("first known failure") << 500 << 500 << false;
    QTest::newRow("last of the first range") << 507 << 507 << false;
    QTest::newRow("gap 508") << 508 << -1 << true;
    QTest::newRow("gap 510") << 510 << -1 << true;
    QTest::newRow("second range") << 511 << 511 << false;
    QTest::newRow("last known") << 515 << 515 << false;
    QTest::newRow("past the end") << 516 << -1 << true;
    // The result equals the input, but the warning shows that -1 is handled as an unknown number
    // and not as a code of its own.
    QTest::newRow("negative") << -1 << -1 << true;
}

void TestPackageMessages::errorCode()
{
    QFETCH(int, raw);
    QFETCH(int, code);
    QFETCH(bool, warned);

    MessageCapture log;
    QCOMPARE(int(Utils::getErrorCode(raw)), code);
    // Counts by category, level and text, so exactly one warning is required for an unknown code
    // and none for a known one.
    QCOMPARE(log.count(QtWarningMsg, logMain().categoryName(), QStringLiteral("Unknown download error code:")),
             warned ? 1 : 0);
}

void TestPackageMessages::errorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString failed = "Download failed. Click \"Send feedback\" in the detail page to get support.";
    const QString source = "Source update failed. Please try later.";
    const QString network = "Please check the network";
    // Codes that getErrorCode could not place arrive here as -1 and must still give the user a
    // message, the same as for 500.
    QTest::newRow("unknown reads as a failed download") << -1 << failed;
    // Both success codes give an empty text, so an empty result means there is nothing to report.
    QTest::newRow("no error") << 0 << QString();
    QTest::newRow("success") << 200 << QString();
    QTest::newRow("500") << 500 << failed;
    QTest::newRow("501") << 501 << source;
    QTest::newRow("502") << 502 << "Unmet dependencies. Click \"Send feedback\" in the detail page to get support.";
    QTest::newRow("503") << 503 << network;
    QTest::newRow("504") << 504 << source;
    QTest::newRow("505") << 505 << failed;
    QTest::newRow("506")
        << 506 << "Installing apps from Ware Loft is set to be disabled on your device. Please contact the Administrator.";
    QTest::newRow("507") << 507 << "Apps or related dependencies are forbidden to install. Please contact the Administrator.";
    QTest::newRow("511") << 511 << network;
    QTest::newRow("512") << 512 << network;
    QTest::newRow("513") << 513 << failed;
    QTest::newRow("514") << 514 << source;
    QTest::newRow("515") << 515 << source;
}

void TestPackageMessages::errorText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // The number is cast directly, without going through getErrorCode, so each row tests the text
    // alone. The table therefore lists just the values that function can return.
    QCOMPARE(Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(code)), text);
}

void TestPackageMessages::downloadMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("warning");

    // Three inputs leave the record alone. Blank text does so silently, while broken JSON and JSON
    // that is not an object also log a parse warning. The code and text columns of these rows are
    // not compared.
    QTest::newRow("white space only") << " \n\t" << false << 0 << "" << "" << "";
    QTest::newRow("not json") << "E: broken" << false << 0 << "" << "" << "Parse download message failed:";
    QTest::newRow("an array") << "[503]" << false << 0 << "" << "" << "Parse download message failed:";
    // A missing code counts as -1 and is reported as unknown, yet a code of the wrong type, as in
    // the string "503" below, becomes 0 without a warning.
    QTest::newRow("empty object") << "{}" << true << -1 << "" << "" << "Unknown download error code:";
    QTest::newRow("full") << R"({"code":503,"output":"apt says","error":"timeout"})" << true << 503 << "apt says"
                          << "timeout" << "";
    QTest::newRow("code as a string") << R"({"code":"503"})" << true << 0 << "" << "" << "";
    // An unknown code does not discard the rest of the message: the error text is still taken
    // over.
    QTest::newRow("unknown code") << R"({"code":509,"error":"x"})" << true << -1 << "" << "x"
                                  << "Unknown download error code:";
    // Values that are not strings, here a number and a null, become empty texts; they are not
    // converted.
    QTest::newRow("texts not strings") << R"({"code":500,"output":7,"error":null})" << true << 500 << "" << "" << "";
}

void TestPackageMessages::downloadMessage()
{
    QFETCH(QString, message);
    QFETCH(bool, changed);
    QFETCH(int, code);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QFETCH(QString, warning);

    DownloadMessage record;
    // The record starts filled, so the test can tell a field left untouched from one overwritten
    // with an empty text.
    record.code = ErrorNetworkTimeout;
    record.output = QStringLiteral("before");
    record.error = QStringLiteral("before");
    MessageCapture log;
    Utils::parseDownloadMessage(message, record);

    if (changed) {
        QCOMPARE(int(record.code), code);
        QCOMPARE(record.output, output);
        QCOMPARE(record.error, error);
    } else {
        QCOMPARE(record.code, ErrorNetworkTimeout);
        QCOMPARE(record.output, QStringLiteral("before"));
    }
    // Collects the category's warnings whatever their text, so an unexpected extra one fails the
    // row as well.
    const QStringList warnings = log.texts(QtWarningMsg, logMain().categoryName());
    if (warning.isEmpty())
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    else
        QVERIFY(warnings.size() == 1 && warnings.first().contains(warning));
}

void TestPackageMessages::installMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<int>("packageMode");
    QTest::addColumn<bool>("warned");

    // The results "keep:1" and 9 are the values the test puts into the record beforehand, so they
    // stand for a field left untouched.
    QTest::newRow("empty") << "" << "keep:1" << 9 << false;
    QTest::newRow("not json") << "{" << "keep:1" << 9 << true;
    // Valid JSON whose info is not an object is passed over silently; the warning is kept for text
    // that does not parse.
    QTest::newRow("info is a string") << R"({"appBriefInfo":"foo:1"})" << "keep:1" << 9 << false;
    // The two fields are taken one by one: without a package name in the message the old one stays
    // while the mode changes.
    QTest::newRow("only the mode") << R"({"appBriefInfo":{"package_mode":1}})" << "keep:1" << 1 << false;
    QTest::newRow("both") << R"({"appBriefInfo":{"package_name":"foo:2","package_mode":2,"name":"x"}})" << "foo:2" << 2
                          << false;
    // A mode that is present but not a number becomes 0 and does not keep the 9, unlike a missing
    // one.
    QTest::newRow("mode not a number") << R"({"appBriefInfo":{"package_mode":"2"}})" << "keep:1" << 0 << false;
}

void TestPackageMessages::installMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, packageName);
    QFETCH(int, packageMode);
    QFETCH(bool, warned);

    StoreService::_AppBriefInfo app;
    app.package_name = QStringLiteral("keep:1");
    app.package_mode = 9;
    app.name = QStringLiteral("Keep");
    MessageCapture log;
    Utils::parseInstallMessage(message, app);

    QCOMPARE(app.package_name, packageName);
    QCOMPARE(app.package_mode, packageMode);
    // The name is not taken from the message, even in the row "both", which carries one.
    QCOMPARE(app.name, QStringLiteral("Keep"));
    QCOMPARE(log.count(QtWarningMsg, logMain().categoryName(), QStringLiteral("Parse install message failed:")),
             warned ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestPackageMessages)
#include "tst_packagemessages.moc"
