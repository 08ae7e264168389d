/*
 * Runs the built client program as child processes and checks how several starts work together,
 * judging them by exit codes, bus ownership and log text. Most tests keep one client alive through
 * startFirst, run another to its end with secondStart and then search the log of the first. Calls
 * to the session plug-in are counted through StandinControl. After each row cleanup stops the
 * remaining client and clears that count, so the next row finds the bus name free and no wake-ups
 * recorded.
 */
#include "app/dbusmanager.h"
#include "clientrun.h"
#include "standincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// How long one run of the program may take for each step (it runs under
// the sanitizers).
constexpr int kRunLimitMs = 30000;

// The log is the only view into the other process, so these texts have to match the program's
// messages word for word.
const QString kRaised = QStringLiteral("Raise the main window");
// Used with an address to find one request, and alone to count requests whatever their address.
const QString kPageRequest = QStringLiteral("Page request: ");

// Nothing is encoded here; the caller passes the address already percent-encoded, "tab%2Fupdate"
// for tab/update. That lets rows pass odd bytes such as %07.
QString link(const QString &encodedAddress)
{
    return QStringLiteral("wareloft://orvane-home-wareloft-client?") + encodedAddress;
}

} // namespace

// The program itself, started as child processes on the private buses: the
// single-instance claim, the hand-off to the running client, the session
// plug-in's wake-up and the start without a session bus.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void firstClientOwnsTheName();
    void secondStartHandsOverTheAddress_data();
    void secondStartHandsOverTheAddress();
    void secondStartWithoutAddressRaisesTheFirst_data();
    void secondStartWithoutAddressRaisesTheFirst();
    void secondBackgroundStartExitsSilently();
    void pluginWokenOncePerNormalRun();
    void noSessionBus_data();
    void noSessionBus();
    void failedHandOffExitsNonZero_data();
    void failedHandOffExitsNonZero();

private:
    std::unique_ptr<ClientRun> run(const QStringList &arguments) const;
    // Starts a foreground client and waits until it owns the name and woke the plug-in.
    bool startFirst(const QStringList &arguments = {});
    // Runs a second start to its end; its exit code.
    int secondStart(const QStringList &arguments, QString *log = nullptr) const;
    int wakeUps() const;

    // Members are destroyed in reverse order, so the folder outlives the client in m_first that
    // writes into it.
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<StandinControl> m_plugin;
    std::unique_ptr<ClientRun> m_first;
};

void TestStartup::initTestCase()
{
    QVERIFY(QFileInfo(QStringLiteral(WARELOFT_CLIENT_PROGRAM)).isExecutable());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY(m_home.isValid());
    // Every file the program writes stays below the test's folder.
    QVERIFY(clientEnvironment(m_home, m_environment));
    m_plugin = std::make_unique<StandinControl>(QLatin1String(kWareloftSessionDaemonServiceName),
                                                QDBusConnection::sessionBus());
    // Drops calls recorded before the first test, because pluginWokenOncePerNormalRun compares
    // absolute counts.
    QVERIFY2(m_plugin->clearCalls(), qPrintable(m_plugin->lastError()));
}

void TestStartup::cleanup()
{
    // Empty after tests such as noSessionBus, which keep no client running.
    if (m_first) {
        // A normal run ends normally on SIGTERM, its quit handling included.
        QCOMPARE(m_first->terminate(), 0);
        m_first.reset();
    }
    // Cleared only after the client has ended, so that none of its calls can count for the next
    // row.
    QVERIFY(m_plugin->clearCalls());
}

std::unique_ptr<ClientRun> TestStartup::run(const QStringList &arguments) const
{
    return std::make_unique<ClientRun>(arguments, m_environment, kRunLimitMs);
}

bool TestStartup::startFirst(const QStringList &arguments)
{
    // Read before the start, so that the wait is for one call more than there were: with 1
    // recorded it waits for the second. If the program does not start, the wait is skipped.
    const int before = wakeUps();
    m_first = run(arguments);
    return m_first->start() && m_plugin->waitForCall(QStringLiteral("Instance"), kRunLimitMs, before + 1);
}

