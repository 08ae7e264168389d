/*
 * Sends one GET through the caller's network manager, blocks in a local event loop until the reply
 * ends, and copies the outcome into a plain HttpResult, so the reply never leaves httpGet().
 */
#include "httpfetch.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSignalSpy>

QJsonObject HttpResult::json() const
{
    return QJsonDocument::fromJson(body).object();
}

HttpResult httpGet(QNetworkAccessManager &network, const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers,
                   int timeoutMs)
{
    QNetworkRequest request(url);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    HttpResult result;
    // The extra 5000 ms let the transfer time-out fire first: with 10000 the wait lasts up to
    // 15000. isFinished() covers a reply that ended before the spy existed.
    result.finished = reply->isFinished() || finished.wait(timeoutMs + 5000);
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (reply->isOpen())
        result.body = reply->readAll();
    if (!result.finished)
        reply->abort();
    reply->deleteLater();
    return result;
}
