#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as a route handler sees it.
struct ServerRequest
{
    QByteArray method;
    QString path;      // decoded, e.g. "/store-dist-operaton/getTabDetail/tab/home"
    QString rest;      // for a prefix route: the decoded path below the prefix
    QString rawTarget; // path and query as they were sent
    QUrlQuery query;
    HeaderList headers; // in the order they were sent
    QByteArray body;
    QString baseAddress; // "http://127.0.0.1:<port>", for addresses in replies

    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // A query value decoded, or `fallback` when the key is absent.
    QString queryValue(const QString &key, const QString &fallback = QString()) const;
    int queryInt(const QString &key, int fallback) const;
    // The language the texts of the reply are given in: the "language" header, or en_US.
    QString language() const;
};
