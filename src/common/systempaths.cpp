#include "common/systempaths.h"

#include <QDir>
#include <QReadWriteLock>

namespace {

struct StagedRoot
{
    QReadWriteLock lock;
    QString root = QDir::cleanPath(qEnvironmentVariable("WARELOFT_STAGED_ROOT"));
};

StagedRoot &staged()
{
    static StagedRoot instance;
    return instance;
}

} // namespace

namespace SystemPaths {

QString resolve(const QString &fixedPath)
{
    StagedRoot &s = staged();
    QReadLocker locker(&s.lock);
    if (s.root.isEmpty() || s.root == QLatin1String("."))
        return fixedPath;
    return s.root + fixedPath;
}

QString stagedRoot()
{
    StagedRoot &s = staged();
    QReadLocker locker(&s.lock);
    return s.root == QLatin1String(".") ? QString() : s.root;
}

void setStagedRoot(const QString &root)
{
    StagedRoot &s = staged();
    QWriteLocker locker(&s.lock);
    s.root = root.isEmpty() ? QString() : QDir::cleanPath(root);
}

} // namespace SystemPaths
