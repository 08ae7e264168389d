#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/childrenguardconfigmanager.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/utils_daemonlink.h"
#include "messagecapture.h"
#include "standincontrol.h"

#include <rvk/core/dsysinfo.h>

#include <QApplication>
#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QString kAccount = QStringLiteral("com.orvane.daemon.ChildrenGuard.Account");
const QString kAgent = QStringLiteral("com.orvane.daemon.ChildrenGuard.Agent");
const QString kConfig = QStringLiteral("com.orvane.daemon.ChildrenGuard.ConfigManager");
const QString kInstallGuard = QStringLiteral("AppInstallGuardEnable");
const QString kUseGuard = QStringLiteral("AppUseGuardEnable");
const QString kFailed = QStringLiteral("org.freedesktop.DBus.Error.Failed");

StoreService::_AppBriefInfo app(const QString &name, int mode = 1)
{
    StoreService::_AppBriefInfo record;
    record.name = name;
    record.package_name = StoreService::packageKey(name, mode);
    record.package_version = QStringLiteral("1.0");
    record.icon_url = QStringLiteral("https://store.example/%1.png").arg(name);
    record.category_name = QStringLiteral("tools");
    record.package_mode = mode;
    return record;
}

QStringList keysRead(const StandinControl &config)
{
    QStringList keys;
    for (const StandinCall &call : config.calls(QStringLiteral("value")))
        keys.append(call.args.value(0).toString());
    return keys;
}

} // namespace

// The parental-control client against its stand-ins: the configuration
// manager's switches, the agent's requests, and, with "noAgent", what the
// requests answer when no agent is deployed.
class TestParental : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void switchesReadAtStart_data();
    void switchesReadAtStart();
    void changedKeyIsReadAgain_data();
    void changedKeyIsReadAgain();
    void failedReadKeepsSwitch();
    void supported_data();
    void supported();
    void applyInstallApp_data();
    void applyInstallApp();
    void packageInfoOfTwoRecords();
    void accountTypeAskedOnceAcrossThreads();
    void platformAsksOnlyOnHome_data();
    void platformAsksOnlyOnHome();

    void noAgent_data();
    void noAgent();

private:
    QTemporaryDir m_dir;
    bool m_noAgent = false;
    QString m_login;
    std::unique_ptr<StandinControl> m_account;
    std::unique_ptr<StandinControl> m_agent;
    std::unique_ptr<StandinControl> m_config;
};

void TestParental::initTestCase()
{
    m_noAgent = QCoreApplication::arguments().contains(QStringLiteral("noAgent"));
    Utils::getLogname(m_login);
    QVERIFY(!m_login.isEmpty());
    m_account = std::make_unique<StandinControl>(kAccount);
    m_config = std::make_unique<StandinControl>(kConfig);
    if (!m_noAgent)
        m_agent = std::make_unique<StandinControl>(kAgent, QDBusConnection::sessionBus());
}

void TestParental::init()
{
    const bool noAgentCase = QLatin1String(QTest::currentTestFunction()) == QLatin1String("noAgent");
    if (noAgentCase != m_noAgent)
        QSKIP("for the other bus set-up");
    for (StandinControl *standin : {m_account.get(), m_config.get(), m_agent.get()}) {
        if (standin)
            QVERIFY2(standin->reset(), qPrintable(standin->lastError()));
    }
}

void TestParental::switchesReadAtStart_data()
{
    QTest::addColumn<bool>("install");
    QTest::addColumn<bool>("use");
    QTest::newRow("install guard only") << true << false;
    QTest::newRow("use guard only") << false << true;
    QTest::newRow("both") << true << true;
}

void TestParental::switchesReadAtStart()
{
    QFETCH(bool, install);
    QFETCH(bool, use);
    QVERIFY(m_config->configure(kInstallGuard, install));
    QVERIFY(m_config->configure(kUseGuard, use));
    ChildrenGuardConfigManager manager;
    QSignalSpy read(&manager, &ChildrenGuardConfigManager::sigGuardSwitchRead);
    QVERIFY(!manager.isAppInstallGuardEnable()); // nothing is waited for
    QVERIFY(!manager.isAppUseGuardEnable());
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 2, 5000);
    QCOMPARE(manager.isAppInstallGuardEnable(), install);
    QCOMPARE(manager.isAppUseGuardEnable(), use);
    QCOMPARE(keysRead(*m_config), QStringList({kInstallGuard, kUseGuard}));
}

