/*
 * Reads a directory of JSON files into memory once, then answers lookups and queries from that
 * copy. load() must succeed before the other methods give useful answers; they are const and
 * change nothing. Applications sit in one list in file order, and two hashes map ids and package
 * names to positions in it, so reordering or shortening that list would break both. Category and
 * ranking lists go through select(), while search() walks the applications itself. Missing fields
 * mostly fall back to empty or zero values instead of raising an error.
 */
#include "catalogue.h"

#include "localise.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Names must be Latin-1. Each call builds a new QString.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Writes *error only on failure, so error must point to a string. Callers stop at the first empty
// result and pass that message on.
std::optional<QJsonObject> readObject(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Catches two cases: text that fails to parse, which gives a null document, and valid JSON
    // whose top level is an array.
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is no JSON object: %2 at %3")
                     .arg(path, parseError.errorString())
                     .arg(parseError.offset);
        return std::nullopt;
    }
    return document.object();
}

// An element that is no object becomes an empty object instead of being dropped, so positions in
// the list match those in the array.
QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> list;
    for (const QJsonValue &value : array)
        list.append(value.toObject());
    return list;
}

// Element 0 of "ratings" counts the one-star votes, element 1 the two-star votes and so on. For
// [1, 0, 0, 0, 3] there are 4 persons and 1*1 + 3*5 = 16 stars, which gives 4.0. Without votes the
// result is 0.0, which avoids a division by zero and puts unrated applications last when sorting
// by score.
double averageScore(const QJsonObject &app)
{
    const QJsonArray ratings = app.value(key("ratings")).toArray();
    qint64 persons = 0;
    qint64 total = 0;
    for (qsizetype star = 0; star < ratings.size(); ++star) {
        persons += ratings.at(star).toInteger();
        total += ratings.at(star).toInteger() * (star + 1);
    }
    return persons == 0 ? 0.0 : double(total) / double(persons);
}

// Matches anywhere inside a text. An empty keyword would match every text, which is why search()
// returns early for one.
bool containsText(const QStringList &texts, const QString &keyword)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&keyword](const QString &text) { return text.contains(keyword, Qt::CaseInsensitive); });
}

} // namespace

QString pictureAddress(const QString &group, const QString &name, int width, int height)
{
    // Group and name are filled in together; width then takes the lowest marker left, %3, and
    // height %4. Neither group nor name may contain a marker such as %1, because the later steps
    // would fill it. Group "empty", name "x", 120 and 90 give
    // "{base}/pictures/empty/x/120x90.png".
    return QStringLiteral("{base}/pictures/%1/%2/%3x%4.png").arg(group, name).arg(width).arg(height);
}

QString emojiPictureAddress(int n)
{
    // The number is written in lower-case hexadecimal without padding: n = 10 gives "emoji-1f00a".
    return pictureAddress(QStringLiteral("sample"), QStringLiteral("emoji-%1").arg(0x1F000 + n, 0, 16), 48, 48);
}

QString feedbackQrCodeAddress()
{
    return pictureAddress(QStringLiteral("sample"), QStringLiteral("qrcode"), 140, 140);
}

