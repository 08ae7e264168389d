#include "dbus/dbusmessagestorer.h"

#include <QMutexLocker>

DBussMessageStorer::DBussMessageStorer(QObject *parent)
    : QObject(parent)
{
}

QMap<QString, QString> DBussMessageStorer::getLocalPackageVersionMap() const
{
    QMutexLocker locker(&m_localPackageVersionMutex);
    return m_localPackageVersionMap;
}

void DBussMessageStorer::addLocalPackageVersionMapItem(const QString &key, const QString &version)
{
    QMutexLocker locker(&m_localPackageVersionMutex);
    m_localPackageVersionMap.insert(key, version);
}

QMap<QString, StoreService::_AppBriefInfo> DBussMessageStorer::getOnTheShelvesAppMap() const
{
    QMutexLocker locker(&m_onTheShelvesAppMutex);
    return m_onTheShelvesAppMap;
}

void DBussMessageStorer::addOnTheShelvesAppMapItem(const QString &key, const StoreService::_AppBriefInfo &app)
{
    QMutexLocker locker(&m_onTheShelvesAppMutex);
    m_onTheShelvesAppMap.insert(key, app);
}

QString DBussMessageStorer::getCpuInfoJson() const
{
    QMutexLocker locker(&m_hardwareMutex);
    return m_cpuInfoJson;
}

QString DBussMessageStorer::getBoardInfoJson() const
{
    QMutexLocker locker(&m_hardwareMutex);
    return m_boardInfoJson;
}

QString DBussMessageStorer::getGpuInfoJson() const
{
    QMutexLocker locker(&m_hardwareMutex);
    return m_gpuInfoJson;
}

QString DBussMessageStorer::getHardDriveSN() const
{
    QMutexLocker locker(&m_hardwareMutex);
    return m_hardDriveSN;
}

void DBussMessageStorer::setHardDriveSN(const QString &serial)
{
    QMutexLocker locker(&m_hardwareMutex);
    m_hardDriveSN = serial;
}

bool DBussMessageStorer::getbIsCpuAndBoardInfoReceived() const
{
    QMutexLocker locker(&m_hardwareMutex);
    return m_bIsCpuAndBoardInfoReceived;
}

void DBussMessageStorer::setbIsCpuAndBoardInfoReceived(bool received)
{
    QMutexLocker locker(&m_hardwareMutex);
    m_bIsCpuAndBoardInfoReceived = received;
}

bool DBussMessageStorer::storeHardwareDescriptionOnce(const QString &cpuJson, const QString &boardJson,
                                                      const QString &gpuJson, const QString &hardDriveSN)
{
    // Test and set under one lock: the file reader's pool thread and the
    // daemon's answer may both arrive, and only one description may win.
    QMutexLocker locker(&m_hardwareMutex);
    if (m_bIsCpuAndBoardInfoReceived)
        return false;
    m_cpuInfoJson = cpuJson;
    m_boardInfoJson = boardJson;
    m_gpuInfoJson = gpuJson;
    m_hardDriveSN = hardDriveSN;
    m_bIsCpuAndBoardInfoReceived = true;
    return true;
}
