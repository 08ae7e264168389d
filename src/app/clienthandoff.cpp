/*
 * Passes a start request to the running client as one asynchronous D-Bus call and reports the
 * outcome through finished(). A watcher owned by this object waits for the answer, so the object
 * must outlive the call for the signal to come.
 */
#include "app/clienthandoff.h"

#include "app/dbusmanager.h"
#include "common/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

ClientHandOff::ClientHandOff(const QDBusConnection &bus, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_timeoutMs(timeoutMs)
{
}

void ClientHandOff::send(const QString &address)
{
    // Trimming serves only this test; a non-blank address is sent exactly as given.
    const bool blank = address.trimmed().isEmpty();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kWareLoftDbusService), QLatin1String(kWareLoftDbusPath), QLatin1String(kWareLoftDbusInterface),
        blank ? QStringLiteral("newInstence") : QStringLiteral("openBusinessUri"));
    if (!blank)
        call << address;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, call](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        // No reply values are expected, so only an error, a time-out included, counts as not
        // delivered.
        const QDBusPendingReply<> reply = *done;
        if (reply.isError()) {
            qCWarning(logMain()) << "Hand-off to the running client failed:" << call.member()
                                 << reply.error().name() << reply.error().message();
        }
        Q_EMIT finished(!reply.isError());
    });
}
