// The user's install records and wish list, kept in memory per user token until the
// reset. Records name applications of the catalogue and are listed as its list entries,
// the latest first; a wish that names an application the catalogue has is marked
// available (status 101; 103, available but not compatible, for an Android one, which
// needs a runtime) with its package name and page address, the others wait (status 0). Every route
// wants a "token" header: without one the service answers status 401.
#include "catalogue.h"
#include "localise.h"
#include "servicedirectory.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {

// Takes a plain literal, so that a key can also be picked at run time, as answer() does.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// One installed application of one user. The time is the client's own text, kept unparsed; the
// order of a list comes from arrival, not from this value.
struct Record
{
    int appid = 0;
    QString time;
};

// The id comes from the desk's counter, so 0 is never a stored wish. The package name is the
// client's until a catalogue match replaces it, and the address stays empty without one.
struct Wish
{
    int id = 0;
    QString appName;
    QString pkgName;
    QString uri;
    int status = 0;
    QString createTime;
};

struct ListDesk
{
    QHash<QByteArray, QList<Record>> records; // by token, latest first
    QHash<QByteArray, QList<Wish>> wishes;    // by token, latest first
    // Counts over all tokens, so two users never hold the same wish id.
    int issuedWishes = 0;
};

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The record and wish replies carry their message under "msg" for a post, "desc" else.
ServerReply answer(int status, const QString &text, bool inMsg, const QJsonValue &datas = QJsonValue::Undefined)
{
    QJsonObject object{{key("status"), status}, {key(inMsg ? "msg" : "desc"), text}};
    // Only an undefined value leaves "datas" out; a null one would be written as null.
    if (!datas.isUndefined())
        object.insert(key("datas"), datas);
    ServerReply reply = ServerReply::json(object);
    // Set by hand because the body is built with json() here, not with envelope().
    reply.isEnvelope = true;
    return reply;
}

// The page a list request asks for. Page numbers start at 1 and lower ones count as 1; a size of
// zero or less falls back to 50, while a large size is taken as it is.
struct Paging
{
    int number = 1;
    int size = 50;
    explicit Paging(const ServerRequest &request)
        : number(qMax(1, request.queryInt(key("reqPageNum"), 1)))
        , size(request.queryInt(key("maxResults"), 50))
    {
        if (size <= 0)
            size = 50;
    }
    // Page 3 of size 20 starts at index 40. It has a next page with 61 entries (40 + 20 < 61) but
    // not with 60. The cast comes before the product so that it is worked out in qsizetype, not in
    // int.
    qsizetype first() const { return qsizetype(number - 1) * size; }
    bool hasNext(qsizetype total) const { return first() + size < total; }
};

// Entries take effect one after the other: when the third is malformed, the answer is 400 but the
// first two stay recorded.
ServerReply submitRecords(ListDesk &desk, const Catalogue &catalogue, const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    if (token.isEmpty())
        return answer(401, QStringLiteral("sign-in required"), true);
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isArray())
        return answer(400, QStringLiteral("the body must be an array of records"), true);
    // Creates the list for a token seen for the first time. The reference stays valid through the
    // loop because nothing else is inserted into the hash meanwhile.
    QList<Record> &records = desk.records[token];
    for (const QJsonValue &value : document.array()) {
        const QJsonObject entry = value.toObject();
        const QString package = entry.value(key("pkgName")).toString();
        const QJsonValue mode = entry.value(key("pkgInstallMode"));
        if (package.isEmpty() || !mode.isDouble() || !entry.value(key("time")).isString())
            return answer(400, QStringLiteral("a record has pkgName, time and pkgInstallMode"), true);
        // Packages the store does not know are not recorded.
        const std::optional<QJsonObject> app = catalogue.appByPackage(QStringLiteral("%1:%2").arg(package).arg(mode.toInt()));
        // An unknown package is skipped without an error, so the answer can be 200 with nothing
        // recorded.
        if (!app)
            continue;
        const int appid = app->value(key("appid")).toInt();
        // Removing before prepending keeps one record per application and moves a repeated one to
        // the front with its new time: with 5, 8 stored, submitting 8 gives 8, 5. Within one
        // request the last entry ends up first.
        records.removeIf([appid](const Record &record) { return record.appid == appid; });
        records.prepend(Record{appid, entry.value(key("time")).toString()});
    }
    return answer(200, QStringLiteral("success"), true);
}

