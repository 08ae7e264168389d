#pragma once

#include "virtualstandin.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>

// The stand-in notification service: "org.freedesktop.Notifications" at
// "/org/freedesktop/Notifications". Every "Notify" is recorded as it arrived
// and answered with a new id; a test invokes a notice's action through the
// test control.
class Notifications : public VirtualStandin
{
    Q_OBJECT

public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";
    static constexpr const char *kInterface = "org.freedesktop.Notifications";

    explicit Notifications(const QDBusConnection &bus, QObject *parent = nullptr);
    ~Notifications() override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QString configure(const QString &key, const QVariant &value);
    void reset();

    uint m_nextId = 1;
    // The actions each posted notice offered (key, label, key, label, ...).
    QHash<uint, QStringList> m_actions;
};
