/*
 * Runs the wake-up service on the session bus, registering its object before the start under its
 * name; either failure exits with 1.
 */
#include "sessiondaemon.h"
#include "standinruntime.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-sessiondaemon"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    SessionDaemon daemon(bus);
    if (!daemon.registerOnBus() || !StandinRuntime::start(bus, QLatin1String(SessionDaemon::kService)))
        return 1;
    return app.exec();
}
