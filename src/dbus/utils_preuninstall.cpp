// The pre-uninstall hook of a desktop entry, run only from the desktop
// files the daemon reported for the package.

#include "dbus/utils_daemonlink.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The file the hook's program names, or an empty text (with `why`) when the
// client must not run it. A path that does not exist comes back as it is, so
// that the runner reports it as not started.
QString hookProgram(const QString &program, QString *why)
{
    // A program such as ".tool/bin/clean" is taken relative to the home folder, not to the current
    // directory.
    QString path = program;
    const bool belowHome = Utils::isHiddenPath(program);
    if (belowHome)
        path = QDir::homePath() + QLatin1Char('/') + program;
    // A bare name such as "sh" ends here, so no search path decides which program runs.
    if (!QDir::isAbsolutePath(path)) {
        *why = QStringLiteral("neither absolute nor below the home folder");
        return QString();
    }
    const QFileInfo file(path);
    // Resolves symbolic links and ".." parts, and is empty when the file does not exist.
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty())
        return path;
    if (belowHome) {
        // The home folder may itself be a link, so it is resolved too before comparing. The added
        // slash keeps "/home/ann2/x" from passing as being below "/home/ann".
        const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
        if (home.isEmpty() || !canonical.startsWith(home + QLatin1Char('/'))) {
            *why = QStringLiteral("leaves the home folder");
            return QString();
        }
    }
    // Checked on the resolved target, because that is the file that would run.
    if (QFile::permissions(canonical) & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) {
        *why = QStringLiteral("writable by group or others");
        return QString();
    }
    // The caller runs the resolved path, so the checks and the start refer to the same name.
    return canonical;
}

} // namespace

// Only the first path component counts: ".local/bin/x" is true, while "/opt/.x" is false because
// its first component is empty. "../x" is true as well.
bool Utils::isHiddenPath(const QString &path)
{
    const QString first = path.section(QLatin1Char('/'), 0, 0);
    return !first.isEmpty() && first.startsWith(QLatin1Char('.'));
}

// Each step must pass before the next: the desktop file is one the daemon reported, it has a hook,
// the hook's program is acceptable, and only then is it run. The result names the step that
// stopped it.
Utils::PreUninstallResult Utils::runDesktopPreUninstall(const QString &packageKey, const QString &desktopFilePath,
                                                        int timeoutMs, int *exitCode)
{
    // Set up front, so each return without a normal exit leaves -1 behind. The pointer may be
    // null.
    if (exitCode)
        *exitCode = -1;
    // Both sides are cleaned, so "/a//b.desktop" matches "/a/b.desktop". This works on the text
    // alone and does not resolve links.
    const QString wanted = QDir::cleanPath(desktopFilePath);
    bool reported = false;
    if (DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace()) {
        const QStringList desktops = store->getLocalPackageDesktopMapValue(packageKey);
        // Empty entries are skipped, because an empty entry would otherwise match an empty
        // `desktopFilePath`.
        for (const QString &desktop : desktops)
            reported = reported || (!desktop.isEmpty() && QDir::cleanPath(desktop) == wanted);
    }
    if (!reported) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook refused:" << desktopFilePath
                                       << "is not a desktop file of" << packageKey;
        return PreUninstallResult::NotReported;
    }
    // Quotes are honoured: `/opt/x/clean "my data"` gives the program and the single argument `my
    // data`.
    QStringList arguments = QProcess::splitCommand(getDesktopPreUninstall(desktopFilePath));
    if (arguments.isEmpty())
        return PreUninstallResult::NoHook;

    QString why;
    // takeFirst also removes the program, so `arguments` holds only what is to be passed to it.
    const QString program = hookProgram(arguments.takeFirst(), &why);
    if (program.isEmpty()) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook refused:" << desktopFilePath << "names a program"
                                       << why;
        return PreUninstallResult::Unsafe;
    }
    ToolRunner::Command command;
    command.program = program;
    command.arguments = arguments;
    command.timeoutMs = timeoutMs;
    command.forwardOutput = true;
    command.ownProcessGroup = true;
    qCInfo(logMain()).noquote() << "Run pre-uninstall hook of" << packageKey << ":" << command.program;
    const ToolRunner::Result result = ToolRunner::run(command);
    if (!result.started) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook could not start:" << command.program
                                       << result.errorText;
        return PreUninstallResult::NotStarted;
    }
    if (result.timedOut) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook killed after" << timeoutMs << "ms:" << command.program;
        return PreUninstallResult::TimedOut;
    }
    // Written before success is judged, so the caller also gets the code of a hook that failed.
    // After a crash it stays -1.
    if (exitCode && result.normalExit)
        *exitCode = result.exitCode;
    if (!result.succeeded()) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook failed:" << command.program << "exit code"
                                       << result.exitCode;
        return PreUninstallResult::Failed;
    }
    return PreUninstallResult::Finished;
}
