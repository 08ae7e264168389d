/*
 * Checks ImageManager both as a store of picture files and as the gate in front of the downloads.
 * A test makes a cache over its own folder, asks through downloadImageUrl or loadLocalImage, and
 * waits while CacheRecord gathers the answers from the event loop. It then compares them with the
 * cache's entry, the file on disk and the number of requests the server saw. Folder and request
 * log start empty for each test and data row, so those numbers are exact. A second cache over the
 * same folder plays a restart of the program.
 */
#include "picturefixture.h"

#include "messagecapture.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
// Not square on purpose: asked for at 64 by 64 it becomes 640 * 64 / 400 = 102.4, so 102 wide and
// 64 high. That shows the proportions are kept and the asked square is covered.
const QString kIcon = QStringLiteral("/pictures/sample/photo/640x400.png");

// Replaces the content and keeps the name, so the cache still finds a file where it expects one.
// An empty array succeeds too, since write returns 0 and the size is 0. The file is closed on
// return, so buffered bytes are written out before the cache looks.
bool overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// The picture cache over a folder of its own and a pool of its own, against
// the store-server stand-in: file names, answers from disk and after a
// download, repair of lost files, one download per picture, and the
// addresses it refuses.
class TestPictureCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keyNamesSizeHashAndSuffix_data();
    void keyNamesSizeHashAndSuffix();
    void keysOfDifferentAddressesDiffer_data();
    void keysOfDifferentAddressesDiffer();

    void eachSizeIsAFileOfItsOwn();
    void aRestartAnswersFromDisk();
    void aLostFileIsDownloadedAgain_data();
    void aLostFileIsDownloadedAgain();
    void twoRequestsAreOneDownload();
    void aGivenUpPictureIsDownloadedWhenAskedAgain();
    void resourcesAndLocalFiles();
    void refusedAddresses_data();
    void refusedAddresses();

private:
    // A cache over `folder`, with a pool of its own; its answers go to m_answers.
    ImageManager *makeCache(const QString &folder);
    bool waitForAnswers(int count);

    PictureFixture m_fixture;
    QString m_folder;
    // Replaced by makeCache, so a pointer it returned earlier is dangling after the next call.
    std::unique_ptr<ImageManager> m_cache;
    std::unique_ptr<CacheRecord> m_answers;
};

void TestPictureCache::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

// Runs before each test and each data row. The log of requests has to start empty because many
// tests ask for the same picture and count its requests.
void TestPictureCache::init()
{
    QVERIFY(m_fixture.server().reset());
    // The data tag keeps the rows of one test apart: the row "deleted" of
    // aLostFileIsDownloadedAgain gets the folder aLostFileIsDownloadedAgaindeleted. Without it a
    // row would find the pictures of the row before. A test without data has no tag and uses its
    // name alone.
    m_folder = m_fixture.folder(QString::fromLatin1(QTest::currentTestFunction()) +
                                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
}

// Also runs after a failed test, so no cache outlives the test that made it.
void TestPictureCache::cleanup()
{
    m_answers.reset();
    m_cache.reset();
}

// Makes a cache that has yet to answer anything, with an empty record that follows it before the
// first request can be made. Called twice with one folder, it acts as a restart.
ImageManager *TestPictureCache::makeCache(const QString &folder)
{
    // The old cache is destroyed first. Assigning the new one directly would construct it while
    // the old one still existed, and two caches would share the folder for a moment.
    m_answers.reset();
    m_cache.reset();
    // release() gives the pool to the cache as a plain pointer; nothing in this class deletes it.
    m_cache = std::make_unique<ImageManager>(folder, PictureFixture::makePool(folder).release());
    m_answers = std::make_unique<CacheRecord>();
    m_answers->follow(m_cache.get());
    return m_cache.get();
}

// Counts all answers since the last makeCache or clear, not just new ones: a test that has one and
// expects another passes 2. More answers than asked for also satisfy it, and false means ten
// seconds went by. The wait processes events, without which no queued answer would be recorded.
bool TestPictureCache::waitForAnswers(int count)
{
    return QTest::qWaitFor([this, count] { return m_answers->answers.size() >= count; }, 10000);
}

void TestPictureCache::keyNamesSizeHashAndSuffix_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("size first, suffix last") << "https://cdn.example/a/b.png" << QSize(64, 64) << "64_64_" << ".png";
    QTest::newRow("width before height") << "https://cdn.example/a/b.png" << QSize(128, 72) << "128_72_" << ".png";
    // The slash in the query must not be taken for part of the path, or the suffix of b.JPG would
    // be lost.
    QTest::newRow("suffix lower case, query left out")
        << "https://cdn.example/a/b.JPG?width=1&x=a/b" << QSize(1, 2) << "1_2_" << ".jpg";
    QTest::newRow("no suffix") << "https://cdn.example/pictures/17" << QSize(0, 0) << "0_0_" << "";
    QTest::newRow("a dot in a folder only") << "https://cdn.example/v1.2/picture" << QSize(0, 0) << "0_0_" << "";
    QTest::newRow("a long suffix left out") << "https://cdn.example/a.verylongsuffix" << QSize(8, 8) << "8_8_" << "";
    QTest::newRow("a suffix of odd characters left out") << "https://cdn.example/a.p%20g" << QSize(8, 8) << "8_8_" << "";
    // Over 5000 characters of address still give a short name: 6 for "64_64_", 64 for the hash and
    // 5 for ".webp", 75 in all.
    QTest::newRow("a very long address")
        << QStringLiteral("https://cdn.example/%1.webp").arg(QString(5000, QLatin1Char('x'))) << QSize(64, 64) << "64_64_"
        << ".webp";
}

