#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <functional>

class QObject;

// One remote D-Bus object (service, path, interface on a bus) that the client
// calls with a time limit of its own. Unlike QDBusInterface it makes no call
// when it is created, and a service that the bus can start counts as there.
//
// The asynchronous forms deliver their answer once, from the event loop of
// `context`'s thread (never inside the call itself), and not at all once
// `context` is gone; `context` must not be null.
class DBusEndpoint
{
public:
    using ReplyHandler = std::function<void(const QDBusMessage &reply)>;
    using AnswerHandler = std::function<void(bool answer)>;

    DBusEndpoint(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                 int timeoutMs);

    QString service() const { return m_service; }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // True when the service has an owner now or the bus can start it. Waits
    // on this thread, at most the call limit (5000 ms at most).
    bool isValid() const;
    // The same question without waiting.
    void checkValid(QObject *context, AnswerHandler done) const;
    // Waits for the reply (or the error, or the time limit) on this thread.
    QDBusMessage call(const QString &method, const QVariantList &args = {}) const;
    // The same call without waiting; an error or the time limit is the reply.
    void asyncCall(const QString &method, const QVariantList &args, QObject *context, ReplyHandler done) const;
    // The call message, for an asynchronous call.
    QDBusMessage message(const QString &method, const QVariantList &args = {}) const;
    QDBusConnection bus() const { return m_bus; }

    // Questions to the bus daemon (QDBusConnectionInterface), waiting at
    // most `timeoutMs`. An error or empty reply counts as no and leaves a
    // non-empty text in `error` when given (empty on a normal reply).
    static bool hasOwner(const QDBusConnection &bus, const QString &service, int timeoutMs, QString *error = nullptr);
    static bool isActivatable(const QDBusConnection &bus, const QString &service, int timeoutMs,
                              QString *error = nullptr);
    // The activatable-name question without waiting; `done` gets the answer
    // and the error text as above.
    static void checkActivatable(const QDBusConnection &bus, const QString &service, QObject *context,
                                 std::function<void(bool activatable, const QString &error)> done);

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
    int m_timeoutMs;
};