ServerReply listRecords(const ListDesk &desk, const Catalogue &catalogue, const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    if (token.isEmpty())
        return answer(401, QStringLiteral("sign-in required"), false);
    // value() gives an empty list for an unknown token and, unlike operator[], adds nothing to the
    // desk.
    const QList<Record> records = desk.records.value(token);
    const Paging paging(request);
    QJsonArray rows;
    // A page past the end runs no round and answers with empty rows, not with an error.
    for (qsizetype i = paging.first(); i < records.size() && rows.size() < paging.size; ++i) {
        // The result of appById() is used unchecked. That rests on submitRecords() storing only
        // ids which the catalogue itself gave; a record from another source would need a check
        // here.
        QJsonObject brief = catalogue.brief(*catalogue.appById(records.at(i).appid));
        brief.insert(key("installedTime"), records.at(i).time);
        rows.append(brief);
    }
    // The page's keys differ from those in listWishes(), so the two cannot share one builder as
    // they are.
    const QJsonValue datas = Localise::resolve(QJsonObject{{key("current_page"), paging.number},
                                                           {key("has_nex_page"), paging.hasNext(records.size())},
                                                           {key("rows"), rows}},
                                               request.language(), request.baseAddress);
    return answer(200, QStringLiteral("success"), false, datas);
}

// Removes the named applications from the user's records. Names the catalogue does not have, or
// that were never recorded, change nothing and still answer 200.
ServerReply deleteRecords(ListDesk &desk, const Catalogue &catalogue, const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    if (token.isEmpty())
        return answer(401, QStringLiteral("sign-in required"), false);
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isArray())
        return answer(400, QStringLiteral("the body must be an array of package names"), false);
    const QJsonArray names = document.array();
    // An empty array means all records of this user, not none.
    if (names.isEmpty()) {
        desk.records.remove(token);
        return answer(200, QStringLiteral("success"), false);
    }
    // The ids are gathered first, so the records are walked once and two names for the same
    // application count as one.
    QSet<int> gone;
    for (const QJsonValue &name : names) {
        // A package key or a bare package name.
        if (const std::optional<QJsonObject> app = catalogue.appByPackage(name.toString()))
            gone.insert(app->value(key("appid")).toInt());
    }
    desk.records[token].removeIf([&gone](const Record &record) { return gone.contains(record.appid); });
    return answer(200, QStringLiteral("success"), false);
}

// Stores a wish whether or not the catalogue has the application; a match only fills in status,
// package name and address. Wishes are not merged, so the same name sent twice gives two entries
// with ids of their own.
ServerReply addWish(ListDesk &desk, const Catalogue &catalogue, const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    if (token.isEmpty())
        return answer(401, QStringLiteral("sign-in required"), true);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString name = body.value(key("appName")).toString().trimmed();
    if (name.isEmpty())
        return answer(400, QStringLiteral("appName is required"), true);
    // The counter rises before use, so the first id is 1, and only after the name check, so a
    // refused request uses up none. The values follow the member order of Wish.
    Wish wish{++desk.issuedWishes, name, body.value(key("pkgName")).toString(), QString(), 0, now()};
    // The package name, when given, is searched in place of the application name. Only the first
    // result counts, and the name the user typed is kept even then.
    QList<QJsonObject> known = catalogue.search(wish.pkgName.isEmpty() ? name : wish.pkgName);
    if (!known.isEmpty()) {
        const QJsonObject &app = known.constFirst();
        // Package mode 2 gives 103; other modes, and an entry without one, give 101.
        wish.status = app.value(key("package_mode")).toInt() == 2 ? 103 : 101;
        wish.pkgName = app.value(key("package")).toString();
        wish.uri = QStringLiteral("app/%1").arg(known.constFirst().value(key("appid")).toInt());
    }
    desk.wishes[token].prepend(wish);
    return answer(200, QStringLiteral("success"), true);
}