void TestParental::changedKeyIsReadAgain_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("installRead");
    QTest::addColumn<bool>("useRead");
    QTest::newRow("use guard") << kUseGuard << false << true;
    QTest::newRow("install guard") << kInstallGuard << true << false;
    QTest::newRow("another key") << QStringLiteral("AppStoreEnable") << false << false;
}

void TestParental::changedKeyIsReadAgain()
{
    QFETCH(QString, key);
    QFETCH(bool, installRead);
    QFETCH(bool, useRead);
    ChildrenGuardConfigManager manager;
    QSignalSpy read(&manager, &ChildrenGuardConfigManager::sigGuardSwitchRead);
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 2, 5000);
    QVERIFY(m_config->clearCalls());
    QVERIFY(m_config->configure(kInstallGuard, true));
    QVERIFY(m_config->configure(kUseGuard, true));

    QVERIFY(m_config->emitDaemonSignal(QStringLiteral("valueChanged"), {key}));
    // A change of the install guard comes behind it: once that is read, the
    // first signal has been dealt with.
    QVERIFY(m_config->emitDaemonSignal(QStringLiteral("valueChanged"), {kInstallGuard}));
    QTRY_COMPARE_WITH_TIMEOUT(manager.isAppInstallGuardEnable(), true, 5000);
    QStringList expected;
    if (installRead)
        expected.append(kInstallGuard);
    if (useRead)
        expected.append(kUseGuard);
    expected.append(kInstallGuard);
    QTRY_COMPARE_WITH_TIMEOUT(keysRead(*m_config), expected, 5000);
    QCOMPARE(manager.isAppUseGuardEnable(), useRead);
}

void TestParental::failedReadKeepsSwitch()
{
    QVERIFY(m_config->configure(kUseGuard, true));
    ChildrenGuardConfigManager manager;
    QSignalSpy read(&manager, &ChildrenGuardConfigManager::sigGuardSwitchRead);
    QTRY_COMPARE_WITH_TIMEOUT(read.size(), 2, 5000);
    QVERIFY(manager.isAppUseGuardEnable());

    QVERIFY(m_config->configure(kUseGuard, false));
    QVERIFY(m_config->scriptError(QStringLiteral("value"), kFailed, QStringLiteral("busy")));
    MessageCapture capture;
    manager.checkIsAppUseGuardEnable();
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(QtWarningMsg, kCategory, QStringLiteral("AppUseGuardEnabled interface error:")), 1,
                              5000);
    QVERIFY(manager.isAppUseGuardEnable());
    QCOMPARE(read.size(), 2);
}

void TestParental::supported_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("supported");
    QTest::newRow("supported") << QStringLiteral("yes") << true;
    QTest::newRow("not supported") << QStringLiteral("no") << false;
    QTest::newRow("error") << QStringLiteral("error") << false;
    QTest::newRow("a text") << QStringLiteral("text") << false;
}

void TestParental::supported()
{
    QFETCH(QString, answer);
    QFETCH(bool, supported);
    const QString method = QStringLiteral("IsChildrenGuardSupported");
    QVERIFY(m_agent->configure(QStringLiteral("supported"), answer != QLatin1String("no")));
    if (answer == QLatin1String("error"))
        QVERIFY(m_agent->scriptError(method, kFailed, QStringLiteral("busy")));
    else if (answer == QLatin1String("text"))
        QVERIFY(m_agent->scriptReply(method, {QStringLiteral("true")}));
    QSignalSpy disabled(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::setCurrentWidgetDisable);
    MessageCapture capture;
    ChildrenGuardDbusInterface guard;
    QCOMPARE(guard.requestChildrenGuardIsChildrenGuardSupported(), supported);
    QCOMPARE(disabled.size(), 0);
    if (answer == QLatin1String("error"))
        QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("IsChildrenGuardSupported interface error:")), 1);
}

