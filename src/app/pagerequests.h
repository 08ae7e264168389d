#pragma once

#include "routing/pagebuffertype.h"

#include <QString>

// What the start-up and the client's bus service ask of the page router,
// in one place.
namespace PageRequests {

// The source that the first request for `address` sends as its referer.
void setStartSource(const QString &source, const QString &address);
// Opens an in-app address, logged as "Page request: <address> <type>"; the
// router holds it back until the left navigation has been read.
void openPage(const QString &address, PageBufferType type);
// True when an address that came from outside (the command line, the bus)
// may be opened; logs why not otherwise.
bool isSafeAddress(const QString &address);

} // namespace PageRequests
