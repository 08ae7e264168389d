#include "emojifixture.h"
#include "queuedspy.h"

#include "cache/emojidatabase.h"
#include "cache/imagemanager.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

namespace {

// A missing file or a missing key both give an empty string, which is how the tests see that no
// etag was stored.
QString settingsEtag(const QString &folder)
{
    return QSettings(QDir(folder).filePath(QStringLiteral("emojis.conf")), QSettings::IniFormat)
        .value(QStringLiteral("etag"))
        .toString();
}

// Every emoji of the map whose picture is a downloaded file of the folder.
int downloaded(const QList<StoreService::EmojiData> &all, const QString &folder)
{
    // The closing slash keeps a sibling such as "images2" from matching. Built-in pictures have
    // paths like ":/images/01.png", so they never start with this folder and are not counted.
    const QString images = QDir(folder).filePath(QStringLiteral("images")) + QLatin1Char('/');
    return int(std::count_if(all.cbegin(), all.cend(), [&](const StoreService::EmojiData &row) {
        return row.file_path.startsWith(images) && QFileInfo::exists(row.file_path);
    }));
}

// The comparison is case-sensitive, so ids must be given with upper-case digits, as the parser
// returns them. An unknown id gives a default row with empty strings, so the caller's comparison
// fails instead of reading a missing entry.
StoreService::EmojiData find(const QList<StoreService::EmojiData> &all, const QString &id)
{
    for (const StoreService::EmojiData &row : all) {
        if (row.id == id)
            return row;
    }
    return StoreService::EmojiData();
}

} // namespace

// Lets the fault travel through a test data column and QFETCH. The macro has to stand at global
// scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(StoreServerFault)

// The refresh of the catalogue from the store-server stand-in: what a new
// catalogue, an unchanged one and a broken one leave behind, and how its
// pictures arrive.
class TestEmojiRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void aNewCatalogueIsStoredWithItsPictures();
    void anUnchangedCatalogueChangesAndQueuesNothing();
    void aBrokenAnswerPinsNoEtag_data();
    void aBrokenAnswerPinsNoEtag();
    void anInterruptedRefreshKeepsEveryEmojiOffline();
    void aRetriedPictureIsUsed();
    void aPictureGivenUpIsAskedForAtTheNextStart();
    void aRenamedEmojiCarriesItsNewName();
    void parser_data();
    void parser();

private:
    EmojiFixture m_fixture;
};

// A failure here makes Qt Test skip the test functions, and `why` carries the fixture's reason
// into the report.
void TestEmojiRefresh::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

// Runs before each test function and each data row, so a case starts without the folder, faults
// and requests of the one before.
void TestEmojiRefresh::init()
{
    // The last test's pool goes before the stand-in forgets its requests.
    QVERIFY(m_fixture.freshFolder());
    QVERIFY(m_fixture.server().reset());
}

// Follows one first start from the request, through the stored etag, to every picture being in
// place.
void TestEmojiRefresh::aNewCatalogueIsStoredWithItsPictures()
{
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Stored);
    const QList<StoreServerRequest> asked = m_fixture.server().requests(QStringLiteral("emojiDef"));
    QCOMPARE(asked.size(), 1);
    // Presence and value are checked apart, because an empty value alone could also be read from a
    // header that was not sent. With nothing stored yet, the client still sends the header, but
    // empty.
    QVERIFY(asked.first().hasHeader("If-None-Match"));
    QCOMPARE(asked.first().header("If-None-Match"), QByteArray());
    // The double quotes belong to the etag and are stored with it, so it can be sent back
    // unchanged.
    QCOMPARE(settingsEtag(m_fixture.folder()), QStringLiteral("\"emoji-v1\""));

    // Until its picture is on disk each emoji keeps the built-in one.
    QCOMPARE(manager->getAllEmojiDatas().size(), EmojiFixture::kSeedCount);
    // The map is fetched anew at each poll, and the event loop runs in between so that finished
    // downloads can be reported. A copy taken before the loop would never change.
    QTRY_COMPARE_WITH_TIMEOUT(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()), EmojiFixture::kSeedCount,
                              20000);
    // The pool forgets every task once its picture is in (a worker handed its
    // next task before its report arrived once kept tasks for ever).
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.pool()->taskCount(), 0, 20000);
    const StoreService::EmojiData first = find(manager->getAllEmojiDatas(), QStringLiteral("&#1F001;"));
    QCOMPARE(first.toast_en, QStringLiteral("Emoji 1"));
    QVERIFY(first.url.startsWith(m_fixture.server().baseAddress()));
    // The file name follows from the address alone, with a size of (0, 0), so the same address
    // leads to the same file at the next start.
    QCOMPARE(QFileInfo(first.file_path).fileName(), ImageManager::getKeyString(first.url, QSize(0, 0)));
    // That the file exists is not enough: it must also decode as an image.
    QVERIFY(!QImage(first.file_path).isNull());
    // The picture's old path still leads to its id.
    QCOMPARE(manager->unescapeEmojiIdText(QStringLiteral("<img src=\":/images/01.png\" width=\"24\" height=\"24\" />")),
             QStringLiteral("&#1F001;"));
    // In the other direction the tag must name the downloaded file, no longer the built-in
    // picture.
    QCOMPARE(manager->escapeEmojiIdText(QStringLiteral("&#1F001;")),
             EmojiManager::pictureTag(first.file_path));
}

