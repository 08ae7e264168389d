/*
 * Runs a program as a child process whose files go below a temporary home, and gathers what it
 * prints into one growing string. Channels and environment are set before start(); afterwards
 * waitForLog(), finish() and log() drain the process through readLog(), so text once read stays
 * searchable. One limit in milliseconds, m_limitMs, bounds each wait.
 */
#include "clientrun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

bool clientEnvironment(const QTemporaryDir &home, QProcessEnvironment &environment)
{
    environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        if (!QDir().mkpath(folder))
            return false;
        // Owner-only access is what the XDG rules ask of a runtime folder, and Qt complains about
        // one with wider permissions.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(variable), folder);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Every line of the client, debug included, so that a silent start is seen to be silent.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.orvane.*=true"));
    return true;
}

ClientRun::ClientRun(const QStringList &arguments, const QProcessEnvironment &environment, int limitMs)
    : m_limitMs(limitMs)
{
    m_process.setProgram(QStringLiteral(WARELOFT_CLIENT_PROGRAM));
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    m_process.setReadChannel(QProcess::StandardError);
}

ClientRun::~ClientRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(m_limitMs);
    }
}

void ClientRun::mergeOutput()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
}

bool ClientRun::start()
{
    m_process.start();
    return m_process.waitForStarted(m_limitMs);
}

void ClientRun::readLog()
{
    m_log += QString::fromUtf8(m_process.readAll());
}

bool ClientRun::waitForLog(const QString &part, int count)
{
    // One deadline for the whole loop: output arriving in many small pieces does not restart the
    // limit.
    const QDeadlineTimer deadline(m_limitMs);
    readLog();
    while (m_log.count(part) < count) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(deadline.remainingTime()));
        readLog();
    }
    return true;
}

int ClientRun::finish()
{
    // waitForFinished() returns false for a process that has already ended, so the state is asked
    // first.
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(m_limitMs);
    readLog();
    if (!ended || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

int ClientRun::terminate()
{
    // A client that leaves SIGTERM unhandled dies by the signal, which counts as a crash exit, so
    // finish() then gives -1.
    m_process.terminate();
    return finish();
}

QString ClientRun::log()
{
    readLog();
    return m_log;
}

int ClientRun::countInLog(const QString &part)
{
    return log().count(part);
}
