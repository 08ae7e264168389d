// The feedback client's reply readers, as tables of bodies and what they come
// to, and the bodies it sends (the hardware description among them).
#include "messagecapture.h"

#include "services/feedbackjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The warning checks ask the capture for this logging category only. If the client logs under
// another name, rows that expect a warning fail, and rows that expect none would no longer prove
// anything.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// Null and empty differ here. A null `datas` leaves the key out, while an empty non-null one would
// write `"datas":` with nothing behind it, which is not JSON. The bytes go in unquoted and
// unescaped, so pass a complete JSON value: envelope("3") gives
// {"status":200,"desc":"d","datas":3}.
QByteArray envelope(const QByteArray &datas, int status = 200)
{
    return "{\"status\":" + QByteArray::number(status) + ",\"desc\":\"d\"" + (datas.isNull() ? QByteArray() : ",\"datas\":" + datas)
           + "}";
}

// A subject tree in one line: "id:name[sub,sub]" joined by ";".
QString describe(const QList<StoreService::_Fedbak_Title> &titles)
{
    // Works by recursion: each level is joined on its own and put in brackets behind its parent.
    // Subject 1 "A" with the child 11 "A1", followed by 2 "B", comes out as "1:A[11:A1];2:B".
    QStringList parts;
    for (const StoreService::_Fedbak_Title &title : titles) {
        // The number goes in first because it can't bring in a place marker of its own. A name
        // containing "%2" would be rewritten if another arg() came after it.
        QString part = QStringLiteral("%1:%2").arg(title.id).arg(title.title_name);
        // A subject without children gets no brackets, so missing and rejected `sub_titles` both
        // read as a plain "4:D".
        if (!title.sub_titles.isEmpty())
            part += QLatin1Char('[') + describe(title.sub_titles) + QLatin1Char(']');
        parts.append(part);
    }
    return parts.join(u';');
}

// The one warning of the capture, or empty.
QString onlyWarning(const MessageCapture &capture)
{
    // Without any warning the join runs over an empty list and gives an empty string.
    const QStringList warnings = capture.texts(QtWarningMsg, kCategory);
    return warnings.size() == 1 ? warnings.constFirst() : warnings.join(QStringLiteral(" | "));
}

// No warning when `warning` is empty, else exactly one that begins with it.
void checkWarning(const MessageCapture &capture, const QString &warning)
{
    // The empty case needs its own branch because every string starts with an empty one, so
    // startsWith() would accept any warning. By default a failing QVERIFY2 leaves only this
    // helper: the failure is recorded, but the calling test carries on with its next statement.
    if (warning.isEmpty())
        QVERIFY2(capture.texts(QtWarningMsg, kCategory).isEmpty(), qPrintable(onlyWarning(capture)));
    else
        QVERIFY2(onlyWarning(capture).startsWith(warning), qPrintable(onlyWarning(capture)));
}

} // namespace

// Each reader gets a finished body as bytes, so no server is involved. The `ret` column holds the
// reader's result as a number: 1 for an accepted reply, 0 or -1 for the others, and which of those
// two a blank or broken body gives depends on the reader. The output arguments are compared on
// failing rows too, which pins what a caller finds in them after an error.
class TestFeedbackReplies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs the slots by name: `urgeUpdate_data` fills the table, then `urgeUpdate` runs
    // once for each row. Rename both together, or QFETCH finds no data.
    void urgeUpdate_data();
    void urgeUpdate();
    void urgeCount_data();
    void urgeCount();
    void subjects_data();
    void subjects();
    void smallReplies_data();
    void smallReplies();
    void feedbackPage();
    void hardwareDescriptionIsCompactWithSortedKeys();
    void hardwareGoesOnlyWhenChosen();
};

