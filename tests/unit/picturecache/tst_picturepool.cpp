/*
 * Runs the download pool against a local store server and checks what lands on disk, what is
 * reported and how the task list drains. A test builds its own pool on a folder, attaches a
 * PoolRecord, adds tasks and lets the event loop run until the record shows the expected reports.
 * A report's info is the stored path on success and the reason on failure. A failed task stays
 * listed and is tried again until it succeeds or is given up at the sixth failure; an emptied list
 * is reported as cleared. The record must follow the pool before the first task is added, or early
 * reports are missed.
 */
#include "picturefixture.h"

#include "httpfetch.h"
#include "messagecapture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QtTest>

namespace {

// Logging category under which the pool's own failure warnings are counted.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// With saveDir left empty, the picture goes to the folder the pool was made with.
StoreService::_DownloadTask task(const QString &url, const QSize &size, const QString &fileName,
                                 const QString &saveDir = QString())
{
    StoreService::_DownloadTask made;
    made.url = url;
    made.size = size;
    made.fileName = fileName;
    made.saveDir = saveDir;
    return made;
}

// A file that cannot be opened reads as empty, so a comparison with a served picture fails instead
// of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The picture download pool against the store-server stand-in: how pictures
// are stored, how failures are retried and given up, and that no address can
// hold the workers.
class TestPicturePool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void storesAtTheScaledSize_data();
    void storesAtTheScaledSize();
    void givesUpAfterTheSixthFailure_data();
    void givesUpAfterTheSixthFailure();
    void neverAnsweringAddressesTimeOutWhileOthersArrive();
    void theSameTaskTwiceIsOneDownload();
    void aTaskWithoutFolderAfterOneWithFolderGoesToThePictureFolder();
    void everyTaskLeavesTheListWhileOthersArrive();
    void dispatchTimerRunsOnlyWhileATaskWaits_data();
    void dispatchTimerRunsOnlyWhileATaskWaits();

private:
    PictureFixture m_fixture;
    // Fetches a picture straight from the server, past the pool, as the reference for byte
    // comparisons.
    QNetworkAccessManager m_network;
};

void TestPicturePool::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

void TestPicturePool::init()
{
    QVERIFY(m_fixture.server().reset());
}

// The rows trace one rule: a picture larger than the request on both sides is shrunk, keeping its
// proportions, until it just covers the requested box. It is never enlarged, and a very long or
// very high one keeps its size.
void TestPicturePool::storesAtTheScaledSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("stored");
    // True asks for the served bytes unchanged, not merely for the same dimensions. False leaves
    // the bytes unchecked.
    QTest::addColumn<bool>("asItCame");
    QTest::addColumn<QByteArray>("format");

    const QString wide = QStringLiteral("/pictures/sample/wide/100x50.png");
    const QString photo = QStringLiteral("/pictures/sample/photo/640x400.png");
    QTest::newRow("0 by 0: as it came") << photo << QSize(0, 0) << "a.png" << QSize(640, 400) << true << QByteArray("png");
    // 100 x 50 for 60 x 40: the height sets the factor, 40 / 50 = 0.8, which gives 80 x 40. Going
    // by the width would give 60 x 30 and leave the box uncovered.
    QTest::newRow("wider than high: to the requested height")
        << wide << QSize(60, 40) << "b.png" << QSize(80, 40) << false << QByteArray("png");
    // The same rule turned round: 50 x 100 for 40 x 60 takes its factor from the width, 40 / 50 =
    // 0.8, and becomes 40 x 80.
    QTest::newRow("higher than wide: to the requested width")
        << QStringLiteral("/pictures/sample/tall/50x100.png") << QSize(40, 60) << "c.png" << QSize(40, 80) << false
        << QByteArray("png");
    // 1000 / 90 is about 11.1, more than tenfold. Covering 100 x 50 would otherwise have made it
    // about 556 x 50.
    QTest::newRow("sides tenfold apart: its own size")
        << QStringLiteral("/pictures/sample/strip/1000x90.png") << QSize(100, 50) << "d.png" << QSize(1000, 90)
        << false << QByteArray("png");
    QTest::newRow("sides tenfold apart, upright: its own size")
        << QStringLiteral("/pictures/sample/column/90x1000.png") << QSize(50, 100) << "e.png" << QSize(90, 1000)
        << false << QByteArray("png");
    QTest::newRow("the size asked for: as it came")
        << QStringLiteral("/pictures/sample/square/80x80.png") << QSize(80, 80) << "f.png" << QSize(80, 80) << true
        << QByteArray("png");
    // 50 is above the requested 40, but 100 is below 120. Covering the box would mean enlarging to
    // 120 x 60, so the picture is left alone.
    QTest::newRow("larger on one side only: as it came")
        << wide << QSize(120, 40) << "g.png" << QSize(100, 50) << true << QByteArray("png");
    QTest::newRow("smaller than asked: as it came")
        << wide << QSize(200, 200) << "h.png" << QSize(100, 50) << true << QByteArray("png");
    // The source is a PNG and halves exactly to 320 x 200, so the file name's suffix is what makes
    // the difference between this row and the next.
    QTest::newRow("suffix jpg: written as JPEG")
        << photo << QSize(320, 200) << "i.jpg" << QSize(320, 200) << false << QByteArray("jpeg");
    QTest::newRow("no suffix: written as PNG")
        << photo << QSize(320, 200) << "j" << QSize(320, 200) << false << QByteArray("png");
    // The report must still carry the address that was asked for, not the one the redirect leads
    // to.
    QTest::newRow("through a redirect")
        << QStringLiteral("/pictures/special/redirect?to=/pictures/sample/photo/640x400.png") << QSize(320, 200)
        << "k.png" << QSize(320, 200) << false << QByteArray("png");
}

