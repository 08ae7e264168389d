/*
 * Answers typing, Enter and page changes with completions, recommendations, a local filter or a
 * search page. Text changes go through onSearchTextChange() and the completion timer to a request,
 * whose reply fills and places the completion pop-up. Enter goes through a second timer to
 * searchKeyExcute(), or waits in m_searchPending until onNavigationLoaded(). Page changes come
 * back from the router to onPageChanged(), which brings the box in line with the page. The pop-ups
 * are created on first use, and the completion pop-up then takes over the Enter key.
 */
#include "mainwindow/searchflow.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "display/utils_display.h"
#include "mainwindow/searchcompletionwindow.h"
#include "mainwindow/searchrecommendwindow.h"
#include "routing/urlmanager.h"
#include "services/cservicesinterfaceex.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kPopupGap = 3;
const QLatin1String kSearchPrefix("searchApp");
const QLatin1String kSearchKeywordPrefix("searchApp?keyword=");
const QLatin1String kSearchModes("&package_mode=0,1,2&pkg_install_mode=1,2");

} // namespace

SearchFlow::SearchFlow(ScrollingSearchLineEdit *box, QWidget *window, UrlManager *router,
                       CServicesInterfaceEx *client, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_window(window)
    , m_router(router)
    , m_client(client)
{
    m_completionTimer = new QTimer(this);
    m_completionTimer->setSingleShot(true);
    m_completionTimer->setInterval(kTypingPauseMs);
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kTypingPauseMs);
    // The pause is felt at once; coarse timers would stretch it by up to 5 %.
    m_completionTimer->setTimerType(Qt::PreciseTimer);
    m_searchTimer->setTimerType(Qt::PreciseTimer);
    connect(m_completionTimer, &QTimer::timeout, this, &SearchFlow::onSearchKeychangeTimerOut);
    connect(m_searchTimer, &QTimer::timeout, this, &SearchFlow::onSearchRetTimerOut);

    if (m_box) {
        m_box->setCurrentAddressLookup([this] { return currentAddress(); });
        connect(m_box, &ScrollingSearchLineEdit::textValueChanged, this, &SearchFlow::onSearchTextChange);
        // Kept so that initSearchCompletionDialog() can cut it: until that pop-up exists, Enter
        // starts the search directly.
        m_enterConnection = connect(m_box, &ScrollingSearchLineEdit::enterPressed, this, &SearchFlow::onEnterSearchKey,
                                    Qt::UniqueConnection);
        connect(m_box, &ScrollingSearchLineEdit::editFinished, this, &SearchFlow::onEnterSearchKey);
    }
    if (m_router)
        connect(m_router, &UrlManager::sig_pageChanged, this, &SearchFlow::onPageChanged);
}

SearchFlow::~SearchFlow() = default;

void SearchFlow::setLoadingStateLookup(LoadingStateLookup lookup)
{
    m_loadingState = std::move(lookup);
}

void SearchFlow::setNavigationReload(std::function<void()> reload)
{
    m_navigationReload = std::move(reload);
}

void SearchFlow::setEngineHandOff(EngineHandOff handOff)
{
    m_engineHandOff = std::move(handOff);
}

void SearchFlow::setPendingText(const QString &text)
{
    // A flag of its own, because an empty text is a valid request to empty the box.
    m_pendingTextSet = true;
    m_pendingText = text;
}

void SearchFlow::setTypingPauseMs(int ms)
{
    // Changing the interval of a running timer starts its wait anew.
    m_completionTimer->setInterval(ms);
    m_searchTimer->setInterval(ms);
}

QString SearchFlow::searchAddress(const QString &term)
{
    // Encoding keeps a '&', '=' or '?' in the term from being read as part of the address. The
    // term "a b" becomes searchApp?keyword=a%20b followed by the fixed modes, and onPageChanged()
    // can split it again.
    return kSearchKeywordPrefix + QString::fromLatin1(QUrl::toPercentEncoding(term)) + kSearchModes;
}

