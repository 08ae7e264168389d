/*
 * Puts a static handler in front of the installed Qt message handler and records what passes
 * through it in the one live capture. A file-wide lock guards which capture is current, and each
 * capture's own lock guards its list; handle() takes them in that order, while the readers need
 * only the second.
 */
#include "messagecapture.h"

#include <QMutexLocker>

namespace {
// Held while a message is recorded: another thread's message may be on its
// way while the capture goes.
QBasicMutex s_currentMutex;
} // namespace

MessageCapture *MessageCapture::s_current = nullptr;

MessageCapture::MessageCapture()
{
    const QMutexLocker locker(&s_currentMutex);
    Q_ASSERT(!s_current);
    // A message from another thread may reach handle() from here on, but it waits there for the
    // lock until s_current is set.
    m_previous = qInstallMessageHandler(&MessageCapture::handle);
    s_current = this;
}

MessageCapture::~MessageCapture()
{
    const QMutexLocker locker(&s_currentMutex);
    qInstallMessageHandler(m_previous);
    s_current = nullptr;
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

// An empty `part` is contained in every text, so it counts all messages of the type and category.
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
    // Copied out under the locks and called after they are released, so a slow earlier handler
    // does not hold up other threads or the readers.
    QtMessageHandler previous = nullptr;
    {
        const QMutexLocker current(&s_currentMutex);
        MessageCapture *capture = s_current;
        if (!capture)
            return;
        const QMutexLocker locker(&capture->m_mutex);
        capture->m_messages.append({type, QString::fromUtf8(context.category), text});
        previous = capture->m_previous;
    }
    if (previous)
        previous(type, context, text);
}
