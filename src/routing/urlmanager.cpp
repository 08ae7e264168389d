/*
 * Turns addresses into pages and keeps the navigation history. createPage() takes a kept page or
 * has the factory make one, appends it to the page list and its address to the history, and the
 * page's report then reaches slotLoadComplete(), which has the host show it. backPage() drops the
 * last page and entry together and returns to the ones before. Requests that come before
 * setCanCreate() wait in m_heldBack and are replayed in order. The history and that queue change
 * under m_mutex, because getCurrentUrl() is also called from other threads.
 */
#include "routing/urlmanager.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/pageaddress.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/inapplinks.h"
#include "controls/pagechanges.h"
#include "dbus/dbusmessagestorer.h"
#include "routing/externallinks.h"
#include "routing/pagecontrolwidget.h"
#include "routing/pageitemfactory.h"
#include "services/requestheaders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QMutexLocker>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Runs while the application object is destroyed: the pages are widgets and
// must go while it still exists, and no event loop follows to run their
// deferred deletion.
void destroyRouter()
{
    CSingleton<UrlManager>::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

UrlManager::UrlManager(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<PageBufferType>("PageBufferType");
    StoreService::registerPageMetaTypes();
    qRegisterMetaType<QList<StoreService::AppBriefInfo>>("QList<StoreService::_AppBriefInfo>");
    m_leftTabData.appDetailDef.tabName = QStringLiteral("DefaultAppDetail");
    m_leftTabData.appDetailDef.type = 5;
    m_leftTabData.appDetailDef.uri = QStringLiteral("tab/defaultAppDetail");
    // A first call from a worker thread must not tie the router to it.
    QCoreApplication *app = QCoreApplication::instance();
    // Qt does not move an object that has a parent to another thread, so a router with a parent
    // stays where it was made.
    if (!parent && app && thread() != app->thread())
        moveToThread(app->thread());
    // The web clients' threads ask for the referer of each request.
    RequestHeaders::setRefererLookup([](const QString &uri) {
        // The callbacks set here ask for the existing instance, so one that runs after the router
        // has gone finds null instead of making a new router.
        UrlManager *router = CSingleton<UrlManager>::existingInstance();
        return router ? router->getCurrentUrl(uri) : QString();
    });
    // The widget kit's rich texts open their in-app links as pages, and
    // their type-2 web links through the router's desktop hand-off.
    InAppLinks::setPageOpener([](const QString &address, bool webLink) {
        UrlManager *router = CSingleton<UrlManager>::existingInstance();
        if (!router)
            return;
        // An empty info makes createPage() open the address as a page; once info.uri is filled,
        // the same call hands the link to the desktop.
        StoreService::_WebGameInfo info;
        if (webLink)
            info.uri = address;
        router->createPage(address, PageNotKept, nullptr, false, info);
    });
    // The user's comment list opens an application's page at the comment.
    InAppLinks::setMyCommentOpener([](const QString &address) {
        UrlManager *router = CSingleton<UrlManager>::existingInstance();
        if (!router)
            return;
        // Set before the page is made, so that a page which reads the flag while it starts loading
        // finds it.
        router->setDetailPageScrollToMyComment(true);
        router->createPage(address, PageNotKept, nullptr, false, StoreService::_WebGameInfo());
    });
    // The widget kit's pending tips go when another page shows.
    connect(this, &UrlManager::sig_pageChanged, PageChanges::instance(), &PageChanges::announce);
    // A click on an application entry opens its detail page.
    AppControlBaseWidget::setDetailPageOpener([](const QString &uri) {
        if (UrlManager *router = CSingleton<UrlManager>::existingInstance())
            router->createPage(uri, PageNotKept, nullptr, false, StoreService::_WebGameInfo());
    });
}

UrlManager::~UrlManager()
{
    // Releasing the pages below can set off their signals, and the handler for destroyed() touches
    // m_pageAddresses; the connections are cut first so that nothing calls into a router under
    // destruction.
    for (const Page &page : std::as_const(m_pages))
        disconnect(page.data(), nullptr, this, nullptr);
    for (const Page &page : std::as_const(m_keptPages))
        disconnect(page.data(), nullptr, this, nullptr);
    m_pages.clear();
    m_keptPages.clear();
    unloadPlugins();
    CSingleton<UrlManager>::forget(this);
}

UrlManager *UrlManager::instance()
{
    UrlManager *router = CSingleton<UrlManager>::getInstace();
    // The initialiser of a local static runs once, so the clean-up routine is registered a single
    // time however often instance() is called.
    static const bool reaped = []() {
        qAddPostRoutine(destroyRouter);
        return true;
    }();
    Q_UNUSED(reaped)
    return router;
}

QDateTime UrlManager::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void UrlManager::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// ---- what other threads read ------------------------------------------------

void UrlManager::appendHistory(const LeftCreateTask &entry)
{
    // The lock is for getCurrentUrl() on other threads. Code on the router's own thread reads the
    // history without it, since the changes are made on that thread.
    const QMutexLocker locker(&m_mutex);
    m_history.append(entry);
}

void UrlManager::removeLastHistory()
{
    const QMutexLocker locker(&m_mutex);
    if (!m_history.isEmpty())
        m_history.removeLast();
}

void UrlManager::appendHeldBack(const LeftCreateTask &request)
{
    const QMutexLocker locker(&m_mutex);
    m_heldBack.append(request);
}

bool UrlManager::canCreate() const
{
    // Written only on this thread, under the lock.
    return m_canCreate;
}

QString UrlManager::getCurrentUrl(QString uri)
{
    const QMutexLocker locker(&m_mutex);
    // The start referer serves one lookup and is then cleared. The test for an empty referer keeps
    // a later call with an empty uri, such as the one in createPage(), from matching the cleared
    // m_startUrl.
    if (uri == m_startUrl && !m_startReferer.isEmpty()) {
        const QString referer = m_startReferer;
        m_startReferer.clear();
        m_startUrl.clear();
        return referer;
    }
    if (m_canCreate)
        return m_history.isEmpty() ? QString() : m_history.last().url;
    // A held-back back step names no address.
    for (auto it = m_heldBack.crbegin(); it != m_heldBack.crend(); ++it) {
        if (!it->isBack)
            return it->url;
    }
    return QString();
}

// Sets the referer that getCurrentUrl() gives out for the first lookup of this address.
void UrlManager::setCurrentUrl(const QString &referer, const QString &address)
{
    const QMutexLocker locker(&m_mutex);
    m_startReferer = referer;
    m_startUrl = address;
}

// ---- opening an address -----------------------------------------------------

bool UrlManager::createPage(const QString &uri, PageBufferType isAlwaysOn, QWidget *iParent, bool isRepeat,
                            const StoreService::WebGameInfo &info)
{
    // The text is kept as it is: non-ASCII addresses reach the page whole.
    const QString address = uri.trimmed();
    // False stands for an address that was empty, refused, held back or without a page; true also
    // covers an address that was current already and a link passed to the desktop.
    if (address.isEmpty())
        return false;
    QString why;
    // An external link's address is not opened as a page; its link is checked
    // on its own.
    if (info.isEmpty() && !PageAddress::isSafe(address, &why)) {
        qCWarning(logMain) << "Refused page address:" << why << LogText::cut(address);
        return false;
    }
    qCDebug(logMain) << "Creating page:" << LogText::cut(address) << canCreate();
    if (!canCreate()) {
        // Rewritten when replayed, with the navigation known by then.
        appendHeldBack({address, isAlwaysOn, iParent, false, isRepeat, info});
        return false;
    }

    const QString target = rewriteAppAddress(address, Utils::tabId());
    // The address is the last entry already. Its page repeats the success report, which brings it
    // up through slotLoadComplete() without a new history entry or a reload.
    if (getCurrentUrl(QString()) == target && !m_pages.isEmpty()) {
        Q_EMIT m_pages.last()->sigLoadComplete(StoreService::LoadSuccess, target, QString());
        return true;
    }
    if (!m_host)
        return false;
    m_host->disconnectHoverNaviWidgetsSignals();
    // An external link goes to the desktop and adds neither a page nor a history entry.
    if (!info.isEmpty()) {
        if (!createWebPagePrivate(info))
            return false;
        m_host->setFocus(Qt::MouseFocusReason);
        return true;
    }

    const Page page = createPagePrivate(target, isAlwaysOn, iParent, isRepeat);
    if (!page)
        return false;
    page->onShow();
    // Code of the page has run since the first test of m_host, so it is tested again.
    if (m_host)
        m_host->setFocus(Qt::MouseFocusReason);
    return true;
}

bool UrlManager::createWebPagePrivate(const StoreService::WebGameInfo &info)
{
    // Tolerant parsing lets QUrl mend small slips, such as a space in the path, which becomes %20,
    // before the link is checked.
    const QUrl url(info.uri.trimmed(), QUrl::TolerantMode);
    if (!ExternalLinks::isAcceptable(url)) {
        qCWarning(logMain) << "Refused external link:" << LogText::address(info.uri);
        return false;
    }
    if (!QDesktopServices::openUrl(url))
        qCWarning(logMain) << "QDesktopServices::openUrl failed:" << LogText::address(info.uri);
    return true;
}

// Without a list of applications the link goes to the desktop's default handler. With one, the
// installed applications are looked for: if there are none, a signal passes the list on so that
// they can be offered, otherwise a desktop entry is chosen in the background and started with the
// launch parameters.
void UrlManager::slog_openBrowserUrl(QUrl url, QList<StoreService::_AppBriefInfo> reliantAppVec, bool isFullScrrenn)
{
    if (!ExternalLinks::isAcceptable(url)) {
        qCWarning(logMain) << "Refused external link:" << LogText::address(url);
        return;
    }
    if (reliantAppVec.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            qCWarning(logMain) << "QDesktopServices::openUrl failed:" << LogText::address(url);
        return;
    }
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    const QMap<QString, QString> versions = store->getLocalPackageVersionMap();
    QStringList installed;
    for (const StoreService::AppBriefInfo &app : std::as_const(reliantAppVec)) {
        if (versions.contains(app.package_name))
            installed.append(app.package_name);
    }
    const QStringList parameters = ExternalLinks::launchParameters(url, isFullScrrenn);
    if (installed.isEmpty()) {
        Q_EMIT sig_openUrlFeaturedApplicationWidget(reliantAppVec, parameters);
        return;
    }
    const QStringList firstEntries = store->getLocalPackageDesktopMapValue(installed.first());
    // "xdg-mime" and "dpkg" are waited for on the pool; the launch itself
    // does not wait and is sent from here.
    auto *watcher = new QFutureWatcher<QString>(this);
    // With this object as context the handler runs on the router's thread, and it is not called
    // once the router is gone. An empty result means that no entry was chosen, and nothing is
    // started.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [watcher, parameters]() {
        const QString entry = watcher->result();
        watcher->deleteLater();
        if (!entry.isEmpty())
            Utils::openApplicationWithPara(entry, parameters);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &ExternalLinks::chooseEntry, installed,
                                         firstEntries));
}

