#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>

namespace StandinRuntime {

// Claims serviceName on bus, writes the process id to
// "$WARELOFT_BUS_RUN_DIR/pids/<serviceName>.pid" when that variable is set (so the test
// harness stops the stand-in with its buses) and quits the application once the bus
// connection is gone, so that no stand-in outlives its test. Objects must be registered
// before, since a caller activated us and calls as soon as the name is ours.
bool start(QDBusConnection bus, const QString &serviceName);

// Serves one object of type Service (constructed from the bus, with registerOnBus() and a
// kService name) until the bus is gone; the process's exit code.
template<typename Service>
int serve(QCoreApplication &app, QDBusConnection bus)
{
    Service service(bus);
    if (!service.registerOnBus() || !start(bus, QString::fromLatin1(Service::kService)))
        return 1;
    return app.exec();
}

} // namespace StandinRuntime
