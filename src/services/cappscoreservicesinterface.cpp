/*
 * Fetches an application's rating summary and sends the user's own rating. Each public method
 * queues a lambda that later runs the matching Imply method; that one checks the application id,
 * builds the request and gives sendToStore a callback, which turns the web reply into a result
 * code and emits the signal. The request id travels through the captures from the queue to the
 * signal, so this class keeps no table of open requests.
 */
#include "services/cappscoreservicesinterface.h"

#include "common/csingleton.h"
#include "common/jsonfields.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "services/replyenvelope.h"
#include "services/storeaddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;

namespace {

const QString kScorePath = u"/store-dist-comment/app_score"_s;

} // namespace

CAppScoreServicesInterface::CAppScoreServicesInterface(QObject *parent)
    : StoreWebClient(u"score-client"_s, parent)
{
    // The signals carry these types to receivers on other threads, and a queued connection can
    // copy only registered types. Registration comes before start(), so it is done before the
    // worker can emit anything.
    qRegisterMetaType<StoreService::ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<StoreService::AppScore>("StoreService::AppScore");
    start();
}

CAppScoreServicesInterface::~CAppScoreServicesInterface()
{
    // Comes first, while this class's part of the object is still whole: the queued lambdas call
    // its methods through `this`.
    shutDown();
    CSingleton<CAppScoreServicesInterface>::forget(this);
}

qulonglong CAppScoreServicesInterface::getAppScore(QString appid)
{
    // The application id is captured by value because the lambda can run after this method has
    // returned.
    return queueRequest([this, appid](qulonglong id) { getAppScoreImply(id, appid); });
}

qulonglong CAppScoreServicesInterface::putAppScore(QString appid, int star)
{
    return queueRequest([this, appid, star](qulonglong id) { putAppScoreImply(id, appid, star); });
}

QByteArray CAppScoreServicesInterface::ratingBody(const QString &appid, int star)
{
    // The application id goes out as text and the star as a number: for "123" and 4 the fields are
    // "appid": "123" and "star": 4.
    const QJsonObject body{{u"appid"_s, appid}, {u"star"_s, star}};
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

void CAppScoreServicesInterface::getAppScoreImply(quint64 count, const QString &appid)
{
    // A refused id is still answered through the signal, so a caller waiting for its request id is
    // not left without a reply.
    if (!StoreAddress::isDecimalId(appid)) {
        qCWarning(logMain()) << "Refusing application id:" << LogText::cut(appid);
        Q_EMIT sigReplyAppScoreData(count, StoreService::ServicesBadReply, appid, StoreService::AppScore());
        return;
    }
    const QUrl url = StoreAddress::make(serverAddress(), kScorePath, {}, {{u"appid"_s, appid}});
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count, appid](const WebReply &reply) {
        StoreService::AppScore score;
        if (reply.failed()) {
            // A late reply counts as one that cannot be read.
            const ServicesInterface ret = reply.timedOut ? StoreService::ServicesBadReply
                                                         : StoreService::ServicesNetworkError;
            Q_EMIT sigReplyAppScoreData(count, ret, appid, score);
            return;
        }
        // parseAppScoreData returns false only before its first write to the score, so a failed
        // parse emits the record with its initial values.
        const bool ok = parseAppScoreData(reply.body, score);
        Q_EMIT sigReplyAppScoreData(count, ok ? StoreService::ServicesSuccess : StoreService::ServicesBadReply, appid,
                                    score);
    }, false);
}

void CAppScoreServicesInterface::putAppScoreImply(quint64 count, const QString &appid, int star)
{
    if (!StoreAddress::isDecimalId(appid)) {
        qCWarning(logMain()) << "Refusing application id:" << LogText::cut(appid);
        Q_EMIT sigReplyPutAppScore(count, StoreService::ServicesBadReply, appid, star);
        return;
    }
    const QUrl url = StoreAddress::make(serverAddress(), kScorePath);
    sendToStore(QByteArrayLiteral("PUT"), url, ratingBody(appid, star), [this, count, appid, star](const WebReply &reply) {
        // Starting from the network error means that a late reply ends as 0 here, whereas
        // getAppScoreImply reports a late one as -1.
        ServicesInterface ret = StoreService::ServicesNetworkError;
        if (!reply.failed()) {
            // An HTML page, for example, leaves `ret` at 0, while a JSON array passes the check
            // below and becomes -1.
            const ReplyEnvelope envelope = ReplyEnvelope::read(reply.body);
            // A body that is no JSON at all counts as no answer.
            if (envelope.form == ReplyEnvelope::NotObject || envelope.isObject())
                ret = envelope.succeeded() ? StoreService::ServicesSuccess : StoreService::ServicesBadReply;
        }
        Q_EMIT sigReplyPutAppScore(count, ret, appid, star);
    }, false);
}

bool CAppScoreServicesInterface::parseAppScoreData(const QByteArray &body, StoreService::_AppScore &score)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (envelope.form == ReplyEnvelope::Blank)
        return false;
    if (!envelope.isObject()) {
        qCWarning(logMain()) << "Parse AppScore failed:" << envelope.parseError << LogText::cut(body);
        return false;
    }
    if (envelope.status != 200)
        return false;
    // An accepted reply without data, or below without "app_score", is a success with nothing more
    // to read: the fields not reached keep their initial values.
    if (!envelope.hasDatas())
        return true;
    const QJsonObject datas = envelope.datas().toObject();
    JsonFields::read(datas, "userid"_L1, score.userid);
    if (!datas.contains("app_score"_L1))
        return true;
    const QJsonObject summary = datas.value("app_score"_L1).toObject();
    JsonFields::read(summary, "totalScore"_L1, score.totalScore);
    JsonFields::read(summary, "totalPerson"_L1, score.totalPerson);
    JsonFields::read(summary, "myScore"_L1, score.myScore);
    // A missing or mistyped "starLevel" gives an empty array, so the loop does not run. Levels are
    // appended in the order of the reply, and an element that is no object still adds an entry,
    // read from an empty object.
    const QJsonArray levels = summary.value("starLevel"_L1).toArray();
    for (const QJsonValueConstRef level : levels) {
        const QJsonObject entry = level.toObject();
        StoreService::ScoreStar star;
        JsonFields::read(entry, "star"_L1, star.star);
        JsonFields::read(entry, "persons"_L1, star.persons);
        score.starLevel.append(star);
    }
    return true;
}
