/*
 * Feeds start links and bare JSON records to the Utils parser and checks the page address, the
 * identity overrides and the warnings that come out. The link tests go through
 * getUrlFromOutWebParam, which splits off the "env=" parts, while overrideFields calls the record
 * parser directly. The overrides are process-wide state, so cleanup resets them after each test
 * row. The last two tests look at the state while parsing still runs, once from a message handler
 * and once from other threads.
 */
#include "common/csingleton.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "messagecapture.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// Joins the payload as it stands, without percent-encoding it, so each row decides for itself
// which characters arrive raw and which encoded.
QString link(const QString &payload)
{
    return QLatin1String(Utils::kClientLinkPrefix) + payload;
}

// What the overrides looked like while a warning of the link's parsing was logged.
struct SeenWhileParsing
{
    // The defaults are the opposite of what the test expects, so a handler that never ran fails
    // the checks instead of passing them.
    bool flag = true;
    QString region = QStringLiteral("unset");
};
// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry captured state.
SeenWhileParsing s_seen;
QtMessageHandler s_previousHandler = nullptr;

// Qt calls the handler inside the logging call, on the thread that logs. The values read here are
// therefore those in force halfway through the parsing, before getUrlFromOutWebParam has returned.
void recordOverridesOnWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Parse external env failed:"))) {
        s_seen.flag = Utils::isExternalEnvSet();
        s_seen.region = Utils::externalEnvInForce().region;
    }
    // Still null for a message logged between installing this handler and storing the pointer that
    // the installation returns.
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

} // namespace

// Start links: the page address and the "env=" identity overrides.
class TestLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void startLink_data();
    void startLink();
    void overrideFields_data();
    void overrideFields();
    void hardwareOverridesReachTheStore();
    void flagWaitsForTheWholeRecord();
    void readersSeeNoneOrAll();
};

// QtTest runs this after each data row, also when a check in the row failed, so one row's
// overrides cannot satisfy the next row's checks.
void TestLinks::cleanup()
{
    Utils::setExternalEnv({}, false);
}

