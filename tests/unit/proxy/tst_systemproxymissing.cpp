#include "dconfig/gsettingsobject.h"
#include "dconfig/systemproxymonitor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// GSettings ends the process on a schema it does not know; the monitor must
// not ask it for one.
class TestSystemProxyMissing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_emptyDir.isValid());
        const QByteArray empty = QFile::encodeName(m_emptyDir.path());
        qputenv("GSETTINGS_SCHEMA_DIR", empty);
        qputenv("XDG_DATA_DIRS", empty);
        qputenv("XDG_DATA_HOME", empty);
        qputenv("GSETTINGS_BACKEND", "memory");
        qputenv("http_proxy", "http://kept.lan:3128");
    }

    void monitorWithoutSchemasReportsNothing()
    {
        QVERIFY(!GSettingsObject::isSchemaInstalled(SystemProxyMonitor::schemaId()));
        SystemProxyMonitor monitor;
        QVERIFY(monitor.mode().isEmpty());
        for (ManualProxyType kind : {http, https, ftp, socks}) {
            QVERIFY(!monitor.manualProxyConfig(kind)->isValid());
            QCOMPARE(monitor.manualProxyConfig(kind)->networkProxy(), QNetworkProxy());
        }
        // With no mode known the environment the client started with stays.
        const QVariantMap environment = SystemProxyMonitor::getEnvironment();
        QCOMPARE(environment.size(), 7);
        QCOMPARE(environment.value(QStringLiteral("http_proxy")).toString(), QStringLiteral("http://kept.lan:3128"));
        QCOMPARE(environment.value(QStringLiteral("auto_proxy")).toString(), QString());
    }

    void settingsWithoutSchemaReadNothing()
    {
        GSettingsObject settings(QStringLiteral("com.orvane.wrap.gnome.system.proxy.http"));
        QVERIFY(!settings.isValid());
        QVERIFY(!settings.value(QStringLiteral("host")).isValid());
    }

private:
    QTemporaryDir m_emptyDir;
};

QTEST_GUILESS_MAIN(TestSystemProxyMissing)
#include "tst_systemproxymissing.moc"
