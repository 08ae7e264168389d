#pragma once

#include "common/storeservice.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

// The local package state store: what the package daemon has told the
// client about this machine. Reached through CSingleton<DBussMessageStorer>.
//
// Locking: every map has a mutex of its own, held for the whole of each
// operation on it; the hardware description has one more. No operation
// holds two of them and none calls out while holding one, so a caller that
// holds the status hub's lock may use any operation here. Getters return
// copies.
class DBussMessageStorer : public QObject
{
    Q_OBJECT
public:
    explicit DBussMessageStorer(QObject *parent = nullptr);

    // Installed version per package key.
    QMap<QString, QString> getLocalPackageVersionMap() const;
    void addLocalPackageVersionMapItem(const QString &key, const QString &version);

    // Catalogue record of each installed store application, per package key.
    QMap<QString, StoreService::_AppBriefInfo> getOnTheShelvesAppMap() const;
    void addOnTheShelvesAppMapItem(const QString &key, const StoreService::_AppBriefInfo &app);

    // The daemon's hardware description: the processor, board and graphics
    // objects as compact JSON texts, and the hard-drive serial.
    QString getCpuInfoJson() const;
    QString getBoardInfoJson() const;
    QString getGpuInfoJson() const;
    QString getHardDriveSN() const;
    void setHardDriveSN(const QString &serial);

    // Whether the hardware description has been stored. Setting it false
    // lets the next description in.
    bool getbIsCpuAndBoardInfoReceived() const;
    void setbIsCpuAndBoardInfoReceived(bool received);

    // Stores the description and marks it received in one step, unless one
    // was received already. True for the one caller whose description was
    // stored; when two threads race, exactly one wins.
    bool storeHardwareDescriptionOnce(const QString &cpuJson, const QString &boardJson, const QString &gpuJson,
                                      const QString &hardDriveSN);

private:
    mutable QMutex m_localPackageVersionMutex;
    QMap<QString, QString> m_localPackageVersionMap;

    mutable QMutex m_onTheShelvesAppMutex;
    QMap<QString, StoreService::_AppBriefInfo> m_onTheShelvesAppMap;

    mutable QMutex m_hardwareMutex;
    QString m_cpuInfoJson;
    QString m_boardInfoJson;
    QString m_gpuInfoJson;
    QString m_hardDriveSN;
    bool m_bIsCpuAndBoardInfoReceived = false;
};
