/*
 * Loads the tabs of the left bar and ties the account state to them. A request from
 * initLeftBarData() or the refresh timer ends in onNavigationReply(), which adds the plugin tabs
 * and then shows either the tabs or an error view through setLoadingState(). The same reply starts
 * the account, once, because auto-login depends on how the service answered; a hidden window puts
 * that off until it is first shown. Account changes arrive in slotLoginStateChanged(), which
 * updates the user area and asks for the read status. m_firstNavigationReply and
 * m_accountStartPending carry progress from one reply to the next.
 */
#include "mainwindow/wareloftmainwindow.h"

#include "cache/emojimanager.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/myleftwidget.h"
#include "mainwindow/searchflow.h"
#include "routing/pageiteminterface.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"

#include <QTimer>

namespace {

const QString kUpdateTab = QStringLiteral("tab/update");
const QString kManagerTab = QStringLiteral("tab/manager");
const QString kRecordDefault = QStringLiteral("tab/noDownloadRecordDefault");

CServicesInterfaceEx *catalogue()
{
    return CSingleton<CServicesInterfaceEx>::getInstace();
}

} // namespace

// Also runs as the Refresh handler and as the reload of the search flow, so it has to stand
// repeated calls. Without a client the window stays in the Loading state and no request goes out.
void WareLoftMainwindow::initLeftBarData()
{
    setLoadingState(StoreService::Loading);
    if (!catalogue())
        return;
    requestNavigation(true);
    // Starting a running timer again puts the next periodic request a full interval after this
    // one.
    if (m_refreshTimer)
        m_refreshTimer->start();
}

// A full load passes true, the periodic refresh passes false. Both share one reply handler, which
// tells them apart only by the result code.
void WareLoftMainwindow::requestNavigation(bool fromCopy)
{
    if (CServicesInterfaceEx *client = catalogue()) {
        m_navigationRequest.replace(client->getLeftNavInfoAsyn(
            fromCopy, this, [this](StoreService::ServicesInterface result, const StoreService::TemplateTabData &data) {
                onNavigationReply(result, data);
            }));
    }
}

void WareLoftMainwindow::requestReadStatus()
{
    if (CServicesInterfaceEx *client = catalogue()) {
        m_readStatusRequest.replace(client->getUserReadStatus(
            this, [this](StoreService::ServicesInterface result, const StoreService::UserReadStatus &status) {
                onReadStatusReply(result, status);
            }));
    }
}

// Changes data in place as well as returning the list, and onNavigationReply() relies on the
// change in place. Plugin tabs go in front of the update tab, or at the end when there is none.
QList<StoreService::_TabDefData> WareLoftMainwindow::withPluginTabs(StoreService::_TemplateTabData &data) const
{
    UrlManager *router = UrlManager::instance();
    if (!router)
        return data.tab_defs;
    // Loaded once per run; later replies only rebuild the tabs.
    router->loadPlugins();
    const UrlManager::PluginMap plugins = router->getPluginMap();
    // With tabs [home, tab/update, tab/manager] and plugins a and b, at becomes 1 and the result
    // is [home, plugin/a, plugin/b, tab/update, tab/manager]. The increment on insertion keeps the
    // plugins in map order.
    int at = int(data.tab_defs.size());
    for (int i = 0; i < data.tab_defs.size(); ++i) {
        if (data.tab_defs.at(i).uri == kUpdateTab) {
            at = i;
            break;
        }
    }
    for (auto it = plugins.constBegin(); it != plugins.constEnd(); ++it) {
        StoreService::_TabDefData tab;
        tab.uri = QStringLiteral("plugin/") + it.key();
        tab.tab_name = it.value()->title();
        tab.tab_icon_url = it.value()->icon();
        data.tab_defs.insert(at++, tab);
    }
    if (Utils::getBIsYoungster()) {
        for (StoreService::_TabDefData &tab : data.tab_defs) {
            if (tab.uri == kUpdateTab)
                tab.tab_icon_url = QStringLiteral(":/images/EducationCenter/app_update.svg");
            else if (tab.uri == kManagerTab)
                tab.tab_icon_url = QStringLiteral(":/images/EducationCenter/app_manager.svg");
        }
    }
    return data.tab_defs;
}

