// The notices of package operations: the community edition's, for this
// session's user only.
#include "pluginfixture.h"

using namespace PluginFixture;

namespace {

const QString kNotify = QStringLiteral("Notify");

QString announcement(const QJsonObject &fields)
{
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

const QString kOwnInstall = QStringLiteral(R"({"opt":1,"appName":"Paint","packageName":"org.paint","logname":"tester"})");

} // namespace

class TestPluginPackageOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void notices_data();
    void notices();
    void othersAnnouncementsPostNothing_data();
    void othersAnnouncementsPostNothing();
    void otherEditionPostsNothing();
    void withoutLoginNameOnlyUnnamedAnnouncementsCount();
    void eachAnnouncementItsOwnNotice();

private:
    void announce(const QString &json);

    DebugLinesOn m_debugLines{"com.orvane.ware-loft.session-daemon"};
    QTemporaryDir m_data;
    SessionHost m_host;
    StandinControl m_daemon{QStringLiteral("com.home.wareloft.daemon")};
    StandinControl m_lock{QStringLiteral("org.orvane.tlx.LockService1")};
    StandinControl m_notifications{QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus()};
};

void TestPluginPackageOps::initTestCase()
{
    startHost(m_data, m_host, QStringLiteral("Community"));
}

void TestPluginPackageOps::init()
{
    QVERIFY(SessionHost::stageOsVersion(m_data.filePath(QStringLiteral("etc")), QStringLiteral("Community")));
    m_host.setEnvironment(environment());
    QVERIFY(m_daemon.reset());
    QVERIFY(m_lock.reset());
    QVERIFY(m_notifications.reset());
}

void TestPluginPackageOps::cleanup()
{
    QCOMPARE(m_host.unregisterPlugin(), 0);
}

void TestPluginPackageOps::announce(const QString &json)
{
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigSystemNotificationSent"), {json}));
}

void TestPluginPackageOps::notices_data()
{
    QTest::addColumn<int>("opt");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("icon");

    QTest::newRow("installed") << 1 << QStringLiteral("Paint") << QStringLiteral("\"Paint\" installed successfully")
                               << QStringLiteral("package-install-succeed");
    QTest::newRow("installed, no name: quotes stay") << 1 << QString() << QStringLiteral("\"\" installed successfully")
                                                     << QStringLiteral("package-install-succeed");
    QTest::newRow("install failed") << 2 << QStringLiteral("Paint") << QStringLiteral("Failed to install \"Paint\"")
                                    << QStringLiteral("package-install-failed");
    QTest::newRow("updated") << 3 << QStringLiteral("Paint") << QStringLiteral("\"Paint\" updated successfully")
                             << QStringLiteral("package-updated-succeed");
    QTest::newRow("update failed") << 4 << QStringLiteral("Paint") << QStringLiteral("Failed to update \"Paint\"")
                                   << QStringLiteral("package-updated-failed");
    QTest::newRow("removed") << 5 << QStringLiteral("Paint") << QStringLiteral("Paint removed successfully")
                             << QStringLiteral("application-default-icon");
    QTest::newRow("removed, no name: the package's") << 5 << QString() << QStringLiteral("org.paint removed successfully")
                                                    << QStringLiteral("application-default-icon");
    QTest::newRow("remove failed: no name") << 6 << QStringLiteral("Paint") << QStringLiteral("Failed to remove the app")
                                            << QStringLiteral("application-default-icon");
    QTest::newRow("new version: no icon") << 7 << QStringLiteral("Paint") << QStringLiteral("\"Paint\" new version available")
                                          << QString();
}

void TestPluginPackageOps::notices()
{
    QFETCH(int, opt);
    QFETCH(QString, appName);
    QFETCH(QString, summary);
    QFETCH(QString, icon);
    QCOMPARE(m_host.registerPlugin(), 0);
    announce(announcement({{QStringLiteral("opt"), opt}, {QStringLiteral("appName"), appName},
                           {QStringLiteral("packageName"), QStringLiteral("org.paint")},
                           {QStringLiteral("logname"), kLogin}}));
    QVERIFY(m_notifications.waitForCall(kNotify));
    const Notice notice = Notice::of(m_notifications.calls(kNotify).constFirst());
    QCOMPARE(notice.appName, QStringLiteral("orvane-ware-loft"));
    QCOMPARE(notice.replacesId, 0u);
    QCOMPARE(notice.icon, icon);
    QCOMPARE(notice.summary, summary);
    QCOMPARE(notice.body, QString());
    QCOMPARE(notice.actions, QStringList());
    QCOMPARE(notice.hints, QVariantMap());
    QCOMPARE(notice.timeout, 3000);
}

