/*
 * Sends reports as a JSON POST and card events as a GET without a body, whose data travels in the
 * User-Agent header. The public calls copy the record into a queued call of the matching slot,
 * which builds the request and leaves a callback holding the record's id. That callback emits the
 * finished signal once the reply is in or has failed. An event of unknown type gets its signal at
 * once, without a request.
 */
#include "services/uploadlogservice.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/processenvironment.h"
#include "common/utils.h"
#include "services/account/accountproxy.h"
#include "services/webrequestrunner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkRequest>

namespace {

// The maker's data-collection endpoint; tests point the sender elsewhere, and
// WARELOFT_EVENT_ENDPOINT names another for the whole process (the start
// command's stand-ins), so that a run against them reaches nothing outside.
constexpr char kEventEndpoint[] = "https://data-collection.orvane.com";

// An empty value falls back to the built-in address. The variable is read while a service is
// constructed, so changing it later does not reach that service.
QString startEventEndpoint()
{
    const QString named = ProcessEnvironment::variable("WARELOFT_EVENT_ENDPOINT");
    return named.isEmpty() ? QString::fromLatin1(kEventEndpoint) : named;
}
const QString kReportPath = QStringLiteral("/store-common-report/downloadReport");
const QString kExposurePath = QStringLiteral("/upload/store_advert/exposure");
const QString kClickPath = QStringLiteral("/upload/store_advert/click");

} // namespace

UploadLogService::UploadLogService(QObject *parent)
    : StoreWebClient(QStringLiteral("report-sender"), parent)
    , m_eventEndpoint(startEventEndpoint())
{
    qRegisterMetaType<BI_DownloadInstall_Data>("BI_DownloadInstall_Data");
    qRegisterMetaType<Card_ClickExpose_Data>("Card_ClickExpose_Data");
    // Comes last, so that m_eventEndpoint is set before the worker thread can read it.
    start();
}

UploadLogService::~UploadLogService()
{
    // Called here as well as in the base class, because the reply callbacks emit signals of this
    // class and must have ended before this part of the object is gone.
    shutDown();
}

void UploadLogService::setEventEndpoint(const QString &address)
{
    // The change goes through the same queue as the events, so the member needs no lock, and
    // events queued earlier still go to the old address.
    QMetaObject::invokeMethod(
        this, [this, address] { m_eventEndpoint = address; }, Qt::QueuedConnection);
}

void UploadLogService::uploadDownloadLogData(_BI_DownloadInstall_Data data)
{
    // The lambda owns a copy of the record, so nothing of the caller's has to outlive this call.
    QMetaObject::invokeMethod(
        this, [this, data] { OnUploadDownloadLogDataSlot(data); }, Qt::QueuedConnection);
}

void UploadLogService::uploadCardClickExposeEvent(const _Card_ClickExpose_Data &data)
{
    QMetaObject::invokeMethod(
        this, [this, data] { slotUploadCardClickExposeEvent(data); }, Qt::QueuedConnection);
}

QByteArray UploadLogService::reportBody(const _BI_DownloadInstall_Data &data)
{
    // QJsonObject keeps its keys sorted: appid, mac, sign, state, type, uri.
    const QJsonObject body{{QStringLiteral("appid"), data.appid}, {QStringLiteral("mac"), data.mac},
                           {QStringLiteral("type"), data.type},   {QStringLiteral("state"), data.state},
                           {QStringLiteral("uri"), data.uri},     {QStringLiteral("sign"), data.sign}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Tells whether the server accepted a report. A blank body gives false without a warning; broken
// JSON, a top level that is no object, and a status other than 200 give false with one.
bool UploadLogService::parseUploadResult(const QByteArray &body)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse UploadResult failed:" << error.errorString() << LogText::cut(body);
        return false;
    }
    const QJsonObject object = document.object();
    // toInt() does not convert strings, so a missing status and a quoted "200" both become 0 and
    // count as a refusal.
    const int status = object.value(QStringLiteral("status")).toInt(0);
    if (status == 200)
        return true;
    qCWarning(logMain()) << "parseUploadResult failed:" << status
                         << LogText::cut(object.value(QStringLiteral("desc")).toString());
    return false;
}

void UploadLogService::OnUploadDownloadLogDataSlot(const BI_DownloadInstall_Data &data)
{
    const QUrl url(serverAddress() + kReportPath, QUrl::TolerantMode);
    const qulonglong id = data.id;
    // Only the id is kept for the reply, as the body is already built. The closing false turns off
    // the failure warning of sendRequest(), since this callback writes its own.
    sendToStore(QByteArrayLiteral("POST"), url, reportBody(data), [this, id](const WebReply &reply) {
        // A time-out has read nothing: false without a warning.
        if (reply.failed() && !reply.timedOut)
            qCWarning(logMain()) << "POST network request failed:" << LogText::address(reply.url) << reply.errorText;
        // The body is parsed only when the request itself succeeded. The signal goes out in either
        // case, because the report queue waits for it before it sends the next report.
        Q_EMIT sigUploadFinish(id, !reply.failed() && parseUploadResult(reply.body));
    }, false);
}

// Takes the record by value because it overwrites the identity fields before the whole record
// becomes the User-Agent; the caller's record stays as it was. With no account facade, or no
// "UserID" in its cache, uid is sent empty, whatever the record held before.
void UploadLogService::initRequestHeaderForCardClickExposeEvent(_Card_ClickExpose_Data data, QNetworkRequest &request)
{
    QString uid;
    // Never made here: the facade belongs to the GUI thread.
    if (AccountProxy *account = AccountProxy::existingInstance()) {
        const QVariantMap info = account->getUserInfoCache();
        if (info.contains(QStringLiteral("UserID")))
            uid = info.value(QStringLiteral("UserID")).toString();
    }
    const StoreService::_Request_Pulic_Header values = headerValues();
    data.device_id = values.user_agent.device_id;
    data.os = values.user_agent.os;
    data.os_version = values.user_agent.os_version;
    data.os_build = values.user_agent.os_build;
    data.channel = values.user_agent.channel;
    data.uid = uid;
    request.setHeader(QNetworkRequest::UserAgentHeader, data.toUserAgent().toUtf8());
    if (Utils::isEnableHttps())
        Utils::setSslConfig(request);
}

// The type chooses the path: 60 goes to the exposure address, 61 to the click address, both on the
// current event endpoint.
void UploadLogService::slotUploadCardClickExposeEvent(const Card_ClickExpose_Data &data)
{
    QString path;
    if (data.type == 60) {
        path = kExposurePath;
    } else if (data.type == 61) {
        path = kClickPath;
    } else {
        qCWarning(logMain()) << "Unknown CardClickExpose upload type:" << data.type;
        // An event that cannot be sent is still answered, so that whoever tracks it by id can let
        // go of it.
        Q_EMIT sigUploadCardClickExposeEventFinished(data.id);
        return;
    }
    const QUrl url(m_eventEndpoint + path, QUrl::TolerantMode);
    QNetworkRequest request(url);
    initRequestHeaderForCardClickExposeEvent(data, request);
    const qulonglong id = data.id;
    // Calls sendRequest() directly, since sendToStore() would add the store's header set and a
    // JSON Content-Type.
    sendRequest(QByteArrayLiteral("GET"), request, QByteArray(), timeoutMs(), [this, id](const WebReply &reply) {
        // The reply's content is never looked at.
        if (reply.failed() && !reply.timedOut)
            qCWarning(logMain()) << "GET network request failed:" << LogText::address(reply.url) << reply.errorText;
        Q_EMIT sigUploadCardClickExposeEventFinished(id);
    }, false);
}
