#pragma once

// The world an install control meets between private buses: a staged system
// tree with its applications folder, a "df" that reports what a test sets,
// and the stand-in daemon's package fixture.

#include "fixturefiles.h"
#include "hubfixtures.h"

#include "common/systempaths.h"
#include "common/utils.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace InstallFixture {

// The free space "df" reports for /var, in KiB, read from a file on each run.
class FreeSpace
{
public:
    explicit FreeSpace(const QString &dir)
        : m_figure(dir + QStringLiteral("/df-available"))
    {
        const QString script = dir + QStringLiteral("/df");
        FixtureFiles::writeFile(script,
                  "#!/bin/sh\nprintf 'Filesystem 1K-blocks Used Available Use%% Mounted on\\n'\n"
                  "printf '/dev/sda1 41152736 20000000 %s 49%% /var\\n' \"$(cat '"
                      + m_figure.toLocal8Bit() + "')\"\n",
                  FixtureFiles::kExecutable);
        Utils::setDfProgram(script);
        set(8 * 1024 * 1024);
    }
    void set(qint64 availableKb) { FixtureFiles::writeFile(m_figure, QByteArray::number(availableKb)); }

private:
    QString m_figure;
};

// A desktop entry in the staged applications folder.
inline QString applicationsDir()
{
    return SystemPaths::resolve(QString::fromLatin1(SystemPaths::kApplicationsDir));
}

inline QString writeDesktop(const QString &fileName, const QByteArray &extra = {})
{
    const QString path = applicationsDir() + fileName;
    FixtureFiles::writeFile(path, "[Desktop Entry]\nType=Application\nName=" + fileName.toUtf8() + "\nExec=/bin/true\n" + extra);
    return path;
}

// One installed package of the daemon's fixture.
inline QJsonObject installedPackage(const QString &key, const QStringList &desktopFiles, const QString &version)
{
    return QJsonObject{
        {QStringLiteral("package"), key},
        {QStringLiteral("version"), version},
        {QStringLiteral("size"), 2048},
        {QStringLiteral("desktopFiles"), QJsonArray::fromStringList(desktopFiles)},
        {QStringLiteral("channel"), QString()},
    };
}

inline QString fixture(const QJsonArray &installed, const QJsonArray &available)
{
    const QJsonObject object{{QStringLiteral("installed"), installed}, {QStringLiteral("available"), available}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace InstallFixture
