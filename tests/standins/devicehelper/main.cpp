#include "devicehelper.h"
#include "standinruntime.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-devicehelper"));
    QDBusConnection bus = QDBusConnection::systemBus();
    DeviceHelper helper(bus);
    if (!helper.registerOnBus() || !StandinRuntime::start(bus, QString::fromLatin1(DeviceHelper::kService)))
        return 1;
    return app.exec();
}
