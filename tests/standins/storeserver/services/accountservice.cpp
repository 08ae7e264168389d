// The maker's account web service: the token of a store login, in exchange for the code
// the account client handed the store client, and its refresh. Its replies have no
// envelope of the store's: "code" (0 for success), "desc" and, on success, "data".
// The settings under "/_control/account" shape the later answers.
#include "catalogue.h"
#include "servicedirectory.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>
#include <optional>

namespace {

constexpr qint64 kDefaultExpiresIn = 3600;

// What the service answers and what it has handed out since the last reset.
struct TokenDesk
{
    std::optional<qint64> expiresIn = kDefaultExpiresIn; // nullopt: "expires_in" is left out
    bool withRefreshToken = true;
    QStringList accessTokens;
    QStringList refreshTokens;
    int issued = 0;
};

ServerReply refusal(const QString &desc)
{
    return ServerReply::json({{QStringLiteral("code"), 401}, {QStringLiteral("desc"), desc}});
}

ServerReply accessToken(TokenDesk &desk, const QString &avatar, const ServerRequest &request)
{
    if (request.queryValue(QStringLiteral("clientId")).isEmpty())
        return refusal(QStringLiteral("clientId is missing"));
    if (request.queryValue(QStringLiteral("code")).isEmpty())
        return refusal(QStringLiteral("code is missing"));
    if (request.query.hasQueryItem(QStringLiteral("refreshToken"))) {
        const QString refreshToken = request.queryValue(QStringLiteral("refreshToken"));
        if (!desk.refreshTokens.contains(refreshToken))
            return refusal(QStringLiteral("refresh token \"%1\" is unknown").arg(refreshToken));
    }
    // Handed-out tokens stay valid: a refresh answered without a new refresh token leaves
    // the client with its previous one.
    ++desk.issued;
    QJsonObject data{{QStringLiteral("AccessToken"), QStringLiteral("access-%1").arg(desk.issued)},
                     {QStringLiteral("userName"), QStringLiteral("tester")},
                     {QStringLiteral("userNick"), QStringLiteral("Tester")},
                     {QStringLiteral("avatar"), QString(avatar).replace(QStringLiteral("{base}"), request.baseAddress)}};
    desk.accessTokens.append(data.value(QStringLiteral("AccessToken")).toString());
    if (desk.withRefreshToken) {
        desk.refreshTokens.append(QStringLiteral("refresh-%1").arg(desk.issued));
        data.insert(QStringLiteral("RefreshToken"), desk.refreshTokens.last());
    }
    if (desk.expiresIn)
        data.insert(QStringLiteral("expires_in"), *desk.expiresIn);
    return ServerReply::json({{QStringLiteral("code"), 0}, {QStringLiteral("desc"), QStringLiteral("success")},
                              {QStringLiteral("data"), data}});
}

QJsonObject deskJson(const TokenDesk &desk)
{
    return {{QStringLiteral("expiresIn"), desk.expiresIn ? QJsonValue(*desk.expiresIn) : QJsonValue()},
            {QStringLiteral("withRefreshToken"), desk.withRefreshToken},
            {QStringLiteral("accessTokens"), QJsonArray::fromStringList(desk.accessTokens)},
            {QStringLiteral("refreshTokens"), QJsonArray::fromStringList(desk.refreshTokens)}};
}

// Takes {"expiresIn": seconds or null, "withRefreshToken": bool}; keys left out keep their value.
ServerReply configureDesk(TokenDesk &desk, const ServerRequest &request)
{
    const auto badRequest = [](const QString &error) {
        return ServerReply::json({{QStringLiteral("error"), error}}, 400);
    };
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return badRequest(QStringLiteral("the body must be a JSON object"));
    const QJsonObject settings = document.object();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key() != QLatin1String("expiresIn") && it.key() != QLatin1String("withRefreshToken"))
            return badRequest(QStringLiteral("unknown setting %1").arg(it.key()));
    }
    const QJsonValue expiresIn = settings.value(QStringLiteral("expiresIn"));
    const QJsonValue withRefreshToken = settings.value(QStringLiteral("withRefreshToken"));
    if (!expiresIn.isUndefined() && !expiresIn.isNull() && !expiresIn.isDouble())
        return badRequest(QStringLiteral("expiresIn must be a number or null"));
    if (!withRefreshToken.isUndefined() && !withRefreshToken.isBool())
        return badRequest(QStringLiteral("withRefreshToken must be true or false"));
    if (expiresIn.isNull())
        desk.expiresIn.reset();
    else if (expiresIn.isDouble())
        desk.expiresIn = expiresIn.toInteger();
    if (withRefreshToken.isBool())
        desk.withRefreshToken = withRefreshToken.toBool();
    return ServerReply::json(deskJson(desk));
}

void installAccountRoutes(RouteTable &routes, const ServiceContext &context)
{
    auto desk = std::make_shared<TokenDesk>();
    // A picture the server has drawn anyway: the first application's icon.
    const QString avatar = pictureAddress(QStringLiteral("icon"),
        context.catalogue.apps().value(0).value(QStringLiteral("picture")).toString(), 128, 128);
    routes.add(QStringLiteral("accessToken"), "GET", QStringLiteral("/account/kestrid/access-token"),
               [desk, avatar](const ServerRequest &request) { return accessToken(*desk, avatar, request); });
    routes.add(QStringLiteral("control.account"), "GET", QStringLiteral("/_control/account"),
               [desk](const ServerRequest &) { return ServerReply::json(deskJson(*desk)); });
    routes.add(QStringLiteral("control.setAccount"), "POST", QStringLiteral("/_control/account"),
               [desk](const ServerRequest &request) { return configureDesk(*desk, request); });
    ServiceDirectory::addResetHandler([desk]() { *desk = TokenDesk(); });
}

const ServiceRegistration registration("account", &installAccountRoutes);

} // namespace
