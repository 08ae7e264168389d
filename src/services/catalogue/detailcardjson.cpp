/*
 * Copies the body of an application-detail card into one detail record. parseDetailsPageData
 * drives the work: the private readers take the plain fields, the channel variants and the tags,
 * while screenshots, bundled applications, rating and recommendations are read in place. Plain
 * fields keep their earlier value when their key is absent, and the lists are appended to without
 * being cleared, so the caller should pass a new record. parseScoreInfo also stands alone for a
 * rating object that arrives outside a detail.
 */
#include "services/catalogue/detailcardjson.h"

#include "common/jsonfields.h"
#include "services/catalogue/sharedjson.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;
using JsonFields::read;

namespace CatalogueJson {

namespace {

// Each key is read on its own, so a body that lacks some of them still fills the rest. The order
// matters in one place only: the package key below needs both the name and the install mode.
void readIdentity(const QJsonObject &datas, StoreService::_DetailsPage_Card &detail)
{
    read(datas, "id"_L1, detail.id);
    read(datas, "appid"_L1, detail.appid);
    read(datas, "package_name"_L1, detail.package_name);
    read(datas, "package_version"_L1, detail.package_version);
    read(datas, "app_package_url"_L1, detail.app_package_url);
    read(datas, "file_size"_L1, detail.file_size);
    read(datas, "category_id"_L1, detail.category_id);
    read(datas, "category_name"_L1, detail.category_name);
    read(datas, "email"_L1, detail.email);
    read(datas, "official_site"_L1, detail.official_site);
    read(datas, "devid"_L1, detail.devid);
    read(datas, "dev_name"_L1, detail.dev_name);
    read(datas, "sha256"_L1, detail.sha256);
    read(datas, "package_mode"_L1, detail.package_mode);
    read(datas, "supportWayland"_L1, detail.supportWayland);
    read(datas, "app_source_label"_L1, detail.app_source_label);
    read(datas, "update_date"_L1, detail.update_date);
    read(datas, "down_count"_L1, detail.down_count);
    read(datas, "name"_L1, detail.name);
    read(datas, "brief_info"_L1, detail.brief_info);
    read(datas, "desc_info"_L1, detail.desc_info);
    read(datas, "update_desc"_L1, detail.update_desc);
    read(datas, "icon_url"_L1, detail.icon_url);
    read(datas, "uri"_L1, detail.uri);
    read(datas, "isSpecificPkg"_L1, detail.isSpecificPkg);
    read(datas, "pkgInstallMode"_L1, detail.pkgInstallMode);

    // Must stay after the reads of package_name and pkgInstallMode, since the key is built from
    // both. A name that already contains a colon counts as a finished key and is kept, so "a:b"
    // stays "a:b"; an empty name stays empty instead of turning into a key without a package.
    if (!detail.package_name.isEmpty() && !detail.package_name.contains(u':'))
        detail.package_name = StoreService::packageKey(detail.package_name, detail.pkgInstallMode);

    read(datas, "is_forced_update"_L1, detail.is_forced_update);
    read(datas, "inAppPayment"_L1, detail.inAppPayment);
    read(datas, "did"_L1, detail.did);
}

void readChannels(const QJsonObject &datas, StoreService::_DetailsPage_Card &detail)
{
    // An absent key leaves both channel fields as they were. A key that is present but holds no
    // array, null included, is read as an empty array, and the text becomes "[]".
    const QJsonValue channels = datas.value("channelPkgs"_L1);
    if (channels.isUndefined())
        return;
    // Kept in QJsonDocument's compact form: one small array per detail.
    detail.channelPkgs = QString::fromUtf8(QJsonDocument(channels.toArray()).toJson(QJsonDocument::Compact));
    // Parsed from the text stored just above, not from the JSON value, so the map and the text
    // describe the same variants. Any change to how the text is written has to remain readable for
    // this parser.
    detail.channelPkgMap = StoreService::_ChannelPkg::parseChannelPkgJsonStr(detail.channelPkgs);
}

void readTags(const QJsonObject &datas, StoreService::_DetailsPage_Card &detail)
{
    // An element that is not a string still adds an entry, an empty one, so the list stays as long
    // as the array.
    const QJsonValue names = datas.value("tag_names"_L1);
    if (names.isArray()) {
        const QJsonArray elements = names.toArray();
        for (const QJsonValue &element : elements)
            detail.tag_names.append(element.toString());
    }
    if (datas.value("appTagInfos"_L1).isArray()) {
        // The tag is created inside the callback, once per element, so a key missing from one
        // element cannot inherit the value of the element before it. The screenshot, bundle and
        // star lists work the same way.
        forEachObject(datas, "appTagInfos"_L1, [&detail](const QJsonObject &obj) {
            StoreService::_AppTagInfo tag;
            read(obj, "tagId"_L1, tag.tagId);
            read(obj, "tagName"_L1, tag.tagName);
            read(obj, "uri"_L1, tag.uri);
            detail.appTagInfos.append(tag);
        });
    }
}

} // namespace

void parseDetailsPageData(const QJsonObject &datas, const StoreService::_CardType &header,
                          StoreService::_DetailsPage_Card &detail)
{
    readIdentity(datas, detail);
    readChannels(datas, detail);

    // The server's order is kept; "sort" is only stored here and does not reorder the list.
    forEachObject(datas, "screenshots"_L1, [&detail](const QJsonObject &obj) {
        StoreService::_ScreenShot shot;
        read(obj, "screenshot_url"_L1, shot.screenshot_url);
        read(obj, "sort"_L1, shot.sort);
        read(obj, "image_mode"_L1, shot.image_mode);
        detail.screenshots.append(shot);
    });
    forEachObject(datas, "bundle_apps"_L1, [&detail](const QJsonObject &obj) {
        StoreService::_BundleApp bundle;
        read(obj, "appid"_L1, bundle.appid);
        read(obj, "package_mode"_L1, bundle.package_mode);
        read(obj, "pkgInstallMode"_L1, bundle.pkgInstallMode);
        read(obj, "sort"_L1, bundle.sort);
        read(obj, "uri"_L1, bundle.uri);
        detail.bundle_apps.append(bundle);
    });

    // The rating is replaced as a whole, not merged. A "score_info" of null is present, so it is
    // read as an empty object and resets the rating to initial values; only an absent key leaves
    // it alone.
    const QJsonValue score = datas.value("score_info"_L1);
    if (!score.isUndefined())
        detail.score_info = parseScoreInfo(score.toObject());

    // Uses the default handling of non-objects, so such an element still takes a place in the list
    // as a default record.
    appendApps(datas.value("related_recommend_apps"_L1), detail.related_recommend_apps);

    readTags(datas, detail);
    detail.card_def = header;
}

// The totals come from their own keys and are not computed from the levels: levels with 12 and 3
// persons give two entries in that order, while totalPerson stays whatever the reply states, not
// 15.
StoreService::_ScoreInfo parseScoreInfo(const QJsonObject &obj)
{
    StoreService::_ScoreInfo score;
    read(obj, "totalScore"_L1, score.totalScore);
    read(obj, "totalPerson"_L1, score.totalPerson);
    read(obj, "myScore"_L1, score.myScore);
    forEachObject(obj, "scoreLevel"_L1, [&score](const QJsonObject &level) {
        StoreService::_ScoreStar star;
        read(level, "star"_L1, star.star);
        read(level, "persons"_L1, star.persons);
        score.scoreLevel.append(star);
    });
    return score;
}

} // namespace CatalogueJson