void TestPicturePool::storesAtTheScaledSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, requested);
    QFETCH(QString, fileName);
    QFETCH(QSize, stored);
    QFETCH(bool, asItCame);
    QFETCH(QByteArray, format);

    const QString folder = m_fixture.folder(QStringLiteral("scaled"));
    auto pool = PictureFixture::makePool(folder);
    PoolRecord record;
    record.follow(pool.get());
    const QString url = m_fixture.address(path);
    pool->addTask(task(url, requested, fileName));
    QTRY_COMPARE_WITH_TIMEOUT(record.finished.size(), 1, 10000);

    const PoolRecord::Finish finish = record.finished.first();
    QVERIFY2(finish.success, qPrintable(finish.info));
    QCOMPARE(finish.url, url);
    // The report repeats the requested size, by which a caller can match it to its task; the
    // stored size may differ, as 80 x 40 does for 60 x 40.
    QCOMPARE(finish.size, requested);
    QCOMPARE(finish.info, folder + QLatin1Char('/') + fileName);
    QImageReader reader(finish.info);
    // Without this the reader would go by the suffix first, and the format check would test the
    // file's name rather than its content.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.size(), stored);
    QCOMPARE(reader.format(), format);
    if (asItCame) {
        const HttpResult served = httpGet(m_network, QUrl(url));
        QCOMPARE(fileBytes(finish.info), served.body);
    }
    // The cleared report may come after the finish report, so it is waited for; only then is the
    // list known to be empty.
    QTRY_COMPARE(record.cleared, 1);
    QCOMPARE(pool->taskCount(), 0);
}

// Each row is an address that can never yield a picture, whether the server, the size limit, the
// decoder or the scheme stands in the way. They must all end in the same six failures and one
// giving up.
void TestPicturePool::givesUpAfterTheSixthFailure_data()
{
    QTest::addColumn<QString>("url");      // a path on the stand-in, or an address as it stands
    QTest::addColumn<QString>("recorded"); // the path the stand-in sees; empty: nothing reaches it
    QTest::addColumn<qint64>("maxBody");   // 0: the pool's own limit
    QTest::addColumn<QString>("qtWarning"); // part of a warning of Qt's own that must show

    const QString redirect = QStringLiteral("/pictures/special/redirect");
    QTest::newRow("a body that is no picture")
        << "/pictures/special/broken/a.png" << "/pictures/special/broken/a.png" << qint64(0) << QString();
    QTest::newRow("an empty body") << "/pictures/special/empty/a.png" << "/pictures/special/empty/a.png" << qint64(0)
                                   << QString();
    QTest::newRow("HTTP 404") << "/pictures/special/missing/a.png" << "/pictures/special/missing/a.png" << qint64(0)
                              << QString();
    // 300000 bytes against a limit lowered to 100000 for this row.
    QTest::newRow("a body over the limit")
        << "/pictures/special/large/300000" << "/pictures/special/large/300000" << qint64(100000) << QString();
    // With 0 the test leaves the limit as the pool has it, so 40000000 bytes must be over that
    // built-in value.
    QTest::newRow("a body over the pool's own limit")
        << "/pictures/special/large/40000000" << "/pictures/special/large/40000000" << qint64(0) << QString();
    // At four bytes a pixel, 20000 x 20000 needs 1600000000 bytes. The expected warning comes from
    // decoding, so the row also shows that the body itself got past the size limit.
    QTest::newRow("a picture over Qt's allocation limit")
        << "/pictures/special/huge/20000x20000.png" << "/pictures/special/huge/20000x20000.png" << qint64(0)
        << QStringLiteral("allocation limit");
    // The recorded path goes without its query. Six requests for it show that each try starts
    // again at the redirect, and that the local file is never taken as the answer.
    QTest::newRow("a redirect to a local file")
        << "/pictures/special/redirect?to=file:///etc/hostname" << redirect << qint64(0) << QString();
    QTest::newRow("a redirect to another scheme")
        << "/pictures/special/redirect?to=ftp://127.0.0.1/a.png" << redirect << qint64(0) << QString();
    // Nothing is sent for this scheme, yet the task goes through the same count of failures as one
    // the server refuses.
    QTest::newRow("a local file") << "file:///etc/hostname" << QString() << qint64(0) << QString();
    QTest::newRow("a resource") << ":/images/error.svg" << QString() << qint64(0) << QString();
}