void TestPictureCache::keyNamesSizeHashAndSuffix()
{
    QFETCH(QString, url);
    QFETCH(QSize, size);
    QFETCH(QString, start);
    QFETCH(QString, suffix);

    const QString key = ImageManager::getKeyString(url, size);
    QVERIFY2(key.startsWith(start), qPrintable(key));
    QVERIFY2(key.endsWith(suffix), qPrintable(key));
    // Whatever lies between the expected start and end must be the hash. With an empty suffix
    // endsWith holds for any key, so it is the length of 64 that exposes a suffix wrongly kept.
    const QString hash = key.mid(start.size(), key.size() - start.size() - suffix.size());
    QCOMPARE(hash.size(), 64);
    QVERIFY(std::all_of(hash.cbegin(), hash.cend(), [](QChar c) { return c.isDigit() || (c >= 'a' && c <= 'f'); }));
    // Common file systems allow a name 255 bytes; the key has to stay well below that however long
    // the address is.
    QVERIFY(key.size() <= 100);
    // The key must be repeatable, since after a restart a picture is found again only by computing
    // its name anew.
    QCOMPARE(ImageManager::getKeyString(url, size), key);
}

void TestPictureCache::keysOfDifferentAddressesDiffer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Addresses that are the same once ":", "/", "?" and the like are dropped.
    QTest::newRow("a colon") << "https://cdn.example/a:b.png" << "https://cdn.example/ab.png";
    QTest::newRow("a slash") << "https://cdn.example/a/b.png" << "https://cdn.example/ab.png";
    QTest::newRow("a query mark") << "https://cdn.example/a.png?b" << "https://cdn.example/a.pngb";
    // These last two pairs differ in letters and not in punctuation. A key taken from a
    // lower-cased address would make the final pair equal.
    QTest::newRow("the scheme") << "http://cdn.example/a.png" << "https://cdn.example/a.png";
    QTest::newRow("letter case") << "https://cdn.example/A.png" << "https://cdn.example/a.png";
}

void TestPictureCache::keysOfDifferentAddressesDiffer()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QVERIFY(ImageManager::getKeyString(first, QSize(64, 64)) != ImageManager::getKeyString(second, QSize(64, 64)));
}

void TestPictureCache::eachSizeIsAFileOfItsOwn()
{
    ImageManager *cache = makeCache(m_folder);
    const QString url = m_fixture.address(kIcon);
    // Both requests are made before any answer can arrive, so two downloads of one address are
    // under way that differ in size only.
    cache->downloadImageUrl(url, QSize(64, 64));
    cache->downloadImageUrl(url, QSize(128, 128));
    QVERIFY(waitForAnswers(2));

    // Each finished download updates the entry of its own size.
    for (const QSize size : {QSize(64, 64), QSize(128, 128)}) {
        ImageManager::CacheData entry;
        QVERIFY(cache->isLocalCache(url, size, entry));
        QCOMPARE(entry.url, url);
        QCOMPARE(entry.key, ImageManager::getKeyString(url, size));
        QCOMPARE(entry.path, m_folder + QLatin1Char('/') + entry.key);
        QVERIFY(QFileInfo(entry.path).isFile());
        bool answered = false;
        // The two answers may come in either order, so they are matched by size and not by
        // position.
        for (const CacheRecord::Answer &answer : m_answers->answersOf(url)) {
            if (answer.size == size) {
                QCOMPARE(answer.path, entry.path);
                // Only the height is compared: at 128 high the width works out at 204.8, and the
                // test does not depend on how that is rounded.
                QCOMPARE(answer.image.height(), size.height());
                answered = true;
            }
        }
        QVERIFY(answered);
    }
    QCOMPARE(m_fixture.requestsFor(kIcon), 2);
}

