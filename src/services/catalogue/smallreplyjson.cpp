/*
 * Reads short replies that yield a single value or one small record. Three of the readers start
 * with openReply and so require status 200; the agreement version opens its body itself, because
 * it uses "data" and checks no status. Each reader writes to its output only after its checks have
 * passed, so a failure leaves the caller's value as it was.
 */
#include "services/catalogue/smallreplyjson.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "services/catalogue/cardjson.h"
#include "services/catalogue/sharedjson.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::Literals::StringLiterals;
using JsonFields::read;
using StoreService::ServicesInterface;

namespace CatalogueJson {

// Needs an object with "data" and, inside it, "version". For example, {"data":{}} returns false
// without a log entry, while a body that is not JSON logs a warning first.
bool parseAgreeVersionReplyData(const QByteArray &body, QString &version)
{
    if (body.trimmed().isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse agree version failed:" << error.errorString() << LogText::cut(body);
        return false;
    }
    const QJsonObject reply = document.object();
    const auto data = reply.constFind("data"_L1);
    if (data == reply.constEnd())
        return false;
    // A "data" value of another kind becomes an empty object, so it fails at the search for
    // "version" and needs no test of its own.
    const QJsonObject agreement = (*data).toObject();
    const auto found = agreement.constFind("version"_L1);
    if (found == agreement.constEnd())
        return false;
    version = JsonFields::toText(*found);
    return true;
}

ServicesInterface parseNoDataPageInfo(const QByteArray &body, StoreService::_SearchNoResult_Card &card)
{
    QJsonObject reply;
    if (!openReply(body, "Parse no data page info failed:", QStringLiteral("parseNoDataPageInfo"), reply))
        return StoreService::ServicesBadReply;
    const QJsonValue datas = reply.value("datas"_L1);
    // A reply without "datas" still succeeds and leaves the card alone. A present value that is no
    // object is handed on as an empty one.
    if (!datas.isUndefined())
        parseNoResultBody(datas.toObject(), card);
    return StoreService::ServicesSuccess;
}

ServicesInterface parseUserReadStatus(const QByteArray &body, StoreService::_UserReadStatus &status)
{
    QJsonObject reply;
    if (!openReply(body, "Parse UserReadStatus failed:", QStringLiteral("parseUserReadStatus"), reply))
        return StoreService::ServicesBadReply;
    const auto datas = reply.constFind("datas"_L1);
    // Stricter than the no-data page: without an object there are no markers to read, and
    // reporting success would pass old values off as fresh ones.
    if (datas == reply.constEnd() || !(*datas).isObject()) {
        qCWarning(logMain()) << "Parse UserReadStatus failed: Invalid datas object"
                             << LogText::cut(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        return StoreService::ServicesBadReply;
    }
    const QJsonObject markers = (*datas).toObject();
    // A marker missing from the reply keeps the value that status had on entry, so the caller's
    // initial values act as the defaults.
    read(markers, "fedbakReply"_L1, status.fedbakReply);
    read(markers, "wishlistReply"_L1, status.wishlistReply);
    read(markers, "commentReplyStatus"_L1, status.commentReplyStatus);
    return StoreService::ServicesSuccess;
}

bool parseAppDeliveryLink(const QByteArray &body, QString &link)
{
    QJsonObject reply;
    // With this check a blank body goes to the JSON parser and leaves a warning in the log, where
    // the other readers here fail silently.
    if (!openReply(body, "Parse app delivery link failed:", QStringLiteral("parseAppDeliveryLink"), reply,
                   BodyCheck::NoBlankTest))
        return false;
    const auto datas = reply.constFind("datas"_L1);
    // Only a missing key is refused. "datas" is the link itself here, not an object, so any
    // present value goes on to the text conversion.
    if (datas == reply.constEnd()) {
        qCWarning(logMain()) << "Parse app delivery link failed: Invalid datas object"
                             << LogText::cut(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        return false;
    }
    link = JsonFields::toText(*datas);
    return true;
}

} // namespace CatalogueJson
