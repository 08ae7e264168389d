#pragma once

#include "common/storeservice.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class WareloftDaemonProxy;

// The few package daemon questions whose answer the client needs at once,
// and the daemon's two upgrade notices. Also forwards the install requests
// of the application entries to the command sender, after a parent's
// approval when the entry asks for one, and announces each download once per
// operation. Reached through CSingleton<DbusMessageManager> (instence()); the
// process never deletes it.
//
// The questions come in two forms: a blocking one, which waits for the
// answer with the time limit below and is meant for worker threads and
// tests, and an asynchronous one for the GUI thread, which never waits.
//
// Everything here runs on the GUI thread; the manager has no lock of its own.
class DbusMessageManager : public QObject
{
    Q_OBJECT
public:
    // Created on the first call; never deleted before the process ends.
    static DbusMessageManager *instence();
    explicit DbusMessageManager(QObject *parent = nullptr);
    ~DbusMessageManager() override;

    // The desktop files of an installed package ("GetPackageDesktopFile");
    // empty when the reply carries none or is an error.
    QStringList getInstalledAppDesktopFilePath(QString key);
    // The same question without waiting: `done` runs once, from the event
    // loop, with the files (empty on an error), and not at all when
    // `context` is gone by then.
    void requestInstalledAppDesktopFiles(const QString &key, QObject *context,
                                         std::function<void(const QStringList &desktops)> done);

    // The details of a package right after its install ("GetLocalPackageInfo"),
    // recorded in the state store under the key the answer names: 1 the
    // package has desktop files, 0 it has none (it goes on the hub's
    // cannot-open list), -1 the answer cannot be read (nothing stored).
    // The install of `key` has ended, so its download may be announced again.
    int getLocalPackageInfoByPackageName(QString key);
    // The same question without waiting: `done` runs once, from the event
    // loop of `context`'s thread, with the same answer (1, 0 or -1), and not
    // at all when `context` is gone by then.
    void requestLocalPackageInfo(const QString &key, QObject *context, std::function<void(int answer)> done);
    // Records the desktop files such an answer names; without any the
    // package goes on the hub's cannot-open list with its size, and the
    // answer is false.
    bool recordDesktopFiles(const QString &key, const QStringList &desktops, qint64 size);

    // Whether the daemon installs quillon packages; `refresh` asks the daemon
    // (an unreadable property counts as false), else the stored answer.
    bool getIsQuillonSupported(bool refresh);

    // Announces the download of the record's package (appDownloadClicked,
    // state 1) unless it is announced already for a running operation.
    void addInstallingAppInfoMapItem(StoreService::_AppBriefInfo app);
    // The package's operation has ended (completed, failed, removed,
    // cancelled or refused); its next download is announced again.
    void removeInstallingAppInfoMapItem(const QString &key);
    bool isInstallingAppInfoMapItem(const QString &key) const;

    // Reads one entry of the daemon's updatable list into `updatable`:
    // installed packages only, and on a Wayland session only those that run
    // there; marks the package 12 in the hub when nothing runs for it.
    void parseUpdateableAppInfoData(const QByteArray &data, QMap<QString, StoreService::_AppBriefInfo> &updatable);

    // Time limit of the blocking calls and the property read; -1 (the
    // default) is the bus library's own.
    void setCallTimeoutMs(int ms);
    int callTimeoutMs() const { return m_callTimeoutMs; }

    // A parent's approval of an install, asked without blocking; `done` runs
    // once from the event loop. By default the parental-control agent's.
    using ApprovalDone = std::function<void(bool approved)>;
    using ApprovalRequest = std::function<void(const StoreService::_AppBriefInfo &app, QObject *context,
                                               ApprovalDone done)>;
    void setInstallApprovalRequest(ApprovalRequest request);

public Q_SLOTS:
    // "sigLocalAppsUpgradeNotify": one JSON record per updatable package.
    void onReceiveLocalPackageUpgradeSig(QStringList infos);
    // "sigWareloftUpgradeNotify": a newer version of the client itself.
    void onReceiveWareloftUpgradeSig(QString info);
    // Sends the install; with `isNeedCheckChildrenGuard` only once a parent
    // has approved it. A refusal ends the operation.
    void onInstallApp(StoreService::_AppBriefInfo app, bool isNeedCheckChildrenGuard);

private:
    WareloftDaemonProxy &daemon();
    // False, with a warning, for an error reply or a time-out.
    template <typename Reply>
    static bool answered(const char *method, const Reply &reply);
    // Records the "GetLocalPackageInfo" answer of `key`: 1, 0 or -1 as above.
    int storeLocalPackageInfo(const QString &key, const QString &text);
    void installRefused(const StoreService::_AppBriefInfo &app);

    QMap<QString, StoreService::_AppBriefInfo> m_installingAppInfoMap;
    std::unique_ptr<WareloftDaemonProxy> m_daemon;
    int m_callTimeoutMs = -1;
    ApprovalRequest m_approvalRequest;
};
