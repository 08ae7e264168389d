#include "servicedirectory.h"

#include <QMap>
#include <QStringList>

namespace {

// Built on first use, since registrations run during static initialisation.
QMap<QString, ServiceInstaller> &registry()
{
    static QMap<QString, ServiceInstaller> services;
    return services;
}

} // namespace

ServiceRegistration::ServiceRegistration(const char *name, ServiceInstaller installer)
{
    registry().insert(QString::fromLatin1(name), installer);
}

void ServiceDirectory::installAll(RouteTable &routes, const ServiceContext &context)
{
    for (ServiceInstaller installer : qAsConst(registry()))
        installer(routes, context);
}

QStringList ServiceDirectory::names()
{
    return registry().keys();
}