bool SearchFlow::isLocalFilterAddress(const QString &address)
{
    return address == QLatin1String("tab/update") || address == QLatin1String("tab/manager");
}

QString SearchFlow::currentAddress() const
{
    return m_router ? m_router->getCurrentUrl() : QString();
}

bool SearchFlow::onLocalFilterPage() const
{
    return isLocalFilterAddress(currentAddress());
}

QString SearchFlow::recommendAddress() const
{
    return m_router ? m_router->getLeftTabData().search_recommend_tab_def.uri : QString();
}

void SearchFlow::emitKeyword(const QString &text)
{
    Q_EMIT SignalManagerSingleton::getInstance()->sigSearchKeywordChanged(text);
}

bool SearchFlow::filterLocally(const QString &text)
{
    if (!onLocalFilterPage())
        return false;
    qCInfo(logMain()) << "Current url:" << LogText::cut(currentAddress()) << "Current text:" << LogText::cut(text);
    emitKeyword(text);
    return true;
}

void SearchFlow::openPage(const QString &address)
{
    Q_EMIT pageRequested(address);
    if (m_router)
        m_router->createPage(address, PageNotKept, nullptr, false, StoreService::WebGameInfo());
}

void SearchFlow::onNavigationLoaded(StoreService::ServicesInterface ret, const StoreService::_TemplateTabData &navigation)
{
    if (m_box) {
        // The hot words come first, since a pending search from an empty box, run below, uses the
        // box's hot word.
        m_box->setHotWords(navigation.search_hot_word_defs);
        if (onLocalFilterPage())
            m_box->initAppUpdateOrManagerSearchState();
    }
    const bool usable = ret == StoreService::ServicesSuccess || ret == StoreService::ServicesFromCopy;
    const bool run = m_searchPending && usable;
    // Cleared before the search runs and also after a failed reply, so a waiting search is carried
    // out at most once.
    m_searchPending = false;
    if (run)
        searchKeyExcute();
}

void SearchFlow::onSearchTextChange(QString currentText, ScrollingSearchLineEdit::Status currentStatus)
{
    // Rows chosen for an older text must not be opened by Enter on this one.
    if (m_completionWindow)
        m_completionWindow->clearCurrentRow();
    if (onLocalFilterPage()) {
        qCInfo(logMain()) << "Current url:" << LogText::cut(currentAddress())
                          << "Current text:" << LogText::cut(currentText)
                       << "Current status:" << currentStatus;
        if (currentStatus != ScrollingSearchLineEdit::NoUserText) {
            // Each key restarts the wait, so the list is filtered only once typing pauses.
            m_completionTimer->start();
        } else {
            // An emptied box lifts the filter at once, and the stopped timer cannot send the
            // keyword a second time.
            m_completionTimer->stop();
            emitKeyword(currentText);
        }
        return;
    }
    if (currentStatus == ScrollingSearchLineEdit::UserText) {
        // A running timer is not restarted here: keys at 0, 200 and 400 ms give one request at 500
        // ms, made with the text as it is then. The next key after that starts a new wait.
        if (!m_completionTimer->isActive()) {
            slot_hideSearchRecommendDialog();
            m_completionTimer->start();
        }
        return;
    }
    // The timer may still be running, but onSearchKeychangeTimerOut() sends no request when the
    // box holds no user text.
    slot_hideSearchCompletionDialog();
    onShowSearchRecommendDialog();
}

void SearchFlow::onSearchKeychangeTimerOut()
{
    if (!m_box)
        return;
    const QString text = m_box->lineEdit()->text();
    // The page may have changed since the key was typed, so the filter pages are tested for again.
    if (filterLocally(text))
        return;
    if (m_box->getStatus() == ScrollingSearchLineEdit::NoUserText || !m_client)
        return;
    const QString keyword = Utils::getSearchKeyWord(text);
    if (keyword.trimmed().isEmpty()) {
        slot_hideSearchCompletionDialog();
        onShowSearchRecommendDialog();
        return;
    }
    PerformanceLogManager::startRequestCompleteSearchWord(keyword);
    // The client encodes the whole keyword as one query value.
    m_completionRequest.replace(m_client->getCompleteSearchWordAsyn(
        keyword, this,
        [this](StoreService::ServicesInterface ret, const QString &asked, const QList<StoreService::AppBriefInfo> &apps,
               const StoreService::EnjoyWineInfo &wineInfo) { onCompletionReply(ret, asked, apps, wineInfo); }));
}

