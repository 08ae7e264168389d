#include "common/storeservice.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/storeservice_comment.h"
#include "common/storeenums.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace StoreService {

using JsonFields::read;

void _ChannelPkg::fromJsonObject(const QJsonObject &obj)
{
    read(obj, QLatin1String("pkgVer"), pkgVer);
    read(obj, QLatin1String("pkgChannel"), pkgChannel);
    read(obj, QLatin1String("pkgDlUrl"), pkgDlUrl);
    read(obj, QLatin1String("pkgSize"), pkgSize);
    read(obj, QLatin1String("pkgSha256"), pkgSha256);
}

QMap<QString, _ChannelPkg> _ChannelPkg::parseChannelPkgJsonStr(const QString &text)
{
    QMap<QString, _ChannelPkg> channels;
    if (text.trimmed().isEmpty())
        return channels;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(logMain()) << "Parse ChannelPkgJsonStr failed:" << error.errorString() << text;
        return channels;
    }

    const QJsonArray elements = document.array();
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        _ChannelPkg pkg;
        pkg.fromJsonObject(element.toObject());
        channels.insert(pkg.pkgChannel, pkg);
    }
    return channels;
}

bool _ChannelPkg::operator==(const _ChannelPkg &other) const
{
    return pkgVer == other.pkgVer
        && pkgChannel == other.pkgChannel
        && pkgDlUrl == other.pkgDlUrl
        && pkgSize == other.pkgSize
        && pkgSha256 == other.pkgSha256;
}

_AppBriefInfo::_AppBriefInfo(const QJsonObject &obj)
{
    fromJsonObject(obj);
}

void _AppBriefInfo::fromJsonObject(const QJsonObject &obj)
{
    read(obj, QLatin1String("number"), number);
    read(obj, QLatin1String("id"), id);
    read(obj, QLatin1String("uri"), uri);
    read(obj, QLatin1String("appid"), appid);
    read(obj, QLatin1String("file_size"), file_size);
    read(obj, QLatin1String("package_name"), package_name);
    read(obj, QLatin1String("package_version"), package_version);
    read(obj, QLatin1String("app_package_url"), app_package_url);
    read(obj, QLatin1String("name"), name);
    read(obj, QLatin1String("brief_info"), brief_info);
    read(obj, QLatin1String("update_desc"), update_desc);
    read(obj, QLatin1String("icon_url"), icon_url);
    read(obj, QLatin1String("copywriting"), copywriting);
    read(obj, QLatin1String("category_id"), category_id);
    read(obj, QLatin1String("category_name"), category_name);
    read(obj, QLatin1String("enable_mul_select"), enable_mul_select);
    read(obj, QLatin1String("is_forced_update"), is_forced_update);
    read(obj, QLatin1String("sha256"), sha256);
    read(obj, QLatin1String("package_mode"), package_mode);
    read(obj, QLatin1String("isSpecificPkg"), isSpecificPkg);
    read(obj, QLatin1String("pkgInstallMode"), pkgInstallMode);
    read(obj, QLatin1String("supportWayland"), supportWayland);

    // Always replaced, so a record never keeps variants of an older reply.
    channelPkgs = JsonFields::toText(obj.value(QLatin1String("channelPkgs")));
    channelPkgMap = _ChannelPkg::parseChannelPkgJsonStr(channelPkgs);

    if (!package_name.isEmpty() && !package_name.contains(QLatin1Char(':')))
        package_name = packageKey(package_name, pkgInstallMode);

    read(obj, QLatin1String("channelId"), channelId);
    read(obj, QLatin1String("downCount"), downCount);
    read(obj, QLatin1String("updateDate"), updateDate);
    read(obj, QLatin1String("score"), score);
    read(obj, QLatin1String("inAppPayment"), inAppPayment);
    read(obj, QLatin1String("installedTime"), installedTime);
    read(obj, QLatin1String("appType"), appType);
}

void _AppBriefInfo::parseJsonByteArray(const QByteArray &data)
{
    if (data.trimmed().isEmpty())
        return;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse AppBriefInfo failed:" << error.errorString() << data;
        return;
    }
    fromJsonObject(document.object());
}

