#pragma once

#include <QObject>
#include <QString>

class QThread;
class WebRequestRunner;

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

private:
    QString m_threadName;
    QThread *m_thread = nullptr;
    WebRequestRunner *m_runner = nullptr; // child, touched on the client's thread only
};
