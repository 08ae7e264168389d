// The upload pool against the store-server stand-in: addresses asked for,
// the bytes that arrive, progress, the log archive (made, sent, removed),
// failures, time limits and cancels.
#include "messagecapture.h"
#include "resultwait.h"
#include "stagedserver.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/requestheaders.h"

#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives the upload manager end to end against a local server and checks its signals, the requests
// that arrive, the log lines and the files left on disk. Most tests stage a fault if they need
// one, add tasks through a Recorder, wait for the result by its id and then read what the server
// recorded. The server object and the file folder are shared by the whole run, so init() resets
// the server before each test and data row; request counts and numbered keys such as file-1 rely
// on that. Results reach the lists only while the test's thread runs its event loop.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QString kTarget = QStringLiteral("uploadTarget");
const QString kInfo = QStringLiteral("uploadInfo");

// The defaults are what a wait that ran out gives back. Status -1 equals neither success (0) nor
// failure (1), so a compare with either one fails instead of passing by chance.
struct Finished
{
    int status = -1;
    QString path;
    QString key;
    qulonglong id = 0;
};

// A manager whose results are recorded on the test's thread.
class Recorder
{
public:
    // The settings go in before any task can be added, so the first task already runs with the
    // test's limits and archiver.
    explicit Recorder(const UploadFilesSettings &settings = UploadFilesSettings())
        : m_manager(std::make_unique<CWareloftUploadFilesManager>())
    {
        m_manager->setSettings(settings);
        // m_context lives on the test's thread, so a signal emitted from a pool thread is queued
        // to it. The lists are therefore touched by one thread and need no lock, but a result
        // shows only once events are processed.
        QObject::connect(m_manager.get(), &CWareloftUploadFilesManager::sigUploadFinished, &m_context,
                         [this](UploadFilesTaskStatus status, const QString &path, const QString &key, qulonglong id) {
                             m_finished.append({int(status), path, key, id});
                         });
        QObject::connect(m_manager.get(), &CWareloftUploadFilesManager::sigUploadProgress, &m_context,
                         [this](UploadFilesTaskStatus status, const QString &, qlonglong sent, qlonglong total) {
                             // On a mismatch QCOMPARE marks the test as failed and returns from
                             // this lambda alone, so the pair is not recorded and the test
                             // function itself runs on.
                             QCOMPARE(int(status), int(UploadInProgress));
                             m_progress.append({sent, total});
                         });
    }

    CWareloftUploadFilesManager *manager() { return m_manager.get(); }
    // Ends the manager early while the recorder and its lists stay, so that a test can still look
    // at what was reported.
    void deleteManager() { m_manager.reset(); }
    const QList<Finished> &finished() const { return m_finished; }
    const QList<QPair<qlonglong, qlonglong>> &progress() const { return m_progress; }
    // The result of `id` once it is there; a default one after the time limit.
    Finished waitFor(qulonglong id, int timeoutMs = 15000) { return ResultWait::waitFor(m_finished, id, timeoutMs); }

private:
    // Receiver of both connections. Declared first, it is destroyed last; reports still queued to
    // it at that point are dropped by Qt instead of running on a dead recorder.
    QObject m_context;
    std::unique_ptr<CWareloftUploadFilesManager> m_manager;
    QList<Finished> m_finished;
    QList<QPair<qlonglong, qlonglong>> m_progress;
};

// Makes the same bytes on each run. i * 31 alone would repeat every 256 bytes; adding i / 251
// shifts the run, so byte 0 is 0 while byte 256 is 7936 + 1, which masks to 1. A lost or swapped
// block therefore shows in a compare.
QByteArray pattern(int size)
{
    // Left unfilled because the loop below writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251) & 0xff);
    return bytes;
}

// True only when the whole content was taken. WriteOnly empties an existing file first, so tests
// can reuse a name, and the file is flushed and closed when it goes out of scope.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Looks where the log task puts its archive. That this is the right folder is shown by
// cancelStopsARunningArchiver(), which sees one archive here while the archiver runs; without
// that, an empty list would prove little.
QStringList archivesLeft()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .entryList({QStringLiteral("*.tar.gz")}, QDir::Files);
}