// Finds or makes the page for an address and records it in the page list and the history. A kept
// page that has not expired is reused, an expired one is rebuilt in place, and with no kept page a
// new one is made, which is kept in turn unless its type is PageNotKept.
UrlManager::Page UrlManager::createPagePrivate(const QString &address, PageBufferType type, QWidget *parent,
                                               bool isRepeat)
{
    forbidCuurentNativeWidgetMouseEvent();
    const QString key = routingKey(address);
    // Pages are kept under their full address. The second lookup lets a page whose address equals
    // the routing key serve other addresses of that key; refreshErrorPage() then gives it the new
    // address.
    Page kept = m_keptPages.value(address);
    if (!kept)
        kept = m_keptPages.value(key);

    if (!kept) {
        const Page page = createPageAndSetParamPrivate(address, key, type, isRepeat, parent);
        if (page) {
            page->setIsAlwaysOn(type);
            if (type != PageNotKept) {
                m_keptPages.insert(address, page);
                m_keptTypes.insert(address, type);
                m_keptTimes.insert(address, now());
            }
        }
        return page;
    }
    if (isKeptPageExpired(address))
        return rebuildKeptPage(kept, address, key, type, parent, isRepeat);

    // Has to come before appendPage(), because it speaks to the last page in the list, which must
    // still be the one being left.
    leavingNotice();
    appendPage(kept);
    appendHistory({address, type, parent, false, isRepeat, {}});
    refreshErrorPage(kept, address);
    return kept;
}

