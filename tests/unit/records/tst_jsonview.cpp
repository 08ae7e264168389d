// The byte view the catalogue readers read through, held to QJsonDocument:
// the same texts accepted and refused, the same values and conversions.
#include "common/jsonfields.h"
#include "common/jsonscan.h"
#include "common/jsonview.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QtTest>

#include <algorithm>

namespace {

// The verdict comes from the error code alone and the parsed document is dropped. Tests that state
// an expected verdict by hand check it against this first, so a wrong table row fails before the
// view is compared.
bool qtAccepts(const QByteArray &json)
{
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    return error.error == QJsonParseError::NoError;
}

// Where the view and the parsed value part, or empty when they hold the same.
QString difference(const JsonView::Value &view, const QJsonValue &qt, const QString &path)
{
    // Every conversion a reader makes, on every value of every kind.
    if (view.isString() != qt.isString() || view.isDouble() != qt.isDouble() || view.isArray() != qt.isArray()
        || view.isObject() != qt.isObject() || view.toInt(-7) != qt.toInt(-7) || view.toBool(true) != qt.toBool(true)
        || view.toString() != qt.toString() || JsonFields::toInt64(view) != JsonFields::toInt64(qt))
        return path;
    // The integer conversions above can hide a difference between numbers: 1e300 and 4.9e-324 both
    // give -7 from toInt(-7) and 0 from toInt64. Comparing the doubles exactly tells them apart.
    if (qt.isDouble() && view.toJsonValue().toDouble() != qt.toDouble())
        return path + QStringLiteral(" (number)");
    // The conversions above answer alike for null and true: toBool(true) is true, toInt(-7) is -7
    // and the text is empty for both. Only the kind separates them.
    if (qt.isNull() != (view.kind() == JsonView::Kind::Null))
        return path + QStringLiteral(" (null)");

    if (qt.isArray()) {
        const QJsonArray elements = qt.toArray();
        // The sizes are compared before the walk so that `at` stays a valid index into the Qt
        // array, and so that a surplus or lost element is told as a size and not as a wrong value.
        if (view.toArray().size() != elements.size())
            return path + QStringLiteral(" (size)");
        qsizetype at = 0;
        for (const JsonView::Value element : view.toArray()) {
            // The path grows with the recursion, so a difference deep inside is reported as
            // something like top[2].name.
            const QString inner = difference(element, elements.at(at), path + QStringLiteral("[%1]").arg(at));
            if (!inner.isEmpty())
                return inner;
            ++at;
        }
    } else if (qt.isObject()) {
        const QJsonObject obj = qt.toObject();
        QMap<QString, JsonView::Value> members; // of a repeated key the last
        for (const JsonView::Member member : view.toObject())
            members.insert(member.key(), member.value());
        // Both lists come out sorted by key, QMap's by its ordering and QJsonObject's by its own,
        // so they can be compared directly whatever order the text had.
        if (members.keys() != obj.keys())
            return path + QStringLiteral(" (keys)");
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            // The walk over the members and the lookup in the Qt object must meet on the same
            // value; for {"a":1,"a":3} both sides hold 3 here.
            const QString inner = difference(it.value(), obj.value(it.key()), path + u'.' + it.key());
            if (!inner.isEmpty())
                return inner;
            // Readers look members up by ASCII keys.
            const QByteArray latin = it.key().toLatin1();
            // toLatin1() puts a question mark for a character it cannot hold, so "€" would look
            // like ASCII; the round trip in the next condition excludes it. A key such as "é"
            // survives the round trip but has the byte 0xe9, which this test excludes.
            const bool ascii = std::all_of(latin.cbegin(), latin.cend(), [](char c) { return uchar(c) < 0x80; });
            if (ascii && QString::fromLatin1(latin) == it.key()
                && view.toObject().value(QLatin1String(latin)).source() != it.value().source())
                return path + u'.' + it.key() + QStringLiteral(" (found another member)");
        }
    }
    // Reached by scalars that passed the checks at the top and by containers whose children all
    // matched. An empty string means no difference, and the callers rely on that.
    return {};
}

