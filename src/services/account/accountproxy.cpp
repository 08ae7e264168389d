/*
 * Gives the rest of the program one facade over an AccountManager that runs on a thread of its
 * own. Actions are passed on as signals or posted calls, which the service handles in its own
 * event loop, and its signals come back through the facade's. The getters call the service
 * directly and rely on its mutex. The facade owns the thread, and must end it before the
 * application object goes.
 */
#include "services/account/accountproxy.h"

#include "common/logging.h"
#include "common/utils.h"
#include "services/account/accountmanager.h"
#include "services/requestheaders.h"

#include <rvk/core/dsysinfo.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

// Atomic because the token lookup reads it through existingInstance() on whatever thread asks for
// a token.
std::atomic<AccountProxy *> s_instance{nullptr};

// The pointer is emptied before the delete, so existingInstance() gives null while the destructor
// waits for the thread.
void destroyFacade()
{
    delete s_instance.exchange(nullptr);
}

} // namespace

AccountProxy *AccountProxy::instance()
{
    AccountProxy *facade = s_instance.load(std::memory_order_acquire);
    if (!facade) {
        facade = new AccountProxy;
        s_instance.store(facade, std::memory_order_release);
        // Before the application's statics go: the service's thread and its
        // bus connection must end while the application still exists.
        qAddPostRoutine(destroyFacade);
    }
    return facade;
}

// Creates nothing: null before the first instance() and again once the teardown has begun.
AccountProxy *AccountProxy::existingInstance()
{
    return s_instance.load(std::memory_order_acquire);
}

AccountProxy::AccountProxy()
{
    // Queued signals copy their arguments, so the state's type must be known to the meta-object
    // system.
    qRegisterMetaType<StoreService::LoginState>("StoreService::LoginState");
    // Made without a parent, since an object with one cannot be moved to another thread.
    m_manager = new AccountManager;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("account"));
    m_manager->moveToThread(m_thread);
    // Deleted on its own thread as that ends, so its timers go with it.
    connect(m_thread, &QThread::finished, m_manager, &QObject::deleteLater);

    // These connections pick their kind at each emit: from a thread other than the service's the
    // slot is queued, so the caller does not wait for bus or network work.
    connect(this, &AccountProxy::sig_login, m_manager, &AccountManager::login);
    connect(this, &AccountProxy::sig_logout, m_manager, &AccountManager::logout);
    connect(this, &AccountProxy::sig_authorize, m_manager, &AccountManager::authorize);
    connect(this, &AccountProxy::sig_getUserInfo, m_manager, &AccountManager::getUserInfo);
    connect(this, &AccountProxy::sig_authorized, m_manager, &AccountManager::OnAuthorized);
    connect(this, &AccountProxy::sig_cancelLogin, m_manager, &AccountManager::onLoginCanceled);

    connect(m_manager, &AccountManager::userInfoChanged, this, &AccountProxy::userInfoChanged);
    connect(m_manager, &AccountManager::sig_UserInfo, this, &AccountProxy::sig_UserInfo);
    connect(m_manager, &AccountManager::sig_authorizeComplete, this, &AccountProxy::sig_authorizeComplete);
    connect(m_manager, &AccountManager::sig_logoutComplete, this, &AccountProxy::sig_logoutComplete);
    connect(m_manager, &AccountManager::sig_onUserInfoChanged, this, &AccountProxy::sig_onUserInfoChanged);
    connect(m_manager, &AccountManager::sig_stateChanged, this, &AccountProxy::sig_stateChanged);
    connect(m_manager, &AccountManager::sig_loginCancled, this, &AccountProxy::sig_loginCancled);
    connect(m_manager, &AccountManager::sig_onAuthorized, this, &AccountProxy::slot_onAuthorized);

    // Everything is connected before the thread starts. init() is posted here, ahead of any action
    // a caller can send through the finished facade.
    m_thread->start(QThread::InheritPriority);
    // The service's timers, runner and bus interface are made on its thread.
    QMetaObject::invokeMethod(m_manager, &AccountManager::init, Qt::QueuedConnection);

    // Looks the facade up at each call instead of capturing it, so a late request gets an empty
    // token rather than a dangling pointer.
    RequestHeaders::setTokenLookup([] {
        AccountProxy *facade = existingInstance();
        return facade ? facade->getToken() : QString();
    });
}

// The lookup goes first, so that new requests stop asking for a token. quit() then ends the event
// loop, the manager is deleted as the thread finishes, and wait() returns after that; this is why
// m_manager is only set to null here.
AccountProxy::~AccountProxy()
{
    RequestHeaders::setTokenLookup({});
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
    m_manager = nullptr;
    delete m_thread;
    AccountProxy *self = this;
    // Clears the global pointer only if it still names this object; after destroyFacade() it is
    // null already. The local copy is needed because a failed exchange overwrites it.
    s_instance.compare_exchange_strong(self, nullptr);
}

AccountManager *AccountProxy::manager() const
{
    return m_manager;
}

// The home edition has a client of its own; every other edition value gets the second one.
AccountClientAddress AccountProxy::accountClient(int edition)
{
    if (edition == Rvk::Core::DSysInfo::ZelHome) {
        return {QStringLiteral("com.orvane.home.sync.Client"), QStringLiteral("/com/orvane/home/sync/Client"),
                QStringLiteral("com.orvane.home.sync.Client")};
    }
    return {QStringLiteral("com.orvane.orvaneid.Client"), QStringLiteral("/com/orvane/orvaneid/Client"),
            QStringLiteral("com.orvane.orvaneid.Client")};
}

AccountClientAddress AccountProxy::accountClient()
{
    return accountClient(Utils::getSystemEditionForActive());
}

void AccountProxy::login()
{
    Q_EMIT sig_login();
}

void AccountProxy::logout()
{
    Q_EMIT sig_logout();
}

void AccountProxy::authorize(const QString &clientID, const QStringList &scopes, const QString &callback,
                             const QString &state)
{
    Q_EMIT sig_authorize(clientID, scopes, callback, state);
}

void AccountProxy::initLoginState(bool isNetAvalible)
{
    // Posted with the manager as context, so the call is dropped if the manager is deleted before
    // it runs.
    QMetaObject::invokeMethod(
        m_manager, [manager = m_manager, isNetAvalible] { manager->initLoginState(isNetAvalible); },
        Qt::QueuedConnection);
}

void AccountProxy::authorized(const QString &code, const QString &state)
{
    Q_EMIT sig_authorized(code, state);
}

void AccountProxy::loginCanceled()
{
    Q_EMIT sig_cancelLogin();
}

// Runs on the caller's thread and takes the manager's mutex for a moment, so it does not wait for
// the service's event loop; the token and cache getters below do the same.
StoreService::LoginState AccountProxy::getCurrentLoginState()
{
    return m_manager->getLoginState();
}

QString AccountProxy::getToken()
{
    return m_manager->getToken();
}

QVariantMap AccountProxy::getUserInfoCache()
{
    return m_manager->getUserInfoCache();
}

// The settings are written on the caller's thread; the manager's mutex is held only while the
// state is read.
void AccountProxy::saveLogstate()
{
    m_manager->saveLogstate();
}

void AccountProxy::slot_onAuthorized(bool ok, QString credtial, QString secret)
{
    Q_EMIT sig_onAuthorized(ok, credtial, secret);
}