// Stops at the first problem with *error set, leaving whatever was filled in up to then, so a
// catalogue that failed to load should be thrown away. Nothing is cleared at the start: call it
// once on a fresh object, since loading the same data again would meet its own ids in the index
// and be refused.
bool Catalogue::load(const QString &dataDir, QString *error)
{
    const QDir dir(dataDir);
    QHash<QString, QJsonObject> files;
    // All eight files are required and are read before any member is filled.
    for (const char *name : {"apps", "developers", "categories", "tags", "rankings", "navigation", "edu", "service"}) {
        const std::optional<QJsonObject> object = readObject(dir.filePath(key(name) + QStringLiteral(".json")), error);
        if (!object)
            return false;
        files.insert(key(name), *object);
    }
    m_apps = objects(files.value(key("apps")).value(key("apps")).toArray());
    for (int i = 0; i < m_apps.size(); ++i) {
        const QJsonObject &app = m_apps.at(i);
        const int appid = app.value(key("appid")).toInt();
        const QString package = app.value(key("package")).toString();
        // A package may be listed once per install mode. Without a mode it counts as 1, so
        // "org.example" is indexed as "org.example:1".
        const QString packageKey = QStringLiteral("%1:%2").arg(package).arg(app.value(key("pkgInstallMode")).toInt(1));
        // A missing or non-numeric appid reads as 0 and is refused here too.
        if (appid <= 0 || package.isEmpty() || m_appIndexById.contains(appid) || m_appIndexByPackage.contains(packageKey)) {
            *error = QStringLiteral("application %1 (%2) lacks an id or a package, or repeats one").arg(appid).arg(package);
            return false;
        }
        m_appIndexById.insert(appid, i);
        m_appIndexByPackage.insert(packageKey, i);
        // The bare name leads to the first application listed with that package. If modes 1 and 3
        // both exist and 3 comes first in the file, the bare name finds 3.
        if (!m_appIndexByPackage.contains(package))
            m_appIndexByPackage.insert(package, i);
    }
    // For a repeated developer id the later entry replaces the earlier one; unlike with
    // applications, this is no error. The same goes for tags below.
    for (const QJsonObject &developer : objects(files.value(key("developers")).value(key("developers")).toArray()))
        m_developers.insert(developer.value(key("id")).toInt(), developer);
    m_categories = objects(files.value(key("categories")).value(key("categories")).toArray());
    m_sorts = files.value(key("categories")).value(key("sorts")).toArray();
    m_longCategories = objects(files.value(key("categories")).value(key("long")).toArray());
    for (const QJsonObject &tag : objects(files.value(key("tags")).value(key("tags")).toArray()))
        m_tags.insert(tag.value(key("id")).toInt(), tag);
    m_rankings = objects(files.value(key("rankings")).value(key("rankings")).toArray());
    m_navigation = files.value(key("navigation"));
    m_edu = files.value(key("edu"));
    m_service = files.value(key("service"));

    // The file name without ".json" becomes the page's name, by which tabPage() finds it. Only the
    // last suffix is cut, so "a.b.json" is page "a.b".
    const QFileInfoList pageFiles = QDir(dir.filePath(key("pages"))).entryInfoList({QStringLiteral("*.json")}, QDir::Files);
    for (const QFileInfo &pageFile : pageFiles) {
        const std::optional<QJsonObject> page = readObject(pageFile.filePath(), error);
        if (!page)
            return false;
        m_pages.insert(pageFile.completeBaseName(), page->value(key("cards")).toArray());
    }
    // Taking the template out of m_pages keeps tabPage() from serving it and pictureAddresses()
    // from expanding it without an application. If the file is absent this yields an empty array,
    // which the next check reports.
    m_detailTemplate = m_pages.take(key("detail-template"));
    if (m_apps.isEmpty() || m_detailTemplate.isEmpty()) {
        *error = QStringLiteral("%1 holds no applications or no detail page template").arg(dataDir);
        return false;
    }
    return true;
}

QJsonObject Catalogue::navigation() const
{
    return m_navigation;
}

QString Catalogue::detailTab() const
{
    // The default applies when the navigation has no "appDetailDef" or its "uri" is no string.
    return m_navigation.value(key("appDetailDef")).toObject().value(key("uri")).toString(key("tab/defaultAppDetail"));
}

// Returns a reference into the catalogue, so it must not outlive it.
const QList<QJsonObject> &Catalogue::apps() const
{
    return m_apps;
}

// The hash holds a position, not the application, and the result is a copy.
std::optional<QJsonObject> Catalogue::appById(int appid) const
{
    const auto it = m_appIndexById.constFind(appid);
    if (it == m_appIndexById.constEnd())
        return std::nullopt;
    return m_apps.at(*it);
}

std::optional<QJsonObject> Catalogue::appByPackage(const QString &package) const
{
    // Both forms of the name share this hash, so one exact, case-sensitive lookup serves either.
    const auto it = m_appIndexByPackage.constFind(package);
    if (it == m_appIndexByPackage.constEnd())
        return std::nullopt;
    return m_apps.at(*it);
}

