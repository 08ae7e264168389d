#pragma once

#include "common/storeservice_header.h"
#include "services/webclientbase.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QNetworkRequest;
class RequestHeaders;

// A web client of the store server's services for the user's own data
// (comments, scores, records, the wish list, feedback): the server's base
// address read once (Config::getServerAddress), the system's identity filled
// once, on the worker thread before the first request (RequestHeaders), the
// header set with a JSON Content-Type on every request, GET and DELETE
// included, and a time limit of 5000 ms per request.
class StoreWebClient : public WebClientBase
{
    Q_OBJECT
public:
    ~StoreWebClient() override;

    // The store server's base address, as read at construction.
    QString serverAddress() const;
    // Time limit of each request from now on (5000 ms).
    void setTimeoutMs(int ms);
    int timeoutMs() const;

protected:
    StoreWebClient(const QString &threadName, QObject *parent);

    // Sends `verb` to `url` with the header set and `body`; `done` hears
    // once. Worker thread. See WebClientBase::sendRequest for the log lines.
    void sendToStore(const QByteArray &verb, const QUrl &url, const QByteArray &body, WebRequestRunner::Done done,
                     bool warnOnFailure = true);
    // Refreshes the header set and writes it into `request`, whose URL is set.
    void initRequestHeader(QNetworkRequest &request);
    // The identity values as last refreshed, for a request that carries
    // them in a form of its own. Not on the GUI thread.
    StoreService::_Request_Pulic_Header headerValues() const;

private:
    std::unique_ptr<RequestHeaders> m_headers;
    const QString m_serverAddress;
    const QUrl m_serverUrl;
    std::atomic<int> m_timeoutMs{5000};
};