// The names in a tar.gz archive, in their order.
QStringList archiveNames(const QByteArray &archive, const QString &folder)
{
    // The received bytes are stored under a fixed name and listed by the real tar. An empty list
    // means the file could not be written, and a single "tar failed" entry means tar did not
    // start, finish or accept it; neither passes for the three names expected.
    const QString path = QDir(folder).filePath(QStringLiteral("received.tar.gz"));
    if (!writeFile(path, archive))
        return {};
    QProcess tar;
    tar.start(QStringLiteral("/bin/tar"), {QStringLiteral("-tzf"), path});
    if (!tar.waitForFinished(10000) || tar.exitCode() != 0)
        return {QStringLiteral("tar failed")};
    return QString::fromUtf8(tar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A stand-in archiver: writes the archive it is asked for, then hangs.
QString hangingArchiver(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("hanging-tar"));
    // The second argument is the archive path, after -zcvf, as archiverArguments() orders them.
    // exec replaces the shell with sleep, so ending the process ends the sleep too; without it the
    // sleep could live on as an orphan.
    writeFile(path, "#!/bin/sh\n: > \"$2\"\nexec sleep 60\n");
    // A file made by QFile is not executable, and the script has to be started like a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestUploads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void picturePoolSize_data();
    void picturePoolSize();
    void acceptedAddresses_data();
    void acceptedAddresses();
    void archiverArgumentsEndOptions();

    void pictureBytesArriveWithProgress_data();
    void pictureBytesArriveWithProgress();
    void unknownTypeNeverReports();
    void addressReplies_data();
    void addressReplies();
    void capabilityLinksStayOutOfTheLog();
    void pictureFailures_data();
    void pictureFailures();

    void logArchiveInOrderAndRemoved();
    void logArchiveRemovedOnEveryOutcome_data();
    void logArchiveRemovedOnEveryOutcome();
    void stuckArchiverIsKilledAtItsLimit();

    void cancelStopsBothTasksAndNothingFollows();
    void cancelStopsARunningArchiver();
    void quitCancelsRunningUploads();

private:
    QString file(const QString &name, const QByteArray &bytes);

    StagedServer m_staged;
    // One folder for the whole run. missing.png and gone.log must never be written here, because
    // two tests count on their absence.
    QTemporaryDir m_files;
};

void TestUploads::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(m_files.isValid());
}

// Qt Test calls this before each test function and each data row, so recorded requests and staged
// faults do not carry over. The token set here is the one looked for in the request headers.
void TestUploads::init()
{
    QVERIFY(m_staged.server().reset());
    RequestHeaders::setTokenLookup([] { return QStringLiteral("token-1"); });
}

// Returns an empty path when the write failed.
QString TestUploads::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

// The rows fit one less than the ideal thread count, with a floor of one: 8 gives 7 and 2 gives 1,
// while 0 and 1 would give less than one and are raised to it.
void TestUploads::picturePoolSize_data()
{
    QTest::addColumn<int>("ideal");
    QTest::addColumn<int>("size");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("8") << 8 << 7;
}

void TestUploads::picturePoolSize()
{
    QFETCH(int, ideal);
    QFETCH(int, size);
    QCOMPARE(CWareloftUploadFilesManager::picturePoolSize(ideal), size);
}

void TestUploads::acceptedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://bucket.example.com/k?sig=1" << true;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080/k" << true;
    QTest::newRow("http localhost") << "http://localhost/k" << true;
    QTest::newRow("http elsewhere") << "http://bucket.example.com/k" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/k" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no host") << "https:///k" << false;
}

void TestUploads::acceptedAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(CWareloftUploadFilesTask::isAcceptedUploadAddress(QUrl(address)), accepted);
}

