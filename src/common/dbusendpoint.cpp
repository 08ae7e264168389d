/*
 * Sends method calls to one remote object and asks the bus daemon whether a service is there, in
 * blocking and asynchronous forms. The blocking questions go through busDaemonCall() and
 * firstArgument(), which turns an error or an empty reply into a plain no. The asynchronous work
 * goes through onContextThread() and then whenFinished(), so the reply watcher is created on the
 * context's thread and dies with the context. What an endpoint holds is copied into the closures
 * before they are queued, so the endpoint may be destroyed while its question is pending.
 */
#include "common/dbusendpoint.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QPointer>

namespace {

// Questions to the bus daemon itself answer at once; a long call limit of
// the remote object does not apply to them.
constexpr int kBusQueryTimeoutMs = 5000;

int busQueryTimeout(int timeoutMs)
{
    // A limit of 0 or less gives 5000, and so does 25000, while 800 stays 800.
    return timeoutMs > 0 && timeoutMs < kBusQueryTimeoutMs ? timeoutMs : kBusQueryTimeoutMs;
}

// A call to the bus daemon, addressed as the connection's own interface to
// it. QDBusConnectionInterface's getters wait with one limit shared by the
// whole connection; these calls keep their own.
QDBusMessage busDaemonCall(const QDBusConnection &bus, const QString &method, const QVariantList &args, int timeoutMs)
{
    const QDBusConnectionInterface *daemon = bus.interface();
    // The error message made here lets callers treat a missing connection like any failed reply.
    if (!daemon)
        return QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("Not connected to a bus"));
    QDBusMessage call = QDBusMessage::createMethodCall(daemon->service(), daemon->path(), daemon->interface(), method);
    call.setArguments(args);
    return bus.call(call, QDBus::Block, timeoutMs);
}

bool firstArgument(const QDBusMessage &reply, QVariant &value, QString *error)
{
    // A normal reply without arguments fails too and has no error text, hence the fallback below.
    // `value` stays untouched on failure.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error) {
            *error = reply.errorMessage();
            if (error->isEmpty())
                *error = QStringLiteral("no answer");
        }
        return false;
    }
    value = reply.arguments().first();
    return true;
}

// Runs `start` from the event loop of `context`'s thread, so that what it
// creates lives there and answers arrive there.
void onContextThread(QObject *context, std::function<void()> start)
{
    // Queued even when the caller is already on that thread, since a direct call would run the
    // handler inside the asking function. Qt drops the queued call if `context` is destroyed
    // first.
    QMetaObject::invokeMethod(context, std::move(start), Qt::QueuedConnection);
}

// On `context`'s thread: `done` gets the reply of `pending` while `context` lives.
void whenFinished(const QDBusPendingCall &pending, QObject *context, DBusEndpoint::ReplyHandler done)
{
    // As a child of `context` the watcher is deleted with it, and the answer is then dropped.
    auto *watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         // Deletion is deferred because the watcher is still emitting its signal,
                         // and its reply is read next.
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

void askBusDaemon(const QDBusConnection &bus, const QString &method, const QVariantList &args, QObject *context,
                  DBusEndpoint::ReplyHandler done)
{
    // The plain `context` pointer is good enough here: the closure runs as an event of that
    // object, so only while it lives.
    onContextThread(context, [bus, method, args, context, done = std::move(done)]() {
        QDBusConnectionInterface *daemon = bus.interface();
        if (!daemon) {
            done(QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("Not connected to a bus")));
            return;
        }
        whenFinished(daemon->asyncCallWithArgumentList(method, args), context, done);
    });
}

} // namespace

DBusEndpoint::DBusEndpoint(const QDBusConnection &bus, const QString &service, const QString &path,
                           const QString &interface, int timeoutMs)
    : m_bus(bus)
    , m_service(service)
    , m_path(path)
    , m_interface(interface)
    , m_timeoutMs(timeoutMs)
{
}

