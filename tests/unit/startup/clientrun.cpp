#include "clientrun.h"

#include <QDeadlineTimer>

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

bool ClientRun::start()
{
    m_process.start();
    return m_process.waitForStarted(m_limitMs);
}

void ClientRun::readLog()
{
    m_log += QString::fromUtf8(m_process.readAllStandardError());
}

bool ClientRun::waitForLog(const QString &part, int count)
{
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
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(m_limitMs);
    readLog();
    if (!ended || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

int ClientRun::terminate()
{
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