// Empty when the view accepts or refuses `json` as QJsonDocument does and
// then holds the same, else what differs.
QString differenceFromQt(const QByteArray &json)
{
    JsonView::Document view;
    const bool accepted = view.parse(json);
    QJsonParseError error;
    const QJsonDocument qt = QJsonDocument::fromJson(json, &error);
    // The verdicts must agree before anything else is compared, since a refused text leaves no
    // value to walk.
    if (accepted != (error.error == QJsonParseError::NoError))
        return accepted ? QStringLiteral("accepted, Qt refuses: ") + error.errorString() : QStringLiteral("refused");
    // Two refusals agree only when the error text is the same too, so each refused row in the
    // tables also checks which error was found.
    if (!accepted)
        return view.errorString() == error.errorString() ? QString() : QStringLiteral("error text ") + view.errorString();
    // An accepted text has an object or an array at the top, so two cases are enough. Qt's root is
    // wrapped as a value so that one recursive function can start from it.
    const QJsonValue root = qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
    return difference(view.root(), root, QStringLiteral("top"));
}

// The JSON files of the catalogue readers' fixtures and of the store-server stand-in.
QStringList sampleFiles()
{
    QStringList files;
    // entryList() does not go into subfolders, which is why the pages folder is named on its own.
    // The folder names are string literals set by the build, which lets "/pages" be joined to one
    // of them.
    for (const char *folder : {JSON_FIXTURES, JSON_STANDIN_DATA, JSON_STANDIN_DATA "/pages"}) {
        const QDir dir(QString::fromUtf8(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

QByteArray contents(const QString &path)
{
    // A file that cannot be opened gives an empty array. Empty text is refused as JSON, so
    // everySample() reports such a file by its name.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds `depth` openings, the inner text and as many closings: depth 2 with "[" and "]" gives
// [[]]. An inner text that is itself a container adds one level more, which the object rows of
// nesting_data() allow for.
QByteArray nested(int depth, const QByteArray &open, const QByteArray &inner, const QByteArray &close)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

// The starting values differ from what a mistyped value reads as, 0 for the numbers and an empty
// text. A field still at -1 or "initial" was therefore not touched by the reader.
struct Sample
{
    int alpha = -1;
    qint64 size = -1;
    QString name = QStringLiteral("initial");
};

// The table is built once, on the first call, and shared after that. It lists name before alpha
// and size while the test texts mostly order them otherwise, so fields have to be matched by key
// and not by place.
const JsonFields::FieldTable<Sample> &sampleFields()
{
    static const JsonFields::FieldTable<Sample> fields = {
        {QLatin1String("name"), &Sample::name},
        {QLatin1String("alpha"), &Sample::alpha},
        {QLatin1String("size"), &Sample::size},
    };
    return fields;
}

// The three fields are flattened into one text so that a single expected column covers them. The
// name is filled in last, so a place marker inside it would not be replaced by a number.
QString shown(const Sample &s)
{
    return QStringLiteral("%1 %2 %3").arg(s.alpha).arg(s.size).arg(s.name);
}

} // namespace

// A slot ending in _data fills the table over which QtTest runs the slot of the same name, once
// for each row. The tables try single rules of syntax against results written by hand. The
// everySample slots then push the fixture files through differenceFromQt(), whole, cut and
// altered, where Qt's own answer is the expectation.
class TestJsonView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsQt_data();
    void sameAsQt();
    void texts_data();
    void texts();
    void numbers_data();
    void numbers();
    void nesting_data();
    void nesting();
    void repeatedKeys();
    void fieldTable_data();
    void fieldTable();
    void everySample();
    void everySampleCutShort();
    void everySampleWithAByteReplaced();
    void madeObjectsReadAlike();
};

void TestJsonView::sameAsQt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted"); // by QJsonDocument, here to keep the table honest

    const auto row = [](const char *name, const QByteArray &json, bool accepted) {
        QTest::newRow(name) << json << accepted;
    };
    // The document around the top-level value.
    row("object", R"({"a":1})", true);
    row("array", "[1,2]", true);
    // RFC 8259 allows a bare value at the top, but the parser the view is held to wants an object
    // or an array there, so these three have to be refused.
    row("number at the top", "1", false);
    row("text at the top", R"("s")", false);
    row("null at the top", "null", false);
    row("empty text", "", false);
    row("white space only", " \n", false);
    row("white space around", "\t\r\n {} \t\r\n", true);
    // JSON's white space is space, tab, line feed and carriage return only. Form feed and vertical
    // tab also count as space for C's isspace(), so a scan built on that would wrongly accept this
    // row and the next.
    row("form feed before", "\f{}", false);
    row("vertical tab before", "\v{}", false);
    // The mark is skipped once and only as the very first bytes. The four rows after this one put
    // it behind a space, twice, alone and inside the object, and all are refused.
    row("byte order mark", "\xef\xbb\xbf{}", true);
    row("mark after space", " \xef\xbb\xbf{}", false);
    row("mark twice", "\xef\xbb\xbf\xef\xbb\xbf{}", false);
    row("mark alone", "\xef\xbb\xbf", false);
    row("mark inside", "{\xef\xbb\xbf}", false);
    row("garbage after", "{}x", false);
    row("two documents", "{}{}", false);
    row("extra bracket", "[]]", false);
    // The size is given because a bare literal would end at its NUL and leave the valid text {}.
    row("NUL after", QByteArray("{}\0", 3), false);
    // Separators.
    row("comma before the array's end", "[1,]", false);
    row("comma before the object's end", R"({"a":1,})", false);
    row("comma first", "[,1]", false);
    row("two commas", "[1,,2]", false);
    row("empty member", "{,}", false);
    row("no colon", R"({"a"1})", false);
    row("comma for colon", R"({"a",1})", false);
    row("no value", R"({"a":})", false);
    row("key without quotes", "{a:1}", false);
    row("number as key", "{1:1}", false);
    row("no comma in array", "[1 2]", false);
    row("no comma in object", R"({"a":1 "b":2})", false);
    row("member in array", R"(["a":1])", false);
    row("array closed as object", "[1}", false);
    row("object closed as array", R"({"a":1])", false);
    row("spaces everywhere", R"({ "a" : [ 1 , { } , [ ] ] , "b" : 2 })", true);
    // Literals.
    row("literals", "[true,false,null]", true);
    row("literal cut", "[tru]", false);
    row("literal run on", "[truex]", false);
    row("null cut", "[nul]", false);
    // Texts.
    row("escapes", R"(["\b\f\n\r\t\"\\\/"])", true);
    // JSON's grammar knows none of these escapes; the backslash is dropped and the letter stays,
    // as texts_data() spells out with the result x'U0041.
    row("unknown escape stands for its letter", R"(["\x\'\U0041"])", true);
    // After a backslash one raw byte is taken as one character, so 0x80 needs no lead byte here.
    // In the next row the backslash takes only 0xc3, the first byte of é, and the 0xa9 left behind
    // is a stray continuation byte.
    row("escaped byte beyond ASCII", "[\"\\\x80\"]", true);
    row("escaped lead byte leaves a stray one", "[\"\\\xc3\xa9\"]", false);
    row("short \\u escape", R"(["\u12"])", false);
    row("\\u escape of no hex", R"(["\u12g4"])", false);
    row("surrogate pair", R"(["\ud83d\ude00"])", true);
    row("lone high surrogate", R"(["\ud83d", "\ud83dx", "\ud83d\u0041", "\ud83d\n"])", true);
    row("lone low surrogate", R"(["\ude00", "\ude00\ud83d"])", true);
    // After the high surrogate the backslash still escapes the quote, so the text never closes and
    // the bracket belongs to it.
    row("escaped quote at the end", R"(["\ud83d\"])", false);
    row("backslash at the end", "[\"abc\\", false);
    // The 13 bytes include the NUL in the middle. The grammar wants control characters escaped,
    // but QJsonDocument takes them raw and the view has to follow.
    row("raw control characters", QByteArray("[\"a\tb\nc\0d\x1f\x7f\"]", 13), true);
    row("unterminated text", "[\"abc", false);
    row("unterminated key", "{\"a", false);
    row("key without value", "{\"a\"", false);
    row("escaped key", R"({"\u0061":1,"a\"b":2})", true);
    // UTF-8 in texts.
    row("two, three and four bytes", "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"]", true);
    row("noncharacters", "[\"\xef\xbf\xbe\xef\xbf\xbf\xef\xb7\x90\"]", true);
    // These are U+D7FF and U+E000, the neighbours of the surrogate range on either side. The
    // encoded surrogate row below uses U+D800, the first value inside it.
    row("last before surrogates", "[\"\xed\x9f\xbf\xee\x80\x80\"]", true);
    row("lead byte cut", "[\"\xc3\"]", false);
    row("three bytes cut", "[\"\xe2\x82\"]", false);
    // An overlong form spends more bytes than its value needs: C0 80 would be U+0000, C1 BF U+007F
    // and E0 80 AF a plain slash. All are invalid UTF-8 and must not be decoded to the short
    // character.
    row("overlong two", "[\"\xc0\x80\"]", false);
    row("overlong two, high", "[\"\xc1\xbf\"]", false);
    row("overlong three", "[\"\xe0\x80\xaf\"]", false);
    row("overlong four", "[\"\xf0\x80\x80\x80\"]", false);
    row("encoded surrogate", "[\"\xed\xa0\x80\"]", false);
    // F4 90 80 80 would be U+110000, one past the last code point, whose form F4 8F BF BF is
    // accepted in the first UTF-8 row.
    row("beyond U+10FFFF", "[\"\xf4\x90\x80\x80\"]", false);
    row("lead byte F5", "[\"\xf5\x80\x80\x80\"]", false);
    row("five bytes", "[\"\xf8\x88\x80\x80\x80\"]", false);
    row("stray continuation", "[\"\x80\"]", false);
    row("bad UTF-8 in a key", "{\"\xc3\":1}", false);
    row("UTF-8 key", "{\"\xc3\xa9\":1}", true);
    row("beyond ASCII outside texts", "[\xc3\xa9]", false);
    // Containers cut short.
    row("open array", "[", false);
    row("open object", "{", false);
    row("colon at the end", R"({"a":)", false);
    // A number has no closing mark, so its end is found only by looking at the next byte. This row
    // and the next run out of bytes at that point and just after it.
    row("number at the end", "[1", false);
    row("number and space at the end", "[1 ", false);
}

void TestJsonView::sameAsQt()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);

    QCOMPARE(qtAccepts(json), accepted);
    const QString difference = differenceFromQt(json);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestJsonView::texts_data()
{
    QTest::addColumn<QByteArray>("json"); // the one element of an array
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray(R"("abc")") << QStringLiteral("abc");
    QTest::newRow("empty") << QByteArray(R"("")") << QString();
    QTest::newRow("escapes") << QByteArray(R"("\b\f\n\r\t\"\\\/")") << QStringLiteral("\b\f\n\r\t\"\\/");
    QTest::newRow("unknown escapes") << QByteArray(R"("\x\'\U0041")") << QStringLiteral("x'U0041");
    QTest::newRow("escaped byte beyond ASCII") << QByteArray("\"\\\xff\"") << QString(QChar(0xff));
    QTest::newRow("\\u escape") << QByteArray(R"("\u00e9\u00C9")") << QStringLiteral("\u00e9\u00c9");
    QTest::newRow("surrogate pair") << QByteArray(R"("\ud83d\ude00")") << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("lone high surrogate")
        << QByteArray(R"("a\ud83db")") << (QStringLiteral("a") + QChar(0xd83d) + QStringLiteral("b"));
    QTest::newRow("surrogates reversed") << QByteArray(R"("\ude00\ud83d")")
                                         << (QString(QChar(0xde00)) + QChar(0xd83d));
    QTest::newRow("NUL escaped and raw") << QByteArray("\"\\u0000\0\"", 9) << QString(2, QChar(0));
    QTest::newRow("UTF-8 beside escapes")
        << QByteArray("\"\xc3\xa9\\n\xe2\x82\xac\\t\xf0\x9f\x98\x80\"")
        << QString::fromUtf8("\xc3\xa9\n\xe2\x82\xac\t\xf0\x9f\x98\x80");
    // The 26 plain bytes before the escaped quote make three whole groups of eight and two over,
    // so the escape falls inside a group and not at its start.
    QTest::newRow("long run past eight bytes")
        << QByteArray(R"("0123456789abcdef0123456789\"abcdef")") << QStringLiteral("0123456789abcdef0123456789\"abcdef");
}

