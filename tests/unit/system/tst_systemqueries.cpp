/*
 * Checks the free-space, TLS, date and process-flag helpers of Utils without depending on the
 * machine's real disk or clock. For free space a test writes a small shell script, makes it the df
 * program and then looks at the returned sizes or decision and at the captured log messages. The
 * overrides last beyond a single call, so cleanup puts them back after each test. Qt Test runs the
 * slots in the order of their declaration, which is what keeps the threaded test ahead of the
 * first df process.
 */
#include "common/systempaths.h"
#include "atonce.h"
#include "common/utils.h"
#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QByteArray kHeader = "Filesystem     1K-blocks     Used Available Use% Mounted on\n";

// Only the available column varies; partitionSize compares the fixed 41152736 and 20000000 with
// the total and used sizes.
QByteArray dfLine(qint64 available)
{
    return "/dev/sda1       41152736 20000000 " + QByteArray::number(available) + "  49% /var\n";
}

} // namespace

// Free space, TLS settings and the date, against a fixture in place of "df".
class TestSystemQueries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // First: ThreadSanitizer allows no new threads once "df" has been forked.
    void processFlagsFromAnyThread();
    void partitionSize_data();
    void partitionSize();
    void enoughSpace_data();
    void enoughSpace();
    void enoughSpaceForABatch_data();
    void enoughSpaceForABatch();
    void unreadableSpaceDoesNotRefuse_data();
    void unreadableSpaceDoesNotRefuse();
    void requestsVerifyPeersWithModernTls();
    void currentDateIsRefreshed();

private:
    // A "df" that runs `body` (a shell script; PATH is not set).
    void useDf(const QByteArray &body);
    void useDfPrinting(const QByteArray &output);

    QTemporaryDir m_dir;
    // Numbers the scripts, so each useDf call writes a file of its own: df-1, df-2 and so on.
    int m_scripts = 0;
};

void TestSystemQueries::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("root/var")));
    // cleanup does not undo this, so the staged root holds for the rest of the run.
    SystemPaths::setStagedRoot(m_dir.filePath(QStringLiteral("root")));
}

void TestSystemQueries::cleanup()
{
    // Runs after a failed check too, so a fake df, a short limit or a test's clock never reaches
    // the next test.
    Utils::setDfProgram(QStringLiteral("df"));
    Utils::setDfTimeoutMs(5000);
    Utils::setDateClock({});
}

void TestSystemQueries::useDf(const QByteArray &body)
{
    const QString path = m_dir.filePath(QStringLiteral("df-%1").arg(++m_scripts));
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body + "\n");
    // The script must be written out and closed before it runs: Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    // A newly created file is not executable, so the owner's execute bit has to be set before df
    // can be started from it.
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    Utils::setDfProgram(path);
}

void TestSystemQueries::useDfPrinting(const QByteArray &output)
{
    // useDf raises the counter only later, so adding 1 here pairs the files: out-3 is printed by
    // df-3.
    const QString fixture = m_dir.filePath(QStringLiteral("out-%1").arg(m_scripts + 1));
    QFile file(fixture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(output);
    file.close();
    // The output goes through a file, so it needs no shell quoting. The full path to cat is needed
    // because the script has no PATH.
    useDf("exec /bin/cat '" + fixture.toLocal8Bit() + "'");
}

void TestSystemQueries::partitionSize_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("hangs");

    // Leaves a single quote open that each row using it must close. The '%s' format prints the
    // text as it is, so the percent signs in "Use%" and "49%" are not taken for directives.
    const QByteArray print = "printf '%s' '";
    QTest::newRow("usual output") << print + kHeader + dfLine(123456) + "'" << true << qint64(123456) << QString()
                                  << false;
    // The first line after the header then holds the device name alone. This must count as a
    // failure, not as sizes gathered from the line after it.
    QTest::newRow("long device name wraps") << print + kHeader + "/dev/mapper/a-very-long-volume-name\n"
        " 41152736 20000000 123456  49% /var\n'" << false << qint64(0) << QStringLiteral("unexpected output") << false;
    QTest::newRow("header only") << print + kHeader + "'" << false << qint64(0) << QStringLiteral("unexpected output")
                                 << false;
    // A word in the available column is no failure, unlike missing columns: the call succeeds and
    // reports 0.
    QTest::newRow("not a number reads as 0") << print + kHeader + "/dev/sda1 41152736 20000000 lots 49% /var\n'"
                                             << true << qint64(0) << QString() << false;
    QTest::newRow("df fails") << QByteArray("echo 'df: /var: No such file' >&2; exit 1") << false << qint64(0)
                              << QStringLiteral("Get partition available size failed:") << false;
    // With exec the started process is sleep itself, so no child of a shell is left running when
    // the wait is given up.
    QTest::newRow("df hangs") << QByteArray("exec sleep 30") << false << qint64(0)
                              << QStringLiteral("no answer from") << true;
    // $$ is the script's own process id, so df ends by a signal here and not with an exit code as
    // in "df fails".
    QTest::newRow("df crashes") << QByteArray("kill -SEGV $$") << false << qint64(0)
                                << QStringLiteral("Get partition available size failed:") << false;
}

