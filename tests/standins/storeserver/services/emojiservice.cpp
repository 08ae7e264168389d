// The comment emoji catalogue: "GET /store-dist-comment/emoji/def" answers the catalogue
// with an ETag, or 304 when the request's "If-None-Match" names the current one. It
// starts as the 103 emojis "&#1F001;" to "&#1F067;", each with a picture drawn at build
// time; "POST /_control/emoji" renames or adds one and so changes the ETag.
#include "catalogue.h"
#include "servicedirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

constexpr int kSeedCount = 103;

struct EmojiDesk
{
    QList<QJsonObject> emojis; // in answer order
    int version = 1;
};

QString emojiId(int n)
{
    return QStringLiteral("&#%1;").arg(0x1F000 + n, 0, 16).toUpper();
}

EmojiDesk seedDesk()
{
    EmojiDesk desk;
    for (int n = 1; n <= kSeedCount; ++n) {
        desk.emojis.append(QJsonObject{
            {QStringLiteral("id"), emojiId(n)},
            {QStringLiteral("url"), emojiPictureAddress(n)},
            {QStringLiteral("toast"), QStringLiteral("表情%1").arg(n)},
            {QStringLiteral("toast_en"), QStringLiteral("Emoji %1").arg(n)},
        });
    }
    return desk;
}

QByteArray etagOf(const EmojiDesk &desk)
{
    return QStringLiteral("\"emoji-v%1\"").arg(desk.version).toUtf8();
}

ServerReply catalogueReply(const EmojiDesk &desk, const ServerRequest &request)
{
    const QByteArray etag = etagOf(desk);
    if (request.header("If-None-Match") == etag) {
        ServerReply reply = ServerReply::bytes(QByteArray(), QByteArrayLiteral("application/json"), 304);
        reply.headers.append({QByteArrayLiteral("ETag"), etag});
        return reply;
    }
    QJsonArray datas;
    for (QJsonObject emoji : desk.emojis) {
        emoji.insert(QStringLiteral("url"),
                     emoji.value(QStringLiteral("url")).toString().replace(QStringLiteral("{base}"), request.baseAddress));
        datas.append(emoji);
    }
    ServerReply reply = ServerReply::envelope(datas);
    reply.headers.append({QByteArrayLiteral("ETag"), etag});
    return reply;
}

ServerReply badRequest(const QString &why)
{
    return ServerReply::json(QJsonObject{{QStringLiteral("error"), why}}, 400);
}

// {"id": "&#...;", and any of "url", "toast", "toast_en"}: the emoji of that id gets the
// given fields, or is added with them at the end (an added one needs "url").
ServerReply changeEmoji(EmojiDesk &desk, const ServerRequest &request)
{
    const QJsonObject change = QJsonDocument::fromJson(request.body).object();
    const QString id = change.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return badRequest(QStringLiteral("an id is needed"));
    for (auto it = change.begin(); it != change.end(); ++it) {
        static const QStringList keys{QStringLiteral("id"), QStringLiteral("url"), QStringLiteral("toast"),
                                      QStringLiteral("toast_en")};
        if (!keys.contains(it.key()) || !it.value().isString())
            return badRequest(QStringLiteral("unknown key or no text: %1").arg(it.key()));
    }
    auto found = std::find_if(desk.emojis.begin(), desk.emojis.end(), [&id](const QJsonObject &emoji) {
        return emoji.value(QStringLiteral("id")).toString() == id;
    });
    if (found == desk.emojis.end()) {
        if (!change.contains(QStringLiteral("url")))
            return badRequest(QStringLiteral("a new emoji needs a url"));
        desk.emojis.append(change);
    } else {
        for (auto it = change.begin(); it != change.end(); ++it)
            found->insert(it.key(), it.value());
    }
    ++desk.version;
    return ServerReply::json(QJsonObject{{QStringLiteral("etag"), QString::fromUtf8(etagOf(desk))}});
}

void installEmojiRoutes(RouteTable &routes, const ServiceContext &)
{
    auto desk = std::make_shared<EmojiDesk>(seedDesk());
    routes.add(QStringLiteral("emojiDef"), "GET", QStringLiteral("/store-dist-comment/emoji/def"),
               [desk](const ServerRequest &request) { return catalogueReply(*desk, request); });
    routes.add(QStringLiteral("control.emoji"), "POST", QStringLiteral("/_control/emoji"),
               [desk](const ServerRequest &request) { return changeEmoji(*desk, request); });
    ServiceDirectory::addResetHandler([desk]() { *desk = seedDesk(); });
}

const ServiceRegistration registration("emoji", &installEmojiRoutes);

} // namespace