void TestUploads::archiverArgumentsEndOptions()
{
    const QString archive = CWareloftUploadFilesTask::archivePath(QStringLiteral("/conf"));
    // The name is a UUID in braces, 32 hex digits and 4 hyphens making the 36 characters, so two
    // archives in one folder do not collide.
    QVERIFY2(QRegularExpression(QStringLiteral("^/conf/\\{[0-9a-f-]{36}\\}\\.tar\\.gz$")).match(archive).hasMatch(),
             qPrintable(archive));
    // The archive must directly follow -zcvf, since f takes the next argument as its file. The --
    // after it makes tar read "-rf" as a file name and not as options.
    QCOMPARE(CWareloftUploadFilesTask::archiverArguments(archive, {QStringLiteral("a"), QStringLiteral("-rf")}),
             (QStringList{QStringLiteral("-zcvf"), archive, QStringLiteral("--"), QStringLiteral("a"), QStringLiteral("-rf")}));
}

// The type shows in two places: only the wish-list row adds type=wishlist to the address request,
// and the server answers with a key of another prefix.
void TestUploads::pictureBytesArriveWithProgress_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("key");
    QTest::newRow("feedback picture") << int(UploadFeedbackPicture) << "upload_num=1" << "file-1";
    QTest::newRow("wish-list picture") << int(UploadWishListPicture) << "upload_num=1&type=wishlist" << "wishlist-1";
}

void TestUploads::pictureBytesArriveWithProgress()
{
    QFETCH(int, type);
    QFETCH(QString, query);
    QFETCH(QString, key);
    // 3 * 1048576 + 17 = 3145745 bytes. The extra 17 leave a short last piece whatever
    // power-of-two buffer is used, so a cut tail would be noticed.
    const QByteArray bytes = pattern(3 * 1024 * 1024 + 17);
    const QString path = file(QStringLiteral("picture.png"), bytes);
    Recorder recorder;
    const qulonglong id = recorder.manager()->addUploadFileTask({path}, UploadFilesTaskType(type));
    // Ids start at 1 for each new manager, and each test makes its own.
    QCOMPARE(id, 1ULL);
    const Finished done = recorder.waitFor(id);
    QCOMPARE(done.status, int(UploadSucceeded));
    QCOMPARE(done.path, path);
    QCOMPARE(done.key, key);

    const QList<StoreServerRequest> asked = m_staged.server().requests(kInfo);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.constFirst().query, query);
    QCOMPARE(asked.constFirst().header("content-type"), QByteArray("application/json"));
    QCOMPARE(asked.constFirst().header("token"), QByteArray("token-1"));
    const QList<StoreServerRequest> put = m_staged.server().requests(kTarget);
    QCOMPARE(put.size(), 1);
    QCOMPARE(put.constFirst().method, QByteArray("PUT"));
    QCOMPARE(put.constFirst().path, QStringLiteral("/upload-target/") + key);
    // The signature in the query has to reach the storage unchanged. Its "secret-" mark is also
    // what capabilityLinksStayOutOfTheLog() searches the log for.
    QVERIFY(put.constFirst().query.startsWith(QLatin1String("X-Signature=secret-")));
    QVERIFY(put.constFirst().body == bytes);
    // None of the store's headers go to the storage.
    QVERIFY(!put.constFirst().hasHeader("content-type"));
    // Walks the full list that RequestHeaders gives, so a header added there later is covered
    // without a change here.
    for (const QByteArray &name : RequestHeaders::names())
        QVERIFY2(!put.constFirst().hasHeader(name), name.constData());

    // 64-bit counts, up to the whole file.
    QVERIFY(recorder.progress().contains(qMakePair(qlonglong(bytes.size()), qlonglong(bytes.size()))));
}

void TestUploads::unknownTypeNeverReports()
{
    Recorder recorder;
    // 3 is cast to the enum to stand for a type the manager does not know. The call still uses up
    // an id, which is why the next upload gets 2.
    const qulonglong first = recorder.manager()->addUploadFileTask({file(QStringLiteral("x.png"), "x")}, UploadFilesTaskType(3));
    QCOMPARE(first, 1ULL);
    // A later upload reports; the unknown one never does.
    const qulonglong second =
        recorder.manager()->addUploadFileTask({file(QStringLiteral("y.png"), "y")}, UploadFeedbackPicture);
    QCOMPARE(second, 2ULL);
    QCOMPARE(recorder.waitFor(second).status, int(UploadSucceeded));
    QCOMPARE(recorder.finished().size(), 1);
    // One address request for two tasks: the unknown type did not even ask for an address.
    QCOMPARE(m_staged.server().requests(kInfo).size(), 1);
}

