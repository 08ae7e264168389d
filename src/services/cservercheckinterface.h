#pragma once

#include "common/storeservice.h"
#include "common/storeservice_outcome.h"
#include "services/webclientbase.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

class QNetworkRequest;
class RequestHeaders;

// Asks the store server for the latest records of packages named by their
// package keys ("name:mode"). One per process, reached through
// CSingleton<CServerCheckInterface>::getInstace() (no parent); its one user,
// the report queue, deletes it at quit.
//
// getLocalPackagesLatestInfo() may be called from any thread: it returns the
// request's id at once (1 for the first of the run) and runs the request on
// the client's worker thread. Each request is answered by exactly one
// sigLocalPackagesCheckFinished with that id, emitted on the worker thread,
// in the order the answers arrive: 1 with the records, 0 when no usable
// answer came (reply error, HTTP status 400 or more, time limit), -1 for an
// answer that cannot be read (blank, no JSON object, "status" not 200). The
// map is empty unless the outcome is 1. An empty list is answered with 1 and
// no records, and nothing is sent.
class CServerCheckInterface : public WebClientBase
{
    Q_OBJECT
public:
    // Reads the server's base address (Config::getServerAddress), starts the
    // read of the system's identity (RequestHeaders) and the worker thread;
    // waits for nothing.
    explicit CServerCheckInterface(QObject *parent = nullptr);
    ~CServerCheckInterface() override;

    qulonglong getLocalPackagesLatestInfo(const QStringList &packageNameList);

    // Time limit of each request from now on (30000 ms).
    void setTimeoutMs(int ms);
    // The store server's base address, as read at construction.
    QString serverAddress() const;

    // The request's address: every key, percent-encoded ("+" as %2B, the
    // colon kept), as one "pkg_name_install_modes" item each, in list order.
    static QUrl requestUrl(const QString &serverAddress, const QStringList &packageNameList);

    // Reads a reply body into the outcome (1 or -1) and the records.
    static void parseAppBriefInfosReplyData(const QByteArray &body, StoreService::ServicesInterface &ret,
                                            QMap<QString, StoreService::_AppBriefInfo> &appBriefInfoMap);

Q_SIGNALS:
    void sigLocalPackagesCheckFinished(qulonglong requestCount, StoreService::ServicesInterface ret,
                                       QMap<QString, StoreService::AppBriefInfo> appBriefInfoMap);

private:
    // Worker thread: sends the request; its answer emits the signal.
    void slotGetLocalPackagesLatestInfo(qulonglong requestCount, const QStringList &packageNameList);
    // The header set of the store server, the referer asked for no page, and
    // a JSON Content-Type.
    void initRequestHeader(QNetworkRequest &request);

    std::unique_ptr<RequestHeaders> m_headers;
    std::atomic<int> m_timeoutMs{30000};
    const QString m_serverAddress;
    const QUrl m_serverUrl;
};
