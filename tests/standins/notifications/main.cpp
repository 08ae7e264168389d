#include "notifications.h"
#include "standinruntime.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-notifications"));
    return StandinRuntime::serve<Notifications>(app, QDBusConnection::sessionBus());
}
