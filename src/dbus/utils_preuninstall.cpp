// The pre-uninstall hook of a desktop entry, run only from the desktop
// files the daemon reported for the package.

#include "dbus/utils_daemonlink.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"

#include <QDir>
#include <QProcess>

Utils::PreUninstallResult Utils::runDesktopPreUninstall(const QString &packageKey, const QString &desktopFilePath,
                                                        int timeoutMs)
{
    const QString wanted = QDir::cleanPath(desktopFilePath);
    bool reported = false;
    if (DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace()) {
        const QStringList desktops = store->getLocalPackageDesktopMapValue(packageKey);
        for (const QString &desktop : desktops)
            reported = reported || (!desktop.isEmpty() && QDir::cleanPath(desktop) == wanted);
    }
    if (!reported) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook refused:" << desktopFilePath
                                       << "is not a desktop file of" << packageKey;
        return PreUninstallResult::NotReported;
    }
    QStringList arguments = QProcess::splitCommand(getDesktopPreUninstall(desktopFilePath));
    if (arguments.isEmpty())
        return PreUninstallResult::NoHook;

    ToolRunner::Command command;
    command.program = arguments.takeFirst();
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
    if (!result.succeeded()) {
        qCWarning(logMain()).noquote() << "Pre-uninstall hook failed:" << command.program << "exit code"
                                       << result.exitCode;
        return PreUninstallResult::Failed;
    }
    return PreUninstallResult::Finished;
}
