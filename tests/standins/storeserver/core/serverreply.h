#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// What a route answers. Faults (faulttable.h) may change it on its way out.
struct ServerReply
{
    int httpStatus = 200;
    QByteArray contentType = QByteArrayLiteral("application/json");
    QByteArray body;
    bool isEnvelope = false; // a JSON object with "status" and "desc"
    QList<QPair<QByteArray, QByteArray>> headers; // sent after Content-Type, in this order

    // {"status": 200, "desc": "success", "datas": datas} with the extra keys beside them.
    static ServerReply envelope(const QJsonValue &datas, const QJsonObject &extra = QJsonObject());
    // An envelope without "datas" that reports a failure; the HTTP status stays 200.
    static ServerReply envelopeError(int status, const QString &desc);
    static ServerReply json(const QJsonObject &object, int httpStatus = 200);
    static ServerReply bytes(const QByteArray &body, const QByteArray &contentType, int httpStatus = 200);
    // HTTP `httpStatus` (a 3xx) that sends the client on to `location`, with a short text body.
    static ServerReply redirect(const QByteArray &location, int httpStatus = 302);

    // The same reply with the envelope's "status" and "desc" replaced; other replies unchanged.
    ServerReply withEnvelopeStatus(int status, const QString &desc) const;
};

// "HTTP/1.1 <status> <reason>" and the headers, up to the empty line. `contentLength`
// is announced as given, so a fault can announce more than it sends; `headers` follow
// the Content-Type.
QByteArray httpHead(int status, const QByteArray &contentType, qint64 contentLength,
                    const QList<QPair<QByteArray, QByteArray>> &headers = {});
