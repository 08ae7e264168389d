#include "dbus/pelixserialnumber.h"
#include "debuglines.h"
#include "messagecapture.h"
#include "standincontrol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFuture>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QString kHelper = QStringLiteral("com.orvane.device.helper.daemon");
const QString kMethod = QStringLiteral("QueryDeviceInfo");
const QString kSerial = QStringLiteral("PX2026-000417");

} // namespace

// The device serial query against the device helper stand-in; with
// "noHelper" on a system bus where no device helper exists.
class TestDeviceSerial : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void serialIsKeptOnceFound_data();
    void serialIsKeptOnceFound();
    void unusableAnswerAsksAgain_data();
    void unusableAnswerAsksAgain();
    void threadsAskAtOnce();
    void parseJson_data();
    void parseJson();
    void noHelper_data();
    void noHelper();

private:
    // One question in the given form; the answer of the form without
    // waiting must not come inside the call.
    QString ask(PelixSerialNumber &query, bool waiting);
    static void addForms();

    // When true, m_helper stays null; the tests that use it are then skipped by init().
    bool m_noHelper = false;
    std::unique_ptr<StandinControl> m_helper;
};

void TestDeviceSerial::initTestCase()
{
    // QtTest also reads this argument as the name of a test function to run, so one word picks
    // both the bus set-up and the test.
    m_noHelper = QCoreApplication::arguments().contains(QStringLiteral("noHelper"));
    if (!m_noHelper)
        m_helper = std::make_unique<StandinControl>(kHelper);
}

void TestDeviceSerial::init()
{
    // parseJson needs no bus and runs in either set-up, so it leaves before the check and the
    // reset.
    const QLatin1String name(QTest::currentTestFunction());
    if (name == QLatin1String("parseJson"))
        return;
    // Skips when exactly one side is true: noHelper with a helper present, or any other bus test
    // without one.
    if ((name == QLatin1String("noHelper")) != m_noHelper)
        QSKIP("for the other bus set-up");
    // QtTest runs init() before each data row too, so recorded calls and scripted replies never
    // leak from one row into the next.
    if (!m_noHelper)
        QVERIFY2(m_helper->reset(), qPrintable(m_helper->lastError()));
}

void TestDeviceSerial::addForms()
{
    // QFETCH finds the column by this name and type, so both must match the tests that use these
    // rows.
    QTest::addColumn<bool>("waiting");
    QTest::newRow("waiting") << true;
    QTest::newRow("without waiting") << false;
}

// The bracketed texts equal neither a serial nor the empty string, so a missing or too early
// answer fails the caller's comparison and names the reason.
QString TestDeviceSerial::ask(PelixSerialNumber &query, bool waiting)
{
    if (waiting)
        return query.getSerialNumber();
    QStringList answers;
    query.getSerialNumber(this, [&answers](const QString &serial) { answers.append(serial); });
    if (!answers.isEmpty())
        return QStringLiteral("<answered inside the call>");
    // qWaitFor runs the event loop, without which the reply could not be delivered to the
    // callback.
    if (!QTest::qWaitFor([&answers]() { return !answers.isEmpty(); }, 10000))
        return QStringLiteral("<no answer>");
    return answers.constFirst();
}

void TestDeviceSerial::serialIsKeptOnceFound_data()
{
    addForms();
}

void TestDeviceSerial::serialIsKeptOnceFound()
{
    QFETCH(bool, waiting);
    PelixSerialNumber query;
    // The answer is logged at debug level, so debug output must be on before the question is asked
    // for the count below to find it.
    const DebugLinesOn debugLines("com.orvane.ware-loft.client");
    MessageCapture capture;
    QCOMPARE(ask(query, waiting), kSerial);
    const QList<StandinCall> calls = m_helper->calls(kMethod);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, QVariantList{QStringLiteral("pelix")});
    QCOMPARE(capture.count(QtDebugMsg, kCategory,
                           QStringLiteral("QueryDeviceInfo: ") + QString::fromLatin1("{\"pelix\":{\"sn\":\"")),
             1);

    // Later answers of the daemon no longer matter: the serial is asked for once.
    QVERIFY(m_helper->configure(QStringLiteral("answer"), QStringLiteral("{\"pelix\":{\"sn\":\"another\"}}")));
    // Both forms draw on the same kept serial: in the row "waiting" the callback form gets what
    // the blocking form found, and the other way round. ask() also checks here that a kept serial
    // is still not delivered inside the call.
    QCOMPARE(ask(query, true), kSerial);
    QCOMPARE(ask(query, false), kSerial);
    QCOMPARE(m_helper->calls(kMethod).size(), 1);
}

