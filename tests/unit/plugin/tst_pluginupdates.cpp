// The daily update notice: when the plug-in posts it, what it says, and when
// the day counts as notified.
#include "pluginfixture.h"

#include <QRegularExpression>

using namespace PluginFixture;

namespace {

const QString kNotify = QStringLiteral("Notify");
const QString kGetDate = QStringLiteral("GetConfigByNodeName");
const QString kSetDate = QStringLiteral("SetConfigByNodeName");

} // namespace

class TestPluginUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void oneNoticeADay();
    void noticeFields();
    void body_data();
    void body();
    void storedDateOtherThanToday_data();
    void storedDateOtherThanToday();
    void ignoredPackagesAreLeftOut_data();
    void ignoredPackagesAreLeftOut();
    void waylandSessionCountsWaylandApplicationsOnly_data();
    void waylandSessionCountsWaylandApplicationsOnly();
    void switchedOffNoticesWriteNoDate();
    void runningUpgradeCheckPostsNothing();
    void emptyAnnouncementAsksNothing();
    void refusedNoticeWritesNoDate();
    void announcementDuringADecisionWaitsForIt();

private:
    void announce(const QStringList &infos);
    // Registers with the ignore list the client's configuration holds.
    void start(const QStringList &ignored = {});

    DebugLinesOn m_debugLines{"com.orvane.ware-loft.session-daemon"};
    QTemporaryDir m_data;
    SessionHost m_host;
    StandinControl m_daemon{QStringLiteral("com.home.wareloft.daemon")};
    StandinControl m_notifications{QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus()};
};

void TestPluginUpdates::initTestCase()
{
    startHost(m_data, m_host, QStringLiteral("Home"));
    m_host.setEnvironment(environment());
}

void TestPluginUpdates::init()
{
    sessionClock() = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(m_daemon.reset());
    QVERIFY(m_notifications.reset());
    setConfig(QStringLiteral("updateAppsNotNotify"), false);
}

void TestPluginUpdates::cleanup()
{
    QCOMPARE(m_host.unregisterPlugin(), 0);
}

void TestPluginUpdates::announce(const QStringList &infos)
{
    QVERIFY(m_daemon.emitDaemonSignal(QStringLiteral("sigLocalAppsUpgradeNotify"), {infos}));
}

void TestPluginUpdates::start(const QStringList &ignored)
{
    setConfig(QStringLiteral("appsIgnoreUpdates"), ignored);
    QCOMPARE(m_host.registerPlugin(), 0);
}

void TestPluginUpdates::oneNoticeADay()
{
    start();
    const QStringList apps{updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))};
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kSetDate));
    QCOMPARE(m_daemon.calls(kSetDate).constFirst().args,
             (QVariantList{QStringLiteral("upgradeNoticeTime"), QStringLiteral("20260504")}));

    // Later the same day: read, and nothing posted.
    sessionClock() = QDateTime(QDate(2026, 5, 4), QTime(23, 59));
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kGetDate, 15000, 2));
    // After midnight, by the local calendar, a new day.
    sessionClock() = QDateTime(QDate(2026, 5, 5), QTime(0, 1));
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kSetDate, 15000, 2));
    QCOMPARE(m_daemon.calls(kSetDate).at(1).args.value(1).toString(), QStringLiteral("20260505"));
    // Decisions run one after another: the second one's notice would have come first.
    QCOMPARE(m_notifications.calls(kNotify).size(), 2);
}

void TestPluginUpdates::noticeFields()
{
    start();
    announce({updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))});
    QVERIFY(m_notifications.waitForCall(kNotify));
    const Notice notice = Notice::of(m_notifications.calls(kNotify).constFirst());
    QCOMPARE(notice.appName, QStringLiteral("orvane-ware-loft"));
    QCOMPARE(notice.replacesId, 0u);
    QCOMPARE(notice.icon, QStringLiteral("orvane-ware-loft"));
    QCOMPARE(notice.summary, QStringLiteral("App Updates are available"));
    QCOMPARE(notice.actions, (QStringList{QStringLiteral("show_detail"), QStringLiteral("View")}));
    QCOMPARE(notice.timeout, -1);
    QCOMPARE(notice.hints.keys(), QStringList{QStringLiteral("x-orvane-action-show_detail")});
    const QString command = notice.hints.value(QStringLiteral("x-orvane-action-show_detail")).toString();
    QVERIFY2(QRegularExpression(QStringLiteral(
                 R"(^orvane-home-wareloft-client,wareloft://orvane-home-wareloft-client\?tab/update,--from,[0-9a-f]{32}$)"))
                 .match(command).hasMatch(),
             qPrintable(command));

    // The user picks "View": the service has what it runs.
    QVERIFY(m_notifications.configure(QStringLiteral("invokeAction"), QStringLiteral(R"({"id":1,"action":"show_detail"})")));
}

