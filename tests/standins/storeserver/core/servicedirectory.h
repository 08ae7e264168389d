#pragma once

#include "routetable.h"

#include <QString>

#include <functional>

class Catalogue;

// What the services of the server share.
struct ServiceContext
{
    const Catalogue &catalogue;
    QString picturesDir;
    QString dataDir; // the data files' folder, for services with files of their own
};

using ServiceInstaller = void (*)(RouteTable &routes, const ServiceContext &context);

// Every service of the server puts its routes into the table through one of these,
// declared at file scope in its own source file:
//
//     static const ServiceRegistration registration("comments", &installCommentRoutes);
//
// so that a new service is a new file under services/.
class ServiceRegistration
{
public:
    ServiceRegistration(const char *name, ServiceInstaller installer);
};

namespace ServiceDirectory {

// Installs every registered service, in the order of their names.
void installAll(RouteTable &routes, const ServiceContext &context);
QStringList names();

// A service whose answers depend on settings or on what it handed out registers how to
// forget them; "POST /_control/reset" runs every such handler.
void addResetHandler(std::function<void()> handler);
void resetAll();

} // namespace ServiceDirectory
