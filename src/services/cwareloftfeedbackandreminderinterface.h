#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "services/storewebclient.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkRequest;
class QUrl;

// The web client of feedback and update reminders: urging an application's
// maker to update it and how often that was done, the feedback form's
// subjects, posting a feedback entry, attaching an uploaded log archive's key
// to it, the pages of the user's own feedback, and the unread-answer marker.
// Reached through CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace()
// (no parent), which starts its worker thread; deleted by the application at
// quit.
//
// Every request method is called on the GUI thread, returns the request's id
// at once (1 for the first, then one more per request of any kind) and runs
// on the worker thread; one result signal carries the id back with the
// outcome (StoreService::ServicesInterface) and echoes the application id,
// file key or feedback id it was given. A transfer that fails gives 0; one
// not answered within the time limit counts as a blank reply (-1 for the
// urge count, 0 for the others).
class CWareloftFeedbackAndReminderInterface : public StoreWebClient
{
    Q_OBJECT
public:
    explicit CWareloftFeedbackAndReminderInterface(QObject *parent = nullptr);
    ~CWareloftFeedbackAndReminderInterface() override;

    qulonglong putUrgeMore(QString appid);
    qulonglong getUrgeMoreInfo(QString appid);
    qulonglong getFeedbackReadStatus();
    // Pages of 20 entries.
    qulonglong getMyFeedbackPageContent(const int &pagenumber);
    qulonglong getFeedbackTitleInfo();
    // Posts the caller's keys as they stand. The machine's description goes
    // along only when the user chose so (`isNeedHardWare`), as the feedback
    // dialog asks.
    qulonglong postMainFeedBackRequest(const QVariantMap &fields, bool isNeedHardWare);
    qulonglong updateFeedBackLogFile(const QString &iFileKey, int iFeedBackId);

    static constexpr int kPageSize = 20;

Q_SIGNALS:
    void sigReplyPutUrgeMore(qulonglong replyCount, StoreService::ServicesInterface ret, QString appid);
    void sigReplyGetUrgeMoreInfo(qulonglong replyCount, StoreService::ServicesInterface ret, QString appid,
                                 StoreService::AppUrgeMoreInfoData urgeInfo);
    void sigGetFeedbackReadStatusFinished(qulonglong requestcount, StoreService::ServicesInterface ret, int fedbak_reply);
    void sigGetMyfeedbackPageContentFinished(qulonglong requestcount, StoreService::ServicesInterface ret,
                                             StoreService::MyFeedbackPageInfo feedbackPageData);
    void sigFeedBackTitleRequestFinished(qulonglong requestcount, StoreService::ServicesInterface ret,
                                         QList<StoreService::Fedbak_Title> feedbackTitles, QString feedbackQRCodeUrl);
    void sigPostMainFeedBackRequestFinished(qulonglong requestcount, int id, bool isNeedHardWare,
                                            StoreService::ServicesInterface ret);
    void sigUpdateFeedBackLogFileFinished(qulonglong requestcount, QString iFileKey, int iFeedBackId,
                                          StoreService::ServicesInterface ret);

private:
    // Hears a request's end: the body, or `failed` after a transfer error.
    // A request not answered in time hears a blank body.
    using Handler = std::function<void(bool failed, const QByteArray &body)>;

    void putUrgeMoreImply(qulonglong id, const QString &appid);
    void getUrgeMoreInfoImply(qulonglong id, const QString &appid);
    void onGetFeedbackReadStatus(qulonglong id);
    void onGetMyFeedbackPageContent(qulonglong id, int pagenumber);
    void onGetFeedbackTitleInfo(qulonglong id);
    void onPostMainFeedBackRequest(qulonglong id, const QVariantMap &fields, bool isNeedHardWare);
    void onUpdateFeedBackLogFile(qulonglong id, const QString &iFileKey, int iFeedBackId);

    // A request to `url` with the header set, refreshed now.
    QNetworkRequest storeRequest(const QUrl &url);
    // `warn` names a failed transfer in the log.
    void send(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body, bool warn, Handler done);
    // Asked on the worker thread, right after the header set was refreshed.
    QByteArray hardwareInfo() const;
};