void TestPicturePool::givesUpAfterTheSixthFailure()
{
    QFETCH(QString, url);
    QFETCH(QString, recorded);
    QFETCH(qint64, maxBody);
    QFETCH(QString, qtWarning);

    const QString folder = m_fixture.folder(QStringLiteral("failing"));
    auto pool = PictureFixture::makePool(folder);
    if (maxBody > 0)
        pool->setMaxBodyBytes(maxBody);
    PoolRecord record;
    record.follow(pool.get());
    // Installed before the task is added, so that the warning of the first try is counted too.
    MessageCapture capture;
    // A leading slash marks a path on the server. The file and resource addresses start otherwise
    // and are handed to the pool as they stand.
    const QString address = url.startsWith(QLatin1Char('/')) ? m_fixture.address(url) : url;
    pool->addTask(task(address, QSize(64, 64), QStringLiteral("failing.png")));
    QTRY_COMPARE_WITH_TIMEOUT(record.givenUp.size(), 1, 20000);

    QCOMPARE(record.givenUp.first(), qMakePair(address, QSize(64, 64)));
    // One first try and five more: giving up comes with the sixth failure, and that one is
    // reported as finished like the others.
    QCOMPARE(record.finished.size(), 6);
    for (const PoolRecord::Finish &finish : qAsConst(record.finished)) {
        QVERIFY(!finish.success);
        QVERIFY(!finish.info.isEmpty());
    }
    // The colon right after "failed" keeps the final "for more than 5 times" message out of this
    // count, so the two checks do not overlap.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Download image failed:")), 6);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Download image failed for more than 5 times:")), 1);
    if (!qtWarning.isEmpty()) {
        int shown = 0;
        // Searched without regard to category, since this warning is Qt's and not the pool's.
        for (const MessageCapture::Message &message : capture.messages())
            shown += message.text.contains(qtWarning) ? 1 : 0;
        QVERIFY(shown > 0);
    }
    QCOMPARE(m_fixture.requestsFor(recorded), recorded.isEmpty() ? 0 : 6);
    // Six failed tries must leave no file behind under the target name, not even a partial one.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/failing.png")));
    QCOMPARE(pool->taskCount(), 0);
    QTRY_COMPARE(record.cleared, 1);
}

