// The report of the session's proxy environment to the package daemon, and
// the login name it names.
#include "pluginfixture.h"

#include "dconfig/systemproxymonitor.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace PluginFixture;

namespace {

const QString kReport = QStringLiteral("SetSystemProxy");
const QString kNoProxy = QStringLiteral(
    R"({"SOCKS_SERVER":"","all_proxy":"","auto_proxy":"","ftp_proxy":"","http_proxy":"","https_proxy":"","no_proxy":""})");

QString lockUser(int uid, const QString &name)
{
    QJsonObject user;
    user.insert(QStringLiteral("Uid"), uid);
    user.insert(QStringLiteral("Name"), name);
    return QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact));
}

void desktopProxyChanged()
{
    Q_EMIT SystemProxyMonitor::instance()->sigEnvironmentChanged();
}

} // namespace

class TestPluginProxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstReportHasSevenEmptyStringsAndNoneFollowsUnchanged();
    void changedEnvironmentIsReportedAndLoggedWithoutCredentials();
    void userChangeReportsOnlyForThisUser();
    void refusedReportIsSentAgainWhenTheDaemonComesBack();
    void ownReportStartingTheDaemonIsNotRepeated();
    void loginNameLookups_data();
    void loginNameLookups();
    void withoutLoginNameNothingIsReported();

private:
    DebugLinesOn m_debugLines{"com.orvane.ware-loft.session-daemon"};
    QTemporaryDir m_data;
    SessionHost m_host;
    StandinControl m_daemon{QStringLiteral("com.home.wareloft.daemon")};
    StandinControl m_lock{QStringLiteral("org.orvane.tlx.LockService1")};
};

void TestPluginProxy::initTestCase()
{
    startHost(m_data, m_host, QStringLiteral("Community"));
}

void TestPluginProxy::init()
{
    for (const char *name : kProxyVariables)
        qunsetenv(name);
    m_host.setEnvironment(environment());
    QVERIFY(m_daemon.reset());
    QVERIFY(m_lock.reset());
}

void TestPluginProxy::cleanup()
{
    QCOMPARE(m_host.unregisterPlugin(), 0);
}

void TestPluginProxy::firstReportHasSevenEmptyStringsAndNoneFollowsUnchanged()
{
    QCOMPARE(m_host.registerPlugin(), 0);
    QVERIFY(m_daemon.waitForCall(kReport));
    const StandinCall report = m_daemon.calls(kReport).constFirst();
    QCOMPARE(report.args, (QVariantList{kLogin, kNoProxy}));

    desktopProxyChanged();
    desktopProxyChanged();
    QCOMPARE(m_daemon.calls(kReport).size(), 1);
}

void TestPluginProxy::changedEnvironmentIsReportedAndLoggedWithoutCredentials()
{
    QCOMPARE(m_host.registerPlugin(), 0);
    QVERIFY(m_daemon.waitForCall(kReport));

    MessageCapture capture;
    qputenv("http_proxy", "http://alice:s3cret@proxy.lan:3128/");
    qputenv("no_proxy", "localhost,intranet.lan");
    desktopProxyChanged();
    QVERIFY(m_daemon.waitForCall(kReport, 15000, 2));
    const QJsonObject sent = QJsonDocument::fromJson(
        m_daemon.calls(kReport).at(1).args.at(1).toString().toUtf8()).object();
    QCOMPARE(sent.value(QStringLiteral("http_proxy")).toString(), QStringLiteral("http://alice:s3cret@proxy.lan:3128/"));
    QCOMPARE(sent.size(), 7);

    QCOMPARE(capture.texts(QtDebugMsg, kCategory),
             QStringList{QStringLiteral("System Proxy: http_proxy=proxy.lan:3128, no_proxy=(set)")});
    for (const MessageCapture::Message &message : capture.messages()) {
        QVERIFY2(!message.text.contains(QLatin1String("s3cret")), qPrintable(message.text));
        QVERIFY2(!message.text.contains(QLatin1String("intranet")), qPrintable(message.text));
    }
}

void TestPluginProxy::userChangeReportsOnlyForThisUser()
{
    QCOMPARE(m_host.registerPlugin(), 0);
    QVERIFY(m_daemon.waitForCall(kReport));

    QVERIFY(m_lock.configure(QStringLiteral("user"), lockUser(1001, QStringLiteral("other"))));
    QVERIFY(m_lock.emitDaemonSignal(QStringLiteral("UserChanged"), {QStringLiteral("not json")}));
    QVERIFY(m_lock.configure(QStringLiteral("user"), lockUser(1000, kLogin)));
    QVERIFY(m_daemon.waitForCall(kReport, 15000, 2));
    // The other user's turn and the unreadable record sent nothing; this
    // user's sends what was reported before.
    const QList<StandinCall> reports = m_daemon.calls(kReport);
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1).args, reports.at(0).args);
}