// An empty region column means that no override takes effect. The overrides column is kept apart
// from it because a part that applies nothing still sets the flag.
void TestLinks::startLink_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("overrides");
    QTest::addColumn<QString>("region");

    const QString env = QStringLiteral("env={\"region\":\"JP\"}");
    QTest::newRow("encoded address") << link(QStringLiteral("tab%2Fupdate")) << QStringLiteral("tab/update") << false
                                     << QString();
    QTest::newRow("address and env") << link(QStringLiteral("tab/update&") + env) << QStringLiteral("tab/update")
                                     << true << QStringLiteral("JP");
    QTest::newRow("env first") << link(env + QStringLiteral("&tab/update")) << QStringLiteral("tab/update") << true
                               << QStringLiteral("JP");
    // Parts are divided at raw ampersands before decoding. The "%26" here is still encoded at that
    // point, so "q=a%26b" stays whole and becomes "q=a&b"; decoding first would cut the address at
    // "q=a".
    QTest::newRow("encoded ampersand stays in the address")
        << link(QStringLiteral("tab%2Fsearch%3Fq%3Da%26b&") + env) << QStringLiteral("tab/search?q=a&b") << true
        << QStringLiteral("JP");
    QTest::newRow("encoded ampersand without env") << link(QStringLiteral("tab%2Fsearch%3Fq%3Da%26b"))
                                                   << QStringLiteral("tab/search?q=a&b") << false << QString();
    // Without an "env=" part the payload is one address, raw ampersands included, so "&b=c" is not
    // taken for a second part.
    QTest::newRow("raw ampersand without env") << link(QStringLiteral("tab/search?q=a&b=c"))
                                               << QStringLiteral("tab/search?q=a&b=c") << false << QString();
    // The same order matters inside the record: "J%26P" has to reach the JSON parser as "J&P" and
    // not be cut in two.
    QTest::newRow("encoded env object") << link(QStringLiteral("tab/x&env=%7B%22region%22%3A%22J%26P%22%7D"))
                                        << QStringLiteral("tab/x") << true << QStringLiteral("J&P");
    QTest::newRow("env only") << link(env) << QString() << true << QStringLiteral("JP");
    // The double ampersand leaves an empty part, which must not count as an address. Of the two
    // real ones, "tab/b" replaces "tab/a".
    QTest::newRow("later address wins") << link(QStringLiteral("tab/a&") + env + QStringLiteral("&&tab/b"))
                                        << QStringLiteral("tab/b") << true << QStringLiteral("JP");
    // "%20%20" decodes to two blanks. Since a later address wins, taking this part as one would
    // replace "tab/a" with blanks.
    QTest::newRow("blank parts skipped") << link(QStringLiteral("tab/a&%20%20&") + env) << QStringLiteral("tab/a")
                                         << true << QStringLiteral("JP");
    QTest::newRow("rich-text link with type and url")
        << link(QStringLiteral("type=1&url=https%3A%2F%2Fexample.org%2Fa")) << QStringLiteral("type=1&url=https://example.org/a")
        << false << QString();
    QTest::newRow("missing url part") << link(QStringLiteral("type=2")) << QStringLiteral("type=2") << false << QString();
    QTest::newRow("empty payload") << link(QString()) << QString() << false << QString();
    QTest::newRow("other scheme") << QStringLiteral("https://orvane-home-wareloft-client?tab/update") << QString()
                                  << false << QString();
    // The prefix is compared with regard to letter case, so this argument gives an empty address,
    // just as a foreign scheme does.
    QTest::newRow("scheme in capitals") << QStringLiteral("WARELOFT://orvane-home-wareloft-client?tab/update")
                                        << QString() << false << QString();
    QTest::newRow("link not at the start") << QStringLiteral("x wareloft://orvane-home-wareloft-client?tab/update")
                                           << QString() << false << QString();
    QTest::newRow("plain page address") << QStringLiteral("tab/update") << QString() << false << QString();
    // An "env=" part that applies nothing sets the flag, but nothing is in force to announce.
    QTest::newRow("malformed env") << link(QStringLiteral("tab/a&env={\"region\":")) << QStringLiteral("tab/a")
                                   << true << QString();
    QTest::newRow("env without known keys") << link(QStringLiteral("tab/a&env={\"colour\":\"red\"}"))
                                            << QStringLiteral("tab/a") << true << QString();
    QTest::newRow("empty env") << link(QStringLiteral("tab/a&env=")) << QStringLiteral("tab/a") << true << QString();
}

// Each row checks both the returned address and the state left behind in Utils, then accounts for
// the warnings that were logged on the way.
void TestLinks::startLink()
{
    QFETCH(QString, argument);
    QFETCH(QString, address);
    QFETCH(bool, overrides);
    QFETCH(QString, region);
    // Has to exist before the link is read, because the warnings counted below are logged during
    // that call.
    MessageCapture capture;
    QCOMPARE(Utils::getUrlFromOutWebParam(argument), address);
    QCOMPARE(Utils::isExternalEnvSet(), overrides);
    QCOMPARE(Utils::externalEnv().region, region);
    // Announced only when the link's values are in force.
    const bool applied = !region.isEmpty();
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Identity overrides from the start link are active")),
             applied ? 1 : 0);
    const int malformed = capture.count(QtWarningMsg, kCategory, QStringLiteral("Parse external env failed:"));
    QCOMPARE(malformed, QTest::currentDataTag() == QByteArray("malformed env") ? 1 : 0);
    // The total must equal the two counts above, so an unexpected warning in this category fails
    // the row: one for "address and env", one for "malformed env", none for "empty env".
    QCOMPARE(capture.texts(QtWarningMsg, kCategory).size(), (applied ? 1 : 0) + malformed);
    if (applied)
        QCOMPARE(Utils::systemRegion(), region);
}

