// Uploads: the store server hands out an upload address and a file key per upload, and
// the storage behind those addresses takes the file's bytes with a PUT. The addresses
// point at this server and carry a signature in their query, as pre-signed links do.
#include "catalogue.h"
#include "servicedirectory.h"

#include <QJsonArray>

#include <memory>

namespace {

struct UploadDesk
{
    int handedOut = 0;
};

ServerReply uploadInfo(UploadDesk &desk, const ServerRequest &request)
{
    const bool wishList = request.queryValue(QStringLiteral("type")) == QLatin1String("wishlist");
    const int count = qBound(1, request.queryInt(QStringLiteral("upload_num"), 1), 10);
    QJsonArray addresses;
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("%1-%2").arg(wishList ? QStringLiteral("wishlist") : QStringLiteral("file"))
                                .arg(++desk.handedOut);
        addresses.append(QJsonObject{
            {QStringLiteral("upload_url"),
             QStringLiteral("%1/upload-target/%2?X-Signature=secret-%3").arg(request.baseAddress, key).arg(desk.handedOut)},
            {QStringLiteral("file_key"), key}});
    }
    return ServerReply::envelope(addresses);
}

void installUploadRoutes(RouteTable &routes, const ServiceContext &)
{
    auto desk = std::make_shared<UploadDesk>();
    routes.add(QStringLiteral("uploadInfo"), "GET", QStringLiteral("/store-common-report/upload/info"),
               [desk](const ServerRequest &request) { return uploadInfo(*desk, request); });
    // What arrives is kept in the request records ("uploadTarget"), bytes and all.
    routes.addPrefix(QStringLiteral("uploadTarget"), "PUT", QStringLiteral("/upload-target/"),
                     [](const ServerRequest &) { return ServerReply::bytes(QByteArray(), QByteArrayLiteral("text/plain")); });
    ServiceDirectory::addResetHandler([desk]() { *desk = UploadDesk(); });
}

const ServiceRegistration registration("uploads", &installUploadRoutes);

} // namespace