// Filters first, then sorts, then cuts to the limit; cutting earlier would keep the first entries
// of the file instead of the top ones. An unknown sort name leaves the order of the data.
QList<QJsonObject> Catalogue::select(const AppQuery &query) const
{
    QList<QJsonObject> chosen;
    for (const QJsonObject &app : m_apps) {
        // An application without a category reads as 0 and so matches a query for category 0.
        if (query.category >= 0 && app.value(key("category")).toInt() != query.category)
            continue;
        if (query.tag >= 0 && !app.value(key("tags")).toArray().contains(query.tag))
            continue;
        // This tests "package_mode", a different field from the "pkgInstallMode" that goes into
        // the package key.
        if (!query.modes.isEmpty() && !query.modes.contains(app.value(key("package_mode")).toInt()))
            continue;
        chosen.append(app);
    }
    // Turns a function that reads a value into a comparison that puts larger values first. It must
    // stay a strict "greater than", as the sort requires equal elements to compare false both
    // ways.
    auto by = [](auto value) {
        return [value](const QJsonObject &a, const QJsonObject &b) { return value(a) > value(b); };
    };
    // Stable sorting keeps equal applications in file order, so replies are repeatable. "updated"
    // is compared as text, which follows time only for a format whose text order is also its date
    // order, such as year, month, day with fixed widths.
    if (query.sort == QLatin1String("downloads"))
        std::stable_sort(chosen.begin(), chosen.end(), by([](const QJsonObject &app) { return app.value(QStringLiteral("downloads")).toInteger(); }));
    else if (query.sort == QLatin1String("score"))
        std::stable_sort(chosen.begin(), chosen.end(), by(averageScore));
    else if (query.sort == QLatin1String("update"))
        std::stable_sort(chosen.begin(), chosen.end(), by([](const QJsonObject &app) { return app.value(QStringLiteral("updated")).toString(); }));
    else if (query.sort == QLatin1String("name"))
        std::stable_sort(chosen.begin(), chosen.end(), [](const QJsonObject &a, const QJsonObject &b) {
            // Names are compared in English whatever the language of the reply, so the order is
            // the same for every client. This sort alone runs upwards, from A to Z.
            return Localise::text(a.value(QStringLiteral("name")), QStringLiteral("en_US"))
                       .compare(Localise::text(b.value(QStringLiteral("name")), QStringLiteral("en_US")),
                                Qt::CaseInsensitive) < 0;
        });
    // A limit of 0 gives an empty list; only a negative one means no cut.
    if (query.limit >= 0 && chosen.size() > query.limit)
        chosen.resize(query.limit);
    return chosen;
}

// Collects name matches and other matches separately and joins them at the end. Within each group
// the order of the data remains.
QList<QJsonObject> Catalogue::search(const QString &keyword) const
{
    const QString wanted = keyword.trimmed();
    if (wanted.isEmpty())
        return {};
    QList<QJsonObject> byName;
    QList<QJsonObject> byOther;
    for (const QJsonObject &app : m_apps) {
        const QStringList names = Localise::allTexts(app.value(key("name")));
        if (containsText(names, wanted)) {
            byName.append(app);
            // Skips the other fields, so an application that matches by both name and tag is
            // listed once.
            continue;
        }
        QStringList other{app.value(key("package")).toString()};
        // An unknown developer or tag id yields an empty object, which has no name and so adds no
        // texts to search.
        other += Localise::allTexts(m_developers.value(app.value(key("developer")).toInt()).value(key("name")));
        for (const QJsonValue &tagId : app.value(key("tags")).toArray())
            other += Localise::allTexts(m_tags.value(tagId.toInt()).value(key("name")));
        if (containsText(other, wanted))
            byOther.append(app);
    }
    return byName + byOther;
}

// Lists only the ordinary categories; the long ones are reachable through category() alone.
QJsonArray Catalogue::categoryCards() const
{
    QJsonArray cards;
    for (const QJsonObject &category : m_categories) {
        const int id = category.value(key("id")).toInt();
        QJsonArray sortRule;
        for (const QJsonValue &sort : m_sorts) {
            const QString sortKey = sort.toObject().value(key("key")).toString();
            // Category 4 with sort key "score" gives "categoryApps/4?sort=score".
            sortRule.append(QJsonObject{{key("uri"), QStringLiteral("categoryApps/%1?sort=%2").arg(id).arg(sortKey)},
                                        {key("name"), sort.toObject().value(key("name"))}});
        }
        cards.append(QJsonObject{{key("id"), id},
                                 {key("name"), category.value(key("name"))},
                                 {key("image_url"), pictureAddress(key("category"), category.value(key("picture")).toString(), 96, 96)},
                                 {key("sort_rule"), sortRule}});
    }
    return cards;
}

std::optional<QJsonObject> Catalogue::category(int id) const
{
    // Ordinary categories are searched first, so they win if a long one has the same id.
    for (const QList<QJsonObject> *list : {&m_categories, &m_longCategories}) {
        for (const QJsonObject &category : *list) {
            if (category.value(key("id")).toInt() == id)
                return category;
        }
    }
    return std::nullopt;
}

QList<QJsonObject> Catalogue::categoryApps(const QJsonObject &category, const QString &sort) const
{
    AppQuery query;
    query.sort = sort;
    // The presence of a "length" of 0 or more is what marks a long category.
    const int length = category.value(key("length")).toInt(-1);
    if (length < 0) {
        query.category = category.value(key("id")).toInt();
        return select(query);
    }
    // Every application in turn, from the start again, until the length is reached.
    const QList<QJsonObject> all = select(query);
    QList<QJsonObject> apps;
    // With 3 applications and a length of 7 the positions are 0, 1, 2, 0, 1, 2, 0. The emptiness
    // test prevents a remainder by zero when there are no applications.
    for (int i = 0; i < length && !all.isEmpty(); ++i)
        apps.append(all.at(i % all.size()));
    return apps;
}