// A JSON body whose status is neither 200 nor 50001 comes to -1, and a body that can't be parsed,
// or is blank, comes to 0.
void TestFeedbackReplies::urgeUpdate_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("ret");
    QTest::newRow("200") << envelope(QByteArray()) << 1;
    QTest::newRow("already urged 50001") << envelope(QByteArray(), 50001) << 1;
    QTest::newRow("500") << envelope(QByteArray(), 500) << -1;
    QTest::newRow("no status") << QByteArray(R"({"desc":"x"})") << -1;
    // The status has to be a JSON number. The text "200" is treated like a missing status.
    QTest::newRow("status as text") << QByteArray(R"({"status":"200"})") << -1;
    QTest::newRow("array") << QByteArray("[1]") << -1;
    // White space alone counts as blank. Compare "[1]" above, which is JSON without being an
    // object and gives -1.
    QTest::newRow("blank") << QByteArray("  ") << 0;
    QTest::newRow("no JSON") << QByteArray("<html>") << 0;
}

void TestFeedbackReplies::urgeUpdate()
{
    QFETCH(QByteArray, body);
    QFETCH(int, ret);
    // The cast turns the enum into a plain int, as QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(int(FeedbackJson::readUrgeUpdate(body)), ret);
}

// Blank and unparsable bodies give -1 in this table, where the urge reply gives 0 for both. Only
// the unparsable one is also logged.
void TestFeedbackReplies::urgeCount_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("warning");
    QTest::newRow("counts") << envelope(R"({"urge_update_status":1,"urge_update_times":7})") << 1 << 1 << 7 << QString();
    // A reply without `datas` is still a success; both counts are then 0.
    QTest::newRow("no datas") << envelope(QByteArray()) << 1 << 0 << 0 << QString();
    QTest::newRow("one key") << envelope(R"({"urge_update_times":3})") << 1 << 0 << 3 << QString();
    // Neither value is a whole JSON number: "1" is a text and 2.5 has a fraction. Each reads as 0,
    // and the reply still counts as accepted.
    QTest::newRow("not numbers") << envelope(R"({"urge_update_status":"1","urge_update_times":2.5})") << 1 << 0 << 0
                                 << QString();
    // The body carries 3, but a refused status keeps it out of the result, so the expected count
    // is 0.
    QTest::newRow("500") << envelope(R"({"urge_update_times":3})", 500) << -1 << 0 << 0 << QString();
    QTest::newRow("blank, also a time-out") << QByteArray() << -1 << 0 << 0 << QString();
    QTest::newRow("no JSON") << QByteArray("{oops") << -1 << 0 << 0 << QStringLiteral("Parse AppUrgeMoreInfoData failed:");
}

void TestFeedbackReplies::urgeCount()
{
    QFETCH(QByteArray, body);
    QFETCH(int, ret);
    QFETCH(int, status);
    QFETCH(int, times);
    QFETCH(QString, warning);
    // Must be created before the reader runs, or the warning is logged before anything captures
    // it.
    MessageCapture capture;
    StoreService::_AppUrgeMoreInfoData info;
    QCOMPARE(int(FeedbackJson::readUrgeCount(body, info)), ret);
    QCOMPARE(info.urge_update_status, status);
    QCOMPARE(info.urge_update_times, times);
    checkWarning(capture, warning);
    // The body follows the parser's error.
    if (!warning.isEmpty())
        QVERIFY2(onlyWarning(capture).contains(QLatin1String("{oops")), qPrintable(onlyWarning(capture)));
}