void TestPictureCache::aRestartAnswersFromDisk()
{
    const QString url = m_fixture.address(kIcon);
    makeCache(m_folder)->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(waitForAnswers(1));
    // Copied now, because the second makeCache throws away this record together with the first
    // cache.
    const QString path = m_answers->answers.first().path;
    QCOMPARE(m_fixture.requestsFor(kIcon), 1);

    // The next run lists the folder when it starts.
    ImageManager *cache = makeCache(m_folder);
    cache->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(waitForAnswers(1));
    const CacheRecord::Answer answer = m_answers->answers.first();
    QCOMPARE(answer.url, url);
    QCOMPARE(answer.size, QSize(64, 64));
    QCOMPARE(answer.path, path);
    QCOMPARE(answer.image.size(), QSize(102, 64));
    // An entry found by listing the folder cannot know its address, since the file name holds only
    // a hash of it. The empty url below therefore tells it from an entry made by a download.
    ImageManager::CacheData entry;
    QVERIFY(cache->isLocalCache(url, QSize(64, 64), entry));
    QCOMPARE(entry.url, QString()); // found on disk
    QCOMPARE(m_fixture.requestsFor(kIcon), 1);
    QVERIFY(!cache->isDownloading(url, QSize(64, 64), entry));
}

void TestPictureCache::aLostFileIsDownloadedAgain_data()
{
    QTest::addColumn<QByteArray>("content"); // what the file holds then; null: it is deleted
    QTest::addColumn<bool>("restart");

    QTest::newRow("deleted") << QByteArray() << false;
    QTest::newRow("no picture any more") << QByteArray("this was a picture") << false;
    // QByteArray("") is empty but not null, which keeps this row apart from the deleted one.
    QTest::newRow("emptied") << QByteArray("") << false;
    QTest::newRow("no picture at the next start") << QByteArray("this was a picture") << true;
}

// Downloads a picture, spoils or deletes its file, and asks again. The cache must notice that the
// file no longer gives a picture and fetch it anew under the same name.
void TestPictureCache::aLostFileIsDownloadedAgain()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, restart);

    const QString url = m_fixture.address(kIcon);
    ImageManager *cache = makeCache(m_folder);
    cache->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(waitForAnswers(1));
    const QString path = m_answers->answers.first().path;
    if (content.isNull())
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(overwrite(path, content));
    if (restart)
        cache = makeCache(m_folder);
    // Without this the wait below would end at once on the first answer. After a restart the list
    // is already empty.
    m_answers->answers.clear();

    cache->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(waitForAnswers(1));
    const CacheRecord::Answer answer = m_answers->answers.first();
    QCOMPARE(answer.path, path);
    QCOMPARE(answer.image.size(), QSize(102, 64));
    // One request for the first download and one for the repair. Loading the file afterwards shows
    // that the picture was written back and not only delivered.
    QCOMPARE(m_fixture.requestsFor(kIcon), 2);
    QImage stored;
    QVERIFY(stored.load(path));
}

void TestPictureCache::twoRequestsAreOneDownload()
{
    ImageManager *cache = makeCache(m_folder);
    const QString url = m_fixture.address(kIcon);
    // Held back, so that the second request meets the first one's download.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::held(QStringLiteral("pictures")).matching(kIcon)));
    cache->downloadImageUrl(url, QSize(64, 64));
    cache->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("pictures")));
    QCOMPARE(m_fixture.server().release(), 1);
    QVERIFY(waitForAnswers(1));
    ImageManager::CacheData entry;
    QVERIFY(!cache->isDownloading(url, QSize(64, 64), entry));
    // Once more for good measure: from disk now.
    cache->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(waitForAnswers(2));
    // The wait accepts more than two, so the exact number is checked: one answer for the two
    // joined requests together and one for the request served from disk.
    QCOMPARE(m_answers->answers.size(), 2);
    QCOMPARE(m_fixture.requestsFor(kIcon), 1);
}

