#include "services/webclientbase.h"

#include "common/logging.h"
#include "services/webrequestrunner.h"

#include <QMetaObject>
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
    auto release = [this] {
        delete m_runner;
        m_runner = nullptr;
    };
    if (m_thread)
        QMetaObject::invokeMethod(this, release, Qt::BlockingQueuedConnection);
    else
        release();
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
