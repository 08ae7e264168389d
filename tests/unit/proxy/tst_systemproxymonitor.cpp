#include "common/toolrunner.h"
#include "dconfig/gsettingsobject.h"
#include "dconfig/systemproxymonitor.h"

#include <QAbstractEventDispatcher>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <gio/gio.h>

#include <memory>

namespace {

const char *const kVariables[] = {"SOCKS_SERVER", "all_proxy", "ftp_proxy", "http_proxy",
                                  "https_proxy", "no_proxy", "auto_proxy"};

// The desktop's side: writes the schemas as its settings panel would.
class Desktop
{
public:
    Desktop()
    {
        m_main = g_settings_new("com.orvane.wrap.gnome.system.proxy");
        for (const char *kind : {"http", "https", "ftp", "socks"})
            m_kinds.insert(QString::fromLatin1(kind),
                           g_settings_get_child(m_main, kind));
    }
    ~Desktop()
    {
        for (GSettings *kind : std::as_const(m_kinds))
            g_object_unref(kind);
        g_object_unref(m_main);
    }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    void resetAll()
    {
        resetKeys(m_main);
        for (GSettings *kind : std::as_const(m_kinds))
            resetKeys(kind);
    }
    void setMode(const char *mode) { g_settings_set_string(m_main, "mode", mode); }
    void setAutoconfigUrl(const char *url) { g_settings_set_string(m_main, "autoconfig-url", url); }
    void setIgnoreHosts(const QStringList &hosts)
    {
        QList<QByteArray> bytes;
        std::vector<const char *> strings;
        for (const QString &host : hosts)
            bytes.append(host.toUtf8());
        for (const QByteArray &host : std::as_const(bytes))
            strings.push_back(host.constData());
        strings.push_back(nullptr);
        g_settings_set_strv(m_main, "ignore-hosts", strings.data());
    }
    // The port goes in with the type the kind's schema declares.
    void setKind(const QString &kind, const char *key, const QVariant &value)
    {
        GSettings *settings = m_kinds.value(kind);
        if (value.typeId() == QMetaType::Bool) {
            g_settings_set_boolean(settings, key, value.toBool());
        } else if (value.typeId() == QMetaType::Int) {
            GVariant *current = g_settings_get_value(settings, key);
            if (g_variant_is_of_type(current, G_VARIANT_TYPE_UINT32))
                g_settings_set_uint(settings, key, value.toUInt());
            else
                g_settings_set_int(settings, key, value.toInt());
            g_variant_unref(current);
        } else {
            g_settings_set_string(settings, key, value.toString().toUtf8().constData());
        }
    }
    void setServer(const QString &kind, const char *host, int port)
    {
        setKind(kind, "host", QString::fromLatin1(host));
        setKind(kind, "port", port);
    }
    // Every kind valid, an automatic script and two excluded hosts.
    void setAllKinds()
    {
        setServer(QStringLiteral("http"), "proxy.lan", 3128);
        setServer(QStringLiteral("https"), "secure.lan", 3129);
        setServer(QStringLiteral("ftp"), "ftp.lan", 2121);
        setServer(QStringLiteral("socks"), "socks.lan", 1080);
        setAutoconfigUrl("http://wpad.lan/proxy.pac");
        setIgnoreHosts({QStringLiteral("localhost"), QStringLiteral("*.lan")});
    }

private:
    static void resetKeys(GSettings *settings)
    {
        GSettingsSchema *schema = nullptr;
        g_object_get(settings, "settings-schema", &schema, nullptr);
        gchar **keys = g_settings_schema_list_keys(schema);
        for (gchar **key = keys; *key; ++key)
            g_settings_reset(settings, *key);
        g_strfreev(keys);
        g_settings_schema_unref(schema);
    }

    GSettings *m_main = nullptr;
    QHash<QString, GSettings *> m_kinds;
};

QVariantMap environmentOf(const QVariantMap &set)
{
    QVariantMap environment;
    for (const char *name : kVariables)
        environment.insert(QString::fromLatin1(name), set.value(QString::fromLatin1(name), QString()));
    return environment;
}

QVariantMap manualEnvironment()
{
    return environmentOf({{"http_proxy", "http://proxy.lan:3128"},
                          {"https_proxy", "http://secure.lan:3129"},
                          {"ftp_proxy", "http://ftp.lan:2121"},
                          {"SOCKS_SERVER", "socks5://socks.lan:1080"},
                          {"all_proxy", "socks5://socks.lan:1080"},
                          {"no_proxy", "localhost,*.lan"}});
}

QVariantMap autoEnvironment()
{
    return environmentOf({{"auto_proxy", "http://wpad.lan/proxy.pac"}});
}

} // namespace

class TestSystemProxyMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void modeTransitions_data();
    void modeTransitions();
    void manualKindChanges_data();
    void manualKindChanges();
    void ignoreHostsFollowInManualModeOnly();
    void kindChangeOutsideManualModeIsSilent();
    void networkRequestsFollowTheSystem();

    void childEnvironmentHasNoCredentials_data();
    void childEnvironmentHasNoCredentials();
    void childProgramsDoNotSeeMirroredCredentials();

private:
    QTemporaryDir m_schemaDir;
    std::unique_ptr<Desktop> m_desktop;
};

void TestSystemProxyMonitor::initTestCase()
{
    // Change notices need a GLib main context that the event loop iterates.
    QVERIFY(qEnvironmentVariableIsEmpty("QT_NO_GLIB"));
    QCOMPARE(QAbstractEventDispatcher::instance()->metaObject()->className(), "QEventDispatcherGlib");

    QVERIFY(m_schemaDir.isValid());
    QProcess compiler;
    compiler.start(QStringLiteral("glib-compile-schemas"),
                   {QStringLiteral("--strict"), QStringLiteral("--targetdir=") + m_schemaDir.path(),
                    QStringLiteral(WARELOFT_PROXY_SCHEMA_SOURCE_DIR)});
    QVERIFY(compiler.waitForFinished());
    QCOMPARE(compiler.exitCode(), 0);
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(m_schemaDir.path()));
    qputenv("GSETTINGS_BACKEND", "memory");
    QVERIFY(GSettingsObject::isSchemaInstalled(SystemProxyMonitor::schemaId()));
    m_desktop = std::make_unique<Desktop>();
}

void TestSystemProxyMonitor::init()
{
    m_desktop->resetAll();
    for (const char *name : kVariables)
        qunsetenv(name);
}

void TestSystemProxyMonitor::cleanup()
{
    for (const char *name : kVariables)
        qunsetenv(name);
}

void TestSystemProxyMonitor::modeTransitions_data()
{
    QTest::addColumn<QByteArray>("startMode");
    QTest::addColumn<QByteArray>("newMode");
    QTest::addColumn<QVariantMap>("startEnvironment");
    QTest::addColumn<QVariantMap>("environment");
    QTest::addColumn<int>("notices");

    const QVariantMap empty = environmentOf({});
    // Entering manual mode: one notice per kind and one for the mode; the
    // excluded hosts apply at once.
    QTest::newRow("none_to_manual") << QByteArray("none") << QByteArray("manual") << empty
                                    << manualEnvironment() << 5;
    QTest::newRow("auto_to_manual") << QByteArray("auto") << QByteArray("manual") << autoEnvironment()
                                    << manualEnvironment() << 5;
    QTest::newRow("manual_to_none") << QByteArray("manual") << QByteArray("none") << manualEnvironment()
                                    << empty << 1;
    QTest::newRow("manual_to_auto") << QByteArray("manual") << QByteArray("auto") << manualEnvironment()
                                    << autoEnvironment() << 1;
    QTest::newRow("none_to_auto") << QByteArray("none") << QByteArray("auto") << empty << autoEnvironment() << 1;
    QTest::newRow("auto_to_none") << QByteArray("auto") << QByteArray("none") << autoEnvironment() << empty << 1;
    QTest::newRow("manual_to_unknown") << QByteArray("manual") << QByteArray("pac") << manualEnvironment()
                                       << manualEnvironment() << 1;
}

void TestSystemProxyMonitor::modeTransitions()
{
    QFETCH(QByteArray, startMode);
    QFETCH(QByteArray, newMode);
    QFETCH(QVariantMap, startEnvironment);
    QFETCH(QVariantMap, environment);
    QFETCH(int, notices);

    m_desktop->setAllKinds();
    m_desktop->setMode(startMode.constData());
    SystemProxyMonitor monitor;
    QCOMPARE(monitor.mode(), QString::fromLatin1(startMode));
    QCOMPARE(SystemProxyMonitor::getEnvironment(), startEnvironment);

    QSignalSpy changed(&monitor, &SystemProxyMonitor::sigEnvironmentChanged);
    m_desktop->setMode(newMode.constData());
    // GSettings may deliver the notice at once or from the event loop.
    QTRY_COMPARE(changed.count(), notices);
    QCOMPARE(monitor.mode(), QString::fromLatin1(newMode));
    QCOMPARE(SystemProxyMonitor::getEnvironment(), environment);
}