void TestPicturePool::neverAnsweringAddressesTimeOutWhileOthersArrive()
{
    // As many never-answering addresses as there are workers, queued first.
    const int timeoutMs = 400;
    const QString folder = m_fixture.folder(QStringLiteral("hanging"));
    auto pool = PictureFixture::makePool(folder, timeoutMs);
    PoolRecord record;
    record.follow(pool.get());
    QStringList hanging;
    for (int i = 0; i < HttpDownloadManager::kWorkerCount; ++i) {
        // The number in the query makes each address different; equal tasks would be merged into
        // one and leave workers free.
        hanging.append(m_fixture.address(QStringLiteral("/pictures/special/hang?n=%1").arg(i)));
        pool->addTask(task(hanging.last(), QSize(0, 0), QStringLiteral("hang-%1.png").arg(i)));
    }
    // The arriving pictures are queued only once each worker has a request open at the server, so
    // none of them can slip in ahead.
    QVERIFY(m_fixture.server().waitForRequests(HttpDownloadManager::kWorkerCount, QStringLiteral("pictures")));
    QStringList arriving;
    for (int i = 0; i < 3; ++i) {
        // Pads the number to three digits: 2 becomes bench-002.
        arriving.append(m_fixture.address(QStringLiteral("/pictures/sample/bench-%1/96x96.png").arg(i, 3, 10, QLatin1Char('0'))));
        pool->addTask(task(arriving.last(), QSize(0, 0), QStringLiteral("arrive-%1.png").arg(i)));
    }

    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(arriving.cbegin(), arriving.cend(),
                                         [&record](const QString &url) {
                                             const auto finishes = record.finishesOf(url);
                                             return !finishes.isEmpty() && finishes.last().success;
                                         }),
                             10000);
    // Every worker held a hanging address: the first picture arrived only
    // after the time limit had ended a try and freed its worker, and long
    // before any address was given up.
    const auto firstOf = [&record](const QStringList &urls) {
        // Gives the position of the first report for one of the addresses in the order the reports
        // came, or the number of reports if there is none.
        const auto found = std::find_if(record.finished.cbegin(), record.finished.cend(),
                                        [&urls](const PoolRecord::Finish &finish) { return urls.contains(finish.url); });
        return int(std::distance(record.finished.cbegin(), found));
    };
    QVERIFY(firstOf(hanging) < firstOf(arriving));
    // An address is given up after six failures, which at 400 ms each takes at least 2400 ms.
    QVERIFY(record.givenUp.isEmpty());
    // The check above needed just one of the hanging addresses to have reported; the others may
    // still be on their way.
    QTRY_VERIFY(std::all_of(hanging.cbegin(), hanging.cend(),
                            [&record](const QString &url) { return !record.finishesOf(url).isEmpty(); }));
    for (const QString &url : qAsConst(hanging)) {
        const PoolRecord::Finish first = record.finishesOf(url).first();
        QVERIFY(!first.success);
        QCOMPARE(first.info, QStringLiteral("no answer within %1 ms").arg(timeoutMs));
    }
}

void TestPicturePool::theSameTaskTwiceIsOneDownload()
{
    const QString folder = m_fixture.folder(QStringLiteral("twice"));
    auto pool = PictureFixture::makePool(folder);
    PoolRecord record;
    record.follow(pool.get());
    const QString path = QStringLiteral("/pictures/sample/photo/640x400.png");
    pool->addTask(task(m_fixture.address(path), QSize(64, 64), QStringLiteral("once.png")));
    pool->addTask(task(m_fixture.address(path), QSize(64, 64), QStringLiteral("once.png")));
    // A different size is a download of its own.
    pool->addTask(task(m_fixture.address(path), QSize(32, 32), QStringLiteral("other.png")));
    // The three tasks are added without returning to the event loop, so the list is expected to
    // run empty once, not once per task.
    QTRY_COMPARE(record.cleared, 1);
    QCOMPARE(record.finished.size(), 2);
    // Three tasks, two downloads: the repeated one adds nothing, while the other size fetches the
    // same path again instead of reusing the first body.
    QCOMPARE(m_fixture.requestsFor(path), 2);
}

void TestPicturePool::aTaskWithoutFolderAfterOneWithFolderGoesToThePictureFolder()
{
    const QString folder = m_fixture.folder(QStringLiteral("pictures"));
    const QString own = m_fixture.folder(QStringLiteral("emoji"));
    auto pool = PictureFixture::makePool(folder);
    PoolRecord record;
    record.follow(pool.get());
    const QString url = m_fixture.address(QStringLiteral("/pictures/sample/square/80x80.png"));
    pool->addTask(task(url, QSize(0, 0), QStringLiteral("first.png"), own));
    // Waiting here makes sure the worker has finished with the first task's folder before the next
    // task is added.
    QTRY_COMPARE(record.finished.size(), 1);
    // The same worker, idle again, takes the next task.
    pool->addTask(task(url, QSize(0, 0), QStringLiteral("second.png"), QStringLiteral("  ")));
    QTRY_COMPARE(record.finished.size(), 2);
    QCOMPARE(record.finished.at(0).info, own + QStringLiteral("/first.png"));
    // A folder name of blanks counts as none. A worker that kept the folder of its previous task
    // would store this picture beside first.png.
    QCOMPARE(record.finished.at(1).info, folder + QStringLiteral("/second.png"));
    QVERIFY(QFileInfo(folder + QStringLiteral("/second.png")).isFile());
}

