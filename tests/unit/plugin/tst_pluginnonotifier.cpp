// A session without a notification service: notices go nowhere, and the
// update notice does not count the day as notified.
#include "pluginfixture.h"

#include "dconfig/systemproxymonitor.h"

using namespace PluginFixture;

class TestPluginNoNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void updateNoticeWritesNoDate();
    void packageNoticeGoesNowhere();

private:
    DebugLinesOn m_debugLines{"com.orvane.ware-loft.session-daemon"};
    QTemporaryDir m_data;
    SessionHost m_host;
    StandinControl m_daemon{QStringLiteral("com.home.wareloft.daemon")};
};

void TestPluginNoNotifier::initTestCase()
{
    startHost(m_data, m_host, QStringLiteral("Community"));
    m_host.setEnvironment(environment());
    // Having no owner is not enough: the bus would start an activatable service as soon as Notify
    // is called, and the call could then succeed.
    QVERIFY(!QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
        QStringLiteral("org.freedesktop.Notifications")));
}

void TestPluginNoNotifier::init()
{
    QVERIFY(m_daemon.reset());
}

void TestPluginNoNotifier::cleanup()
{
    QCOMPARE(m_host.unregisterPlugin(), 0);
}

void TestPluginNoNotifier::updateNoticeWritesNoDate()
{
    MessageCapture capture;
    QCOMPARE(m_host.registerPlugin(), 0);
    const QStringList apps{updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))};
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigLocalAppsUpgradeNotify"), {apps}));
    // The first failure must be in before the second announcement goes out. The fixture's clock
    // stands still, so both fall on the same day, and a day wrongly marked as notified would
    // suppress the second attempt.
    QTRY_COMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Notify failed")), 1);
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigLocalAppsUpgradeNotify"), {apps}));
    QTRY_COMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Notify failed")), 2);
    // One read for each announcement shows that both were weighed in full, and the absent write
    // that neither left a mark.
    QCOMPARE(m_daemon.calls(QStringLiteral("GetConfigByNodeName")).size(), 2);
    QVERIFY(m_daemon.calls(QStringLiteral("SetConfigByNodeName")).isEmpty());
}

void TestPluginNoNotifier::packageNoticeGoesNowhere()
{
    QCOMPARE(m_host.registerPlugin(), 0);
    DaemonEcho echo;
    QSignalSpy heard(&echo, &DaemonEcho::heard);
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigSystemNotificationSent"),
        {QStringLiteral(R"({"opt":1,"appName":"Paint","logname":"tester"})")}));
    QTRY_COMPARE(heard.size(), 1);
    // Still serving: the next report goes out.
    qputenv("http_proxy", "http://proxy.lan:3128");
    // Emitted by hand, since changing the variable notifies nobody. Registering made the first
    // report, so a second one proves the plug-in still works after the failed notice. The variable
    // stays set, which is harmless to the other test as this one runs last.
    Q_EMIT SystemProxyMonitor::instance()->sigEnvironmentChanged();
    QVERIFY(m_daemon.waitForCall(QStringLiteral("SetSystemProxy"), 15000, 2));
}

QTEST_GUILESS_MAIN(TestPluginNoNotifier)
#include "tst_pluginnonotifier.moc"
