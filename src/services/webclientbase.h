#pragma once

#include "services/webanswer.h"
#include "services/webrequestrunner.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QNetworkRequest;
class QThread;

// What every threaded web client shares: the client object lives on a
// worker thread of its own from start() on, and sends through one request
// runner there. Deleting a client drops the runner's requests unanswered,
// stops that thread (interruption requested, event loop quit) and waits for
// it without a time limit; a client with members of its own calls
// shutDown() first in its destructor, so that no request still runs while
// they go. Made and deleted on the GUI thread.
class WebClientBase : public QObject
{
    Q_OBJECT
public:
    ~WebClientBase() override;

    // Makes a worker thread (no parent), moves the client onto it and
    // starts it; nothing when one exists. The client must have no parent.
    void start();
    // Stops the worker thread, waits for it and deletes it; nothing when
    // there is none.
    void stop();
    // Null before start() and after stop().
    QThread *workerThread() const;

protected:
    explicit WebClientBase(const QString &threadName, QObject *parent = nullptr);

    // The client's request runner, made on first use; on the worker thread
    // once the client has started.
    WebRequestRunner *runner();
    // Deletes the runner (on the worker thread, its requests unanswered),
    // then stops the thread. Repeating it does nothing.
    void shutDown();

    // The next request id of this client: 1 for its first request, then one
    // more for each request of any kind. Any thread.
    qulonglong nextRequestId();
    // Takes the next id, queues `work` with it to the worker thread and
    // returns the id at once.
    qulonglong queueRequest(std::function<void(qulonglong id)> work);
    // The same for a request with a callback form: `work` runs with the id
    // and the WebAnswer that takes `done` to `context` (null: to nobody),
    // and emits the request's result signal, then calls the answer. The
    // ticket carries the id. On `context`'s thread.
    template<typename... Args, typename Work>
    AnswerTicket queueRequest(QObject *context, std::function<void(Args...)> done, Work work)
    {
        const WebAnswer<Args...> answer(context, std::move(done));
        const qulonglong id =
            queueRequest([answer, work = std::move(work)](qulonglong id) { work(id, answer); });
        return answer.ticket(id);
    }
    // Sends `verb` with `body` (empty: none) through the runner, within
    // `timeoutMs`; `done` hears once. Worker thread. With the request-address
    // switch on, writes "----------", the address and the body's size to the
    // debug log (never the body: it holds what users typed). With
    // `warnOnFailure`, a failed transfer is warned of as "<verb> network
    // request failed:", the address and the error text.
    void sendRequest(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body, int timeoutMs,
                     WebRequestRunner::Done done, bool warnOnFailure = true);

private:
    QString m_threadName;
    QThread *m_thread = nullptr;
    WebRequestRunner *m_runner = nullptr; // child, touched on the client's thread only
    std::atomic<quint64> m_requestCounter{0};
};
