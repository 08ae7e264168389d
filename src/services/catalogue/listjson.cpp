/*
 * Reads the replies that carry application lists, the engine's button or education resources. Each
 * public reader first lets openReply parse the body and check its status, then walks "datas" in
 * the form its own reply uses, either an object or an array of cards. Results go into records the
 * caller owns, and the return value tells whether the reply was usable. The paged list is the
 * involved case: readListElement sorts each element into one of three cards after comparing its
 * address with the requested one.
 */
#include "services/catalogue/listjson.h"

#include "common/jsonfields.h"
#include "services/catalogue/cardjson.h"
#include "services/catalogue/sharedjson.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using JsonFields::read;
using namespace StoreService;

namespace CatalogueJson {

namespace {

// Marks a card address that carries its keyword as a path segment; addresses without it pass
// through requestForm unchanged.
const QLatin1String kSearchPrefix("searchApp/");

// A card address in the form the client requests search pages with:
// "searchApp/<keyword>" becomes "searchApp?keyword=<encoded keyword>".
QString requestForm(QString address)
{
    if (!address.startsWith(kSearchPrefix))
        return address;
    address.remove(kSearchPrefix);
    // Percent-encoding leaves only letters, digits and "-._~" as they are, so "searchApp/c++ ide"
    // becomes "searchApp?keyword=c%2B%2B%20ide". The result is pure ASCII, which makes the Latin-1
    // conversion lossless. The encoding has to match that of the requested address, because the
    // two are compared as text.
    return "searchApp?keyword="_L1 + QString::fromLatin1(QUrl::toPercentEncoding(address));
}

// Holds references to the caller's records, so that all elements of one reply write into the same
// three cards. It must not outlive the call that builds it.
struct ListCards
{
    _PageTitle_Card &title;
    _SearchNoResult_Card &noResult;
    _AppList_Card &list;
};

// One element of a list reply into the three cards, unless its card belongs
// to another page or is a sort-choice card.
void readListElement(const QJsonObject &element, const QString &uri, ListCards &cards)
{
    // Read before the address test, so an element that is skipped afterwards still sets the page
    // numbers. With several elements, the last one that names them wins.
    read(element, "current_page"_L1, cards.list.current_page);
    read(element, "has_next_page"_L1, cards.list.has_next_page);

    // An element without "card_def" keeps this initial header and is not tested against the
    // address; its "datas" are still read.
    _CardType header;
    const QJsonValue cardDef = element.value("card_def"_L1);
    if (!cardDef.isUndefined()) {
        const QJsonObject obj = cardDef.toObject();
        parseCardType(obj, header);
        const QJsonValue address = obj.value("uri"_L1);
        if (!address.isUndefined()) {
            header.uri = requestForm(JsonFields::toText(address));
            // The requested address may go on after the card's own: "searchApp?keyword=vim&page=2"
            // accepts a card for "searchApp/vim". An empty card address matches every request.
            if (!uri.startsWith(header.uri))
                return;
        }
        // Absent, it is 0 here rather than the header's 50.
        header.page_results = JsonFields::toInt(obj.value("page_results"_L1));
    }

    // Stores the header in the card it belongs to; a second card of the same type replaces the
    // first one's header. An unlisted type stores none but goes on, so its applications still
    // reach the list. Type 29 leaves before its "datas" are looked at.
    switch (header.card_type) {
    case 15: cards.title.card_def = header; break;
    case 11: cards.list.card_def = header; break;
    case 16: cards.noResult.card_def = header; break;
    case 29: return;
    default: break;
    }

    const QJsonValue datas = element.value("datas"_L1);
    if (datas.isUndefined())
        return;
    // The form of "datas" decides what happens next. An object is used only for the title and
    // no-result cards, while an array goes to the application list whatever the card type.
    if (datas.isObject()) {
        const QJsonObject body = datas.toObject();
        if (header.card_type == 15) {
            read(body, "name"_L1, cards.title.name);
        } else if (header.card_type == 16) {
            parseNoResultBody(body, cards.noResult);
        }
    } else if (datas.isArray()) {
        appendApps(datas, cards.list.datas, NonObject::Skip);
    }
}

// "datas" is an array whose first element is an object.
bool startsWithObject(const QJsonValue &datas)
{
    // A value that is no array converts to an empty one, so a missing "datas" gives false as well.
    const QJsonArray elements = datas.toArray();
    return !elements.isEmpty() && elements.first().isObject();
}

} // namespace

bool parseEnjoyWineInfo(const QByteArray &body, _EnjoyWineInfo &info)
{
    QJsonObject reply;
    if (!openReply(body, "Parse enjoy wine info failed:", QStringLiteral("parseEnjoyWineInfo"), reply,
                   BodyCheck::NoBlankTest))
        return false;

    // A missing or non-object "datas" becomes an empty object: the call then succeeds and leaves
    // info as it was.
    const QJsonObject datas = reply.value("datas"_L1).toObject();
    const QJsonValue button = datas.value("displayEnjoyWineButton"_L1);
    // Only a JSON true switches the button on; a present value of another type, such as 1 or
    // "true", switches it off.
    if (!button.isUndefined())
        info.displayEnjoyWineButton = button.toBool(false);
    read(datas, "enjoyWineVersion"_L1, info.enjoyWineVersion);
    const QJsonValue app = datas.value("appBriefInfo"_L1);
    if (!app.isUndefined())
        info.appBriefInfo = _AppBriefInfo(app.toObject());
    return true;
}

bool parseCompleteSearchWordReplyData(const QByteArray &body, QList<_AppBriefInfo> &apps, _EnjoyWineInfo &info)
{
    QJsonObject reply;
    if (!openReply(body, "Parse SearchKeywordComplementation failed:",
                   QStringLiteral("parseCompleteSearchWordReplyData"), reply))
        return false;

    const QJsonValue datas = reply.value("datas"_L1);
    // An accepted reply without "datas" counts as a success with no suggestions.
    if (datas.isUndefined())
        return true;
    const QJsonObject obj = datas.toObject();
    appendApps(obj.value("appBriefInfos"_L1), apps);
    const QJsonValue engine = obj.value("vexaBriefInfo"_L1);
    if (!engine.isUndefined())
        info.appBriefInfo = _AppBriefInfo(engine.toObject());
    read(obj, "enjoyWineVersion"_L1, info.enjoyWineVersion);
    return true;
}

bool parseCategoryAppsReplyData(const QByteArray &body, _CategoryApps_Card &card)
{
    QJsonObject reply;
    if (!openReply(body, "Parse CategoryApps failed:", QStringLiteral("parseCategoryAppsReplyData"), reply))
        return false;

    // The page numbers lie at the top of this reply, unlike the paged list, where each element
    // carries them, and the education reply, which has them inside "datas".
    read(reply, "current_page"_L1, card.current_page);
    read(reply, "has_next_page"_L1, card.has_next_page);
    const QJsonValue datas = reply.value("datas"_L1);
    // No array at all counts as a category without applications and succeeds; only an array with
    // an unusable start is an error.
    if (!datas.isArray())
        return true;
    if (!startsWithObject(datas))
        return false;

    // Only the first card is the category's.
    const QJsonObject first = datas.toArray().first().toObject();
    const QJsonValue cardDef = first.value("card_def"_L1);
    if (!cardDef.isUndefined()) {
        // Filled as a new header and then assigned whole, so keys missing from "card_def" get
        // initial values instead of what the card held before.
        _CardType header;
        parseCardType(cardDef.toObject(), header);
        card.card_def = header;
    }
    appendApps(first.value("datas"_L1), card.datas);
    return true;
}

bool parseAppsListCardReplyData(const QByteArray &body, _PageTitle_Card &title, _SearchNoResult_Card &noResult,
                                _AppList_Card &list, const QString &uri)
{
    QJsonObject reply;
    if (!openReply(body, "Parse AppsListCard failed:", QStringLiteral("parseAppsListCardReplyData"), reply))
        return false;

    const QJsonValue datas = reply.value("datas"_L1);
    if (!startsWithObject(datas))
        return false;
    // The caller's cards are first touched after both checks, so a false result leaves all three
    // unchanged.
    ListCards cards{title, noResult, list};
    const QJsonArray elements = datas.toArray();
    for (const QJsonValue &element : elements)
        readListElement(element.toObject(), uri, cards);
    return true;
}

bool parseEduCloudPlatformResourcesReplyData(const QByteArray &body, _EduCloudPlatform_Resources_Card &card)
{
    QJsonObject reply;
    // A body such as "[]" passes the parse step here and then fails on its missing status, so the
    // log shows the envelope warning, not the parse warning.
    if (!openReply(body, "Parse EduCloudPlatformResources failed:",
                   QStringLiteral("parseEduCloudPlatformResourcesReplyData"), reply, BodyCheck::AnyDocument))
        return false;

    const QJsonValue datas = reply.value("datas"_L1);
    if (datas.isUndefined())
        return true;
    const QJsonObject obj = datas.toObject();
    read(obj, "current_page"_L1, card.current_page);
    read(obj, "has_next_page"_L1, card.has_next_page);
    // A resource that is no object still adds a record, with id -1.
    forEachObject(obj, "datas"_L1,
                  [&card](const QJsonObject &resource) { card.datas.append(parseEduPlatformResource(resource)); });
    return true;
}

} // namespace CatalogueJson
