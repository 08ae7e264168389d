// Feedback and update reminders: urging an application's maker, the urge counts, the
// feedback form's subjects, posting feedback, attaching a log archive's key, the user's
// own feedback pages with the store's answers and the unread-answer marker. What was
// urged, posted and answered is kept until the reset.
#include "catalogue.h"
#include "servicedirectory.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {

// Message of the 50001 envelope that urge() answers from an application's second ask on.
const QString kAlreadyUrged = QStringLiteral("already urged");

// One desk is shared by the route handlers that read or change feedback. An entry's id is its
// place in the list plus one, so entries may only be appended: removing or reordering one would
// tie the log keys and answers to the wrong entries.
struct FeedbackDesk
{
    QMap<QString, int> urges;  // by application id
    QList<QJsonObject> posted; // in the order posted; the id is the position + 1
    // By entry id, as with the answers; a later key for the same entry replaces the earlier one.
    QMap<int, QString> logKeys;
    QMap<int, QString> answers; // the store's answer, by entry id
};

// The "sub_titles" key is left out, not sent as an empty array, when there are none: subject(3,
// "Other") has just an id and a title.
QJsonObject subject(int id, const char *name, const QJsonArray &subTitles = QJsonArray())
{
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("title_name"), QString::fromUtf8(name)}};
    if (!subTitles.isEmpty())
        object.insert(QStringLiteral("sub_titles"), subTitles);
    return object;
}

QJsonArray subjects()
{
    return {subject(1, "Installation", {subject(11, "Download fails"), subject(12, "Install fails")}),
            subject(2, "Using the application", {subject(21, "Crashes"), subject(22, "Looks wrong")}),
            subject(3, "Other")};
}

// The count goes up before the answer is chosen, so a refused repeat counts too: after three asks,
// two of them answered with 50001, urgeInfo() reports status 2 and 3 times.
ServerReply urge(FeedbackDesk &desk, const ServerRequest &request)
{
    // A body that is no JSON object parses to an empty one, so the value is undefined and gets the
    // same 400 as a number or an empty text.
    const QJsonValue appid = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("app_info_id"));
    if (!appid.isString() || appid.toString().isEmpty())
        return ServerReply::envelopeError(400, QStringLiteral("app_info_id must be a text"));
    // operator[] creates a missing entry as 0, which makes the first ask 1.
    const int times = ++desk.urges[appid.toString()];
    return times == 1 ? ServerReply::envelope(QJsonValue()) : ServerReply::envelopeError(50001, kAlreadyUrged);
}

// The rest of the path is looked up as the application id, so it must be the same text that urge()
// took from the body. An id never urged reads as 0 without being added to the map.
ServerReply urgeInfo(const FeedbackDesk &desk, const ServerRequest &request)
{
    // As the detail pages read it: 1 offers the ask, 2 shows the count of asks.
    const int times = desk.urges.value(request.rest);
    return ServerReply::envelope(QJsonObject{{QStringLiteral("urge_update_status"), times > 0 ? 2 : 1},
                                             {QStringLiteral("urge_update_times"), times}});
}

// Any JSON object is kept whole, even an empty one; its fields are not checked here.
ServerReply post(FeedbackDesk &desk, const ServerRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return ServerReply::envelopeError(400, QStringLiteral("the body is no JSON object"));
    desk.posted.append(document.object());
    // The size after appending is the new entry's id: the first post answers 1.
    return ServerReply::envelope(int(desk.posted.size()));
}

// The entry is checked before the key, so an unknown id answers 404 even if the key is missing
// too.
ServerReply attachLogKey(FeedbackDesk &desk, const ServerRequest &request)
{
    bool ok = false;
    const int id = request.rest.toInt(&ok);
    const QString key = request.queryValue(QStringLiteral("log_file_key"));
    if (!ok || id < 1 || id > desk.posted.size())
        return ServerReply::envelopeError(404, QStringLiteral("no feedback %1").arg(request.rest));
    if (key.isEmpty())
        return ServerReply::envelopeError(400, QStringLiteral("log_file_key is missing"));
    desk.logKeys.insert(id, key);
    return ServerReply::envelope(QJsonValue());
}

// Pages run from the oldest entry on. With 45 entries and 20 a page, page 2 covers indexes 20 to
// 39 and has a next page (45 > 40), page 3 covers 40 to 44 and has none; a page past the end has
// empty rows.
ServerReply myFeedback(const FeedbackDesk &desk, const ServerRequest &request)
{
    // Both values are raised to at least 1, so a page of 0 or less cannot give a negative start
    // index.
    const int page = qMax(1, request.queryInt(QStringLiteral("req_page_num"), 1));
    const int size = qMax(1, request.queryInt(QStringLiteral("max_results"), 20));
    QJsonArray rows;
    for (int i = (page - 1) * size; i < desk.posted.size() && i < page * size; ++i) {
        const QJsonObject entry = desk.posted.at(i);
        // A field missing from the post is undefined here, and QJsonObject drops such a key from
        // the row. The title and time are fixed, and an entry without an answer gets an empty
        // "reply_content".
        rows.append(QJsonObject{{QStringLiteral("app_id"), entry.value(QStringLiteral("app_id"))},
                                {QStringLiteral("app_name"), entry.value(QStringLiteral("app_name"))},
                                {QStringLiteral("app_version"), entry.value(QStringLiteral("app_version"))},
                                {QStringLiteral("content_title"), QStringLiteral("Other")},
                                {QStringLiteral("fedbak_time"), QStringLiteral("2024-06-01 10:00:00")},
                                {QStringLiteral("reply_content"), desk.answers.value(i + 1)}});
    }
    return ServerReply::envelope(QJsonObject{{QStringLiteral("current_page"), page},
                                             {QStringLiteral("has_nex_page"), desk.posted.size() > page * size},
                                             {QStringLiteral("rows"), rows}});
}

