/*
 * Turns application records from JSON into structs and back, compares them, and registers them
 * with Qt's meta-type system. Reading goes through static tables that pair a JSON key with a
 * member. An application record then gets two derived values: the channel map, parsed from the
 * channel text, and the package key, made from name and format. Both work on fields the table read
 * has just filled, so they must come after it. Writing and comparing use their own hand-kept
 * lists, so a new field has to be considered in the table, in toJsonString and in operator==.
 */
#include "common/storeservice.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/storeservice_comment.h"
#include "common/storeenums.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringBuilder>

namespace StoreService {


namespace {

// Built on the first call and shared by later ones. The member pointers let one generic reader
// fill text and number fields alike.
const JsonFields::FieldTable<_ChannelPkg> &channelFields()
{
    static const JsonFields::FieldTable<_ChannelPkg> fields = {
        {QLatin1String("pkgVer"), &_ChannelPkg::pkgVer},
        {QLatin1String("pkgChannel"), &_ChannelPkg::pkgChannel},
        {QLatin1String("pkgDlUrl"), &_ChannelPkg::pkgDlUrl},
        {QLatin1String("pkgSize"), &_ChannelPkg::pkgSize},
        {QLatin1String("pkgSha256"), &_ChannelPkg::pkgSha256},
    };
    return fields;
}

} // namespace

void _ChannelPkg::fromJsonObject(const QJsonObject &obj)
{
    channelFields().read(obj, *this);
}

QMap<QString, _ChannelPkg> _ChannelPkg::parseChannelPkgJsonStr(const QString &text)
{
    QMap<QString, _ChannelPkg> channels;
    // Blank text counts as "no variants" and returns before the parser could report it as an
    // error, which keeps the log quiet.
    if (text.trimmed().isEmpty())
        return channels;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON that is not an array, such as {}, is refused here too; the warning then carries
    // the parser's no-error text, and the cut input shows the cause.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(logMain()) << "Parse ChannelPkgJsonStr failed:" << error.errorString() << LogText::cut(text);
        return channels;
    }

    const QJsonArray elements = document.array();
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        // A fresh record for each element: a key missing in one element leaves the default, not
        // the value of the element before it.
        _ChannelPkg pkg;
        pkg.fromJsonObject(element.toObject());
        // insert replaces an entry with the same key. Elements without "pkgChannel" all fall under
        // the empty key, so the last of them is the one that stays.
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

// Starts from the member defaults, so a key missing in the object leaves, for example, appid at -1
// and pkgInstallMode at 1.
_AppBriefInfo::_AppBriefInfo(const QJsonObject &obj)
{
    fromJsonObject(obj);
}

namespace {

// channelPkgMap has no row because it is derived: fromJsonObject rebuilds it from the channelPkgs
// text after this table has been read.
const JsonFields::FieldTable<_AppBriefInfo> &appFields()
{
    static const JsonFields::FieldTable<_AppBriefInfo> fields = {
        {QLatin1String("number"), &_AppBriefInfo::number},
        {QLatin1String("id"), &_AppBriefInfo::id},
        {QLatin1String("uri"), &_AppBriefInfo::uri},
        {QLatin1String("appid"), &_AppBriefInfo::appid},
        {QLatin1String("file_size"), &_AppBriefInfo::file_size},
        {QLatin1String("package_name"), &_AppBriefInfo::package_name},
        {QLatin1String("package_version"), &_AppBriefInfo::package_version},
        {QLatin1String("app_package_url"), &_AppBriefInfo::app_package_url},
        {QLatin1String("name"), &_AppBriefInfo::name},
        {QLatin1String("brief_info"), &_AppBriefInfo::brief_info},
        {QLatin1String("update_desc"), &_AppBriefInfo::update_desc},
        {QLatin1String("icon_url"), &_AppBriefInfo::icon_url},
        {QLatin1String("copywriting"), &_AppBriefInfo::copywriting},
        {QLatin1String("category_id"), &_AppBriefInfo::category_id},
        {QLatin1String("category_name"), &_AppBriefInfo::category_name},
        {QLatin1String("enable_mul_select"), &_AppBriefInfo::enable_mul_select},
        {QLatin1String("is_forced_update"), &_AppBriefInfo::is_forced_update},
        {QLatin1String("sha256"), &_AppBriefInfo::sha256},
        {QLatin1String("package_mode"), &_AppBriefInfo::package_mode},
        {QLatin1String("isSpecificPkg"), &_AppBriefInfo::isSpecificPkg},
        {QLatin1String("pkgInstallMode"), &_AppBriefInfo::pkgInstallMode},
        {QLatin1String("supportWayland"), &_AppBriefInfo::supportWayland},
        {QLatin1String("channelPkgs"), &_AppBriefInfo::channelPkgs},
        {QLatin1String("channelId"), &_AppBriefInfo::channelId},
        {QLatin1String("downCount"), &_AppBriefInfo::downCount},
        {QLatin1String("updateDate"), &_AppBriefInfo::updateDate},
        {QLatin1String("score"), &_AppBriefInfo::score},
        {QLatin1String("inAppPayment"), &_AppBriefInfo::inAppPayment},
        {QLatin1String("installedTime"), &_AppBriefInfo::installedTime},
        {QLatin1String("appType"), &_AppBriefInfo::appType},
    };
    return fields;
}

} // namespace

void _AppBriefInfo::fromJsonObject(const QJsonObject &obj)
{
    // Always replaced, so a record never keeps variants of an older reply.
    channelPkgs.clear();
    // Fields without a key in the object keep what they held, so reading into a used record merges
    // the new values over the old ones.
    appFields().read(obj, *this);
    // Assigns a whole new map, so variants from an earlier read vanish even when the object has no
    // "channelPkgs".
    channelPkgMap = _ChannelPkg::parseChannelPkgJsonStr(channelPkgs);
    // Needs pkgInstallMode from the read above. With format 2, "demo" becomes "demo:2". A name
    // that already has a colon is taken as a finished key, so text written by toJsonString can be
    // read back without becoming "demo:2:2". An empty name stays empty instead of turning into
    // ":2".
    if (!package_name.isEmpty() && !package_name.contains(QLatin1Char(':')))
        package_name = packageKey(package_name, pkgInstallMode);
}

void _AppBriefInfo::parseJsonByteArray(const QByteArray &data)
{
    // An empty reply is not treated as an error: no warning, and the record stays unchanged.
    if (data.trimmed().isEmpty())
        return;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Checked before fromJsonObject is entered, because that call clears channelPkgs first;
    // refused text must not touch the record.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse AppBriefInfo failed:" << error.errorString() << LogText::cut(data);
        return;
    }
    fromJsonObject(document.object());
}