void TestPluginUpdates::body_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one") << QStringList{QStringLiteral("A")} << QStringLiteral("1 app: A");
    QTest::newRow("two") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringLiteral("2 apps: A, B");
    QTest::newRow("three") << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
                           << QStringLiteral("3 apps: A, B, C");
    QTest::newRow("four: three, then dots without comma")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}
        << QStringLiteral("4 apps: A, B, C...");
    QTest::newRow("five") << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                         QStringLiteral("D"), QStringLiteral("E")}
                          << QStringLiteral("5 apps: A, B, C...");
    QTest::newRow("markup in a name is escaped")
        << QStringList{QStringLiteral("<a href=\"x\">Tom & Jerry</a>")}
        << QStringLiteral("1 app: &lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&lt;/a&gt;");
}

void TestPluginUpdates::body()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    start();
    QStringList infos;
    for (const QString &name : std::as_const(names))
        infos.append(updatable(QStringLiteral("pkg.") + QString::number(infos.size()), name));
    announce(infos);
    QVERIFY(m_notifications.waitForCall(kNotify));
    QCOMPARE(Notice::of(m_notifications.calls(kNotify).constFirst()).body, expected);
}

void TestPluginUpdates::storedDateOtherThanToday_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readFails");

    QTest::newRow("never notified") << QStringLiteral("19700101") << false;
    QTest::newRow("yesterday") << QStringLiteral("20260503") << false;
    QTest::newRow("not a date") << QStringLiteral("4 May") << false;
    QTest::newRow("read fails") << QString() << true;
}

void TestPluginUpdates::storedDateOtherThanToday()
{
    QFETCH(QString, stored);
    QFETCH(bool, readFails);
    if (readFails)
        QVERIFY(m_daemon.scriptError(kGetDate, QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no")));
    else
        QVERIFY(m_daemon.scriptReply(kGetDate, {stored}));
    MessageCapture capture;
    start();
    announce({updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))});
    QVERIFY(m_daemon.waitForCall(kSetDate));
    QCOMPARE(m_daemon.calls(kSetDate).constFirst().args.value(1).toString(), QStringLiteral("20260504"));
    QCOMPARE(m_notifications.calls(kNotify).size(), 1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("GetConfigByNodeName upgradeNoticeTime failed:")),
             readFails ? 1 : 0);
}

void TestPluginUpdates::ignoredPackagesAreLeftOut_data()
{
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<QString>("announced");

    QTest::newRow("key ignores the bare name") << QStringLiteral("org.paint:1") << QStringLiteral("org.paint");
    QTest::newRow("bare name ignores the key") << QStringLiteral("org.paint") << QStringLiteral("org.paint:1");
    QTest::newRow("same name") << QStringLiteral("org.paint") << QStringLiteral("org.paint");
}

void TestPluginUpdates::ignoredPackagesAreLeftOut()
{
    QFETCH(QString, ignored);
    QFETCH(QString, announced);
    start({ignored});
    // Only ignored ones: no notice, the date stays.
    announce({updatable(announced, QStringLiteral("Paint"))});
    announce({updatable(announced, QStringLiteral("Paint")), updatable(QStringLiteral("org.paintbrush"), QStringLiteral("Brush"))});
    QVERIFY(m_notifications.waitForCall(kNotify));
    QCOMPARE(m_daemon.calls(kGetDate).size(), 2);
    const QList<StandinCall> notices = m_notifications.calls(kNotify);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(Notice::of(notices.constFirst()).body, QStringLiteral("1 app: Brush"));
}