void TestUploads::addressReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("target");
    // {base} is a placeholder that the test replaces with the server's own address before staging
    // the body.
    const QByteArray one = R"({"upload_url":"{base}/upload-target/one?s=1","file_key":"one"})";
    const QByteArray two = R"({"upload_url":"{base}/upload-target/two?s=2","file_key":"two"})";
    // In the status column 0 is success and 1 is failure. A reply without a status counts as good,
    // whereas a status of 500 fails even though its datas are complete.
    QTest::newRow("no status") << QByteArray(R"({"datas":[)" + one + "]}") << 0 << "one" << "/upload-target/one";
    QTest::newRow("two, the last wins") << QByteArray(R"({"status":200,"datas":[)" + one + "," + two + "]}") << 0 << "two"
                                        << "/upload-target/two";
    QTest::newRow("status 500") << QByteArray(R"({"status":500,"datas":[)" + one + "]}") << 1 << "" << "";
    QTest::newRow("datas not an array") << QByteArray(R"({"status":200,"datas":)" + one + "}") << 1 << "" << "";
    QTest::newRow("no JSON") << QByteArray("<html>") << 1 << "" << "";
    QTest::newRow("blank") << QByteArray(" ") << 1 << "" << "";
}

void TestUploads::addressReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, key);
    QFETCH(QString, target);
    body.replace("{base}", m_staged.server().baseAddress().toUtf8());
    QVERIFY(m_staged.server().addFault(StoreServerFault::body(kInfo, body)));
    Recorder recorder;
    const QString path = file(QStringLiteral("a.png"), "bytes");
    // The upload may end before waitFor() starts. Its result then stays queued until the wait
    // processes events, so it is not missed.
    const Finished done = recorder.waitFor(recorder.manager()->addUploadFileTask({path}, UploadFeedbackPicture));
    QCOMPARE(done.status, status);
    QCOMPARE(done.path, path);
    QCOMPARE(done.key, key);
    const QList<StoreServerRequest> put = m_staged.server().requests(kTarget);
    // An empty target marks a reply that must end the task before any PUT is sent.
    QCOMPARE(put.size(), target.isEmpty() ? 0 : 1);
    if (!target.isEmpty())
        QCOMPARE(put.constFirst().path, target);
}

void TestUploads::capabilityLinksStayOutOfTheLog()
{
    // Every debug line too, with the request-address switch on.
    const QString debugSwitch = m_staged.root() + QLatin1String(SystemPaths::kOpenUrlDebugFile);
    QVERIFY(writeFile(debugSwitch, "true\n"));
    // The harness turns debug lines off; this test reads them.
    auto &category = const_cast<QLoggingCategory &>(logMain());
    // The logging category is shared by the whole process, so its state is remembered here and put
    // back after the uploads.
    const bool debugWasOn = category.isDebugEnabled();
    category.setEnabled(QtDebugMsg, true);
    MessageCapture capture;
    {
        Recorder recorder;
        const QString path = file(QStringLiteral("b.png"), pattern(4096));
        QCOMPARE(recorder.waitFor(recorder.manager()->addUploadFileTask({path}, UploadFeedbackPicture)).status,
                 int(UploadSucceeded));
        // An address elsewhere over plain http is refused, and not logged whole either.
        const QByteArray elsewhere =
            "{\"status\":200,\"datas\":[{\"upload_url\":\"http://bucket.example.com/k?sig=SECRET\",\"file_key\":\"k\"}]}";
        // Staged only after the first upload is done, so that one gets the server's normal reply
        // and this body goes to the second.
        QVERIFY(m_staged.server().addFault(StoreServerFault::body(kInfo, elsewhere)));
        QCOMPARE(recorder.waitFor(recorder.manager()->addUploadFileTask({path}, UploadFeedbackPicture)).status,
                 int(UploadFailed));
        // The single PUT belongs to the first upload; the refused address led to no second one.
        QCOMPARE(m_staged.server().requests(kTarget).size(), 1);
    }
    // The recorder is already gone at this point, so whatever its manager logged on this thread
    // while closing was still captured with debug lines on.
    category.setEnabled(QtDebugMsg, debugWasOn);
    QFile::remove(debugSwitch);
    // The refusal names the address up to its path; the query with the signature is left off.
    QVERIFY(capture.count(QtWarningMsg, kCategory, QStringLiteral("Upload address refused: \"http://bucket.example.com/k\"")) == 1);
    // Two marks are searched for, and the search minds case: "secret-" is in the signatures the
    // server hands out, "SECRET" in the refused address above.
    for (const MessageCapture::Message &message : capture.messages()) {
        QVERIFY2(!message.text.contains(QLatin1String("secret-")) && !message.text.contains(QLatin1String("SECRET")),
                 qPrintable(message.text));
    }
    // Proves that debug lines were really captured, by the 4096 bytes of the first picture. With
    // none captured, the search above would pass without having checked them.
    QVERIFY(capture.count(QtDebugMsg, kCategory, QStringLiteral("body of 4096 bytes")) >= 1);
}

