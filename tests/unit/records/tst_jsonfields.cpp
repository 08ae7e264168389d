/*
 * Checks how a table that maps JSON keys to struct members fills a plain struct from a
 * QJsonObject. The table-driven cases parse JSON text, run it through one shared table and compare
 * the resulting fields, either flattened to a single string or one by one. Fields start from
 * marker values, so a key that was skipped shows up differently from one that was read and
 * converted to zero. The remaining cases feed the same table an object built by insertion and use
 * it from several threads at once.
 */
#include "common/jsonfields.h"

#include <QJsonDocument>
#include <QThread>
#include <QtTest>

#include <limits>

namespace {

struct Sample
{
    // The starting values differ from the 0 and empty text that a value of the wrong type yields,
    // so a row can tell "key absent" from "key present but unusable".
    int alpha = -1;
    qint64 size = -1;
    QString name = QStringLiteral("initial");
    QString zeta = QStringLiteral("initial");
    int mid = -1;
};

// Given out of key order on purpose.
const JsonFields::FieldTable<Sample> &sampleFields()
{
    // A function-local static is built once, on the first call, even if several threads arrive
    // together; callers then share it by reference.
    static const JsonFields::FieldTable<Sample> fields = {
        {QLatin1String("zeta"), &Sample::zeta},
        {QLatin1String("alpha"), &Sample::alpha},
        {QLatin1String("name"), &Sample::name},
        {QLatin1String("size"), &Sample::size},
        {QLatin1String("mid"), &Sample::mid},
    };
    return fields;
}

// Text that fails to parse gives an empty object here, so the sample would come back with its
// starting values and no error.
Sample read(const QByteArray &json)
{
    Sample sample;
    sampleFields().read(QJsonDocument::fromJson(json).object(), sample);
    return sample;
}

QString shown(const Sample &s)
{
    // The order is alpha, size, name, zeta, mid, which the expected strings must follow. Name and
    // zeta go in through one call, so a percent sign in the name is not taken for a placeholder.
    return QStringLiteral("%1 %2 %3 %4 %5").arg(s.alpha).arg(s.size).arg(s.name, s.zeta).arg(s.mid);
}

} // namespace

class TestJsonFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldTable_data();
    void fieldTable();
    void numbers_data();
    void numbers();
    void builtObjectsReadAlike();
    void tableSharedBetweenThreads();
};

void TestJsonFields::fieldTable_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every key") << QByteArray(R"({"alpha":1,"size":2,"name":"n","zeta":"z","mid":3})")
                               << QStringLiteral("1 2 n z 3");
    // QJsonObject keeps its keys sorted, so these extras fall before, between and after the
    // table's keys; "mie" comes directly after "mid".
    QTest::newRow("unknown keys between the table's")
        << QByteArray(R"({"a":0,"alpha":1,"b":0,"beta":0,"mid":3,"mie":0,"name":"n","o":0,"size":2,"zeta":"z","zz":0})")
        << QStringLiteral("1 2 n z 3");
    QTest::newRow("absent keys keep the fields") << QByteArray(R"({"mid":3,"zeta":"z"})")
                                                 << QStringLiteral("-1 -1 initial z 3");
    QTest::newRow("object ending before the table") << QByteArray(R"({"alpha":1,"mid":3})")
                                                    << QStringLiteral("1 -1 initial initial 3");
    QTest::newRow("unknown key past the table's last") << QByteArray(R"({"mid":3,"zz":0})")
                                                        << QStringLiteral("-1 -1 initial initial 3");
    QTest::newRow("empty object") << QByteArray("{}") << QStringLiteral("-1 -1 initial initial -1");
    // A present key overwrites its field even when the type is wrong: numbers become 0 and strings
    // empty, hence the three spaces in a row. The 2.5 gives 0 because mid is an int.
    QTest::newRow("values of the wrong type")
        << QByteArray(R"({"alpha":"1","size":true,"name":5,"zeta":null,"mid":2.5})") << QStringLiteral("0 0   0");
    // 8589934592 is 2 to the power 33, so it would not survive a detour through 32 bits.
    QTest::newRow("numeric text for the 64-bit field") << QByteArray(R"({"size":"8589934592"})")
                                                       << QStringLiteral("-1 8589934592 initial initial -1");
    QTest::newRow("keys beyond ASCII around the table's")
        << QByteArray(R"({"älpha":9,"alpha":1,"näme":"x","name":"n","zeta":"z","zéta":"y"})")
        << QStringLiteral("1 -1 n z -1");
    QTest::newRow("keys sharing a prefix") << QByteArray(R"({"alph":9,"alpha":1,"alphas":8,"name":"n","names":"m"})")
                                           << QStringLiteral("1 -1 n initial -1");
    QTest::newRow("keys in another case") << QByteArray(R"({"Alpha":9,"NAME":"x","mid":3})")
                                          << QStringLiteral("-1 -1 initial initial 3");
    // The last "alpha" is text, so the result is 0 and not the earlier 1.
    QTest::newRow("repeated key, the last counts")
        << QByteArray(R"({"alpha":1,"name":"first","alpha":"x","name":"last"})")
        << QStringLiteral("0 -1 last initial -1");
    QTest::newRow("escaped keys") << QByteArray(R"({"\u0061lpha":4,"n\u0061me":"e"})")
                                  << QStringLiteral("4 -1 e initial -1");
}

