// The application records of the replies, made from the canonical entries of apps.json.
#include "catalogue.h"

#include "localise.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSize>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The digest is of the text itself, never of a package file, so equal input gives the same value
// on every run.
QString sha256Of(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Package "mail" at version "2.1" gives the path mail's first letter, then mail, then
// mail_2.1_amd64.deb; with pkgInstallMode 2 the ending is qset. An entry without that field counts
// as mode 1. The four values go into one arg() call, so a percent sign inside a value isn't taken
// for a placeholder.
QString packageUrl(const QJsonObject &app, const QString &version)
{
    const QString package = app.value(key("package")).toString();
    const bool quillon = app.value(key("pkgInstallMode")).toInt(1) == 2;
    return QStringLiteral("https://packages.wareloft.example/pool/main/%1/%2/%2_%3_amd64.%4")
        .arg(package.left(1), package, version, quillon ? key("qset") : key("deb"));
}

// Channel packages in the form the client reads: an array of channel objects.
QJsonArray channelPackages(const QJsonObject &app)
{
    // Stays empty for an app without channels, which brief() and detail() test to leave the
    // channel fields out.
    QJsonArray channels;
    for (const QJsonValue &value : app.value(key("channels")).toArray()) {
        const QJsonObject channel = value.toObject();
        const QString version = channel.value(key("pkgVer")).toString();
        channels.append(QJsonObject{{key("pkgChannel"), channel.value(key("pkgChannel"))},
                                    {key("pkgVer"), version},
                                    {key("pkgSize"), channel.value(key("pkgSize"))},
                                    {key("pkgDlUrl"), packageUrl(app, version)},
                                    {key("pkgSha256"), sha256Of(app.value(key("package")).toString() + version)}});
    }
    return channels;
}

// Takes the object made by Catalogue::scores() and sums its levels again, because totalScore there
// is already rounded to a whole star. Two votes of 5 and one of 4 give 14 / 3, so "4.7". No votes
// give an empty text instead of a division by zero.
QString scoreText(const QJsonObject &scores)
{
    const QJsonArray levels = scores.value(key("scoreLevel")).toArray();
    qint64 persons = 0;
    qint64 total = 0;
    for (const QJsonValue &level : levels) {
        persons += level.toObject().value(key("persons")).toInteger();
        total += level.toObject().value(key("persons")).toInteger() * level.toObject().value(key("star")).toInteger();
    }
    return persons == 0 ? QString() : QString::number(double(total) / double(persons), 'f', 1);
}

// What a list entry and a detail card share, under the same keys.
QJsonObject commonFields(const QJsonObject &app)
{
    // The version and package name feed both the address and the digest, so a channel package of
    // the same version gets the same two values.
    const QString version = app.value(key("version")).toString();
    const QString package = app.value(key("package")).toString();
    return QJsonObject{
        {key("id"), QString::number(app.value(key("appid")).toInt())},
        {key("appid"), app.value(key("appid")).toInt()},
        {key("uri"), QStringLiteral("app/%1").arg(app.value(key("appid")).toInt())},
        {key("package_name"), package},
        {key("package_version"), version},
        {key("app_package_url"), packageUrl(app, version)},
        {key("file_size"), app.value(key("size")).toInteger()},
        {key("name"), app.value(key("name"))},
        {key("brief_info"), app.value(key("brief"))},
        {key("update_desc"), app.value(key("updateDesc"))},
        {key("category_id"), app.value(key("category")).toInt()},
        {key("sha256"), sha256Of(package + version)},
        {key("package_mode"), app.value(key("package_mode")).toInt(0)},
        {key("isSpecificPkg"), app.value(key("isSpecificPkg")).toInt(0)},
        {key("pkgInstallMode"), app.value(key("pkgInstallMode")).toInt(1)},
        {key("supportWayland"), app.value(key("supportWayland")).toInt(0)},
        {key("inAppPayment"), app.value(key("inAppPayment")).toInt(0)},
        // 0 marks an update that must be taken
        {key("is_forced_update"), app.value(key("forcedUpdate")).toBool() ? 0 : 1},
    };
}

} // namespace

