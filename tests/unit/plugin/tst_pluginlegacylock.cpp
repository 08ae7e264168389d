// A system whose screen-lock service has only its older name: the plug-in
// asks it for the user and hears its user changes there.
#include "pluginfixture.h"

#include <pwd.h>
#include <unistd.h>

using namespace PluginFixture;

class TestPluginLegacyLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void olderServiceNamesTheUserAndReportsItsTurn();

private:
    DebugLinesOn m_debugLines{"com.orvane.ware-loft.session-daemon"};
    QTemporaryDir m_data;
    SessionHost m_host;
    StandinControl m_daemon{QStringLiteral("com.home.wareloft.daemon")};
    StandinControl m_lock{QStringLiteral("com.orvane.tlx.LockService")};
};

void TestPluginLegacyLock::initTestCase()
{
    startHost(m_data, m_host, QStringLiteral("Community"));
    // Nothing known locally: the lock service is asked.
    m_host.setEnvironment(environment(QString()));
}

void TestPluginLegacyLock::cleanup()
{
    QCOMPARE(m_host.unregisterPlugin(), 0);
}

void TestPluginLegacyLock::olderServiceNamesTheUserAndReportsItsTurn()
{
    const passwd *entry = getpwuid(getuid());
    QVERIFY(entry);
    // Copied at once: getpwuid() returns static storage that a later look-up in this process may
    // overwrite.
    const QString user = QString::fromLocal8Bit(entry->pw_name);

    QCOMPARE(m_host.registerPlugin(), 0);
    QVERIFY(m_daemon.waitForCall(QStringLiteral("SetSystemProxy")));
    QCOMPARE(m_daemon.calls(QStringLiteral("SetSystemProxy")).constFirst().args.value(0).toString(), user);
    // One question must be enough for the first report.
    QCOMPARE(m_lock.calls(QStringLiteral("CurrentUser")).size(), 1);

    // Announces the same account again, for uid 1000 and name "ana" as {"Uid":1000,"Name":"ana"}.
    // The registration's report was the first, so the second SetSystemProxy is the answer to this
    // change.
    QVERIFY(m_lock.configure(QStringLiteral("user"),
                             QStringLiteral(R"({"Uid":%1,"Name":"%2"})").arg(getuid()).arg(user)));
    QVERIFY(m_daemon.waitForCall(QStringLiteral("SetSystemProxy"), 15000, 2));
}

QTEST_GUILESS_MAIN(TestPluginLegacyLock)
#include "tst_pluginlegacylock.moc"
