#include "clientrun.h"
#include "storeservercontrol.h"

#include "common/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// How long one run of the program may take for each step (it runs under
// the sanitizers, and the home page's pictures come from the stand-in).
constexpr int kRunLimitMs = 60000;

const QString kMark = QStringLiteral("Startup mark: ");

QString link(const QString &encodedAddress)
{
    return QStringLiteral("wareloft://orvane-home-wareloft-client?") + encodedAddress;
}

QString pageRequest(const QString &address)
{
    return QStringLiteral("Page request: ") + address + QStringLiteral(" 0");
}

} // namespace

// The marks tools/measure-startup reads, from the program started against
// the stand-ins: the store-server stand-in's home page and pictures, the
// package daemon's on the private system bus. In a start that shows the home
// page with its pictures, then another page and the home page again, each
// mark comes once; without WARELOFT_STARTUP_MARKS none comes.
class TestStartupMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void eachMarkComesOnce_data();
    void eachMarkComesOnce();
    void homePaintedAfterTheWindowAndTheNavigation();
    void noMarksWithoutTheVariable();

private:
    int secondStart(const QString &encodedAddress) const;

    QTemporaryDir m_home;
    StoreServerControl m_server;
    QProcessEnvironment m_environment;
    // The whole output of the start with the marks.
    QString m_marked;
};

void TestStartupMarks::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(WARELOFT_CLIENT_PROGRAM)).isExecutable());
    QVERIFY(m_home.isValid());
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    // The services file of a staged root names the stand-in.
    const QString root = m_home.filePath(QStringLiteral("root"));
    const QString services = root + QLatin1String(SystemPaths::kServicesConfigFile);
    QVERIFY(QDir().mkpath(QFileInfo(services).path()));
    QFile file(services);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(m_server.baseAddress().toUtf8() + '\n') > 0);
    file.close();

    QVERIFY(clientEnvironment(m_home, m_environment));
    m_environment.insert(QStringLiteral("WARELOFT_STAGED_ROOT"), root);
    // Card exposure reports go to the stand-in as well.
    m_environment.insert(QStringLiteral("WARELOFT_EVENT_ENDPOINT"), m_server.baseAddress());
    m_environment.insert(QStringLiteral("WARELOFT_DCONFIG_META_DIR"), QStringLiteral(WARELOFT_DCONFIG_META_DIR));

    QProcessEnvironment marked = m_environment;
    marked.insert(QStringLiteral("WARELOFT_STARTUP_MARKS"), QStringLiteral("1"));
    ClientRun client({}, marked, kRunLimitMs);
    client.mergeOutput();
    QVERIFY(client.start());
    QVERIFY2(client.waitForLog(kMark + QStringLiteral("home-painted ")), qPrintable(client.log()));
    // More frames of the home page and of others, with their pictures: none
    // is the first screen's first paint again.
    QCOMPARE(secondStart(QStringLiteral("tab%2Fupdate")), 0);
    QVERIFY2(client.waitForLog(pageRequest(QStringLiteral("tab/update"))), qPrintable(client.log()));
    QCOMPARE(secondStart(QStringLiteral("tab%2Fhome")), 0);
    QVERIFY2(client.waitForLog(pageRequest(QStringLiteral("tab/home"))), qPrintable(client.log()));
    QCOMPARE(secondStart(QStringLiteral("record")), 0);
    QVERIFY2(client.waitForLog(pageRequest(QStringLiteral("record"))), qPrintable(client.log()));
    QCOMPARE(client.terminate(), 0);
    m_marked = client.log();
}

int TestStartupMarks::secondStart(const QString &encodedAddress) const
{
    ClientRun second({link(encodedAddress)}, m_environment, kRunLimitMs);
    if (!second.start())
        return -1;
    return second.finish();
}

void TestStartupMarks::eachMarkComesOnce_data()
{
    QTest::addColumn<QString>("stage");
    for (const char *stage : {"application-made", "toolkit-prepared", "fonts-loaded", "window-constructed",
                              "bus-name-claimed", "window-shown", "window-exposed", "navigation-shown",
                              "home-painted"})
        QTest::newRow(stage) << QString::fromLatin1(stage);
}

void TestStartupMarks::eachMarkComesOnce()
{
    QFETCH(QString, stage);
    QCOMPARE(m_marked.count(kMark + stage + QLatin1Char(' ')), 1);
}

void TestStartupMarks::homePaintedAfterTheWindowAndTheNavigation()
{
    const QRegularExpression line(QStringLiteral("Startup mark: home-painted [0-9.]+ rss-kib ([0-9]+)\n"));
    const QRegularExpressionMatch match = line.match(m_marked);
    QVERIFY2(match.hasMatch(), qPrintable(m_marked));
    QVERIFY(match.captured(1).toLongLong() > 0);
    const qsizetype painted = match.capturedStart();
    QVERIFY(m_marked.indexOf(kMark + QStringLiteral("window-exposed ")) < painted);
    QVERIFY(m_marked.indexOf(kMark + QStringLiteral("navigation-shown ")) < painted);
}

void TestStartupMarks::noMarksWithoutTheVariable()
{
    ClientRun client({}, m_environment, kRunLimitMs);
    client.mergeOutput();
    QVERIFY(client.start());
    QVERIFY2(client.waitForLog(QStringLiteral("Page load complete, state: 2 uri: \"tab/home\"")),
             qPrintable(client.log()));
    // Its pictures come and are painted before the next hand-off's page.
    QCOMPARE(secondStart(QStringLiteral("record")), 0);
    QVERIFY2(client.waitForLog(pageRequest(QStringLiteral("record"))), qPrintable(client.log()));
    QCOMPARE(client.terminate(), 0);
    QVERIFY2(!client.log().contains(QLatin1String("Startup ")), qPrintable(client.log()));
}

QTEST_GUILESS_MAIN(TestStartupMarks)
#include "tst_startupmarks.moc"
