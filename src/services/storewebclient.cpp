/*
 * Gives derived clients one way to send: sendToStore() makes the request, initRequestHeader()
 * fills in its headers, and sendRequest() of the base class takes over from there. The header set
 * and the base address belong to the client and serve all its requests.
 */
#include "services/storewebclient.h"

#include "config/config.h"
#include "services/requestheaders.h"

#include <QNetworkRequest>

// m_serverUrl is built from m_serverAddress, so the address has to stay declared before it in the
// class.
StoreWebClient::StoreWebClient(const QString &threadName, QObject *parent)
    : WebClientBase(threadName, parent)
    , m_headers(std::make_unique<RequestHeaders>())
    , m_serverAddress(Config::getServerAddress())
    , m_serverUrl(m_serverAddress)
{
}

StoreWebClient::~StoreWebClient()
{
    // Before the header set goes: no request may still use it.
    shutDown();
}

QString StoreWebClient::serverAddress() const
{
    return m_serverAddress;
}

void StoreWebClient::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
}

int StoreWebClient::timeoutMs() const
{
    return m_timeoutMs;
}

void StoreWebClient::initRequestHeader(QNetworkRequest &request)
{
    m_headers->apply(request, QString(), m_serverUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
}

void StoreWebClient::sendToStore(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                                 WebRequestRunner::Done done, bool warnOnFailure)
{
    QNetworkRequest request(url);
    initRequestHeader(request);
    // The time limit is read at this point, so a change made while the call was still queued
    // applies to it too.
    sendRequest(verb, request, body, m_timeoutMs, std::move(done), warnOnFailure);
}

StoreService::_Request_Pulic_Header StoreWebClient::headerValues() const
{
    return m_headers->values();
}
