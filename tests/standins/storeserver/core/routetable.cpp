/*
 * Holds the routes in one list and picks the one that serves a method and path. Plain handlers are
 * wrapped into the sink form on the way in, so callers of a found route deal with a single handler
 * type.
 */
#include "routetable.h"

#include <QDebug>

namespace {

RouteHandler answering(PlainHandler handler)
{
    return [handler](const ServerRequest &request, const ReplySink &sink) { sink(handler(request)); };
}

} // namespace

void RouteTable::add(const QString &name, const QByteArray &method, const QString &path, PlainHandler handler)
{
    addRoute({name, method, path, false, answering(std::move(handler))});
}

void RouteTable::addPrefix(const QString &name, const QByteArray &method, const QString &prefix, PlainHandler handler)
{
    addRoute({name, method, prefix, true, answering(std::move(handler))});
}

void RouteTable::addDeferred(const QString &name, const QByteArray &method, const QString &path, RouteHandler handler)
{
    addRoute({name, method, path, false, std::move(handler)});
}

void RouteTable::addRoute(Route route)
{
    for (const Route &known : qAsConst(m_routes)) {
        // A duplicate ends the program. An exact route and a prefix route may share a path, since
        // the prefix flag is compared too.
        if (known.method == route.method && known.path == route.path && known.prefix == route.prefix)
            qFatal("Two routes for %s %s", route.method.constData(), qPrintable(route.path));
    }
    m_routes.append(std::move(route));
}

// `rest` is written only when a prefix route wins. The returned pointer refers into the list, so
// adding or taking out routes can make it invalid.
const Route *RouteTable::find(const QByteArray &method, const QString &path, QString *rest, bool *pathKnown) const
{
    *pathKnown = false;
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        const bool matches = route.prefix ? path.startsWith(route.path) : path == route.path;
        if (!matches)
            continue;
        if (route.method != method) {
            *pathKnown = true;
            continue;
        }
        // An exact match ends the search even if a prefix matched earlier.
        if (!route.prefix)
            return &route;
        // With prefixes "/a/" and "/a/b/", the path "/a/b/c" picks the second and leaves "c" as
        // the rest.
        if (!best || route.path.size() > best->path.size())
            best = &route;
    }
    if (best)
        *rest = path.mid(best->path.size());
    return best;
}

const QList<Route> &RouteTable::routes() const
{
    return m_routes;
}

RouteTable RouteTable::takeUnder(const QString &prefix)
{
    RouteTable taken;
    for (auto it = m_routes.begin(); it != m_routes.end();) {
        if (it->path.startsWith(prefix)) {
            taken.addRoute(std::move(*it));
            // erase returns the entry after the removed one, so the iterator must not be advanced
            // as well.
            it = m_routes.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}