// Turns the vote counts of an entry into the score object. ratings is ordered from one star up,
// while the levels come out from five stars down. With [1, 0, 0, 2, 4] there are 7 votes and 29
// stars; totalScore is 4, and scoreText() makes "4.1" of the same levels.
QJsonObject Catalogue::scores(const QJsonObject &app) const
{
    const QJsonArray ratings = app.value(key("ratings")).toArray();
    QJsonArray levels;
    qint64 persons = 0;
    qint64 total = 0;
    for (int star = 5; star >= 1; --star) {
        // Reading past the end of a short or absent array gives 0, so missing counts mean no
        // votes.
        const qint64 count = ratings.at(star - 1).toInteger();
        persons += count;
        total += count * star;
        levels.append(QJsonObject{{key("star"), star}, {key("persons"), count}});
    }
    // Integer rounding to the nearest star, halves upward: 7 stars from 2 votes give (14 + 2) / 4
    // = 4, and 10 from 3 give (20 + 3) / 6 = 3.
    const int average = persons == 0 ? 0 : int((2 * total + persons) / (2 * persons));
    return QJsonObject{{key("totalScore"), average},
                       {key("totalPerson"), persons},
                       {key("myScore"), 0},
                       {key("scoreLevel"), levels}};
}

// Makes a list entry: the common fields plus a smaller icon and the list's own key names, such as
// downCount where detail() writes down_count. A number of zero or less means the entry has no
// position.
QJsonObject Catalogue::brief(const QJsonObject &app, int number) const
{
    QJsonObject entry = commonFields(app);
    // For an unknown category the object is empty, and inserting its absent name leaves
    // category_name out of the entry.
    const QJsonObject category = this->category(app.value(key("category")).toInt()).value_or(QJsonObject());
    entry.insert(key("icon_url"), pictureAddress(key("icon"), app.value(key("picture")).toString(), 128, 128));
    entry.insert(key("category_name"), category.value(key("name")));
    entry.insert(key("enable_mul_select"), app.value(key("preselect")).toBool() ? 1 : 0);
    entry.insert(key("downCount"), app.value(key("downloads")).toInteger());
    entry.insert(key("updateDate"), app.value(key("updated")).toString());
    entry.insert(key("score"), scoreText(scores(app)));
    entry.insert(key("appType"), app.value(key("appType")).toInt(1));
    if (app.contains(key("copywriting")))
        entry.insert(key("copywriting"), app.value(key("copywriting")));
    const QJsonArray channels = channelPackages(app);
    if (!channels.isEmpty()) {
        // a list entry carries its channels as JSON text
        entry.insert(key("channelPkgs"), QString::fromUtf8(QJsonDocument(channels).toJson(QJsonDocument::Compact)));
        // The first channel in the entry's order is the one named; the check above ensures that
        // there is one.
        entry.insert(key("channelId"), channels.first().toObject().value(key("pkgChannel")));
    }
    if (number > 0)
        entry.insert(key("number"), number);
    return entry;
}

QJsonArray Catalogue::briefs(const QList<QJsonObject> &apps, bool numbered) const
{
    QJsonArray list;
    // Positions count from 1, since brief() drops anything below that: the first app gets 1, or -1
    // when the list isn't numbered.
    for (int i = 0; i < apps.size(); ++i)
        list.append(brief(apps.at(i), numbered ? i + 1 : -1));
    return list;
}

