#include "applicationmanager.h"
#include "standinruntime.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-applicationmanager"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    ApplicationManager manager(bus);
    if (!manager.registerOnBus() || !StandinRuntime::start(bus, QLatin1String(ApplicationManager::kService)))
        return 1;
    return app.exec();
}