void SearchFlow::onCompletionReply(StoreService::ServicesInterface ret, const QString &keyword,
                                   QList<StoreService::AppBriefInfo> appBriefInfoVec,
                                   const StoreService::EnjoyWineInfo &wineInfo)
{
    if (!m_box)
        return;
    // The box may have lost the focus or its text while the request was out, and a late answer
    // must not pop up then.
    if (!m_box->lineEdit()->hasFocus() || m_box->getStatus() == ScrollingSearchLineEdit::NoUserText) {
        slot_hideSearchCompletionDialog();
        return;
    }
    if (ret != StoreService::ServicesSuccess || appBriefInfoVec.isEmpty() || m_box->lineEdit()->text().isEmpty()) {
        slot_hideSearchCompletionDialog();
    } else {
        initSearchCompletionDialog();
        if (appBriefInfoVec.size() > kMaxCompletions)
            appBriefInfoVec.resize(kMaxCompletions);
        // The order matters: the results fix the pop-up's height, place() needs that height to
        // choose between below and above the box, and only then is the pop-up shown.
        m_completionWindow->setSearchAnchorResult(appBriefInfoVec);
        // Kept for onEnterSearchApp(), which hands it on together with the picked Windows
        // application.
        m_wineInfo = wineInfo;
        place(m_completionWindow);
        m_completionWindow->show();
        slot_hideSearchRecommendDialog();
    }
    PerformanceLogManager::finishCompleteSearchWordLoad(keyword);
}

void SearchFlow::initSearchCompletionDialog()
{
    if (m_completionWindow)
        return;
    // From here Enter reaches the flow through the pop-up's onEnterPressed(), which knows the
    // selected row. With the direct connection left in place, Enter on a row would open the
    // application and start a text search too.
    disconnect(m_enterConnection);
    m_completionWindow = new SearchCompletionWindow(m_window);
    connect(m_completionWindow, &SearchCompletionWindow::enterSearchApp, this, &SearchFlow::onEnterSearchApp);
    connect(m_completionWindow, &SearchCompletionWindow::enterSearchKey, this, &SearchFlow::onEnterSearchKey);
    if (m_box) {
        connect(m_box, &ScrollingSearchLineEdit::hideSearchCompletionWindow, m_completionWindow,
                &SearchCompletionWindow::hide);
        connect(m_box, &ScrollingSearchLineEdit::upKeyPressed, m_completionWindow, &SearchCompletionWindow::goUp);
        connect(m_box, &ScrollingSearchLineEdit::downKeyPressed, m_completionWindow, &SearchCompletionWindow::goDown);
        connect(m_box, &ScrollingSearchLineEdit::enterPressed, m_completionWindow,
                &SearchCompletionWindow::onEnterPressed, Qt::UniqueConnection);
        m_completionWindow->setFocusProxy(m_box);
    }
}

void SearchFlow::onEnterSearchKey()
{
    // start() restarts a running timer, so enterPressed and editFinished close together lead to
    // one search.
    m_searchTimer->start();
}

void SearchFlow::onSearchRetTimerOut()
{
    const StoreService::LoadingState state = m_loadingState ? m_loadingState() : StoreService::NoLoad;
    if (state == StoreService::Loading || state == StoreService::LoadSuccess) {
        searchKeyExcute();
        return;
    }
    // Set before the reload, so that a reply arriving within that call already finds the search
    // waiting.
    m_searchPending = true;
    if (m_navigationReload)
        m_navigationReload();
}