int TestStartup::secondStart(const QStringList &arguments, QString *log) const
{
    const std::unique_ptr<ClientRun> second = run(arguments);
    // The -1 cannot be mistaken for the exit codes 0 and 1 the tests expect. The caller's log is
    // left untouched in this case.
    if (!second->start())
        return -1;
    const int code = second->finish();
    if (log)
        *log = second->log();
    return code;
}

int TestStartup::wakeUps() const
{
    return int(m_plugin->calls(QStringLiteral("Instance")).size());
}

void TestStartup::firstClientOwnsTheName()
{
    QVERIFY(startFirst());
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const QDBusReply<QString> owner = bus->serviceOwner(QLatin1String(kWareLoftDbusService));
    QVERIFY2(owner.isValid(), qPrintable(owner.error().message()));
    // An owner other than the test's own connection shows that the name is held from outside, by
    // the child process.
    QVERIFY(owner.value() != QDBusConnection::sessionBus().baseService());
}

void TestStartup::secondStartHandsOverTheAddress_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("opened");
    QTest::newRow("page address") << link(QStringLiteral("tab%2Fupdate")) << QStringLiteral("tab/update");
    // The six bytes form two characters in UTF-8: E7 94 BB is U+753B and E5 9B BE is U+56FE.
    QTest::newRow("non-ASCII address") << link(QStringLiteral("app%2F%E7%94%BB%E5%9B%BE"))
                                       << QStringLiteral("app/\u753b\u56fe");
    // The link is decoded first, to "searchApp?keyword=pdf reader"; the keyword is then encoded
    // again for the page request, which is why %20 appears on both sides.
    QTest::newRow("search with blanks") << link(QStringLiteral("searchApp%3Fkeyword%3Dpdf%20reader"))
                                        << QStringLiteral("searchApp?keyword=pdf%20reader&package_mode=0,1,2");
}

void TestStartup::secondStartHandsOverTheAddress()
{
    QFETCH(QString, argument);
    QFETCH(QString, opened);
    QVERIFY(startFirst());

    QString log;
    QCOMPARE(secondStart({argument}, &log), 0);
    QVERIFY2(log.contains(QLatin1String("Another instance has already been running")), qPrintable(log));
    // The log of the first client arrives independently of the second one's exit, so it has to be
    // waited for. The closing 0 is the flag logged after the address.
    QVERIFY2(m_first->waitForLog(kPageRequest + opened + QStringLiteral(" 0")), qPrintable(m_first->log()));
    // The first client's own start does not log a raise, so the only one comes from the hand-off.
    QCOMPARE(m_first->countInLog(kRaised), 1);
}

void TestStartup::secondStartWithoutAddressRaisesTheFirst_data()
{
    // A missing and a refused address have the same result: exit code 0 and a raised window,
    // without a page request.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("blank address") << QStringList{link(QStringLiteral("%20%20"))};
    QTest::newRow("not a link of the client") << QStringList{QStringLiteral("https://example.com/tab/update")};
    QTest::newRow("parent part") << QStringList{link(QStringLiteral("tab%2F..%2F..%2Fetc"))};
    QTest::newRow("scheme") << QStringList{link(QStringLiteral("file%3A%2F%2F%2Fetc%2Fpasswd"))};
    QTest::newRow("leading slash") << QStringList{link(QStringLiteral("%2Ftab%2Fupdate"))};
    QTest::newRow("control character") << QStringList{link(QStringLiteral("tab%2Fup%07date"))};
    QTest::newRow("source without link") << QStringList{QStringLiteral("--from"), QStringLiteral("desktop")};
}

void TestStartup::secondStartWithoutAddressRaisesTheFirst()
{
    QFETCH(QStringList, arguments);
    QVERIFY(startFirst());

    QCOMPARE(secondStart(arguments), 0);
    QVERIFY2(m_first->waitForLog(kRaised), qPrintable(m_first->log()));
    // A later hand-off marks the end of what the first one brought.
    QCOMPARE(secondStart({link(QStringLiteral("record"))}), 0);
    QVERIFY(m_first->waitForLog(kPageRequest + QStringLiteral("record 0")));
    // The one request is "record"; a second would mean that the row's own arguments had opened
    // something. The two raises below belong to the two later starts.
    QCOMPARE(m_first->countInLog(kPageRequest), 1);
    QCOMPARE(m_first->countInLog(kRaised), 2);
}

