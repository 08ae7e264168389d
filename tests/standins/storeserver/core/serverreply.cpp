/*
 * Builds the replies that routes return and the HTTP head sent before a body. The factories build
 * on each other: envelopes and plain objects go through json(), which serialises them and calls
 * bytes(), where the fields are filled in. Only the two envelope factories set isEnvelope, and
 * withEnvelopeStatus relies on that flag to decide whether the body may be rewritten.
 */
#include "serverreply.h"

#include <QJsonDocument>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return QByteArrayLiteral("OK");
    case 204: return QByteArrayLiteral("No Content");
    case 301: return QByteArrayLiteral("Moved Permanently");
    case 302: return QByteArrayLiteral("Found");
    case 307: return QByteArrayLiteral("Temporary Redirect");
    case 400: return QByteArrayLiteral("Bad Request");
    case 401: return QByteArrayLiteral("Unauthorized");
    case 403: return QByteArrayLiteral("Forbidden");
    case 404: return QByteArrayLiteral("Not Found");
    case 405: return QByteArrayLiteral("Method Not Allowed");
    case 429: return QByteArrayLiteral("Too Many Requests");
    case 500: return QByteArrayLiteral("Internal Server Error");
    case 502: return QByteArrayLiteral("Bad Gateway");
    case 503: return QByteArrayLiteral("Service Unavailable");
    case 504: return QByteArrayLiteral("Gateway Timeout");
    // Other codes still get a well-formed status line, for example "HTTP/1.1 418 Status".
    default: return QByteArrayLiteral("Status");
    }
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

ServerReply ServerReply::envelope(const QJsonValue &datas, const QJsonObject &extra)
{
    // The extra keys go in first, so a "status", "desc" or "datas" among them is overwritten by
    // the fixed ones below.
    QJsonObject object = extra;
    object.insert(QStringLiteral("status"), 200);
    object.insert(QStringLiteral("desc"), QStringLiteral("success"));
    object.insert(QStringLiteral("datas"), datas);
    ServerReply reply = json(object);
    reply.isEnvelope = true;
    return reply;
}

ServerReply ServerReply::envelopeError(int status, const QString &desc)
{
    ServerReply reply = json(QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("desc"), desc}});
    // Marked as an envelope although it has no "datas", so an envelope fault can change its status
    // as well.
    reply.isEnvelope = true;
    return reply;
}

ServerReply ServerReply::json(const QJsonObject &object, int httpStatus)
{
    return bytes(compact(object), QByteArrayLiteral("application/json"), httpStatus);
}

ServerReply ServerReply::bytes(const QByteArray &body, const QByteArray &contentType, int httpStatus)
{
    ServerReply reply;
    reply.httpStatus = httpStatus;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

ServerReply ServerReply::redirect(const QByteArray &location, int httpStatus)
{
    ServerReply reply = bytes("moved to " + location + '\n', QByteArrayLiteral("text/plain"), httpStatus);
    reply.headers.append({QByteArrayLiteral("Location"), location});
    return reply;
}

// Works on a copy: "datas" and extra keys survive the round trip through JSON, and the HTTP
// status, content type and headers stay as they were. Without the flag the body is left alone,
// since it may not be JSON.
ServerReply ServerReply::withEnvelopeStatus(int status, const QString &desc) const
{
    if (!isEnvelope)
        return *this;
    QJsonObject object = QJsonDocument::fromJson(body).object();
    object.insert(QStringLiteral("status"), status);
    object.insert(QStringLiteral("desc"), desc);
    ServerReply changed = *this;
    changed.body = compact(object);
    return changed;
}

// Header names and values are written as given, so they must not contain line breaks. An empty
// content type leaves its line out.
QByteArray httpHead(int status, const QByteArray &contentType, qint64 contentLength,
                    const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    for (const auto &header : headers)
        head += header.first + ": " + header.second + "\r\n";
    // The connection is kept open after the reply, so the client finds the end of the body by this
    // length, even when it is 0.
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    return head;
}
