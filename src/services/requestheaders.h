#pragma once

#include "common/storeservice_header.h"

#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkRequest;

// The header set every web client of the store server sends: the system's
// identity, filled once, and the values refreshed before each request (the
// access token, the referer, the template id, the hardware).
//
// Making one never waits: it starts the process's one read of the system
// facts (SystemFacts::prefetch) and keeps the start link's overrides in force
// at that moment. The identity is filled at the first apply() or values(),
// from those facts and overrides and the parental-control service's account
// type; that call waits for the facts and may wait for the service, so it
// never runs on the GUI thread. Any other thread may use the set: the values
// are refreshed and copied under a lock.
//
// The token and the device's identifiers go only to the store server's own
// host, and the token only over https or to a loopback address: another
// host, or a plain-http address elsewhere, gets those headers empty.
class RequestHeaders
{
public:
    // The raw headers, in the order they are sent.
    static const QList<QByteArray> &names();

    RequestHeaders();
    // An identity given whole: nothing is read.
    explicit RequestHeaders(const StoreService::_Request_Pulic_Header &values);

    // Refreshes the values and sets the headers, the User-Agent and the TLS
    // settings on `request`, whose URL must be set. `pageAddress` is handed
    // to the referer lookup. `storeServer` is the store server's base address.
    // Not on the GUI thread (see above).
    void apply(QNetworkRequest &request, const QString &pageAddress, const QUrl &storeServer);

    // The values as last refreshed, before the rules above take any out.
    // Not on the GUI thread (see above).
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
    // Fills the identity unless it is filled.
    void fill() const;
    StoreService::_Request_Pulic_Header refresh(const QString &pageAddress);

    // The overrides in force when the set was made.
    const StoreService::_Request_Pulic_Header m_overrides;
    mutable QMutex m_mutex;
    mutable bool m_filled = false;                        // guarded by m_mutex
    mutable StoreService::_Request_Pulic_Header m_values; // guarded by m_mutex
};
