#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// How one request is answered instead of, or after, its route's own reply.
struct Fault
{
    enum class Kind {
        None,     // the route's reply, after the delay
        Hang,     // never an answer; the connection stays open
        Http,     // HTTP status `status` with a short text body
        Envelope, // the route's reply with the envelope's "status" and "desc" replaced
        Truncate, // the route's reply cut after `bytes` bytes of its body
        Garbage,  // HTTP 200 with `body` (or a fixed text that is no JSON)
        Body,     // HTTP `status` (200 when 0) with `body` as `contentType`
    };
    // What a truncated reply does: announce the cut length (the transfer ends normally),
    // or announce the whole length and then stall or close the connection.
    enum class Cut { Short, Stall, Close };

    int id = 0;
    QString route;   // a route name, or "*" for every route
    QString match;   // when not empty: a text the decoded path and query must contain
    int delayMs = 0;
    bool held = false; // the answer waits for a release by the test instead of the delay
    Kind kind = Kind::None;
    int status = 0;
    QString desc;
    int bytes = -1;  // -1: half the body
    Cut cut = Cut::Short;
    QByteArray body;
    QByteArray contentType;
    int times = 0;   // 0: until cleared

    static std::optional<Fault> fromJson(const QJsonObject &object, QString *error);
    QJsonObject toJson() const;
};

// The faults tests asked for, tried in the order they were added.
class FaultTable
{
public:
    int add(Fault fault);
    void clear();
    // The first fault for a request of this route and target; one of its times is used up.
    std::optional<Fault> take(const QString &route, const QString &decodedTarget);
    QJsonArray toJson() const;

private:
    QList<Fault> m_faults;
    int m_nextId = 1;
};
