// The comment service: an application's rating summary and the user's own rating,
// comment pages with filters and tag counters, the user's own comment, replies,
// thumbs-up, and the user's comments and ratings across applications. Comments start
// from data/comments.json; what users post, rate and like is kept in memory per user
// token until the reset. A request without a "token" header reads as nobody; writing,
// and the user's own lists, want one.
#include "catalogue.h"
#include "localise.h"
#include "servicedirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <memory>

namespace {

// Meant for ASCII names. The helpers below take plain C strings and convert them here, so query
// keys and addresses can be passed as literals.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Users may post this many comments and replies a day.
constexpr int kCommentsPerDay = 3;
// Compared with the count before a new reply is added, so with 5 the fifth reply passes and the
// sixth is refused.
constexpr int kRepliesPerDay = 5;
// Measured by QString::size() after trimming, that is in UTF-16 units: a character outside the
// basic plane, as many emoji are, counts as two.
constexpr int kMaxContent = 500;

struct Reply
{
    // Replies are built by position in loadSeed and postReply, so the order of these fields
    // matters. Swapping two neighbouring strings would still compile and would mix up their
    // values.
    QString id;
    int from = 1; // 2 the store, 3 the developer
    QString user;
    QString time;
    QString content;
    QString appVer;
    QString arch;
    QString sys;
    // The count from the data file, fixed from then on. Likes given while running are kept apart
    // in `thumbsBy`, and the count shown is the sum of both.
    qint64 seedThumbs = 0;
    QSet<QString> thumbsBy;
};

struct Comment
{
    // The field order is relied on here too, since loadSeed and postComment fill a Comment by
    // position.
    QString id;
    int appid = 0;
    QString user;
    // 1 or 0, settled when the comment is posted; a later change of the author's rating does not
    // alter it.
    int good = 0;
    QList<int> tags;
    QString time;
    QString appVer;
    QString arch;
    QString sys;
    QString content;
    qint64 seedThumbs = 0;
    // User names as userOf gives them. Being a set, it counts a user once however often the like
    // is sent.
    QSet<QString> thumbsBy;
    QList<Reply> replies;
};

struct Rating
{
    // 0 means not rated: looking up a missing rating yields a default Rating, and putScore stores
    // only 1 to 5.
    int star = 0;
    QString time;
};

struct CommunityDesk
{
    // The order is a rule, not a convenience: loadSeed sorts by time, postComment prepends, and
    // commentsGet relies on it to find a user's latest comment first.
    QList<Comment> comments; // newest first
    QHash<QString, QHash<int, Rating>> ratings; // by user
    QHash<QString, int> postedToday;
    QHash<QString, int> repliedToday;
    // One counter serves comments and replies alike, so their numbers never repeat between resets:
    // a comment, a reply and another comment get "c1", "r2" and "c3".
    int issued = 0;
};

struct Seed
{
    QList<Comment> comments;
    QHash<QString, QJsonObject> users;
    QJsonArray tags;
};

// The fields run from year to second with fixed widths, so comparing two such texts as strings
// also compares their times. The sorts by time below depend on that.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The signed-in user of a request, by token; empty for nobody.
QString userOf(const ServerRequest &request)
{
    const QByteArray token = request.header("token");
    return token.isEmpty() ? QString() : QStringLiteral("user-") + QString::fromUtf8(token);
}

// A token that begins with "barred" is a user the service refuses to let post.
bool isBarred(const ServerRequest &request)
{
    return request.header("token").startsWith("barred");
}

ServerReply refused(int status, const QString &desc)
{
    return ServerReply::envelopeError(status, desc);
}

ServerReply signInRequired()
{
    return refused(401, QStringLiteral("sign-in required"));
}

// Reads the starting state once. If the file cannot be opened, a warning is logged and an empty
// seed returned, so the service still runs, with no comments, users or tags.
Seed loadSeed(const QString &dataDir)
{
    Seed seed;
    QFile file(QDir(dataDir).filePath(QStringLiteral("comments.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("comments.json: %s", qPrintable(file.errorString()));
        return seed;
    }
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    seed.tags = data.value(key("commentTags")).toArray();
    const QJsonObject users = data.value(key("users")).toObject();
    for (auto it = users.begin(); it != users.end(); ++it)
        seed.users.insert(it.key(), it.value().toObject());
    for (const QJsonValue &value : data.value(key("comments")).toArray()) {
        const QJsonObject entry = value.toObject();
        // Filled by position; the first empty braces leave the tags for the loop below, the last
        // two leave likes and replies empty.
        Comment comment{entry.value(key("id")).toString(), entry.value(key("appid")).toInt(),
                        entry.value(key("user")).toString(), entry.value(key("good")).toInt(), {},
                        entry.value(key("time")).toString(), entry.value(key("appVer")).toString(),
                        entry.value(key("arch")).toString(), entry.value(key("sys")).toString(),
                        entry.value(key("content")).toString(), entry.value(key("thumbsUp")).toInteger(), {}, {}};
        for (const QJsonValue &tag : entry.value(key("tags")).toArray())
            comment.tags.append(tag.toInt());
        for (const QJsonValue &replyValue : entry.value(key("replies")).toArray()) {
            const QJsonObject r = replyValue.toObject();
            // Replies in the data file have no version or system of their own and take them from
            // the comment they belong to. A missing "from" reads as 1.
            comment.replies.append(Reply{r.value(key("id")).toString(), r.value(key("from")).toInt(1),
                                         r.value(key("user")).toString(), r.value(key("time")).toString(),
                                         r.value(key("content")).toString(), comment.appVer, comment.arch, comment.sys,
                                         r.value(key("thumbsUp")).toInteger(), {}});
        }
        seed.comments.append(comment);
    }
    // Newest first, by comparing the times as text, so the times in the file need the same
    // fixed-width form that now() writes.
    std::sort(seed.comments.begin(), seed.comments.end(),
              [](const Comment &a, const Comment &b) { return a.time > b.time; });
    return seed;
}

// The page a request asks for: `pageKey` and `sizeKey` name its query keys.
struct Paging
{
    int number = 1;
    int size = 20;

    // The key names are parameters because the reply list uses other query keys than the remaining
    // lists. A page below 1 reads as 1, and a size of zero or less falls back to the default.
    Paging(const ServerRequest &request, const char *pageKey, const char *sizeKey, int defaultSize)
        : number(qMax(1, request.queryInt(key(pageKey), 1)))
        , size(request.queryInt(key(sizeKey), defaultSize))
    {
        if (size <= 0)
            size = defaultSize;
    }
    // Only the items of the page are passed to `make`, so rows that are not shown cost nothing to
    // build. Page 2 at size 20 takes items 20 to 39; a page past the end gives an empty array.
    template <typename T, typename Make>
    QJsonArray slice(const QList<T> &items, Make make) const
    {
        QJsonArray rows;
        for (qsizetype i = qsizetype(number - 1) * size; i < items.size() && rows.size() < size; ++i)
            rows.append(make(items.at(i)));
        return rows;
    }
    // Page 2 at size 20 reaches item 40, so it has a next page with 41 items but not with 40.
    bool hasNext(qsizetype total) const { return qsizetype(number) * size < total; }
};

class CommunityService
{
public:
    // Starts through reset(), so a new service and a reset one are in the same state.
    CommunityService(const Catalogue &catalogue, Seed seed, QString avatar)
        : m_catalogue(catalogue)
        , m_seed(std::move(seed))
        , m_avatar(std::move(avatar))
    {
        reset();
    }

    // Likes, ratings, daily counts and the id counter all go, and the comments come back from the
    // seed. Ids therefore start at 1 again, and an id noted before a reset may later name
    // something else.
    void reset()
    {
        m_desk = CommunityDesk();
        m_desk.comments = m_seed.comments;
    }

    ServerReply appScore(const ServerRequest &request) const;
    ServerReply putScore(const ServerRequest &request);
    ServerReply myScores(const ServerRequest &request) const;
    ServerReply commentsGet(const ServerRequest &request) const;
    ServerReply postComment(const ServerRequest &request);
    ServerReply commentsPost(const ServerRequest &request);
    ServerReply commentsDelete(const ServerRequest &request);
    ServerReply myComments(const ServerRequest &request) const;
    ServerReply postReply(const ServerRequest &request);
    ServerReply replies(const ServerRequest &request) const;

private:
    QJsonObject userJson(const QString &user) const
    {
        if (m_seed.users.contains(user))
            return m_seed.users.value(user);
        return QJsonObject{{key("nick"), QStringLiteral("Tester")}, {key("location"), QString()}};
    }
    QJsonObject replyJson(const Reply &reply, const ServerRequest &request) const;
    QJsonObject commentJson(const Comment &comment, const ServerRequest &request) const;
    QString appName(int appid, const ServerRequest &request) const
    {
        const std::optional<QJsonObject> app = m_catalogue.appById(appid);
        return app ? Localise::text(app->value(key("name")), request.language()) : QString();
    }
    // The comment or the comment holding the reply of `id`; null when neither exists.
    Comment *findComment(const QString &id, Reply **reply = nullptr);
    ServerReply thumbsUp(const ServerRequest &request, const QString &id, bool add);

    // Held by reference, so the catalogue has to outlive the service and the handlers that share
    // it.
    const Catalogue &m_catalogue;
    // Constant, because reset() copies from it; changes are made only to the desk's own list.
    const Seed m_seed;
    const QString m_avatar;
    CommunityDesk m_desk;
};

// The like flag depends on who asks. A request without a token has an empty user name, which
// thumbsUp never stores, so the flag is then 0.
QJsonObject CommunityService::replyJson(const Reply &reply, const ServerRequest &request) const
{
    const QJsonObject user = userJson(reply.user);
    return QJsonObject{{key("id"), reply.id},
                       {key("from"), reply.from},
                       {key("content"), reply.content},
                       {key("publish_time"), reply.time},
                       {key("nick_name"), user.value(key("nick"))},
                       {key("profile_image_url"), m_avatar},
                       {key("thumbsUp_counts"), reply.seedThumbs + reply.thumbsBy.size()},
                       {key("is_thumbsUp"), reply.thumbsBy.contains(userOf(request)) ? 1 : 0},
                       {key("location"), user.value(key("location"))},
                       {key("appVer"), reply.appVer},
                       {key("archName"), reply.arch},
                       {key("sysName"), reply.sys},
                       {key("userId"), reply.user}};
}

QJsonObject CommunityService::commentJson(const Comment &comment, const ServerRequest &request) const
{
    const QJsonObject user = userJson(comment.user);
    QJsonArray official;
    // Only replies from the store or the developer go into the official list; "replyTotal" still
    // counts them all.
    for (const Reply &reply : comment.replies) {
        if (reply.from == 2 || reply.from == 3)
            official.append(replyJson(reply, request));
    }
    QJsonObject object{{key("id"), comment.id},
                       {key("content"), comment.content},
                       {key("publish_time"), comment.time},
                       {key("is_good_comment"), comment.good},
                       {key("nick_name"), user.value(key("nick"))},
                       {key("profile_image_url"), m_avatar},
                       // as a text, as the service sends large counts
                       {key("thumbsUp_counts"), QString::number(comment.seedThumbs + comment.thumbsBy.size())},
                       {key("is_thumbsUp"), comment.thumbsBy.contains(userOf(request)) ? 1 : 0},
                       {key("officialReplyList"), official},
                       {key("location"), user.value(key("location"))},
                       {key("appVer"), comment.appVer},
                       {key("archName"), comment.arch},
                       {key("sysName"), comment.sys},
                       {key("replyTotal"), qint64(comment.replies.size())}};
    // The latest reply stands under the comment.
    object.insert(key("reply_content"),
                  comment.replies.isEmpty() ? QJsonValue() : QJsonValue(replyJson(comment.replies.last(), request)));
    return object;
}

// Matches comment ids and reply ids alike. For a reply it returns the holding comment and sets
// `reply`; for a comment `reply` is left untouched, so callers start it at null to tell the two
// apart. The pointers lead into the desk's lists and hold only until those lists change.
Comment *CommunityService::findComment(const QString &id, Reply **reply)
{
    for (Comment &comment : m_desk.comments) {
        if (comment.id == id)
            return &comment;
        for (Reply &candidate : comment.replies) {
            if (candidate.id == id) {
                if (reply)
                    *reply = &candidate;
                return &comment;
            }
        }
    }
    return nullptr;
}

ServerReply CommunityService::appScore(const ServerRequest &request) const
{
    bool ok = false;
    const int appid = request.queryValue(key("appid")).toInt(&ok);
    const std::optional<QJsonObject> app = ok ? m_catalogue.appById(appid) : std::nullopt;
    if (!app)
        return refused(404, QStringLiteral("application %1 not found").arg(request.queryValue(key("appid"))));
    const QString user = userOf(request);
    // value() is used instead of the index operator, so a reader who never rated leaves no empty
    // entry behind. The result is then 0.
    const int mine = m_desk.ratings.value(user).value(appid).star;
    QJsonObject scores = m_catalogue.scores(*app);
    // take() removes the levels from the catalogue's object, as they go back in under another name
    // once the users' ratings are added.
    QJsonArray levels = scores.take(key("scoreLevel")).toArray();
    qint64 persons = 0;
    qint64 total = 0;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        QJsonObject level = levels.at(i).toObject();
        const int star = level.value(key("star")).toInt();
        qint64 count = level.value(key("persons")).toInteger();
        // Each user has at most one rating per application, so each adds at most one person, at a
        // single level. Changing a rating moves that person from one level to the other.
        for (const auto &byUser : m_desk.ratings)
            count += byUser.value(appid).star == star ? 1 : 0;
        level.insert(key("persons"), count);
        levels.replace(i, level);
        persons += count;
        total += count * star;
    }
    scores.insert(key("starLevel"), levels);
    scores.insert(key("totalPerson"), persons);
    // The average rounded to the nearest whole number, halves upwards, in integer arithmetic. One
    // 5 and one 4 give total 9 and persons 2: (18 + 2) / 4 = 5. With nobody rating it is 0, which
    // also avoids dividing by zero.
    scores.insert(key("totalScore"), persons == 0 ? 0 : int((2 * total + persons) / (2 * persons)));
    scores.insert(key("myScore"), mine);
    return ServerReply::envelope(QJsonObject{{key("userid"), user}, {key("app_score"), scores}});
}

ServerReply CommunityService::putScore(const ServerRequest &request)
{
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    bool ok = false;
    // The id must arrive as a JSON text: for a number toString() gives an empty string, the
    // conversion fails and the request is refused.
    const int appid = body.value(key("appid")).toString().toInt(&ok);
    const QJsonValue star = body.value(key("star"));
    // toInt() returns 0 for a number with a fraction, so a star of 3.5 fails the range test
    // instead of being rounded.
    if (!ok || !star.isDouble() || star.toInt() < 1 || star.toInt() > 5)
        return refused(400, QStringLiteral("appid (a text) and star (1 to 5) are required"));
    if (!m_catalogue.appById(appid))
        return refused(404, QStringLiteral("application %1 not found").arg(appid));
    // Rating again replaces the earlier star and its time, so each user keeps one rating per
    // application.
    m_desk.ratings[user].insert(appid, Rating{star.toInt(), now()});
    return ServerReply::envelope(QJsonObject{{key("myScore"), star.toInt()}});
}

ServerReply CommunityService::myScores(const ServerRequest &request) const
{
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    QList<QPair<int, Rating>> rows;
    const QHash<int, Rating> mine = m_desk.ratings.value(user);
    for (auto it = mine.begin(); it != mine.end(); ++it)
        rows.append({it.key(), it.value()});
    // The hash gives its entries in no fixed order, so equal times are settled by application id.
    // Without that, a row could change pages from one request to the next.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.second.time != b.second.time ? a.second.time > b.second.time : a.first < b.first;
    });
    const Paging paging(request, "req_page_num", "max_results", 20);
    const QJsonArray page = paging.slice(rows, [&](const QPair<int, Rating> &row) {
        // The id is made from the application's, as in "s12" for application 12; that is unique in
        // this list because a user has one rating per application.
        return QJsonObject{{key("id"), QStringLiteral("s%1").arg(row.first)},
                           {key("app_name"), appName(row.first, request)},
                           {key("score"), row.second.star},
                           {key("publish_time"), row.second.time}};
    });
    return ServerReply::envelope(QJsonObject{
        {key("current_page"), paging.number}, {key("has_nex_page"), paging.hasNext(rows.size())}, {key("rows"), page}});
}

