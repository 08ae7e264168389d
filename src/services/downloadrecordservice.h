#pragma once

#include "common/storeservice.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "services/storewebclient.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>

// The user's install records on the store server: every install the client
// starts is recorded (when the DConfig key "downloadRecord" allows it and
// the user is logged in with an account of the region "CN"), and the
// download-record page lists the records page by page and deletes them.
// Reached through CSingleton<DownloadRecordService>::getInstace() (no
// parent), which starts its worker thread; deleted by the application at quit.
//
// Each request returns its id at once (1 for the first of the service) and
// is answered by one signal carrying that id, on the worker thread: 1 for
// envelope status 200; 0 after a reply error, an HTTP error status or a late
// reply; -1 for a blank body, one that is no JSON object, another status or
// a page without its "datas" object.
class DownloadRecordService : public StoreWebClient
{
    Q_OBJECT
public:
    explicit DownloadRecordService(QObject *parent = nullptr);
    ~DownloadRecordService() override;

    // Records the installs of `packageKeys` ("name:mode" or a bare name), in
    // their order, an empty list as an empty array. 0, with nothing sent and
    // no signal, while the switch is off, nobody is logged in or the
    // account's "Region" is not exactly "CN".
    qulonglong submitMyRecord(const QStringList &packageKeys);
    qulonglong requestAllRecord(int reqPageNum, int maxResults);
    // Deletes the records of `packageNames`; an empty list deletes them all.
    qulonglong requestDeleteRocord(QStringList packageNames);

    // Whether records may be sent: the key "downloadRecord", followed as it changes.
    bool recordsAllowed() const;

    // What the gate asks of the login: the state and the user's information.
    struct Login
    {
        StoreService::LoginState state = StoreService::LoggedOut;
        QVariantMap userInfo;
    };
    // Tests stand in for the account facade here; the default asks the
    // facade when it exists (AccountProxy::existingInstance()).
    void setLoginLookup(std::function<Login()> lookup);

    // The body of an install record: one object per key, "time" the local time now.
    static QByteArray recordBody(const QStringList &packageKeys);

Q_SIGNALS:
    void sigReplySubmitMyRecord(qulonglong replyCount, StoreService::ServicesInterface ret);
    void sigReplyAllRecordDataFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                       StoreService::AppList_Card page);
    void sigReplyDeleteRecordFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                      QStringList packageNames);

private:
    void initConnections();
    void slotSubmitMyRecord(qulonglong count, const QStringList &packageKeys);
    void slotRequestAllRecord(qulonglong count, int reqPageNum = 1, int maxResults = 50);
    void slotRequestDeleteRecord(qulonglong count, const QStringList &packageNames);
    void slotDConfigValueChanged(const QString &appId, const QString &name, const QString &subpath,
                                 const QString &key, const QVariant &value);
    Login currentLogin() const;

    std::atomic<bool> m_recordsAllowed{true};
    std::function<Login()> m_loginLookup; // set before requests, read on the caller's thread
};