// The age counts from the making or rebuilding of the page, since reuse does not touch
// m_keptTimes. An address without a time, as when the page was found by its routing key, does not
// expire. With a time-out of 1000 ms, an age of 1000 still passes and 1001 is too old.
bool UrlManager::isKeptPageExpired(const QString &address) const
{
    if (!m_keptTimes.contains(address))
        return false;
    const PageBufferType type = m_keptTypes.value(address, PageNotKept);
    if (type == PageKeptAlways || type == PageKeptAlwaysToo)
        return false;
    return m_keptTimes.value(address).msecsTo(now()) > m_widgetTimeOut;
}

UrlManager::Page UrlManager::rebuildKeptPage(const Page &kept, const QString &address, const QString &key,
                                             PageBufferType type, QWidget *parent, bool isRepeat)
{
    // Newest position of the old page, or -1 when it is no longer in the list; the failure branch
    // below needs it.
    const qsizetype newestSlot = m_pages.lastIndexOf(kept);
    if (m_host)
        m_host->removePage(kept.data());
    kept->setParent(nullptr);
    m_keptPages.remove(address);

    const Page page = createPageObj(address, getClassName(key), parent);
    if (!page) {
        // No slot may stay behind without a page: the page list keeps only
        // the entries after the old page, still the tail of the history.
        if (newestSlot >= 0)
            m_pages.remove(0, newestSlot + 1);
        return {};
    }
    // The page being left may be the old one; it hears so before it is
    // replaced in every slot it held.
    leavingNotice();
    // One page object can stand in several places of the list. From [A, B], rebuilding A gives
    // [A', B], and the append below makes it [A', B, A'], so a later back step does not meet the
    // old object.
    std::replace(m_pages.begin(), m_pages.end(), kept, page);
    page->setIsAlwaysOn(type);
    m_keptTimes.insert(address, now());
    m_keptPages.insert(address, page);
    appendPage(page);
    appendHistory({address, type, parent, false, isRepeat, {}});
    setPageItemParam(page, address);
    return page;
}