void TestJsonView::texts()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);

    JsonView::Document view;
    // The joined text is a temporary that is gone by the next statement, so the document must keep
    // hold of the bytes it reads its values from.
    QVERIFY(view.parse("[" + json + "]"));
    QCOMPARE(view.array().first().toString(), text);
    // Qt is held to the same expected text, which keeps a mistake in the table from passing as a
    // rule.
    QCOMPARE(QJsonDocument::fromJson("[" + json + "]").array().first().toString(), text);
}

void TestJsonView::numbers_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<int>("asInt");   // toInt(-7)
    QTest::addColumn<qint64>("asInt64");
    QTest::addColumn<double>("asDouble");

    QTest::newRow("zero") << QByteArray("0") << 0 << qint64(0) << 0.0;
    QTest::newRow("negative zero") << QByteArray("-0") << 0 << qint64(0) << 0.0;
    QTest::newRow("int's largest") << QByteArray("2147483647") << 2147483647 << qint64(2147483647) << 2147483647.0;
    // One past int's range takes the caller's fallback, -7, and is not cut down or clamped, while
    // the 64-bit reading still gives the number.
    QTest::newRow("past int") << QByteArray("2147483648") << -7 << qint64(2147483648LL) << 2147483648.0;
    QTest::newRow("int's smallest") << QByteArray("-2147483648") << int(-2147483648LL) << qint64(-2147483648LL)
                                    << -2147483648.0;
    QTest::newRow("below int") << QByteArray("-2147483649") << -7 << qint64(-2147483649LL) << -2147483649.0;
    QTest::newRow("eighteen digits") << QByteArray("123456789012345678") << -7 << qint64(123456789012345678LL)
                                     << 123456789012345678.0;
    // A double cannot hold 9223372036854775807 and rounds it to 9223372036854775808, so the exact
    // 64-bit result has to come from the digits. One more, in the next row, no longer fits and
    // gives 0.
    QTest::newRow("qint64's largest") << QByteArray("9223372036854775807") << -7
                                      << qint64(9223372036854775807LL) << 9223372036854775807.0;
    QTest::newRow("past qint64") << QByteArray("9223372036854775808") << -7 << qint64(0) << 9223372036854775808.0;
    QTest::newRow("whole fraction") << QByteArray("3.000") << 3 << qint64(3) << 3.0;
    // toInt() takes whole numbers only and falls back to -7 here, but toInt64() rounds, with
    // halves going away from zero: 2.5 gives 3 and .5 gives 1.
    QTest::newRow("fraction, rounded for 64 bits") << QByteArray("2.5") << -7 << qint64(3) << 2.5;
    QTest::newRow("exponent") << QByteArray("1E2") << 100 << qint64(100) << 100.0;
    // The grammar wants digits on both sides of the point. Qt accepts this form and the next, so
    // the view has to as well.
    QTest::newRow("no digits before the point") << QByteArray(".5") << -7 << qint64(1) << 0.5;
    QTest::newRow("no digits after the point") << QByteArray("7.") << 7 << qint64(7) << 7.0;
    QTest::newRow("smallest subnormal") << QByteArray("4.9e-324") << -7 << qint64(0) << 4.9e-324;
    QTest::newRow("huge") << QByteArray("1e300") << -7 << qint64(0) << 1e300;
}