// The tree and the QR code address are checked on failing rows as well, since a result of -1
// doesn't always mean that both are empty.
void TestFeedbackReplies::subjects_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("qrCode");
    QTest::addColumn<QString>("warning");
    // Supplies the last key of `datas` and its closing brace. Bodies that append it therefore stop
    // before that brace; rows without it close the object themselves.
    const QByteArray qr = ",\"fedbakQrcodeUrl\":\"https://q/r.png\"}";
    QTest::newRow("tree") << envelope(R"({"fedbakTitles":[{"id":1,"title_name":"A","sub_titles":[{"id":11,"title_name":"A1"}]},{"id":2,"title_name":"B"}])" + qr)
                          << 1 << QStringLiteral("1:A[11:A1];2:B") << QStringLiteral("https://q/r.png") << QString();
    // The entry 5 is not an object and is passed over; the subject behind it is still read.
    QTest::newRow("a number and an object") << envelope(R"({"fedbakTitles":[5,{"id":3,"title_name":"C"}])" + qr) << 1
                                            << QStringLiteral("3:C") << QStringLiteral("https://q/r.png") << QString();
    // A missing id becomes -1, and the subject is kept under its name.
    QTest::newRow("subject without id") << envelope(R"({"fedbakTitles":[{"title_name":"N"}])" + qr) << 1
                                        << QStringLiteral("-1:N") << QStringLiteral("https://q/r.png") << QString();
    QTest::newRow("sub_titles not an array") << envelope(R"({"fedbakTitles":[{"id":4,"title_name":"D","sub_titles":{"id":5}}])" + qr)
                                             << 1 << QStringLiteral("4:D") << QStringLiteral("https://q/r.png") << QString();
    // The result is -1 for want of an address, yet the titles have been filled in by then. A
    // caller can't take -1 to mean an empty list.
    QTest::newRow("no QR code address") << envelope(R"({"fedbakTitles":[{"id":1,"title_name":"A"}]})") << -1
                                        << QStringLiteral("1:A") << QString() << QString();
    QTest::newRow("QR code not a text") << envelope(R"({"fedbakTitles":[{"id":1,"title_name":"A"}],"fedbakQrcodeUrl":7})") << -1
                                        << QStringLiteral("1:A") << QString() << QString();
    // An address is present in the body but is not handed out when the titles are unusable, so the
    // expected address is empty.
    QTest::newRow("titles not an array") << envelope(R"({"fedbakTitles":{"id":1})" + qr) << -1 << QString() << QString() << QString();
    QTest::newRow("no titles") << envelope(R"({"fedbakQrcodeUrl":"x"})") << -1 << QString() << QString() << QString();
    // The envelope itself parses, so the wrong type of `datas` gives -1 without a warning. The log
    // line is kept for bodies that are no JSON object at all, as in the last two rows.
    QTest::newRow("datas not an object") << envelope(R"([1])") << -1 << QString() << QString() << QString();
    QTest::newRow("500") << envelope(R"({"fedbakTitles":[{"id":1,"title_name":"A"}])" + qr, 500) << -1 << QString()
                         << QString() << QString();
    QTest::newRow("blank") << QByteArray("\n") << 0 << QString() << QString() << QString();
    QTest::newRow("no JSON") << QByteArray("nope") << -1 << QString() << QString()
                             << QStringLiteral("Parse FeedbackTitleContent failed:");
    QTest::newRow("not an object") << QByteArray("[]") << -1 << QString() << QString()
                                   << QStringLiteral("Parse FeedbackTitleContent failed:");
}

void TestFeedbackReplies::subjects()
{
    QFETCH(QByteArray, body);
    QFETCH(int, ret);
    QFETCH(QString, tree);
    QFETCH(QString, qrCode);
    QFETCH(QString, warning);
    MessageCapture capture;
    QList<StoreService::_Fedbak_Title> titles;
    QString qr;
    QCOMPARE(int(FeedbackJson::readFeedbackTitles(body, titles, qr)), ret);
    // Comparing one string covers ids, names, order and nesting at once, and a failure prints both
    // trees in readable form.
    QCOMPARE(describe(titles), tree);
    QCOMPARE(qr, qrCode);
    checkWarning(capture, warning);
}

