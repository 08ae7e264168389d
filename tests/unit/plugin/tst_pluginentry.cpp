// The plug-in's entry points and its bus object, with the session host in
// place of the desktop's session service manager.
#include "pluginfixture.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace PluginFixture;

namespace {

// The same string serves as the bus name to claim and, in callInstance(), as the interface of the
// method.
const QString kService = QStringLiteral("com.orvane.wareloft.daemon");
const QString kPath = QStringLiteral("/com/orvane/wareloft/daemon");

// From a connection of its own; answered by this process's event loop, which
// the plug-in shares.
QDBusMessage callInstance(const QString &destination)
{
    // A connection other than sessionBus() has its own unique name, so the call goes through the
    // bus as a foreign client's would. Later calls get the same connection back, because
    // connectToBus() reuses one already open under that name.
    QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    const QDBusPendingCall pending =
        caller.asyncCall(QDBusMessage::createMethodCall(destination, kPath, kService, QStringLiteral("Instance")));
    // A blocking call would stall the very thread that has to answer it, so the event loop runs
    // until the reply is in. On a timeout the default message has type InvalidMessage, and the
    // callers' comparison with ReplyMessage fails.
    if (!QTest::qWaitFor([&]() { return pending.isFinished(); }))
        return {};
    return pending.reply();
}

} // namespace

class TestPluginEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void unregisterWithoutRegisterDoesNothing();
    void noConnectionNameClaimsTheBusName_data();
    void noConnectionNameClaimsTheBusName();
    void givenConnectionIsUsedWithoutTheBusName();
    void registerUnregisterRegisterInOneProcess();
    void translationComesAndGoesWithTheRegistration();
    // Last: the stand-in that owns the name is ended at its end.
    void nameOwnedElsewhereRegistersNothing();

private:
    DebugLinesOn m_debugLines{"com.orvane.ware-loft.session-daemon"};
    // Declared before the host, so the folder with the configuration and the translations is
    // removed only after the host is gone.
    QTemporaryDir m_data;
    SessionHost m_host;
    StandinControl m_daemon{QStringLiteral("com.home.wareloft.daemon")};
    StandinControl m_notifications{QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus()};
};

void TestPluginEntry::initTestCase()
{
    startHost(m_data, m_host, QStringLiteral("Community"));
    // Has to be on disk before the first registration, since the translation test expects "Voir"
    // as soon as registerPlugin() returns.
    QVERIFY(writeTranslation(m_data.filePath(QStringLiteral("translations")), QStringLiteral("View"),
                             QStringLiteral("Voir")));
    SessionEnvironment system = environment();
    system.translationsDir = m_data.filePath(QStringLiteral("translations"));
    m_host.setEnvironment(system);
}

void TestPluginEntry::init()
{
    QVERIFY(m_daemon.reset());
    QVERIFY(m_notifications.reset());
}

void TestPluginEntry::cleanup()
{
    // Runs after failed tests too, where the plug-in may still be registered. After a test that
    // has already unregistered it, this is a second call, which must also return 0.
    QCOMPARE(m_host.unregisterPlugin(), 0);
    QVERIFY(!QDBusConnection::sessionBus().objectRegisteredAt(kPath));
}

void TestPluginEntry::unregisterWithoutRegisterDoesNothing()
{
    QCOMPARE(m_host.unregisterPlugin(), 0);
    QVERIFY(m_daemon.calls().isEmpty());
}

// A missing name and one of nothing but white space must lead to the same result: the session bus
// with the well-known name claimed.
void TestPluginEntry::noConnectionNameClaimsTheBusName_data()
{
    QTest::addColumn<std::optional<QByteArray>>("name");
    QTest::newRow("null") << std::optional<QByteArray>();
    QTest::newRow("blank") << std::optional<QByteArray>(QByteArray("  \t"));
}

void TestPluginEntry::noConnectionNameClaimsTheBusName()
{
    QFETCH(std::optional<QByteArray>, name);
    MessageCapture capture;
    QCOMPARE(m_host.registerPlugin(name), 0);

    QDBusConnection bus = QDBusConnection::sessionBus();
    // Compares unique names: the owner must be this process's shared session connection, not just
    // anyone on the bus.
    QCOMPARE(bus.interface()->serviceOwner(kService).value(), bus.baseService());
    QVERIFY(bus.objectRegisteredAt(kPath));
    // Drops what registering logged, so that the exact list below holds only what the call to
    // Instance wrote.
    capture.clear();
    const QDBusMessage reply = callInstance(kService);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(capture.texts(QtDebugMsg, kCategory), QStringList{QStringLiteral("Orvane Wareloft Session Daemon started")});

    QCOMPARE(m_host.unregisterPlugin(), 0);
    QVERIFY(!bus.interface()->isServiceRegistered(kService).value());
}

void TestPluginEntry::givenConnectionIsUsedWithoutTheBusName()
{
    // Opened before registering, because the plug-in is given only the connection's name and has
    // to find it by that. The name is passed with spaces around it, which must not matter.
    QDBusConnection host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("wareloft-host"));
    QVERIFY(host.isConnected());
    MessageCapture capture;
    QCOMPARE(m_host.registerPlugin(QByteArray(" wareloft-host ")), 0);

    QVERIFY(host.objectRegisteredAt(kPath));
    QVERIFY(!QDBusConnection::sessionBus().objectRegisteredAt(kPath));
    QVERIFY(!host.interface()->isServiceRegistered(kService).value());
    // Nobody owns the well-known name here, so the object is reached through the connection's
    // unique name.
    QCOMPARE(callInstance(host.baseService()).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Orvane Wareloft Session Daemon started")), 1);

    QCOMPARE(m_host.unregisterPlugin(), 0);
    // Checked here because cleanup() looks only at sessionBus(), where this object never was.
    QVERIFY(!host.objectRegisteredAt(kPath));
}

