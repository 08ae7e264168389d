#pragma once

// The community web clients against the store-server stand-in: the stand-in on a
// free loopback port, the services file that names it in a staged root, and a
// log of every result signal in the order it arrived on the test's thread.
#include "resultwait.h"
#include "storeservercontrol.h"

#include "common/systempaths.h"
#include "services/requestheaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <memory>

// One result signal: its name, the request id, the outcome (a success flag
// as 1 or 0) and the further arguments.
struct Heard
{
    QString signal;
    qulonglong id = 0;
    int ret = -9;
    QVariantList args;
};

class HeardLog : public QObject
{
public:
    template <typename Sender, typename... Args>
    void listen(Sender *sender, void (Sender::*signal)(Args...), const QString &name)
    {
        connect(sender, signal, this, [this, name](Args... args) { m_heard.append(make(name, args...)); });
    }

    const QList<Heard> &heard() const { return m_heard; }
    void clear() { m_heard.clear(); }
    QList<Heard> of(qulonglong id) const { return ResultWait::of(m_heard, id); }
    // The first result of `id`; one with ret -9 when none came in time.
    Heard waitFor(qulonglong id, int timeoutMs = 30000) { return ResultWait::waitFor(m_heard, id, timeoutMs); }

private:
    template <typename Id, typename Ret, typename... Rest>
    static Heard make(const QString &name, const Id &id, const Ret &ret, const Rest &...rest)
    {
        Heard heard{name, qulonglong(id), int(ret), {}};
        (heard.args.append(QVariant::fromValue(rest)), ...);
        return heard;
    }

    QList<Heard> m_heard;
};

class CommunityFixture
{
public:
    bool setUp(QString &why)
    {
        if (!m_home.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        SystemPaths::setStagedRoot(m_home.filePath(QStringLiteral("root")));
        if (!m_server.start()) {
            why = m_server.lastError();
            return false;
        }
        return pointAt(m_server.baseAddress(), why);
    }

    // Writes the services file: clients made from now on use `address`.
    bool pointAt(const QString &address, QString &why)
    {
        const QString path = SystemPaths::resolve(QString::fromLatin1(SystemPaths::kServicesConfigFile));
        return writeFile(path, address.toUtf8() + '\n', why);
    }
    bool pointAtStandIn()
    {
        QString why;
        return pointAt(m_server.baseAddress(), why);
    }

    // An address on which nothing listens: the connection is refused.
    static QString deadAddress()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return QString();
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    // The request-address switch of the system configuration.
    bool setDebugSwitch(bool on)
    {
        QString why;
        return writeFile(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kOpenUrlDebugFile)),
                         on ? QByteArray("true\n") : QByteArray("false\n"), why);
    }

    // The token every request carries from now on; empty: nobody is logged in.
    static void signIn(const QString &token)
    {
        if (token.isEmpty())
            RequestHeaders::setTokenLookup({});
        else
            RequestHeaders::setTokenLookup([token] { return token; });
    }

    StoreServerControl &server() { return m_server; }

private:
    static bool writeFile(const QString &path, const QByteArray &content, QString &why)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
            why = file.errorString();
            return false;
        }
        return true;
    }

    QTemporaryDir m_home;
    StoreServerControl m_server;
};
