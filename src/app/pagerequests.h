#pragma once

#include <QString>

// What the start-up and the client's bus service ask of the page router,
// in one place.
namespace PageRequests {

// How long the router keeps a page: 0 not kept, 1 kept and rebuilt when old.
enum BufferType { NotKept = 0, KeptWhileFresh = 1 };

// The source that the first request for `address` sends as its referer.
void setStartSource(const QString &source, const QString &address);
// Opens an in-app address; the router holds it back until the left
// navigation has been read.
void openPage(const QString &address, BufferType type);
// True when an address that came from outside (the command line, the bus)
// may be opened; logs why not otherwise.
bool isSafeAddress(const QString &address);

} // namespace PageRequests
