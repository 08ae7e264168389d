#include "standinruntime.h"
#include "tesseldock.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-tesseldock"));
    return StandinRuntime::serve<Tesseldock>(app, QDBusConnection::sessionBus());
}
