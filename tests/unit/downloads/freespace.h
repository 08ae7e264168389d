#pragma once

#include "common/utils.h"

#include <QFile>
#include <QString>

// A "df" in `folder` that reports `freeKb` free KiB on "/var"; the space
// checks read it from then on. False when it cannot be written.
inline bool setFreeSpace(const QString &folder, qint64 freeKb)
{
    const QString path = folder + QStringLiteral("/df");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QStringLiteral("#!/bin/sh\necho 'Filesystem 1K-blocks Used Available Use%% Mounted on'\n"
                              "echo '/dev/vda 100000000 1000 %1 1%% /var'\n")
                   .arg(freeKb)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Utils::setDfProgram(path);
    return true;
}
