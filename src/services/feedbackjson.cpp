/*
 * Turns reply bodies into an outcome and a filled record, and builds the JSON texts that go out
 * with a feedback entry. Each envelope reader parses through ReplyEnvelope::read(); all but
 * readUrgeUpdate() then hand the envelope to early(), which settles the failures, so that what
 * follows deals with an object of status 200. Output arguments are written only after that point,
 * so a caller's values stand when a reader gives up early. Nothing is kept between calls.
 */
#include "services/feedbackjson.h"

#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "services/replyenvelope.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace FeedbackJson {

namespace {

constexpr auto kSuccess = StoreService::ServicesSuccess;
constexpr auto kBad = StoreService::ServicesBadReply;
constexpr auto kNetwork = StoreService::ServicesNetworkError;
constexpr int kAlreadyUrged = 50001;

// Also serves JSON of another kind: there the parser found no error, and `parseError` holds the
// envelope's own text "not a JSON object".
void warnUnreadable(const char *what, const ReplyEnvelope &envelope, const QByteArray &body)
{
    qCWarning(logMain()) << what << envelope.parseError << LogText::cut(body);
}

// The outcome of an envelope whose form is not an object, or whose status
// is not 200; nullopt for a good envelope.
std::optional<ServicesInterface> early(const ReplyEnvelope &envelope, const QByteArray &body, const char *warning,
                                       ServicesInterface blank, bool warnNotObject)
{
    // The readers differ in two points, hence the parameters: what a blank body gives, and whether
    // valid JSON of another kind, such as an array, is worth a warning.
    switch (envelope.form) {
    case ReplyEnvelope::Blank: return blank;
    case ReplyEnvelope::NotJson: warnUnreadable(warning, envelope, body); return kBad;
    case ReplyEnvelope::NotObject:
        if (warnNotObject)
            warnUnreadable(warning, envelope, body);
        return kBad;
    case ReplyEnvelope::Object: break;
    }
    // An object without "status" keeps -1 and is refused here too. Nothing is logged, since the
    // body itself was readable.
    if (!envelope.succeeded())
        return kBad;
    return std::nullopt;
}

StoreService::_MyFeedbackData readFeedback(const QJsonObject &object)
{
    StoreService::_MyFeedbackData entry;
    const auto appId = object.constFind("app_id"_L1);
    if (appId != object.constEnd()) {
        // The record holds the id as text while the server sends a number. Going through qint64
        // keeps all digits: 1234567 gives "1234567", where formatting the double directly would
        // give "1.23457e+06". A fraction such as 12.5, or an id sent as a string, gives "0"; a
        // missing key leaves the record's default.
        const double number = (*appId).toDouble();
        const bool whole = (*appId).isDouble() && number == qint64(number);
        entry.app_id = whole ? QString::number(qint64(number)) : u"0"_s;
    }
    JsonFields::read(object, "app_name"_L1, entry.app_name);
    JsonFields::read(object, "app_version"_L1, entry.app_version);
    JsonFields::read(object, "content_title"_L1, entry.content_title);
    JsonFields::read(object, "fedbak_time"_L1, entry.fedbak_time);
    // A key that is present but empty means the entry has no answer text yet, and a translated
    // acknowledgement takes its place. Without the key the field is left alone. The context
    // "QObject" and the English text together are the lookup key of the translation, so changing
    // either loses it.
    if (object.contains("reply_content"_L1)) {
        JsonFields::read(object, "reply_content"_L1, entry.reply_content);
        if (entry.reply_content.isEmpty())
            entry.reply_content = QCoreApplication::translate("QObject", "Your feedback is received");
    }
    return entry;
}

} // namespace

// Does without early(), which would refuse status 50001 and give -1 for text that is not JSON,
// where this reader gives 0.
ServicesInterface readUrgeUpdate(const QByteArray &body)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (envelope.form == ReplyEnvelope::Blank || envelope.form == ReplyEnvelope::NotJson)
        return kNetwork;
    // Valid JSON such as "[]" gets as far as this and gives -1.
    if (!envelope.isObject())
        return kBad;
    return envelope.status == 200 || envelope.status == kAlreadyUrged ? kSuccess : kBad;
}

ServicesInterface readUrgeCount(const QByteArray &body, StoreService::_AppUrgeMoreInfoData &info)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (const auto ret = early(envelope, body, "Parse AppUrgeMoreInfoData failed:", kBad, false))
        return *ret;
    // A missing "datas", or one of another kind, becomes an empty object here, so the reply still
    // counts as success.
    const QJsonObject datas = envelope.datas().toObject();
    JsonFields::read(datas, "urge_update_status"_L1, info.urge_update_status);
    JsonFields::read(datas, "urge_update_times"_L1, info.urge_update_times);
    return kSuccess;
}

ServicesInterface readReadStatus(const QByteArray &body, int &fedbakReply)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (const auto ret = early(envelope, body, "Parse UserReadStatus failed:", kNetwork, true))
        return *ret;
    // Here "datas" is the number itself, not an object. The argument is written only when the key
    // exists, so the caller's starting value is what remains otherwise.
    if (envelope.hasDatas())
        fedbakReply = JsonFields::toInt(envelope.datas());
    return kSuccess;
}