// Leaves out number and installedTime, which the read table does accept, so they return to their
// defaults when the text is read into a new record. The channel map is not written either; it is
// rebuilt from channelPkgs on reading.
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
    // QJsonObject keeps its keys sorted, so the order of the inserts above does not show in the
    // text.
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

// The channel map follows from channelPkgs, which is compared as text. Two texts that differ just
// in spacing therefore make the records unequal, even if they parse to the same variants.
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
    // For "a:1[x][y]", open is 3 and next is 6, so mid takes 2 characters from index 4, "x]", and
    // the bracket is removed to leave "x". Without a second "[", the length -1 makes mid take
    // everything to the end.
    QString path = desktopKey.mid(open + 1, next < 0 ? -1 : next - open - 1);
    path.remove(QLatin1Char(']'));
    return path.trimmed();
}

// Two unknown install times count as equal, and an unknown one differs from a known one; the
// milliseconds are compared just when both are valid.
bool _LocalAppBriefInfo::operator==(const _LocalAppBriefInfo &other) const
{
    // The same moment, whatever time zone each side carries.
    const bool sameTime = installTime.isValid() == other.installTime.isValid()
        && (!installTime.isValid()
            || installTime.toMSecsSinceEpoch() == other.installTime.toMSecsSinceEpoch());
    // The qualified call compares the inherited fields. A plain == between the two records would
    // pick this operator again and recurse without end.
    return _AppBriefInfo::operator==(other)
        && desktopKey == other.desktopKey
        && iconName == other.iconName
        && installedSize == other.installedSize
        && sameTime;
}

// Appends the suffix without looking at the name, so a caller that may already hold a key has to
// check first, as fromJsonObject does with its colon test.
QString packageKey(const QString &name, int pkgInstallMode)
{
    // Made for every application a page lists: one allocation for the usual formats.
    if (pkgInstallMode >= 0 && pkgInstallMode <= 9)
        return name % QLatin1Char(':') % QLatin1Char(char('0' + pkgInstallMode));
    // Takes the values one digit cannot show: 12 gives "demo:12" and -1 gives "demo:-1".
    return name % QLatin1Char(':') % QString::number(pkgInstallMode);
}

// A type can be looked up by the text a signal's signature uses, so AppBriefInfo and its
// containers are registered both with and without the namespace. The SignalManagerSingleton
// constructor calls this, so the types are known before the hub can emit.
void registerMetaTypes()
{
    qRegisterMetaType<AppBriefInfo>("StoreService::AppBriefInfo");
    qRegisterMetaType<AppBriefInfo>("AppBriefInfo");
    qRegisterMetaType<QList<AppBriefInfo>>("QList<StoreService::AppBriefInfo>");
    qRegisterMetaType<QList<AppBriefInfo>>("QList<AppBriefInfo>");
    // No space after the comma: Qt normalises signatures this way, and a name spelled otherwise
    // would not match.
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

    // Enums need this as well, since the hub's appDownloadClicked carries an EmDownloadState that
    // may be queued between threads.
    qRegisterMetaType<EmDownloadState>("EmDownloadState");
    qRegisterMetaType<PackageMode>("PackageMode");
    qRegisterMetaType<PkgInstallMode>("PkgInstallMode");
}

} // namespace StoreService