QString _AppBriefInfo::toJsonString() const
{
    QJsonObject obj;
    obj.insert(QLatin1String("id"), id);
    obj.insert(QLatin1String("uri"), uri);
    obj.insert(QLatin1String("appid"), appid);
    obj.insert(QLatin1String("file_size"), file_size);
    obj.insert(QLatin1String("package_name"), package_name);
    obj.insert(QLatin1String("package_version"), package_version);
    obj.insert(QLatin1String("app_package_url"), app_package_url);
    obj.insert(QLatin1String("name"), name);
    obj.insert(QLatin1String("brief_info"), brief_info);
    obj.insert(QLatin1String("update_desc"), update_desc);
    obj.insert(QLatin1String("icon_url"), icon_url);
    obj.insert(QLatin1String("copywriting"), copywriting);
    obj.insert(QLatin1String("category_id"), category_id);
    obj.insert(QLatin1String("category_name"), category_name);
    obj.insert(QLatin1String("enable_mul_select"), enable_mul_select);
    obj.insert(QLatin1String("is_forced_update"), is_forced_update);
    obj.insert(QLatin1String("sha256"), sha256);
    obj.insert(QLatin1String("package_mode"), package_mode);
    obj.insert(QLatin1String("isSpecificPkg"), isSpecificPkg);
    obj.insert(QLatin1String("pkgInstallMode"), pkgInstallMode);
    obj.insert(QLatin1String("supportWayland"), supportWayland);
    obj.insert(QLatin1String("channelPkgs"), channelPkgs);
    obj.insert(QLatin1String("channelId"), channelId);
    obj.insert(QLatin1String("downCount"), downCount);
    obj.insert(QLatin1String("updateDate"), updateDate);
    obj.insert(QLatin1String("score"), score);
    obj.insert(QLatin1String("inAppPayment"), inAppPayment);
    obj.insert(QLatin1String("appType"), appType);
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

bool _AppBriefInfo::operator==(const _AppBriefInfo &other) const
{
    return number == other.number
        && id == other.id
        && uri == other.uri
        && appid == other.appid
        && file_size == other.file_size
        && package_name == other.package_name
        && package_version == other.package_version
        && app_package_url == other.app_package_url
        && name == other.name
        && brief_info == other.brief_info
        && update_desc == other.update_desc
        && icon_url == other.icon_url
        && copywriting == other.copywriting
        && category_id == other.category_id
        && category_name == other.category_name
        && enable_mul_select == other.enable_mul_select
        && is_forced_update == other.is_forced_update
        && sha256 == other.sha256
        && package_mode == other.package_mode
        && isSpecificPkg == other.isSpecificPkg
        && pkgInstallMode == other.pkgInstallMode
        && supportWayland == other.supportWayland
        && channelPkgs == other.channelPkgs
        && channelId == other.channelId
        && downCount == other.downCount
        && updateDate == other.updateDate
        && score == other.score
        && inAppPayment == other.inAppPayment
        && installedTime == other.installedTime
        && appType == other.appType;
}

QString _LocalAppBriefInfo::desktopFilePath() const
{
    const qsizetype open = desktopKey.indexOf(QLatin1Char('['));
    if (open < 0)
        return {};
    const qsizetype next = desktopKey.indexOf(QLatin1Char('['), open + 1);
    QString path = desktopKey.mid(open + 1, next < 0 ? -1 : next - open - 1);
    path.remove(QLatin1Char(']'));
    return path.trimmed();
}

bool _LocalAppBriefInfo::operator==(const _LocalAppBriefInfo &other) const
{
    // The same moment, whatever time zone each side carries.
    const bool sameTime = installTime.isValid() == other.installTime.isValid()
        && (!installTime.isValid()
            || installTime.toMSecsSinceEpoch() == other.installTime.toMSecsSinceEpoch());
    return _AppBriefInfo::operator==(other)
        && desktopKey == other.desktopKey
        && iconName == other.iconName
        && installedSize == other.installedSize
        && sameTime;
}

QString packageKey(const QString &name, int pkgInstallMode)
{
    return QStringLiteral("%1:%2").arg(name).arg(pkgInstallMode);
}

void registerMetaTypes()
{
    qRegisterMetaType<AppBriefInfo>("StoreService::AppBriefInfo");
    qRegisterMetaType<AppBriefInfo>("AppBriefInfo");
    qRegisterMetaType<QList<AppBriefInfo>>("QList<StoreService::AppBriefInfo>");
    qRegisterMetaType<QList<AppBriefInfo>>("QList<AppBriefInfo>");
    qRegisterMetaType<QMap<QString, AppBriefInfo>>("QMap<QString,StoreService::AppBriefInfo>");
    qRegisterMetaType<QMap<QString, AppBriefInfo>>("QMap<QString,AppBriefInfo>");

    qRegisterMetaType<LocalAppBriefInfo>("StoreService::LocalAppBriefInfo");
    qRegisterMetaType<QList<LocalAppBriefInfo>>("QList<StoreService::LocalAppBriefInfo>");
    qRegisterMetaType<QMap<QString, LocalAppBriefInfo>>("QMap<QString,StoreService::LocalAppBriefInfo>");
    qRegisterMetaType<QMap<QString, QList<LocalAppBriefInfo>>>(
        "QMap<QString,QList<StoreService::LocalAppBriefInfo>>");

    qRegisterMetaType<EnjoyWineInfo>("StoreService::EnjoyWineInfo");
    registerPageMetaTypes();
    registerCommentMetaTypes();

    qRegisterMetaType<EmDownloadState>("EmDownloadState");
    qRegisterMetaType<PackageMode>("PackageMode");
    qRegisterMetaType<PkgInstallMode>("PkgInstallMode");
}

} // namespace StoreService
