#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

class QNetworkAccessManager;

// What one plain HTTP request of a test got back.
struct HttpResult
{
    bool finished = false; // false: the reply did not finish within the time limit
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;        // HTTP status, 0 without a reply
    QByteArray contentType;
    QByteArray body;

    // The body as a JSON object; empty when it is none.
    QJsonObject json() const;
};

// GETs `url` with these raw headers, in this order, and waits for the reply's end; a
// transfer that stalls for `timeoutMs` is aborted (OperationCanceledError).
HttpResult httpGet(QNetworkAccessManager &network, const QUrl &url,
                   const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 10000);
