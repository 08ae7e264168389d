/*
 * Gives a client object an event loop on a thread of its own and a way to have work run there.
 * start() moves the object itself onto the new thread, so what queueRequest() and shutDown() queue
 * to `this` runs there in the order it was posted. Requests then go from sendRequest() to the
 * runner, whose callback comes back on the same thread. Teardown takes the runner first and the
 * thread second.
 */
#include "services/webclientbase.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "config/utils_config.h"

#include <QMetaObject>
#include <QNetworkRequest>
#include <QThread>

WebClientBase::WebClientBase(const QString &threadName, QObject *parent)
    : QObject(parent)
    , m_threadName(threadName)
{
}

WebClientBase::~WebClientBase()
{
    shutDown();
}

WebRequestRunner *WebClientBase::runner()
{
    if (!m_runner)
        m_runner = new WebRequestRunner(this);
    return m_runner;
}

void WebClientBase::shutDown()
{
    // Work queued earlier still runs before this hand-over and may send requests, which the
    // runner's deletion then aborts. Both pointers are null afterwards, so the base destructor's
    // call after a subclass's own finds nothing left to do.
    if (m_thread && !m_thread->isFinished()) {
        // The runner's network objects belong to the worker thread: they go
        // there, and then the thread ends. The join is where the two threads
        // meet, rather than a blocking hand-over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                delete m_runner;
                m_runner = nullptr;
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        m_thread->wait();
    } else {
        delete m_runner;
        m_runner = nullptr;
    }
    stop();
}

void WebClientBase::start()
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(m_threadName);
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
    qCDebug(logMain()) << "Worker thread started:" << m_threadName;
}

void WebClientBase::stop()
{
    if (!m_thread)
        return;
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

QThread *WebClientBase::workerThread() const
{
    return m_thread;
}

qulonglong WebClientBase::nextRequestId()
{
    // The increment is atomic, so two threads asking at once get different ids.
    return ++m_requestCounter;
}

qulonglong WebClientBase::queueRequest(std::function<void(qulonglong id)> work)
{
    const qulonglong id = nextRequestId();
    QMetaObject::invokeMethod(
        this, [id, work = std::move(work)] { work(id); }, Qt::QueuedConnection);
    return id;
}

void WebClientBase::sendRequest(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body,
                                int timeoutMs, WebRequestRunner::Done done, bool warnOnFailure)
{
    if (Utils::checkOpenUrlDebug()) {
        if (body.isEmpty())
            qCDebug(logMain()) << "----------" << LogText::address(request.url());
        else
            qCDebug(logMain()) << "----------" << LogText::address(request.url()) << "body of" << body.size()
                               << "bytes";
    }
    // Must come before send(), which starts its timer with the value current at that moment;
    // requests already running keep the limit they started with.
    runner()->setTimeoutMs(timeoutMs);
    runner()->send(verb, request, body, [verb, warnOnFailure, done = std::move(done)](const WebReply &reply) {
        if (reply.failed() && warnOnFailure) {
            const QByteArray what = verb + " network request failed:";
            qCWarning(logMain()) << what.constData() << LogText::address(reply.url) << reply.errorText;
        }
        done(reply);
    });
}
