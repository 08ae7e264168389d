/*
 * Turns one page address, or a page record handed in by a host, into what the user sees: a
 * scrolling column of cards or one special page in its place. setParam() starts a request, the
 * reply slots accept it by request id and address, and loadPage() picks the form and builds it.
 * afterHandledReply() then queues a check of the scroll position, which may ask for the next page,
 * so a column grows in a loop of request, reply, build and check. m_requestId, m_fetching and
 * m_fetchGeneration keep late replies and delayed requests of an old address out of a new one.
 */
#include "page/indexwidget.h"

#include "cards/basecard.h"
#include "cards/detailpagescoreandcommentcard.h"
#include "cards/installationnecessarycard.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/allkindsappcard.h"
#include "page/educloudplatformcard.h"
#include "page/searchresultwidgetcard.h"
#include "routing/pageitemfactory.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

// The initialiser's call does the registering. It runs during static initialisation, whose order
// across source files is not fixed, so initRegisted() must not depend on other statics being
// ready.
bool IndexWidget::__init__ = IndexWidget::initRegisted();

IndexWidget::IndexWidget(QWidget *parent)
    : PageItem(parent)
    , m_mainLayout(new QVBoxLayout(this))
{
    // The queued sigEmitLoadComplete connection copies this type into an event, so Qt has to know
    // it as a metatype; it is registered before initConnection() makes that connection.
    qRegisterMetaType<StoreService::LoadingState>("StoreService::LoadingState");
    // Created before anything else can scroll or destroy the page: the destructor and the scroll
    // check use the timer without a null test.
    initScrollStateTimer();
    initUI();
    initConnection();
}

IndexWidget::~IndexWidget()
{
    // A page that goes while it counts as scrolling must not keep the
    // carousels of every other page still.
    if (m_scrollStateTimer->isActive())
        SignalManagerSingleton::getInstance()->setIsCurentIndexWidgetScroll(false);
}

PageItem *IndexWidget::init(QWidget *parent)
{
    return new IndexWidget(parent);
}

bool IndexWidget::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("tab"), &IndexWidget::init);
    return true;
}

void IndexWidget::initUI()
{
    setAccessibleName(QStringLiteral("IndexWidget"));
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
}

void IndexWidget::initConnection()
{
    // The page listens to its own signal through the event loop, so emitLoadComplete() runs after
    // the emitting slot has returned and its state is settled.
    connect(
        this, &IndexWidget::sigEmitLoadComplete, this,
        [this](StoreService::LoadingState state, const QString &url, const QString &error) {
            emitLoadComplete(state, url, error);
        },
        Qt::QueuedConnection);
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    connect(client, &CServicesInterfaceEx::sigReplyNavInfoTabPageData, this,
            &IndexWidget::slot_replyNavInfoTabPageData);
    connect(client, &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData, this,
            &IndexWidget::slot_replyLocalNavInfoTabPageData);
    AccountProxy *account = AccountProxy::instance();
    connect(account, &AccountProxy::sig_stateChanged, this, &IndexWidget::slotLoginStateChanged);
    connect(account, &AccountProxy::sig_loginCancled, this, &IndexWidget::slotLoginCanceled);
}

// Has three outcomes. A new address is cleared first, which sets current_page to 0, and so gets a
// first request. The same address with page 3 shown asks for page 4. The same address with nothing
// loaded, for example after a failed first request, tries page 1 again.
void IndexWidget::setParam(const QString &address)
{
    setAccessibleDescription(address);
    // A kept page that the router hands another address shows that one
    // from its start.
    if (address != m_address)
        clearPage();
    m_address = address;
    if (m_accumulated.current_page > 0) {
        // mayPage() reads m_address, so the address has to be stored before this test. Results
        // that come whole have no next page; the host just hears the current state again.
        if (mayPage())
            fetchData(address, m_accumulated.current_page + 1);
        else
            emitLoadComplete(getLoadingState(), address, QString());
        return;
    }
    sendFirstRequest();
}

QString IndexWidget::getParam()
{
    return m_address;
}