void TestUploads::pictureFailures_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<QString>("warning");
    QTest::newRow("address request fails") << StoreServerFault::httpStatus(kInfo, 500) << false
                                           << "GET network request failed:";
    // A default fault stages nothing; the failure comes from the path alone.
    QTest::newRow("file cannot be read") << StoreServerFault() << true << "Open image file failed:";
    QTest::newRow("PUT fails") << StoreServerFault::httpStatus(kTarget, 403) << false << "PUT network request failed:";
    QTest::newRow("PUT not answered in time") << StoreServerFault::hang(kTarget) << false << "";
}

void TestUploads::pictureFailures()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(bool, missingFile);
    QFETCH(QString, warning);
    // Only a fault whose JSON names a route is handed to the server, which passes over rows that
    // carry a default one.
    if (fault.toJson().contains(QLatin1String("route")))
        QVERIFY(m_staged.server().addFault(fault));
    UploadFilesSettings settings;
    // Ends the hanging PUT after 0.7 s, well inside the 15 s that waitFor() allows. The other rows
    // have to be answered within this limit too.
    settings.timeoutMs = 700;
    Recorder recorder(settings);
    MessageCapture capture;
    const QString path = missingFile ? m_files.filePath(QStringLiteral("missing.png")) : file(QStringLiteral("c.png"), "c");
    const Finished done = recorder.waitFor(recorder.manager()->addUploadFileTask({path}, UploadFeedbackPicture));
    QCOMPARE(done.status, int(UploadFailed));
    QCOMPARE(done.path, path);
    QCOMPARE(done.key, QString());
    if (!warning.isEmpty())
        QCOMPARE(capture.count(QtWarningMsg, kCategory, warning), 1);
}

void TestUploads::logArchiveInOrderAndRemoved()
{
    // The files are handed over as b, a, so an archive sorted by name would show up in the order
    // check.
    const QString b = file(QStringLiteral("b.log"), "second\n");
    const QString a = file(QStringLiteral("a.log"), "first\n");
    // A name that would be an option if it stood before the files.
    QVERIFY(!file(QStringLiteral("-rf"), "third\n").isEmpty());
    const QString before = QDir::currentPath();
    // "-rf" is passed as a bare name, so it is found only if the archiver inherits this folder as
    // its working directory. The old one is put back once the upload has ended.
    QVERIFY(QDir::setCurrent(m_files.path()));
    Recorder recorder;
    const Finished done =
        recorder.waitFor(recorder.manager()->addUploadFileTask({b, a, QStringLiteral("-rf")}, UploadLogArchive));
    QDir::setCurrent(before);
    QCOMPARE(done.status, int(UploadSucceeded));
    // The task is named by the first path of its list.
    QCOMPARE(done.path, b);
    QCOMPARE(done.key, QStringLiteral("file-1"));
    QCOMPARE(m_staged.server().requests(kInfo).constFirst().query, QStringLiteral("upload_num=1"));
    const QList<StoreServerRequest> put = m_staged.server().requests(kTarget);
    QCOMPARE(put.size(), 1);
    // Absolute paths are compared by their ends only, because tar may drop the leading slash; the
    // relative "-rf" has to match whole.
    const QStringList names = archiveNames(put.constFirst().body, m_staged.home());
    QCOMPARE(names.size(), 3);
    QVERIFY2(names.at(0).endsWith(QLatin1String("/b.log")), qPrintable(names.join(u' ')));
    QVERIFY2(names.at(1).endsWith(QLatin1String("/a.log")), qPrintable(names.join(u' ')));
    QCOMPARE(names.at(2), QStringLiteral("-rf"));
    // Read right after the result with no further wait, so the archive has to be removed before
    // the task reports.
    QCOMPARE(archivesLeft(), QStringList());
}