bool DBusEndpoint::hasOwner(const QDBusConnection &bus, const QString &service, int timeoutMs, QString *error)
{
    QVariant owned;
    // A failed question and a name without an owner both give false; only `error` tells them
    // apart.
    return firstArgument(busDaemonCall(bus, QStringLiteral("NameHasOwner"), {service}, timeoutMs), owned, error)
        && owned.toBool();
}

bool DBusEndpoint::isActivatable(const QDBusConnection &bus, const QString &service, int timeoutMs, QString *error)
{
    QVariant names;
    // The daemon answers with its whole list, and the name must match an entry exactly, case
    // included.
    return firstArgument(busDaemonCall(bus, QStringLiteral("ListActivatableNames"), {}, timeoutMs), names, error)
        && names.toStringList().contains(service);
}

void DBusEndpoint::checkActivatable(const QDBusConnection &bus, const QString &service, QObject *context,
                                    std::function<void(bool activatable, const QString &error)> done)
{
    askBusDaemon(bus, QStringLiteral("ListActivatableNames"), {}, context,
                 [service, done = std::move(done)](const QDBusMessage &reply) {
                     QVariant names;
                     QString error;
                     const bool answered = firstArgument(reply, names, &error);
                     // After a failure `done` gets false with a text; when the list merely lacks
                     // the name, false with an empty text.
                     done(answered && names.toStringList().contains(service), error);
                 });
}

bool DBusEndpoint::isValid() const
{
    if (!m_bus.isConnected())
        return false;
    const int timeoutMs = busQueryTimeout(m_timeoutMs);
    // The second question is asked when the first says no or fails, and each has the full limit.
    return hasOwner(m_bus, m_service, timeoutMs) || isActivatable(m_bus, m_service, timeoutMs);
}

void DBusEndpoint::checkValid(QObject *context, AnswerHandler done) const
{
    if (!m_bus.isConnected()) {
        // Even an answer known at once is queued, so `done` never runs on the caller's stack.
        onContextThread(context, [done = std::move(done)]() { done(false); });
        return;
    }
    const QDBusConnection bus = m_bus;
    const QString service = m_service;
    const QPointer<QObject> guard(context);
    askBusDaemon(bus, QStringLiteral("NameHasOwner"), {service}, context,
                 [bus, service, guard, done = std::move(done)](const QDBusMessage &reply) {
                     QVariant owned;
                     // An owner settles the question. A no or a failed reply leads on to the
                     // activatable names.
                     if (firstArgument(reply, owned, nullptr) && owned.toBool()) {
                         done(true);
                         return;
                     }
                     // The next question is queued on `context` again, so without it there is
                     // nowhere to deliver an answer.
                     if (!guard)
                         return;
                     checkActivatable(bus, service, guard, [done](bool activatable, const QString &) {
                         done(activatable);
                     });
                 });
}

QDBusMessage DBusEndpoint::message(const QString &method, const QVariantList &args) const
{
    // Nothing is sent here. call() and asyncCall() both build their message this way, so they
    // address the remote object alike.
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, m_interface, method);
    call.setArguments(args);
    return call;
}

QDBusMessage DBusEndpoint::call(const QString &method, const QVariantList &args) const
{
    // The limit goes to Qt as set, without the 5000 ms cap of isValid(). Block means that this
    // thread handles no events while it waits.
    return m_bus.call(message(method, args), QDBus::Block, m_timeoutMs);
}

void DBusEndpoint::asyncCall(const QString &method, const QVariantList &args, QObject *context, ReplyHandler done) const
{
    // Copies fix the message and the limit at the moment of asking; a later setTimeoutMs() does
    // not change them.
    const QDBusConnection bus = m_bus;
    const QDBusMessage call = message(method, args);
    const int timeoutMs = m_timeoutMs;
    onContextThread(context, [bus, call, timeoutMs, context, done = std::move(done)]() {
        // Sending waits for the event loop to get here, so the time limit starts now and not at
        // asyncCall().
        whenFinished(bus.asyncCall(call, timeoutMs), context, done);
    });
}
