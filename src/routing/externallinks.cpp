/*
 * Decides whether an outside link may be opened, builds the browser's arguments and picks the
 * desktop entry for links that depend on particular browser packages. For that choice,
 * chooseEntry() goes from the default browser's desktop file to its program and, through
 * owningPackages(), to the packages that installed it.
 */
#include "routing/externallinks.h"

#include "common/utils.h"
#include "common/weblinks.h"

#include <QDir>
#include <QFileInfo>

namespace ExternalLinks {

bool isAcceptable(const QUrl &url)
{
    return WebLinks::isAbsoluteWebAddress(url);
}

QStringList launchParameters(const QUrl &url, bool fullScreen)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    if (fullScreen)
        return {QStringLiteral("--start-fullscreen"), QStringLiteral("--app=") + address};
    return {QStringLiteral("--"), address};
}

namespace {

QStringList packagesOfPath(const QString &path)
{
    QStringList packages;
    // A multi-package answer reads "a, b: /path".
    const QStringList names = Utils::getPackageByFileName(path).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (!name.trimmed().isEmpty())
            packages.append(name.trimmed());
    }
    return packages;
}

} // namespace

QStringList owningPackages(const QString &program)
{
    // dpkg matches a relative name, or one with wildcards, against every path.
    static const QString kPatternCharacters = QStringLiteral("*?[]\\");
    if (!QDir::isAbsolutePath(program))
        return {};
    for (const QChar c : kPatternCharacters) {
        if (program.contains(c))
            return {};
    }
    const QStringList packages = packagesOfPath(program);
    if (!packages.isEmpty())
        return packages;
    const QString target = QFileInfo(program).canonicalFilePath();
    // An empty target means the path does not exist; an equal one means there is no link left to
    // follow. This check also ends the recursion, because a canonical path resolves to itself:
    // /usr/bin/www leading to /opt/b/run gets one more round, for /opt/b/run.
    if (target.isEmpty() || target == program)
        return {};
    return owningPackages(target);
}

QString chooseEntry(const QStringList &installed, const QStringList &firstPackageEntries)
{
    const QString desktop = Utils::getHtmlDesktop();
    if (!desktop.isEmpty()) {
        const QStringList owners = owningPackages(Utils::getDesktopProgramPath(desktop));
        for (const QString &owner : owners) {
            if (installed.contains(owner))
                return desktop;
        }
    }
    // value(0) gives an empty string for an empty list, which is the "none" answer.
    return firstPackageEntries.value(0);
}

} // namespace ExternalLinks
