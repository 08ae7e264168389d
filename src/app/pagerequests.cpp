#include "app/pagerequests.h"

#include "common/logging.h"
#include "common/pageaddress.h"

// The page router is not part of the program yet: the requests are logged
// and go no further.

void PageRequests::setStartSource(const QString &source, const QString &address)
{
    qCDebug(logMain()) << "Start source:" << source << "for" << address;
}

void PageRequests::openPage(const QString &address, BufferType type)
{
    qCInfo(logMain()).noquote() << "Page request:" << address << int(type);
}

bool PageRequests::isSafeAddress(const QString &address)
{
    QString why;
    if (PageAddress::isSafe(address, &why))
        return true;
    qCWarning(logMain()) << "Refused page address:" << address << why;
    return false;
}
