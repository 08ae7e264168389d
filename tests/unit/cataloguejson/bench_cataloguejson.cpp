#include "httpfetch.h"
#include "services/catalogue/cardjson.h"
#include "services/catalogue/listjson.h"
#include "storeservercontrol.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QtTest>

#include <algorithm>

using namespace CatalogueJson;
using namespace StoreService;

namespace {

const QString kTab = QStringLiteral("/store-dist-operaton/getTabDetail/");
// Used twice: as the address requested from the server and as the one handed to the list reader
// with the body.
const QString kListAddress = QStringLiteral("rankApps/downloads?req_page_num=1&max_results=500");

} // namespace

// Reading the store-server stand-in's home page and a 500-application list
// from bytes to records, parse included. Prints the figures; sets no limit.
class BenchCatalogueJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();
    void cleanupTestCase();

private:
    // What a reading leaves, kept past the clock when only the reading counts.
    struct Product
    {
        // readHome fills only the page; readList fills the other three.
        Business_Page page;
        PageTitle_Card title;
        SearchNoResult_Card noResult;
        AppList_Card list;
    };
    using Reader = int (*)(const QByteArray &, Product &);
    // Both readers return the number of records read, or -1 if the parser refuses the body.
    static int readHome(const QByteArray &body, Product &product);
    static int readList(const QByteArray &body, Product &product);
    // Microseconds, the lower quartile of some runs.
    static double measure(Reader reader, const QByteArray &body, bool withDestruction);

    QByteArray m_home;
    QByteArray m_list;
};

int BenchCatalogueJson::readHome(const QByteArray &body, Product &product)
{
    return parseNavInfoTabPageReplyData(body, product.page) ? int(product.page.datas.size()) : -1;
}

int BenchCatalogueJson::readList(const QByteArray &body, Product &product)
{
    return parseAppsListCardReplyData(body, product.title, product.noResult, product.list, kListAddress)
        ? int(product.list.datas.size())
        : -1;
}

void BenchCatalogueJson::initTestCase()
{
    // Lives only as long as this function; the tests need nothing but the two byte arrays.
    StoreServerControl server;
    QVERIFY2(server.start(), qPrintable(server.lastError()));
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);

    // The home page as the stand-in sends it, every card on one page.
    const HttpResult home = httpGet(network, server.url(kTab + QStringLiteral("tab/home?req_page_num=1&max_results=100")));
    QCOMPARE(home.status, 200);
    // A missing field becomes -1 and fails too, so only an explicit 0 shows that the page holds
    // every card.
    QCOMPARE(home.json().value(QStringLiteral("has_next_page")).toInt(-1), 0);
    m_home = home.body;

    // A ranking of all the stand-in's applications, made into 500 distinct ones.
    const HttpResult ranking = httpGet(network, server.url(kTab + kListAddress));
    QCOMPARE(ranking.status, 200);
    QJsonObject reply = ranking.json();
    QJsonArray cards = reply.value(QStringLiteral("datas")).toArray();
    qsizetype at = 0;
    // Looks for the application list card, type 11, which need not come first. A card without a
    // type reads as 0 and is passed over.
    while (at < cards.size() && cards.at(at)[QStringLiteral("card_def")][QStringLiteral("card_type")].toInt() != 11)
        ++at;
    QVERIFY(at < cards.size());
    QJsonObject list = cards.at(at).toObject();
    const QJsonArray known = list.value(QStringLiteral("datas")).toArray();
    QVERIFY(known.size() > 10);
    QJsonArray apps;
    for (int i = 0; i < 500; ++i) {
        // Repeats the known applications in turn. With 40 of them, i = 45 copies number 5 of the
        // array and makes it appid 20045, number 46, with 45 added to its name and package name.
        QJsonObject app = known.at(i % known.size()).toObject();
        const int appid = 20000 + i;
        app.insert(QStringLiteral("appid"), appid);
        app.insert(QStringLiteral("id"), QString::number(appid));
        app.insert(QStringLiteral("number"), i + 1);
        app.insert(QStringLiteral("uri"), QStringLiteral("app/%1").arg(appid));
        app.insert(QStringLiteral("name"), app.value(QStringLiteral("name")).toString() + QStringLiteral(" %1").arg(i));
        app.insert(QStringLiteral("package_name"), app.value(QStringLiteral("package_name")).toString() + QString::number(i));
        apps.append(app);
    }
    list.insert(QStringLiteral("datas"), apps);
    // JSON arrays and objects hand out copies, so the changed list has to be put back into the
    // cards, and the cards into the reply.
    cards.replace(at, list);
    reply.insert(QStringLiteral("datas"), cards);
    m_list = QJsonDocument(reply).toJson(QJsonDocument::Compact); // as the server sends it

    Product product;
    // Tries both readers once before the clock matters, so that no figure comes from a body that
    // was refused or read in part.
    QVERIFY(readHome(m_home, product) > 15);
    QCOMPARE(readList(m_list, product), 500);
    qInfo("home page %lld bytes, application list %lld bytes", qlonglong(m_home.size()), qlonglong(m_list.size()));
}

void BenchCatalogueJson::read_data()
{
    QTest::addColumn<int>("body"); // 0 home page, 1 list

    QTest::newRow("home page") << 0;
    QTest::newRow("500 applications") << 1;
}

void BenchCatalogueJson::read()
{
    QFETCH(int, body);

    const QByteArray &bytes = body == 0 ? m_home : m_list;
    const Reader reader = body == 0 ? readHome : readList;
    // Uses each result, and a reader that fails every time adds -1 per run, which the check after
    // the loop catches.
    int sum = 0;
    QBENCHMARK {
        Product product;
        sum += reader(bytes, product);
    }
    QVERIFY(sum > 0);
}

double BenchCatalogueJson::measure(Reader reader, const QByteArray &body, bool withDestruction)
{
    // The lower quartile shows the cost without the interruptions.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int kRuns = 20; // a sanitizer build's figures say nothing: keep it short
#else
    constexpr int kRuns = 200;
#endif
    QList<qint64> runs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        qint64 elapsed = 0;
        {
            // Built before the clock starts, so its construction is in neither figure. The inner
            // block ends its life at a known point.
            Product product;
            timer.start();
            reader(body, product);
            elapsed = timer.nsecsElapsed();
        }
        // The clock is still running here: a second look at it includes the product's destruction,
        // while `elapsed` was taken before that.
        runs.append(withDestruction ? timer.nsecsElapsed() : elapsed);
    }
    std::sort(runs.begin(), runs.end());
    // Of 200 sorted runs this is index 50, of 20 runs index 5; nanoseconds become microseconds.
    return runs.at(kRuns / 4) / 1000.0;
}

void BenchCatalogueJson::cleanupTestCase()
{
    // Until the records exist, and with their destruction.
    const struct {
        const char *name;
        // Refers to the member arrays without copying them.
        const QByteArray &body;
        Reader reader;
    } cases[] = {{"home page", m_home, readHome}, {"500 applications", m_list, readList}};
    for (const auto &each : cases) {
        // The two figures come from separate series of runs, so their difference is only roughly
        // the cost of destruction.
        qInfo("%s: readers %.0f us (with destruction %.0f us)", each.name, measure(each.reader, each.body, false),
              measure(each.reader, each.body, true));
    }
}

QTEST_GUILESS_MAIN(BenchCatalogueJson)
#include "bench_cataloguejson.moc"
