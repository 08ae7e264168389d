#pragma once

#include "serverrequest.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

struct RecordedRequest
{
    qint64 seq = 0;   // 1 for the first request after a clear
    QString route;    // the route's name; empty when no route served the path
    QByteArray method;
    QString path;     // as sent (percent-encoded)
    QString query;    // as sent, without "?"
    HeaderList headers;
    QByteArray body;
    qint64 receivedMs = 0; // since the server started
};

// Every request the server's routes received, in arrival order; control requests are
// not recorded.
class RequestLog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void record(RecordedRequest request);
    void clear();
    int count() const;
    // The requests in arrival order, those of one route only when `route` is not empty.
    QJsonArray toJson(const QString &route = QString()) const;

Q_SIGNALS:
    void recorded(int count);

private:
    QList<RecordedRequest> m_requests;
    qint64 m_nextSeq = 1;
};
