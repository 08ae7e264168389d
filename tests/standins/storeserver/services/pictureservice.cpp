// The pictures that the catalogue names, drawn at build time into the pictures folder.
#include "servicedirectory.h"

#include <QDir>
#include <QFile>

namespace {

ServerReply picture(const QString &picturesDir, const ServerRequest &request)
{
    const QString relative = QDir::cleanPath(request.rest);
    if (relative.startsWith(QLatin1String("..")) || relative.startsWith(QLatin1Char('/')) ||
        !relative.endsWith(QLatin1String(".png")))
        return ServerReply::bytes("no such picture\n", "text/plain", 404);
    QFile file(QDir(picturesDir).filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return ServerReply::bytes("no such picture\n", "text/plain", 404);
    return ServerReply::bytes(file.readAll(), "image/png");
}

void installPictureRoutes(RouteTable &routes, const ServiceContext &context)
{
    const QString picturesDir = context.picturesDir;
    routes.addPrefix(QStringLiteral("pictures"), "GET", QStringLiteral("/pictures/"),
                     [picturesDir](const ServerRequest &request) { return picture(picturesDir, request); });
}

const ServiceRegistration registration("pictures", &installPictureRoutes);

} // namespace
