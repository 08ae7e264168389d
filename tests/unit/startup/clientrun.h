#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// The environment of runs whose every file stays below `home` (their own
// configuration, cache, data and runtime folders), on the offscreen
// platform, with every line of the client logged; false when a folder
// cannot be made.
bool clientEnvironment(const QTemporaryDir &home, QProcessEnvironment &environment);

// One run of the client program as a child process, its log read from its
// standard error (and its standard output, after mergeOutput()). Every wait has a time limit; a run still going when the
// object goes is killed.
class ClientRun
{
public:
    ClientRun(const QStringList &arguments, const QProcessEnvironment &environment, int limitMs);
    ~ClientRun();
    ClientRun(const ClientRun &) = delete;
    ClientRun &operator=(const ClientRun &) = delete;

    // Before start(): the log takes the standard output as well.
    void mergeOutput();
    bool start();
    // True once the log holds `part` `count` times, waiting at most the limit.
    bool waitForLog(const QString &part, int count = 1);
    // Waits for the end; the exit code, or -1 when it crashed or ran past the limit.
    int finish();
    // Asks the run to end (SIGTERM) and waits for it like finish().
    int terminate();

    QString log();
    int countInLog(const QString &part);

private:
    void readLog();

    QProcess m_process;
    int m_limitMs;
    QString m_log;
};