void TestSystemQueries::partitionSize()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, ok);
    QFETCH(qint64, available);
    QFETCH(QString, logged);
    QFETCH(bool, hangs);
    useDf(script);
    // Only the hanging df meets a short limit, which its warning names.
    if (hangs)
        Utils::setDfTimeoutMs(200);
    MessageCapture capture;
    // No row expects -1, so a size that a successful call forgot to set shows up in the
    // comparisons.
    qint64 total = -1;
    qint64 used = -1;
    qint64 free = -1;
    QCOMPARE(Utils::GetDirPartitionSize(QStringLiteral("/var"), total, used, free), ok);
    if (hangs)
        QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("within 200 ms")), 1);
    if (ok) {
        QCOMPARE(total, qint64(41152736));
        QCOMPARE(used, qint64(20000000));
        QCOMPARE(free, available);
    }
    if (!logged.isEmpty()) {
        // The message may be a warning or a critical one, but the two counts together must come to
        // exactly one.
        const int count = capture.count(QtWarningMsg, kCategory, logged) + capture.count(QtCriticalMsg, kCategory, logged);
        QCOMPARE(count, 1);
    }
}

void TestSystemQueries::enoughSpace_data()
{
    QTest::addColumn<qint64>("availableKb");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<bool>("enough");

    // A single app needs its size in whole kilobytes, rounded down, and must leave more than the
    // limit. 2047 bytes need 1 KB: with limit + 1 available exactly the limit is left, which is
    // refused, while limit + 2 leaves one more and passes.
    const qint64 limit = Utils::kMinFreeSpaceKb;
    QTest::newRow("1023 bytes need nothing, exactly the limit left") << limit << qint64(1023) << false;
    QTest::newRow("one kilobyte more than the limit") << limit + 1 << qint64(1023) << true;
    QTest::newRow("2047 bytes need one kilobyte") << limit + 1 << qint64(2047) << false;
    QTest::newRow("2047 bytes with two kilobytes spare") << limit + 2 << qint64(2047) << true;
    QTest::newRow("full disk") << qint64(0) << qint64(0) << false;
}

void TestSystemQueries::enoughSpace()
{
    QFETCH(qint64, availableKb);
    QFETCH(qint64, fileSize);
    QFETCH(bool, enough);
    useDfPrinting(kHeader + dfLine(availableKb));
    StoreService::_AppBriefInfo app;
    app.package_name = QStringLiteral("paint:1");
    app.file_size = fileSize;
    MessageCapture capture;
    QCOMPARE(Utils::isEnoughSpace(app), enough);
    // A refusal is logged once, and an app that fits is not logged as refused.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("No enough space for")), enough ? 0 : 1);
}

// A batch sums its bytes before it rounds, and may leave exactly the limit.
void TestSystemQueries::enoughSpaceForABatch_data()
{
    QTest::addColumn<qint64>("availableKb");
    QTest::addColumn<bool>("enough");

    const qint64 need = 3; // 1536 + 1536 bytes: three kilobytes, not two
    QTest::newRow("one kilobyte more than the limit left") << Utils::kMinFreeSpaceKb + need + 1 << true;
    QTest::newRow("exactly the limit left") << Utils::kMinFreeSpaceKb + need << true;
    // Here limit + 2 is available and the batch needs 3072 / 1024 = 3, which leaves limit - 1 and
    // is refused. Rounding each app by itself would need only 1 + 1 = 2 and let the batch pass.
    QTest::newRow("one kilobyte less than the limit left") << Utils::kMinFreeSpaceKb + need - 1 << false;
}