// Lists the expected fields in the order in which overrideFields gathers them, since the string
// lists are compared position by position.
void TestLinks::overrideFields_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("fields"); // name=value of every non-empty field
    QTest::addColumn<bool>("warned");

    // "token" and "mac" are in the input but missing from the expected list: a link may not
    // override them. The key "supFeatures" fills the field supfeatures.
    QTest::newRow("every key") << QStringLiteral(
        R"({"arch":"a","mode":"m","platform":"p","region":"r","language":"l","baseline_version":"bv",)"
        R"("baseline_main_version":"bmv","os_build":"ob","motherboard":"mb","cpu_clip":"cc","iswayland":"1",)"
        R"("supFeatures":"sf","token":"t","mac":"x"})")
                               << QStringList{QStringLiteral("arch=a"), QStringLiteral("mode=m"),
                                              QStringLiteral("platform=p"), QStringLiteral("region=r"),
                                              QStringLiteral("language=l"), QStringLiteral("baseline_version=bv"),
                                              QStringLiteral("baseline_main_version=bmv"), QStringLiteral("os_build=ob"),
                                              QStringLiteral("motherboard=mb"), QStringLiteral("cpu_clip=cc"),
                                              QStringLiteral("iswayland=1"), QStringLiteral("supfeatures=sf")}
                               << false;
    // Values that are not strings are passed over without a warning; the record itself is
    // well-formed, so iswayland stays empty instead of becoming "1".
    QTest::newRow("number is no override") << QStringLiteral(R"({"iswayland":1,"arch":true})") << QStringList()
                                           << false;
    QTest::newRow("value holding env=") << QStringLiteral(R"({"os_build":"env=1"})")
                                        << QStringList{QStringLiteral("os_build=env=1")} << false;
    QTest::newRow("malformed") << QStringLiteral("{\"region\":") << QStringList() << true;
    // Valid JSON, but an array has no keys to read, so it is reported like malformed text. The
    // blank text in the next row counts as no record and stays silent.
    QTest::newRow("not an object") << QStringLiteral("[\"region\"]") << QStringList() << true;
    QTest::newRow("blank") << QStringLiteral("   ") << QStringList() << false;
}

void TestLinks::overrideFields()
{
    QFETCH(QString, json);
    QFETCH(QStringList, fields);
    QFETCH(bool, warned);
    MessageCapture capture;
    Utils::parseExternalEnv(json);
    const StoreService::_Request_Pulic_Header e = Utils::externalEnv();
    // Includes token and mac, which no row expects, so that a value leaking into them shows up as
    // an extra entry.
    const QList<QPair<const char *, QString>> all{
        {"arch", e.arch}, {"mode", e.mode}, {"platform", e.platform}, {"region", e.region},
        {"language", e.language}, {"baseline_version", e.baseline_version},
        {"baseline_main_version", e.baseline_main_version}, {"os_build", e.os_build},
        {"motherboard", e.motherboard}, {"cpu_clip", e.cpu_clip}, {"iswayland", e.iswayland},
        {"supfeatures", e.supfeatures}, {"token", e.token}, {"mac", e.mac}};
    QStringList set;
    for (const auto &field : all) {
        if (!field.second.isEmpty())
            set.append(QLatin1String(field.first) + QLatin1Char('=') + field.second);
    }
    QCOMPARE(set, fields);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Parse external env failed:")), warned ? 1 : 0);
}