// Starts twice on one folder. The second start sends the etag of the first and must neither alter
// the map nor fetch a picture.
void TestEmojiRefresh::anUnchangedCatalogueChangesAndQueuesNothing()
{
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    // All pictures must be in before the stop, since one still missing would be asked for at the
    // next start and spoil the count of zero below.
    QTRY_COMPARE_WITH_TIMEOUT(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()), EmojiFixture::kSeedCount,
                              20000);
    const QList<StoreService::EmojiData> before = manager->getAllEmojiDatas();
    m_fixture.stop();
    // Empties the record of requests, so the counts below belong to the second start alone.
    QVERIFY(m_fixture.server().clearRequests());

    manager = m_fixture.start();
    QVERIFY(manager);
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Unchanged);
    const QList<StoreServerRequest> asked = m_fixture.server().requests(QStringLiteral("emojiDef"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().header("If-None-Match"), QByteArray("\"emoji-v1\""));
    QCOMPARE(manager->getAllEmojiDatas().size(), before.size());
    // Compared at once, without polling: the files of the first run must already be in the map
    // when the start returns.
    QCOMPARE(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()), EmojiFixture::kSeedCount);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("pictures")).size(), 0);
}

// Each row pairs one way of breaking the catalogue answer with the outcome it must give.
void TestEmojiRefresh::aBrokenAnswerPinsNoEtag_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<EmojiWorker::RefreshOutcome>("outcome");
    const QString route = QStringLiteral("emojiDef");
    const auto failed = EmojiWorker::RefreshOutcome::Failed;
    // Without an ETag, as none is stored yet, the answer counts as unchanged.
    const auto unchanged = EmojiWorker::RefreshOutcome::Unchanged;
    QTest::newRow("failure status") << StoreServerFault::envelopeStatus(route, 500, QStringLiteral("busy")) << failed;
    QTest::newRow("cut body") << StoreServerFault::truncated(route, 40) << failed;
    QTest::newRow("no json, no etag") << StoreServerFault::garbage(route) << unchanged;
    QTest::newRow("no emoji, no etag")
        << StoreServerFault::body(route, R"({"status":200,"desc":"success","datas":[]})") << unchanged;
    QTest::newRow("http error") << StoreServerFault::httpStatus(route, 502) << failed;
    // No answer comes in this row, yet an outcome is expected, so the refresh has to end its own
    // wait.
    QTest::newRow("stall") << StoreServerFault::hang(route) << failed;
}

// Whatever the fault, the built-in catalogue must stay, no picture may be queued and no etag
// stored. A stored etag would let the server answer "unchanged" next time, and the full catalogue
// would not arrive.
void TestEmojiRefresh::aBrokenAnswerPinsNoEtag()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(EmojiWorker::RefreshOutcome, outcome);
    QVERIFY(m_fixture.server().addFault(fault));
    EmojiManager *manager = m_fixture.start(500);
    QVERIFY(manager);
    QCOMPARE(m_fixture.lastOutcome(), outcome);
    QCOMPARE(settingsEtag(m_fixture.folder()), QString());
    const QList<StoreService::EmojiData> all = manager->getAllEmojiDatas();
    QCOMPARE(all.size(), EmojiFixture::kSeedCount);
    // An address in the program's own resources shows that the row is still the built-in one.
    QCOMPARE(find(all, QStringLiteral("&#1F001;")).url, QStringLiteral("qrc:///images/01.png"));
    QCOMPARE(m_fixture.pool()->taskCount(), 0);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("pictures")).size(), 0);
    m_fixture.stop();

    // So the next start asks for the whole catalogue again.
    QVERIFY(m_fixture.server().clearFaults());
    QVERIFY(m_fixture.start());
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Stored);
}