// The QR picture the subjects' reply names, drawn with the samples.
ServerReply qrCode(const QString &picturesDir)
{
    // Leaves the bare file name by cutting as many characters as the prefix has, without comparing
    // them, so the address must begin with exactly this prefix.
    const QString drawn = feedbackQrCodeAddress().mid(int(qstrlen("{base}/pictures/")));
    QFile file(picturesDir + QLatin1Char('/') + drawn);
    if (!file.open(QIODevice::ReadOnly))
        return ServerReply::bytes("no such picture\n", "text/plain", 404);
    return ServerReply::bytes(file.readAll(), "image/png");
}

// The store's answer to a posted entry: {"id": n, "reply": text}.
ServerReply answer(FeedbackDesk &desk, const ServerRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // toInt() gives 0 for a missing id, a text such as "3" or a fraction, and the range check
    // below then refuses it.
    const int id = body.value(QStringLiteral("id")).toInt();
    const QJsonValue reply = body.value(QStringLiteral("reply"));
    if (id < 1 || id > desk.posted.size() || !reply.isString())
        return ServerReply::json(QJsonObject{{QStringLiteral("error"),
                                              QStringLiteral("needs the id of a posted entry and a reply text")}},
                                 400);
    // Answering an entry again replaces its former answer; myFeedback() shows the latest.
    desk.answers.insert(id, reply.toString());
    return ServerReply::json(QJsonObject{{QStringLiteral("id"), id}});
}

// JSON object keys must be texts, hence the converted ids. They count from 1 while the array
// counts from 0: the key under "1" belongs to posted[0]. Urges and answers are not listed.
QJsonObject deskJson(const FeedbackDesk &desk)
{
    QJsonObject logKeys;
    for (auto it = desk.logKeys.begin(); it != desk.logKeys.end(); ++it)
        logKeys.insert(QString::number(it.key()), it.value());
    QJsonArray posted;
    for (const QJsonObject &entry : desk.posted)
        posted.append(entry);
    return {{QStringLiteral("posted"), posted}, {QStringLiteral("logKeys"), logKeys}};
}

void installFeedbackRoutes(RouteTable &routes, const ServiceContext &context)
{
    // The handlers hold copies of this pointer, which keep the desk alive after this function
    // returns.
    auto desk = std::make_shared<FeedbackDesk>();
    routes.add(QStringLiteral("urgeUpdate"), "POST", QStringLiteral("/store-common-report/urgeUpdate"),
               [desk](const ServerRequest &request) { return urge(*desk, request); });
    routes.addPrefix(QStringLiteral("urgeInfo"), "GET", QStringLiteral("/store-common-report/app/device/"),
                     [desk](const ServerRequest &request) { return urgeInfo(*desk, request); });
    // The marker depends on the "token" header alone, 1 with it and 0 without; the desk's answers
    // do not change it.
    routes.add(QStringLiteral("feedbackReadStatus"), "GET", QStringLiteral("/store-common-report/user/read_status"),
               [](const ServerRequest &request) { return ServerReply::envelope(request.header("token").isEmpty() ? 0 : 1); });
    routes.add(QStringLiteral("feedbackTitles"), "GET", QStringLiteral("/store-common-report/appFedbak/contentTitle"),
               [](const ServerRequest &request) {
                   // The picture address names the route added just below, so the two paths must
                   // change together.
                   return ServerReply::envelope(QJsonObject{
                       {QStringLiteral("fedbakTitles"), subjects()},
                       {QStringLiteral("fedbakQrcodeUrl"), request.baseAddress + QStringLiteral("/feedback/qrcode.png")}});
               });
    const QString picturesDir = context.picturesDir;
    routes.add(QStringLiteral("feedbackQrCode"), "GET", QStringLiteral("/feedback/qrcode.png"),
               [picturesDir](const ServerRequest &) { return qrCode(picturesDir); });
    routes.add(QStringLiteral("myFeedback"), "GET", QStringLiteral("/store-common-report/appFedbak/my"),
               [desk](const ServerRequest &request) { return myFeedback(*desk, request); });
    routes.add(QStringLiteral("feedbackSubmit"), "POST", QStringLiteral("/store-common-report/appFedbak"),
               [desk](const ServerRequest &request) { return post(*desk, request); });
    // The prefix ends in a slash so that only the id is left for attachLogKey() to read as a
    // number.
    routes.addPrefix(QStringLiteral("feedbackLogKey"), "PUT", QStringLiteral("/store-common-report/appFedbak/"),
                     [desk](const ServerRequest &request) { return attachLogKey(*desk, request); });
    routes.add(QStringLiteral("control.feedback"), "GET", QStringLiteral("/_control/feedback"),
               [desk](const ServerRequest &) { return ServerReply::json(deskJson(*desk)); });
    routes.add(QStringLiteral("control.feedbackAnswer"), "POST", QStringLiteral("/_control/feedback/answer"),
               [desk](const ServerRequest &request) { return answer(*desk, request); });
    // Overwrites the desk in place, since the handlers would not notice a new pointer. Ids start
    // from 1 again afterwards.
    ServiceDirectory::addResetHandler([desk]() { *desk = FeedbackDesk(); });
}

const ServiceRegistration registration("feedback", &installFeedbackRoutes);

} // namespace