// Raising the generation cancels a further page still waiting for its delay. Clearing
// m_requestIsFurther makes a failure of this request count as the page's own failure, which the
// host is told about.
void IndexWidget::sendFirstRequest()
{
    ++m_fetchGeneration;
    m_fetching = true;
    m_requestIsFurther = false;
    emitLoadComplete(StoreService::Loading, m_address, QString());
    PerformanceLogManager::startRequestPage(m_address);
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    // The first tab has its own request call, and it is also the one address for which a failed
    // request falls back to getLocalJsonPageDataAsyn(). In both branches the id is known once the
    // call returns; a reply delivered inside the call would be compared with the old id and
    // dropped.
    if (m_address == UrlManager::instance()->getFirstLeftTabUrl())
        m_requestId = client->getGetNavInfoTabPageAndSaveAsyn(m_address);
    else
        m_requestId = client->getNavInfoTabPageAsyn(m_address, 1, 5);
}

void IndexWidget::slot_replyNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                               StoreService::Business_Page businessPage)
{
    // Both tests must hold: if request 7 was followed by request 8 for the same address, the reply
    // to 7 is still dropped. clearPage() sets the id to 0 so that replies under way for the old
    // address fail here.
    if (replyCount != m_requestId || uri != m_address)
        return;
    PerformanceLogManager::finishPageDataParse(uri);
    if (ret == StoreService::ServicesSuccess) {
        // False means the result list took the page. It reports through its own signal, so neither
        // the host's report nor the scroll check happens here.
        const bool shown = loadPage(businessPage);
        m_loadingState = StoreService::LoadSuccess;
        if (!shown)
            return;
        emitLoadComplete(StoreService::LoadSuccess, m_address, QString());
        afterHandledReply(true);
        return;
    }
    if (m_requestIsFurther) {
        // The cards shown stay, and so does the page's state: the same page
        // is asked for again at the next scroll to the end.
        qCWarning(logMain) << "GetNavInfoTabPage further page failed:" << int(ret);
        m_fetching = false;
        stopSpinner();
        return;
    }
    StoreService::LoadingState state = StoreService::LoadError;
    if (ret == StoreService::ServicesBadReply) {
        qCWarning(logMain) << "GetNavInfoTabPage InterfaceError";
        state = StoreService::LoadInterfaceError;
    } else {
        qCWarning(logMain) << "GetNavInfoTabPage LoadError:" << m_address;
    }
    m_loadingState = state;
    if (m_specialKind == 2) {
        m_fetching = false;
        return;
    }
    // While the application's first load is not complete, a failed first tab is replaced by its
    // local copy. The new id makes slot_replyLocalNavInfoTabPageData() the receiver, and
    // m_fetching stays true because the page is still waiting.
    UrlManager *router = UrlManager::instance();
    if (!router->getIsFirstLoadComplete() && uri == router->getFirstLeftTabUrl()) {
        m_requestId = CSingleton<CServicesInterfaceEx>::getInstace()->getLocalJsonPageDataAsyn(m_address);
        return;
    }
    emitLoadComplete(state, m_address, QString());
    afterHandledReply(false);
}

void IndexWidget::slot_replyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                    QString iPath, const StoreService::Business_Page &businessPage)
{
    if (replyCount != m_requestId || iPath != m_address)
        return;
    StoreService::LoadingState state = StoreService::LoadSuccess;
    if (ret == StoreService::ServicesSuccess) {
        // Set before the page is built, together with has_next_page = -1, which updateUI() turns
        // into 0: the column is closed at once and no further page is requested.
        m_loadingState = state;
        // A saved copy never pages.
        m_accumulated.has_next_page = -1;
        loadPage(businessPage);
    } else if (ret == StoreService::ServicesBadReply) {
        qCWarning(logMain) << "GetNavInfoTabPage InterfaceError";
        state = StoreService::LoadInterfaceError;
    } else {
        qCWarning(logMain) << "GetNavInfoTabPage LoadError:" << m_address;
        state = StoreService::LoadError;
    }
    m_loadingState = state;
    Q_EMIT sigEmitLoadComplete(state, m_address, QString());
    afterHandledReply(false);
}

