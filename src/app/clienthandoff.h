#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Hands a start request to the client that owns the bus name: the address
// through "openBusinessUri", or, when it is blank, a plain "newInstence".
// The call waits for its answer without blocking, at most the time-out.
class ClientHandOff : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 5000;

    explicit ClientHandOff(const QDBusConnection &bus, int timeoutMs = kDefaultTimeoutMs, QObject *parent = nullptr);

    // Sends the call; finished() follows from the event loop, also when the
    // call could not be sent at all.
    void send(const QString &address);

Q_SIGNALS:
    // True when the running client answered the call; a failure is logged.
    void finished(bool delivered);

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};