void TestDeviceSerial::unusableAnswerAsksAgain_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<QString>("answer");   // the JSON text answered, when not scripted
    QTest::addColumn<QString>("scripted"); // "", "no arguments", "number", "error", "time-out"
    QTest::addColumn<QString>("warning");  // the warning logged, if any
    const QString noWarning;
    // Twelve cases for each form make 24 rows; the form is part of the row name to keep the names
    // distinct.
    for (const bool waiting : {true, false}) {
        const char *form = waiting ? "waiting" : "without waiting";
        // A number is not turned into text: 2026417 counts as no serial.
        QTest::addRow("serial a number, %s", form)
            << waiting << QStringLiteral("{\"pelix\":{\"sn\":2026417}}") << QString() << noWarning;
        QTest::addRow("serial an object, %s", form)
            << waiting << QStringLiteral("{\"pelix\":{\"sn\":{\"value\":\"PX\"}}}") << QString() << noWarning;
        QTest::addRow("serial empty, %s", form)
            << waiting << QStringLiteral("{\"pelix\":{\"sn\":\"\"}}") << QString() << noWarning;
        QTest::addRow("no serial, %s", form)
            << waiting << QStringLiteral("{\"pelix\":{\"model\":\"Pelix 14\"}}") << QString() << noWarning;
        // The right serial at the wrong level must not be picked up.
        QTest::addRow("family not an object, %s", form)
            << waiting << QStringLiteral("{\"pelix\":\"PX2026-000417\"}") << QString() << noWarning;
        QTest::addRow("an array, %s", form)
            << waiting << QStringLiteral("[{\"pelix\":{\"sn\":\"PX\"}}]") << QString() << noWarning;
        QTest::addRow("not JSON, %s", form) << waiting << QStringLiteral("sn=PX2026-000417") << QString() << noWarning;
        // With nothing scripted, the empty text itself is the answer; in the rows below, the
        // answer column is ignored.
        QTest::addRow("empty text, %s", form) << waiting << QString() << QString() << noWarning;
        QTest::addRow("reply without arguments, %s", form)
            << waiting << QString() << QStringLiteral("no arguments") << noWarning;
        QTest::addRow("reply not a text, %s", form) << waiting << QString() << QStringLiteral("number") << noWarning;
        QTest::addRow("error, %s", form) << waiting << QString() << QStringLiteral("error")
                                         << QStringLiteral("QueryDeviceInfo interface error: no device");
        QTest::addRow("time-out, %s", form) << waiting << QString() << QStringLiteral("time-out")
                                            << QStringLiteral("QueryDeviceInfo interface error:");
    }
}

void TestDeviceSerial::unusableAnswerAsksAgain()
{
    QFETCH(bool, waiting);
    QFETCH(QString, answer);
    QFETCH(QString, scripted);
    QFETCH(QString, warning);
    // The last branch is the time-out row: the reply is held back 3000 ms, well past the 300 ms
    // limit set below.
    if (scripted.isEmpty())
        QVERIFY(m_helper->configure(QStringLiteral("answer"), answer));
    else if (scripted == QLatin1String("no arguments"))
        QVERIFY(m_helper->scriptReply(kMethod, {}));
    else if (scripted == QLatin1String("number"))
        QVERIFY(m_helper->scriptReply(kMethod, {2026417}));
    else if (scripted == QLatin1String("error"))
        QVERIFY(m_helper->scriptError(kMethod, QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                      QStringLiteral("no device")));
    else
        QVERIFY(m_helper->scriptDelay(kMethod, 3000));

    PelixSerialNumber query;
    // Only the late answer meets a short limit: any other must arrive in time
    // to be read as it is.
    query.setCallTimeoutMs(scripted == QLatin1String("time-out") ? 300 : 30000);
    MessageCapture capture;
    QCOMPARE(ask(query, waiting), QString());
    // Unusable text gives an empty serial without this warning; only a failed call logs it, once
    // per question.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("QueryDeviceInfo interface error:")),
             warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(capture.count(QtWarningMsg, kCategory, warning), 1);
    // The same reply is still in force, so a second recorded call proves that the empty result was
    // not kept.
    QCOMPARE(ask(query, waiting), QString());
    QCOMPARE(m_helper->calls(kMethod).size(), 2);

    // Once the daemon knows the serial, the next question finds it.
    QVERIFY(m_helper->reset());
    // The limit stays with the query object; left at 300 ms, it would also bind the questions that
    // should now succeed.
    query.setCallTimeoutMs(PelixSerialNumber::kDefaultTimeoutMs);
    QCOMPARE(ask(query, waiting), kSerial);
    QCOMPARE(ask(query, waiting), kSerial);
    // reset() cleared the record, so this one call is the first of the two questions above; the
    // second used the kept serial.
    QCOMPARE(m_helper->calls(kMethod).size(), 1);
}

