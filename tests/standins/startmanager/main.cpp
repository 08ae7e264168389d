/*
 * Runs the start manager on the session bus, registering its object before the start under its
 * name; either failure exits with 1.
 */
#include "standinruntime.h"
#include "startmanager.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-startmanager"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    StartManager manager(bus);
    if (!manager.registerOnBus() || !StandinRuntime::start(bus, QLatin1String(StartManager::kService)))
        return 1;
    return app.exec();
}
