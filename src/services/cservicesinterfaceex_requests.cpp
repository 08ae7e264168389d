// The catalogue client's requests, one worker slot each.
#include "services/cservicesinterfaceex.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "dbus/dbussignalsender.h"
#include "services/catalogue/agreementversions.h"
#include "services/catalogue/cardjson.h"
#include "services/catalogue/listjson.h"
#include "services/catalogue/smallreplyjson.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;
using Query = QList<QPair<QString, QString>>;

namespace {

// Turns each public call into a worker slot and each slot into one GET, or two in a row for the
// agreement check. The forms without a callback mostly pass a null context and an empty function
// to the callback form and keep the ticket's id. A slot builds the query and gives get() a
// handler, often made by reading(), which parses the body, settles the outcome, emits the signal
// and then calls the answer where there is one. The id travels through all of these steps, so a
// result can be matched to its request.
const QString kTabDetail = QStringLiteral("/store-dist-operaton/getTabDetail/");

// The two documents of the agreement service.
constexpr char kServiceAgreementId[] = "5f3c9a1e7b2d4c8e9a0b1c2d3e4f5a6b";
constexpr char kPrivacyPolicyId[] = "8e7d6c5b4a3f2e1d0c9b8a7f6e5d4c3b";

// A handler that reads a good body into a fresh Record with `read` (true
// when it accepts it) and hands `emit` the outcome and the record; a failed
// request hands over the record as it started.
template <typename Record, typename Read, typename Emit>
std::function<void(ServicesInterface, const QByteArray &)> reading(Read read, Emit emit)
{
    // `read` and `emit` are copied into the handler because it runs when the reply arrives, long
    // after reading() has returned.
    return [read, emit](ServicesInterface ret, const QByteArray &body) {
        Record record;
        // A failed request skips `read`, so its own outcome is kept; only a request that succeeded
        // can be turned into a bad reply here.
        if (ret == StoreService::ServicesSuccess && !read(body, record))
            ret = StoreService::ServicesBadReply;
        // Reached on every outcome, so a request that fails is still answered.
        emit(ret, record);
    };
}

Query pageQuery(int page, int size)
{
    // Both numbers are sent as given, with no range check: pageQuery(1, 50) gives req_page_num=1
    // and max_results=50, and a size of 0 is sent as 0.
    return {{u"req_page_num"_s, QString::number(page)}, {u"max_results"_s, QString::number(size)}};
}

} // namespace