void TestJsonFields::fieldTable()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    QCOMPARE(shown(read(json)), expected);
}

void TestJsonFields::numbers_data()
{
    // A value as the server writes it, read into an int and a 64-bit field.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<qint64>("asInt64");

    // The typed parameters make each streamed value match its column's type exactly, which QtTest
    // requires; a bare 0 would be an int in the qint64 column.
    const auto row = [](const char *name, const QByteArray &value, int asInt, qint64 asInt64) {
        QTest::newRow(name) << value << asInt << asInt64;
    };
    row("zero", "0", 0, 0);
    row("negative zero", "-0", 0, 0);
    row("minus one", "-1", -1, -1);
    row("int's largest", "2147483647", 2147483647, 2147483647);
    // Out of range means 0, neither wrapped nor clamped, while the 64-bit field still gets the
    // full number.
    row("past int", "2147483648", 0, Q_INT64_C(2147483648));
    row("int's smallest", "-2147483648", int(-2147483648LL), Q_INT64_C(-2147483648));
    row("below int", "-2147483649", 0, Q_INT64_C(-2147483649));
    // This is above 2 to the power 53, so passing through a double would change the last digits.
    row("eighteen digits", "123456789012345678", 0, Q_INT64_C(123456789012345678));
    row("qint64's largest", "9223372036854775807", 0, Q_INT64_C(9223372036854775807));
    // The minimum has no direct literal, since the minus sign applies to a positive number that is
    // already too large for qint64.
    row("qint64's smallest", "-9223372036854775808", 0, std::numeric_limits<qint64>::min());
    row("past qint64", "9223372036854775808", 0, 0);
    // Whole numbers written with an exponent or a fraction read exactly.
    row("exponent, 64 bits", "9.2e18", 0, Q_INT64_C(9200000000000000000));
    row("capital exponent with sign", "9.2E+18", 0, Q_INT64_C(9200000000000000000));
    row("exponent of a whole mantissa", "92e17", 0, Q_INT64_C(9200000000000000000));
    row("negative exponent form", "-9.2e18", 0, Q_INT64_C(-9200000000000000000));
    row("one e18", "1e18", 0, Q_INT64_C(1000000000000000000));
    row("one e18 with a fraction", "1.0e18", 0, Q_INT64_C(1000000000000000000));
    row("small exponent", "1E2", 100, 100);
    row("whole fraction", "3.000", 3, 3);
    row("no digits after the point", "7.", 7, 7);
    row("past qint64 with an exponent", "9.3e18", 0, 0);
    row("far past qint64", "1e19", 0, 0);
    row("huge", "1e300", 0, 0);
    // Fractions: none for an int, rounded for 64 bits.
    row("one and a half", "1.5", 0, 2);
    // Halves round away from zero: 2.5 gives 3 and -1.5 gives -2.
    row("two and a half", "2.5", 0, 3);
    row("minus one and a half", "-1.5", 0, -2);
    row("no digits before the point", ".5", 0, 1);
    row("smallest subnormal", "4.9e-324", 0, 0);
    // Other kinds: numeric text only for 64 bits.
    row("numeric text", "\"12\"", 0, 12);
    row("numeric text past 32 bits", "\"9200000000000000000\"", 0, Q_INT64_C(9200000000000000000));
    // Quoted text must be a plain integer; the same 9.2e18 without quotes is accepted above.
    row("text with an exponent", "\"9.2e18\"", 0, 0);
    row("text with a fraction", "\"1.5\"", 0, 0);
    row("text of no number", "\"big\"", 0, 0);
    row("true", "true", 0, 0);
    row("null", "null", 0, 0);
    row("array", "[1]", 0, 0);
    row("object", "{}", 0, 0);
}

