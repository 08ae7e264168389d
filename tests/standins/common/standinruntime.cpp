#include "standinruntime.h"

#include "testcontrol.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

constexpr int kBusCheckIntervalMs = 200;

void writePidFile(const QString &serviceName)
{
    const QString runDir = qEnvironmentVariable("WARELOFT_BUS_RUN_DIR");
    if (runDir.isEmpty())
        return;
    QDir().mkpath(runDir + QStringLiteral("/pids"));
    QFile file(runDir + QStringLiteral("/pids/") + serviceName + QStringLiteral(".pid"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(logStandin()) << "Cannot write pid file" << file.fileName();
        return;
    }
    file.write(QByteArray::number(QCoreApplication::applicationPid()));
}

} // namespace

bool StandinRuntime::start(QDBusConnection bus, const QString &serviceName)
{
    if (!bus.isConnected()) {
        qCWarning(logStandin()) << "No bus connection for" << serviceName << bus.lastError().message();
        return false;
    }
    // Written before the name is claimed, so the file is in place by the time callers can reach
    // the name.
    writePidFile(serviceName);
    if (!bus.registerService(serviceName)) {
        qCWarning(logStandin()) << "Cannot own" << serviceName << bus.lastError().message();
        return false;
    }
    // Polls the connection, so the process quits about 200 ms after losing the bus at the latest,
    // as long as the event loop runs.
    auto *watchdog = new QTimer(QCoreApplication::instance());
    QObject::connect(watchdog, &QTimer::timeout, QCoreApplication::instance(), [bus, serviceName]() {
        if (!bus.isConnected()) {
            qCInfo(logStandin()) << serviceName << "lost its bus, quitting";
            QCoreApplication::quit();
        }
    });
    watchdog->start(kBusCheckIntervalMs);
    return true;
}