// Serves two addresses under one prefix: "<appid>" for the filtered pages and "<appid>/my" for the
// user's own comment. Further parts, or another word in second place, are answered as not found.
ServerReply CommunityService::commentsGet(const ServerRequest &request) const
{
    const QStringList parts = request.rest.split(QLatin1Char('/'));
    bool ok = false;
    const int appid = parts.value(0).toInt(&ok);
    if (!ok || !m_catalogue.appById(appid) || parts.size() > 2 || (parts.size() == 2 && parts.at(1) != key("my")))
        return refused(404, QStringLiteral("comments of %1 not found").arg(request.rest));
    const QString user = userOf(request);
    if (parts.size() == 2) {
        if (user.isEmpty())
            return signInRequired();
        for (const Comment &comment : m_desk.comments) {
            // The first match is the user's newest comment, as the list runs newest first.
            if (comment.appid == appid && comment.user == user)
                return ServerReply::envelope(commentJson(comment, request));
        }
        // Having written no comment is a success with null data, not an error.
        return ServerReply::envelope(QJsonValue::Null);
    }
    // 1 this version, 2 this system (the "os_build" header), 3 this architecture.
    const int filter = request.queryInt(key("filterType"), 0);
    const int tag = request.queryInt(key("tagId"), 0);
    const QString version = request.queryValue(key("app_version"));
    QList<Comment> shown;
    QHash<int, int> tagTotals;
    for (const Comment &comment : m_desk.comments) {
        if (comment.appid != appid)
            continue;
        // Counted before the filters apply, so the tag counters show the application's totals and
        // stay the same whichever filter or tag is chosen.
        for (int t : comment.tags)
            ++tagTotals[t];
        // The version to compare comes from the query, the system and architecture from headers. A
        // filter value other than 1 to 3 restricts nothing, and tag 0 means any tag; a chosen tag
        // applies on top of the filter.
        if ((filter == 1 && comment.appVer != version)
            || (filter == 2 && comment.sys != QString::fromUtf8(request.header("os_build")))
            || (filter == 3 && comment.arch != QString::fromUtf8(request.header("arch")))
            || (tag != 0 && !comment.tags.contains(tag)))
            continue;
        shown.append(comment);
    }
    QJsonArray tagStat;
    // Walks the seed's tag list and not the hash, which gives the counters a fixed order. Tags
    // without comments are left out, as are tag ids the list does not know.
    for (const QJsonValue &value : m_seed.tags) {
        const int id = value.toObject().value(key("tagId")).toInt();
        if (tagTotals.value(id) > 0) {
            tagStat.append(QJsonObject{{key("tagId"), id},
                                       {key("tagName"), Localise::text(value.toObject().value(key("tagName")),
                                                                       request.language())},
                                       {key("total"), tagTotals.value(id)}});
        }
    }
    const Paging paging(request, "req_page_num", "max_results", 20);
    return ServerReply::envelope(QJsonObject{
        {key("current_page"), paging.number},
        {key("has_nex_page"), paging.hasNext(shown.size())},
        {key("total"), shown.size()},
        {key("rows"), paging.slice(shown, [&](const Comment &comment) { return commentJson(comment, request); })},
        {key("commentTagStat"), tagStat}});
}

