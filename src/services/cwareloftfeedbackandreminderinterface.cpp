/*
 * Sends update reminders and user feedback to the store's report service and answers each call
 * with a signal. Public methods queue a closure and return its request id; on the worker thread
 * the matching private method builds the address, has storeRequest() fill the headers and calls
 * send(). That function reduces a reply to a failed flag and a body, which the handler gives to a
 * FeedbackJson reader before emitting the signal with the id. A timeout is not reported as a
 * failure, so the reader decides its outcome from an empty body.
 */
#include "services/cwareloftfeedbackandreminderinterface.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/systemdevelopmodestate.h"
#include "services/feedbackjson.h"
#include "services/storeaddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;

// Types are registered before start(), since results are emitted from the worker thread and queued
// connections need them known by then.
CWareloftFeedbackAndReminderInterface::CWareloftFeedbackAndReminderInterface(QObject *parent)
    : StoreWebClient(u"feedback-client"_s, parent)
{
    StoreService::registerCommentMetaTypes();
    qRegisterMetaType<ServicesInterface>("StoreService::ServicesInterface");
    start();
}

// Stops the worker while this object is still complete, as queued closures and handlers call back
// into it through `this`.
CWareloftFeedbackAndReminderInterface::~CWareloftFeedbackAndReminderInterface()
{
    shutDown();
    CSingleton<CWareloftFeedbackAndReminderInterface>::forget(this);
}

qulonglong CWareloftFeedbackAndReminderInterface::putUrgeMore(QString appid)
{
    return queueRequest([this, appid](qulonglong id) { putUrgeMoreImply(id, appid); });
}

qulonglong CWareloftFeedbackAndReminderInterface::getUrgeMoreInfo(QString appid)
{
    return queueRequest([this, appid](qulonglong id) { getUrgeMoreInfoImply(id, appid); });
}

qulonglong CWareloftFeedbackAndReminderInterface::getFeedbackReadStatus()
{
    return queueRequest([this](qulonglong id) { onGetFeedbackReadStatus(id); });
}

qulonglong CWareloftFeedbackAndReminderInterface::getMyFeedbackPageContent(const int &pagenumber)
{
    // The page number arrives as a reference but is captured by value, so the closure does not
    // depend on the caller's variable.
    return queueRequest([this, pagenumber](qulonglong id) { onGetMyFeedbackPageContent(id, pagenumber); });
}

qulonglong CWareloftFeedbackAndReminderInterface::getFeedbackTitleInfo()
{
    return queueRequest([this](qulonglong id) { onGetFeedbackTitleInfo(id); });
}

qulonglong CWareloftFeedbackAndReminderInterface::postMainFeedBackRequest(const QVariantMap &fields, bool isNeedHardWare)
{
    return queueRequest(
        [this, fields, isNeedHardWare](qulonglong id) { onPostMainFeedBackRequest(id, fields, isNeedHardWare); });
}

qulonglong CWareloftFeedbackAndReminderInterface::updateFeedBackLogFile(const QString &iFileKey, int iFeedBackId)
{
    return queueRequest(
        [this, iFileKey, iFeedBackId](qulonglong id) { onUpdateFeedBackLogFile(id, iFileKey, iFeedBackId); });
}

// Filling the headers also refreshes the values that hardwareInfo() reads through headerValues(),
// so a feedback post must call this first.
QNetworkRequest CWareloftFeedbackAndReminderInterface::storeRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    initRequestHeader(request);
    return request;
}

// `done` receives the failed flag and the body. A transfer failure or HTTP error gives true and
// becomes ServicesNetworkError in the handlers; a timeout gives false with an empty body. `warn`
// affects logging alone, not the result.
void CWareloftFeedbackAndReminderInterface::send(const QByteArray &verb, const QNetworkRequest &request,
                                                 const QByteArray &body, bool warn, Handler done)
{
    // The closure owns a copy of the verb and the moved handler, because the reply comes after
    // send() has returned.
    sendRequest(verb, request, body, timeoutMs(), [verb, warn, done = std::move(done)](const WebReply &reply) {
        // Nothing arrived in time: read as a blank reply, without a warning.
        if (reply.timedOut) {
            done(false, QByteArray());
            return;
        }
        // The text is streamed as a C string, since QDebug would put quotes around a QByteArray.
        // The address goes through LogText::address before it is logged.
        if (reply.failed() && warn)
            qCWarning(logMain()) << (verb + " network request failed:").constData() << LogText::address(reply.url)
                                 << reply.errorText;
        // The body is handed over even on failure, but the handlers in this class do not read it
        // when the flag is true.
        done(reply.failed(), reply.body);
    }, false);
}

// The application id is sent in the JSON body and also kept in the handler, so the signal can name
// the application whatever the reply contains.
void CWareloftFeedbackAndReminderInterface::putUrgeMoreImply(qulonglong id, const QString &appid)
{
    const QByteArray body = QJsonDocument(QJsonObject{{u"app_info_id"_s, appid}}).toJson(QJsonDocument::Compact);
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/urgeUpdate"_s);
    send("POST", storeRequest(url), body, false, [this, id, appid](bool failed, const QByteArray &reply) {
        const ServicesInterface ret = failed ? StoreService::ServicesNetworkError : FeedbackJson::readUrgeUpdate(reply);
        Q_EMIT sigReplyPutUrgeMore(id, ret, appid);
    });
}

