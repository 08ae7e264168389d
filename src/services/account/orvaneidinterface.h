#pragma once

#include <QDBusAbstractInterface>
#include <QDBusContext>
#include <QStringList>
#include <QVariantMap>

// The system account daemon on the session bus ("com.orvane.orvaneid" at
// "/com/orvane/orvaneid"): the desktop user's profile and its changes. A
// change is taken only from the current owner of the daemon's name.
class OrvaneIDInterface : public QDBusAbstractInterface, protected QDBusContext
{
    Q_OBJECT
public:
    explicit OrvaneIDInterface(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // The "UserInfo" property, read now; empty when the daemon cannot be reached.
    QVariantMap userInfo() const;

public Q_SLOTS:
    // Signs the desktop user out; the answer is not awaited.
    void Logout();

Q_SIGNALS:
    void UserInfoChanged(QVariantMap info);

private Q_SLOTS:
    void slotPropertiesChanged(const QString &interface, const QVariantMap &properties, const QStringList &invalidated);
};
