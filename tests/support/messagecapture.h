#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records every Qt message while it lives (from any thread), and still passes
// each one on to the handler that was installed before. One at a time.
class MessageCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QList<Message> messages() const;
    // The texts of the messages of one type and category, in order.
    QStringList texts(QtMsgType type, const QString &category) const;
    // How many messages of the type and category contain `part`.
    int count(QtMsgType type, const QString &category, const QString &part) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    static MessageCapture *s_current; // under a lock of messagecapture.cpp
    mutable QMutex m_mutex;
    QList<Message> m_messages;
    QtMessageHandler m_previous = nullptr;
};