QJsonValue Catalogue::sortName(const QString &sort) const
{
    for (const QJsonValue &entry : m_sorts) {
        if (entry.toObject().value(key("key")).toString() == sort)
            return entry.toObject().value(key("name"));
    }
    // An unknown sort key gives a JSON null, not an empty string.
    return QJsonValue();
}

std::optional<QJsonObject> Catalogue::tag(int id) const
{
    const auto it = m_tags.constFind(id);
    if (it == m_tags.constEnd())
        return std::nullopt;
    return *it;
}

// If a key is repeated, the first ranking in file order is found.
std::optional<QJsonObject> Catalogue::ranking(const QString &rankingKey) const
{
    for (const QJsonObject &ranking : m_rankings) {
        if (ranking.value(key("key")).toString() == rankingKey)
            return ranking;
    }
    return std::nullopt;
}

// Fields the ranking leaves out keep the "any" or "all" meaning of AppQuery: -1 for category and
// limit, an empty list for modes. A tag is not read.
AppQuery Catalogue::rankingQuery(const QJsonObject &ranking) const
{
    AppQuery query;
    query.sort = ranking.value(key("sort")).toString();
    query.category = ranking.value(key("category")).toInt(-1);
    for (const QJsonValue &mode : ranking.value(key("modes")).toArray())
        query.modes.append(mode.toInt());
    query.limit = ranking.value(key("limit")).toInt(-1);
    return query;
}

QJsonObject Catalogue::eduLocations() const
{
    return QJsonObject{{key("currentLocation"), m_edu.value(key("currentLocation"))},
                       {key("locationDefs"), m_edu.value(key("locationDefs"))}};
}

QJsonArray Catalogue::eduResources(int locationId) const
{
    QJsonArray resources;
    for (const QJsonValue &value : m_edu.value(key("resources")).toArray()) {
        const QJsonObject resource = value.toObject();
        const QJsonArray locations = resource.value(key("locations")).toArray();
        // A resource without locations belongs to all of them. One with [2, 3] is skipped for
        // location 5, but kept for 2 and for 0.
        if (locationId != 0 && !locations.isEmpty() && !locations.contains(locationId))
            continue;
        resources.append(QJsonObject{{key("id"), resource.value(key("id"))},
                                     {key("name"), resource.value(key("name"))},
                                     {key("iconUrl"), pictureAddress(key("edu"), resource.value(key("picture")).toString(), 64, 64)},
                                     {key("webSite"), resource.value(key("webSite"))}});
    }
    return resources;
}

std::optional<QJsonObject> Catalogue::noDataPage(int pageType) const
{
    // JSON keys are strings, so page type 3 is looked up as "3".
    const QJsonValue page = m_service.value(key("noDataPages")).toObject().value(QString::number(pageType));
    if (!page.isObject())
        return std::nullopt;
    const QString picture = page.toObject().value(key("picture")).toString();
    // One picture is named in three sizes, all in the ratio 4:3.
    return QJsonObject{{key("small_image_url"), pictureAddress(key("empty"), picture, 120, 90)},
                       {key("medium_image_url"), pictureAddress(key("empty"), picture, 200, 150)},
                       {key("big_image_url"), pictureAddress(key("empty"), picture, 320, 240)},
                       {key("word"), page.toObject().value(key("word"))}};
}

QJsonObject Catalogue::wineInfo() const
{
    const QJsonObject wine = m_service.value(key("wine")).toObject();
    QJsonObject info{{key("displayEnjoyWineButton"), wine.value(key("displayButton")).toBool()},
                     {key("enjoyWineVersion"), wine.value(key("minimumVersion")).toString()}};
    // "appBriefInfo" is left out altogether when the catalogue does not hold the named package.
    if (const std::optional<QJsonObject> engine = appByPackage(wine.value(key("package")).toString()))
        info.insert(key("appBriefInfo"), brief(*engine));
    return info;
}

QJsonObject Catalogue::readStatus(bool signedIn) const
{
    // Signed-out users get zeros for all three fields, whatever the data file says.
    if (!signedIn)
        return QJsonObject{{key("fedbakReply"), 0}, {key("wishlistReply"), 0}, {key("commentReplyStatus"), 0}};
    return m_service.value(key("readStatus")).toObject();
}

QString Catalogue::deliveryLink() const
{
    return m_service.value(key("deliveryLink")).toString();
}

std::optional<QJsonObject> Catalogue::agreement(const QString &openid) const
{
    const QJsonValue document = m_service.value(key("agreements")).toObject().value(openid);
    // Covers both an unknown openid and an entry that is no object.
    if (!document.isObject())
        return std::nullopt;
    return document.toObject();
}

QJsonObject Catalogue::completionSettings() const
{
    return m_service.value(key("completion")).toObject();
}
