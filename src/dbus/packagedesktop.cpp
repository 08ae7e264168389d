#include "dbus/packagedesktop.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/daemonproxy.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <memory>

QString PackageDesktop::namedDesktopFile(const QString &packageKey)
{
    const QString name = Utils::ensurePackageName(packageKey);
    if (name.isEmpty())
        return QString();
    return SystemPaths::resolve(QString::fromLatin1(SystemPaths::kApplicationsDir) + name
                                + QStringLiteral(".desktop"));
}

QString PackageDesktop::firstLaunchable(const QStringList &desktopFiles)
{
    for (const QString &file : desktopFiles) {
        if (Utils::isDesktopNeedToShow(file) && Utils::desktopIsExecutable(file))
            return file;
    }
    return QString();
}

void PackageDesktop::findLaunchable(const QString &packageKey, QObject *context,
                                    std::function<void(const QString &file)> done, const QDBusConnection &bus)
{
    const QPointer<QObject> guard(context);
    const QString named = namedDesktopFile(packageKey);
    if (!named.isEmpty() && QFileInfo::exists(named)) {
        QMetaObject::invokeMethod(
            context, [guard, named, done = std::move(done)]() {
                if (guard)
                    done(named);
            },
            Qt::QueuedConnection);
        return;
    }
    // The proxy lives as long as its call; it is made here, on the caller's thread.
    std::shared_ptr<WareloftDaemonProxy> daemon = makeDaemonProxy(bus);
    auto *watcher = new QDBusPendingCallWatcher(daemon->GetPackageDesktopFile(packageKey), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [daemon, guard, packageKey, done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QStringList> reply = *finished;
                         QStringList files;
                         if (reply.isError())
                             qCWarning(logMain()) << "GetPackageDesktopFile failed:" << reply.error().message();
                         else
                             files = reply.value();
                         const QString file = firstLaunchable(files);
                         if (file.isEmpty())
                             qCWarning(logMain()) << "No desktop file to open" << packageKey;
                         if (guard)
                             done(file);
                     });
}
