#pragma once

#include "common/storeservice.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// The package daemon's records of its operations and of its install history,
// one JSON object text per reply entry. Sizes are read as 64-bit values.

// An operation the daemon is running, or was running when it stopped.
struct PackageOperation
{
    QString packagename; // package key
    QString pkgVer;
    QString operation;   // "pending", "download", "crashpause", "downloaderror", ...
    QString name;
    QString icon_url;
    QString downloadLink;
    qint64 totalSize = 0;      // from a decimal string
    qint64 downloadedSize = 0; // from a decimal string
    qint64 packageSize = 0;    // from a whole JSON number
    QString sh256;
    int packagemode = 0;
    int isSpecificPkg = 0;
    int pkgInstallMode = 1;
    QString channelId;
    QString channelData;

    // Sets the fields whose keys the object holds; the others keep their values.
    void fromJsonObject(const QJsonObject &obj);
    // Reads one JSON object text. A blank text changes nothing; anything
    // else that is not an object logs a warning and changes nothing.
    void parseJsonByteArray(const QByteArray &data);
};

// One past download or installation from the daemon's history.
struct HistoryInstalledPackageInfo
{
    QString packageName;
    QString packageVersion;
    QString packagePath;
    QString operation;
    QString time;
    QString content;
    QString result;
    QString appName;
    QString iconUrl;
    QString downloadLink;
    qint64 appSize = 0;     // a JSON number or a decimal string
    qint64 packageSize = 0; // a JSON number or a decimal string
    QString sh256;
    int packageMode = 0;
    int isSpecificPkg = 0;
    int pkgInstallMode = 1;
    QString channelId;
    QString channelData;
    QMap<QString, StoreService::_ChannelPkg> channelPkgMap; // parsed from channelData

    // As PackageOperation; "channelData", when present, also replaces channelPkgMap.
    void fromJsonObject(const QJsonObject &obj);
    void parseJsonByteArray(const QByteArray &data);
};

Q_DECLARE_METATYPE(PackageOperation)
Q_DECLARE_METATYPE(HistoryInstalledPackageInfo)

// Registers "PackageOperation" and "QList<HistoryInstalledPackageInfo>" for
// queued signals. Safe to call more than once, from any thread.
void registerOperationRecordMetaTypes();
