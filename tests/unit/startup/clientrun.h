#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the client program as a child process, its log read from its
// standard error. Every wait has a time limit; a run still going when the
// object goes is killed.
class ClientRun
{
public:
    ClientRun(const QStringList &arguments, const QProcessEnvironment &environment, int limitMs);
    ~ClientRun();
    ClientRun(const ClientRun &) = delete;
    ClientRun &operator=(const ClientRun &) = delete;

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