void SearchFlow::searchKeyExcute()
{
    if (!m_box)
        return;
    const QString text = m_box->lineEdit()->text();
    // On a filter page no search page is opened: the keyword is applied at once and the focus
    // moves to the window.
    if (filterLocally(text)) {
        if (m_window)
            m_window->setFocus(Qt::MouseFocusReason);
        return;
    }
    // Enter in an empty box searches for the hot word; if that gives no term either, nothing
    // opens.
    const QString term = Utils::getSearchKeyWord(text.isEmpty() ? m_box->getHotWord() : text);
    if (term.isEmpty())
        return;
    const QString address = searchAddress(term);
    PerformanceLogManager::clickLeftMenuItem(address, address);
    openPage(address);
}

void SearchFlow::onEnterSearchApp(StoreService::_AppBriefInfo appInfo)
{
    // No page opens on this path, so the name is put into the box right here instead of waiting
    // for a page change.
    if (appInfo.appType == 2) {
        if (m_engineHandOff)
            m_engineHandOff(m_wineInfo, appInfo);
        if (m_box) {
            m_box->recoveryScrollingState();
            m_box->setTextByPorg(appInfo.name);
        }
        if (m_window)
            m_window->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Must come before openPage(), as the page change it causes may arrive during that call and
    // takes the text from there.
    setPendingText(appInfo.name);
    openPage(appInfo.uri);
}

void SearchFlow::rememberAddress(const QString &address)
{
    if (address != m_lastAddress)
        m_lastAddress = address;
}

void SearchFlow::onPageChanged(const QString &address)
{
    if (!m_box)
        return;
    const QString trimmed = address.trimmed();
    if (trimmed.startsWith(kSearchPrefix)) {
        const QStringList parts = address.split(QLatin1Char('?'), Qt::KeepEmptyParts);
        // A search address without parameters leaves both the box and the remembered address as
        // they were.
        if (parts.size() < 2)
            return;
        const QStringList items = parts.at(1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString &item : items) {
            if (!item.startsWith(QLatin1String("keyword=")))
                continue;
            // "keyword=a%20b" splits into two pieces and shows "a b", while a bare "keyword="
            // leaves one piece and empties the box. A '=' in the term does not split it further,
            // as searchAddress() has encoded it.
            const QStringList pieces = item.split(QLatin1Char('='), Qt::SkipEmptyParts);
            const QString encoded = pieces.size() > 1 ? pieces.at(1) : QString();
            m_box->setTextByPorg(QUrl::fromPercentEncoding(encoded.toUtf8()));
            if (m_window)
                m_window->setFocus(Qt::OtherFocusReason);
            break;
        }
        rememberAddress(address);
        return;
    }
    if (isLocalFilterAddress(trimmed)) {
        // A repeated report of the same filter page leaves the box as it is, with what has been
        // typed.
        if (address == m_lastAddress)
            return;
        m_box->initAppUpdateOrManagerSearchState();
        rememberAddress(address);
        return;
    }
    m_box->recoveryScrollingState();
    // The text is set after the box has been restored, and only once. Search and filter pages
    // return earlier and leave it waiting for a later page.
    if (m_pendingTextSet) {
        m_pendingTextSet = false;
        m_box->setTextByPorg(m_pendingText);
        if (m_window)
            m_window->setFocus(Qt::OtherFocusReason);
    }
    rememberAddress(address);
}

void SearchFlow::initSearchRecommendDialog()
{
    if (m_recommendWindow)
        return;
    m_recommendWindow = new SearchRecommendWindow(m_window);
    if (m_box) {
        connect(m_recommendWindow, &SearchRecommendWindow::itemClickedText, m_box,
                &ScrollingSearchLineEdit::onSearchRecommendWindowHide);
        m_recommendWindow->setFocusProxy(m_box);
    }
}

void SearchFlow::onShowSearchRecommendDialog()
{
    // Created before the request goes out, since onRecommendReply() uses the window without
    // creating it.
    initSearchRecommendDialog();
    if (m_recommendWindow->isVisible()) {
        showSearchRecommendDialog();
        return;
    }
    const QString address = recommendAddress();
    if (address.isEmpty() || !m_client)
        return;
    m_recommendRequest.replace(m_client->getNavInfoTabPageAsyn(
        address, 1, 5, this,
        [this](StoreService::ServicesInterface ret, const QString &uri, const StoreService::Business_Page &page) {
            onRecommendReply(ret, uri, page);
        }));
}

void SearchFlow::onRecommendReply(StoreService::ServicesInterface ret, const QString &uri,
                                  const StoreService::Business_Page &businessPage)
{
    // The navigation may have named another recommendation page meanwhile.
    if (uri != recommendAddress() || !m_box)
        return;
    if (ret != StoreService::ServicesSuccess) {
        slot_hideSearchRecommendDialog();
        return;
    }
    // Recommendations belong to an empty, focused box; a slow reply may find it typed in or left.
    if (!m_box->lineEdit()->hasFocus() || m_box->getStatus() != ScrollingSearchLineEdit::NoUserText) {
        slot_hideSearchRecommendDialog();
        return;
    }
    if (!SearchRecommendWindow::hasContent(businessPage)) {
        slot_hideSearchRecommendDialog();
        return;
    }
    if (m_recommendWindow->loadPage(businessPage))
        showSearchRecommendDialog();
    else
        slot_hideSearchRecommendDialog();
    // Showing the pop-up may take the focus from the box, where typing has to go on.
    m_box->setFocus(Qt::OtherFocusReason);
}

void SearchFlow::showSearchRecommendDialog()
{
    if (!m_recommendWindow)
        return;
    place(m_recommendWindow);
    m_recommendWindow->show();
}

bool SearchFlow::isSearchWidget(const QWidget *widget) const
{
    if (!widget)
        return false;
    // The pop-ups are windows of their own, and isAncestorOf() does not look across windows, so
    // each is tested besides the box. It is also false for the widget itself, hence the separate
    // comparison.
    const QWidget *owners[] = {m_box, m_completionWindow, m_recommendWindow};
    for (const QWidget *owner : owners) {
        if (owner && (owner == widget || owner->isAncestorOf(widget)))
            return true;
    }
    return false;
}

void SearchFlow::hidePopups()
{
    slot_hideSearchRecommendDialog();
    slot_hideSearchCompletionDialog();
}

void SearchFlow::slot_hideSearchRecommendDialog()
{
    if (m_recommendWindow && m_recommendWindow->isVisible())
        m_recommendWindow->hide();
}

void SearchFlow::slot_hideSearchCompletionDialog()
{
    if (m_completionWindow && m_completionWindow->isVisible())
        m_completionWindow->hide();
}

void SearchFlow::replaceActivePopups()
{
    for (QWidget *popup : {static_cast<QWidget *>(m_recommendWindow.data()),
                           static_cast<QWidget *>(m_completionWindow.data())}) {
        if (!popup || !popup->isActiveWindow())
            continue;
        place(popup);
        const QPoint point = popup->pos();
        // A move to the place the window already has may be dropped as no change, so it is sent a
        // pixel away and back.
        popup->move(point - QPoint(1, 1));
        popup->move(point);
        if (m_window) {
            m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            m_window->activateWindow();
        }
    }
}

void SearchFlow::place(QWidget *popup) const
{
    if (!m_box || !popup)
        return;
    QWidget *edit = m_box->lineEdit();
    const auto global = [this, edit](const QPoint &local) {
        if (m_window && m_window->isAncestorOf(edit))
            return m_window->mapToGlobal(edit->mapTo(m_window, local));
        return edit->mapToGlobal(local);
    };
    QPoint point = global(QPoint(0, edit->height() + kPopupGap));
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With the usable screen ending at 1079 and a pop-up 396 high, a top edge beyond 683 counts as
    // too low. The pop-up then goes above the box, at local y -399, which leaves the same 3-pixel
    // gap.
    if (screen && point.y() > screen->availableGeometry().bottom() - popup->height())
        point = global(QPoint(0, -popup->height() - kPopupGap));
    popup->move(point);
}
