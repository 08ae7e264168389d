#pragma once

#include "common/storeservice.h"
#include "dbus/hardwareinfo.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class SignalManagerSingleton;

// The local package state store: what the package daemon has told the
// client about this machine. Reached through CSingleton<DBussMessageStorer>;
// it lives until the process ends, so its accessor never returns null.
//
// Locking: every map has a mutex of its own, held for the whole of each
// operation on it; the hardware description has one more. No operation
// holds two of them and none calls out (to the status hub, or a signal)
// while holding one, so a caller that holds the status hub's lock may use
// any operation here. Getters return copies (implicitly shared).
//
// The pre-installed map, the compulsory id list, the client's own package
// record and the Wine auto-start names are unlocked: GUI thread only.
class DBussMessageStorer : public QObject
{
    Q_OBJECT
public:
    explicit DBussMessageStorer(QObject *parent = nullptr);

    // Installed version per package key.
    QMap<QString, QString> getLocalPackageVersionMap() const;
    QString getLocalPackageVersionMapValue(const QString &key) const;
    void addLocalPackageVersionMapItem(const QString &key, const QString &version);
    void removeLocalPackgeVersionMapItem(const QString &key);
    void clearLocalPackgeVersionMap();

    // Channel id each package was installed from.
    QMap<QString, QString> getLocalPackageChannelMap() const;
    QString getLocalPackageChannelMapValue(const QString &key) const;
    void addLocalPackageChannelMapItem(const QString &key, const QString &channelId);
    void removeLocalPackageChannelMapItem(const QString &key);
    void clearLocalPackageChannelMap();

    // Installed size as decimal text; the value getter reads it as a 64-bit
    // number (0 when absent or not a number).
    QMap<QString, QString> getLocalPackgeSizeMap() const;
    qint64 getLocalPackgeSizeMapValue(const QString &key) const;
    void addLocalPackageSizeMapItem(const QString &key, const QString &size);
    void removeLocalPackgeSizeMapItem(const QString &key);
    void clearLocalPackgeSizeMap();

    // Desktop file paths per package, in the daemon's order.
    QMap<QString, QStringList> getLocalPackageDesktopMap() const;
    QStringList getLocalPackageDesktopMapValue(const QString &key) const;
    QStringList getLocalPackageDesktopKeys() const;
    void addLocalPackageDesktopMap(const QString &key, const QStringList &desktops);
    void removeLocalPackgeDesktopMap(const QString &key);
    void clearLocalPackgeDesktopMap();

    // Catalogue record of the newer version of each updatable package. Every
    // change emits SignalManagerSingleton::updatableAppCount with the new
    // count, after the lock is released, on the calling thread.
    QMap<QString, StoreService::_AppBriefInfo> getUpdatableAppMap() const;
    int getUpdatableAppMapCount() const;
    // Also turns the hub's status of the key into 12 (update available)
    // when nothing runs for it (0, 9, 10 or 13).
    void addUpdateableAppMapItem(const QString &key, const StoreService::_AppBriefInfo &app);
    // Merges `map` in; keys that `map` lacks stay. The hub is not told.
    void setUpdateableAppMap(QMap<QString, StoreService::_AppBriefInfo> &map);
    void removeUpdateableAppMapItem(const QString &key);
    void clearUpdateableAppMap();

    // Launch command to the package keys that offered it, first claim first.
    // True when `key` is the first to offer `command`.
    bool addExecInfoMapItem(const QString &command, const QString &key);
    // Drops `key` from every command; a command nobody offers any more goes.
    void removeExecInfoMapItem(const QString &key);
    QMap<QString, QStringList> getExecInfoMap() const;
    void clearExecInfoMap();

    // Installed size of each installed package without a desktop file.
    QMap<QString, qint64> getNodesktopAppMap() const;
    void addNodesktopAppMapItem(const QString &key, qint64 size);
    void removeNodesktopAppMapItem(const QString &key);
    void clearNodesktopAppMap();

    // Launcher entries the application lists leave out, per package.
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> getNoNeedToShowAppMap() const;
    void addNoNeedToShowAppMapItem(const QString &key, const QList<StoreService::_LocalAppBriefInfo> &entries);
    void removeNoNeedToShowAppMapItem(const QString &key);
    void clearNoNeedToShowAppMap();

    // Catalogue record of each installed store application, per package key.
    QMap<QString, StoreService::_AppBriefInfo> getOnTheShelvesAppMap() const;
    int getOnTheShelvesAppMapCount() const;
    // The key's record, or a default record.
    StoreService::_AppBriefInfo getTargetOnTheShelvesAppInfo(const QString &key) const;
    void addOnTheShelvesAppMapItem(const QString &key, const StoreService::_AppBriefInfo &app);
    void removeOnTheShelvesAppMapItem(const QString &key);
    void clearOnTheShelvesAppMap();
    // Replaces the map with the records of `jsonTexts` (one JSON object each;
    // blank texts skipped, others logged and skipped). Readers see the old
    // map or the new one, never a part of it.
    void resetLocalOnTheShelvesAppInfo(const QStringList &jsonTexts);