// Ends the request and restarts the scroll check. Special pages, and a first request that failed
// before a column existed, have nothing to check.
void IndexWidget::afterHandledReply(bool mayScrollToComment)
{
    m_fetching = false;
    if (m_specialKind != 0 || !m_scrollArea)
        return;
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    const int value = bar->value();
    // A column shorter than the page emits no scroll signal by itself. This queued check finds it
    // at its end and fetches the next page, reply after reply, until the column is taller than the
    // page or no page is left. Queuing lets the new cards be laid out first.
    QMetaObject::invokeMethod(
        this, [this, value] { slot_indexScorllBarValueChanged(value); }, Qt::QueuedConnection);
    // Runs after each reply, so the connection must be unique; otherwise three loaded pages would
    // mean three checks for one scroll step.
    connect(bar, &QScrollBar::valueChanged, this, &IndexWidget::slot_indexScorllBarValueChanged,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    if (!mayScrollToComment || !UrlManager::instance()->detailPageScrollToMyComment())
        return;
    // With the score card built, the page can scroll to it. Without it, the check is given the
    // bar's maximum as if the user had scrolled there, which requests the next page; the wish to
    // scroll stays set, so the following reply tries again.
    if (m_scoreCard) {
        QMetaObject::invokeMethod(this, &IndexWidget::scrollToMyComment, Qt::QueuedConnection);
    } else {
        const int end = bar->maximum();
        QMetaObject::invokeMethod(
            this, [this, end] { slot_indexScorllBarValueChanged(end); }, Qt::QueuedConnection);
    }
}

bool IndexWidget::loadPage(const StoreService::_Business_Page &page)
{
    // A card column stays one until the page is given another address.
    if (!m_scrollArea) {
        // The first special card in record order decides: types 15, 30, 7 give kind 3, and the
        // card of type 15 is not built. Once a column exists the search is skipped, so a special
        // type on a later page cannot replace cards already shown.
        for (const StoreService::_CardDetailInfo &record : page.datas) {
            const int type = record.card_def.card_type;
            if (type == 7) {
                m_specialKind = 1;
                m_specialRecord = record;
                break;
            }
            if (type == 11) {
                m_specialKind = 2;
                break;
            }
            if (type == 30) {
                m_specialKind = 3;
                m_specialRecord = record;
                break;
            }
        }
    }
    switch (m_specialKind) {
    case 2:
        loadingAppPage(page);
        return false;
    case 1:
        loadingAllKindAppCard();
        return true;
    case 3:
        loadingEduCloudPlatformCard();
        return true;
    default:
        break;
    }
    // A copy, because updateUI() takes pointers into the records and needs them to outlive the
    // caller's page.
    m_loaded = page;
    if (!m_scrollArea)
        initIndexArea();
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // Listeners hear false before the cards are built and true afterwards. The two must stay
    // paired, with no return between them.
    Q_EMIT hub->setUpdatesEnabled(false, 250);
    updateUI();
    Q_EMIT hub->setUpdatesEnabled(true, 250);
    return true;
}

// Returns everything that belongs to the address to its starting value. Spacing, margins and the
// other settings of the host are kept, so a reused page looks the same for its next address.
void IndexWidget::clearPage()
{
    // Two guards are needed: the generation stops a further page that is scheduled but not sent,
    // and the id 0 drops the reply to one already sent.
    ++m_fetchGeneration;
    m_requestId = 0;
    m_fetching = false;
    removeSpecialPage();
    m_specialKind = 0;
    m_specialRecord = StoreService::_CardDetailInfo();
    if (m_scrollArea) {
        // Cards may be the sender of what brought the new address: they go
        // from the event loop, the column at once from view.
        m_scrollArea->verticalScrollBar()->disconnect(this);
        m_scrollArea->horizontalScrollBar()->disconnect(this);
        if (m_detailTitleWidget)
            m_detailTitleWidget->removeEventFilter(this);
        m_mainLayout->removeWidget(m_scrollArea);
        m_scrollArea->hide();
        m_scrollArea->deleteLater();
    }
    // The content widget, layout, spinner, cards and pinned strips are children of the scroll area
    // and go with it, so no pointer to them may remain. A null m_scrollArea also tells loadPage()
    // to look for a special card again, and lets queued scroll checks return early.
    m_scrollArea = nullptr;
    m_contentWidget = nullptr;
    m_columnLayout = nullptr;
    m_topSpacer = nullptr;
    m_spinner = nullptr;
    m_spinnerHolder = nullptr;
    m_pageTitleCard = nullptr;
    m_waitingEssentials.clear();
    m_detailTitleWidget = nullptr;
    m_scoreCard = nullptr;
    m_allCards.clear();
    m_visibleCards.clear();
    m_exposure.clear();
    m_accumulated = StoreService::_Business_Page();
    m_loaded = StoreService::_Business_Page();
    m_hasContent = false;
    m_columnComplete = false;
    m_lastScrollValue = 0;
    if (!m_pageApp.package_name.isEmpty() || getFeedBackVisible()) {
        m_pageApp = StoreService::_AppBriefInfo();
        setFeedBackVisible(false);
    }
    m_feedbackPending = false;
    if (m_backToTopVisible)
        setBackToTopFlag(false);
}

// Hidden at once because deleteLater() keeps it alive until the event loop runs, and the page may
// be inside one of its signals now. Each loader calls this first, so at most one special page is
// in the layout.
void IndexWidget::removeSpecialPage()
{
    if (!m_specialPage)
        return;
    m_mainLayout->removeWidget(m_specialPage);
    m_specialPage->hide();
    m_specialPage->deleteLater();
    m_specialPage = nullptr;
}

void IndexWidget::setBackToTopFlag(bool visible)
{
    m_backToTopVisible = visible;
    Q_EMIT PageItem::sigBackToTopVisible(visible);
}

namespace {

// The host's wheel turns and back-to-top clicks reach a special page as its
// own signals; its wish for the back-to-top button comes back.
template <typename Special>
void connectSpecial(IndexWidget *page, Special *special, const std::function<void(bool)> &backToTop)
{
    // The event pointer carries the meaning: null stands for a back-to-top click. The special page
    // is the context object, so the connection ends when it is destroyed.
    QObject::connect(page, &IndexWidget::sigNormalWidgetRequested, special, [special](QWheelEvent *event) {
        if (event)
            Q_EMIT special->sigMouseWheelRolled(event);
        else
            Q_EMIT special->sigBackToTopClicked();
    });
    // The setter is passed in as a function because setBackToTopFlag() is private and this helper
    // is not a member.
    QObject::connect(special, &Special::sigBackToTopVisible, page, backToTop);
}

} // namespace

void IndexWidget::loadingAllKindAppCard()
{
    removeSpecialPage();
    auto *category = new AllKindsAppCard(this);
    m_specialPage = category;
    m_mainLayout->addWidget(category);
    category->loadConfigData(m_specialRecord.totalCategory);
    connectSpecial(this, category, [this](bool visible) { setBackToTopFlag(visible); });
}

// The list is connected before it gets its data, so a report sent while it loads is not missed. It
// also learns the address before the page record.
void IndexWidget::loadingAppPage(const StoreService::_Business_Page &page)
{
    removeSpecialPage();
    auto *list = new SearchResultWidgetCard(this);
    m_specialPage = list;
    // The list reports once per card of its page; the router hears the
    // first, as each report would show the page anew.
    connect(
        list, &SearchResultWidgetCard::sigAppListFirstLoadComplete, this,
        [this](StoreService::ServicesInterface status) {
            // A status other than these three leaves m_loadingState as it was, and that state is
            // reported.
            if (status == StoreService::ServicesSuccess)
                m_loadingState = StoreService::LoadSuccess;
            else if (status == StoreService::ServicesBadReply)
                m_loadingState = StoreService::LoadInterfaceError;
            else if (status == StoreService::ServicesNetworkError)
                m_loadingState = StoreService::LoadError;
            emitLoadComplete(m_loadingState, m_address, QString());
        },
        Qt::SingleShotConnection);
    connectSpecial(this, list, [this](bool visible) { setBackToTopFlag(visible); });
    list->setObjectName(QStringLiteral("SearchResultWidgetCard"));
    list->setParam(m_address);
    list->loadConfigData(page);
    m_mainLayout->addWidget(list);
}

void IndexWidget::loadingEduCloudPlatformCard()
{
    removeSpecialPage();
    auto *education = new EduCloudPlatformCard(this);
    m_specialPage = education;
    m_mainLayout->addWidget(education);
    education->loadConfigData(m_specialRecord.eduCloudPlatform);
    connectSpecial(this, education, [this](bool visible) { setBackToTopFlag(visible); });
}

// Without a login the click is remembered and login() is started; slotLoginStateChanged() calls
// this again once the user is logged in. The dialog is given its window together with its own
// flags because a plain setParent() would clear them and embed it as a child widget.
void IndexWidget::slotFeedBackClicked()
{
    AccountProxy *account = AccountProxy::instance();
    if (account->getCurrentLoginState() != StoreService::LoggedIn) {
        // Set before login(), so a state change delivered during that call already finds the
        // pending click.
        m_feedbackPending = true;
        account->login();
        return;
    }
    FeedBackDialog *dialog = CSingleton<FeedBackDialog>::getInstace();
    if (!dialog)
        return;
    // Its first opener inside a window gives it that window.
    if (!dialog->parentWidget() && window() != this)
        dialog->setParent(window(), dialog->windowFlags());
    // The dialog is one shared instance, so what an earlier opener left is cleared before this
    // page's application is set.
    dialog->clearData();
    dialog->setAppInfo(m_pageApp);
    dialog->show();
}

// Each page hears each login change; the pending flag lets only a page that was clicked open the
// dialog.
void IndexWidget::slotLoginStateChanged(const StoreService::LoginState &state)
{
    if (!m_feedbackPending || state != StoreService::LoggedIn)
        return;
    m_feedbackPending = false;
    slotFeedBackClicked();
}

void IndexWidget::slotLoginCanceled()
{
    m_feedbackPending = false;
}

// sendEvent() delivers at once and does not take the event over; it still belongs to the caller.
void IndexWidget::slotMouseWheelRolled(QWheelEvent *event)
{
    if (m_specialKind != 0) {
        Q_EMIT sigNormalWidgetRequested(event);
        return;
    }
    if (m_scrollArea && event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}

bool IndexWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The pinned strip covers the top of the column. Its wheel turns go to the viewport, and true
    // stops the event from also travelling up to the parent and scrolling twice.
    if (watched == m_detailTitleWidget && event->type() == QEvent::Wheel) {
        slotMouseWheelRolled(static_cast<QWheelEvent *>(event));
        return true;
    }
    return PageItem::eventFilter(watched, event);
}

// Pinned strips are in no layout, so their width has to follow the page by hand.
void IndexWidget::resizeEvent(QResizeEvent *event)
{
    if (m_pageTitleCard && m_scrollArea && m_pageTitleCard->parentWidget() == m_scrollArea)
        m_pageTitleCard->setFixedWidth(width());
    if (m_detailTitleWidget)
        m_detailTitleWidget->setFixedWidth(width());
    // The value need not have changed: a new size moves the end of the column and the visible
    // range, so the check connected in afterHandledReply() is triggered again.
    if (m_specialKind == 0 && m_scrollArea) {
        SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
        Q_EMIT bar->valueChanged(bar->value());
    }
    PageItem::resizeEvent(event);
}

// Together with onLeave(), this starts a new round of exposure reports: leaving marks the items as
// not reported, and the check triggered here reports those in view again.
void IndexWidget::onShow()
{
    if (m_scrollArea) {
        SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
        Q_EMIT bar->valueChanged(bar->value());
    }
}

void IndexWidget::onLeave()
{
    resetAdvertisedCardsShownStatus();
}

void IndexWidget::setFetchDelayMs(int ms)
{
    m_fetchDelayMs = ms;
}

int IndexWidget::specialPageKind() const
{
    return m_specialKind;
}

QWidget *IndexWidget::specialPage() const
{
    return m_specialPage;
}

StoreService::_Business_Page IndexWidget::accumulatedPage() const
{
    return m_accumulated;
}

QMap<QString, bool> IndexWidget::exposureMap() const
{
    return m_exposure;
}

bool IndexWidget::isFetching() const
{
    return m_fetching;
}

StoreService::_AppBriefInfo IndexWidget::pageApp() const
{
    return m_pageApp;
}

qulonglong IndexWidget::requestId() const
{
    return m_requestId;
}