void TestPictureCache::aGivenUpPictureIsDownloadedWhenAskedAgain()
{
    ImageManager *cache = makeCache(m_folder);
    // Giving up is seen here in the pool's signal, because the cache itself sends no answer for
    // it. The record is local and ends before cleanup destroys the cache.
    PoolRecord pool;
    pool.follow(cache->downloadManager());
    const QString path = QStringLiteral("/pictures/special/broken/a.png");
    const QString url = m_fixture.address(path);
    cache->downloadImageUrl(url, QSize(64, 64));
    QTRY_COMPARE_WITH_TIMEOUT(pool.givenUp.size(), 1, 10000);
    ImageManager::CacheData entry;
    // Polled, since the cache may hear of the failure later than the record does. Asking while the
    // download still counted as running would join it instead of starting another.
    QTRY_VERIFY(!cache->isDownloading(url, QSize(64, 64), entry));

    cache->downloadImageUrl(url, QSize(64, 64));
    QTRY_COMPARE_WITH_TIMEOUT(pool.givenUp.size(), 2, 10000);
    // Six tries for each of the two requests. A smaller number would mean that the second request
    // did not get its full set of tries.
    QCOMPARE(m_fixture.requestsFor(path), 12);
    QVERIFY(m_answers->answers.isEmpty());
}

void TestPictureCache::resourcesAndLocalFiles()
{
    ImageManager *cache = makeCache(m_folder);
    const QString resource = QStringLiteral(":/images/error.svg");
    const QString local = m_folder + QStringLiteral("/local.png");
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(local));

    cache->downloadImageUrl(QString(), QSize(64, 64)); // no answer at all
    cache->downloadImageUrl(resource, QSize(64, 64));
    cache->loadLocalImage(local, QSize(64, 64));
    // Unlike the empty address, a missing local file is answered, with its path and a null image.
    // Four calls therefore give three answers.
    cache->loadLocalImage(m_folder + QStringLiteral("/none.png"), QSize(64, 64));
    QVERIFY(waitForAnswers(3));
    // Read by position below, so the answers have to come in the order of the calls.
    const QList<CacheRecord::Answer> answers = m_answers->answers;
    QCOMPARE(answers.at(0).url, resource);
    QCOMPARE(answers.at(0).path, resource);
    QVERIFY(!answers.at(0).image.isNull());
    QCOMPARE(answers.at(1).path, local);
    // A local file comes back at its own 30 by 20, although 64 by 64 was asked for.
    QCOMPARE(answers.at(1).image.size(), QSize(30, 20));
    QCOMPARE(answers.at(2).path, m_folder + QStringLiteral("/none.png"));
    QVERIFY(answers.at(2).image.isNull());
    QVERIFY(m_fixture.server().requests().isEmpty());
}

void TestPictureCache::refusedAddresses_data()
{
    QTest::addColumn<QString>("url");

    QTest::newRow("a path") << "/etc/hostname";
    QTest::newRow("a file address") << "file:///etc/hostname";
    QTest::newRow("another scheme") << "ftp://127.0.0.1/a.png";
    // Letter case counts in the scheme: HTTP is refused where http is accepted.
    QTest::newRow("a scheme in upper case") << "HTTP://127.0.0.1/a.png";
    QTest::newRow("a relative path") << "pictures/a.png";
}

void TestPictureCache::refusedAddresses()
{
    QFETCH(QString, url);

    ImageManager *cache = makeCache(m_folder);
    // Has to exist before the request, so that a warning logged during the call itself is caught.
    MessageCapture capture;
    cache->downloadImageUrl(url, QSize(64, 64));
    QVERIFY(waitForAnswers(1));
    const CacheRecord::Answer answer = m_answers->answers.first();
    // A refusal is still answered, with the address exactly as asked, so whoever waits for it can
    // match it and stop waiting.
    QCOMPARE(answer.url, url);
    QCOMPARE(answer.path, QString());
    QVERIFY(answer.image.isNull());
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Picture address refused:")), 1);
    QVERIFY(m_fixture.server().requests().isEmpty());
    ImageManager::CacheData entry;
    // The refused address must not be left recorded as running, with nothing to end it.
    QVERIFY(!cache->isDownloading(url, QSize(64, 64), entry));
}

// QImage works without a GUI application, so the core one is enough. A test that used QPixmap
// would need another main.
QTEST_GUILESS_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