// Makes the full card of one app. Bundles and related apps are reached through the catalogue, but
// related ones are added as list entries and not as cards, so cards never nest.
QJsonObject Catalogue::detail(const QJsonObject &app) const
{
    QJsonObject card = commonFields(app);
    const QJsonObject developer = m_developers.value(app.value(key("developer")).toInt());
    const QJsonObject category = this->category(app.value(key("category")).toInt()).value_or(QJsonObject());
    const QString picture = app.value(key("picture")).toString();
    card.insert(key("icon_url"), pictureAddress(key("icon"), picture, 256, 256));
    card.insert(key("category_name"), category.value(key("name")));
    card.insert(key("devid"), developer.value(key("id")).toInt());
    card.insert(key("dev_name"), developer.value(key("name")));
    card.insert(key("email"), developer.value(key("email")));
    // The app's own site wins, then the developer's; with neither the field is an empty text.
    card.insert(key("official_site"), app.value(key("site")).toString(developer.value(key("site")).toString()));
    card.insert(key("app_source_label"), app.value(key("sourceLabel")).toInt(0));
    card.insert(key("update_date"), app.value(key("updated")).toString());
    card.insert(key("down_count"), app.value(key("downloads")).toInteger());
    card.insert(key("desc_info"), app.value(key("desc")));
    card.insert(key("did"), app.value(key("did")).toString());
    card.insert(key("score_info"), scores(app));
    const QJsonArray channels = channelPackages(app);
    // Here the channels stay an array, unlike the text form in brief().
    if (!channels.isEmpty())
        card.insert(key("channelPkgs"), channels);

    const int mode = app.value(key("screenshotMode")).toInt(1);
    const bool portrait = app.value(key("package_mode")).toInt() == 2;
    // Mode 0 gives the wide size even for an app with package_mode 2; that value selects portrait
    // only in the other modes.
    const QSize size = mode == 0 ? QSize(1600, 600) : portrait ? QSize(720, 1280) : QSize(1280, 720);
    QJsonArray screenshots;
    // An entry without a count gets three screenshots, while an explicit 0 gives none. For picture
    // "mail" the names run mail-1, mail-2, mail-3, and sort follows the same number.
    for (int i = 1; i <= app.value(key("screenshots")).toInt(3); ++i) {
        screenshots.append(QJsonObject{
            {key("screenshot_url"), pictureAddress(key("screenshot"), QStringLiteral("%1-%2").arg(picture).arg(i),
                                                   size.width(), size.height())},
            {key("sort"), i},
            {key("image_mode"), mode}});
    }
    card.insert(key("screenshots"), screenshots);

    QJsonArray bundles;
    // Advances only for variants that are found, so the order has no gaps: ids 10, 99 and 12 with
    // 99 unknown give sort 1 and 2.
    int sort = 1;
    for (const QJsonValue &other : app.value(key("bundles")).toArray()) {
        const std::optional<QJsonObject> variant = appById(other.toInt());
        if (!variant)
            continue;
        bundles.append(QJsonObject{{key("appid"), variant->value(key("appid")).toInt()},
                                   {key("package_mode"), variant->value(key("package_mode")).toInt(0)},
                                   {key("pkgInstallMode"), variant->value(key("pkgInstallMode")).toInt(1)},
                                   {key("sort"), sort++},
                                   {key("uri"), QStringLiteral("app/%1").arg(variant->value(key("appid")).toInt())}});
    }
    card.insert(key("bundle_apps"), bundles);
    card.insert(key("related_recommend_apps"), relatedOf(app));

    QJsonArray tagNames;
    QJsonArray tagInfos;
    for (const QJsonValue &tagId : app.value(key("tags")).toArray()) {
        // Each id adds one element to both lists, which keeps them equally long and in the entry's
        // order even if a tag has no name.
        const QJsonObject tag = m_tags.value(tagId.toInt());
        tagNames.append(tag.value(key("name")));
        tagInfos.append(QJsonObject{{key("tagId"), tagId.toInt()},
                                    {key("tagName"), tag.value(key("name"))},
                                    {key("uri"), QStringLiteral("tagApps/%1").arg(tagId.toInt())}});
    }
    card.insert(key("tag_names"), tagNames);
    card.insert(key("appTagInfos"), tagInfos);
    return card;
}

// Apps named by the entry come first and keep their order; ids not in the catalogue are dropped.
QJsonArray Catalogue::relatedOf(const QJsonObject &app) const
{
    QList<QJsonObject> related;
    const QJsonArray named = app.value(key("related")).toArray();
    for (const QJsonValue &appid : named) {
        if (const std::optional<QJsonObject> other = appById(appid.toInt()))
            related.append(*other);
    }
    // Tests the named list, not the result: an entry whose named ids are all unknown gets an empty
    // list, not the category's apps.
    if (named.isEmpty()) {
        AppQuery query;
        query.category = app.value(key("category")).toInt();
        query.sort = QStringLiteral("downloads");
        for (const QJsonObject &other : select(query)) {
            // The app itself is left out, and at most six others are taken in the order select()
            // returns them.
            if (other.value(key("appid")) != app.value(key("appid")) && related.size() < 6)
                related.append(other);
        }
    }
    return briefs(related);
}

// Makes a banner list of exactly one element from the app's own texts. The background uses a
// second picture name, so "mail" asks for mail and mail-bg, and the uri leads back to the app's
// card.
QJsonArray Catalogue::bannerOf(const QJsonObject &app) const
{
    const QString picture = app.value(key("picture")).toString();
    return QJsonArray{QJsonObject{
        {key("id"), QStringLiteral("detail-%1").arg(app.value(key("appid")).toInt())},
        {key("slider_image_url"), pictureAddress(key("banner"), picture, 1200, 360)},
        {key("slider_bg_image_url"), pictureAddress(key("banner"), picture + QStringLiteral("-bg"), 1920, 480)},
        {key("uri"), QStringLiteral("app/%1").arg(app.value(key("appid")).toInt())},
        {key("show_name"), app.value(key("name"))},
        {key("type_name"), QJsonObject{{key("en_US"), key("Featured")}, {key("zh_CN"), QStringLiteral("精选")}}},
        {key("main_title"), app.value(key("name"))},
        {key("sub_title"), app.value(key("brief"))},
        {key("ad_type"), 0}}};
}