// The page object goes under "datas" of the reply and holds its entries under a "datas" of its
// own, so a reader has to go down two levels.
ServerReply listWishes(const ListDesk &desk, const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    if (token.isEmpty())
        return answer(401, QStringLiteral("sign-in required"), false);
    const QList<Wish> wishes = desk.wishes.value(token);
    const Paging paging(request);
    QJsonArray entries;
    for (qsizetype i = paging.first(); i < wishes.size() && entries.size() < paging.size; ++i) {
        const Wish &wish = wishes.at(i);
        // The id listed here is what deleteWish() expects at the end of its path.
        entries.append(QJsonObject{{key("id"), wish.id},
                                   {key("appName"), wish.appName},
                                   {key("pkgName"), wish.pkgName},
                                   {key("uri"), wish.uri},
                                   {key("status"), wish.status},
                                   {key("createTime"), wish.createTime}});
    }
    return answer(200, QStringLiteral("success"), false,
                  QJsonObject{{key("currentPage"), paging.number},
                              {key("hasNextPage"), paging.hasNext(wishes.size())},
                              {key("datas"), entries}});
}

// Looks only in the list of the calling token, so the id of another user's wish answers 404, as
// does a second delete of the same id.
ServerReply deleteWish(ListDesk &desk, const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    if (token.isEmpty())
        return answer(401, QStringLiteral("sign-in required"), false);
    bool ok = false;
    const int id = request.rest.toInt(&ok);
    QList<Wish> &wishes = desk.wishes[token];
    // The removal runs only when the path held a number; removeIf() returns how many entries went,
    // and 0 means there was no such wish.
    if (!ok || wishes.removeIf([id](const Wish &wish) { return wish.id == id; }) == 0)
        return answer(404, QStringLiteral("wish %1 not found").arg(request.rest), false);
    return answer(200, QStringLiteral("success"), false);
}

void installUserListRoutes(RouteTable &routes, const ServiceContext &context)
{
    auto desk = std::make_shared<ListDesk>();
    // The routes keep this bare pointer, so the catalogue must live as long as they do.
    const Catalogue *catalogue = &context.catalogue;
    const QString records = QStringLiteral("/store-common-report/app/myInstalledRecord");
    const QString wishes = QStringLiteral("/store-common-report/user/wishlist");
    routes.add(QStringLiteral("submitRecord"), "POST", records,
               [desk, catalogue](const ServerRequest &request) { return submitRecords(*desk, *catalogue, request); });
    routes.add(QStringLiteral("records"), "GET", records,
               [desk, catalogue](const ServerRequest &request) { return listRecords(*desk, *catalogue, request); });
    routes.add(QStringLiteral("deleteRecords"), "PUT", QStringLiteral("/store-common-report/app/delMyInstalledRecord/v2"),
               [desk, catalogue](const ServerRequest &request) { return deleteRecords(*desk, *catalogue, request); });
    routes.add(QStringLiteral("addWish"), "POST", wishes,
               [desk, catalogue](const ServerRequest &request) { return addWish(*desk, *catalogue, request); });
    routes.add(QStringLiteral("wishes"), "GET", wishes,
               [desk](const ServerRequest &request) { return listWishes(*desk, request); });
    // The slash belongs to the prefix, so that the handler finds the bare id in request.rest: "12"
    // for ".../wishlist/12".
    routes.addPrefix(QStringLiteral("deleteWish"), "DELETE", wishes + QLatin1Char('/'),
                     [desk](const ServerRequest &request) { return deleteWish(*desk, request); });
    // Empties the lists of all tokens and starts the wish ids at 1 again.
    ServiceDirectory::addResetHandler([desk]() { *desk = ListDesk(); });
}

const ServiceRegistration registration("userlists", &installUserListRoutes);

} // namespace