// The router receives the tabs before the bar does, and both get the list with the plugin tabs
// already merged in.
void WareLoftMainwindow::showTabs(const StoreService::_TemplateTabData &data)
{
    setLoadingState(StoreService::LoadSuccess);
    if (UrlManager *router = UrlManager::instance())
        router->setLeftTabData(data);
    m_leftBar->setData(data.tab_defs);
}

// Waits for an answer that is not about the stored copy. ServicesFromCopy followed by
// ServicesSuccess starts the account on the second reply with auto-login; ServicesFromCopy
// followed by ServicesNetworkError starts it without.
void WareLoftMainwindow::startAccountOnce(StoreService::ServicesInterface result)
{
    if (!m_accountStartPending || result == StoreService::ServicesFromCopy || result == StoreService::ServicesNoCopy)
        return;
    m_accountStartPending = false;
    const bool autoLogin = result == StoreService::ServicesSuccess;
    if (isVisible()) {
        initAccountState(autoLogin);
    } else {
        // showEvent() picks this up and passes the stored argument to initAccountState().
        m_accountStartDeferred = true;
        m_accountStartArgument = autoLogin;
    }
}

void WareLoftMainwindow::onNavigationReply(StoreService::ServicesInterface result,
                                           const StoreService::TemplateTabData &data)
{
    // The emoji catalogue loads and refreshes early, off this thread, so that
    // comments find it ready; the first call starts it.
    EmojiManager::instance();
    UrlManager *router = UrlManager::instance();
    AccountProxy *account = AccountProxy::existingInstance();
    if (account && account->getCurrentLoginState() == StoreService::LoggedIn)
        requestReadStatus();
    startAccountOnce(result);

    // The reply is const and the search flow gets it unaltered at the end, so the plugin tabs go
    // into a copy.
    StoreService::_TemplateTabData copy = data;
    if (result == StoreService::ServicesSuccess || result == StoreService::ServicesFromCopy) {
        withPluginTabs(copy);
        const bool first = m_firstNavigationReply;
        // Cleared only by a good reply. After a failure the next good reply still counts as the
        // first and does the one-time work below.
        m_firstNavigationReply = false;
        if (first) {
            if (!copy.tab_defs.isEmpty())
                showTabs(copy);
            else
                setLoadingState(StoreService::LoadInterfaceError);
            if (router)
                router->setCanCreate();
            checkForUpdateDefaultPageJson(copy);
        } else if (!copy.tab_defs.isEmpty()) {
            // An empty list in a later good reply is ignored, so it cannot wipe tabs already on
            // display.
            showTabs(copy);
        }
    } else if (m_firstNavigationReply) {
        // Whatever came with the failed reply is dropped, leaving the plugin tabs alone. If there
        // are some, the window opens with them instead of an error view.
        copy = StoreService::_TemplateTabData();
        withPluginTabs(copy);
        if (!copy.tab_defs.isEmpty()) {
            showTabs(copy);
            if (router)
                router->setCanCreate();
        } else if (result == StoreService::ServicesBadReply) {
            qCWarning(logMain()) << "GetLeftNavInfo Interface Error";
            setLoadingState(StoreService::LoadInterfaceError);
        } else if (result == StoreService::ServicesNetworkError) {
            qCWarning(logMain()) << "GetLeftNavInfo NetError";
            setLoadingState(StoreService::LoadError);
        } else if (result == StoreService::ServicesNoCopy) {
            qCWarning(logMain()) << "GetLeftNavInfo LocalError";
            // Having no stored copy is not final, so the window keeps loading rather than showing
            // an error.
            setLoadingState(StoreService::Loading);
        }
    }
    // The hot words, and a search asked for while the navigation was missing.
    if (m_searchFlow)
        m_searchFlow->onNavigationLoaded(result, data);
}