void TestSystemProxyMonitor::manualKindChanges_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariantList>("changes"); // key, value, key, value...
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("address");

    const QString http = QStringLiteral("http");
    QTest::newRow("http_credentials") << http
        << QVariantList{"authentication-user", "ann", "authentication-password", "secret",
                        "use-authentication", true}
        << "http_proxy" << "http://ann:secret@proxy.lan:3128";
    QTest::newRow("http_credentials_with_reserved_characters") << http
        << QVariantList{"use-authentication", true, "authentication-user", "ann@corp.lan",
                        "authentication-password", "p:w/d@1%"}
        << "http_proxy" << "http://ann%40corp.lan:p%3Aw%2Fd%401%25@proxy.lan:3128";
    QTest::newRow("http_authentication_without_password") << http
        << QVariantList{"authentication-user", "ann", "use-authentication", true}
        << "http_proxy" << QString();
    QTest::newRow("http_authentication_turned_off") << http
        << QVariantList{"authentication-user", "ann", "authentication-password", "secret",
                        "use-authentication", true, "host", "other.lan", "use-authentication", false}
        << "http_proxy" << "http://other.lan:3128";
    QTest::newRow("http_port_zero") << http << QVariantList{"port", 0} << "http_proxy" << QString();
    QTest::newRow("http_host_removed") << http << QVariantList{"host", ""} << "http_proxy" << QString();
    QTest::newRow("https_unsigned_port") << QStringLiteral("https") << QVariantList{"port", 8443}
                                         << "https_proxy" << "http://secure.lan:8443";
    QTest::newRow("ftp_host") << QStringLiteral("ftp") << QVariantList{"host", "files.lan"}
                              << "ftp_proxy" << "http://files.lan:2121";
    QTest::newRow("socks_as_socks_server") << QStringLiteral("socks") << QVariantList{"port", 1081}
                                           << "SOCKS_SERVER" << "socks5://socks.lan:1081";
    QTest::newRow("socks_as_all_proxy") << QStringLiteral("socks")
        << QVariantList{"authentication-user", "bo:b", "authentication-password", "x", "use-authentication", true}
        << "all_proxy" << "socks5://bo%3Ab:x@socks.lan:1080";
}

void TestSystemProxyMonitor::manualKindChanges()
{
    QFETCH(QString, kind);
    QFETCH(QVariantList, changes);
    QFETCH(QString, variable);
    QFETCH(QString, address);

    m_desktop->setAllKinds();
    m_desktop->setMode("manual");
    SystemProxyMonitor monitor;
    const QByteArray name = variable.toLatin1();
    const QString before = qEnvironmentVariable(name.constData());
    QVERIFY(!before.isEmpty());
    QVERIFY(before != address);

    for (int i = 0; i + 1 < changes.size(); i += 2)
        m_desktop->setKind(kind, changes.at(i).toByteArray().constData(), changes.at(i + 1));
    QTRY_COMPARE(qEnvironmentVariable(name.constData()), address);
    QCOMPARE(SystemProxyMonitor::getEnvironment().value(variable).toString(), address);
}

void TestSystemProxyMonitor::ignoreHostsFollowInManualModeOnly()
{
    m_desktop->setAllKinds();
    m_desktop->setMode("manual");
    SystemProxyMonitor monitor;
    QCOMPARE(qEnvironmentVariable("no_proxy"), QStringLiteral("localhost,*.lan"));

    QSignalSpy changed(&monitor, &SystemProxyMonitor::sigEnvironmentChanged);
    m_desktop->setIgnoreHosts({QStringLiteral("intranet.example")});
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(qEnvironmentVariable("no_proxy"), QStringLiteral("intranet.example"));

    m_desktop->setMode("auto");
    QTRY_COMPARE(monitor.mode(), QStringLiteral("auto"));
    m_desktop->setIgnoreHosts({QStringLiteral("other.example")});
    QTRY_COMPARE(changed.count(), 3);
    QVERIFY(qEnvironmentVariableIsEmpty("no_proxy"));
}

