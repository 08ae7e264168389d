#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The process's resident memory in KiB ("VmRSS" of /proc/self/status), -1
// when it cannot be read. Header-only: the start-up marks and the bare
// window that tools/measure-startup compares them with read it alike, and
// the bare window links nothing of the client.
namespace ResidentMemory {

inline qint64 kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace ResidentMemory
