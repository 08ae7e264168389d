/*
 * Creates the daemon's proxy on the given bus and sets its reply time-out before the caller takes
 * ownership.
 */
#include "dbus/daemonproxy.h"

#include "dbus/daemonidentity.h"

std::unique_ptr<WareloftDaemonProxy> makeDaemonProxy(const QDBusConnection &bus, int timeoutMs)
{
    auto proxy = std::make_unique<WareloftDaemonProxy>(kWareloftDaemonServiceName,
                                                       kWareloftDaemonServicePath, bus);
    proxy->setTimeout(timeoutMs);
    return proxy;
}
