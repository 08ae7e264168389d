/*
 * Runs an AccountDaemon on the session bus, registering its object before the service name is
 * handed to StandinRuntime::start(), and returns 1 if either fails.
 */
#include "accountdaemon.h"
#include "standinruntime.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-accountdaemon"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    AccountDaemon daemon(bus);
    if (!daemon.registerOnBus() || !StandinRuntime::start(bus, QLatin1String(AccountDaemon::kService)))
        return 1;
    return app.exec();
}
