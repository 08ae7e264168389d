// What the login decides without the account service: the pre-release
// markers, the refresh interval and the client it asks for.
#include "common/systempaths.h"
#include "services/account/accountmanager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// Feeds AccountManager nothing but files and plain numbers and checks what it makes of them.
// initTestCase() points the configuration folder and the staged system root into one temporary
// folder; a case that needs a file writes it there first and only then makes a manager. The
// interval and lifetime cases call static functions and need no file. cleanup() empties both
// folders after each data row, so a marker or login configuration left by one row cannot decide
// the next.
class TestAccountRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void preReleaseMarkers_data();
    void preReleaseMarkers();
    void refreshInterval_data();
    void refreshInterval();
    void lifetime_data();
    void lifetime();
    void loginConfigurationReplacesTheClient();

private:
    void writeStaged(const char *path, const QByteArray &content);

    // Holds both folders the cases use, "config" and "root", and is deleted with the test object.
    QTemporaryDir m_root;
};

void TestAccountRules::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Qt takes the writable configuration location from this variable, so the file the last case
    // writes stays out of the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
    SystemPaths::setStagedRoot(m_root.filePath(QStringLiteral("root")));
}

// Qt Test calls this after each data row as well as after each plain case. Removing a folder that
// was never made counts as done, so rows without a file need no special path.
void TestAccountRules::cleanup()
{
    QDir(m_root.filePath(QStringLiteral("root"))).removeRecursively();
    QDir(m_root.filePath(QStringLiteral("config"))).removeRecursively();
}

// Takes the unstaged path and lets SystemPaths place it under the staged root. The file is closed,
// and so flushed, when `out` goes out of scope; the content is on disk before the caller makes its
// manager.
void TestAccountRules::writeStaged(const char *path, const QByteArray &content)
{
    const QString file = SystemPaths::resolve(path);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
}

void TestAccountRules::preReleaseMarkers_data()
{
    QTest::addColumn<QByteArray>("environment"); // null: no file
    QTest::addColumn<bool>("pre");

    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("no marker") << QByteArray("PATH=/usr/bin\nLANG=C\n") << false;
    // Only the name with its equals sign counts: "=0" turns pre-release on just as "=1" does.
    QTest::newRow("marker, value not read") << QByteArray("LANG=C\nORVANEID_PRE=0\n") << true;
    QTest::newRow("commented out") << QByteArray("#ORVANEID_PRE=1\n") << false;
    QTest::newRow("commented after blanks") << QByteArray("   # ORVANEID_PRE=1\n") << false;
    QTest::newRow("after other words and blanks") << QByteArray("  export ORVANEID_PRE=1\n") << true;
    QTest::newRow("other case") << QByteArray("orvaneid_pre=1\n") << false;
    QTest::newRow("without the equals sign") << QByteArray("ORVANEID_PRE\n") << false;
    QTest::newRow("last line without an end") << QByteArray("A=1\nORVANEID_PRE=") << true;
}

void TestAccountRules::preReleaseMarkers()
{
    QFETCH(QByteArray, environment);
    QFETCH(bool, pre);
    // A null array means no file at all, which an empty but non-null array would not: that one
    // would write an empty file.
    if (!environment.isNull())
        writeStaged(SystemPaths::kEnvironmentFile, environment);
    AccountManager manager;
    QCOMPARE(manager.isPreEnviroment(), pre);
    // The pre-release id and address follow the marker.
    QCOMPARE(manager.clientId() == QLatin1String("3c8d1e6a7b2f49d0a5e4c7b81d2f6a93"), pre);
    QCOMPARE(manager.getTokenUrl().contains(QLatin1String("-pre")), pre);
}

// The interval is four fifths of the lifetime, held between one second and one day. 3600 s gives
// 2880 s, or 2880000 ms; 129600 s would give 103680 s and is cut to 86400 s.
void TestAccountRules::refreshInterval_data()
{
    QTest::addColumn<qint64>("expiresIn");
    QTest::addColumn<qint64>("intervalMs");

    QTest::newRow("an hour: 48 minutes") << qint64(3600) << qint64(2880000);
    QTest::newRow("one second: at least a second") << qint64(1) << qint64(1000);
    // 3000000 s is 3000000000 ms, more than a 32-bit int holds, so a narrow product would wrap
    // before the one-day limit could apply.
    QTest::newRow("past 32 bits") << qint64(3000000) << qint64(86400000);
    QTest::newRow("largest lifetime") << std::numeric_limits<qint64>::max() << qint64(86400000);
    QTest::newRow("a day and a half: a day") << qint64(129600) << qint64(86400000);
    QTest::newRow("none") << qint64(0) << qint64(1000);
    QTest::newRow("negative") << qint64(-3600) << qint64(1000);
    QTest::newRow("1e16 seconds") << qint64(10000000000000000) << qint64(86400000);
    QTest::newRow("smallest lifetime") << std::numeric_limits<qint64>::min() << qint64(1000);
}

