#pragma once

#include "common/utils.h"

#include <QByteArray>
#include <QStringList>

// Runs the short system tools of the desktop-entry and package helpers
// ("dpkg", "xdg-mime", "qn-cli"): no shell, a time limit, output in memory.
namespace ToolRunner {

struct Result
{
    bool started = false;
    bool timedOut = false;
    bool normalExit = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && normalExit && exitCode == 0; }
};

// The tool's plain name as the system knows it.
QString defaultProgram(Utils::ExternalTool tool);
// Runs the configured program of `tool` with `arguments` and waits, at most
// the configured time; a program still running then is killed.
Result run(Utils::ExternalTool tool, const QStringList &arguments);

} // namespace ToolRunner