void TestPluginEntry::registerUnregisterRegisterInOneProcess()
{
    QCOMPARE(m_host.registerPlugin(), 0);
    // Waits for the first notifier's report before ending it, so that the count of 2 further down
    // can only be reached by the second notifier's own.
    QVERIFY(m_daemon.waitForCall(QStringLiteral("SetSystemProxy")));
    QCOMPARE(m_host.unregisterPlugin(), 0);
    QVERIFY(!QDBusConnection::sessionBus().objectRegisteredAt(kPath));

    // A new bus object and a new notifier: the name is claimed again and the
    // new notifier reports once more.
    QCOMPARE(m_host.registerPlugin(), 0);
    QCOMPARE(callInstance(kService).type(), QDBusMessage::ReplyMessage);
    QVERIFY(m_daemon.waitForCall(QStringLiteral("SetSystemProxy"), 15000, 2));

    // Only the live notifier hears the daemon: one package notice.
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigSystemNotificationSent"),
        {QStringLiteral(R"({"opt":1,"appName":"Paint","packageName":"paint","logname":"tester"})")}));
    QVERIFY(m_notifications.waitForCall(QStringLiteral("Notify")));
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigSystemNotificationSent"),
        {QStringLiteral(R"({"opt":3,"appName":"Paint","packageName":"paint","logname":"tester"})")}));
    QVERIFY(m_notifications.waitForCall(QStringLiteral("Notify"), 15000, 2));
    // Two announcements, two notices in all. A notifier left over from the first registration
    // would answer each as well and take the total to four.
    QCOMPARE(m_notifications.calls(QStringLiteral("Notify")).size(), 2);
}

void TestPluginEntry::translationComesAndGoesWithTheRegistration()
{
    // Looks the text up anew at each call, so it shows the translators installed at that moment;
    // with none that knows "View", the source text comes back.
    const auto view = []() { return QCoreApplication::translate("QObject", "View"); };
    QCOMPARE(view(), QStringLiteral("View"));
    QCOMPARE(m_host.registerPlugin(), 0);
    QCOMPARE(view(), QStringLiteral("Voir"));
    QCOMPARE(m_host.unregisterPlugin(), 0);
    QCOMPARE(view(), QStringLiteral("View"));

    // A missing file leaves the host's translations as they were.
    SessionEnvironment elsewhere = environment();
    elsewhere.translationsDir = m_data.filePath(QStringLiteral("none"));
    m_host.setEnvironment(elsewhere);
    QCOMPARE(m_host.registerPlugin(), 0);
    QCOMPARE(view(), QStringLiteral("View"));
    QCOMPARE(m_host.unregisterPlugin(), 0);
    // The host keeps its environment between tests. The next test expects "View" untranslated
    // after a failed registration, which proves something only if the translation file could have
    // been found.
    SessionEnvironment system = environment();
    system.translationsDir = m_data.filePath(QStringLiteral("translations"));
    m_host.setEnvironment(system);
}

void TestPluginEntry::nameOwnedElsewhereRegistersNothing()
{
    StandinControl other(kService, QDBusConnection::sessionBus());
    // The name must be taken before the plug-in tries to claim it, or the registration would
    // succeed.
    QVERIFY(!other.owner().isEmpty());

    MessageCapture capture;
    // The result is 0 even though the name is taken; the failure shows in the log, as one critical
    // line and one warning, and in the absent bus object.
    QCOMPARE(m_host.registerPlugin(), 0);
    QCOMPARE(capture.count(QtCriticalMsg, kCategory, QStringLiteral("Register D-Bus service failed:")), 1);
    QCOMPARE(capture.texts(QtWarningMsg, kCategory), QStringList{QStringLiteral("Register D-Bus failed")});
    QVERIFY(!QDBusConnection::sessionBus().objectRegisteredAt(kPath));
    QCOMPARE(QCoreApplication::translate("QObject", "View"), QStringLiteral("View"));

    // No notifier: nothing reported, no notice for the daemon's announcements.
    DaemonEcho echo;
    // Absence can be checked only after delivery, so the test waits until both announcements, one
    // of each signal, have reached this process.
    QSignalSpy heard(&echo, &DaemonEcho::heard);
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigSystemNotificationSent"),
        {QStringLiteral(R"({"opt":1,"appName":"Paint","packageName":"paint","logname":"tester"})")}));
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigLocalAppsUpgradeNotify"),
        {QStringList{QStringLiteral(R"({"package_name":"paint","name":"Paint"})")}}));
    QTRY_COMPARE(heard.size(), 2);
    // The plug-in's connections are this process's: a round trip on each
    // comes after anything the plug-in sent.
    QVERIFY(m_daemon.calls().isEmpty());
    QVERIFY(m_notifications.calls().isEmpty());
    // Waits until the bus has dropped the owner, so the name is free again when the test ends.
    QVERIFY(killAndWait(other));
}

QTEST_GUILESS_MAIN(TestPluginEntry)
#include "tst_pluginentry.moc"