// When no page can be made, this returns before the notice, so the page being left hears nothing
// and the page list and history stay as they were.
UrlManager::Page UrlManager::createPageAndSetParamPrivate(const QString &address, const QString &key,
                                                          PageBufferType type, bool isRepeat, QWidget *parent)
{
    const Page page = createPageObj(address, getClassName(key), parent);
    if (!page)
        return {};
    leavingNotice();
    appendPage(page);
    // The entry comes first: a page may report at once, and reports are
    // compared with the last entry.
    appendHistory({address, type, parent, false, isRepeat, {}});
    setPageItemParam(page, address);
    return page;
}

UrlManager::Page UrlManager::createPageObj(const QString &address, const QString &pageKey, QWidget *parent)
{
    // The loading view is requested before the page is built; a failure below replaces the request
    // with the error view, whose switch stops the waiting timer.
    if (m_host)
        m_host->showLoadingPage();
    PageItemFactory *factory = PageItemFactory::instance();
    const Page page = factory ? factory->create(pageKey, parent, m_plugins) : Page();
    if (!page) {
        qCWarning(logMain) << "No page serves" << LogText::cut(pageKey) << "for" << LogText::cut(address);
        if (m_host)
            m_host->showErrorRefeshPage(StoreService::LoadInterfaceError);
        return {};
    }
    // The factory may already have made this connection to the same router; the unique flag keeps
    // each report from arriving twice.
    connect(page.data(), &PageItem::sigLoadComplete, this, &UrlManager::slotLoadComplete,
            static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection));
    // The address map uses the object's pointer as its key. Were the entry left behind, a later
    // page allocated at the same place would seem to show the old address.
    connect(page.data(), &QObject::destroyed, this, [this](QObject *gone) { m_pageAddresses.remove(gone); });
    return page;
}

