#include "common/systempaths.h"

#include <QDir>

#include <mutex>
#include <shared_mutex>

namespace {

// std::shared_mutex rather than QReadWriteLock: the thread checker sees
// this lock, whose work Qt would do out of its sight.
struct StagedRoot
{
    std::shared_mutex lock;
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
    const std::shared_lock locker(s.lock);
    if (s.root.isEmpty() || s.root == QLatin1String("."))
        return fixedPath;
    return s.root + fixedPath;
}

QString stagedRoot()
{
    StagedRoot &s = staged();
    const std::shared_lock locker(s.lock);
    return s.root == QLatin1String(".") ? QString() : s.root;
}

void setStagedRoot(const QString &root)
{
    StagedRoot &s = staged();
    const std::unique_lock locker(s.lock);
    s.root = root.isEmpty() ? QString() : QDir::cleanPath(root);
}

} // namespace SystemPaths