void TestPluginProxy::refusedReportIsSentAgainWhenTheDaemonComesBack()
{
    MessageCapture capture;
    QVERIFY(m_daemon.scriptError(kReport, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                 QStringLiteral("refused")));
    QCOMPARE(m_host.registerPlugin(), 0);
    QVERIFY(m_daemon.waitForCall(kReport));
    QTRY_COMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("SetSystemProxy failed:")), 1);

    // The refused environment was not kept: the next settings notice sends
    // it again, though nothing changed.
    desktopProxyChanged();
    QVERIFY(m_daemon.waitForCall(kReport, 15000, 2));
    QTRY_COMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("SetSystemProxy failed:")), 2);

    // A daemon that starts anew hears it without any change.
    QVERIFY(killAndWait(m_daemon));
    StandinControl restarted(QStringLiteral("com.home.wareloft.daemon"));
    QVERIFY(!restarted.owner().isEmpty());
    QVERIFY(restarted.waitForCall(kReport));
    QCOMPARE(restarted.calls(kReport).constFirst().args, (QVariantList{kLogin, kNoProxy}));

    // Accepted now: an unchanged environment is not sent again.
    desktopProxyChanged();
    QVERIFY(m_lock.configure(QStringLiteral("user"), lockUser(1000, kLogin)));
    QVERIFY(restarted.waitForCall(kReport, 15000, 2));
    QCOMPARE(restarted.calls(kReport).size(), 2);
}

void TestPluginProxy::ownReportStartingTheDaemonIsNotRepeated()
{
    QVERIFY(killAndWait(m_daemon));
    QCOMPARE(m_host.registerPlugin(), 0);
    StandinControl started(QStringLiteral("com.home.wareloft.daemon"));
    QVERIFY(started.waitForCall(kReport));
    // Its start gave the name an owner; the owner already has the report.
    QVERIFY(m_lock.configure(QStringLiteral("user"), lockUser(1000, kLogin)));
    QVERIFY(started.waitForCall(kReport, 15000, 2));
    QCOMPARE(started.calls(kReport).size(), 2);
}

void TestPluginProxy::loginNameLookups_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("passwdName");
    QTest::addColumn<QString>("lockRecord");
    QTest::addColumn<QString>("expected");

    QTest::newRow("getlogin, blanks dropped") << QStringLiteral("  tester\t") << QString() << QString() << kLogin;
    QTest::newRow("password entry of the real user") << QString() << QStringLiteral(" pwuser ") << QString()
                                                     << QStringLiteral("pwuser");
    QTest::newRow("lock service's name") << QString() << QString() << lockUser(4242, QStringLiteral(" lockuser "))
                                         << QStringLiteral("lockuser");
    QTest::newRow("lock service's uid, name empty") << QString() << QString() << lockUser(4242, QString())
                                                    << QStringLiteral("uiduser");
}

void TestPluginProxy::loginNameLookups()
{
    QFETCH(QString, login);
    QFETCH(QString, passwdName);
    QFETCH(QString, lockRecord);
    QFETCH(QString, expected);

    SessionEnvironment lookups = environment(login);
    lookups.userName = [passwdName](uint uid) { return uid == 4242 ? QStringLiteral("uiduser") : passwdName; };
    m_host.setEnvironment(lookups);
    if (!lockRecord.isEmpty())
        QVERIFY(m_lock.scriptReply(QStringLiteral("CurrentUser"), {lockRecord}));

    QCOMPARE(m_host.registerPlugin(), 0);
    QVERIFY(m_daemon.waitForCall(kReport));
    QCOMPARE(m_daemon.calls(kReport).constFirst().args.value(0).toString(), expected);
}

void TestPluginProxy::withoutLoginNameNothingIsReported()
{
    m_host.setEnvironment(environment(QString()));
    QVERIFY(m_lock.scriptReply(QStringLiteral("CurrentUser"), {lockUser(4242, QString())}));
    MessageCapture capture;
    QCOMPARE(m_host.registerPlugin(), 0);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("No login name")), 1);

    desktopProxyChanged();
    QVERIFY(m_lock.calls(QStringLiteral("CurrentUser")).size() == 1);
    QVERIFY(m_daemon.calls(kReport).isEmpty());
}

QTEST_GUILESS_MAIN(TestPluginProxy)
#include "tst_pluginproxy.moc"
