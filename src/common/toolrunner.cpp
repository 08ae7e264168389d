/*
 * Runs external programs synchronously and reports how they ended. A call by tool first becomes a
 * Command from the configured program and time limit. The run then informs the observer, starts
 * the process with proxy credentials removed from its environment, and waits for its end, a
 * time-out or a stop request; the last two kill it. The tool settings and the test watch are
 * process-wide, each with its own mutex.
 */
#include "common/toolrunner.h"

#include "common/processenvironment.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

#include <atomic>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kDefaultToolTimeoutMs = 5000;

struct ToolSeams
{
    QMutex mutex;
    QString dpkg;
    QString xdgMime;
    QString qnCli;
    QString xdgOpen;
    // Atomic, so it is read and set without taking the mutex.
    std::atomic<int> timeoutMs{kDefaultToolTimeoutMs};

    // Returns a reference into the record, so the caller must hold the mutex while using it.
    QString &slot(Utils::ExternalTool tool)
    {
        switch (tool) {
        case Utils::ExternalTool::Dpkg: return dpkg;
        case Utils::ExternalTool::XdgMime: return xdgMime;
        case Utils::ExternalTool::XdgOpen: return xdgOpen;
        case Utils::ExternalTool::QnCli: break;
        }
        return qnCli;
    }
};

ToolSeams &seams()
{
    static ToolSeams instance;
    return instance;
}

// What tests learn of the runner.
struct RunnerWatch
{
    QMutex mutex;
    ToolRunner::Endings endings;
    ToolRunner::StartObserver observer;
};

RunnerWatch &watch()
{
    static RunnerWatch instance;
    return instance;
}

QString programOf(Utils::ExternalTool tool)
{
    ToolSeams &s = seams();
    const QMutexLocker locker(&s.mutex);
    const QString configured = s.slot(tool);
    // An empty setting means the default, so setting an empty program undoes an override.
    return configured.isEmpty() ? ToolRunner::defaultProgram(tool) : configured;
}

} // namespace

void Utils::setExternalToolProgram(ExternalTool tool, const QString &program)
{
    ToolSeams &s = seams();
    const QMutexLocker locker(&s.mutex);
    s.slot(tool) = program;
}

void Utils::setExternalToolTimeoutMs(int ms)
{
    seams().timeoutMs = ms;
}

namespace ToolRunner {

QString defaultProgram(Utils::ExternalTool tool)
{
    switch (tool) {
    case Utils::ExternalTool::Dpkg: return QStringLiteral("dpkg");
    case Utils::ExternalTool::XdgMime: return QStringLiteral("xdg-mime");
    case Utils::ExternalTool::XdgOpen: return QStringLiteral("xdg-open");
    case Utils::ExternalTool::QnCli: break;
    }
    return QStringLiteral("qn-cli");
}

QProcessEnvironment withoutProxyCredentials(const QProcessEnvironment &environment)
{
    QProcessEnvironment result = environment;
    for (const QString &name : environment.keys()) {
        const QString lower = name.toLower();
        if (!lower.endsWith(QLatin1String("_proxy")) && lower != QLatin1String("socks_server"))
            continue;
        QString value = environment.value(name);
        const int schemeEnd = value.indexOf(QLatin1String("://"));
        const int hostStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
        // The last "@": a credential written without encoding may hold more.
        const int at = value.lastIndexOf(QLatin1Char('@'));
        if (at < hostStart)
            continue;
        value.remove(hostStart, at - hostStart + 1);
        result.insert(name, value);
    }
    return result;
}

namespace {

enum class Ending { Finished, TimedOut, Stopped };

Ending waitForEnd(QProcess &process, const Command &command)
{
    if (!command.stopRequested) {
        // waitForFinished() also returns false when the process had already ended, so the state
        // tells that case from a time-out.
        const bool finished = process.waitForFinished(command.timeoutMs) || process.state() == QProcess::NotRunning;
        return finished ? Ending::Finished : Ending::TimedOut;
    }
    constexpr int kStopCheckMs = 50;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = command.timeoutMs - clock.elapsed();
        if (left <= 0)
            return Ending::TimedOut;
        // Waiting in slices lets a stop request be noticed within about 50 ms: a 120 ms limit
        // gives slices of 50, 50 and about 20. A process found ended counts as finished even if a
        // stop was requested meanwhile.
        if (process.waitForFinished(int(qMin<qint64>(left, kStopCheckMs))) || process.state() == QProcess::NotRunning)
            return Ending::Finished;
        if (command.stopRequested())
            return Ending::Stopped;
    }
}

} // namespace

Result run(const Command &command)
{
    StartObserver observer;
    {
        RunnerWatch &t = watch();
        const QMutexLocker locker(&t.mutex);
        // The copy lets the observer run outside the lock, so it may itself call
        // setStartObserver() or endings().
        observer = t.observer;
    }
    if (observer)
        observer(command);

    Result result;
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // A tool that reads its input gets end of file at once instead of waiting for text.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessEnvironment(withoutProxyCredentials(
        command.environment.isEmpty() ? ProcessEnvironment::snapshot() : command.environment));
    if (command.forwardOutput)
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The modifier runs in the child before the program is executed. The child then leads a group
    // whose id is its own pid, which the group kill below relies on.
    if (command.ownProcessGroup)
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        result.errorText = process.errorString();
        return result;
    }
    result.started = true;
    // The command's time limit counts from here; the wait for the start is not part of it.
    const Ending ending = waitForEnd(process, command);
    if (ending != Ending::Finished) {
        result.timedOut = ending == Ending::TimedOut;
        result.stopped = ending == Ending::Stopped;
        {
            RunnerWatch &t = watch();
            const QMutexLocker locker(&t.mutex);
            if (result.timedOut) {
                ++t.endings.timedOut;
                t.endings.lastLimitMs = command.timeoutMs;
            } else {
                ++t.endings.stopped;
            }
        }
        // Read before the kill, as processId() gives 0 once the process has ended; kill() with 0
        // would signal the caller's own group, hence the check.
        const qint64 pid = process.processId();
        if (command.ownProcessGroup && pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        process.kill();
        // Collects the killed child, waiting at most Qt's default 30 seconds. Output gathered so
        // far is not passed on.
        process.waitForFinished();
        return result;
    }
    result.normalExit = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    if (!command.forwardOutput) {
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = process.readAllStandardError();
    }
    return result;
}

Endings endings()
{
    RunnerWatch &t = watch();
    const QMutexLocker locker(&t.mutex);
    return t.endings;
}

void setStartObserver(StartObserver observer)
{
    RunnerWatch &t = watch();
    const QMutexLocker locker(&t.mutex);
    t.observer = std::move(observer);
}

Command command(Utils::ExternalTool tool, const QStringList &arguments)
{
    Command result;
    result.program = programOf(tool);
    result.arguments = arguments;
    // Program and limit are fixed here; later changes to the settings do not reach a command
    // already made.
    result.timeoutMs = seams().timeoutMs;
    return result;
}

Result run(Utils::ExternalTool tool, const QStringList &arguments)
{
    return run(command(tool, arguments));
}

} // namespace ToolRunner