ServerReply CommunityService::postComment(const ServerRequest &request)
{
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    if (isBarred(request))
        return refused(50001, QStringLiteral("the user may not comment"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // Here the id is read as a JSON number, unlike in putScore; a text would read as 0.
    const int appid = body.value(key("app_id")).toInt();
    const QString content = body.value(key("content")).toString().trimmed();
    if (!m_catalogue.appById(appid))
        return refused(404, QStringLiteral("application %1 not found").arg(appid));
    if (content.isEmpty() || content.size() > kMaxContent)
        return refused(400, QStringLiteral("a comment holds 1 to %1 characters").arg(kMaxContent));
    if (m_desk.postedToday.value(user) >= kCommentsPerDay)
        return refused(50002, QStringLiteral("too many comments today"));
    // Counted only after every check has passed, so a refused comment uses up none of the day's
    // allowance. Deleting a comment gives nothing back.
    ++m_desk.postedToday[user];
    // The user's present rating decides the good mark: 4 or 5 stars give 1, fewer or no rating
    // give 0. To have an effect, the rating must come before the comment.
    const int star = m_desk.ratings.value(user).value(appid).star;
    Comment comment{QStringLiteral("c%1").arg(++m_desk.issued), appid, user, star >= 4 ? 1 : 0, {}, now(),
                    body.value(key("app_version")).toString(), QString::fromUtf8(request.header("arch")),
                    QString::fromUtf8(request.header("os_build")), content, 0, {}, {}};
    // Put in front to keep the list newest first. Its tag list is empty, so a posted comment does
    // not raise any tag counter.
    m_desk.comments.prepend(comment);
    return ServerReply::envelope(QJsonObject{{key("id"), comment.id}});
}

ServerReply CommunityService::thumbsUp(const ServerRequest &request, const QString &id, bool add)
{
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    Reply *reply = nullptr;
    Comment *comment = findComment(id, &reply);
    if (!comment)
        return refused(404, QStringLiteral("comment %1 not found").arg(id));
    // A reference into the desk, so the change below is kept. Adding twice or removing a like that
    // was never given changes nothing and still succeeds.
    QSet<QString> &by = reply ? reply->thumbsBy : comment->thumbsBy;
    if (add)
        by.insert(user);
    else
        by.remove(user);
    // The data is the bare new total: 7 likes from the file and 2 users give 9.
    return ServerReply::envelope((reply ? reply->seedThumbs : comment->seedThumbs) + by.size());
}

// The id is what stands before the suffix: "c4/thumbs-up" gives "c4". Likes for replies come the
// same way, since thumbsUp finds both.
ServerReply CommunityService::commentsPost(const ServerRequest &request)
{
    const QString suffix = QStringLiteral("/thumbs-up");
    if (!request.rest.endsWith(suffix))
        return refused(404, QStringLiteral("no such operation"));
    return thumbsUp(request, request.rest.chopped(suffix.size()), true);
}

ServerReply CommunityService::commentsDelete(const ServerRequest &request)
{
    const QString suffix = QStringLiteral("/thumbs-up");
    // Tested first, because the same method and prefix also serve deletion: "c4/thumbs-up" takes a
    // like back, while "c4" alone deletes the comment.
    if (request.rest.endsWith(suffix))
        return thumbsUp(request, request.rest.chopped(suffix.size()), false);
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    Reply *reply = nullptr;
    Comment *comment = findComment(request.rest, &reply);
    if (!comment)
        return refused(404, QStringLiteral("comment %1 not found").arg(request.rest));
    // Ownership is tested on the item named by the id: for a reply it is the reply's author who
    // counts, not the author of the comment above it.
    if ((reply ? reply->user : comment->user) != user)
        return refused(403, QStringLiteral("only its author may delete it"));
    if (reply) {
        comment->replies.removeIf([reply](const Reply &candidate) { return candidate.id == reply->id; });
    } else {
        // Copied because `comment` points into the list that is about to change. The comment's
        // replies are stored within it and go with it.
        const QString id = comment->id;
        m_desk.comments.removeIf([&id](const Comment &candidate) { return candidate.id == id; });
    }
    return ServerReply::envelope(QJsonValue::Null);
}

ServerReply CommunityService::myComments(const ServerRequest &request) const
{
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    QList<QJsonObject> rows;
    for (const Comment &comment : m_desk.comments) {
        // Builds rows for comments and replies alike. For a reply, the application, version and
        // good mark are those of the comment it stands under, whoever wrote that.
        const auto row = [&](const QString &id, const QString &content, const QString &time, qint64 thumbs,
                             qint64 replies, int isComment) {
            rows.append(QJsonObject{{key("id"), id},
                                    {key("appId"), comment.appid},
                                    {key("app_name"), appName(comment.appid, request)},
                                    {key("app_version"), comment.appVer},
                                    {key("content"), content},
                                    {key("publish_time"), time},
                                    {key("thumbsUp_counts"), thumbs},
                                    {key("replyTotal"), replies},
                                    {key("is_good_comment"), comment.good},
                                    {key("status"), 1},
                                    {key("isComment"), isComment}});
        };
        if (comment.user == user)
            row(comment.id, comment.content, comment.time, comment.seedThumbs + comment.thumbsBy.size(),
                comment.replies.size(), 1);
        // Every comment's replies are looked through, as the user may have answered under someone
        // else's comment.
        for (const Reply &reply : comment.replies) {
            if (reply.user == user)
                row(reply.id, reply.content, reply.time, reply.seedThumbs + reply.thumbsBy.size(), 0, 0);
        }
    }
    // Comments and replies were gathered comment by comment, so they are sorted together by time.
    // The stable sort keeps rows of the same second in gathering order, which keeps the pages
    // steady.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("publish_time")).toString() > b.value(QStringLiteral("publish_time")).toString();
    });
    const Paging paging(request, "req_page_num", "max_results", 20);
    return ServerReply::envelope(QJsonObject{{key("current_page"), paging.number},
                                             {key("has_nex_page"), paging.hasNext(rows.size())},
                                             {key("rows"), paging.slice(rows, [](const QJsonObject &r) { return r; })}});
}

