#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// The records every part of the client passes around by value.
namespace StoreService {

// One variant of a package offered on one channel.
struct _ChannelPkg
{
    QString pkgVer;
    QString pkgChannel;
    QString pkgDlUrl;
    qint64 pkgSize = 0;
    QString pkgSha256;

    // Sets the fields whose keys the object holds.
    void fromJsonObject(const QJsonObject &obj);

    // A JSON array text to a map keyed by channel; later elements of the
    // same channel win, non-objects are skipped, bad text gives an empty map.
    static QMap<QString, _ChannelPkg> parseChannelPkgJsonStr(const QString &text);

    bool operator==(const _ChannelPkg &other) const;
};
typedef _ChannelPkg ChannelPkg;

// The one description of an application. The same JSON form is read from the
// store server and the package daemon and written into install commands.
struct _AppBriefInfo
{
    _AppBriefInfo() = default;
    explicit _AppBriefInfo(const QJsonObject &obj);

    int number = -1;
    QString id;
    QString uri;
    int appid = -1;
    qint64 file_size = 0;
    QString package_name; // the package key once read from JSON
    QString package_version;
    QString app_package_url;
    QString name;
    QString brief_info;
    QString update_desc;
    QString icon_url;
    QString copywriting;
    int category_id = -1;
    QString category_name;
    int enable_mul_select = -1;
    int is_forced_update = 1;
    QString sha256;
    int package_mode = 0;   // PackageMode
    int isSpecificPkg = 0;
    int pkgInstallMode = 1; // PkgInstallMode
    int supportWayland = 0;
    QString channelPkgs;    // JSON text of the channel variants, verbatim
    QMap<QString, _ChannelPkg> channelPkgMap;
    QString channelId;
    qint64 downCount = 0;
    QString updateDate;
    QString score;
    int inAppPayment = 0;
    QString installedTime;
    int appType = 1;

    // Overwrites the fields whose keys the object holds; "channelPkgs" is
    // always read, and the package name becomes the package key.
    void fromJsonObject(const QJsonObject &obj);

    // Reads one JSON object text; anything else logs a warning and leaves
    // the record as it was.
    void parseJsonByteArray(const QByteArray &data);

    // Compact JSON text, as sent to the package daemon.
    QString toJsonString() const;

    // Every field but the parsed channel map.
    bool operator==(const _AppBriefInfo &other) const;
    bool operator!=(const _AppBriefInfo &other) const { return !(*this == other); }
};
typedef _AppBriefInfo AppBriefInfo;

// The description of the Windows compatibility engine the server returns.
struct _EnjoyWineInfo
{
    bool displayEnjoyWineButton = false;
    QString enjoyWineVersion;
    _AppBriefInfo appBriefInfo;
};
typedef _EnjoyWineInfo EnjoyWineInfo;

// One launcher entry of an installed application.
struct _LocalAppBriefInfo : public _AppBriefInfo
{
    _LocalAppBriefInfo() = default;
    explicit _LocalAppBriefInfo(const _AppBriefInfo &app) : _AppBriefInfo(app) {}

    QString desktopKey;   // "<package key>[<desktop file>]"
    QString iconName;
    qint64 installedSize = 0;
    QDateTime installTime; // day precision; null when unknown

    // The desktop file that desktopKey names: the text after its first "[" up to the
    // next "[" or the end, every "]" removed, trimmed. Empty without a "[" or for "<key>[]".
    QString desktopFilePath() const;

    bool operator==(const _LocalAppBriefInfo &other) const;
    bool operator!=(const _LocalAppBriefInfo &other) const { return !(*this == other); }
};
typedef _LocalAppBriefInfo LocalAppBriefInfo;

// "%1:%2" of a package name and its package format.
QString packageKey(const QString &name, int pkgInstallMode);

// Registers the records, and the lists and maps of them that queued signals
// carry, with the meta-type system under their typedef names (also the bare
// "AppBriefInfo"), together with the page, card and comment records.
// Safe to call more than once, from any thread.
void registerMetaTypes();

} // namespace StoreService

Q_DECLARE_METATYPE(StoreService::AppBriefInfo)
Q_DECLARE_METATYPE(StoreService::LocalAppBriefInfo)
Q_DECLARE_METATYPE(StoreService::EnjoyWineInfo)

// The page and card records build on the application record.
#include "common/storeservice_page.h"
