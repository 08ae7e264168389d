#pragma once

#include "common/storeservice.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "services/webclientbase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkRequest;
class RequestHeaders;

// The catalogue web client: the navigation, tab pages, lists, search
// completion, education-cloud resources and small facts of the store server,
// and the latest agreement versions. One per process, reached through
// CSingleton<CServicesInterfaceEx>::getInstace() (no parent) and deleted by
// the application at quit.
//
// Every public request method is called on the GUI thread, returns the
// request's id at once (1 for the first of the run, then one more for each
// request of any kind) and runs the request on the client's worker thread.
// The result comes as one signal carrying that id and the outcome
// (StoreService::ServicesInterface); results come in the order the answers
// arrive, not in the order of the requests. A navigation request that may
// use its copy answers up to twice.
//
// The requests the main window, its search and its navigation make, and the
// next pages of a paged list card, have a callback form as well (see WebAnswer): it takes a context and a function
// that hears what the result signal carries after the id, on the context's
// thread and never once the context is gone; the signal goes out as well,
// first. Its ticket carries the id.
//
// Copies of the navigation and of chosen tab pages are kept per system
// language in the configuration folder (ConfigManager::getPageJsonPath),
// written whole or not at all.
class CServicesInterfaceEx : public WebClientBase
{
    Q_OBJECT
public:
    // Reads the server's base address (Config::getServerAddress), starts the
    // read of the system's identity (RequestHeaders) and the worker thread;
    // waits for nothing.
    explicit CServicesInterfaceEx(QObject *parent = nullptr);
    ~CServicesInterfaceEx() override;

    using NavigationAnswer = WebAnswer<StoreService::ServicesInterface, const StoreService::TemplateTabData &>;
    using TabPageAnswer =
        WebAnswer<StoreService::ServicesInterface, const QString &, const StoreService::Business_Page &>;
    using CompletionAnswer = WebAnswer<StoreService::ServicesInterface, const QString &,
                                       const QList<StoreService::AppBriefInfo> &, const StoreService::EnjoyWineInfo &>;
    using ReadStatusAnswer = WebAnswer<StoreService::ServicesInterface, const StoreService::UserReadStatus &>;
    using WineAnswer = WebAnswer<StoreService::ServicesInterface, const StoreService::EnjoyWineInfo &>;
    using DeliveryAnswer = WebAnswer<StoreService::ServicesInterface, const QString &>;
    using ListCardAnswer =
        WebAnswer<StoreService::ServicesInterface, const QString &, const StoreService::PageTitle_Card &,
                  const StoreService::SearchNoResult_Card &, const StoreService::AppList_Card &>;

