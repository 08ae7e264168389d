/*
 * Keeps the process-wide list of services and their reset handlers. Registrations fill the map,
 * installAll then lets each service add its routes, and resetAll runs the handlers in the order
 * they were added.
 */
#include "servicedirectory.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace {

// Built on first use, since registrations run during static initialisation.
QMap<QString, ServiceInstaller> &registry()
{
    static QMap<QString, ServiceInstaller> services;
    return services;
}

QList<std::function<void()>> &resetHandlers()
{
    static QList<std::function<void()>> handlers;
    return handlers;
}

} // namespace

ServiceRegistration::ServiceRegistration(const char *name, ServiceInstaller installer)
{
    // A second registration under the same name replaces the first.
    registry().insert(QString::fromLatin1(name), installer);
}

void ServiceDirectory::installAll(RouteTable &routes, const ServiceContext &context)
{
    // The map is sorted by key, so services install in name order whatever order they registered
    // in.
    for (ServiceInstaller installer : qAsConst(registry()))
        installer(routes, context);
}

QStringList ServiceDirectory::names()
{
    return registry().keys();
}

void ServiceDirectory::addResetHandler(std::function<void()> handler)
{
    resetHandlers().append(std::move(handler));
}

void ServiceDirectory::resetAll()
{
    // A handler must not add another one here, as the append could invalidate the running loop.
    for (const std::function<void()> &handler : qAsConst(resetHandlers()))
        handler();
}
