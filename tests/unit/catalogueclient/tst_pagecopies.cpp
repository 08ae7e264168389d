// The navigation and the page copies on disk, from the first start of the
// client to a change of the system language.
#include "clientfixture.h"
#include "httpfetch.h"

#include "common/utils.h"

#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTest>

class TestPageCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstStartAnswersOnceAndKeepsTheBody();
    void secondStartAnswersFromTheCopyThenTheNetwork();
    void offlineStartKeepsTheCopysAnswer();
    void corruptCopyIsPassedOver();
    void networkOnlyNeverReadsTheCopyButRewritesIt();
    void navigationThatCannotBeKeptIsStillGood();
    void anotherLanguageHasCopiesOfItsOwn();

    void savedPageLiesInItsFolder();
    void pageThatCannotBeSavedIsNoSuccess();
    void pageCopies_data();
    void pageCopies();

private:
    // This run's language folder.
    QString languageDir(const QString &language) const;
    // Follows m_language and not the language of the current client, so it still names the first
    // folder after a test has overridden the language.
    QString navigationCopy() const { return languageDir(m_language) + QStringLiteral("/pages.json"); }
    // The stand-in's raw answer to `pathAndQuery`.
    QByteArray serverBody(const QString &pathAndQuery);
    void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);

    ClientFixture m_fixture;
    QNetworkAccessManager m_network;
    // Set once in initTestCase; the path helpers and serverBody give wrong results before that.
    QString m_language;
};

void TestPageCopies::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    // The client itself is asked for its language, so the expected paths follow its choice on
    // whatever system the test runs. An empty value would make languageDir point at the config
    // location itself.
    m_language = m_fixture.makeClient()->language();
    QVERIFY(!m_language.isEmpty());
}

void TestPageCopies::init()
{
    QVERIFY(m_fixture.server().reset());
    // anotherLanguageHasCopiesOfItsOwn overrides the language and does not undo it. Without
    // default values here, a later client could write to one folder while the test looks in that
    // of m_language.
    Utils::setExternalEnv(StoreService::_Request_Pulic_Header(), false);
    // Takes the folders of all languages away, so a copy left by one test cannot answer in the
    // next.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
}

// Only builds the path and creates nothing: for "de_DE" it gives the config location followed by
// "/de_DE".
QString TestPageCopies::languageDir(const QString &language) const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') + language;
}

QByteArray TestPageCopies::serverBody(const QString &pathAndQuery)
{
    // The language goes along as a header so that the answer is the one a client of this run would
    // get; the tests compare it byte for byte with the file on disk.
    QList<QPair<QByteArray, QByteArray>> headers{{"language", m_language.toUtf8()}};
    return httpGet(m_network, m_fixture.server().url(pathAndQuery), headers).body;
}

