// The download and install reports, whose signature the server checks with the key
// it shares with the client, and the data-collection endpoint of card events (the
// same server under its own paths).
#include "catalogue.h"
#include "servicedirectory.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <memory>

namespace {

// The tests' own key; "POST /_control/reports" sets another.
const QString kDefaultSignKey = QStringLiteral("5b0c7e2a-9d41-4f6e-b3a8-1c2d3e4f5a6b");

// One instance is shared by the report routes, the control route and the reset handler, so a
// changed key holds for the next report at once.
struct ReportDesk
{
    QString signKey = kDefaultSignKey;
};

// Gives the decimal digits that go into the signed text. A whole number reads the same however the
// JSON wrote it, so 5 and 5.0 both give "5"; one with a fraction, such as 1.5, gives "0".
QString number(const QJsonValue &value)
{
    return QString::number(value.toInteger());
}

// Checks the shape of the body before the signature: a missing or mistyped field answers 400, and
// 401 is left for a well-formed report whose "sign" does not match.
ServerReply downloadReport(const ReportDesk &desk, const ServerRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return ServerReply::envelopeError(400, QStringLiteral("the body is no JSON object"));
    const QJsonObject report = document.object();
    // Numbers sent as strings are refused here, since number() would turn them into "0" in the
    // signed text.
    for (const char *key : {"appid", "state", "type"}) {
        if (!report.value(QLatin1String(key)).isDouble())
            return ServerReply::envelopeError(400, QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
    }
    for (const char *key : {"mac", "sign", "uri"}) {
        if (!report.value(QLatin1String(key)).isString())
            return ServerReply::envelopeError(400, QStringLiteral("%1 must be a string").arg(QLatin1String(key)));
    }
    // The signed text is each field's name followed by its value, in alphabetical order and with
    // no separators, then the key; "sign" itself stays out. With appid 7, mac "m", state 1, type 2
    // and uri "u" it is "appid7macmstate1type2uriu" plus the key.
    const QString text = QStringLiteral("appid") + number(report.value(QStringLiteral("appid"))) + QStringLiteral("mac")
                         + report.value(QStringLiteral("mac")).toString() + QStringLiteral("state")
                         + number(report.value(QStringLiteral("state"))) + QStringLiteral("type")
                         + number(report.value(QStringLiteral("type"))) + QStringLiteral("uri")
                         + report.value(QStringLiteral("uri")).toString() + desk.signKey;
    // toHex() writes lower-case digits and the comparison minds case, so an upper-case digest is
    // refused.
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    if (report.value(QStringLiteral("sign")).toString() != expected)
        return ServerReply::envelopeError(401, QStringLiteral("bad signature"));
    return ServerReply::envelope(QJsonValue());
}

ServerReply configureReports(ReportDesk &desk, const ServerRequest &request)
{
    // A body that is no JSON object becomes an empty one here and ends in the 400 below, with the
    // old key kept.
    const QJsonObject settings = QJsonDocument::fromJson(request.body).object();
    const QJsonValue key = settings.value(QStringLiteral("signKey"));
    if (!key.isString())
        return ServerReply::json({{QStringLiteral("error"), QStringLiteral("signKey must be a text")}}, 400);
    desk.signKey = key.toString();
    return ServerReply::json({{QStringLiteral("signKey"), desk.signKey}});
}

void installReportRoutes(RouteTable &routes, const ServiceContext &)
{
    // The handlers outlive this function; their captured copies of the pointer keep the desk
    // alive.
    auto desk = std::make_shared<ReportDesk>();
    routes.add(QStringLiteral("downloadReport"), "POST", QStringLiteral("/store-common-report/downloadReport"),
               [desk](const ServerRequest &request) { return downloadReport(*desk, request); });
    routes.add(QStringLiteral("control.setReports"), "POST", QStringLiteral("/_control/reports"),
               [desk](const ServerRequest &request) { return configureReports(*desk, request); });
    // Assigns into the shared desk instead of making a new one, because the routes hold a pointer
    // to this very object.
    ServiceDirectory::addResetHandler([desk]() { *desk = ReportDesk(); });

    // The data-collection endpoint reads nothing but the request itself.
    routes.add(QStringLiteral("advertExposure"), "GET", QStringLiteral("/upload/store_advert/exposure"),
               [](const ServerRequest &) { return ServerReply::json({{QStringLiteral("code"), 0}}); });
    routes.add(QStringLiteral("advertClick"), "GET", QStringLiteral("/upload/store_advert/click"),
               [](const ServerRequest &) { return ServerReply::json({{QStringLiteral("code"), 0}}); });
}

const ServiceRegistration registration("reports", &installReportRoutes);

} // namespace