void TestPluginUpdates::waylandSessionCountsWaylandApplicationsOnly_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QString>("expected");

    // XDG_SESSION_TYPE is x11 here: the display's name decides, in any letter case.
    QTest::newRow("Wayland") << QByteArray("Wayland-0") << QStringLiteral("1 app: Native");
    QTest::newRow("X11") << QByteArray() << QStringLiteral("3 apps: Native, Unsaid, Boolean");
}

void TestPluginUpdates::waylandSessionCountsWaylandApplicationsOnly()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QString, expected);
    if (!waylandDisplay.isEmpty())
        qputenv("WAYLAND_DISPLAY", waylandDisplay);
    start();
    announce({updatable(QStringLiteral("a"), QStringLiteral("Native"), 1), updatable(QStringLiteral("b"), QStringLiteral("Unsaid")),
              updatable(QStringLiteral("c"), QStringLiteral("Boolean"), true)});
    QVERIFY(m_notifications.waitForCall(kNotify));
    QCOMPARE(Notice::of(m_notifications.calls(kNotify).constFirst()).body, expected);
}

void TestPluginUpdates::switchedOffNoticesWriteNoDate()
{
    setConfig(QStringLiteral("updateAppsNotNotify"), true);
    start();
    const QStringList apps{updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))};
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kGetDate));
    // Switched on again the same day: the next announcement is weighed anew.
    setConfig(QStringLiteral("updateAppsNotNotify"), false);
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kSetDate));
    QCOMPARE(m_daemon.calls(kSetDate).size(), 1);
    QCOMPARE(m_notifications.calls(kNotify).size(), 1);
}

void TestPluginUpdates::runningUpgradeCheckPostsNothing()
{
    QVERIFY(m_daemon.configure(QStringLiteral("localUpgradeCheckRunning"), true));
    MessageCapture capture;
    start();
    const QStringList apps{updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))};
    announce(apps);
    QTRY_COMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("LocalUpgradeCheckStatus: true")), 1);
    QVERIFY(m_daemon.calls(kGetDate).isEmpty());

    QVERIFY(m_daemon.configure(QStringLiteral("localUpgradeCheckRunning"), false));
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kSetDate));
    QCOMPARE(m_notifications.calls(kNotify).size(), 1);
}

void TestPluginUpdates::emptyAnnouncementAsksNothing()
{
    start();
    announce({});
    announce({updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))});
    QVERIFY(m_daemon.waitForCall(kSetDate));
    QCOMPARE(m_daemon.calls(kGetDate).size(), 1);
    QCOMPARE(m_notifications.calls(kNotify).size(), 1);
}

void TestPluginUpdates::refusedNoticeWritesNoDate()
{
    QVERIFY(m_notifications.scriptError(kNotify, QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("full")));
    MessageCapture capture;
    start();
    const QStringList apps{updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))};
    announce(apps);
    QTRY_COMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Notify failed")), 1);

    QVERIFY(m_notifications.clearScript(kNotify));
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kSetDate));
    QCOMPARE(m_daemon.calls(kSetDate).size(), 1);
    QCOMPARE(m_notifications.calls(kNotify).size(), 2);
}

void TestPluginUpdates::announcementDuringADecisionWaitsForIt()
{
    start();
    MessageCapture capture;
    DaemonEcho echo;
    QSignalSpy heard(&echo, &DaemonEcho::heard);
    QVERIFY(m_daemon.holdReplies(kGetDate));
    const QStringList apps{updatable(QStringLiteral("org.paint"), QStringLiteral("Paint"))};
    announce(apps);
    QVERIFY(m_daemon.waitForCall(kGetDate));
    announce(apps);
    QTRY_COMPARE(heard.size(), 2);
    QCOMPARE(m_daemon.releaseReplies(), 1);

    // The second is weighed only after the first notice counted.
    QVERIFY(m_daemon.waitForCall(kGetDate, 15000, 2));
    QCOMPARE(m_daemon.calls(kSetDate).size(), 1);
    QVERIFY(m_daemon.clearScript(kGetDate));
    QCOMPARE(m_daemon.releaseReplies(), 1);
    QTRY_COMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Last notify date: 20260504, current date: 20260504")), 1);
    QCOMPARE(m_notifications.calls(kNotify).size(), 1);
}

QTEST_GUILESS_MAIN(TestPluginUpdates)
#include "tst_pluginupdates.moc"