// Three readers share this table, chosen by `kind`. The log key reader has no output value, so its
// rows carry 0 in `value` merely to fill the column.
void TestFeedbackReplies::smallReplies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("warning");
    QTest::newRow("marker") << "marker" << envelope("3") << 1 << 3 << QString();
    // The status alone decides the result: without `datas` the reply is accepted and the value
    // comes out as -1.
    QTest::newRow("marker without datas") << "marker" << envelope(QByteArray()) << 1 << -1 << QString();
    QTest::newRow("marker 500") << "marker" << envelope("3", 500) << -1 << -1 << QString();
    QTest::newRow("marker blank") << "marker" << QByteArray() << 0 << -1 << QString();
    QTest::newRow("marker not an object") << "marker" << QByteArray("7") << -1 << -1 << QStringLiteral("Parse UserReadStatus failed:");
    QTest::newRow("submit") << "submit" << envelope("12") << 1 << 12 << QString();
    QTest::newRow("submit without datas") << "submit" << envelope(QByteArray()) << 1 << -1 << QString();
    QTest::newRow("submit 500") << "submit" << envelope("12", 500) << -1 << -1 << QString();
    QTest::newRow("submit blank") << "submit" << QByteArray(" ") << 0 << -1 << QString();
    QTest::newRow("submit no JSON") << "submit" << QByteArray("{") << -1 << -1 << QStringLiteral("Parse FeedBackMainRequest failed:");
    QTest::newRow("log key") << "logKey" << envelope(QByteArray()) << 1 << 0 << QString();
    QTest::newRow("log key 404") << "logKey" << envelope(QByteArray(), 404) << -1 << 0 << QString();
    QTest::newRow("log key blank") << "logKey" << QByteArray() << 0 << 0 << QString();
    // For the log key, a body that is not a JSON object gives 0 and a warning. The marker and
    // submit readers give -1 for the same kind of body.
    QTest::newRow("log key no JSON") << "logKey" << QByteArray("<") << 0 << 0
                                     << QStringLiteral("Parse feedback upload file status failed:");
    QTest::newRow("log key not an object") << "logKey" << QByteArray("[]") << 0 << 0
                                           << QStringLiteral("Parse feedback upload file status failed:");
}

void TestFeedbackReplies::smallReplies()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(int, ret);
    QFETCH(int, value);
    QFETCH(QString, warning);
    MessageCapture capture;
    // The start value is what the row expects if nothing is read: -1 for the marker and submit
    // readers. The log key call never touches it, so 0 is compared with that row's 0.
    int read = kind == QLatin1String("logKey") ? 0 : -1;
    StoreService::ServicesInterface got = StoreService::ServicesBadReply;
    // The last branch takes every other `kind`, so a misspelt one in the table would quietly run
    // the log key reader.
    if (kind == QLatin1String("marker"))
        got = FeedbackJson::readReadStatus(body, read);
    else if (kind == QLatin1String("submit"))
        got = FeedbackJson::readFeedbackSubmit(body, read);
    else
        got = FeedbackJson::readLogKeyAttach(body);
    QCOMPARE(int(got), ret);
    QCOMPARE(read, value);
    checkWarning(capture, warning);
}

void TestFeedbackReplies::feedbackPage()
{
    // The three rows differ on purpose: a whole app_id with an empty reply, a fractional app_id
    // with a real reply, and neither key. The first piece is wrapped in a QByteArray because two
    // string literals can't be added with +.
    const QByteArray body = envelope(QByteArray(R"({"current_page":2,"has_nex_page":true,"rows":[)")
                                     + R"({"app_id":12,"app_name":"A","app_version":"1","content_title":"T","fedbak_time":"t","reply_content":""},)"
                                     + R"({"app_id":1.5,"reply_content":"Thanks"},{"app_name":"C"}]})");
    StoreService::_MyFeedbackPageInfo page;
    QCOMPARE(int(FeedbackJson::readFeedbackPage(body, page)), 1);
    QCOMPARE(page.current_page, 2);
    QVERIFY(page.has_nex_page);
    // Checked before the rows are read: at() needs a valid index, and a failing QCOMPARE leaves
    // the test here.
    QCOMPARE(page.rows.size(), 3);
    // The number 12 arrives as the text "12".
    QCOMPARE(page.rows.at(0).app_id, QStringLiteral("12"));
    // An empty reply is replaced by this stock sentence. The third row, with no reply key at all,
    // keeps an empty text, so absent and empty are told apart.
    QCOMPARE(page.rows.at(0).reply_content, QStringLiteral("Your feedback is received"));
    // A fractional id, 1.5, falls back to "0", while a missing one stays empty.
    QCOMPARE(page.rows.at(1).app_id, QStringLiteral("0"));
    QCOMPARE(page.rows.at(1).reply_content, QStringLiteral("Thanks"));
    QCOMPARE(page.rows.at(2).app_id, QString());
    QCOMPARE(page.rows.at(2).reply_content, QString());

    // One page serves both failing calls, so the last check covers the blank body and the status
    // 500 together.
    StoreService::_MyFeedbackPageInfo blank;
    QCOMPARE(int(FeedbackJson::readFeedbackPage(QByteArray(), blank)), 0);
    QCOMPARE(int(FeedbackJson::readFeedbackPage(envelope("{}", 500), blank)), -1);
    QVERIFY(blank.rows.isEmpty());
}

