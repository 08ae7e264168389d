#pragma once

#include <QDBusConnection>
#include <QString>

namespace StandinRuntime {

// Claims serviceName on bus, writes the process id to
// "$WARELOFT_BUS_RUN_DIR/pids/<serviceName>.pid" when that variable is set (so the test
// harness stops the stand-in with its buses) and quits the application once the bus
// connection is gone, so that no stand-in outlives its test. Objects must be registered
// before, since a caller activated us and calls as soon as the name is ours.
bool start(QDBusConnection bus, const QString &serviceName);

} // namespace StandinRuntime
