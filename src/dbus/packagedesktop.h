#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Which desktop file starts an installed package. One rule for every Open
// button: the system's entry named after the package (the key's text before
// the colon, never the whole key), else the first of the daemon's desktop
// files of the package that the desktop would show and whose program can run.
namespace PackageDesktop {

// True for a name dpkg allows: lower-case letters, digits, "+", "-" and ".",
// at least two, beginning with a letter or digit. Nothing else may become
// part of a path or of an in-app address.
bool isDpkgName(const QString &name);

// "/usr/share/applications/<package name>.desktop", below the staged root
// when one is set; empty when the name is not one dpkg allows, since it
// becomes part of a path.
QString namedDesktopFile(const QString &packageKey);

// The first file of `desktopFiles` that is shown and executable; empty when
// none is.
QString firstLaunchable(const QStringList &desktopFiles);

// Finds the package's desktop file without waiting: `done` runs once from
// the event loop of `context`'s thread, with an empty text when nothing
// fits, and not at all when `context` is gone by then. With `tryNamed` the
// named entry comes first, and the daemon ("GetPackageDesktopFile") is asked
// only when it does not exist.
void findLaunchable(const QString &packageKey, QObject *context, std::function<void(const QString &file)> done,
                    bool tryNamed = true);

} // namespace PackageDesktop