ServerReply CommunityService::postReply(const ServerRequest &request)
{
    const QString user = userOf(request);
    if (user.isEmpty())
        return signInRequired();
    if (isBarred(request))
        return refused(403, QStringLiteral("the user may not reply"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    Comment *comment = findComment(body.value(key("commentId")).toString());
    // findComment also returns a comment when the id names one of its replies. Comparing the ids
    // refuses that case, so a reply can be given to a comment only, not to another reply.
    if (!comment || comment->id != body.value(key("commentId")).toString())
        return refused(404, QStringLiteral("comment not found"));
    const QString content = body.value(key("content")).toString().trimmed();
    if (content.isEmpty() || content.size() > kMaxContent)
        return refused(400, QStringLiteral("a reply holds 1 to %1 characters").arg(kMaxContent));
    if (m_desk.repliedToday.value(user) >= kRepliesPerDay)
        return refused(429, QStringLiteral("too many replies today"));
    ++m_desk.repliedToday[user];
    // The version is the comment's, while architecture and system come from the request's headers.
    // The 1 marks an ordinary user's reply, which keeps it out of the official list.
    const Reply reply{QStringLiteral("r%1").arg(++m_desk.issued), 1, user, now(), content, comment->appVer,
                      QString::fromUtf8(request.header("arch")), QString::fromUtf8(request.header("os_build")), 0, {}};
    // Appended, so the replies stay oldest first and commentJson finds the latest at the end.
    comment->replies.append(reply);
    return ServerReply::envelope(QJsonObject{{key("id"), reply.id}});
}

ServerReply CommunityService::replies(const ServerRequest &request) const
{
    if (userOf(request).isEmpty())
        return signInRequired();
    const QString id = request.queryValue(key("commentId"));
    // Compares comment ids only, so the id of a reply ends as not found. Rows come in stored
    // order, with new replies on the last page.
    for (const Comment &comment : m_desk.comments) {
        if (comment.id != id)
            continue;
        const Paging paging(request, "reqPageNum", "maxResults", 20);
        return ServerReply::envelope(QJsonObject{
            {key("current_page"), paging.number},
            {key("has_nex_page"), paging.hasNext(comment.replies.size())},
            {key("total"), qint64(comment.replies.size())},
            {key("rows"), paging.slice(comment.replies, [&](const Reply &reply) { return replyJson(reply, request); })}});
    }
    return refused(404, QStringLiteral("comment %1 not found").arg(id));
}

void installCommunityRoutes(RouteTable &routes, const ServiceContext &context)
{
    // All users share one picture, taken from the catalogue's first application. With no
    // applications, value(0) gives an empty object and so an empty picture name.
    const QString avatar = pictureAddress(QStringLiteral("icon"),
        context.catalogue.apps().value(0).value(key("picture")).toString(), 128, 128);
    // Shared by all handlers and the reset handler, so they work on one desk, and the service
    // lives as long as any of them does.
    auto service = std::make_shared<CommunityService>(context.catalogue, loadSeed(context.dataDir), avatar);
    // Addresses in replies name this server.
    const auto resolved = [](ServerReply reply, const ServerRequest &request) {
        // Works on the finished body, so it reaches the marker wherever it stands in the reply.
        // The reply is taken by value, which leaves the handler's own result alone.
        reply.body.replace("{base}", request.baseAddress.toUtf8());
        return reply;
    };
    const auto on = [&](const char *name, const QByteArray &method, const char *path, bool prefix, auto member) {
        // The handler outlives this function, so it captures the service, the member pointer and
        // the helper by value. The enclosing lambda may capture by reference, as it is called only
        // during installation.
        auto handler = [service, member, resolved](const ServerRequest &request) {
            return resolved(((*service).*member)(request), request);
        };
        if (prefix)
            routes.addPrefix(key(name), method, key(path), handler);
        else
            routes.add(key(name), method, key(path), handler);
    };
    on("appScore", "GET", "/store-dist-comment/app_score", false, &CommunityService::appScore);
    on("putAppScore", "PUT", "/store-dist-comment/app_score", false, &CommunityService::putScore);
    on("myScores", "GET", "/store-dist-comment/app_score/all", false, &CommunityService::myScores);
    on("comments", "GET", "/store-dist-comment/comment/", true, &CommunityService::commentsGet);
    on("postComment", "POST", "/store-dist-comment/comment", false, &CommunityService::postComment);
    on("thumbsUp", "POST", "/store-dist-comment/comment/", true, &CommunityService::commentsPost);
    on("deleteComment", "DELETE", "/store-dist-comment/comment/", true, &CommunityService::commentsDelete);
    // This address also begins with the prefix of "comments". Were it handled there, commentsGet
    // would try to read "all" as an application id and answer 404.
    on("myComments", "GET", "/store-dist-comment/comment/all", false, &CommunityService::myComments);
    on("postReply", "POST", "/store-dist-comment/commentReply", false, &CommunityService::postReply);
    on("replies", "GET", "/store-dist-comment/commentReply", false, &CommunityService::replies);
    // Puts the service back to its seed without installing the routes again; the handlers keep
    // using the same object.
    ServiceDirectory::addResetHandler([service]() { service->reset(); });
}

// The only use of the installer, which has internal linkage; constructing the object passes it on
// under the service's name.
const ServiceRegistration registration("community", &installCommunityRoutes);

} // namespace
