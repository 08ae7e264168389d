#include "dbus/packagedesktop.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/dbusmessagemanager.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

QString PackageDesktop::namedDesktopFile(const QString &packageKey)
{
    static const QRegularExpression dpkgName(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    const QString name = Utils::ensurePackageName(packageKey);
    if (!dpkgName.match(name).hasMatch())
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
    if (!named.isEmpty() && QFileInfo::exists(named)) {
        const QPointer<QObject> guard(context);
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
            if (file.isEmpty())
                qCWarning(logMain()) << "No desktop file to open" << packageKey;
            done(file);
        });
}
