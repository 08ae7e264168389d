/*
 * Installs the HTTP routes under "/_control/", which read and clear the request log, list, add and
 * clear faults, release held answers and put the server's state back. The handlers are lambdas
 * over one server pointer; the longer ones call the helpers in the anonymous namespace, and each
 * reply is a JSON object. They answer before returning, except the wait route, which may keep its
 * sink and answer later from a signal or a timer.
 */
#include "controlroutes.h"

#include "servicedirectory.h"
#include "storeserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

namespace {

ServerReply badRequest(const QString &error)
{
    return ServerReply::json({{QStringLiteral("error"), error}}, 400);
}

ServerReply requestList(StoreServer &server, const QString &route)
{
    return ServerReply::json({{QStringLiteral("requests"), server.requestLog().toJson(route)}});
}

// Answers once `count` requests (of `route`, when given) are recorded, or at the time-out
// with "reached" false; the recorded requests come with the answer.
void waitForRequests(StoreServer &server, const ServerRequest &request, const ReplySink &sink)
{
    const int count = request.queryInt(QStringLiteral("count"), 1);
    const int timeoutMs = request.queryInt(QStringLiteral("timeoutMs"), 5000);
    const QString route = request.queryValue(QStringLiteral("route"));
    // Counts through the same filter as the reply, so `count` applies to one route when it is
    // given and to the whole log otherwise. The log is read afresh on each call, so a clear during
    // the wait starts the count over.
    auto reached = [&server, count, route]() { return server.requestLog().toJson(route).size() >= count; };
    // Holds the sink by value because the answer may come after this function has returned. The
    // reply body is parsed back so that "reached" can join "requests".
    auto answer = [&server, route, sink](bool ok) {
        ServerReply reply = requestList(server, route);
        QJsonObject object = QJsonDocument::fromJson(reply.body).object();
        object.insert(QStringLiteral("reached"), ok);
        sink(ServerReply::json(object));
    };
    // Earlier requests count too: with count=2 and two already recorded, the answer goes out here.
    // A count of 0 or less is met at once.
    if (reached()) {
        answer(true);
        return;
    }
    // The context of both the connection and the timer. As a child of the server it is destroyed
    // with it, so neither callback can run once the server is gone.
    auto *waiter = new QObject(&server);
    auto done = std::make_shared<bool>(false);
    auto finish = [waiter, done, answer](bool ok) {
        // deleteLater takes effect only back in the event loop, so another record or the time-out
        // may come first; the shared flag keeps the sink to one call.
        if (*done)
            return;
        *done = true;
        answer(ok);
        waiter->deleteLater();
    };
    // The signal's own count covers all routes, hence the check through reached().
    QObject::connect(&server.requestLog(), &RequestLog::recorded, waiter, [reached, finish]() {
        if (reached())
            finish(true);
    });
    QTimer::singleShot(timeoutMs, waiter, [finish]() { finish(false); });
}

ServerReply addFault(StoreServer &server, const ServerRequest &request)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    // False for a parse failure and also for valid JSON of another type, such as an array.
    if (!document.isObject())
        return badRequest(QStringLiteral("the body must be a JSON object: %1").arg(parseError.errorString()));
    QString error;
    const std::optional<Fault> fault = Fault::fromJson(document.object(), &error);
    if (!fault)
        return badRequest(error);
    return ServerReply::json({{QStringLiteral("id"), server.faults().add(*fault)}});
}

ServerReply routeList(StoreServer &server)
{
    QJsonArray routes;
    for (const Route &route : server.routes().routes()) {
        routes.append(QJsonObject{{QStringLiteral("name"), route.name},
                                  {QStringLiteral("method"), QString::fromLatin1(route.method)},
                                  {QStringLiteral("path"), route.path},
                                  {QStringLiteral("prefix"), route.prefix}});
    }
    return ServerReply::json({{QStringLiteral("routes"), routes},
                              {QStringLiteral("services"), QJsonArray::fromStringList(ServiceDirectory::names())},
                              {QStringLiteral("port"), server.port()}});
}

} // namespace

void ControlRoutes::install(RouteTable &routes, StoreServer &server)
{
    // The handlers keep this pointer, so the server must outlive the table that holds them.
    StoreServer *s = &server;
    routes.add(QStringLiteral("control.requests"), "GET", QStringLiteral("/_control/requests"),
               [s](const ServerRequest &request) { return requestList(*s, request.queryValue(QStringLiteral("route"))); });
    routes.add(QStringLiteral("control.clearRequests"), "DELETE", QStringLiteral("/_control/requests"),
               [s](const ServerRequest &) {
                   // Read before the clear, after which it would be 0.
                   const int cleared = s->requestLog().count();
                   s->requestLog().clear();
                   return ServerReply::json({{QStringLiteral("cleared"), cleared}});
               });
    routes.addDeferred(QStringLiteral("control.waitForRequests"), "GET", QStringLiteral("/_control/requests/wait"),
                       [s](const ServerRequest &request, const ReplySink &sink) { waitForRequests(*s, request, sink); });
    routes.add(QStringLiteral("control.faults"), "GET", QStringLiteral("/_control/faults"), [s](const ServerRequest &) {
        return ServerReply::json({{QStringLiteral("faults"), s->faults().toJson()}});
    });
    routes.add(QStringLiteral("control.addFault"), "POST", QStringLiteral("/_control/faults"),
               [s](const ServerRequest &request) { return addFault(*s, request); });
    routes.add(QStringLiteral("control.clearFaults"), "DELETE", QStringLiteral("/_control/faults"),
               [s](const ServerRequest &) {
                   s->faults().clear();
                   return ServerReply::json({{QStringLiteral("cleared"), true}});
               });
    routes.add(QStringLiteral("control.release"), "POST", QStringLiteral("/_control/release"),
               [s](const ServerRequest &) { return ServerReply::json({{QStringLiteral("released"), s->releaseHeld()}}); });
    routes.add(QStringLiteral("control.reset"), "POST", QStringLiteral("/_control/reset"), [s](const ServerRequest &) {
        // Fault ids keep counting up after a reset, while the request log numbers from 1 again.
        s->faults().clear();
        s->dropHeld();
        s->requestLog().clear();
        ServiceDirectory::resetAll();
        return ServerReply::json({{QStringLiteral("reset"), true}});
    });
    routes.add(QStringLiteral("control.routes"), "GET", QStringLiteral("/_control/routes"),
               [s](const ServerRequest &) { return routeList(*s); });
}