void TestPageCopies::writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a QFile for writing creates the file but not its folders, and init has removed them.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestPageCopies::readFile(const QString &path)
{
    // A missing file, a folder and an empty file all read as empty bytes, so the caller cannot
    // tell them apart here.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPageCopies::firstStartAnswersOnceAndKeepsTheBody()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getLeftNavInfoAsyn(true);
    const ClientResult result = m_fixture.waitForResult(id);
    QCOMPARE(result.ret, 1);
    QVERIFY(!result.navigation.tab_defs.isEmpty());
    // Both values are read from Utils and not from the result: a good navigation answer also has
    // to set this shared state.
    QCOMPARE(Utils::tabId(), QStringLiteral("tab/appDetail"));
    QCOMPARE(Utils::templateId(), result.navigation.id);

    // Byte for byte what the server sent.
    QCOMPARE(readFile(navigationCopy()), serverBody(QStringLiteral("/store-dist-operaton/getNavInfo")));
    // The page request acts as a barrier. Once its answer is there, a second navigation answer has
    // had its chance to arrive, and the count below can show that there was just one.
    QVERIFY(m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"))).id != 0);
    QCOMPARE(m_fixture.resultsOf(id).size(), 1);
}

void TestPageCopies::secondStartAnswersFromTheCopyThenTheNetwork()
{
    // The first client is there only to leave a copy on disk for the second.
    QCOMPARE(m_fixture.waitForResult(m_fixture.makeClient()->getLeftNavInfoAsyn(true)).ret, 1);

    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getLeftNavInfoAsyn(true);
    QVERIFY(m_fixture.waitForResults(2));
    // Index 0 must already belong to the second client. Both answers carry the one id of the
    // request, and the copy's answer has to come first.
    QCOMPARE(m_fixture.results().at(0).id, id);
    QCOMPARE(m_fixture.results().at(0).ret, 2);
    QVERIFY(!m_fixture.results().at(0).navigation.tab_defs.isEmpty());
    QCOMPARE(m_fixture.results().at(1).id, id);
    QCOMPARE(m_fixture.results().at(1).ret, 1);
    QCOMPARE(m_fixture.results().at(1).navigation.tab_defs.size(), m_fixture.results().at(0).navigation.tab_defs.size());
}

void TestPageCopies::offlineStartKeepsTheCopysAnswer()
{
    QCOMPARE(m_fixture.waitForResult(m_fixture.makeClient()->getLeftNavInfoAsyn(true)).ret, 1);
    const QByteArray copy = readFile(navigationCopy());

    // Added only after the first client has its copy; earlier, the fault would have hit that
    // client's request and left nothing to read.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::httpStatus(QStringLiteral("navigation"), 503)));
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getLeftNavInfoAsyn(true);
    QVERIFY(m_fixture.waitForResults(2));
    QCOMPARE(m_fixture.results().at(0).ret, 2);
    QCOMPARE(m_fixture.results().at(1).id, id);
    // The failure is reported as a second answer with an empty navigation. It does not withdraw
    // the first answer, and the file must keep its bytes.
    QCOMPARE(m_fixture.results().at(1).ret, 0);
    QVERIFY(m_fixture.results().at(1).navigation.tab_defs.isEmpty());
    QCOMPARE(readFile(navigationCopy()), copy);
}

void TestPageCopies::corruptCopyIsPassedOver()
{
    // The text breaks off inside the "tabs" array, so it cannot be parsed. No answer with ret 2
    // may come from it, and the network's body then replaces it.
    writeFile(navigationCopy(), "{\"status\": 200, \"datas\": {\"tabs\": [");
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getLeftNavInfoAsyn(true);
    QCOMPARE(m_fixture.waitForResult(id).ret, 1);
    QVERIFY(m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"))).id != 0);
    QCOMPARE(m_fixture.resultsOf(id).size(), 1);
    QCOMPARE(readFile(navigationCopy()), serverBody(QStringLiteral("/store-dist-operaton/getNavInfo")));
}

void TestPageCopies::networkOnlyNeverReadsTheCopyButRewritesIt()
{
    // A good copy that differs from the server's answer.
    QByteArray older = serverBody(QStringLiteral("/store-dist-operaton/getNavInfo"));
    // The extra member keeps the JSON valid, so the copy would be good enough for an answer with
    // ret 2 if it were read. It also makes the bytes differ from the server's, so the last
    // comparison proves a rewrite.
    older.replace("\"desc\"", "\"older\": 1, \"desc\"");
    writeFile(navigationCopy(), older);

    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getLeftNavInfoAsyn(false);
    QCOMPARE(m_fixture.waitForResult(id).ret, 1);
    QVERIFY(m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"))).id != 0);
    QCOMPARE(m_fixture.resultsOf(id).size(), 1);
    QCOMPARE(readFile(navigationCopy()), serverBody(QStringLiteral("/store-dist-operaton/getNavInfo")));
}

void TestPageCopies::navigationThatCannotBeKeptIsStillGood()
{
    // A folder where the copy would go: neither read nor written.
    QVERIFY(QDir().mkpath(navigationCopy()));
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const ClientResult result = m_fixture.waitForResult(client->getLeftNavInfoAsyn(true));
    QCOMPARE(result.ret, 1);
    QVERIFY(!result.navigation.tab_defs.isEmpty());
    // The client must not clear the folder away to make room for its file.
    QVERIFY(QFileInfo(navigationCopy()).isDir());
}

void TestPageCopies::anotherLanguageHasCopiesOfItsOwn()
{
    QCOMPARE(m_fixture.waitForResult(m_fixture.makeClient()->getLeftNavInfoAsyn(true)).ret, 1);

    StoreService::_Request_Pulic_Header overrides;
    // Picks a language that surely differs from the run's own: de_DE becomes fr_FR, and any other,
    // such as en_US, becomes de_DE.
    overrides.language = m_language == QLatin1String("de_DE") ? QStringLiteral("fr_FR") : QStringLiteral("de_DE");
    Utils::setExternalEnv(overrides);
    CServicesInterfaceEx *client = m_fixture.makeClient();
    QCOMPARE(client->language(), overrides.language);
    const qulonglong id = client->getLeftNavInfoAsyn(true);
    // The first answer is the network's although a copy for m_language exists: that one must not
    // answer for another language.
    QCOMPARE(m_fixture.waitForResult(id).ret, 1);
    QVERIFY(m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"))).id != 0);
    QCOMPARE(m_fixture.resultsOf(id).size(), 1);
    QVERIFY(QFileInfo(languageDir(overrides.language) + QStringLiteral("/pages.json")).isFile());
    QVERIFY(QFileInfo(navigationCopy()).isFile());
}

void TestPageCopies::savedPageLiesInItsFolder()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getGetNavInfoTabPageAndSaveAsyn(QStringLiteral("tab/update"));
    QVERIFY(m_fixture.waitForResults(2));
    const QString path = languageDir(m_language) + QStringLiteral("/tab/update.json");
    // The "saved" signal with the full path comes before the answer to the request, so a receiver
    // of the answer can already open the file.
    QCOMPARE(m_fixture.results().at(0).signal, QStringLiteral("saved"));
    QCOMPARE(m_fixture.results().at(0).text, path);
    QCOMPARE(m_fixture.results().at(1).id, id);
    QCOMPARE(m_fixture.results().at(1).ret, 1);
    QCOMPARE(readFile(path),
             serverBody(QStringLiteral("/store-dist-operaton/getTabDetail/tab/update?req_page_num=1&max_results=50")));

    const ClientResult copy = m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(QStringLiteral("tab/update")));
    QCOMPARE(copy.ret, 1);
    QCOMPARE(copy.text, QStringLiteral("tab/update"));
    QCOMPARE(copy.page.datas.size(), m_fixture.results().at(1).page.datas.size());
}

void TestPageCopies::pageThatCannotBeSavedIsNoSuccess()
{
    // A folder with the file's name makes writing impossible, while the server still answers
    // normally; the -1 therefore comes from the saving.
    QVERIFY(QDir().mkpath(languageDir(m_language) + QStringLiteral("/tab/manager.json")));
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const qulonglong id = client->getGetNavInfoTabPageAndSaveAsyn(QStringLiteral("tab/manager"));
    QCOMPARE(m_fixture.waitForResult(id).ret, -1);
    QCOMPARE(m_fixture.results().size(), 1); // no "saved" before it
}

void TestPageCopies::pageCopies_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("file");  // below the language folder; empty: none
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("ret");

    // One card is enough to make datas non-empty, which pageCopies expects of a successful read.
    const QByteArray page = R"({"status":200,"desc":"success","datas":[{"card_def":{"card_type":14},"datas":[]}]})";
    QTest::newRow("never saved") << "tab/update" << "" << QByteArray() << -1;
    QTest::newRow("saved") << "tab/update" << "tab/update.json" << page << 1;
    QTest::newRow("unparsable") << "tab/update" << "tab/update.json" << QByteArray("{\"status\":") << -1;
    QTest::newRow("envelope refused") << "tab/update" << "tab/update.json"
                                      << QByteArray(R"({"status":500,"desc":"x"})") << -1;
    // Writing "tab.json/x" creates a folder called tab.json, which is what the uri "tab" then
    // finds in place of a file.
    QTest::newRow("a folder of that name") << "tab" << "tab.json/x" << page << -1;
    // The file exists and holds a good page, one level above the language folder, so -1 shows that
    // the uri itself is refused.
    QTest::newRow("outside the language folder") << "../pages" << "../pages.json" << page << -1;
}

void TestPageCopies::pageCopies()
{
    QFETCH(QString, uri);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, ret);

    if (!file.isEmpty())
        writeFile(languageDir(m_language) + QLatin1Char('/') + file, bytes);
    CServicesInterfaceEx *client = m_fixture.makeClient();
    const ClientResult result = m_fixture.waitForResult(client->getLocalJsonPageDataAsyn(uri));
    QCOMPARE(result.ret, ret);
    QCOMPARE(result.text, uri);
    // Page data must be there exactly when ret is 1; a failed read may not hand out part of a
    // page.
    QCOMPARE(result.page.datas.isEmpty(), ret != 1);
    // A local read must not fall back to the network, not even when the copy is missing or bad.
    QVERIFY(m_fixture.server().requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestPageCopies)
#include "tst_pagecopies.moc"