qulonglong CServicesInterfaceEx::getNavInfoTabPageAsyn(const QString &uri, int req_page_num, int req_max_num)
{
    return getNavInfoTabPageAsyn(uri, req_page_num, req_max_num, nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getNavInfoTabPageAsyn(const QString &uri, int req_page_num, int req_max_num,
                                                         QObject *context, TabPageAnswer::Done done)
{
    // The arguments are captured by value because the worker runs this after the call has
    // returned; `done` is moved, so it must not be used here afterwards.
    return queueRequest(context, std::move(done),
                        [this, uri, req_page_num, req_max_num](qulonglong id, const TabPageAnswer &answer) {
                            OnGetNavInfoTabPageAsynSlot(id, uri, req_page_num, req_max_num, answer);
                        });
}

qulonglong CServicesInterfaceEx::getManagerPageItemDetils(const QString &uri)
{
    // This request has no callback form; its result is heard only through the signal.
    return queue([uri](CServicesInterfaceEx *client, qulonglong id) { client->OnGetManagerPageItemDetilsSlot(id, uri); });
}

qulonglong CServicesInterfaceEx::getCategoryAppsAsyn(const QString &uri, int req_page_num, int req_max_num)
{
    return queue([uri, req_page_num, req_max_num](CServicesInterfaceEx *client, qulonglong id) {
        client->OnGetCategoryAppsAsynSlot(id, uri, req_page_num, req_max_num);
    });
}

qulonglong CServicesInterfaceEx::getAppsListCardNextDataAsyn(const QString &uri, int req_page_num, int req_max_num)
{
    return getAppsListCardNextDataAsyn(uri, req_page_num, req_max_num, nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getAppsListCardNextDataAsyn(const QString &uri, int req_page_num, int req_max_num,
                                                               QObject *context, ListCardAnswer::Done done)
{
    // The caller's page and size are both handed on unchanged, unlike the tab page request, which
    // replaces the size.
    return queueRequest(context, std::move(done),
                        [this, uri, req_page_num, req_max_num](qulonglong id, const ListCardAnswer &answer) {
                            OnGetAppsListCardNextDataAsynSlot(id, uri, req_page_num, req_max_num, answer);
                        });
}

qulonglong CServicesInterfaceEx::getEduCloudPlatformResourcesAsync(const QString &uri, int req_page_num,
                                                                   int req_max_num)
{
    return queue([uri, req_page_num, req_max_num](CServicesInterfaceEx *client, qulonglong id) {
        client->slotGetEduCloudPlatformResourcesAsync(id, uri, req_page_num, req_max_num);
    });
}

qulonglong CServicesInterfaceEx::getCompleteSearchWordAsyn(const QString &keyword)
{
    return getCompleteSearchWordAsyn(keyword, nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getCompleteSearchWordAsyn(const QString &keyword, QObject *context,
                                                             CompletionAnswer::Done done)
{
    // The keyword is copied into the request and later given back with the answer, so a receiver
    // can compare it with what has been typed since.
    return queueRequest(context, std::move(done), [this, keyword](qulonglong id, const CompletionAnswer &answer) {
        OnGetCompleteSearchWordAsynSlot(id, keyword, answer);
    });
}

qulonglong CServicesInterfaceEx::getNoDataPageInfo(int pageType)
{
    return queue([pageType](CServicesInterfaceEx *client, qulonglong id) { client->onGetNoDataPageInfo(id, pageType); });
}

qulonglong CServicesInterfaceEx::getUserReadStatus()
{
    return getUserReadStatus(nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getUserReadStatus(QObject *context, ReadStatusAnswer::Done done)
{
    return queueRequest(context, std::move(done),
                        [this](qulonglong id, const ReadStatusAnswer &answer) { slotGetUserReadStatus(id, answer); });
}

qulonglong CServicesInterfaceEx::getEnjoyWineInfoAsyn()
{
    return getEnjoyWineInfoAsyn(nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getEnjoyWineInfoAsyn(QObject *context, WineAnswer::Done done)
{
    return queueRequest(context, std::move(done),
                        [this](qulonglong id, const WineAnswer &answer) { slotGetEnjoyWineInfoAsyn(id, answer); });
}

qulonglong CServicesInterfaceEx::getAgreeVersionAsyn(const QString &signedVersions)
{
    // The accepted versions are copied at the time of the call; a change made while the check is
    // under way does not affect it.
    return queue([signedVersions](CServicesInterfaceEx *client, qulonglong id) {
        client->OngetAgreeVersionAsynSlot(id, signedVersions);
    });
}

qulonglong CServicesInterfaceEx::getAppDeliveryLink()
{
    return getAppDeliveryLink(nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getAppDeliveryLink(QObject *context, DeliveryAnswer::Done done)
{
    return queueRequest(context, std::move(done),
                        [this](qulonglong id, const DeliveryAnswer &answer) { onGetAppDeliveryLink(id, answer); });
}

void CServicesInterfaceEx::OnGetNavInfoTabPageAsynSlot(qulonglong count, const QString &uri, int req_page_num,
                                                       int /*req_max_num*/, const TabPageAnswer &answer)
{
    // The caller's size is not asked for: pages come in fives, search and
    // tag results whole on their first page.
    const bool wholeList = uri.startsWith("searchApp?keyword="_L1) || uri.startsWith("tagApps/"_L1);
    // With page 3 and size 20, "tagApps/x" is asked for as page 1 with 50, and "tab/x" as page 3
    // with 5. Asking a search or tag result for a later page therefore brings the first one again.
    const Query query = wholeList ? pageQuery(1, m_listPageSize) : pageQuery(req_page_num, m_pageSize);
    get(kTabDetail, uri, query, QString(),
        reading<StoreService::_Business_Page>(
            &CatalogueJson::parseNavInfoTabPageReplyData,
            [this, count, uri, answer](ServicesInterface ret, const StoreService::_Business_Page &page) {
                // Sits in the emitting part, so it runs after a failed request too.
                PerformanceLogManager::finishRequestPage(uri);
                // The signal goes out before the callback, as the class promises; keep the two in
                // this order.
                Q_EMIT sigReplyNavInfoTabPageData(count, ret, uri, page);
                answer(ret, uri, page);
            }));
}

void CServicesInterfaceEx::OnGetManagerPageItemDetilsSlot(qulonglong count, const QString &uri)
{
    get(u"/store-dist-app/"_s, uri, Query(), QString(),
        reading<StoreService::_Business_Page>(
            &CatalogueJson::parseNavInfoTabPageReplyData,
            [this, count, uri](ServicesInterface ret, const StoreService::_Business_Page &page) {
                // The detail page shares the parser and the signal of the tab pages, so receivers
                // have to tell the two apart by the id or the address.
                PerformanceLogManager::finishRequestPage(uri);
                Q_EMIT sigReplyNavInfoTabPageData(count, ret, uri, page);
            }));
}

void CServicesInterfaceEx::OnGetCategoryAppsAsynSlot(qulonglong count, const QString &uri, int req_page_num,
                                                     int req_max_num)
{
    // Built by hand instead of with pageQuery(), which would always send a size.
    Query query{{u"req_page_num"_s, QString::number(req_page_num)}};
    // Zero and negative sizes are both left out: page 2 with size 0 sends only req_page_num=2.
    if (req_max_num > 0)
        query.append({u"max_results"_s, QString::number(req_max_num)});
    get(kTabDetail, uri, query, QString(),
        reading<StoreService::_CategoryApps_Card>(
            [uri](const QByteArray &body, StoreService::_CategoryApps_Card &card) {
                // Sits in the reading part, so it runs only when a body arrived, and before the
                // parsing; a failed category request does not reach it.
                PerformanceLogManager::finishRequestPage(uri);
                return CatalogueJson::parseCategoryAppsReplyData(body, card);
            },
            [this, count, uri](ServicesInterface ret, const StoreService::_CategoryApps_Card &card) {
                Q_EMIT sigReplyCategoryAppsData(count, ret, uri, card);
            }));
}

void CServicesInterfaceEx::OnGetAppsListCardNextDataAsynSlot(qulonglong count, const QString &uri, int req_page_num,
                                                             int req_max_num, const ListCardAnswer &answer)
{
    // reading() hands over a single record, so the three parts that one reply fills are bundled
    // here and reach the signal together.
    struct ListReply
    {
        StoreService::_PageTitle_Card title;
        StoreService::_SearchNoResult_Card noResult;
        StoreService::_AppList_Card list;
    };
    get(kTabDetail, uri, pageQuery(req_page_num, req_max_num), QString(),
        reading<ListReply>(
            [uri](const QByteArray &body, ListReply &reply) {
                // The parser needs the address as well as the body, hence a lambda in place of the
                // bare function.
                return CatalogueJson::parseAppsListCardReplyData(body, reply.title, reply.noResult, reply.list, uri);
            },
            [this, count, uri, answer](ServicesInterface ret, const ListReply &reply) {
                // After a failure the three parts go out as they started or as the parser left
                // them, so receivers should look at the outcome first.
                Q_EMIT sigReplyAppsListCardNextData(count, ret, uri, reply.title, reply.noResult, reply.list);
                answer(ret, uri, reply.title, reply.noResult, reply.list);
            }));
}

void CServicesInterfaceEx::slotGetEduCloudPlatformResourcesAsync(qulonglong count, const QString &uri,
                                                                 int req_page_num, int req_max_num)
{
    get(kTabDetail, uri, pageQuery(req_page_num, req_max_num), QString(),
        reading<StoreService::_EduCloudPlatform_Resources_Card>(
            &CatalogueJson::parseEduCloudPlatformResourcesReplyData,
            [this, count, uri](ServicesInterface ret, const StoreService::_EduCloudPlatform_Resources_Card &card) {
                // The caller's page and size went to the server unchanged, and the address is
                // returned with the card.
                Q_EMIT sigReplyEduCloudPlatformResourcesData(count, ret, uri, card);
            }));
}

void CServicesInterfaceEx::OnGetCompleteSearchWordAsynSlot(qulonglong count, const QString &keyword,
                                                           const CompletionAnswer &answer)
{
    // Bundles the two results of one reply, because reading() fills one record.
    struct Completion
    {
        QList<StoreService::_AppBriefInfo> apps;
        StoreService::_EnjoyWineInfo wine;
    };
    const Query query{{u"searchVexaApp"_s, u"true"_s}, {u"keyword"_s, keyword}};
    get(u"/store-dist-search/completeSearchWord"_s, QString(), query, QString(),
        reading<Completion>(
            [keyword](const QByteArray &body, Completion &completion) {
                // Runs only for a request that succeeded, before its body is parsed.
                PerformanceLogManager::finishRequestCompleteSearchWord(keyword);
                return CatalogueJson::parseCompleteSearchWordReplyData(body, completion.apps, completion.wine);
            },
            [this, count, keyword, answer](ServicesInterface ret, const Completion &completion) {
                // The keyword is passed in the signal's `uri` argument.
                Q_EMIT sigReplyCompleteSearchWordData(count, ret, keyword, completion.apps, completion.wine);
                answer(ret, keyword, completion.apps, completion.wine);
            }));
}

void CServicesInterfaceEx::onGetNoDataPageInfo(qulonglong count, int pageType)
{
    get(u"/store-dist-operaton/noDataPageInfo/"_s + QString::number(pageType), QString(), Query(), QString(),
        [this, count, pageType](ServicesInterface ret, const QByteArray &body) {
            StoreService::_SearchNoResult_Card card;
            // This parser returns an outcome rather than true or false, so reading() does not fit
            // and the handler is written out. A failed request keeps its own outcome and an
            // untouched card.
            if (ret == StoreService::ServicesSuccess)
                ret = CatalogueJson::parseNoDataPageInfo(body, card);
            // The page type comes back with the card, so answers for different types can be told
            // apart whatever order they arrive in.
            Q_EMIT sigGetNoDataPageInfoFinish(count, ret, pageType, card);
        });
}

void CServicesInterfaceEx::slotGetUserReadStatus(qulonglong replyCount, const ReadStatusAnswer &answer)
{
    get(u"/store-common-report/user/read_status/v2"_s, QString(), Query(), QString(),
        [this, replyCount, answer](ServicesInterface ret, const QByteArray &body) {
            StoreService::_UserReadStatus status;
            // As with the no-data page, the parser's own outcome replaces the success, and it is
            // not run after a failure.
            if (ret == StoreService::ServicesSuccess)
                ret = CatalogueJson::parseUserReadStatus(body, status);
            Q_EMIT sigReplyGetUserReadStatusFinished(replyCount, ret, status);
            answer(ret, status);
        });
}

void CServicesInterfaceEx::slotGetEnjoyWineInfoAsyn(qulonglong replyCount, const WineAnswer &answer)
{
    get(u"/store-dist-operaton/enjoy-wine-info"_s, QString(), Query(), QString(),
        reading<StoreService::_EnjoyWineInfo>(
            &CatalogueJson::parseEnjoyWineInfo,
            [this, replyCount, answer](ServicesInterface ret, const StoreService::_EnjoyWineInfo &wine) {
                // The signal and the callback get the same outcome and the same record, signal
                // first.
                Q_EMIT sigReplyGetEnjoyWineInfoFinished(replyCount, ret, wine);
                answer(ret, wine);
            }));
}

// The delivery limit is read when this slot runs, not when the request is queued, so a change also
// reaches requests still waiting. It replaces the client's general limit for this request alone.
void CServicesInterfaceEx::onGetAppDeliveryLink(qulonglong count, const DeliveryAnswer &answer)
{
    get(u"/store-common-report/delivery/address"_s, QString(), Query(), QString(),
        [this, count, answer](ServicesInterface ret, const QByteArray &body) {
            QString link;
            if (ret == StoreService::ServicesSuccess) {
                // Logged before the parsing, so a body the parser turns down can still be seen in
                // the log.
                qCDebug(logMain()) << "getAppDeliveryLink:" << LogText::cut(body);
                if (!CatalogueJson::parseAppDeliveryLink(body, link))
                    ret = StoreService::ServicesBadReply;
            }
            Q_EMIT sigReplyAppDeliveryLink(count, ret, link);
            answer(ret, link);
        },
        m_deliveryTimeoutMs);
}

// Asks for the two versions one after the other: the second request starts only inside the first
// one's answer. Each way out emits sigAgreeVersionChecked once, so whoever waits for this id is
// not left hanging.
void CServicesInterfaceEx::OngetAgreeVersionAsynSlot(qulonglong count, const QString &signedVersions)
{
    qCDebug(logMain()) << "Signed user agreement version:" << LogText::cut(signedVersions);
    // Exactly one separator is required: "3|5" goes on, while an empty text, "3" and "3|5|7" end
    // here with false and without any request.
    if (signedVersions.count(QLatin1Char('|')) != 1) {
        Q_EMIT sigAgreeVersionChecked(count, false);
        return;
    }
    // The handlers outlive this call, so the id and the accepted versions are copied into them.
    OngetServiceVersionAsynSlot(QString::fromLatin1(kServiceAgreementId), [this, count, signedVersions](
                                                                              bool ok, const QString &service) {
        // Without the service version there is nothing complete to compare, so the second request
        // is not made. A false answer can therefore also mean that the check failed, not only that
        // the versions are current.
        if (!ok) {
            Q_EMIT sigAgreeVersionChecked(count, false);
            return;
        }
        // `service` is carried along by value until the privacy version arrives.
        OngetServiceVersionAsynSlot(QString::fromLatin1(kPrivacyPolicyId), [this, count, signedVersions, service](
                                                                               bool ok, const QString &privacy) {
            // resetAgreement() runs only when both versions are known, and it runs before the
            // signal is emitted, so the daemon calls are already made when a receiver hears true.
            Q_EMIT sigAgreeVersionChecked(count, ok && resetAgreement(signedVersions, service, privacy));
        });
    });
}

bool CServicesInterfaceEx::resetAgreement(const QString &signedVersions, const QString &service,
                                          const QString &privacy)
{
    qCDebug(logMain()) << "Lastest service version:" << LogText::cut(service)
                       << "Lastest privacy version:" << LogText::cut(privacy);
    // An empty result means there is nothing to record, and the accepted state is left alone.
    const std::optional<QString> pair = AgreementVersions::pairToRecord(signedVersions, service, privacy);
    if (!pair)
        return false;
    // Made on the GUI thread at start-up; never made from here.
    DbusSignalSender *sender = CSingleton<DbusSignalSender>::existingInstance();
    // Without the link neither write can be sent, so the answer is false even though a newer
    // version was found: true stands for calls that were made.
    if (!sender) {
        qCWarning(logMain()) << "No daemon link to reset the agreement with";
        return false;
    }
    // Both go out from the sender's thread, queued before the answer.
    sender->setAgreeSign(QStringLiteral("0"));
    // `pair` holds a value here, because the empty case returned above.
    sender->setAgreeVersion(*pair);
    return true;
}

void CServicesInterfaceEx::OngetServiceVersionAsynSlot(const QString &openId,
                                                       std::function<void(bool ok, const QString &version)> done)
{
    // The base is joined as plain text, so it should come without a slash at its end.
    QUrl url(m_agreementAddress + QStringLiteral("/v1/agreement"));
    // Replaces the whole query; the two ids consist of letters and digits, so they need no
    // escaping.
    url.setQuery(u"openid="_s + openId);
    // send() is used because this service has a base address of its own, while get() would put the
    // store server's in front. The 0 selects the client's general time limit.
    send(url, QString(), 0, [done = std::move(done)](ServicesInterface ret, const QByteArray &body) {
        QString version;
        // `version` is filled while the first argument is worked out. That is sound only because
        // `done` takes it by reference; passed by value, it could be copied while still empty.
        done(ret == StoreService::ServicesSuccess && CatalogueJson::parseAgreeVersionReplyData(body, version), version);
    });
}
