#pragma once

#include "serverreply.h"
#include "serverrequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Takes the reply of one request, now or later; call it once.
using ReplySink = std::function<void(const ServerReply &)>;
using RouteHandler = std::function<void(const ServerRequest &, const ReplySink &)>;
using PlainHandler = std::function<ServerReply(const ServerRequest &)>;

struct Route
{
    QString name;      // what records and faults call the route
    QByteArray method; // "GET", "POST", ...
    QString path;      // exact path, or the prefix of a prefix route
    bool prefix = false;
    RouteHandler handler;
};

// The routes of the server. Exact paths are tried first, then the longest prefix.
class RouteTable
{
public:
    void add(const QString &name, const QByteArray &method, const QString &path, PlainHandler handler);
    // The handler sees the decoded path below the prefix as ServerRequest::rest.
    void addPrefix(const QString &name, const QByteArray &method, const QString &prefix, PlainHandler handler);
    // A route that answers when it is ready (a long poll, say).
    void addDeferred(const QString &name, const QByteArray &method, const QString &path, RouteHandler handler);

    // The route for method and path, or null; `rest` gets what follows a prefix, and
    // `pathKnown` tells whether a route of another method serves the path.
    const Route *find(const QByteArray &method, const QString &path, QString *rest, bool *pathKnown) const;
    const QList<Route> &routes() const;
    // Removes the routes whose path lies under `prefix` and returns them as a table of their own.
    RouteTable takeUnder(const QString &prefix);

private:
    void addRoute(Route route);

    QList<Route> m_routes;
};
