#pragma once

#include "dbus/lockservice.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QDBusInterface;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// The plug-in's worker on the host's thread: the daily update notice, the
// package-operation notices of this session's user and the report of the
// desktop's proxy environment to the package daemon. Nothing here waits for
// the package daemon or the notification service: their answers come
// through the host's event loop.
class WareloftDaemonInterface : public QObject
{
    Q_OBJECT

public:
    // The one notifier, made on first call.
    static WareloftDaemonInterface *instance();
    // Cuts every connection at once and schedules the notifier's deletion;
    // the next instance() makes a new one.
    static void release();

    ~WareloftDaemonInterface() override;

    // The fixed source the update notice names when it starts the client.
    static const char kSourceId[];
    static const char kUpdatesLink[];

private Q_SLOTS:
    void slotDConfigValueChanged(const QString &appId, const QString &name, const QString &subpath,
                                 const QString &key, const QVariant &value);
    void slotLocalAppsUpgradeNotify(const QStringList &infos);
    void slotSystemNotificationSent(const QString &noticeJsonStr);
    void slotSystemProxyEnvironmentChanged();
    void slotUserChanged(const QString &userName);
    void slotDaemonOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);

private:
    explicit WareloftDaemonInterface(QObject *parent = nullptr);

    void initConnections();
    void initDBusConnections();
    void disconnectAll();

    // Update notices: one decision at a time, each step answered through the event loop.
    void startUpdateDecision(const QStringList &infos);
    void getLocalUpgradeCheckStatus(const QStringList &infos);
    void readNotifyTime(const QStringList &infos);
    void decideUpdateNotice(const QStringList &infos, const QString &storedDate);
    void callNotify(const QString &summary, const QString &body, const QString &link, const QString &sourceId);
    void writeNotifyTime();
    void finishUpdateDecision();

    // Package-operation notices.
    void callPkgOpNotify(int opt, const QString &appName, const QString &packageName);

    // Proxy reports.
    void reportSystemProxyEnvironment(const QVariantMap &environment);
    void getLogName();
    static bool checkDBusServiceAvailable(const QString &service, bool systemBus);

    QDBusInterface *m_daemonInterface = nullptr;
    QString m_logName;
    bool m_isCommunityEdition = false;
    bool m_isWayland = false;
    QStringList m_appsIgnoreUpdates;
    // The environment the daemon last accepted; empty until it has.
    QVariantMap m_proxyEnvironment;
    // The newest environment sent; under way while reports are.
    QVariantMap m_sentEnvironment;

    // The ignore list by package name (the text before ":").
    QSet<QString> m_ignoredNames;
    bool m_updateDecisionRunning = false;
    bool m_hasPendingInfos = false;
    QStringList m_pendingInfos;
    LockServiceNames m_lock;
    QDBusServiceWatcher *m_daemonWatcher = nullptr;
    // Reports sent and not yet answered; the owner of the daemon's name now,
    // and the one that accepted the last report.
    int m_reportsInFlight = 0;
    QString m_daemonOwner;
    QString m_reportedOwner;

    static WareloftDaemonInterface *m_wareloftDaemon;
};