void TestJsonView::numbers()
{
    QFETCH(QByteArray, number);
    QFETCH(int, asInt);
    QFETCH(qint64, asInt64);
    QFETCH(double, asDouble);

    JsonView::Document view;
    QVERIFY(view.parse("[" + number + "]"));
    const JsonView::Value value = view.array().first();
    QVERIFY(value.isDouble());
    QCOMPARE(value.toInt(-7), asInt);
    QCOMPARE(JsonFields::toInt64(value), asInt64);
    QCOMPARE(value.toJsonValue().toDouble(), asDouble);
    // QCOMPARE allows doubles a small tolerance; differenceFromQt() compares them exactly and so
    // holds the last bit to Qt's.
    const QString difference = differenceFromQt("[" + number + "]");
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestJsonView::nesting_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");

    const int most = JsonView::kMaxDepth;
    QTest::newRow("arrays at the limit") << nested(most, "[", "", "]") << true;
    QTest::newRow("arrays past the limit") << nested(most + 1, "[", "", "]") << false;
    // The innermost {} is a level of its own, so one wrapping fewer than the limit reaches it
    // exactly.
    QTest::newRow("objects at the limit") << nested(most - 1, R"({"a":)", "{}", "}") << true;
    QTest::newRow("objects past the limit") << nested(most, R"({"a":)", "{}", "}") << false;
    // The two inner arrays each reach the limit under the outer one. This passes only if the depth
    // goes down again when a container closes; a count of all openings would go past it.
    QTest::newRow("at the limit twice") << ("[" + nested(most - 1, "[", "", "]") + "," + nested(most - 1, "[", "", "]") + "]")
                                        << true;
    QTest::newRow("past the limit in a later member")
        << ("[" + nested(3, "[", "", "]") + "," + nested(most, "[", "", "]") + "]") << false;
}