void TestAccountRules::refreshInterval()
{
    QFETCH(qint64, expiresIn);
    QFETCH(qint64, intervalMs);
    QCOMPARE(AccountManager::refreshIntervalMs(expiresIn), intervalMs);
}

// One row follows a value through two steps: lifetimeSeconds() turns the variant into whole
// seconds from 0 to the largest int, then lifetimeMs() multiplies by the length of a second and
// limits the product again. Values that are no positive number end as 0.
void TestAccountRules::lifetime_data()
{
    QTest::addColumn<QVariant>("expiresIn"); // as the token reply's JSON or the profile holds it
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("ms");         // of seconds of 1000 ms
    QTest::addColumn<qint64>("shortMs");    // of seconds of 7 ms

    const qint64 longest = std::numeric_limits<int>::max();
    QTest::newRow("an hour") << QVariant(qint64(3600)) << qint64(3600) << qint64(3600000) << qint64(25200);
    QTest::newRow("an hour, as a double") << QVariant(3600.0) << qint64(3600) << qint64(3600000) << qint64(25200);
    QTest::newRow("fraction cut") << QVariant(59.9) << qint64(59) << qint64(59000) << qint64(413);
    QTest::newRow("a second") << QVariant(1) << qint64(1) << qint64(1000) << qint64(7);
    QTest::newRow("below a second") << QVariant(0.5) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("zero") << QVariant(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("negative") << QVariant(-5) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("not a number") << QVariant(std::nan("")) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("text") << QVariant(QStringLiteral("soon")) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("none") << QVariant() << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("longest a timer runs") << QVariant(qint64(2147483)) << qint64(2147483) << qint64(2147483000)
                                          << qint64(15032381);
    // 2147484 * 1000 is 2147484000, just above the int limit of 2147483647, so it is cut; with
    // seconds of 7 ms the same count gives 15032388 and stays whole.
    QTest::newRow("just past a timer's range") << QVariant(qint64(2147484)) << qint64(2147484) << longest
                                               << qint64(15032388);
    // Here the seconds themselves are cut to 2147483647, and even 7 ms for each of them passes the
    // int limit, so all three columns hold the same value.
    QTest::newRow("1e16 as an integer") << QVariant(qint64(10000000000000000)) << longest << longest << longest;
    QTest::newRow("1e16 as a double") << QVariant(1e16) << longest << longest << longest;
    QTest::newRow("past 64 bits") << QVariant(1e300) << longest << longest << longest;
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << longest << longest << longest;
    QTest::newRow("largest integer") << QVariant(std::numeric_limits<qint64>::max()) << longest << longest
                                     << longest;
}

void TestAccountRules::lifetime()
{
    QFETCH(QVariant, expiresIn);
    QFETCH(qint64, seconds);
    QFETCH(qint64, ms);
    QFETCH(qint64, shortMs);
    QCOMPARE(AccountManager::lifetimeSeconds(expiresIn), seconds);
    QCOMPARE(AccountManager::lifetimeMs(seconds), ms);
    QCOMPARE(AccountManager::lifetimeMs(seconds, 7), shortMs);
    // What the timers are given stays within their int milliseconds.
    QVERIFY(AccountManager::refreshIntervalMs(seconds, 7) <= std::numeric_limits<int>::max());
    // The longest possible second is the hardest case for the product: even the one-day limit,
    // counted in such seconds, has to be cut to an int.
    QVERIFY(AccountManager::refreshIntervalMs(seconds, std::numeric_limits<int>::max())
            <= std::numeric_limits<int>::max());
}

// The file has three lines: the client id, the scopes parted by commas, and the service address,
// which getTokenUrl() returns unchanged.
void TestAccountRules::loginConfigurationReplacesTheClient()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QVERIFY(QDir().mkpath(dir));
    QFile file(dir + QStringLiteral("/wareloft-login-0618.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0123456789abcdef0123456789abcdef\nbase,user:read\nhttp://127.0.0.1:1\n");
    // `file` lives until the case ends, so without this close the text could still sit in its
    // buffer when the manager looks for it.
    file.close();
    AccountManager manager;
    QCOMPARE(manager.clientId(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    QCOMPARE(manager.scopes(), (QStringList{QStringLiteral("base"), QStringLiteral("user:read")}));
    QCOMPARE(manager.getTokenUrl(), QStringLiteral("http://127.0.0.1:1"));
}

QTEST_GUILESS_MAIN(TestAccountRules)
#include "tst_accountrules.moc"