void TestFeedbackReplies::hardwareDescriptionIsCompactWithSortedKeys()
{
    // Fields left unset here, such as the memory, must still appear in the description as empty
    // texts.
    StoreService::_Request_Pulic_Header values;
    values.arch = QStringLiteral("amd64");
    values.baseline_main_version = QStringLiteral("25");
    values.baseline_version = QStringLiteral("25.1");
    values.cpu_clip = QStringLiteral("Quill 8");
    values.network_mac = QStringLiteral("00:11:22:33:44:55");
    values.mac = QStringLiteral("machine-id"); // the header's, not the description's
    values.motherboard = QStringLiteral("Board");
    values.os_build = QStringLiteral("1070");
    // Compared byte for byte, so spacing and key order count. Some keys differ from their source
    // fields: `cpu` is taken from `cpu_clip` and `mac` from `network_mac`. `gpu` and `is_dev` come
    // from the two extra arguments.
    const QByteArray expected(R"({"arch":"amd64","baseline_main_version":"25","baseline_version":"25.1","bios":"",)"
                              R"("cpu":"Quill 8","gpu":"GPU X","hard_disk":"","is_dev":1,"mac":"00:11:22:33:44:55",)"
                              R"("memory":"","motherboard":"Board","os_build":"1070","partition":"","peripherals":""})");
    QCOMPARE(FeedbackJson::hardwareInfoText(values, QStringLiteral("GPU X"), true), expected);
    // The flag is written as the number 0; it is not left out when false.
    const QByteArray notDeveloper(R"("is_dev":0)");
    QVERIFY(FeedbackJson::hardwareInfoText(values, QString(), false).contains(notDeveloper));
}

void TestFeedbackReplies::hardwareGoesOnlyWhenChosen()
{
    // QVariantMap keeps its keys sorted, so the expected text below can be fixed in that order.
    const QVariantMap fields{{QStringLiteral("app_id"), 10001},
                             {QStringLiteral("detail_desc"), QStringLiteral("It \"crashes\"")},
                             {QStringLiteral("img_file_keys"), QStringList{QStringLiteral("k1"), QStringLiteral("k2")}}};
    const QByteArray plain(R"({"app_id":10001,"detail_desc":"It \"crashes\"","img_file_keys":["k1","k2"]})");
    // Empty hardware bytes mean that the user didn't choose to send them: the body then holds
    // exactly the three fields, without a `hardware_info` key.
    QCOMPARE(FeedbackJson::feedbackBody(fields, QByteArray()), plain);
    const QByteArray withHardware = FeedbackJson::feedbackBody(fields, QByteArray(R"({"arch":"amd64"})"));
    const QJsonObject body = QJsonDocument::fromJson(withHardware).object();
    // The three fields plus `hardware_info`.
    QCOMPARE(body.size(), 4);
    // A text holding JSON, not a nested object.
    QVERIFY(body.value(QStringLiteral("hardware_info")).isString());
    // Reading the value back undoes the escaping of its inner quotes, so it must equal the bytes
    // that were passed in.
    const QString hardware = QStringLiteral(R"({"arch":"amd64"})");
    QCOMPARE(body.value(QStringLiteral("hardware_info")).toString(), hardware);
}

// Starts a QCoreApplication only, so no test in this class may create a widget. The .moc include
// below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFeedbackReplies)
#include "tst_feedbackreplies.moc"