    // The navigation; with `iCanReturnCache` first from its copy (outcome 2),
    // then always from the network (1, 0 or -1), both with the same id; the
    // callback hears both.
    qulonglong getLeftNavInfoAsyn(bool iCanReturnCache);
    AnswerTicket getLeftNavInfoAsyn(bool iCanReturnCache, QObject *context, NavigationAnswer::Done done);
    // A tab page: the caller's page with 5 entries; search and tag results
    // always page 1 with 50.
    qulonglong getNavInfoTabPageAsyn(const QString &uri, int req_page_num, int req_max_num);
    AnswerTicket getNavInfoTabPageAsyn(const QString &uri, int req_page_num, int req_max_num, QObject *context,
                                       TabPageAnswer::Done done);
    // An application's detail page ("/store-dist-app/<uri>").
    qulonglong getManagerPageItemDetils(const QString &uri);
    // A category's applications; a size of 0 leaves the server's own.
    qulonglong getCategoryAppsAsyn(const QString &uri, int req_page_num, int req_max_num);
    qulonglong getAppsListCardNextDataAsyn(const QString &uri, int req_page_num, int req_max_num);
    AnswerTicket getAppsListCardNextDataAsyn(const QString &uri, int req_page_num, int req_max_num, QObject *context,
                                             ListCardAnswer::Done done);
    qulonglong getEduCloudPlatformResourcesAsync(const QString &uri, int req_page_num, int req_max_num);
    qulonglong getCompleteSearchWordAsyn(const QString &keyword);
    AnswerTicket getCompleteSearchWordAsyn(const QString &keyword, QObject *context, CompletionAnswer::Done done);
    qulonglong getNoDataPageInfo(int pageType);
    qulonglong getUserReadStatus();
    AnswerTicket getUserReadStatus(QObject *context, ReadStatusAnswer::Done done);
    qulonglong getEnjoyWineInfoAsyn();
    AnswerTicket getEnjoyWineInfoAsyn(QObject *context, WineAnswer::Done done);
    // Compares the versions the user accepted ("service|privacy") with the
    // latest ones of the agreement service; when either is newer, the
    // agreement is marked not accepted and the new pair recorded with the
    // package daemon. Answers with sigAgreeVersionChecked, after those writes.
    qulonglong getAgreeVersionAsyn(const QString &signedVersions);
    // Reads a page's copy on disk; no request is made.
    qulonglong getLocalJsonPageDataAsyn(const QString &uri);
    // A tab page, page 1 with 5 entries (50 for the three default pages),
    // kept as its copy when it reads well.
    qulonglong getGetNavInfoTabPageAndSaveAsyn(const QString &uri);
    // The delivery link, asked on the worker thread within 5000 ms.
    qulonglong getAppDeliveryLink();
    AnswerTicket getAppDeliveryLink(QObject *context, DeliveryAnswer::Done done);

    // Time limit of each request from now on (30000 ms; the delivery link 5000 ms).
    void setTimeoutMs(int ms);
    void setDeliveryTimeoutMs(int ms);
    // The agreement service's base address (a compiled-in default).
    void setAgreementServiceAddress(const QString &address);

    // The store server's base address, as read at construction.
    QString serverAddress() const;
    // The system locale's name, or its override in force at construction:
    // the folder of this run's copies; the "language" header says the same.
    QString language() const;

    // Writes one copy: the raw body, whole, in place of the previous copy.
    // False (the old copy left as it was) when the page address would leave
    // the language folder or the file cannot be written. Worker thread.
    bool savePageJson(const QString &uri, const QByteArray &iData, QString &oPath);

Q_SIGNALS:
    void sigReplyLeftNavInfoData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                 StoreService::TemplateTabData navInfoData);
    void sigReplyNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                    StoreService::Business_Page businessPage);
    void sigReplyCategoryAppsData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                  StoreService::CategoryApps_Card categoryApps);
    void sigReplyAppsListCardNextData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                      StoreService::PageTitle_Card pageTitleCard,
                                      StoreService::SearchNoResult_Card searchNoResCard,
                                      StoreService::AppList_Card appBriefInfoVec);
    void sigReplyEduCloudPlatformResourcesData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                               StoreService::EduCloudPlatform_Resources_Card resources);
    void sigReplyCompleteSearchWordData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                        QList<StoreService::AppBriefInfo> appBriefInfoVec,
                                        StoreService::EnjoyWineInfo wineInfo);
    void sigGetNoDataPageInfoFinish(qulonglong replyCount, StoreService::ServicesInterface ret, int pageType,
                                    StoreService::SearchNoResult_Card cardData);
    void sigReplyGetUserReadStatusFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                           StoreService::UserReadStatus status);
    void sigReplyGetEnjoyWineInfoFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                          StoreService::EnjoyWineInfo wineInfo);
    void sigReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString iPath,
                                         StoreService::Business_Page businessPage);
    void sigSavePageJsonSuccess(QString iUrl, QString iPath, StoreService::Business_Page iPageData);
    // The delivery link; empty (outcome 0 or -1) when it could not be had.
    void sigReplyAppDeliveryLink(qulonglong replyCount, StoreService::ServicesInterface ret, QString link);
    // The agreement check ended; `reset`: "0" and the new pair were sent to
    // the daemon, before this signal, from the daemon link's thread.
    void sigAgreeVersionChecked(qulonglong replyCount, bool reset);