void TestJsonFields::numbers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, asInt);
    QFETCH(qint64, asInt64);

    QJsonParseError error;
    // The value is pasted in unquoted under both keys, so one row covers both field types; rows
    // for text carry their own quotes.
    const QJsonDocument document =
        QJsonDocument::fromJson(R"({"alpha":)" + value + R"(,"size":)" + value + "}", &error);
    // Without this check, a parse failure would surface only as fields left at -1.
    QCOMPARE(error.error, QJsonParseError::NoError);
    Sample sample;
    sampleFields().read(document.object(), sample);
    QCOMPARE(sample.alpha, asInt);
    QCOMPARE(sample.size, asInt64);
    // The standalone conversion must agree with what the table stored in the 64-bit field.
    QCOMPARE(JsonFields::toInt64(document.object().value(QLatin1String("size"))), asInt64);
}

void TestJsonFields::builtObjectsReadAlike()
{
    // An object made by inserting, in any order, reads as the parsed one.
    QJsonObject built;
    built.insert(QStringLiteral("zeta"), QStringLiteral("z"));
    built.insert(QStringLiteral("extra"), 1);
    built.insert(QStringLiteral("alpha"), 1);
    built.insert(QStringLiteral("mid"), 3);
    built.insert(QStringLiteral("name"), QStringLiteral("n"));
    Sample sample;
    sampleFields().read(built, sample);
    QCOMPARE(shown(sample), QStringLiteral("1 -1 n z 3"));
}

void TestJsonFields::tableSharedBetweenThreads()
{
    const QJsonObject obj =
        QJsonDocument::fromJson(R"({"alpha":1,"size":2,"name":"n","zeta":"z","mid":3})").object();
    QList<QThread *> threads;
    // Workers only count mismatches; the comparison that can fail the test runs on the main thread
    // after they finish.
    QAtomicInt wrong = 0;
    for (int t = 0; t < 4; ++t) {
        // Both captures refer to locals of this function, so the threads must end before it
        // returns.
        threads.append(QThread::create([&obj, &wrong] {
            for (int i = 0; i < 500; ++i) {
                Sample sample;
                sampleFields().read(obj, sample);
                if (shown(sample) != QStringLiteral("1 2 n z 3"))
                    wrong.ref();
            }
        }));
    }
    for (QThread *thread : std::as_const(threads))
        thread->start();
    for (QThread *thread : std::as_const(threads)) {
        // The limit is 30 seconds per thread, and a thread object is deleted only once its thread
        // has finished.
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    QCOMPARE(wrong.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(TestJsonFields)
#include "tst_jsonfields.moc"