void TestUploads::logArchiveRemovedOnEveryOutcome_data()
{
    QTest::addColumn<QString>("archiver");
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<QString>("warning");
    // The archiver column swaps the program to reach each step: one that exits with an error, one
    // that cannot be started, and one that exits well without writing anything.
    QTest::newRow("archiver fails") << "/bin/false" << StoreServerFault() << false << "Compress log files failed:";
    QTest::newRow("a file is missing") << "/bin/tar" << StoreServerFault() << true << "Compress log files failed:";
    QTest::newRow("archiver missing") << "/nonexistent/tar" << StoreServerFault() << false << "Compress log files failed:";
    // Ends well but leaves no archive to read.
    QTest::newRow("archive cannot be read") << "/bin/true" << StoreServerFault() << false << "Open archive file failed:";
    QTest::newRow("PUT fails") << "/bin/tar" << StoreServerFault::httpStatus(kTarget, 500) << false
                               << "PUT network request failed:";
    QTest::newRow("PUT not answered in time") << "/bin/tar" << StoreServerFault::hang(kTarget) << false << "";
}

void TestUploads::logArchiveRemovedOnEveryOutcome()
{
    QFETCH(QString, archiver);
    QFETCH(StoreServerFault, fault);
    QFETCH(bool, missingFile);
    QFETCH(QString, warning);
    if (fault.toJson().contains(QLatin1String("route")))
        QVERIFY(m_staged.server().addFault(fault));
    UploadFilesSettings settings;
    // The archiver has a limit of its own, archiverTimeoutMs, left at its default here; the 700 ms
    // below is for the row whose PUT hangs.
    settings.archiver = archiver;
    settings.timeoutMs = 700;
    Recorder recorder(settings);
    MessageCapture capture;
    const QString log = file(QStringLiteral("d.log"), "log\n");
    // Rows without a missing file pass the same log twice, so the list has two entries in either
    // case.
    const QList<QString> files{log, missingFile ? m_files.filePath(QStringLiteral("gone.log")) : log};
    const Finished done = recorder.waitFor(recorder.manager()->addUploadFileTask(files, UploadLogArchive));
    QCOMPARE(done.status, int(UploadFailed));
    // Named by its first path, so that the caller can tell which failed.
    QCOMPARE(done.path, log);
    QCOMPARE(done.key, QString());
    if (!warning.isEmpty())
        QCOMPARE(capture.count(QtWarningMsg, kCategory, warning), 1);
    // The archive is named where it goes wrong.
    if (warning.contains(QLatin1String("archive")) || warning.contains(QLatin1String("Compress")))
        QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral(".tar.gz")), 1);
    QCOMPARE(archivesLeft(), QStringList());
}

void TestUploads::stuckArchiverIsKilledAtItsLimit()
{
    UploadFilesSettings settings;
    settings.archiver = hangingArchiver(m_files.path());
    // 300 ms against the script's sleep of 60 s. waitFor() gives up after 15 s, so a result that
    // arrives at all cannot come from the sleep ending by itself.
    settings.archiverTimeoutMs = 300;
    Recorder recorder(settings);
    MessageCapture capture;
    const Finished done = recorder.waitFor(
        recorder.manager()->addUploadFileTask({file(QStringLiteral("e.log"), "e")}, UploadLogArchive));
    QCOMPARE(done.status, int(UploadFailed));
    // Ended at its limit, long before its own sleep would end.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("timed out: true")), 1);
    QCOMPARE(archivesLeft(), QStringList());
    // A failed archive ends the task before anything is sent.
    QVERIFY(m_staged.server().requests(kTarget).isEmpty());
}

