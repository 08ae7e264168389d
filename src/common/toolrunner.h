#pragma once

#include "common/utils.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// The one way the client starts a program and waits for it: no shell, a time
// limit, standard input closed, the output kept in memory (or passed on).
namespace ToolRunner {

struct Command
{
    QString program; // a full path, or a plain name looked up on PATH
    QStringList arguments;
    int timeoutMs = 5000;
    // Empty: the client's own environment. Proxy credentials are left out
    // either way.
    QProcessEnvironment environment;
    // Passes the program's output on to the client's instead of keeping it.
    bool forwardOutput = false;
    // Starts the program in a process group of its own, so that a program
    // killed at the limit takes its children along.
    bool ownProcessGroup = false;
    // Asked about every 50 ms while the program runs (on the waiting
    // thread); true kills it as the time limit does.
    std::function<bool()> stopRequested;
};

struct Result
{
    bool started = false;
    bool timedOut = false;
    bool stopped = false; // killed because stopRequested said so
    bool normalExit = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText; // why the program did not start

    bool succeeded() const { return started && !timedOut && normalExit && exitCode == 0; }
};

// `environment` without the user name and password of its proxy variables
// ("http_proxy", "ALL_PROXY", "SOCKS_SERVER" and the like): the proxy stays,
// the credentials stay with the client. Every program gets its environment
// through this.
QProcessEnvironment withoutProxyCredentials(const QProcessEnvironment &environment);

// Runs `command` and waits, at most its time limit; a program still running
// then is killed (with its group, when it has one of its own).
Result run(const Command &command);

// The programs this process ended before they finished: at their time limit
// or because stopRequested said so, with the limit of the last one ended at
// it. Tests tell from these that a program was stopped, and by what, without
// reading a clock.
struct Endings
{
    int timedOut = 0;
    int stopped = 0;
    int lastLimitMs = 0;
};
Endings endings();
// Hears every command about to start, on the thread that runs it (empty:
// nobody), so that tests see which programs ran and where. Any thread.
using StartObserver = std::function<void(const Command &command)>;
void setStartObserver(StartObserver observer);

// The tool's plain name as the system knows it.
QString defaultProgram(Utils::ExternalTool tool);
// The configured program of `tool` with `arguments` and the configured time
// limit, for a caller that runs it elsewhere (a worker thread).
Command command(Utils::ExternalTool tool, const QStringList &arguments);
// Runs the configured program of `tool` with `arguments` and the configured
// time limit.
Result run(Utils::ExternalTool tool, const QStringList &arguments);

} // namespace ToolRunner
