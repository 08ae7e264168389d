#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

// One remote D-Bus object (service, path, interface on a bus) that the client
// calls with a time limit of its own. Unlike QDBusInterface it makes no call
// when it is created, and a service that the bus can start counts as there.
class DBusEndpoint
{
public:
    DBusEndpoint(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
                 int timeoutMs);

    QString service() const { return m_service; }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // True when the service has an owner now or the bus can start it.
    bool isValid() const;
    // Waits for the reply (or the error, or the time limit) on this thread.
    QDBusMessage call(const QString &method, const QVariantList &args = {}) const;
    // The call message, for an asynchronous call.
    QDBusMessage message(const QString &method, const QVariantList &args = {}) const;
    QDBusConnection bus() const { return m_bus; }

private:
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    QString m_interface;
    int m_timeoutMs;
};
