/*
 * Picks the desktop file that opens a package. findLaunchable first tries the entry named after
 * the package and otherwise asks the daemon for the package's files, from which firstLaunchable
 * takes one; either way the answer arrives through a callback.
 */
#include "dbus/packagedesktop.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/dbusmessagemanager.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

bool PackageDesktop::isDpkgName(const QString &name)
{
    static const QRegularExpression dpkgName(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    return dpkgName.match(name).hasMatch();
}

QString PackageDesktop::namedDesktopFile(const QString &packageKey)
{
    const QString name = Utils::ensurePackageName(packageKey);
    // The check covers the name that enters the path, not the whole key, so a name with a slash
    // cannot lead to another folder.
    if (!isDpkgName(name))
        return QString();
    return SystemPaths::resolve(QString::fromLatin1(SystemPaths::kApplicationsDir)) + name
           + QStringLiteral(".desktop");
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
                                    std::function<void(const QString &file)> done, bool tryNamed)
{
    const QString named = tryNamed ? namedDesktopFile(packageKey) : QString();
    // Existing is enough for the named entry; firstLaunchable's tests apply only to the daemon's
    // files.
    if (!named.isEmpty() && QFileInfo::exists(named)) {
        const QPointer<QObject> guard(context);
        // Queued although the answer is known already, so that the caller never sees done run
        // inside its own call.
        QMetaObject::invokeMethod(
            context, [guard, named, done = std::move(done)]() {
                if (guard)
                    done(named);
            },
            Qt::QueuedConnection);
        return;
    }
    DbusMessageManager::instence()->requestInstalledAppDesktopFiles(
        packageKey, context, [packageKey, done = std::move(done)](const QStringList &desktops) {
            const QString file = firstLaunchable(desktops);
            // The empty text is still handed on, so the caller learns that nothing can be opened.
            if (file.isEmpty())
                qCWarning(logMain()) << "No desktop file to open" << packageKey;
            done(file);
        });
}