void TestDeviceSerial::threadsAskAtOnce()
{
    PelixSerialNumber query;
    QList<QFuture<QString>> answers;
    // The threads share one query by reference, so their results are collected before it goes out
    // of scope.
    for (int i = 0; i < 4; ++i)
        answers.append(QtConcurrent::run([&query]() { return query.getSerialNumber(); }));
    for (QFuture<QString> &answer : answers)
        QCOMPARE(answer.result(), kSerial);
    // Each may ask before any has an answer; once one has, none asks again.
    const qsizetype asked = m_helper->calls(kMethod).size();
    // One call if the first answer came before the others asked, four if all asked before any
    // answer.
    QVERIFY(asked >= 1 && asked <= 4);
    QCOMPARE(query.getSerialNumber(), kSerial);
    QCOMPARE(m_helper->calls(kMethod).size(), asked);
}

void TestDeviceSerial::parseJson_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("serial");
    // The serial is found whatever keys stand beside it or beside its family.
    QTest::newRow("serial with other keys")
        << QStringLiteral("{\"os\":{},\"pelix\":{\"model\":\"x\",\"sn\":\"PX-1\"}}") << QStringLiteral("PX-1");
    QTest::newRow("serial a number") << QStringLiteral("{\"pelix\":{\"sn\":17}}") << QString();
    QTest::newRow("serial null") << QStringLiteral("{\"pelix\":{\"sn\":null}}") << QString();
    QTest::newRow("family an array") << QStringLiteral("{\"pelix\":[{\"sn\":\"PX-1\"}]}") << QString();
    QTest::newRow("other family") << QStringLiteral("{\"orvane\":{\"sn\":\"PX-1\"}}") << QString();
    QTest::newRow("empty object") << QStringLiteral("{}") << QString();
    // The text breaks off after the colon, so fromJson() yields a null document, which must also
    // give an empty serial.
    QTest::newRow("not JSON") << QStringLiteral("{\"pelix\":") << QString();
}

void TestDeviceSerial::parseJson()
{
    QFETCH(QString, text);
    QFETCH(QString, serial);
    // Braces are needed: with parentheses the line would declare a function instead of an object.
    const PelixSerialNumber query{QDBusConnection(QString())};
    QCOMPARE(query.parseJson(QJsonDocument::fromJson(text.toUtf8())), serial);
}

void TestDeviceSerial::noHelper_data()
{
    addForms();
}

void TestDeviceSerial::noHelper()
{
    QFETCH(bool, waiting);
    PelixSerialNumber query;
    MessageCapture capture;
    QCOMPARE(ask(query, waiting), QString());
    // An absent helper gives the same empty serial as a failed call; only the log tells them
    // apart. This one warning is expected, and none that names the method.
    QCOMPARE(capture.count(QtWarningMsg, kCategory,
                           QStringLiteral("D-Bus interface com.orvane.device.helper.daemon is NOT valid, "
                                          "returning empty serial number")),
             1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("QueryDeviceInfo")), 0);
}

// A QCoreApplication is enough here: it provides the event loop and the arguments without needing
// a display.
QTEST_GUILESS_MAIN(TestDeviceSerial)
#include "tst_deviceserial.moc"
