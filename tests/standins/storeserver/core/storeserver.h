#pragma once

#include "faulttable.h"
#include "requestlog.h"
#include "routetable.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QTcpSocket;

// The store server's stand-in on the loopback interface. Requests to the routes of
// the services are recorded and may meet a fault; requests under "/_control/" go to
// the control routes, unrecorded and never faulted.
class StoreServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit StoreServer(RouteTable routes, QObject *parent = nullptr);

    // Listens on 127.0.0.1; port 0 takes a free one. False when that fails.
    bool listenOnLoopback(quint16 port);
    quint16 port() const;
    QString baseAddress() const;

    RequestLog &requestLog();
    FaultTable &faults();
    const RouteTable &routes() const;
    // Answers the requests that held faults keep waiting, in arrival order; how many.
    int releaseHeld();
    // Forgets them unanswered.
    void dropHeld();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    ServerRequest toServerRequest(const QHttpServerRequest &request) const;
    void serveControl(ServerRequest request, const QPointer<QTcpSocket> &socket, bool closeAfter);
    void serveRoute(const Route *route, ServerRequest request, const QPointer<QTcpSocket> &socket,
                    bool closeAfter);
    void answerWithFault(const Route &route, const ServerRequest &request, const QPointer<QTcpSocket> &socket,
                         const Fault &fault, bool closeAfter);

    struct Held
    {
        const Route *route = nullptr;
        ServerRequest request;
        QPointer<QTcpSocket> socket;
        Fault fault;
        bool closeAfter = false;
    };

    RouteTable m_routes;
    RouteTable m_controlRoutes;
    QList<Held> m_held;
    RequestLog m_log;
    FaultTable m_faults;
    QElapsedTimer m_clock;
    quint16 m_port = 0;
};