ServicesInterface readFeedbackPage(const QByteArray &body, StoreService::_MyFeedbackPageInfo &page)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (const auto ret = early(envelope, body, "Parse MyFeedbackPageInfo failed:", kNetwork, false))
        return *ret;
    const QJsonObject datas = envelope.datas().toObject();
    JsonFields::read(datas, "current_page"_L1, page.current_page);
    // Asked first so that a missing key keeps the record's default; a value that is not a boolean
    // reads as false.
    if (datas.contains("has_nex_page"_L1))
        page.has_nex_page = datas.value("has_nex_page"_L1).toBool();
    // Rows are added to those `page` already holds, so a fresh page should be passed for each
    // reply. An element that is not an object still adds a row, with nothing read into it.
    for (const QJsonValue &row : datas.value("rows"_L1).toArray())
        page.rows.append(readFeedback(row.toObject()));
    return kSuccess;
}

// Calls itself for each level and keeps the order of the array. An array holding one object whose
// "sub_titles" is [{"id":2}, 5] gives one title with one sub-title: the 5 is dropped.
QList<StoreService::_Fedbak_Title> readTitleTree(const QJsonArray &array)
{
    QList<StoreService::_Fedbak_Title> titles;
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        StoreService::_Fedbak_Title title;
        JsonFields::read(object, "id"_L1, title.id);
        JsonFields::read(object, "title_name"_L1, title.title_name);
        const QJsonValue subTitles = object.value("sub_titles"_L1);
        // A missing or unsuitable "sub_titles" leaves the title in place without children.
        if (subTitles.isArray())
            title.sub_titles = readTitleTree(subTitles.toArray());
        titles.append(title);
    }
    return titles;
}

ServicesInterface readFeedbackTitles(const QByteArray &body, QList<StoreService::_Fedbak_Title> &titles,
                                     QString &qrCodeUrl)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (const auto ret = early(envelope, body, "Parse FeedbackTitleContent failed:", kNetwork, true))
        return *ret;
    // Whatever was taken before a requirement fails is kept.
    ServicesInterface ret = kBad;
    QJsonArray subjects;
    const QJsonValue datas = envelope.datas();
    const QJsonValue list = datas.toObject().value("fedbakTitles"_L1);
    const QJsonValue qrCode = datas.toObject().value("fedbakQrcodeUrl"_L1);
    // Success needs both the list and the address. With a list but no address string, `subjects`
    // is filled while `ret` stays -1 and `qrCodeUrl` is not touched. An empty address is still a
    // string and passes.
    if (datas.isObject() && list.isArray()) {
        subjects = list.toArray();
        if (qrCode.isString()) {
            qrCodeUrl = qrCode.toString();
            ret = kSuccess;
        }
    }
    // Assigned on both outcomes, so without a list the caller's earlier titles are replaced by
    // none.
    titles = readTitleTree(subjects);
    return ret;
}

ServicesInterface readFeedbackSubmit(const QByteArray &body, int &id)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (const auto ret = early(envelope, body, "Parse FeedBackMainRequest failed:", kNetwork, false))
        return *ret;
    // "datas" is the bare id; without it `id` keeps the value the caller gave it.
    if (envelope.hasDatas())
        id = JsonFields::toInt(envelope.datas());
    return kSuccess;
}

ServicesInterface readLogKeyAttach(const QByteArray &body)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    // Must come before early(), which would turn both forms into -1. It also means that the empty
    // warning text passed below is never logged: only blank bodies and objects are left by then.
    if (envelope.form == ReplyEnvelope::NotJson || envelope.form == ReplyEnvelope::NotObject) {
        warnUnreadable("Parse feedback upload file status failed:", envelope, body);
        return kNetwork;
    }
    if (const auto ret = early(envelope, body, "", kNetwork, false))
        return *ret;
    return kSuccess;
}

// Keys without a source here, such as "bios" and "memory", are sent as empty strings rather than
// left out, so the set of keys is the same for every machine. "is_dev" is the number 1 or 0, not a
// boolean.
QByteArray hardwareInfoText(const StoreService::_Request_Pulic_Header &values, const QString &gpuName,
                            bool isDeveloperMode)
{
    // QJsonObject writes its keys in ascending order.
    const QJsonObject hardware{
        {u"arch"_s, values.arch},
        {u"baseline_main_version"_s, values.baseline_main_version},
        {u"baseline_version"_s, values.baseline_version},
        {u"bios"_s, QString()},
        {u"cpu"_s, values.cpu_clip},
        {u"gpu"_s, gpuName},
        {u"hard_disk"_s, QString()},
        {u"is_dev"_s, isDeveloperMode ? 1 : 0},
        {u"mac"_s, values.network_mac},
        {u"memory"_s, QString()},
        {u"motherboard"_s, values.motherboard},
        {u"os_build"_s, values.os_build},
        {u"partition"_s, QString()},
        {u"peripherals"_s, QString()},
    };
    return QJsonDocument(hardware).toJson(QJsonDocument::Compact);
}

QByteArray feedbackBody(const QVariantMap &fields, const QByteArray &hardwareInfo)
{
    QJsonObject body = QJsonObject::fromVariantMap(fields);
    // Inserted as a string, not as a nested object, so its quotes are escaped: {"arch":"x"}
    // travels as "{\"arch\":\"x\"}". It replaces a "hardware_info" already among the caller's
    // fields.
    if (!hardwareInfo.isEmpty())
        body.insert(u"hardware_info"_s, QString::fromUtf8(hardwareInfo));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace FeedbackJson