// The first start stores the catalogue but no picture. The second gets a 503 for the catalogue, so
// all it shows comes from stored and built-in data.
void TestEmojiRefresh::anInterruptedRefreshKeepsEveryEmojiOffline()
{
    // The catalogue arrives, its pictures never do.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::hang(QStringLiteral("pictures"))));
    QVERIFY(m_fixture.start());
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Stored);
    // Waits until a picture has been asked for, so the stop cuts off downloads that are under way
    // and not ones that had yet to begin.
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("pictures")));
    m_fixture.stop();

    // The fault on the pictures is still set as well, so none can arrive during the second run
    // either.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::httpStatus(QStringLiteral("emojiDef"), 503)));
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    const QList<StoreService::EmojiData> all = manager->getAllEmojiDatas();
    QCOMPARE(all.size(), EmojiFixture::kSeedCount);
    // The new names, the built-in pictures.
    QCOMPARE(find(all, QStringLiteral("&#1F001;")).toast_en, QStringLiteral("Emoji 1"));
    QCOMPARE(find(all, QStringLiteral("&#1F001;")).file_path, QStringLiteral(":/images/01.png"));
    // Ids and built-in pictures count in step: hexadecimal 67 is 103, so &#1F067; falls back to
    // 103.png just as &#1F001; falls back to 01.png.
    QCOMPARE(manager->escapeEmojiIdText(QStringLiteral("&#1F067;")),
             EmojiManager::pictureTag(QStringLiteral(":/images/103.png")));
}

// One picture fails twice with a 500 and must still end up in the map without a new start.
void TestEmojiRefresh::aRetriedPictureIsUsed()
{
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::httpStatus(QStringLiteral("pictures"), 500).matching(QStringLiteral("emoji-1f001/")).times(2)));
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    QTRY_COMPARE_WITH_TIMEOUT(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()), EmojiFixture::kSeedCount,
                              20000);
    const QList<StoreServerRequest> asked = m_fixture.server().requests(QStringLiteral("pictures"));
    // Two failed tries and one good one make exactly three. A fourth would mean the picture was
    // fetched again after it had arrived.
    QCOMPARE(std::count_if(asked.cbegin(), asked.cend(),
                           [](const StoreServerRequest &r) { return r.path.contains(QLatin1String("emoji-1f001/")); }),
             3);
}

// One picture is answered with a 404 for the whole first run. Its emoji keeps the built-in
// picture, and the next start must ask for that picture only.
void TestEmojiRefresh::aPictureGivenUpIsAskedForAtTheNextStart()
{
    QVERIFY(m_fixture.server().addFault(
        StoreServerFault::httpStatus(QStringLiteral("pictures"), 404).matching(QStringLiteral("emoji-1f002/"))));
    // Connected before the start, so a download given up early cannot be missed.
    QueuedSpy givenUp(m_fixture.pool(), &HttpDownloadManager::sigHttpDownloadGivenUp);
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    QTRY_COMPARE_WITH_TIMEOUT(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()),
                              EmojiFixture::kSeedCount - 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(givenUp.size(), 1, 20000);
    QCOMPARE(find(manager->getAllEmojiDatas(), QStringLiteral("&#1F002;")).file_path, QStringLiteral(":/images/02.png"));
    m_fixture.stop();

    QVERIFY(m_fixture.server().clearFaults());
    QVERIFY(m_fixture.server().clearRequests());
    manager = m_fixture.start();
    QVERIFY(manager);
    // The etag was stored with the catalogue, although a picture was missing. The server therefore
    // reports no change, and the missing picture has to be found from local data.
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Unchanged);
    QTRY_COMPARE_WITH_TIMEOUT(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()), EmojiFixture::kSeedCount,
                              20000);
    // One request only: the other pictures are already on disk.
    QCOMPARE(m_fixture.server().requests(QStringLiteral("pictures")).size(), 1);
}

