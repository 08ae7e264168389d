#include "hierarchicalcontrol.h"
#include "standinruntime.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-acl"));
    QDBusConnection bus = QDBusConnection::systemBus();
    HierarchicalControl control(bus);
    if (!control.registerOnBus() || !StandinRuntime::start(bus, QString::fromLatin1(HierarchicalControl::kService)))
        return 1;
    return app.exec();
}