// Requests the pages of three fixed tabs; the navigation data plays no part. Each saved page comes
// back through slotSavePageJsonSuccess().
void WareLoftMainwindow::checkForUpdateDefaultPageJson(const StoreService::_TemplateTabData &data)
{
    Q_UNUSED(data)
    CServicesInterfaceEx *client = catalogue();
    if (!client)
        return;
    // Connected before the requests so that no answer is missed. The unique connection keeps a
    // repeated call from delivering each page twice.
    connect(client, &CServicesInterfaceEx::sigSavePageJsonSuccess, this, &WareLoftMainwindow::slotSavePageJsonSuccess,
            Qt::UniqueConnection);
    for (const QString &address : {kUpdateTab, kManagerTab, kRecordDefault})
        client->getGetNavInfoTabPageAndSaveAsyn(address);
}

void WareLoftMainwindow::slotSavePageJsonSuccess(const QString &iUrl, const QString &iPath,
                                                 const StoreService::Business_Page &iPageData)
{
    // The client's signal may report other addresses too; only the three requested here are passed
    // on.
    if (iUrl == kUpdateTab || iUrl == kManagerTab || iUrl == kRecordDefault)
        Q_EMIT sigDefaultPageChanged(iUrl, iPath, iPageData);
}

void WareLoftMainwindow::initAccountState(bool autoLogin)
{
    PerformanceLogManager::loginStart();
    AccountProxy *account = AccountProxy::instance();
    // The connection precedes initLoginState() so that the state change it brings about reaches
    // the user area.
    connect(account, &AccountProxy::sig_stateChanged, this, &WareLoftMainwindow::slotLoginStateChanged,
            Qt::UniqueConnection);
    account->initLoginState(autoLogin);
}

// States other than the three handled here, such as a login in progress, leave the user area as it
// is.
void WareLoftMainwindow::slotLoginStateChanged(StoreService::LoginState state)
{
    switch (state) {
    case StoreService::LoginFailed:
        m_userArea->setLoginState(MyLeftWidget::NotSignedIn);
        break;
    case StoreService::LoggedOut:
        m_userArea->setLoginState(MyLeftWidget::NotSignedIn);
        PerformanceLogManager::loginFinish(false);
        PerformanceLogManager::logoutFinish();
        break;
    case StoreService::LoggedIn: {
        requestReadStatus();
        m_userArea->setLoginState(MyLeftWidget::SignedIn);
        const QVariantMap user = AccountProxy::instance()->getUserInfoCache();
        const QString nick = user.value(QStringLiteral("userNick")).toString();
        // The nickname wins when there is one: an empty userNick with userName "u1" shows "u1".
        m_userArea->setUserName(nick.isEmpty() ? user.value(QStringLiteral("userName")).toString() : nick);
        m_userArea->setAvataricon(user.value(QStringLiteral("avatar")).toString());
        PerformanceLogManager::loginFinish(true);
        break;
    }
    default:
        break;
    }
}

void WareLoftMainwindow::slot_login()
{
    // A login under way (authorising, fetching the token) is not asked again.
    AccountProxy *account = AccountProxy::instance();
    const StoreService::LoginState state = account->getCurrentLoginState();
    if (state != StoreService::LoginFailed && state != StoreService::LoggedOut)
        return;
    PerformanceLogManager::loginStart();
    account->login();
}

void WareLoftMainwindow::slot_loginOut()
{
    AccountProxy::instance()->logout();
}

// Failed requests emit nothing, so the receivers keep what they were last told.
void WareLoftMainwindow::onReadStatusReply(StoreService::ServicesInterface result,
                                           const StoreService::UserReadStatus &status)
{
    if (result != StoreService::ServicesSuccess)
        return;
    // An answer for the account that just signed out is not shown to the next.
    if (m_userArea->loginState() != MyLeftWidget::SignedIn)
        return;
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // Each signal carries true for exactly the value 2. Replies of 2, 0 and 1 emit true, false and
    // false.
    Q_EMIT hub->setMyCommentAnsScorePageReadStatus(status.commentReplyStatus == 2);
    Q_EMIT hub->setMyFeedbackPageReadStatus(status.fedbakReply == 2);
    Q_EMIT hub->setMyWishListPageReadStatus(status.wishlistReply == 2);
}
