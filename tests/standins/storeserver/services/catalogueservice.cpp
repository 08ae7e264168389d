// The catalogue's routes: navigation, tab pages and the lists, categories, detail pages
// and education-cloud resources behind the same address, search completion, the
// empty-page pictures, the unread markers, the Wine button and the delivery link.
#include "catalogue.h"
#include "localise.h"
#include "servicedirectory.h"

#include <QUrl>

namespace {

// Latin-1 decoding suits the plain ASCII names passed here; text outside Latin-1 would come out
// wrong, so such strings need another route.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Both parts go through Localise::resolve with the request's language and base address, so the
// handlers below can pass catalogue values on unresolved. A handler that built its envelope
// directly would have to do this itself.
ServerReply answer(const ServerRequest &request, const QJsonValue &datas, const QJsonObject &extra = QJsonObject())
{
    const QString language = request.language();
    return ServerReply::envelope(Localise::resolve(datas, language, request.baseAddress),
                                 Localise::resolve(extra, language, request.baseAddress).toObject());
}

// The address goes into the error text as requested, so callers pass the whole address and not
// just the id that failed.
ServerReply pageNotFound(const QString &address)
{
    return ServerReply::envelopeError(404, QStringLiteral("page %1 not found").arg(address));
}

// The page a request asks for, its size defaulting where the client leaves it out.
struct Paging
{
    int number = 1;
    int size = 0;

