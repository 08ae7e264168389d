#pragma once

#include "common/storeservice_header.h"

#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkRequest;

// The header set every web client of the store server sends: the system's
// identity, taken once, and the values refreshed before each request (the
// access token, the referer, the template id, the hardware). Used from the
// client's worker thread and, for a request made elsewhere, from the GUI
// thread: the values are refreshed and copied under a lock.
//
// The token and the device's identifiers go only to the store server's own
// host, and the token only over https or to a loopback address: another
// host, or a plain-http address elsewhere, gets those headers empty.
class RequestHeaders
{
public:
    // The raw headers, in the order they are sent.
    static const QList<QByteArray> &names();

    // Fills the values with Utils::getSystemInfo.
    RequestHeaders();
    explicit RequestHeaders(const StoreService::_Request_Pulic_Header &values);

    // Refreshes the values and sets the headers, the User-Agent and the TLS
    // settings on `request`, whose URL must be set. `pageAddress` is handed
    // to the referer lookup. `storeServer` is the store server's base address.
    void apply(QNetworkRequest &request, const QString &pageAddress, const QUrl &storeServer);

    // The values as last refreshed, before the rules above take any out.
    StoreService::_Request_Pulic_Header values() const;

    // How the referer is found: the page router's current address. Until one
    // is set (and in tests without the router) the referer is empty. Any thread.
    using RefererLookup = std::function<QString(const QString &pageAddress)>;
    static void setRefererLookup(RefererLookup lookup);
    // How the access token is found: the account facade sets it; until then
    // (and in tests without it) the token is empty. Any thread.
    using TokenLookup = std::function<QString()>;
    static void setTokenLookup(TokenLookup lookup);

    // Whether the token may travel to `url` for a store server at `storeServer`.
    static bool tokenAllowed(const QUrl &url, const QUrl &storeServer);
    static bool sameHost(const QUrl &url, const QUrl &storeServer);

private:
    void refresh(const QString &pageAddress);

    mutable QMutex m_mutex;
    StoreService::_Request_Pulic_Header m_values; // guarded by m_mutex
};