void TestJsonView::nesting()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);

    // Checking Qt's verdict on the same rows ties kMaxDepth to the limit of Qt's own parser.
    QCOMPARE(qtAccepts(json), accepted);
    JsonView::Document view;
    QCOMPARE(view.parse(json), accepted);
}

void TestJsonView::repeatedKeys()
{
    // QJsonDocument keeps the last of a repeated key, a whole object too.
    JsonView::Document view;
    QVERIFY(view.parse(R"({"a":1,"o":{"x":1},"b":2,"a":3,"o":{"y":2}})"));
    const JsonView::Object obj = view.object();
    QCOMPARE(obj.value(QLatin1String("a")).toInt(), 3);
    // The later object replaces the earlier one whole. Were they merged, x would still be found.
    QVERIFY(!obj.value(QLatin1String("o")).toObject().contains(QLatin1String("x")));
    QCOMPARE(obj.value(QLatin1String("o")).toObject().value(QLatin1String("y")).toInt(), 2);
    QVERIFY(differenceFromQt(R"({"a":1,"o":{"x":1},"b":2,"a":3,"o":{"y":2}})").isEmpty());
}

void TestJsonView::fieldTable_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every key") << QByteArray(R"({"alpha":1,"size":2,"name":"n"})") << QStringLiteral("1 2 n");
    // The near misses "alphas" and "nam" are longer and shorter than real keys, so a comparison
    // over only the common length would be caught.
    QTest::newRow("unknown keys around")
        << QByteArray(R"({"a":0,"alpha":1,"alphas":0,"nam":0,"name":"n","zz":0})") << QStringLiteral("1 -1 n");
    QTest::newRow("absent keys keep the fields") << QByteArray("{}") << QStringLiteral("-1 -1 initial");
    // The last alpha is a text, which reads as 0. It replaces the 1 read before it, as the bad
    // value counts just as a good one would.
    QTest::newRow("repeated key, the last counts")
        << QByteArray(R"({"alpha":1,"name":"first","alpha":"x","name":"last"})") << QStringLiteral("0 -1 last");
    QTest::newRow("escaped keys") << QByteArray(R"({"\u0061lpha":4,"n\u0061me":"e"})") << QStringLiteral("4 -1 e");
    // A key that is present always writes its field, here with 0, 0 and an empty text, which
    // leaves the expected string with a trailing space.
    QTest::newRow("values of the wrong type") << QByteArray(R"({"alpha":"1","size":true,"name":5})")
                                              << QStringLiteral("0 0 ");
    QTest::newRow("numeric text for the 64-bit field") << QByteArray(R"({"size":"8589934592"})")
                                                       << QStringLiteral("-1 8589934592 initial");
    QTest::newRow("keys in another case") << QByteArray(R"({"Alpha":9,"NAME":"x"})") << QStringLiteral("-1 -1 initial");
}