void TestPicturePool::everyTaskLeavesTheListWhileOthersArrive()
{
    // New tasks keep starting passes while workers report: a worker is free
    // again before the pool has heard its report, and may be handed a task
    // in between.
    const QString folder = m_fixture.folder(QStringLiteral("stream"));
    auto pool = PictureFixture::makePool(folder);
    PoolRecord record;
    record.follow(pool.get());
    constexpr int kTasks = 200;
    int added = 0;
    QTimer feeder;
    // An interval of 0 fires once per round of the event loop, which mixes the adding of tasks
    // with the workers' reports.
    feeder.setInterval(0);
    connect(&feeder, &QTimer::timeout, this, [&] {
        pool->addTask(task(m_fixture.address(benchPath(added)), QSize(48, 48),
                           QStringLiteral("stream-%1.png").arg(added)));
        // Stops after the tasks numbered 0 to 199. The timer is declared after the pool and so
        // destroyed before it, and a late tick cannot reach a pool that is gone.
        if (++added == kTasks)
            feeder.stop();
    });
    feeder.start();
    QTRY_COMPARE_WITH_TIMEOUT(record.finished.size(), kTasks, 60000);
    QTRY_COMPARE(pool->taskCount(), 0);
    // The list may run empty more than once while tasks are still being added, so the exact number
    // is left open.
    QTRY_VERIFY(record.cleared >= 1);
    for (const PoolRecord::Finish &finish : std::as_const(record.finished))
        QVERIFY2(finish.success, qPrintable(finish.url));
}

void TestPicturePool::dispatchTimerRunsOnlyWhileATaskWaits_data()
{
    QTest::addColumn<int>("busyWorkers"); // workers first held by answers the stand-in keeps back
    QTest::addColumn<QString>("path");    // the task that then waits

    // No worker is held here. The missing picture fails at once and then waits for a timed pass to
    // be tried again.
    QTest::newRow("a failed task waiting for its next try") << 0 << QStringLiteral("/pictures/special/missing/a.png");
    // As many held answers as there are workers, so the task added after them finds none free.
    QTest::newRow("a task waiting for a worker") << int(HttpDownloadManager::kWorkerCount) << benchPath(0);
}

void TestPicturePool::dispatchTimerRunsOnlyWhileATaskWaits()
{
    QFETCH(int, busyWorkers);
    QFETCH(QString, path);

    auto pool = PictureFixture::makePool(m_fixture.folder(QStringLiteral("timer")));
    // Timed passes far apart: what waits goes on waiting while the test looks.
    pool->setDispatchIntervalMs(3600 * 1000);
    PoolRecord record;
    record.follow(pool.get());
    // A pool that has been given no task does not run its timer.
    QVERIFY(!pool->dispatchTimerActive());

    // Matches by the "held-" in the query, so the task under test, whose address lacks it, is
    // answered normally.
    m_fixture.server().addFault(StoreServerFault::held(QStringLiteral("pictures")).matching(QStringLiteral("held-")));
    for (int i = 0; i < busyWorkers; ++i) {
        // Starts at picture 1, because picture 0 belongs to the task that waits.
        const QString held = m_fixture.address(benchPath(i + 1) + QStringLiteral("?held-%1").arg(i));
        pool->addTask(task(held, QSize(0, 0), QStringLiteral("held-%1.png").arg(i)));
    }
    QVERIFY(m_fixture.server().waitForRequests(busyWorkers, QStringLiteral("pictures")));
    // Every task runs: nothing for a timed pass to do.
    QTRY_COMPARE(pool->taskCount(), busyWorkers);
    QVERIFY(!pool->dispatchTimerActive());

    pool->addTask(task(m_fixture.address(path), QSize(0, 0), QStringLiteral("waiting.png")));
    // Waited for, because in the row without busy workers the task must first run and fail before
    // it has anything to wait for.
    QTRY_VERIFY(pool->dispatchTimerActive());
    // The count covers running tasks as well as waiting ones.
    QCOMPARE(pool->taskCount(), busyWorkers + 1);

    // The queue empties: the timer stands still again.
    pool->setDispatchIntervalMs(kTestDispatchMs);
    // 0 is a proper result here: the row without busy workers has no held answer to let go.
    QVERIFY(m_fixture.server().release() >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(record.cleared, 1, 20000);
    QTRY_VERIFY(!pool->dispatchTimerActive());
    QCOMPARE(pool->taskCount(), 0);
    // The missing picture ends by being given up after its six tries, which empties the list just
    // as success does in the other row.
    QCOMPARE(record.givenUp.size(), busyWorkers > 0 ? 0 : 1);
}

// The tests create no widget or pixmap, so a core application is enough.
QTEST_GUILESS_MAIN(TestPicturePool)
#include "tst_picturepool.moc"