void TestSystemQueries::enoughSpaceForABatch()
{
    QFETCH(qint64, availableKb);
    QFETCH(bool, enough);
    useDfPrinting(kHeader + dfLine(availableKb));
    QList<StoreService::_AppBriefInfo> apps(2);
    apps[0].package_name = QStringLiteral("paint:1");
    apps[0].file_size = 1536;
    apps[1].package_name = QStringLiteral("notes:1");
    apps[1].file_size = 1536;
    QCOMPARE(Utils::isEnoughSpaceForAll(apps), enough);
}

void TestSystemQueries::unreadableSpaceDoesNotRefuse_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("df fails") << QByteArray("exit 1");
    QTest::newRow("df hangs") << QByteArray("exec sleep 30");
    QTest::newRow("df prints nonsense") << QByteArray("echo nonsense");
}

void TestSystemQueries::unreadableSpaceDoesNotRefuse()
{
    QFETCH(QByteArray, script);
    useDf(script);
    // Only the hanging df needs the short limit; the other rows finish long before it.
    Utils::setDfTimeoutMs(200);
    StoreService::_AppBriefInfo app;
    app.package_name = QStringLiteral("paint:1");
    app.file_size = 4096;
    MessageCapture capture;
    // Space that cannot be read counts as enough, so a broken df does not block installing. The
    // log must say so once, without the refusal message.
    QVERIFY(Utils::isEnoughSpace(app));
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("No enough space for")), 0);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("unknown, not refusing")), 1);
}

void TestSystemQueries::requestsVerifyPeersWithModernTls()
{
    QNetworkRequest request(QUrl(QStringLiteral("https://store.example/api")));
    QSslConfiguration lax = request.sslConfiguration();
    // The request starts out with weak settings, so the checks below can pass only if setSslConfig
    // overwrites them, not because Qt's defaults happen to be strict.
    lax.setPeerVerifyMode(QSslSocket::VerifyNone);
    lax.setProtocol(QSsl::AnyProtocol);
    request.setSslConfiguration(lax);

    QVERIFY(Utils::isEnableHttps());
    Utils::setSslConfig(request);
    QCOMPARE(request.sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
    QCOMPARE(request.sslConfiguration().protocol(), QSsl::TlsV1_2OrLater);
}

void TestSystemQueries::currentDateIsRefreshed()
{
    QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 59));
    // The clock refers to the local variable, so changing it moves the time that Utils sees.
    // cleanup must drop the clock, since the variable is gone once the test returns.
    Utils::setDateClock([&now] { return now; });
    QCOMPARE(Utils::getCurrentdate(), now);
    // Read anew at every call.
    now = now.addSecs(1);
    // 2024 is a leap year: one second after 23:59:59 on 29 February it is midnight on 1 March.
    QCOMPARE(Utils::getCurrentdate(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

void TestSystemQueries::processFlagsFromAnyThread()
{
    // Request headers read the flags on the web clients' threads while the
    // GUI thread sets them.
    constexpr int kRounds = 2000;
    // The four callers write the same values to the youngster and upgrade flags, so the results
    // can be checked while they race. The install filter alternates between true and false, so its
    // value at a given moment is unknown.
    const std::vector<int> seen = askAtOnce(4, [] {
        int all = 1;
        for (int i = 0; i < kRounds; ++i) {
            Utils::setBIsYoungster(true);
            Utils::setInstallFilter(i % 2 == 0);
            Utils::setWareLoftNeedForceUpgrade(false);
            if (!Utils::getBIsYoungster() || Utils::getBAppIsFinished() || !Utils::getCurrentdate().isValid())
                all = 0;
            // The value is dropped on purpose: the read only has to overlap with the writes of the
            // other threads.
            Utils::getInstallFilter();
        }
        return all;
    });
    QCOMPARE(seen, std::vector<int>(4, 1));
    QVERIFY(Utils::getBIsYoungster());
    // The flags belong to the whole process and cleanup does not touch them, so they are cleared
    // here.
    Utils::setBIsYoungster(false);
    Utils::setInstallFilter(false);
    QVERIFY(!Utils::getBIsYoungster());
    QVERIFY(!Utils::getInstallFilter());
}

QTEST_GUILESS_MAIN(TestSystemQueries)
#include "tst_systemqueries.moc"