void TestStartup::secondBackgroundStartExitsSilently()
{
    QVERIFY(startFirst());

    QString log;
    // In the background the address is dropped as well, not handed over.
    QCOMPARE(secondStart({QStringLiteral("-b"), link(QStringLiteral("tab%2Fupdate"))}, &log), 0);
    QVERIFY2(!log.contains(QLatin1String("com.orvane.ware-loft.client")), qPrintable(log));
    QCOMPARE(secondStart({QStringLiteral("--background")}, &log), 0);
    QVERIFY2(!log.contains(QLatin1String("com.orvane.ware-loft.client")), qPrintable(log));

    // A plain start marks the end: if only its own raise is in the log by then, the two background
    // starts caused none.
    QCOMPARE(secondStart({}), 0);
    QVERIFY(m_first->waitForLog(kRaised));
    QCOMPARE(m_first->countInLog(kRaised), 1);
    QCOMPARE(m_first->countInLog(kPageRequest), 0);
}

void TestStartup::pluginWokenOncePerNormalRun()
{
    QVERIFY(startFirst());
    QCOMPARE(wakeUps(), 1);
    QCOMPARE(secondStart({link(QStringLiteral("tab%2Fupdate"))}), 0);
    QCOMPARE(secondStart({QStringLiteral("-b")}), 0);
    QVERIFY(m_first->waitForLog(kPageRequest));
    // The first client has to be gone before the next startFirst, or the new process would find
    // the name taken and end as a second start.
    QCOMPARE(m_first->terminate(), 0);
    m_first.reset();
    // Still 1 after two further starts and the quit: only the process that becomes the client
    // wakes the plug-in.
    QCOMPARE(wakeUps(), 1);

    // A background run is a normal run as well.
    QVERIFY(startFirst({QStringLiteral("-b")}));
    QCOMPARE(wakeUps(), 2);
    QCOMPARE(m_first->countInLog(kPageRequest), 0);
}

void TestStartup::noSessionBus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("foreground") << QStringList{};
    QTest::newRow("with an address") << QStringList{link(QStringLiteral("tab%2Fupdate"))};
    QTest::newRow("background") << QStringList{QStringLiteral("-b")};
}

void TestStartup::noSessionBus()
{
    QFETCH(QStringList, arguments);
    // A copy, so that the other tests keep the working bus address.
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-bus")));
    ClientRun client(arguments, environment, kRunLimitMs);
    QVERIFY(client.start());
    // The background row ends the same way: here -b does not silence the message, unlike in a
    // second start.
    QCOMPARE(client.finish(), 1);
    QVERIFY2(client.log().contains(QLatin1String("no session bus")), qPrintable(client.log()));
    QCOMPARE(wakeUps(), 0);
}

void TestStartup::failedHandOffExitsNonZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("address") << QStringList{link(QStringLiteral("tab%2Fupdate"))};
    QTest::newRow("no address") << QStringList{};
}

void TestStartup::failedHandOffExitsNonZero()
{
    QFETCH(QStringList, arguments);
    // The name is taken by a connection that serves no client object.
    QDBusConnection squatter = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("squatter"));
    // With the name owned but no object registered, Qt answers the hand-off call with an error, so
    // the second start does not have to run into a time limit.
    QVERIFY(squatter.registerService(QLatin1String(kWareLoftDbusService)));

    QString log;
    const int code = secondStart(arguments, &log);
    // Released before the checks, since a failing one returns at once and would leave the name
    // taken for the next row.
    squatter.unregisterService(QLatin1String(kWareLoftDbusService));
    QDBusConnection::disconnectFromBus(QStringLiteral("squatter"));
    QCOMPARE(code, 1);
    QVERIFY2(log.contains(QLatin1String("Hand-off to the running client failed")), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
