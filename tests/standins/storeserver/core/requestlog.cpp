/*
 * Stores requests in arrival order, numbers them and announces each one by a signal, which lets a
 * listener wait for traffic instead of polling. Readers get the log as JSON, whole or for one
 * route.
 */
#include "requestlog.h"

#include <QJsonObject>

void RequestLog::record(RecordedRequest request)
{
    // Replaces whatever number the caller had set.
    request.seq = m_nextSeq++;
    m_requests.append(std::move(request));
    // Emitted after the append, so a slot called directly already finds the new request in
    // toJson().
    Q_EMIT recorded(m_requests.size());
}

void RequestLog::clear()
{
    m_requests.clear();
    m_nextSeq = 1;
}

int RequestLog::count() const
{
    return m_requests.size();
}

QJsonArray RequestLog::toJson(const QString &route) const
{
    QJsonArray list;
    for (const RecordedRequest &request : m_requests) {
        if (!route.isEmpty() && request.route != route)
            continue;
        // Pairs in an array rather than an object, which keeps repeated names and their order.
        QJsonArray headers;
        for (const auto &header : request.headers)
            headers.append(QJsonArray{QString::fromLatin1(header.first), QString::fromUtf8(header.second)});
        list.append(QJsonObject{
            {QStringLiteral("seq"), request.seq},
            {QStringLiteral("route"), request.route},
            {QStringLiteral("method"), QString::fromLatin1(request.method)},
            {QStringLiteral("path"), request.path},
            {QStringLiteral("query"), request.query},
            {QStringLiteral("headers"), headers},
            {QStringLiteral("body"), QString::fromUtf8(request.body)},
            {QStringLiteral("bodyBase64"), QString::fromLatin1(request.body.toBase64())},
            {QStringLiteral("receivedMs"), request.receivedMs},
        });
    }
    return list;
}