// Follows two overrides from the link into the shared hardware store, whose getters must return
// them in place of the values set before.
void TestLinks::hardwareOverridesReachTheStore()
{
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    // Real values go in first, so the later checks show an override replacing something and not
    // merely filling a gap.
    storer->setCpuInfo(CpuInfo(QStringLiteral(R"({"modelName": "real cpu"})")));
    storer->setBoardInfo(BoardInfo(QStringLiteral(R"({"board_name": "real board"})")));
    QCOMPARE(Utils::getUrlFromOutWebParam(link(QStringLiteral(R"(tab/a&env={"cpu_clip":"K9","motherboard":"B2"})"))),
             QStringLiteral("tab/a"));
    QCOMPARE(storer->getCpuInfo().modelName, QStringLiteral("K9"));
    QCOMPARE(storer->getBoardInfo().board_name, QStringLiteral("B2"));
    // Passes the same record back with the flag off. The overrides are then no longer in force,
    // and "K9" has to come from what the store kept.
    Utils::setExternalEnv(Utils::externalEnv(), false);
    QCOMPARE(storer->getCpuInfo().modelName, QStringLiteral("K9")); // an override once read stays stored
}

// Uses the parser's own warning as a probe: the first part has been read and the second has just
// failed when the handler looks at the overrides.
void TestLinks::flagWaitsForTheWholeRecord()
{
    // The malformed second part is read after the first part's region.
    s_seen = SeenWhileParsing();
    s_previousHandler = qInstallMessageHandler(&recordOverridesOnWarning);
    const QString address = Utils::getUrlFromOutWebParam(
        link(QStringLiteral(R"(tab/a&env={"region":"JP"}&env={"arch":)")));
    // Put back before the checks, because a failing QCOMPARE returns from the function and would
    // leave the handler installed for later tests.
    qInstallMessageHandler(s_previousHandler);
    QCOMPARE(address, QStringLiteral("tab/a"));
    // False here also proves that the handler ran, as the default is true. The region of the first
    // part must not be visible yet either.
    QVERIFY(!s_seen.flag);
    QCOMPARE(s_seen.region, QString());
    QVERIFY(Utils::isExternalEnvSet());
    // The broken second part does not discard the first: once the call returns, "JP" is in force.
    QCOMPARE(Utils::externalEnvInForce().region, QStringLiteral("JP"));
}

void TestLinks::readersSeeNoneOrAll()
{
    // Worker threads ask for the identity while the start link is read.
    constexpr int kReaders = 4;
    // Bounds the loop, so a reader that never sees the overrides ends and lowers sawOverrides
    // instead of hanging the test.
    constexpr int kMaxReads = 2000000;
    std::atomic<bool> go{false};
    std::atomic<int> torn{0};
    std::atomic<int> sawOverrides{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            // Holds the readers back until the thread that parses the link is ready, so that their
            // reads overlap with it.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kMaxReads; ++i) {
                // The flag is read before the record. In the other order the overrides could
                // appear between the two reads, and an empty record with a set flag would be
                // counted wrongly as torn.
                const bool flag = Utils::isExternalEnvSet();
                const StoreService::_Request_Pulic_Header env = Utils::externalEnvInForce();
                const bool none = env.arch.isEmpty() && env.region.isEmpty() && env.os_build.isEmpty();
                const bool all = env.arch == QLatin1String("sw64") && env.region == QLatin1String("JP")
                    && env.os_build == QLatin1String("42");
                // Torn means a partly filled record, such as arch "sw64" with an empty region, or
                // a set flag with nothing behind it. A clear flag followed by a full record is
                // allowed.
                if ((!none && !all) || (flag && none))
                    torn.fetch_add(1);
                if (all) {
                    // The reader stops after its first full record, so it adds at most one and the
                    // final count can be compared with kReaders.
                    sawOverrides.fetch_add(1);
                    return;
                }
            }
        });
    }
    go.store(true);
    // The fields are spread over two "env=" parts, so publishing after each part would expose a
    // record with arch alone.
    Utils::getUrlFromOutWebParam(
        link(QStringLiteral(R"(tab/a&env={"arch":"sw64"}&env={"region":"JP","os_build":"42"})")));
    // The threads use local variables by reference and must end before the function does. The
    // checks come afterwards because an early return with joinable threads would terminate the
    // process.
    for (std::thread &reader : readers)
        reader.join();
    QCOMPARE(torn.load(), 0);
    QCOMPARE(sawOverrides.load(), kReaders);
}

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