void TestJsonView::fieldTable()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    JsonView::Document view;
    QVERIFY(view.parse(json));
    Sample fromView;
    // The table reads from the view and from a QJsonObject, and both are held to one expected
    // result, so a reader may move between the two without its fields changing.
    sampleFields().read(view.object(), fromView);
    Sample fromObject;
    sampleFields().read(QJsonDocument::fromJson(json).object(), fromObject);
    QCOMPARE(shown(fromView), expected);
    QCOMPARE(shown(fromObject), expected);
}

void TestJsonView::everySample()
{
    const QStringList files = sampleFiles();
    // A wrong or missing folder would give an empty list and a loop that passes without checking
    // anything.
    QVERIFY(files.size() > 15);
    for (const QString &file : files) {
        const QByteArray json = contents(file);
        QVERIFY2(qtAccepts(json), qPrintable(file));
        const QString difference = differenceFromQt(json);
        QVERIFY2(difference.isEmpty(), qPrintable(file + u' ' + difference));
    }
}

void TestJsonView::everySampleCutShort()
{
    // Every cut of the small files, some hundreds of each large one.
    for (const QString &file : sampleFiles()) {
        const QByteArray json = contents(file);
        // The division rounds down, so a file under 800 bytes is cut at each length in turn, while
        // one of 40000 bytes moves on by 100.
        const qsizetype step = qMax<qsizetype>(1, json.size() / 400);
        for (qsizetype size = 0; size < json.size(); size += (json.size() - size < 64 ? 1 : step)) {
            // A cut is not assumed to be refused: one that drops only a final newline still holds
            // a whole document. Qt's verdict on the same bytes decides.
            const QString difference = differenceFromQt(json.left(size));
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 cut at %2: %3").arg(file).arg(size).arg(difference)));
        }
    }
}