void TestUploads::cancelStopsBothTasksAndNothingFollows()
{
    // Only PUTs with "file-" in them hang. Feedback pictures get such keys, wish-list ones start
    // with "wishlist-", so the later upload can finish.
    QVERIFY(m_staged.server().addFault(StoreServerFault::hang(kTarget).matching(QStringLiteral("file-"))));
    Recorder recorder;
    const QString path = file(QStringLiteral("f.png"), pattern(1024));
    recorder.manager()->addUploadFileTask({path}, UploadFeedbackPicture);
    recorder.manager()->addUploadFileTask({path}, UploadFeedbackPicture);
    // Both PUTs must be at the server before the cancel; otherwise it might meet a task that is
    // still waiting and not a running one.
    QVERIFY(m_staged.server().waitForRequests(2, kTarget, 10000));
    QSignalSpy cancelled(recorder.manager(), &CWareloftUploadFilesManager::sigCancelUpload);
    // Cancelling goes by path, and both tasks share it, so this one call has to stop them both.
    // The signal is sent once per call, not once per task.
    recorder.manager()->cancelUploadFile(path);
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(cancelled.constFirst().at(0).toString(), path);
    // Both tasks end (the pool is free again) and report nothing.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.manager()->picturePool()->activeThreadCount(), 0, 10000);
    // A wish-list upload afterwards is the only thing heard.
    const qulonglong later =
        recorder.manager()->addUploadFileTask({file(QStringLiteral("g.png"), "g")}, UploadWishListPicture);
    QCOMPARE(recorder.waitFor(later).status, int(UploadSucceeded));
    // Both cancelled tasks had left the pool before the later one was added. Anything they
    // reported would have been queued earlier and delivered first, so one entry means they stayed
    // silent.
    QCOMPARE(recorder.finished().size(), 1);
}

void TestUploads::cancelStopsARunningArchiver()
{
    UploadFilesSettings settings;
    settings.archiver = hangingArchiver(m_files.path());
    // A limit no run of the test reaches: only the cancel can end the archiver.
    settings.archiverTimeoutMs = 600000;
    Recorder recorder(settings);
    MessageCapture capture;
    const QString log = file(QStringLiteral("h.log"), "h");
    recorder.manager()->addUploadFileTask({log}, UploadLogArchive);
    // The stand-in archiver writes its archive first.
    QTRY_COMPARE_WITH_TIMEOUT(archivesLeft().size(), 1, 10000);
    // These counters belong to the whole process and earlier tests raise them too, so only the
    // difference is compared.
    const ToolRunner::Endings before = ToolRunner::endings();
    recorder.manager()->cancelUploadFile(log);
    // Blocks the test's thread until the log task has left its pool. No events run meanwhile, so a
    // report from the task would still be queued.
    QVERIFY(recorder.manager()->logPool()->waitForDone(60000));
    QCOMPARE(ToolRunner::endings().stopped, before.stopped + 1);
    QCOMPARE(ToolRunner::endings().timedOut, before.timedOut);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Compress log files failed:")), 0);
    QCOMPARE(archivesLeft(), QStringList());
    QVERIFY(m_staged.server().requests(kTarget).isEmpty());
    // Delivers reports that may be queued; without it the empty list below would prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(recorder.finished().isEmpty());
}

void TestUploads::quitCancelsRunningUploads()
{
    QVERIFY(m_staged.server().addFault(StoreServerFault::hang(kTarget)));
    // A limit no run of the test reaches: only the cancel can end the upload.
    UploadFilesSettings settings;
    settings.timeoutMs = 600000;
    Recorder recorder(settings);
    recorder.manager()->addUploadFileTask({file(QStringLiteral("i.png"), "i")}, UploadFeedbackPicture);
    // Makes sure the upload is in the middle of its PUT when the pool is cleared.
    QVERIFY(m_staged.server().waitForRequests(1, kTarget, 10000));
    // The cancel comes first and the deletion second. With a limit of 600000 ms, ten minutes, an
    // upload that was not cancelled would keep hanging.
    recorder.manager()->clearThreadPool();
    recorder.deleteManager();
    QVERIFY(recorder.finished().isEmpty());
}

// No widget is used here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestUploads)
#include "tst_uploads.moc"
