// What the login decides without the account service: the pre-release
// markers, the refresh interval and the client it asks for.
#include "common/systempaths.h"
#include "services/account/accountmanager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
    void loginConfigurationReplacesTheClient();

private:
    void writeStaged(const char *path, const QByteArray &content);

    QTemporaryDir m_root;
};

void TestAccountRules::initTestCase()
{
    QVERIFY(m_root.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
    SystemPaths::setStagedRoot(m_root.filePath(QStringLiteral("root")));
}

void TestAccountRules::cleanup()
{
    QDir(m_root.filePath(QStringLiteral("root"))).removeRecursively();
    QDir(m_root.filePath(QStringLiteral("config"))).removeRecursively();
}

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
    if (!environment.isNull())
        writeStaged(SystemPaths::kEnvironmentFile, environment);
    AccountManager manager;
    QCOMPARE(manager.isPreEnviroment(), pre);
    // The pre-release id and address follow the marker.
    QCOMPARE(manager.clientId() == QLatin1String("3c8d1e6a7b2f49d0a5e4c7b81d2f6a93"), pre);
    QCOMPARE(manager.getTokenUrl().contains(QLatin1String("-pre")), pre);
}

void TestAccountRules::refreshInterval_data()
{
    QTest::addColumn<qint64>("expiresIn");
    QTest::addColumn<qint64>("intervalMs");

    QTest::newRow("an hour: 48 minutes") << qint64(3600) << qint64(2880000);
    QTest::newRow("one second: at least a second") << qint64(1) << qint64(1000);
    QTest::newRow("past 32 bits") << qint64(3000000) << qint64(86400000);
    QTest::newRow("largest lifetime") << std::numeric_limits<qint64>::max() << qint64(86400000);
    QTest::newRow("a day and a half: a day") << qint64(129600) << qint64(86400000);
    QTest::newRow("none") << qint64(0) << qint64(1000);
}

void TestAccountRules::refreshInterval()
{
    QFETCH(qint64, expiresIn);
    QFETCH(qint64, intervalMs);
    QCOMPARE(AccountManager::refreshIntervalMs(expiresIn), intervalMs);
}

void TestAccountRules::loginConfigurationReplacesTheClient()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QVERIFY(QDir().mkpath(dir));
    QFile file(dir + QStringLiteral("/wareloft-login-0618.conf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0123456789abcdef0123456789abcdef\nbase,user:read\nhttp://127.0.0.1:1\n");
    file.close();
    AccountManager manager;
    QCOMPARE(manager.clientId(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    QCOMPARE(manager.scopes(), (QStringList{QStringLiteral("base"), QStringLiteral("user:read")}));
    QCOMPARE(manager.getTokenUrl(), QStringLiteral("http://127.0.0.1:1"));
}

QTEST_GUILESS_MAIN(TestAccountRules)
#include "tst_accountrules.moc"
