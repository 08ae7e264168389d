// Pages of cards: the page files name applications, categories and scores by reference
// ({"$apps": [...]}, {"$app": "package"}, ...) and the references are filled in here.
#include "catalogue.h"

#include <QDebug>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// In a page file this stands for the application whose detail page is being built.
const QString kPageApp = QStringLiteral("@");

// Walks the value to any depth and appends each string that begins with the picture path. An
// address in the middle of a longer text is not found, and duplicates are kept for the caller to
// remove.
void collectPictures(const QJsonValue &value, QStringList *addresses)
{
    if (value.isString()) {
        if (value.toString().startsWith(QLatin1String("{base}/pictures/")))
            addresses->append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectPictures(item, addresses);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectPictures(it.value(), addresses);
    }
}

} // namespace

std::optional<QJsonArray> Catalogue::tabPage(const QString &name) const
{
    const auto it = m_pages.constFind(name);
    if (it == m_pages.constEnd())
        return std::nullopt;
    // A tab page belongs to no application, so "@" would stand for an empty object here.
    return expandCards(*it, QJsonObject());
}

QJsonArray Catalogue::detailCards(const QJsonObject &app) const
{
    // One template serves every application; only what "@" stands for differs.
    return expandCards(m_detailTemplate, app);
}

// Builds a single card in code without the template. Application 7 gets the card id "detail-7".
QJsonArray Catalogue::fixedDetailCards(const QJsonObject &app) const
{
    return QJsonArray{QJsonObject{
        {key("card_def"), QJsonObject{{key("id"), QStringLiteral("detail-%1").arg(app.value(key("appid")).toInt())},
                                      {key("card_type"), 8},
                                      {key("name"), app.value(key("name"))},
                                      {key("max_rows"), 1}}},
        {key("datas"), detail(app)}}};
}

// Works on copies, so the loaded pages keep their references and can be expanded again for another
// application. Cards without "datas" pass through unchanged.
QJsonArray Catalogue::expandCards(const QJsonArray &cards, const QJsonObject &pageApp) const
{
    QJsonArray expanded;
    for (const QJsonValue &value : cards) {
        QJsonObject card = value.toObject();
        if (card.contains(key("datas"))) {
            // The card type is handed down because it decides whether a list of applications is
            // numbered.
            const int cardType = card.value(key("card_def")).toObject().value(key("card_type")).toInt();
            card.insert(key("datas"), expand(card.value(key("datas")), pageApp, cardType));
        }
        expanded.append(card);
    }
    return expanded;
}

// A reference is an object with exactly one key, which starts with "$". {"$apps": [...]} is
// expanded, but with a second key beside it the object is returned as it stands. References nested
// deeper are not looked for.
QJsonValue Catalogue::expand(const QJsonValue &datas, const QJsonObject &pageApp, int cardType) const
{
    if (!datas.isObject() || datas.toObject().size() != 1)
        return datas;
    const QString reference = datas.toObject().begin().key();
    if (!reference.startsWith(QLatin1Char('$')))
        return datas;
    return expandReference(reference, datas.toObject().begin().value(), pageApp, cardType);
}

// Accepts three forms: an array of package names or ids, "@" for the page's application, or an
// object of filters for select().
QList<QJsonObject> Catalogue::appsFor(const QJsonValue &reference, const QJsonObject &pageApp) const
{
    QList<QJsonObject> apps;
    if (reference.isArray()) {
        for (const QJsonValue &item : reference.toArray()) {
            // Strings are looked up as packages, other items as ids. Items not found are logged
            // and left out, so the list can be shorter than the array.
            const std::optional<QJsonObject> app = item.isString() ? appByPackage(item.toString()) : appById(item.toInt());
            if (app)
                apps.append(*app);
            else
                qWarning() << "A page names an application that the catalogue lacks:" << item;
        }
        return apps;
    }
    if (reference.isString() && reference.toString() == kPageApp)
        return {pageApp};
    // Each absent filter means "any", so an empty object selects every application.
    const QJsonObject object = reference.toObject();
    AppQuery query;
    query.category = object.value(key("category")).toInt(-1);
    query.tag = object.value(key("tag")).toInt(-1);
    query.sort = object.value(key("sort")).toString();
    query.limit = object.value(key("limit")).toInt(-1);
    for (const QJsonValue &mode : object.value(key("modes")).toArray())
        query.modes.append(mode.toInt());
    return select(query);
}

QJsonValue Catalogue::expandReference(const QString &reference, const QJsonValue &value, const QJsonObject &pageApp,
                                      int cardType) const
{
    // Lists are numbered here only for card type 6, while rankings below are always numbered.
    if (reference == QLatin1String("$apps"))
        return briefs(appsFor(value, pageApp), cardType == 6);
    if (reference == QLatin1String("$ranking")) {
        // The local variable hides the method of the same name, hence "this->". An unknown ranking
        // gives an empty array without a warning.
        const std::optional<QJsonObject> ranking = this->ranking(value.toString());
        return ranking ? briefs(select(rankingQuery(*ranking)), true) : QJsonArray();
    }
    if (reference == QLatin1String("$categories"))
        return categoryCards();
    if (reference == QLatin1String("$eduLocations"))
        return eduLocations();
    // The references from here on concern one application. A package or id is wrapped in an array
    // to be looked up like a list item; "@" must stay bare, or it would be looked up as a package
    // name.
    const bool isPageApp = value.isString() && value.toString() == kPageApp;
    const QList<QJsonObject> apps = appsFor(isPageApp ? value : QJsonValue(QJsonArray{value}), pageApp);
    // Gives an empty object if the lookup found nothing.
    const QJsonObject app = apps.value(0);
    if (reference == QLatin1String("$app"))
        return detail(app);
    if (reference == QLatin1String("$scores"))
        return scores(app);
    if (reference == QLatin1String("$related"))
        return relatedOf(app);
    if (reference == QLatin1String("$appBanner"))
        return bannerOf(app);
    qWarning() << "Unknown reference in a page:" << reference;
    // An unknown reference stays visible in the reply, in the form the page file gave it.
    return QJsonObject{{reference, value}};
}

// Runs the same builders that make the replies and gathers addresses from their results, so a
// builder added elsewhere must be added here as well.
QStringList Catalogue::pictureAddresses() const
{
    QStringList addresses;
    collectPictures(m_navigation, &addresses);
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        collectPictures(expandCards(it.value(), QJsonObject()), &addresses);
    for (const QJsonObject &app : m_apps) {
        collectPictures(brief(app), &addresses);
        collectPictures(detailCards(app), &addresses);
    }
    collectPictures(categoryCards(), &addresses);
    // Location 0 applies no filter, so the pictures of all resources are included.
    collectPictures(eduResources(0), &addresses);
    const QJsonObject noData = m_service.value(key("noDataPages")).toObject();
    // The keys are page types as text and are converted back to numbers. An entry that gives no
    // page contributes nothing.
    for (auto it = noData.begin(); it != noData.end(); ++it)
        collectPictures(noDataPage(it.key().toInt()).value_or(QJsonObject()), &addresses);
    // The same picture turns up in many cards. Sorting also makes the result independent of the
    // order in which the page hash is walked, which is not fixed.
    addresses.removeDuplicates();
    addresses.sort();
    return addresses;
}
