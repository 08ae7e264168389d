#pragma once

// The store-server stand-in on a free loopback port, and a staged root whose
// services file names it, with a machine id and the report signature key of
// the tests. Shared by the report, card-event, feedback and upload tests.
#include "storeservercontrol.h"

#include "common/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class StagedServer
{
public:
    // The key the stand-in checks report signatures with unless told otherwise.
    static QString testSignKey() { return QStringLiteral("5b0c7e2a-9d41-4f6e-b3a8-1c2d3e4f5a6b"); }
    static QString machineId() { return QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"); }

    // False with a message when the stand-in or the staged root cannot be had.
    bool setUp(QString &why)
    {
        if (!m_home.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        if (!m_server.start()) {
            why = m_server.lastError();
            return false;
        }
        if (!writeSystemFile(SystemPaths::kServicesConfigFile, m_server.baseAddress().toUtf8() + '\n', why)
            || !writeSystemFile(SystemPaths::kMachineIdFile, machineId().toUtf8() + '\n', why)
            || !setSignKey(testSignKey(), why))
            return false;
        SystemPaths::setStagedRoot(root());
        return true;
    }

    // The key file of the staged system; an empty key removes the file.
    bool setSignKey(const QString &key, QString &why)
    {
        if (key.isEmpty()) {
            QFile::remove(root() + QLatin1String(SystemPaths::kReportSignKeyFile));
            return true;
        }
        return writeSystemFile(SystemPaths::kReportSignKeyFile, "# the tests' key\n" + key.toUtf8() + '\n', why);
    }

    StoreServerControl &server() { return m_server; }
    QString root() const { return m_home.filePath(QStringLiteral("root")); }
    QString home() const { return m_home.path(); }

private:
    bool writeSystemFile(const char *fixedPath, const QByteArray &content, QString &why)
    {
        const QString path = root() + QLatin1String(fixedPath);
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
