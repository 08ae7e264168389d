#include "common/toolrunner.h"

#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

#include <atomic>

namespace {

constexpr int kDefaultToolTimeoutMs = 5000;

struct ToolSeams
{
    QMutex mutex;
    QString dpkg;
    QString xdgMime;
    QString qnCli;
    std::atomic<int> timeoutMs{kDefaultToolTimeoutMs};

    QString &slot(Utils::ExternalTool tool)
    {
        switch (tool) {
        case Utils::ExternalTool::Dpkg: return dpkg;
        case Utils::ExternalTool::XdgMime: return xdgMime;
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

QString programOf(Utils::ExternalTool tool)
{
    ToolSeams &s = seams();
    const QMutexLocker locker(&s.mutex);
    const QString configured = s.slot(tool);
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
    case Utils::ExternalTool::QnCli: break;
    }
    return QStringLiteral("qn-cli");
}

Result run(Utils::ExternalTool tool, const QStringList &arguments)
{
    Result result;
    QProcess process;
    process.setProgram(programOf(tool));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    if (!process.waitForFinished(seams().timeoutMs) && process.state() != QProcess::NotRunning) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.normalExit = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

} // namespace ToolRunner
