/*
 * Reads, changes and copies the process environment under one shared mutex held for the whole
 * call, so a snapshot never overlaps a write made through these functions.
 */
#include "common/processenvironment.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex &environmentMutex()
{
    // Built on the first call, so code running during static initialisation finds it ready.
    static QMutex mutex;
    return mutex;
}
} // namespace

namespace ProcessEnvironment {

void setVariable(const char *name, const QString &value)
{
    const QMutexLocker locker(&environmentMutex());
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}

QString variable(const char *name)
{
    const QMutexLocker locker(&environmentMutex());
    return qEnvironmentVariable(name);
}

QProcessEnvironment snapshot()
{
    const QMutexLocker locker(&environmentMutex());
    return QProcessEnvironment::systemEnvironment();
}

} // namespace ProcessEnvironment