void TestParental::applyInstallApp_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("approved");
    QTest::newRow("parent approves") << QStringLiteral("approve") << true;
    QTest::newRow("parent refuses") << QStringLiteral("refuse") << false;
    QTest::newRow("agent fails") << QStringLiteral("error") << false;
    QTest::newRow("reply without a value") << QStringLiteral("empty") << false;
    QTest::newRow("reply of a text") << QStringLiteral("text") << false;
}

void TestParental::applyInstallApp()
{
    QFETCH(QString, answer);
    QFETCH(bool, approved);
    const QString method = QStringLiteral("ApplyForInstallingApp");
    QVERIFY(m_agent->configure(QStringLiteral("approve"), answer != QLatin1String("refuse")));
    if (answer == QLatin1String("error"))
        QVERIFY(m_agent->scriptError(method, kFailed, QStringLiteral("no parent")));
    else if (answer == QLatin1String("empty"))
        QVERIFY(m_agent->scriptReply(method, {}));
    else if (answer == QLatin1String("text"))
        QVERIFY(m_agent->scriptReply(method, {QStringLiteral("true")}));
    SignalManagerSingleton *signalHub = SignalManagerSingleton::getInstance();
    QSignalSpy disabled(signalHub, &SignalManagerSingleton::setCurrentWidgetDisable);
    QSignalSpy enabled(signalHub, &SignalManagerSingleton::setCurrentWidgetEnable);
    ChildrenGuardDbusInterface guard;
    const QList<StoreService::_AppBriefInfo> apps{app(QStringLiteral("paint")), app(QStringLiteral("notes"), 2)};
    QCOMPARE(guard.requestChildrenGuardApplyInstallApp(apps), approved);
    QCOMPARE(disabled.size(), 1);
    QCOMPARE(enabled.size(), 1);
    const QList<StandinCall> calls = m_agent->calls(method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args, QVariantList{ChildrenGuardDbusInterface::getChildrenGuardInfoJsonString(apps)});
}

void TestParental::packageInfoOfTwoRecords()
{
    const QString text = ChildrenGuardDbusInterface::getChildrenGuardInfoJsonString(
        {app(QStringLiteral("paint")), app(QStringLiteral("notes"), 2)});
    QVERIFY(!text.contains(QLatin1Char('\n')));
    const QJsonArray infos = QJsonDocument::fromJson(text.toUtf8()).array();
    QCOMPARE(infos.size(), 2);
    const QJsonObject second = infos.at(1).toObject();
    QCOMPARE(second.keys(), QStringList({QStringLiteral("app_icon"), QStringLiteral("app_name"), QStringLiteral("app_type"),
                                         QStringLiteral("app_version"), QStringLiteral("deb_name"),
                                         QStringLiteral("desktop"), QStringLiteral("package_mode")}));
    QCOMPARE(second.value(QStringLiteral("app_name")).toString(), QStringLiteral("notes"));
    QCOMPARE(second.value(QStringLiteral("deb_name")).toString(), StoreService::packageKey(QStringLiteral("notes"), 2));
    QCOMPARE(second.value(QStringLiteral("app_icon")).toString(), QStringLiteral("https://store.example/notes.png"));
    QCOMPARE(second.value(QStringLiteral("app_type")).toString(), QStringLiteral("tools"));
    QCOMPARE(second.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.0"));
    QVERIFY(second.value(QStringLiteral("package_mode")).isDouble());
    QCOMPARE(second.value(QStringLiteral("package_mode")).toInt(), 2);
    for (const QJsonValue &info : infos)
        QCOMPARE(info.toObject().value(QStringLiteral("desktop")), QJsonValue(QString()));
}

// Headers are built on several threads at once: one question goes out and
// every caller gets its answer.
void TestParental::accountTypeAskedOnceAcrossThreads()
{
    QVERIFY(m_account->configure(QStringLiteral("accountType"), ChildrenGuardDbusInterface::kChildAccount));
    QVERIFY(m_account->scriptDelay(QStringLiteral("GetAccountType"), 200));
    ChildrenGuardDbusInterface guard;
    std::atomic<int> children{0};
    QList<QThread *> threads;
    for (int i = 0; i < 4; ++i) {
        threads.append(QThread::create([&guard, &children]() {
            if (guard.getAccountType() == ChildrenGuardDbusInterface::kChildAccount)
                ++children;
        }));
        threads.last()->start();
    }
    for (QThread *thread : std::as_const(threads)) {
        QVERIFY(thread->wait(10000));
        delete thread;
    }
    QCOMPARE(children.load(), 4);
    QCOMPARE(m_account->calls(QStringLiteral("GetAccountType")).size(), 1);
}

void TestParental::platformAsksOnlyOnHome_data()
{
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("asked");
    // The client's own account object keeps its first answer for the run: the
    // rows that do not ask come first.
    QTest::newRow("professional") << QByteArray("Professional") << QStringLiteral("Professional") << 0;
    QTest::newRow("community") << QByteArray("Community") << QStringLiteral("Community") << 0;
    QTest::newRow("home child") << QByteArray("Home") << QStringLiteral("youngster") << 1;
}

void TestParental::platformAsksOnlyOnHome()
{
    QFETCH(QByteArray, edition);
    QFETCH(QString, platform);
    QFETCH(int, asked);
    QVERIFY(m_dir.isValid());
    const QString osVersion = m_dir.filePath(QStringLiteral("os-version"));
    QFile file(osVersion);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Version]\nSystemName=Orvane\nProductType=Desktop\nEditionName=" + edition
               + "\nMajorVersion=25\nMinorVersion=1050\n");
    file.close();
    Rvk::Core::DSysInfo::setOsVersionFile(osVersion);
    QVERIFY(m_account->configure(QStringLiteral("accountType"), ChildrenGuardDbusInterface::kChildAccount));

    QCOMPARE(Utils::systemPlatform(), platform);
    QCOMPARE(Utils::systemPlatform(), platform);
    QCOMPARE(m_account->calls(QStringLiteral("GetAccountType")).size(), asked);
}

