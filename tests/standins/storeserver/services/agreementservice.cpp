// The maker's agreement service: the latest version of a service agreement or privacy
// policy, by document id. Its replies have no envelope of the store's; the document
// comes under "data".
#include "catalogue.h"
#include "localise.h"
#include "servicedirectory.h"

namespace {

ServerReply agreement(const Catalogue &catalogue, const ServerRequest &request)
{
    const QString openid = request.queryValue(QStringLiteral("openid"));
    const std::optional<QJsonObject> document = catalogue.agreement(openid);
    if (!document) {
        return ServerReply::json({{QStringLiteral("status"), 404},
                                  {QStringLiteral("desc"), QStringLiteral("no agreement %1").arg(openid)}},
                                 404);
    }
    QJsonObject data = Localise::resolve(*document, request.language(), request.baseAddress).toObject();
    data.insert(QStringLiteral("openid"), openid);
    ServerReply reply = ServerReply::json({{QStringLiteral("status"), 200},
                                           {QStringLiteral("desc"), QStringLiteral("success")},
                                           {QStringLiteral("data"), data}});
    reply.isEnvelope = true;
    return reply;
}

void installAgreementRoutes(RouteTable &routes, const ServiceContext &context)
{
    const Catalogue *catalogue = &context.catalogue;
    routes.add(QStringLiteral("agreement"), "GET", QStringLiteral("/v1/agreement"),
               [catalogue](const ServerRequest &request) { return agreement(*catalogue, request); });
}

const ServiceRegistration registration("agreement", &installAgreementRoutes);

} // namespace
