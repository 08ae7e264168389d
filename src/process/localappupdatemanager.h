#pragma once

#include "common/storeservice.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The updatable applications as the updates page and the left navigation
// menu see them: a copy of the state store's updatable map and the list of
// package keys whose updates the user ignores (DConfig "appsIgnoreUpdates"
// of the client's configuration). Ignored packages stay in the map but are
// not counted. GUI thread only; one instance, CSingleton<LocalAppUpdateManager>
// behind instance(), deleted by the application at quit (instance() is null
// afterwards).
class LocalAppUpdateManager : public QObject
{
    Q_OBJECT
public:
    static LocalAppUpdateManager *instance();

    explicit LocalAppUpdateManager(QObject *parent = nullptr);
    ~LocalAppUpdateManager() override;

    // Asks the daemon to look for upgrades; the store's new updatable map
    // then refreshes this list.
    void checkAppUpgrade();
    // Ignored packages included.
    QMap<QString, StoreService::_AppBriefInfo> getUpdatableAppBriefInfoMap() const;
    QStringList getIgnoredUpdatesPackageNames() const;
    // In key order, without the ignored packages (exact key comparison).
    QList<StoreService::_AppBriefInfo> getWithoutIgnoredUpdatesAppBriefInfoVector();

public Q_SLOTS:
    // Both re-read the store's updatable map; their arguments are not used.
    void slotUpdatableAppCountChanged(int count);
    void slotLocalUpgradeCheckStatusReceived(bool isLocalUpgradeCheckRunning);
    void slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                                 const QVariant &value);
    void slotRemoveFinished(const QString &packageName);

Q_SIGNALS:
    // The number of updates that are not ignored.
    void sigUpdatableAppCountChanged(int count);
    void sigIgnoredUpdatesPackageNamesChanged(QStringList packageNames);

private:
    void initConnections();
    void refresh();
    int updateCount();

    QMap<QString, StoreService::_AppBriefInfo> m_updatableAppMap;
    QStringList m_ignoredUpdatesPackageNames;
};
