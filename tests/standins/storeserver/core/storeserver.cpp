/*
 * Turns each HTTP request into a ServerRequest, finds its route and writes the reply straight to
 * the socket. handleRequest sends control paths to serveControl; it logs the others and passes
 * those with a route to serveRoute, which answers at once, later or on release, as the fault found
 * for the request demands. Handlers reply through a callback that may run after the socket is
 * gone. Held entries and timers keep routes by address, so m_routes must not change once the
 * server is built.
 */
#include "storeserver.h"

#include "controlroutes.h"

#include <QHttpServerRequest>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {

// Used both to split the route table and to branch in handleRequest, so the two agree on what a
// control path is. With the final slash, "/_control" alone counts as an ordinary path.
const QString kControlPrefix = QStringLiteral("/_control/");

// A page that a proxy in front of a broken server might send.
const QByteArray kGarbage =
    QByteArrayLiteral("<!DOCTYPE html><html><head><title>502</title></head><body>upstream sent an invalid reply"
                      "\x01\x02\x03</body></html>");

// The result is the text that routes are looked up by and that the request log stores.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QByteArrayLiteral("GET");
    case QHttpServerRequest::Method::Put: return QByteArrayLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QByteArrayLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QByteArrayLiteral("POST");
    case QHttpServerRequest::Method::Head: return QByteArrayLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QByteArrayLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QByteArrayLiteral("PATCH");
    default: return QByteArrayLiteral("UNKNOWN");
    }
}

// Writes the reply; `bodyBytes` of the body are sent (all when negative) and
// `announced` is the Content-Length (the sent length when negative).
void writeReply(const QPointer<QTcpSocket> &socket, const ServerReply &reply, bool closeAfter,
                qsizetype bodyBytes = -1, qint64 announced = -1)
{
    // The QPointer turns null when the socket is deleted, which can happen while a reply is
    // delayed or held.
    if (!socket)
        return;
    // For a body of 10 bytes, bodyBytes 4 and announced 10 send a head that promises 10 bytes,
    // then 4 of them; with announced left at -1 the head says 4.
    const QByteArray body = bodyBytes < 0 ? reply.body : reply.body.left(bodyBytes);
    socket->write(httpHead(reply.httpStatus, reply.contentType, announced < 0 ? body.size() : announced,
                           reply.headers));
    socket->write(body);
    // disconnectFromHost lets the buffered bytes go out before it closes the connection.
    if (closeAfter)
        socket->disconnectFromHost();
}

ServerReply notFound(const QString &path)
{
    ServerReply reply = ServerReply::envelopeError(404, QStringLiteral("no route for %1").arg(path));
    reply.httpStatus = 404;
    return reply;
}

} // namespace

// m_controlRoutes is filled from m_routes, so m_routes has to stay declared before it in the
// class.
StoreServer::StoreServer(RouteTable routes, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_routes(std::move(routes))
    , m_controlRoutes(m_routes.takeUnder(kControlPrefix)) // a service's own settings
{
    // Times in the request log count from here, in milliseconds.
    m_clock.start();
    ControlRoutes::install(m_controlRoutes, *this);
}

// listen returns the port it really got, or 0 on failure; that is how a request for port 0 learns
// its number.
bool StoreServer::listenOnLoopback(quint16 port)
{
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port != 0;
}

quint16 StoreServer::port() const
{
    return m_port;
}

// Meaningful only after listenOnLoopback has succeeded; until then the port in it is 0.
QString StoreServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

RequestLog &StoreServer::requestLog()
{
    return m_log;
}

FaultTable &StoreServer::faults()
{
    return m_faults;
}

const RouteTable &StoreServer::routes() const
{
    return m_routes;
}

// Keeps the path in two forms: for "/a%20b?q=1" path is "/a b", for matching routes, while
// rawTarget stays "/a%20b?q=1".
ServerRequest StoreServer::toServerRequest(const QHttpServerRequest &request) const
{
    ServerRequest converted;
    converted.method = methodName(request.method());
    converted.path = request.url().path(QUrl::FullyDecoded);
    const QString rawQuery = request.url().query(QUrl::FullyEncoded);
    converted.rawTarget = request.url().path(QUrl::FullyEncoded);
    // An empty query adds no question mark, so "/a?" is kept as "/a".
    if (!rawQuery.isEmpty())
        converted.rawTarget += QLatin1Char('?') + rawQuery;
    converted.query = request.query();
    converted.headers = request.headers();
    converted.body = request.body();
    converted.baseAddress = baseAddress();
    return converted;
}

// Returns true on every path, even for 404 and 405, which tells Qt that the reply is taken care of
// here.
bool StoreServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ServerRequest converted = toServerRequest(request);
    const bool closeAfter = converted.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
    if (converted.path.startsWith(kControlPrefix)) {
        serveControl(std::move(converted), socket, closeAfter);
        return true;
    }
    bool pathKnown = false;
    QString rest;
    const Route *route = m_routes.find(converted.method, converted.path, &rest, &pathKnown);
    converted.rest = rest;

    // Recorded before any handler or fault runs, so requests without a route (with an empty route
    // name) and those left unanswered are in the log too.
    RecordedRequest record;
    record.route = route ? route->name : QString();
    record.method = converted.method;
    record.path = request.url().path(QUrl::FullyEncoded);
    record.query = request.url().query(QUrl::FullyEncoded);
    record.headers = converted.headers;
    record.body = converted.body;
    record.receivedMs = m_clock.elapsed();
    m_log.record(std::move(record));

    if (!route) {
        ServerReply reply = notFound(converted.path);
        // The path exists, but under another method: 405 instead of 404.
        if (pathKnown) {
            reply = ServerReply::envelopeError(405, QStringLiteral("method not allowed"));
            reply.httpStatus = 405;
        }
        writeReply(socket, reply, closeAfter);
        return true;
    }
    serveRoute(route, std::move(converted), socket, closeAfter);
    return true;
}

void StoreServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    writeReply(socket, notFound(request.url().path()), false);
}

void StoreServer::serveControl(ServerRequest request, const QPointer<QTcpSocket> &socket, bool closeAfter)
{
    bool pathKnown = false;
    QString rest;
    const Route *route = m_controlRoutes.find(request.method, request.path, &rest, &pathKnown);
    if (!route) {
        writeReply(socket, ServerReply::json({{QStringLiteral("error"), QStringLiteral("no control route")}},
                                             pathKnown ? 405 : 404),
                   closeAfter);
        return;
    }
    request.rest = rest;
    // The callback holds its own copies of the socket pointer and the flag, so the handler may
    // call it after this method has returned.
    route->handler(request, [socket, closeAfter](const ServerReply &reply) { writeReply(socket, reply, closeAfter); });
}

void StoreServer::serveRoute(const Route *route, ServerRequest request, const QPointer<QTcpSocket> &socket,
                             bool closeAfter)
{
    // The question mark is added even without a query: "/list" is offered to the fault table as
    // "/list?".
    const QString decodedTarget = request.path + QLatin1Char('?') + request.query.toString(QUrl::FullyDecoded);
    const std::optional<Fault> fault = m_faults.take(route->name, decodedTarget);
    if (!fault) {
        route->handler(request, [socket, closeAfter](const ServerReply &reply) { writeReply(socket, reply, closeAfter); });
        return;
    }
    // Checked before the delay, so a held fault ignores its delayMs and waits for releaseHeld.
    if (fault->held) {
        m_held.append({route, request, socket, *fault, closeAfter});
        return;
    }
    if (fault->delayMs <= 0) {
        answerWithFault(*route, request, socket, *fault, closeAfter);
        return;
    }
    // The route table outlives every timer of the server, so the route may be kept by address.
    QTimer::singleShot(fault->delayMs, this, [this, route, request, socket, fault = *fault, closeAfter]() {
        // The server is the timer's context object, so this call is dropped if the server is
        // destroyed first.
        answerWithFault(*route, request, socket, fault, closeAfter);
    });
}

int StoreServer::releaseHeld()
{
    // The list is emptied before answering, so a request that comes to be held meanwhile lands in
    // the new list and waits for the next release. The count includes entries whose socket is
    // gone.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &each : held)
        answerWithFault(*each.route, each.request, each.socket, each.fault, each.closeAfter);
    return int(held.size());
}

void StoreServer::dropHeld()
{
    // The sockets are not closed, as the entries do not own them; their clients go on waiting.
    m_held.clear();
}

// Hang, Http, Garbage and Body never run the route's handler, so the request has no effect on its
// service. None, Envelope and Truncate run it and work on its reply; None leaves that as it is,
// which serves faults that only delay or hold.
void StoreServer::answerWithFault(const Route &route, const ServerRequest &request,
                                  const QPointer<QTcpSocket> &socket, const Fault &fault, bool closeAfter)
{
    switch (fault.kind) {
    case Fault::Kind::Hang:
        return;
    case Fault::Kind::Http:
        writeReply(socket,
                   ServerReply::bytes("HTTP " + QByteArray::number(fault.status) + " injected by the test\n",
                                      QByteArrayLiteral("text/plain"), fault.status),
                   closeAfter);
        return;
    case Fault::Kind::Garbage:
        writeReply(socket,
                   ServerReply::bytes(fault.body.isEmpty() ? kGarbage : fault.body, QByteArrayLiteral("text/html")),
                   closeAfter);
        return;
    case Fault::Kind::Body:
        writeReply(socket, ServerReply::bytes(fault.body, fault.contentType, fault.status > 0 ? fault.status : 200),
                   closeAfter);
        return;
    case Fault::Kind::None:
    case Fault::Kind::Envelope:
    case Fault::Kind::Truncate:
        break;
    }
    route.handler(request, [socket, fault, closeAfter](const ServerReply &reply) {
        if (fault.kind == Fault::Kind::Envelope) {
            writeReply(socket, reply.withEnvelopeStatus(fault.status, fault.desc), closeAfter);
            return;
        }
        if (fault.kind != Fault::Kind::Truncate) {
            writeReply(socket, reply, closeAfter);
            return;
        }
        // For a body of 1000 bytes, a negative count sends 500, 300 sends 300, and 5000 is capped
        // at 1000.
        const qsizetype sent = fault.bytes < 0 ? reply.body.size() / 2 : qMin<qsizetype>(fault.bytes, reply.body.size());
        switch (fault.cut) {
        case Fault::Cut::Short:
            // Content-Length is the cut length, so the client sees a complete HTTP reply whose
            // content breaks off.
            writeReply(socket, reply, closeAfter, sent);
            break;
        case Fault::Cut::Stall:
            // The full length is announced and the connection stays open, even if the client asked
            // to close it, so the client waits for the missing bytes.
            writeReply(socket, reply, false, sent, reply.body.size());
            break;
        case Fault::Cut::Close:
            // The full length is announced, then the connection closes whatever the client asked
            // for, so the body ends early.
            writeReply(socket, reply, true, sent, reply.body.size());
            break;
        }
    });
}