void TestPluginPackageOps::othersAnnouncementsPostNothing_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("warned");

    QTest::newRow("another user") << QStringLiteral(R"({"opt":1,"appName":"Paint","logname":"other"})") << false;
    QTest::newRow("no user named, ours known") << QStringLiteral(R"({"opt":1,"appName":"Paint"})") << false;
    QTest::newRow("user in another letter case") << QStringLiteral(R"({"opt":1,"appName":"Paint","logname":"Tester"})")
                                                 << false;
    QTest::newRow("nothing to show") << QStringLiteral(R"({"opt":0,"appName":"Paint","logname":"tester"})") << false;
    QTest::newRow("opt as text") << QStringLiteral(R"({"opt":"1","appName":"Paint","logname":"tester"})") << false;
    QTest::newRow("empty record") << QStringLiteral("{}") << false;
    QTest::newRow("array") << QStringLiteral(R"([{"opt":1}])") << false;
    QTest::newRow("unreadable") << QStringLiteral(R"({"opt":1)") << false;
    QTest::newRow("empty text") << QString() << false;
    QTest::newRow("opt outside the table") << QStringLiteral(R"({"opt":9,"appName":"Paint","logname":"tester"})") << true;
}

void TestPluginPackageOps::othersAnnouncementsPostNothing()
{
    QFETCH(QString, json);
    QFETCH(bool, warned);
    MessageCapture capture;
    QCOMPARE(m_host.registerPlugin(), 0);
    announce(json);
    announce(kOwnInstall);
    // Announcements are handled in order: a notice of the first would come first.
    QVERIFY(m_notifications.waitForCall(kNotify));
    const QList<StandinCall> notices = m_notifications.calls(kNotify);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(Notice::of(notices.constFirst()).summary, QStringLiteral("\"Paint\" installed successfully"));
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("names no notice")), warned ? 1 : 0);
}

void TestPluginPackageOps::otherEditionPostsNothing()
{
    QVERIFY(SessionHost::stageOsVersion(m_data.filePath(QStringLiteral("etc")), QStringLiteral("Home")));
    QCOMPARE(m_host.registerPlugin(), 0);
    DaemonEcho echo;
    QSignalSpy heard(&echo, &DaemonEcho::heard);
    announce(kOwnInstall);
    QTRY_COMPARE(heard.size(), 1);
    // The plug-in's session connection is this process's: the round trip comes after its notice.
    QVERIFY(m_notifications.calls().isEmpty());
}

void TestPluginPackageOps::withoutLoginNameOnlyUnnamedAnnouncementsCount()
{
    m_host.setEnvironment(environment(QString()));
    QVERIFY(m_lock.scriptReply(QStringLiteral("CurrentUser"), {QStringLiteral(R"({"Uid":4242,"Name":""})")}));
    QCOMPARE(m_host.registerPlugin(), 0);
    announce(kOwnInstall);
    announce(QStringLiteral(R"({"opt":3,"appName":"Notes","logname":""})"));
    QVERIFY(m_notifications.waitForCall(kNotify));
    const QList<StandinCall> notices = m_notifications.calls(kNotify);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(Notice::of(notices.constFirst()).summary, QStringLiteral("\"Notes\" updated successfully"));
}

void TestPluginPackageOps::eachAnnouncementItsOwnNotice()
{
    QCOMPARE(m_host.registerPlugin(), 0);
    announce(kOwnInstall);
    announce(kOwnInstall);
    announce(QStringLiteral(R"({"opt":6,"logname":"tester"})"));
    QVERIFY(m_notifications.waitForCall(kNotify, 15000, 3));
    const QList<StandinCall> notices = m_notifications.calls(kNotify);
    QCOMPARE(notices.size(), 3);
    for (const StandinCall &call : notices) {
        QCOMPARE(Notice::of(call).replacesId, 0u);
        QCOMPARE(Notice::of(call).timeout, 3000);
    }
    QCOMPARE(Notice::of(notices.at(2)).summary, QStringLiteral("Failed to remove the app"));
}

QTEST_GUILESS_MAIN(TestPluginPackageOps)
#include "tst_pluginpackageops.moc"