private:
    // Hears a request's end: 1 with the body that arrived, 0 after a reply
    // error (warned of), -1 when the address was refused.
    using Handler = std::function<void(StoreService::ServicesInterface ret, const QByteArray &body)>;

    // Runs `work` on the worker thread with the next request id; returns the id.
    qulonglong queue(std::function<void(CServicesInterfaceEx *client, qulonglong id)> work);
    // GET of base + endpoint + page address (+ query) with the header set;
    // `done` hears once.
    void get(const QString &endpoint, const QString &pageAddress, const QList<QPair<QString, QString>> &query,
             const QString &refererPage, Handler done, int timeoutMs = 0);
    // GET of a full address with the header set; `timeoutMs` 0: the client's own.
    void send(const QUrl &url, const QString &refererPage, int timeoutMs, Handler done);
    void initRequestHeader(QNetworkRequest &request, const QString &refererPage);

    // The worker slots, one per request.
    void OnGetLeftNavInfoAsynSlot(qulonglong count, bool iCanReturnCache, const NavigationAnswer &answer);
    StoreService::ServicesInterface OnGetLeftNavInfoAsynLocalSlot(StoreService::_TemplateTabData &navigation);
    void OnGetLeftNavInfoAsynNetSlot(std::function<void(StoreService::ServicesInterface ret,
                                                        const StoreService::_TemplateTabData &navigation)> done);
    void OnGetNavInfoTabPageAsynSlot(qulonglong count, const QString &uri, int req_page_num, int req_max_num,
                                     const TabPageAnswer &answer);
    void OnGetManagerPageItemDetilsSlot(qulonglong count, const QString &uri);
    void OnGetCategoryAppsAsynSlot(qulonglong count, const QString &uri, int req_page_num, int req_max_num);
    void OnGetAppsListCardNextDataAsynSlot(qulonglong count, const QString &uri, int req_page_num, int req_max_num,
                                           const ListCardAnswer &answer);
    void slotGetEduCloudPlatformResourcesAsync(qulonglong count, const QString &uri, int req_page_num,
                                               int req_max_num);
    void OnGetCompleteSearchWordAsynSlot(qulonglong count, const QString &keyword, const CompletionAnswer &answer);
    void onGetNoDataPageInfo(qulonglong count, int pageType);
    void slotGetUserReadStatus(qulonglong replyCount, const ReadStatusAnswer &answer);
    void slotGetEnjoyWineInfoAsyn(qulonglong replyCount, const WineAnswer &answer);
    void OngetAgreeVersionAsynSlot(qulonglong count, const QString &signedVersions);
    // Sends the reset when a latest version is newer; true when sent.
    static bool resetAgreement(const QString &signedVersions, const QString &service, const QString &privacy);
    void OngetServiceVersionAsynSlot(const QString &openId, std::function<void(bool ok, const QString &version)> done);
    void OnGetLocalJsonPageDataAsynSlot(qulonglong count, const QString &iUrl);
    void OnGetNavInfoTabPageAndSaveAsynSlot(qulonglong count, const QString &uri);
    void onGetAppDeliveryLink(qulonglong count, const DeliveryAnswer &answer);

    // The path of a copy in this run's language folder; empty when refused.
    QString copyPath(const QString &name) const;
    static bool readCopy(const QString &path, QByteArray &body);

    std::unique_ptr<RequestHeaders> m_headers;
    std::atomic<int> m_timeoutMs{30000};
    std::atomic<int> m_deliveryTimeoutMs{5000};
    const int m_pageSize = 5;
    const int m_listPageSize = 50;
    const QString m_serverAddress;
    const QUrl m_serverUrl;
    const QString m_language;
    QString m_agreementAddress; // written before requests are queued, read on the worker thread
};