void TestSystemProxyMonitor::kindChangeOutsideManualModeIsSilent()
{
    m_desktop->setAllKinds();
    m_desktop->setMode("auto");
    SystemProxyMonitor monitor;
    QSignalSpy changed(&monitor, &SystemProxyMonitor::sigEnvironmentChanged);
    QSignalSpy kindChanged(monitor.manualProxyConfig(http), &ManualProxyConfig::sigManualProxyConfigChanged);

    m_desktop->setKind(QStringLiteral("http"), "host", QStringLiteral("elsewhere.lan"));
    QTRY_COMPARE(kindChanged.count(), 1);
    QCOMPARE(kindChanged.first().first().value<ManualProxyType>(), http);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(SystemProxyMonitor::getEnvironment(), autoEnvironment());
    QCOMPARE(monitor.manualProxyConfig(http)->networkProxy().hostName(), QStringLiteral("elsewhere.lan"));
}

void TestSystemProxyMonitor::networkRequestsFollowTheSystem()
{
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    m_desktop->setAllKinds();
    m_desktop->setMode("manual");
    SystemProxyMonitor monitor;
    QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());

    const QNetworkProxy socksProxy = monitor.manualProxyConfig(socks)->networkProxy();
    QCOMPARE(socksProxy.type(), QNetworkProxy::Socks5Proxy);
    QCOMPARE(monitor.manualProxyConfig(ftp)->networkProxy().type(), QNetworkProxy::FtpCachingProxy);
    monitor.resetApplicationManualProxy();
    QCOMPARE(QNetworkProxy::applicationProxy().hostName(), QStringLiteral("secure.lan"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy());
}

void TestSystemProxyMonitor::childEnvironmentHasNoCredentials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("childValue");

    QTest::newRow("encoded_credentials") << "http_proxy" << "http://ann%40corp:p%3Aw@proxy.lan:3128"
                                         << "http://proxy.lan:3128";
    QTest::newRow("raw_at_signs") << "https_proxy" << "http://ann@corp:p@ss@proxy.lan:3129"
                                  << "http://proxy.lan:3129";
    QTest::newRow("upper_case_name") << "ALL_PROXY" << "socks5://bob:x@socks.lan:1080" << "socks5://socks.lan:1080";
    QTest::newRow("without_scheme") << "SOCKS_SERVER" << "bob:x@socks.lan:1080" << "socks.lan:1080";
    QTest::newRow("without_credentials") << "ftp_proxy" << "http://ftp.lan:2121" << "http://ftp.lan:2121";
    QTest::newRow("other_variable_kept") << "EMAIL" << "ann@corp.lan" << "ann@corp.lan";
}

void TestSystemProxyMonitor::childEnvironmentHasNoCredentials()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, childValue);

    QProcessEnvironment environment;
    environment.insert(name, value);
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
    const QProcessEnvironment child = ToolRunner::withoutProxyCredentials(environment);
    QCOMPARE(child.value(name), childValue);
    QCOMPARE(child.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin"));
}

void TestSystemProxyMonitor::childProgramsDoNotSeeMirroredCredentials()
{
    m_desktop->setAllKinds();
    m_desktop->setKind(QStringLiteral("http"), "use-authentication", true);
    m_desktop->setKind(QStringLiteral("http"), "authentication-user", QStringLiteral("ann"));
    m_desktop->setKind(QStringLiteral("http"), "authentication-password", QStringLiteral("hunter2"));
    m_desktop->setMode("manual");
    SystemProxyMonitor monitor;
    QCOMPARE(qEnvironmentVariable("http_proxy"), QStringLiteral("http://ann:hunter2@proxy.lan:3128"));

    ToolRunner::Command command;
    command.program = QStringLiteral("env");
    const ToolRunner::Result result = ToolRunner::run(command);
    QVERIFY(result.succeeded());
    const QList<QByteArray> lines = result.standardOutput.split('\n');
    QVERIFY(lines.contains("http_proxy=http://proxy.lan:3128"));
    QVERIFY(lines.contains("https_proxy=http://secure.lan:3129"));
    QVERIFY(!result.standardOutput.contains("hunter2"));
}

QTEST_GUILESS_MAIN(TestSystemProxyMonitor)
#include "tst_systemproxymonitor.moc"