// ---- the page list ----------------------------------------------------------

void UrlManager::appendPage(const Page &page)
{
    if (!page)
        return;
    m_pages.append(page);
    // Only the page list is limited, not the history. With a limit of 3, a fourth page pushes out
    // the first while the history has four entries; backPagePrivate() makes the missing page again
    // when it is reached. The list thus matches the tail of the history.
    if (m_pages.size() > m_pageLimit)
        m_pages.removeFirst();
}

// Frees one place in the list. The object lives on while m_keptPages or another place still shares
// it, and clearing the parent takes it out of the host's page stack.
void UrlManager::deletePage(int index)
{
    const Page page = m_pages.takeAt(index);
    page->setParent(nullptr);
}

void UrlManager::forbidCuurentNativeWidgetMouseEvent()
{
    // The page being left takes no clicks while the next one is prepared.
    if (!m_pages.isEmpty())
        m_pages.last()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void UrlManager::leavingNotice()
{
    if (!m_history.isEmpty() && !m_pages.isEmpty())
        m_pages.last()->onLeave();
}

// Records which address the object now shows, so that refreshErrorPage() can tell a return to the
// same address from the reuse of a kept page for another one.
void UrlManager::setPageItemParam(const Page &page, const QString &address)
{
    m_pageAddresses.insert(page.data(), address);
    page->setParam(address);
}

// Brings an existing page up for an address in one of three ways. A page that has loaded this
// address repeats its success report, a page still loading it gets the loading view at once, and
// any other state or address starts a new load.
void UrlManager::refreshErrorPage(const Page &page, const QString &address)
{
    // A kept page reached under another address shows that one, not its own.
    const bool sameAddress = m_pageAddresses.value(page.data()) == address;
    const StoreService::LoadingState state = page->getLoadingState();
    if (sameAddress && state == StoreService::LoadSuccess) {
        page->emitLoadComplete(StoreService::LoadSuccess, address, QString());
        return;
    }
    if (sameAddress && state == StoreService::Loading) {
        if (m_host)
            m_host->slot_timerStartShowLoadingPage();
        return;
    }
    if (m_host)
        m_host->showLoadingPage();
    setPageItemParam(page, address);
    page->onShow();
}

// The history stays, so slot_refeshPage() can still make the page of the last entry again.
void UrlManager::deleteAllPages()
{
    m_pages.clear();
    m_keptPages.clear();
}

// ---- back -------------------------------------------------------------------

bool UrlManager::backPage(QWidget *iParent)
{
    const LeftCreateTask heldBackStep{QString(), PageNotKept, iParent, true, false, {}};
    if (!m_host) {
        if (!canCreate())
            appendHeldBack(heldBackStep);
        return false;
    }
    m_host->disconnectHoverNaviWidgetsSignals();
    if (!canCreate()) {
        appendHeldBack(heldBackStep);
        return false;
    }
    // With no entry there is nothing to leave, and the step counts as done.
    if (m_history.isEmpty())
        return true;
    if (!m_pages.isEmpty())
        m_pages.last()->onLeave();
    if (m_history.size() > 1) {
        const LeftCreateTask &previous = m_history.at(m_history.size() - 2);
        qCDebug(logMain) << "Next back page:" << LogText::cut(previous.url) << LogText::address(previous.info.uri);
    }
    const Page page = backPagePrivate(iParent);
    if (!page)
        return false;
    // The report repeated by a loaded page has already made it current within backPagePrivate(),
    // so this call finds it in place. A page still loading enters the stack here, and the loading
    // view stays up until it reports.
    if (m_host)
        m_host->backPage(page.data());
    Q_EMIT sig_canBack(getCanBack());
    page->onShow();
    return true;
}

// Leaving an entry marked isRepeat also takes away the one before it. From the history a, b, c
// with c marked, a single step back removes c and then, through the recursion, b, and ends on a.
// The outer call returns null in that case, because the inner one has already refreshed the page.
UrlManager::Page UrlManager::backPagePrivate(QWidget *parent)
{
    const bool leftRepeat = !m_history.isEmpty() && m_history.last().isRepeat;
    if (m_pages.size() > 1) {
        // The page and its history entry go together, which keeps the page list matched to the
        // tail of the history.
        deletePage(m_pages.size() - 1);
        removeLastHistory();
        if (m_history.isEmpty())
            return {};
        const QString address = m_history.last().url;
        Q_EMIT sig_pageChanged(address);
        const Page page = m_pages.last();
        if (leftRepeat) {
            backPagePrivate(parent);
            return {};
        }
        refreshErrorPage(page, address);
        return page;
    }
    // The only entry left is the page being shown, so it is not removed.
    if (m_history.size() <= 1)
        return {};

    // The page object of the entry before is gone: rebuild it.
    while (!m_pages.isEmpty())
        deletePage(0);
    removeLastHistory();
    const QString address = m_history.last().url;
    if (leftRepeat) {
        backPagePrivate(parent);
        return {};
    }
    const Page page = pageForEntry(address, parent);
    if (!page)
        return {};
    appendPage(page);
    Q_EMIT sig_pageChanged(address);
    refreshErrorPage(page, address);
    return page;
}

// Makes the page of an entry that is already in the history, so it adds no entry and leaves the
// page list to the caller. The kept pages are tried first, in the same order as for a new address.
UrlManager::Page UrlManager::pageForEntry(const QString &address, QWidget *parent)
{
    const QString key = routingKey(address);
    Page page = m_keptPages.value(address);
    if (!page)
        page = m_keptPages.value(key);
    if (page)
        return page;
    // The loading view comes at once here, not after the delay; the request that createPageObj()
    // makes then finds it shown and does nothing.
    if (m_host)
        m_host->slot_timerStartShowLoadingPage();
    page = createPageObj(address, getClassName(key), parent);
    if (page)
        setPageItemParam(page, address);
    return page;
}

bool UrlManager::getCanBack()
{
    const qsizetype count = m_history.size();
    qCDebug(logMain) << "History count:" << count;
    qCDebug(logMain) << "WebPage history:" << false;
    // The last entry is the page being shown, so going back needs at least two.
    return count > 1;
}

// ---- load reports and refresh -----------------------------------------------

void UrlManager::slotLoadComplete(StoreService::LoadingState state, QString iUrl, QString iError)
{
    Q_UNUSED(iError)
    if (m_history.isEmpty()) {
        qCDebug(logMain) << "Page load complete," << "state:" << int(state) << "uri:" << LogText::cut(iUrl);
        return;
    }
    const LeftCreateTask &last = m_history.last();
    qCDebug(logMain) << "Page load complete," << "state:" << int(state) << "uri:" << LogText::cut(iUrl)
                     << "last page:" << LogText::cut(last.url) << LogText::address(last.info.uri);
    // A late report of a page that is no longer current.
    if (iUrl != last.url)
        return;
    // Any state other than these two counts as a failure. The entry stays in the history, so the
    // back state and the changed address are announced as for a loaded page, and a refresh can try
    // it again.
    if (state != StoreService::Loading && state != StoreService::LoadSuccess) {
        if (m_host)
            m_host->showErrorRefeshPage(state);
        Q_EMIT sig_canBack(getCanBack());
        Q_EMIT sig_pageChanged(iUrl);
        return;
    }
    // sender() names the page when the report came through its signal. A direct call has no sender
    // and ends in the error view, since there is no page to show.
    auto *page = qobject_cast<PageItem *>(sender());
    if (!page) {
        if (m_host)
            m_host->showErrorRefeshPage(StoreService::LoadInterfaceError);
        return;
    }
    if (state == StoreService::Loading) {
        if (m_host)
            m_host->showLoadingPage();
        return;
    }
    // This is where a new page becomes visible: the host puts it in the stack, shows the pages
    // view and ties the floating buttons to it.
    if (m_host)
        m_host->createPage(page);
    Q_EMIT sig_canBack(getCanBack());
    Q_EMIT sig_pageChanged(iUrl);
    Q_EMIT sig_pageLoadSuccess();
    // Announced once in the life of the router, for the first page that loads.
    if (!m_firstLoadComplete) {
        m_firstLoadComplete = true;
        Q_EMIT sig_firstLoadComplete(true);
    }
    PerformanceLogManager::finishPageLoad(iUrl);
}

// Serves the error view's button. A page that failed has neither the loaded nor the loading state,
// so refreshErrorPage() loads its address again.
void UrlManager::slot_refeshPage()
{
    if (m_refreshBlocked || m_history.isEmpty())
        return;
    const QString address = m_history.last().url;
    if (!m_pages.isEmpty()) {
        refreshErrorPage(m_pages.last(), address);
        return;
    }
    // The page could not be made before; try again.
    if (const Page page = pageForEntry(address, m_history.last().parent)) {
        appendPage(page);
        refreshErrorPage(page, address);
    }
}

// ---- held-back requests -----------------------------------------------------

void UrlManager::setCanCreate()
{
    // Opening the gate happens once; later calls must not replay anything.
    if (canCreate())
        return;
    {
        // The flag is set before the replay, or the requests would be held back again. The lock
        // ends with this block, because the replay takes the same mutex when it adds to the
        // history.
        const QMutexLocker locker(&m_mutex);
        m_canCreate = true;
    }
    loadAllLeftPage();
}

void UrlManager::loadAllLeftPage()
{
    QList<LeftCreateTask> requests;
    {
        const QMutexLocker locker(&m_mutex);
        // The queue is emptied under the lock and worked off outside it, in the order of arrival:
        // a held-back page followed by a back step opens the page first and then leaves it.
        requests.swap(m_heldBack);
    }
    for (const LeftCreateTask &request : std::as_const(requests)) {
        if (request.isBack)
            backPage(request.parent);
        else
            createPage(request.url, request.bufferType, request.parent, request.isRepeat, request.info);
    }
}

// ---- accessors --------------------------------------------------------------

void UrlManager::setMainWidget(PageControlWidget *host)
{
    // The old host is let go first, so its refresh button no longer reaches the router. A null
    // host is accepted; createPage() then opens no page.
    if (m_host)
        disconnect(m_host, &PageControlWidget::refreshclicked, this, &UrlManager::slot_refeshPage);
    m_host = host;
    if (host)
        connect(host, &PageControlWidget::refreshclicked, this, &UrlManager::slot_refeshPage);
}

void UrlManager::setLeftTabData(const StoreService::_TemplateTabData &data)
{
    m_leftTabData = data;
}

StoreService::_TemplateTabData UrlManager::getLeftTabData() const
{
    return m_leftTabData;
}

QString UrlManager::getFirstLeftTabUrl() const
{
    return m_leftTabData.tab_defs.isEmpty() ? QString() : m_leftTabData.tab_defs.first().uri;
}

void UrlManager::setCanRefreshPage(bool canRefresh)
{
    // Stored the other way round: slot_refeshPage() returns early while this is set.
    m_refreshBlocked = !canRefresh;
}

bool UrlManager::getIsFirstLoadComplete() const
{
    return m_firstLoadComplete;
}

bool UrlManager::detailPageScrollToMyComment() const
{
    return m_scrollToMyComment;
}

void UrlManager::setDetailPageScrollToMyComment(bool scroll)
{
    m_scrollToMyComment = scroll;
}

void UrlManager::setWidgetTimeOut(qint64 ms)
{
    m_widgetTimeOut = ms;
}

qint64 UrlManager::getWidgetTimeOut() const
{
    return m_widgetTimeOut;
}

// Reading the mark also clears it, so one pending request is answered with true once and the next
// call gives false.
bool UrlManager::checkAppUpgradeManually()
{
    const bool pending = m_manualUpgradeCheckPending;
    m_manualUpgradeCheckPending = false;
    return pending;
}