void TestEmojiRefresh::aRenamedEmojiCarriesItsNewName()
{
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    QTRY_COMPARE_WITH_TIMEOUT(downloaded(manager->getAllEmojiDatas(), m_fixture.folder()), EmojiFixture::kSeedCount,
                              20000);
    // Stopped before the catalogue is altered, so the manager meets both changes together at its
    // next start.
    m_fixture.stop();
    const QString url = m_fixture.server().baseAddress() + QStringLiteral("/pictures/sample/emoji-1f068/48x48.png");
    // Each change gives the catalogue a new etag, so the next refresh goes from v1 straight to v3.
    QCOMPARE(m_fixture.server().changeEmoji({{QStringLiteral("id"), QStringLiteral("&#1F001;")},
                                             {QStringLiteral("toast_en"), QStringLiteral("Beam")}}),
             QStringLiteral("\"emoji-v2\""));
    QCOMPARE(m_fixture.server().changeEmoji({{QStringLiteral("id"), QStringLiteral("&#1F068;")},
                                             {QStringLiteral("url"), url},
                                             {QStringLiteral("toast_en"), QStringLiteral("New")}}),
             QStringLiteral("\"emoji-v3\""));
    QVERIFY(m_fixture.server().clearRequests());

    manager = m_fixture.start();
    QVERIFY(manager);
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Stored);
    // The renamed one keeps its picture at once; the new one comes with its picture.
    QCOMPARE(find(manager->getAllEmojiDatas(), QStringLiteral("&#1F001;")).toast_en, QStringLiteral("Beam"));
    // The new emoji has no built-in picture to show meanwhile, so it joins the map only once its
    // file is there. That is why the size is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(manager->getAllEmojiDatas().size(), EmojiFixture::kSeedCount + 1, 20000);
    QCOMPARE(find(manager->getAllEmojiDatas(), QStringLiteral("&#1F068;")).toast_en, QStringLiteral("New"));
    // Only the new emoji's picture is fetched; a changed name does not cause a download.
    QCOMPARE(m_fixture.server().requests(QStringLiteral("pictures")).size(), 1);
    QCOMPARE(settingsEtag(m_fixture.folder()), QStringLiteral("\"emoji-v3\""));
}

// The status is 0 for an empty body, -1 for a refused one and 1 for an accepted one.
void TestEmojiRefresh::parser_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("empty") << QByteArray("  ") << 0 << QStringList();
    QTest::newRow("not an object") << QByteArray("[1]") << -1 << QStringList();
    // The rows are returned even with a failure status, so a caller must look at the status before
    // using the list.
    QTest::newRow("failure status") << QByteArray(R"({"status":500,"datas":[{"id":"&#1F001;","url":"http://h/a"}]})")
                                    << -1 << QStringList{QStringLiteral("&#1F001;")};
    // Digits are upper-cased before duplicates are looked for, so 1f001 and 1F001 become a single
    // row.
    QTest::newRow("ids upper-cased, first wins")
        << QByteArray(R"({"status":200,"datas":[{"id":"&#1f001;","url":"http://h/a"},{"id":"&#1F001;","url":"http://h/b"}]})")
        << 1 << QStringList{QStringLiteral("&#1F001;")};
    // Of the three rows only the last has both fields. Dropping the others is no error, so the
    // status stays 1.
    QTest::newRow("without id or url dropped")
        << QByteArray(R"({"status":200,"datas":[{"url":"http://h/a"},{"id":"&#1F002;"},{"id":"&#1F003;","url":"http://h/c"}]})")
        << 1 << QStringList{QStringLiteral("&#1F003;")};
    // The whole id must have the right form: "&#1F004;x" begins well but is dropped for its last
    // character. A list left empty this way still counts as accepted.
    QTest::newRow("id of another form dropped")
        << QByteArray(R"({"status":200,"datas":[{"id":"<b>","url":"http://h/a"},{"id":"&#1F004;x","url":"http://h/b"}]})")
        << 1 << QStringList();
}

void TestEmojiRefresh::parser()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QStringList, ids);
    int parsed = 0;
    const QList<StoreService::EmojiData> list = EmojiWorker::parseEmojiInfo(body, parsed);
    QCOMPARE(parsed, status);
    QStringList got;
    for (const StoreService::EmojiData &row : list)
        got.append(row.id);
    QCOMPARE(got, ids);
}

// No GUI application is needed, as QImage can read files without one.
QTEST_GUILESS_MAIN(TestEmojiRefresh)
#include "tst_emojirefresh.moc"
