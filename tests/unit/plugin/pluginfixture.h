#pragma once

// What every scenario of the session plug-in shares: the plug-in in this
// process through the session host, its private buses' stand-ins, a staged
// edition, a configuration folder of its own, a clock and the plug-in's log.

#include "debuglines.h"
#include "messagecapture.h"
#include "sessionhost.h"
#include "standincontrol.h"

#include "dconfig/dconfigwatcher.h"

#include <rvk/core/dconfig.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace PluginFixture {

inline const QString kCategory = QStringLiteral("com.orvane.ware-loft.session-daemon");
inline const QString kLogin = QStringLiteral("tester");

// The clock the plug-in reads.
inline QDateTime &sessionClock()
{
    static QDateTime now(QDate(2026, 5, 4), QTime(10, 0));
    return now;
}

inline const char *const kProxyVariables[] = {"SOCKS_SERVER", "all_proxy", "auto_proxy", "ftp_proxy",
                                              "http_proxy", "https_proxy", "no_proxy"};

// For initTestCase: a session without a proxy, the plug-in's debug lines on,
// the client's configuration in `data`.
inline void prepareProcess(const QTemporaryDir &data)
{
    for (const char *name : kProxyVariables)
        qunsetenv(name);
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(data.path());
}

// The login look-ups of a user called `login` (blank: none found anywhere locally).
inline SessionEnvironment environment(const QString &login = QStringLiteral(" tester "),
                                      const QString &passwdName = QString())
{
    SessionEnvironment environment;
    environment.processLogin = [login]() { return login; };
    environment.realUserId = []() { return 1000u; };
    environment.userName = [passwdName](uint) { return passwdName; };
    environment.now = []() { return sessionClock(); };
    return environment;
}

// For initTestCase: the process prepared, the edition staged, the plug-in loaded.
inline void startHost(const QTemporaryDir &data, SessionHost &host, const QString &edition)
{
    QVERIFY(data.isValid());
    prepareProcess(data);
    QVERIFY(SessionHost::stageOsVersion(data.filePath(QStringLiteral("etc")), edition));
    QVERIFY2(host.load(), qPrintable(host.errorString()));
}

inline QStringList stringsOf(const QList<StandinCall> &calls, int argument)
{
    QStringList texts;
    for (const StandinCall &call : calls)
        texts.append(call.args.value(argument).toString());
    return texts;
}

// Ends the stand-in as a crash would, and waits until its name has no owner.
inline bool killAndWait(StandinControl &standin)
{
    if (!standin.kill())
        return false;
    QDBusConnectionInterface *bus = standin.bus().interface();
    return QTest::qWaitFor([&]() { return !bus->isServiceRegistered(standin.serviceName()).value(); });
}

inline void setConfig(const QString &key, const QVariant &value)
{
    QVERIFY(DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), key, value));
    QTRY_COMPARE(DConfigWatcher::instance()->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), key),
                 value);
}

// Hears the package daemon's announcements in this process too: once it
// has, the plug-in's receivers on the same connection have had theirs.
class DaemonEcho : public QObject
{
    Q_OBJECT

public:
    DaemonEcho()
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        bus.connect(QStringLiteral("com.home.wareloft.daemon"), QStringLiteral("/wareloft"),
                    QStringLiteral("com.home.wareloft.daemon.interface"), QStringLiteral("sigLocalAppsUpgradeNotify"),
                    this, SLOT(strings(QStringList)));
        bus.connect(QStringLiteral("com.home.wareloft.daemon"), QStringLiteral("/wareloft"),
                    QStringLiteral("com.home.wareloft.daemon.interface"), QStringLiteral("sigSystemNotificationSent"),
                    this, SLOT(text(QString)));
    }

Q_SIGNALS:
    void heard();

public Q_SLOTS:
    void strings(const QStringList &) { Q_EMIT heard(); }
    void text(const QString &) { Q_EMIT heard(); }
};

} // namespace PluginFixture

namespace PluginFixture {

// One announced application as the package daemon describes it.
inline QString updatable(const QString &packageName, const QString &name, const QJsonValue &supportWayland = {})
{
    QJsonObject info;
    info.insert(QStringLiteral("package_name"), packageName);
    info.insert(QStringLiteral("name"), name);
    if (!supportWayland.isUndefined())
        info.insert(QStringLiteral("supportWayland"), supportWayland);
    return QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact));
}

// A recorded "Notify", by field.
struct Notice
{
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;

    static Notice of(const StandinCall &call)
    {
        const QVariantList &a = call.args;
        Notice notice{a.value(0).toString(), a.value(1).toUInt(), a.value(2).toString(), a.value(3).toString(),
                      a.value(4).toString(), a.value(5).toStringList(), {}, a.value(7).toInt()};
        // Hint values come as typed JSON of their variants.
        const QVariantMap hints = a.value(6).toMap();
        for (auto it = hints.cbegin(); it != hints.cend(); ++it) {
            const QVariantMap typed = it.value().toMap();
            notice.hints.insert(it.key(), typed.contains(QStringLiteral("value")) ? typed.value(QStringLiteral("value"))
                                                                                 : it.value());
        }
        return notice;
    }
};

} // namespace PluginFixture

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace PluginFixture {

// Writes the client's translation file for the system's locale into `dir`:
// one message of the context "QObject", in Qt's compiled form.
inline bool writeTranslation(const QString &dir, const QString &source, const QString &translation)
{
    const QByteArray sourceBytes = source.toUtf8();
    quint32 hash = 0;
    for (const char c : sourceBytes) {
        hash = (hash << 4) + uchar(c);
        const quint32 high = hash & 0xf0000000;
        if (high)
            hash ^= high >> 24;
        hash &= ~high;
    }
    if (!hash)
        hash = 1;

    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    const QByteArray utf16(reinterpret_cast<const char *>(translation.utf16()), translation.size() * 2);
    QByteArray bigEndian;
    for (qsizetype i = 0; i < utf16.size(); i += 2)
        bigEndian.append(utf16.at(i + 1)).append(utf16.at(i));
    out << quint8(3) << quint32(bigEndian.size());
    out.writeRawData(bigEndian.constData(), int(bigEndian.size()));
    out << quint8(6) << quint32(sourceBytes.size());
    out.writeRawData(sourceBytes.constData(), int(sourceBytes.size()));
    out << quint8(7) << quint32(7);
    out.writeRawData("QObject", 7);
    out << quint8(8) << quint32(0);
    out << quint8(1);

    QByteArray hashes;
    QDataStream hashOut(&hashes, QIODevice::WriteOnly);
    hashOut << hash << quint32(0);

    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(QStringLiteral("orvane-home-wareloft-client_%1.qm").arg(QLocale::system().name())));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    static const uchar magic[] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                  0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QDataStream qm(&file);
    qm.writeRawData(reinterpret_cast<const char *>(magic), sizeof(magic));
    qm << quint8(0x42) << quint32(hashes.size());
    qm.writeRawData(hashes.constData(), int(hashes.size()));
    qm << quint8(0x69) << quint32(message.size());
    qm.writeRawData(message.constData(), int(message.size()));
    return qm.status() == QDataStream::Ok;
}

} // namespace PluginFixture