    // A page number below 1 reads as 1, which keeps first() from going negative. The default size
    // applies when the key is absent, and the check in the body applies it again for an explicit
    // zero or negative size.
    Paging(const ServerRequest &request, int defaultSize)
        : number(qMax(1, request.queryInt(QStringLiteral("req_page_num"), 1)))
        , size(request.queryInt(QStringLiteral("max_results"), defaultSize))
    {
        if (size <= 0)
            size = defaultSize;
    }
    // Index of the page's first item, widened before multiplying so that a large page number does
    // not overflow an int. Page 3 at size 20 starts at 40.
    qsizetype first() const { return qsizetype(number - 1) * size; }
    // True when items remain past the end of this page. With size 20 and 60 items, page 2 gives 20
    // + 20 < 60 and has a next page; page 3 gives 40 + 20 < 60, which is false.
    bool hasNext(qsizetype total) const { return first() + size < total; }
    QJsonObject numbers(qsizetype total) const
    {
        return QJsonObject{{key("current_page"), number}, {key("has_next_page"), hasNext(total) ? 1 : 0}};
    }
};

// A page past the end gives an empty array, not an error, because the loop stops at the item count
// as well as at the page size.
QJsonArray slice(const QJsonArray &items, const Paging &paging)
{
    QJsonArray page;
    for (qsizetype i = paging.first(); i < items.size() && i < paging.first() + paging.size; ++i)
        page.append(items.at(i));
    return page;
}

// Places count through the whole list, not within the page: at size 50 the first application of
// page 2 is number 51. An unnumbered list passes -1 to the catalogue instead.
QJsonArray numberedSlice(const Catalogue &catalogue, const QList<QJsonObject> &apps, const Paging &paging, bool numbered)
{
    QJsonArray page;
    for (qsizetype i = paging.first(); i < apps.size() && i < paging.first() + paging.size; ++i)
        page.append(catalogue.brief(apps.at(i), numbered ? int(i + 1) : -1));
    return page;
}

// An absent or empty "package_mode" gives an empty list, which searchReply takes as no
// restriction. Empty parts are skipped, so "1,,2" gives 1 and 2, while a part that is no number
// becomes 0 and is compared like the others.
QList<int> packageModes(const ServerRequest &request)
{
    QList<int> modes;
    for (const QString &mode : request.queryValue(QStringLiteral("package_mode")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        modes.append(mode.trimmed().toInt());
    return modes;
}

// The fields of `more` go in first, so id, card_type and name win over equal keys in it.
QJsonObject cardDef(const QString &id, int type, const QJsonValue &name, const QJsonObject &more = QJsonObject())
{
    QJsonObject def = more;
    def.insert(key("id"), id);
    def.insert(key("card_type"), type);
    def.insert(key("name"), name);
    return def;
}

// The title stands twice, as the card's own name and in its data, and may still be unresolved
// here; answer() resolves the finished card.
QJsonObject titleCard(const QString &id, const QJsonValue &title)
{
    return QJsonObject{{key("card_def"), cardDef(id, 15, title)},
                       {key("datas"), QJsonObject{{key("name"), title}, {key("enable_click_install"), 0},
                                                  {key("font_size"), 24}}}};
}

// The reply of a paged list: a title card, a no-result card when nothing matched, and
// the list card with its page of applications.
ServerReply listReply(const Catalogue &catalogue, const ServerRequest &request, const QJsonObject &title,
                      const QString &listUri, const QList<QJsonObject> &apps, bool numbered,
                      const QJsonArray &between = QJsonArray())
{
    // The cards are built in a fixed order: title, no-result card, the `between` cards, then the
    // list. The list card is added even when it has no applications.
    const Paging paging(request, 50);
    QJsonArray cards{titleCard(QStringLiteral("title-") + listUri, title.value(key("name")))};
    // The no-result card depends on the whole result being empty, not the page, so asking for a
    // page past the end of a filled list does not show it. A title object without "noResult" never
    // gets the card.
    if (apps.isEmpty() && title.contains(key("noResult")))
        cards.append(title.value(key("noResult")));
    for (const QJsonValue &card : between)
        cards.append(card);
    // The page numbers appear twice, on the list card and beside the cards in the reply, both
    // worked out from the full count and not from the page's length.
    QJsonObject list = paging.numbers(apps.size());
    list.insert(key("card_def"), cardDef(QStringLiteral("list-") + listUri, 11, title.value(key("name")),
                                         {{key("uri"), listUri}, {key("max_rows"), 10}, {key("page_results"), paging.size}}));
    list.insert(key("datas"), numberedSlice(catalogue, apps, paging, numbered));
    cards.append(list);
    return answer(request, cards, paging.numbers(apps.size()));
}

// The install modes a request keeps ("pkg_install_mode=1,2"); empty: any.
QList<int> installModes(const ServerRequest &request)
{
    QList<int> modes;
    for (const QString &mode : request.queryValue(QStringLiteral("pkg_install_mode")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        modes.append(mode.trimmed().toInt());
    return modes;
}

// An application without "pkgInstallMode" counts as mode 1, so a request for "1,2" keeps it and a
// request for "2" drops it.
bool keptByInstallMode(const QJsonObject &app, const QList<int> &modes)
{
    return modes.isEmpty() || modes.contains(app.value(key("pkgInstallMode")).toInt(1));
}

// Filters the catalogue's matches by package mode and install mode, orders them if asked, and
// hands them to listReply with a no-result card and a sort card. An application without
// "package_mode" counts as mode 0.
ServerReply searchReply(const Catalogue &catalogue, const ServerRequest &request)
{
    const QString keyword = request.queryValue(QStringLiteral("keyword"));
    const QList<int> modes = packageModes(request);
    QList<QJsonObject> apps;
    const QList<int> formats = installModes(request);
    for (const QJsonObject &app : catalogue.search(keyword)) {
        if ((modes.isEmpty() || modes.contains(app.value(key("package_mode")).toInt())) && keptByInstallMode(app, formats))
            apps.append(app);
    }
    const QString sort = request.queryValue(QStringLiteral("sort"));
    // The order comes from the catalogue: select() returns applications in the wanted order, and
    // those that also matched the search are picked out in turn. Without "sort" the order of
    // catalogue.search() stands.
    if (!sort.isEmpty()) {
        AppQuery query;
        query.sort = sort;
        const QList<QJsonObject> sorted = catalogue.select(query);
        QList<QJsonObject> ordered;
        for (const QJsonObject &app : sorted) {
            if (apps.contains(app))
                ordered.append(app);
        }
        apps = ordered;
    }
    const QJsonObject settings = catalogue.completionSettings();
    const QJsonObject noResult = settings.value(key("noResult")).toObject();
    // This is a copy, so putting the keyword into each text's place marker leaves the catalogue's
    // settings as they were for the next search.
    QJsonObject word = noResult.value(key("word")).toObject();
    for (auto it = word.begin(); it != word.end(); ++it)
        it.value() = it.value().toString().arg(keyword);
    const QString picture = noResult.value(key("picture")).toString();
    const QJsonObject title{
        {key("name"), settings.value(key("resultsTitle"))},
        {key("noResult"),
         QJsonObject{{key("card_def"), cardDef(QStringLiteral("search-no-result"), 16, settings.value(key("resultsTitle")))},
                     {key("datas"), QJsonObject{{key("small_image_url"), pictureAddress(key("empty"), picture, 120, 90)},
                                                {key("medium_image_url"), pictureAddress(key("empty"), picture, 200, 150)},
                                                {key("big_image_url"), pictureAddress(key("empty"), picture, 320, 240)},
                                                {key("word"), word}}}}}};
    // Encoding keeps a keyword with reserved characters from breaking the query of the sort
    // addresses: "a&b" becomes "a%26b" and stays one value.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(keyword));
    QJsonArray sorts;
    for (const char *sortKey : {"downloads", "update", "score"}) {
        // The two-argument form of arg() fills both markers in one pass, so percent signs in the
        // encoded keyword are not mistaken for markers.
        sorts.append(QJsonObject{{key("uri"), QStringLiteral("searchApp?keyword=%1&sort=%2").arg(encoded, key(sortKey))},
                                 {key("name"), catalogue.sortName(key(sortKey))}});
    }
    const QJsonArray between{QJsonObject{{key("card_def"), cardDef(QStringLiteral("search-sort"), 29, QString())},
                                         {key("datas"), sorts}}};
    return listReply(catalogue, request, title, QStringLiteral("searchApp/") + keyword, apps, false, between);
}

// "tagApps/<tagId>[_<sort>][_<mode>...]": a sort order's name, then the package modes
// kept (none: any), with "pkg_install_mode" in the query. The sort card offers the
// orders as "tagApps/<tagId>_<sort>", the first the order of the plain address.
ServerReply tagReply(const Catalogue &catalogue, const ServerRequest &request, const QString &address)
{
    // For "tagApps/7_score_2_3" the parts are "7", "score", "2" and "3": tag 7, sort order
    // "score", package modes 2 and 3.
    const QStringList parts = address.section(QLatin1Char('/'), 1).split(QLatin1Char('_'));
    bool ok = false;
    const int id = parts.value(0).toInt(&ok);
    // An id that is no number skips the lookup, so it is answered as not found and not as tag 0.
    const std::optional<QJsonObject> tag = ok ? catalogue.tag(id) : std::nullopt;
    if (!tag)
        return pageNotFound(address);
    AppQuery query;
    query.tag = id;
    query.sort = QStringLiteral("downloads");
    // A word is accepted only straight after the id, as the sort order; numbers may follow in any
    // count. "tagApps/7_2_score" and "tagApps/7_" therefore end as not found, the latter because
    // its second part is empty.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool number = false;
        const int mode = parts.at(i).toInt(&number);
        if (number)
            query.modes.append(mode);
        else if (i == 1 && !parts.at(i).isEmpty())
            query.sort = parts.at(i);
        else
            return pageNotFound(address);
    }
    const QList<int> formats = installModes(request);
    QList<QJsonObject> apps;
    for (const QJsonObject &app : catalogue.select(query)) {
        if (keptByInstallMode(app, formats))
            apps.append(app);
    }
    QJsonArray sorts;
    for (const char *sortKey : {"downloads", "update", "score"}) {
        sorts.append(QJsonObject{{key("uri"), QStringLiteral("tagApps/%1_%2").arg(id).arg(key(sortKey))},
                                 {key("name"), catalogue.sortName(key(sortKey))}});
    }
    const QJsonArray between{QJsonObject{{key("card_def"), cardDef(QStringLiteral("tag-sort-%1").arg(id), 29, QString())},
                                         {key("datas"), sorts}}};
    return listReply(catalogue, request, *tag, address, apps, false, between);
}

// Unlike listReply this answers with a single card, without title or sort cards, and pages by 20.
// The card's address carries the sort order in use, so following it keeps that order.
ServerReply categoryReply(const Catalogue &catalogue, const ServerRequest &request, int id)
{
    const std::optional<QJsonObject> category = catalogue.category(id);
    if (!category)
        return pageNotFound(request.rest);
    const QString sort = request.queryValue(QStringLiteral("sort"), QStringLiteral("downloads"));
    const QList<QJsonObject> apps = catalogue.categoryApps(*category, sort);
    const Paging paging(request, 20);
    QJsonObject card = paging.numbers(apps.size());
    card.insert(key("card_def"), cardDef(QStringLiteral("category-%1").arg(id), 10, category->value(key("name")),
                                         {{key("uri"), QStringLiteral("categoryApps/%1?sort=%2").arg(id).arg(sort)},
                                          {key("max_rows"), 4},
                                          {key("page_results"), paging.size}}));
    card.insert(key("datas"), numberedSlice(catalogue, apps, paging, false));
    return answer(request, QJsonArray{card}, paging.numbers(apps.size()));
}

// Here the page numbers sit inside the data next to the inner "datas" array, not beside it in the
// envelope as for the card pages.
ServerReply eduResourcesReply(const Catalogue &catalogue, const ServerRequest &request, int locationId)
{
    const QJsonArray resources = catalogue.eduResources(locationId);
    const Paging paging(request, 50);
    QJsonObject datas = paging.numbers(resources.size());
    datas.insert(key("datas"), slice(resources, paging));
    return answer(request, datas);
}

// The application part of a detail address: "app/<appid>", "apppkg/<package>" or
// "app_detail_info/<package>", wherever it starts a part of the address.
QString detailTail(const QString &address)
{
    // The slash test makes a marker count only at the start of a part: "x/app/12" gives "app/12",
    // while "myapp/12" gives nothing. Markers are tried in this order and just the last occurrence
    // of each is looked at.
    for (const char *marker : {"app_detail_info/", "apppkg/", "app/"}) {
        const qsizetype at = address.lastIndexOf(key(marker));
        if (at == 0 || (at > 0 && address.at(at - 1) == QLatin1Char('/')))
            return address.mid(at);
    }
    return QString();
}

// The numbers passed to mid() are the lengths of the prefixes tested above them and must change
// with them. An empty tail, as detailTail returns for an address without a marker, matches no
// prefix and gives no application.
std::optional<QJsonObject> detailApp(const Catalogue &catalogue, const QString &tail)
{
    if (tail.startsWith(QLatin1String("app/")))
        return catalogue.appById(tail.mid(4).toInt());
    if (tail.startsWith(QLatin1String("apppkg/")))
        return catalogue.appByPackage(tail.mid(7));
    if (tail.startsWith(QLatin1String("app_detail_info/")))
        return catalogue.appByPackage(tail.mid(16));
    return std::nullopt;
}

// Pages count cards, not applications, five to a page unless the request says otherwise.
ServerReply pagedCards(const ServerRequest &request, const QJsonArray &cards)
{
    const Paging paging(request, 5);
    return answer(request, slice(cards, paging), paging.numbers(cards.size()));
}

// Sorts an address by its leading part and passes it to the matching reply builder; whatever fits
// none of the forms is answered as not found.
ServerReply tabDetail(const Catalogue &catalogue, const ServerRequest &request)
{
    const QString address = request.rest;
    // The detail tabs must be tried before the general "tab/" case, which would otherwise take
    // "tab/defaultAppDetail/app/12" for the name of a tab page. The added slash makes the tab's
    // name match as a whole part.
    for (const QString &detailTab : {catalogue.detailTab(), key("tab/defaultAppDetail")}) {
        if (address.startsWith(detailTab + QLatin1Char('/'))) {
            const std::optional<QJsonObject> app = detailApp(catalogue, address.mid(detailTab.size() + 1));
            return app ? pagedCards(request, catalogue.detailCards(*app)) : pageNotFound(address);
        }
    }
    if (address.startsWith(QLatin1String("tab/"))) {
        const std::optional<QJsonArray> cards = catalogue.tabPage(address.mid(4));
        return cards ? pagedCards(request, *cards) : pageNotFound(address);
    }
    if (address == QLatin1String("searchApp"))
        return searchReply(catalogue, request);
    // Everything after the first slash, further slashes included. Rankings use it as text;
    // categories and education resources turn it into a number, where text that is no number
    // becomes 0.
    const QString id = address.section(QLatin1Char('/'), 1);
    if (address.startsWith(QLatin1String("tagApps/")))
        return tagReply(catalogue, request, address);
    if (address.startsWith(QLatin1String("rankApps/"))) {
        const std::optional<QJsonObject> ranking = catalogue.ranking(id);
        if (!ranking)
            return pageNotFound(address);
        return listReply(catalogue, request, *ranking, address, catalogue.select(catalogue.rankingQuery(*ranking)), true);
    }
    if (address.startsWith(QLatin1String("categoryApps/")))
        return categoryReply(catalogue, request, id.toInt());
    if (address.startsWith(QLatin1String("eduResources/")))
        return eduResourcesReply(catalogue, request, id.toInt());
    return pageNotFound(address);
}

// Offers the first matches in the order the search gives them, eight at most when the settings
// name no limit. The Wine entries are added only when the query value is exactly "true".
ServerReply completion(const Catalogue &catalogue, const ServerRequest &request)
{
    const QJsonObject settings = catalogue.completionSettings();
    QList<QJsonObject> apps = catalogue.search(request.queryValue(QStringLiteral("keyword")));
    const int limit = settings.value(key("limit")).toInt(8);
    if (apps.size() > limit)
        apps.resize(limit);
    QJsonObject datas{{key("appBriefInfos"), catalogue.briefs(apps)}};
    if (request.queryValue(QStringLiteral("searchVexaApp")) == QLatin1String("true")) {
        const QJsonObject wine = catalogue.wineInfo();
        datas.insert(key("vexaBriefInfo"), wine.value(key("appBriefInfo")));
        datas.insert(key("enjoyWineVersion"), wine.value(key("enjoyWineVersion")));
    }
    return answer(request, datas);
}

void installCatalogueRoutes(RouteTable &routes, const ServiceContext &context)
{
    // The handlers run after this function has returned, so they capture a pointer to the
    // catalogue and not the local names. The catalogue has to outlive the route table.
    const Catalogue *catalogue = &context.catalogue;
    routes.add(key("navigation"), "GET", key("/store-dist-operaton/getNavInfo"),
               [catalogue](const ServerRequest &request) { return answer(request, catalogue->navigation()); });
    routes.addPrefix(key("tabDetail"), "GET", key("/store-dist-operaton/getTabDetail/"),
                     [catalogue](const ServerRequest &request) { return tabDetail(*catalogue, request); });
    // Detail cards at this address come whole, without paging, and the application may stand
    // deeper in the address, which is why detailTail looks for it first.
    routes.addPrefix(key("appDetail"), "GET", key("/store-dist-app/"), [catalogue](const ServerRequest &request) {
        const std::optional<QJsonObject> app = detailApp(*catalogue, detailTail(request.rest));
        return app ? answer(request, catalogue->fixedDetailCards(*app)) : pageNotFound(request.rest);
    });
    routes.add(key("completeSearchWord"), "GET", key("/store-dist-search/completeSearchWord"),
               [catalogue](const ServerRequest &request) { return completion(*catalogue, request); });
    routes.addPrefix(key("noDataPageInfo"), "GET", key("/store-dist-operaton/noDataPageInfo/"),
                     [catalogue](const ServerRequest &request) {
                         bool ok = false;
                         const std::optional<QJsonObject> page = catalogue->noDataPage(request.rest.toInt(&ok));
                         // A text that is no number converts to 0, so `ok` is what keeps it from
                         // being answered with the page of that number.
                         return ok && page ? answer(request, *page) : pageNotFound(request.rest);
                     });
    routes.add(key("readStatus"), "GET", key("/store-common-report/user/read_status/v2"),
               [catalogue](const ServerRequest &request) {
                   // Only the presence of a token matters here; its value is not looked at.
                   return answer(request, catalogue->readStatus(!request.header("token").isEmpty()));
               });
    routes.add(key("enjoyWineInfo"), "GET", key("/store-dist-operaton/enjoy-wine-info"),
               [catalogue](const ServerRequest &request) { return answer(request, catalogue->wineInfo()); });
    routes.add(key("deliveryAddress"), "GET", key("/store-common-report/delivery/address"),
               [catalogue](const ServerRequest &request) { return answer(request, catalogue->deliveryLink()); });
}

// Constructing this object passes the installer on under the service's name. The installer has
// internal linkage and nothing else in the file calls it, so without this line the routes would
// not be set up.
const ServiceRegistration registration("catalogue", &installCatalogueRoutes);

} // namespace