void TestJsonView::everySampleWithAByteReplaced()
{
    // The small files, fifty places of each.
    const QByteArray bytes = QByteArray("\0\"\\,:}]{ex.\x80\xc3", 13);
    for (const QString &file : sampleFiles()) {
        const QByteArray json = contents(file);
        // Each place costs one parse by the view and one by Qt for each of the replacement bytes,
        // so large files are left out.
        if (json.size() > 16 * 1024)
            continue;
        const qsizetype step = qMax<qsizetype>(1, json.size() / 50);
        for (qsizetype at = 0; at < json.size(); at += step) {
            // The set mixes a NUL, the marks that shape JSON, characters that matter inside
            // numbers and literals, and two bytes that are bad UTF-8 alone: 0x80, a continuation,
            // and 0xc3, a lead.
            for (const char byte : bytes) {
                QByteArray changed = json;
                changed[at] = byte;
                const QString difference = differenceFromQt(changed);
                QVERIFY2(difference.isEmpty(),
                         qPrintable(QStringLiteral("%1, byte %2 at %3: %4").arg(file).arg(int(uchar(byte))).arg(at).arg(difference)));
            }
        }
    }
}

void TestJsonView::madeObjectsReadAlike()
{
    // An object made in memory reads through its compact text as it holds.
    QJsonObject made;
    made.insert(QStringLiteral("text"), QString(QChar(0xd83d)) + QStringLiteral("\n\"x\""));
    made.insert(QStringLiteral("fraction"), 0.1);
    // This is 1152921504606846976, far past int, so toInt(-7) falls back on both sides while
    // toInt64() must give the number itself.
    made.insert(QStringLiteral("large"), qint64(1) << 60);
    made.insert(QStringLiteral("list"), QJsonArray{1, QStringLiteral("two"), QJsonValue::Null, false});
    const JsonView::Document view(made);
    // The leading :: is needed because the variable being declared already hides the function of
    // the same name.
    const QString difference = ::difference(view.root(), made, QStringLiteral("top"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_GUILESS_MAIN(TestJsonView)
#include "tst_jsonview.moc"
