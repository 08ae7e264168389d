#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// The callback form of a web client's request (WebClientBase::queueRequest
// with a context): the caller's function hears the answer on the context's
// thread, from its event loop, and never once the context is destroyed.

// The caller's handle of such a request. Copies share one state.
class AnswerTicket
{
public:
    AnswerTicket() = default;

    // The request's id, the one its result signal carries; 0 for none.
    qulonglong id() const { return m_id; }
    // From now on the callback does not run; the request itself goes on and
    // its result signal still goes out. On the context's thread.
    void cancel()
    {
        if (m_cancelled)
            m_cancelled->store(true);
    }

private:
    template<typename...>
    friend class WebAnswer;
    AnswerTicket(qulonglong id, std::shared_ptr<std::atomic<bool>> cancelled)
        : m_id(id)
        , m_cancelled(std::move(cancelled))
    {
    }

    qulonglong m_id = 0;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// A caller's latest request of one kind: a newer one supersedes the older
// one, whose callback then no longer runs. On the context's thread.
class LatestRequest
{
public:
    void replace(AnswerTicket ticket)
    {
        m_ticket.cancel();
        m_ticket = std::move(ticket);
    }
    void cancel() { m_ticket.cancel(); }

private:
    AnswerTicket m_ticket;
};

namespace WebAnswerDetail {

// Lives on the context's thread and takes the answers there; it is deleted
// there too, by the last event the worker posts to it, delivered or dropped
// with its thread's queue, so the worker never posts to a deleted relay. So
// the context's thread runs its event loop until its requests have answered
// or their client is gone; a thread that ends before keeps its relays.
template<typename... Args>
class Relay : public QObject
{
public:
    Relay(QObject *context, std::function<void(Args...)> done, std::shared_ptr<std::atomic<bool>> cancelled)
        : m_context(context)
        , m_done(std::move(done))
        , m_cancelled(std::move(cancelled))
    {
    }

    void deliver(const std::tuple<std::decay_t<Args>...> &answer)
    {
        if (m_context && !m_cancelled->load() && m_done)
            std::apply(m_done, answer);
    }

private:
    QPointer<QObject> m_context; // read on its own thread only
    std::function<void(Args...)> m_done;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// The worker's side of one relay; when the last copy goes, the relay's end
// is queued behind the answers.
template<typename... Args>
struct Route
{
    explicit Route(Relay<Args...> *relay)
        : relay(relay)
    {
    }
    Route(const Route &) = delete;
    Route &operator=(const Route &) = delete;

    Relay<Args...> *const relay;

    ~Route()
    {
        QMetaObject::invokeMethod(
            relay, [owned = std::unique_ptr<Relay<Args...>>(relay)] {}, Qt::QueuedConnection);
    }
};

} // namespace WebAnswerDetail

// How a request's worker code reaches the callback: calling it hands the
// answer to the callback on the context's thread, through its event loop;
// without a context it does nothing. Called once per answer the request
// gives, right after the result signal, so that the signal's queued
// receivers on that thread hear the answer before the callback does.
// Copies share one route; any thread.
template<typename... Args>
class WebAnswer
{
public:
    using Done = std::function<void(Args...)>;

    // No context: answers go nowhere.
    WebAnswer() = default;
    // On `context`'s thread. Null `context` or empty `done`: answers go nowhere.
    WebAnswer(QObject *context, Done done)
    {
        if (!context || !done)
            return;
        m_cancelled = std::make_shared<std::atomic<bool>>(false);
        Q_ASSERT_X(context->thread() == QThread::currentThread(), "WebAnswer", "made off the context's thread");
        m_route = std::make_shared<WebAnswerDetail::Route<Args...>>(
            new WebAnswerDetail::Relay<Args...>(context, std::move(done), m_cancelled));
    }

    void operator()(Args... args) const
    {
        if (!m_route)
            return;
        WebAnswerDetail::Relay<Args...> *relay = m_route->relay;
        QMetaObject::invokeMethod(
            relay, [relay, answer = std::tuple<std::decay_t<Args>...>(args...)] { relay->deliver(answer); },
            Qt::QueuedConnection);
    }

    // The caller's ticket for the request of `id`.
    AnswerTicket ticket(qulonglong id) const { return AnswerTicket(id, m_cancelled); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::shared_ptr<WebAnswerDetail::Route<Args...>> m_route;
};