void TestParental::noAgent_data()
{
    QTest::addColumn<QString>("account"); // the account object's answer
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("logged");
    const QString assumed = QStringLiteral("D-Bus interface com.orvane.daemon.ChildrenGuard.Agent is NOT valid, assuming");
    QTest::newRow("child account") << QStringLiteral("2") << false << QStringLiteral("refused for a child account");
    QTest::newRow("ordinary account") << QStringLiteral("1") << true << assumed;
    QTest::newRow("administrator") << QStringLiteral("0") << true << assumed;
    QTest::newRow("account object fails") << QStringLiteral("error") << false
                                          << QStringLiteral("refused: the account type is unknown");
}

// Without an agent: granted, except for a child account or when the account
// object is there but cannot tell.
void TestParental::noAgent()
{
    QFETCH(QString, account);
    QFETCH(bool, granted);
    QFETCH(QString, logged);
    if (account == QLatin1String("error"))
        QVERIFY(m_account->scriptError(QStringLiteral("GetAccountType"), kFailed, QStringLiteral("no such user")));
    else
        QVERIFY(m_account->configure(QStringLiteral("accountType"), account.toInt()));
    const StoreService::_AppBriefInfo paint = app(QStringLiteral("paint"));
    SignalManagerSingleton *signalHub = SignalManagerSingleton::getInstance();
    MessageCapture capture;
    {
        ChildrenGuardDbusInterface guard;
        QSignalSpy enabled(signalHub, &SignalManagerSingleton::setCurrentWidgetEnable);
        QCOMPARE(guard.requestChildrenGuardApplyInstallApp({paint}), granted);
        QCOMPARE(guard.requestChildrenGuardSetAppUsetime(paint), granted);
        QCOMPARE(guard.requestChildrenGuardAuthenticateParent(paint), granted);
        QCOMPARE(enabled.size(), 3);
        QCOMPARE(capture.count(QtWarningMsg, kCategory, logged), 3);
    }
    // Asked without waiting, by a client that has not asked the account yet.
    ChildrenGuardDbusInterface guard;
    QSignalSpy finished(&guard, &ChildrenGuardDbusInterface::sigInstallApproval);
    QList<bool> answers;
    guard.requestInstallApproval({paint}, this, [&answers](bool ok) { answers.append(ok); });
    QVERIFY(answers.isEmpty());
    QVERIFY(finished.wait(5000));
    QCOMPARE(answers, QList<bool>{granted});
    QCOMPARE(capture.count(QtWarningMsg, kCategory, logged), 4);
}

QTEST_MAIN(TestParental)
#include "tst_parental.moc"