    // A removed package: drops the key from all nine maps.
    void removeDataItem(const QString &key);
    // Empties all nine maps (the updatable count is announced as 0).
    void clearAllData();

    // Names of the packages that came with the system (no install mode).
    // A file that cannot be opened leaves the map as it was.
    void loadPreInstalledAppList();
    QMap<QString, QString> getPreInstalledAppPackgeMap() const;

    // Desktop files the launcher treats as compulsory, read from its DConfig.
    void loadCompulsoryAppIdList();
    QStringList getCompulsoryAppIdList() const;

    // The daemon's description of an available version of the client itself.
    void setWareLoftClientInfo(const QString &text);
    StoreService::_AppBriefInfo getWareLoftClientInfo() const;

    // The daemon's hardware description. While a start link's overrides
    // are in force (Utils::isExternalEnvSet), a non-empty "cpu_clip" or
    // "motherboard" replaces the processor's model name or the board's name;
    // the replacement stays in the stored record.
    struct HardwareOverrides
    {
        QString cpuModelName; // empty: no override
        QString boardName;    // empty: no override
    };
    using HardwareOverrideReader = std::function<HardwareOverrides()>;
    // Another source of the overrides, in place of Utils::externalEnv.
    // Called under the hardware lock: the reader must not use this store.
    void setHardwareOverrideReader(HardwareOverrideReader reader);

    CpuInfo getCpuInfo();
    BoardInfo getBoardInfo();
    GpuInfo getGpuInfo() const;
    void setCpuInfo(const CpuInfo &info);
    void setBoardInfo(const BoardInfo &info);
    void setGpuInfo(const GpuInfo &info);
    // The description's objects as the daemon sent them (compact JSON texts).
    QString getCpuInfoJson() const;
    QString getBoardInfoJson() const;
    QString getGpuInfoJson() const;
    QString getHardDriveSN() const;
    void setHardDriveSN(const QString &serial);

    // Whether the hardware description has been stored. Setting it false
    // lets the next description in.
    bool getbIsCpuAndBoardInfoReceived() const;
    void setbIsCpuAndBoardInfoReceived(const bool &received);

    // Stores the description and marks it received in one step, unless one
    // was received already. True for the one caller whose description was
    // stored; when two threads race, exactly one wins.
    bool storeHardwareDescriptionOnce(const QString &cpuJson, const QString &boardJson, const QString &gpuJson,
                                      const QString &hardDriveSN);

    int getIsQSMotherBoard() const;
    void setIsQSMotherBoard(const int &kind);

    void setWineAutoStartPkgNames(const QStringList &names);
    QStringList getWineAutoStartPkgNames() const;

    bool isQuillonSupported() const;
    void setIsQuillonSupported(bool supported);

private:
    void emitUpdatableCount(int count);
    void removeExecInfoKey(const QString &key);
    HardwareOverrides hardwareOverrides() const; // caller holds m_hardwareMutex

    SignalManagerSingleton *m_signalManager = nullptr;

    mutable QMutex m_localPackageVersionMutex;
    QMap<QString, QString> m_localPackageVersionMap;

    mutable QMutex m_localPackageChannelMutex;
    QMap<QString, QString> m_localPackageChannelMap;

    mutable QMutex m_localPackageSizeMutex;
    QMap<QString, QString> m_localPackageSizeMap;

    mutable QMutex m_localPackageDesktopMutex;
    QMap<QString, QStringList> m_localPackageDesktopMap;

    mutable QMutex m_updatableAppMutex;
    QMap<QString, StoreService::_AppBriefInfo> m_updatableAppMap;

    mutable QMutex m_execInfoMutex;
    QMap<QString, QStringList> m_execInfoMap;

    mutable QMutex m_nodesktopAppMutex;
    QMap<QString, qint64> m_nodesktopAppMap;

    mutable QMutex m_noNeedToShowAppMutex;
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> m_noNeedToShowAppMap;

    mutable QMutex m_onTheShelvesAppMutex;
    QMap<QString, StoreService::_AppBriefInfo> m_onTheShelvesAppMap;

    // GUI thread only.
    QMap<QString, QString> m_preInstalledAppPackgeMap;
    QStringList m_compulsoryAppIdList;
    StoreService::_AppBriefInfo m_wareLoftClientInfo;
    QStringList m_wineAutoStartPkgNames;

    mutable QMutex m_hardwareMutex;
    HardwareOverrideReader m_hardwareOverrideReader;
    CpuInfo m_cpuInfo;
    BoardInfo m_boardInfo;
    GpuInfo m_gpuInfo;
    QString m_cpuInfoJson;
    QString m_boardInfoJson;
    QString m_gpuInfoJson;
    QString m_hardDriveSN;
    bool m_bIsCpuAndBoardInfoReceived = false;

    std::atomic<int> m_isQSMotherBoard{0};
    std::atomic<bool> m_isQuillonSupported{false};
};
