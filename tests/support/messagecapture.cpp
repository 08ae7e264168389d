#include "messagecapture.h"

#include <QMutexLocker>

std::atomic<MessageCapture *> MessageCapture::s_current{nullptr};

MessageCapture::MessageCapture()
{
    Q_ASSERT(!s_current.load());
    s_current.store(this);
    m_previous = qInstallMessageHandler(&MessageCapture::handle);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
    s_current.store(nullptr);
}

QList<MessageCapture::Message> MessageCapture::messages() const
{
    const QMutexLocker locker(&m_mutex);
    return m_messages;
}

QStringList MessageCapture::texts(QtMsgType type, const QString &category) const
{
    QStringList result;
    const QMutexLocker locker(&m_mutex);
    for (const Message &message : m_messages) {
        if (message.type == type && message.category == category)
            result.append(message.text);
    }
    return result;
}

int MessageCapture::count(QtMsgType type, const QString &category, const QString &part) const
{
    int result = 0;
    const QMutexLocker locker(&m_mutex);
    for (const Message &message : m_messages) {
        if (message.type == type && message.category == category && message.text.contains(part))
            ++result;
    }
    return result;
}

void MessageCapture::clear()
{
    const QMutexLocker locker(&m_mutex);
    m_messages.clear();
}

void MessageCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    MessageCapture *capture = s_current.load();
    if (!capture)
        return;
    {
        const QMutexLocker locker(&capture->m_mutex);
        capture->m_messages.append({type, QString::fromUtf8(context.category), text});
    }
    if (capture->m_previous)
        capture->m_previous(type, context, text);
}
