/*
 * Forwards page requests to the router and does nothing when UrlManager has no instance.
 * openPage() does not check its address, so callers pass outside addresses through isSafeAddress()
 * first.
 */
#include "app/pagerequests.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/pageaddress.h"
#include "common/storeservice_page.h"
#include "routing/urlmanager.h"

void PageRequests::setStartSource(const QString &source, const QString &address)
{
    if (UrlManager *router = UrlManager::instance())
        router->setCurrentUrl(source, address);
}

void PageRequests::openPage(const QString &address, PageBufferType type)
{
    // Logged before the router is looked up, so a request that finds none still leaves a trace.
    qCInfo(logMain()).noquote() << "Page request:" << LogText::cut(address) << int(type);
    if (UrlManager *router = UrlManager::instance())
        router->createPage(address, type, nullptr, false, StoreService::_WebGameInfo());
}

bool PageRequests::isSafeAddress(const QString &address)
{
    QString why;
    if (PageAddress::isSafe(address, &why))
        return true;
    qCWarning(logMain()) << "Refused page address:" << LogText::cut(address) << why;
    return false;
}