void CWareloftFeedbackAndReminderInterface::getUrgeMoreInfoImply(qulonglong id, const QString &appid)
{
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/app/device"_s, {appid});
    send("GET", storeRequest(url), QByteArray(), false, [this, id, appid](bool failed, const QByteArray &reply) {
        StoreService::_AppUrgeMoreInfoData info;
        // The reader fills `info` while computing the outcome, so this must stay a separate
        // statement ahead of the signal.
        const ServicesInterface ret =
            failed ? StoreService::ServicesNetworkError : FeedbackJson::readUrgeCount(reply, info);
        Q_EMIT sigReplyGetUrgeMoreInfo(id, ret, appid, failed ? StoreService::_AppUrgeMoreInfoData() : info);
    });
}

void CWareloftFeedbackAndReminderInterface::onGetFeedbackReadStatus(qulonglong id)
{
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/user/read_status"_s);
    send("GET", storeRequest(url), QByteArray(), true, [this, id](bool failed, const QByteArray &reply) {
        // -1 means no status is known; it is what listeners get after a failed transfer, when the
        // reader is not run.
        int marker = -1;
        const ServicesInterface ret =
            failed ? StoreService::ServicesNetworkError : FeedbackJson::readReadStatus(reply, marker);
        Q_EMIT sigGetFeedbackReadStatusFinished(id, ret, failed ? -1 : marker);
    });
}

// The caller picks the page and kPageSize fixes its length. Page 3 is sent as req_page_num=3 with
// max_results set to that constant.
void CWareloftFeedbackAndReminderInterface::onGetMyFeedbackPageContent(qulonglong id, int pagenumber)
{
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/appFedbak/my"_s, {},
                                        {{u"req_page_num"_s, QString::number(pagenumber)},
                                         {u"max_results"_s, QString::number(kPageSize)}});
    send("GET", storeRequest(url), QByteArray(), false, [this, id](bool failed, const QByteArray &reply) {
        StoreService::_MyFeedbackPageInfo page;
        const ServicesInterface ret =
            failed ? StoreService::ServicesNetworkError : FeedbackJson::readFeedbackPage(reply, page);
        Q_EMIT sigGetMyfeedbackPageContentFinished(id, ret, failed ? StoreService::_MyFeedbackPageInfo() : page);
    });
}

void CWareloftFeedbackAndReminderInterface::onGetFeedbackTitleInfo(qulonglong id)
{
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/appFedbak/contentTitle"_s, {},
                                        {{u"version"_s, u"v2"_s}});
    send("GET", storeRequest(url), QByteArray(), true, [this, id](bool failed, const QByteArray &reply) {
        // Both are emitted without a look at the failed flag: the reader is skipped on failure, so
        // they are still empty then.
        QList<StoreService::Fedbak_Title> titles;
        QString qrCode;
        const ServicesInterface ret =
            failed ? StoreService::ServicesNetworkError : FeedbackJson::readFeedbackTitles(reply, titles, qrCode);
        Q_EMIT sigFeedBackTitleRequestFinished(id, ret, titles, qrCode);
    });
}

// Tolerates missing sources: without a DBussMessageStorer instance the GPU name is empty, and
// without a develop mode object the user counts as no developer. Call it on the worker thread,
// after storeRequest().
QByteArray CWareloftFeedbackAndReminderInterface::hardwareInfo() const
{
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::existingInstance();
    const QString gpu = storer ? storer->getGpuInfo().name : QString();
    // A bus call: fine here, on the worker thread.
    SystemDevelopModeState *developMode = SystemDevelopModeState::instance();
    const bool isDeveloper = developMode && developMode->getIsDeveloperMode();
    return FeedbackJson::hardwareInfoText(headerValues(), gpu, isDeveloper);
}

void CWareloftFeedbackAndReminderInterface::onPostMainFeedBackRequest(qulonglong id, const QVariantMap &fields,
                                                                      bool isNeedHardWare)
{
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/appFedbak"_s);
    const QNetworkRequest request = storeRequest(url);
    // Built after the header set: the hardware values were refreshed with it.
    const QByteArray body = FeedbackJson::feedbackBody(fields, isNeedHardWare ? hardwareInfo() : QByteArray());
    send("POST", request, body, true, [this, id, isNeedHardWare](bool failed, const QByteArray &reply) {
        int entry = -1;
        const ServicesInterface ret =
            failed ? StoreService::ServicesNetworkError : FeedbackJson::readFeedbackSubmit(reply, entry);
        // The outcome comes last in this signal, not right after the id, and `isNeedHardWare` is
        // returned as it was given. The entry is -1 after a failed transfer.
        Q_EMIT sigPostMainFeedBackRequestFinished(id, failed ? -1 : entry, isNeedHardWare, ret);
    });
}

void CWareloftFeedbackAndReminderInterface::onUpdateFeedBackLogFile(qulonglong id, const QString &iFileKey,
                                                                    int iFeedBackId)
{
    // Nothing is sent in the body: the feedback id is part of the path and the key is a query
    // item. Id 42 with key "abc" gives /appFedbak/42?log_file_key=abc.
    const QUrl url = StoreAddress::make(serverAddress(), u"/store-common-report/appFedbak"_s,
                                        {QString::number(iFeedBackId)}, {{u"log_file_key"_s, iFileKey}});
    send("PUT", storeRequest(url), QByteArray(), true,
         [this, id, iFileKey, iFeedBackId](bool failed, const QByteArray &reply) {
             const ServicesInterface ret =
                 failed ? StoreService::ServicesNetworkError : FeedbackJson::readLogKeyAttach(reply);
             // Key and feedback id are echoed unchanged, so a listener can match or repeat the
             // request without keeping its own record.
             Q_EMIT sigUpdateFeedBackLogFileFinished(id, iFileKey, iFeedBackId, ret);
         });
}
