#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Rvk {
namespace Core {
namespace DUtil {

// One desktop notice, built step by step and posted with "Notify" of the
// desktop's notification service ("org.freedesktop.Notifications" at
// "/org/freedesktop/Notifications"):
//   DNotifySender(summary).appName(a).appIcon(i).appBody(b).timeOut(3000).call();
// Every step returns a new value. The notice goes to the session bus unless
// another connection is given; the service's reply (the notice's id, "u") is
// in the pending call, which nobody has to wait for.
class DNotifySender
{
public:
    explicit DNotifySender(const QString &summary);

    DNotifySender appName(const QString &name) const;
    DNotifySender appIcon(const QString &icon) const;
    // Services that read markup in bodies do so here: escape outside text.
    DNotifySender appBody(const QString &body) const;
    DNotifySender replaceId(uint id) const;
    // Pairs of action key and label.
    DNotifySender actions(const QStringList &actions) const;
    DNotifySender hints(const QVariantMap &hints) const;
    // Milliseconds; -1 leaves it to the service.
    DNotifySender timeOut(int milliseconds) const;
    DNotifySender bus(const QDBusConnection &bus) const;

    QString summary() const { return m_summary; }
    QString body() const { return m_body; }

    QDBusPendingCall call() const;

private:
    QDBusConnection m_bus;
    QString m_summary;
    QString m_appName;
    QString m_icon;
    QString m_body;
    uint m_replaceId = 0;
    QStringList m_actions;
    QVariantMap m_hints;
    int m_timeOut = -1;
};

} // namespace DUtil
} // namespace Core
} // namespace Rvk
