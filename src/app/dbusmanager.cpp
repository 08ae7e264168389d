/*
 * Puts the client on the session bus and turns incoming calls into signals, login callbacks and
 * page requests. registerDBus() exports the object and then claims the name, whose outcome tells a
 * first start from a later one. Page calls raise the window through activeWindow() and go on to
 * PageRequests, while login calls first pass through acceptFromAccountClient(), which answers the
 * caller only once the bus has said who owns the account client's name.
 */
#include "app/dbusmanager.h"

#include "app/pagerequests.h"
#include "common/logging.h"
#include "services/account/accountproxy.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QUrl>

const char kWareLoftDbusService[] = "com.home.wareloft.client";
const char kWareLoftDbusPath[] = "/com/home/wareloft/client";
// The Q_CLASSINFO in the class repeats this text, and the two must stay equal for calls by
// interface to find the methods.
const char kWareLoftDbusInterface[] = "com.home.wareloft.client";
const char kWareloftSessionDaemonServiceName[] = "com.orvane.wareloft.daemon";
const char kWareloftSessionDaemonServicePath[] = "/com/orvane/wareloft/daemon";
const char kWareloftSessionDaemonServiceInterface[] = "com.orvane.wareloft.daemon";

namespace {

constexpr char kSearchPrefix[] = "searchApp?keyword=";
constexpr char kSearchSuffix[] = "&package_mode=0,1,2";

DBusManager *g_instance = nullptr;
// Tells "not made yet" from "already gone", since g_instance is null in both cases; without it a
// late instance() would make a new object during shutdown.
bool g_ended = false;

void deleteInstance()
{
    g_ended = true;
    delete g_instance;
}

} // namespace

DBusManager::DBusManager() = default;

DBusManager::~DBusManager()
{
    // Cleared here as well, so that after a deletion by any other route deleteInstance() deletes
    // only a null pointer.
    g_instance = nullptr;
    g_ended = true;
}

DBusManager *DBusManager::instance()
{
    if (!g_instance && !g_ended) {
        g_instance = new DBusManager;
        // Gone with the application object, while the bus connections
        // still exist.
        qAddPostRoutine(deleteInstance);
    }
    return g_instance;
}

DBusManager::Registration DBusManager::registerDBus()
{
    return registerDBus(QDBusConnection::sessionBus());
}

DBusManager::Registration DBusManager::registerDBus(QDBusConnection bus)
{
    if (!bus.isConnected()) {
        qCWarning(logMain()) << "Register dbus failed:" << bus.lastError().message();
        return Registration::Failed;
    }
    // The object goes up before the name is claimed, so whoever sees the name appear can already
    // call it. Only members marked Q_SCRIPTABLE are exported.
    if (!bus.registerObject(QLatin1String(kWareLoftDbusPath), this, QDBusConnection::ExportScriptableContents)) {
        qCWarning(logMain()) << "Register dbus failed:" << bus.lastError().message();
        return Registration::Failed;
    }
    // Without queueing, a taken name is answered at once instead of this process inheriting it
    // later, and no other process may replace the owner while it runs.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QLatin1String(kWareLoftDbusService), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        qCWarning(logMain()) << "Register dbus failed:" << reply.error().message();
        return Registration::Failed;
    }
    // Taken is no failure: a background start then ends without a word.
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return Registration::NameTaken;
    return Registration::Registered;
}

// Inside the process `accepted` runs before this returns; for a bus call it runs later, from the
// event loop, or not at all. `method` is kept as a bare pointer until then, so pass a string
// literal.
void DBusManager::acceptFromAccountClient(const char *method, std::function<void()> accepted)
{
    if (!calledFromDBus()) {
        accepted();
        return;
    }
    // Asked without blocking: the answer decides, and the reply waits for it.
    setDelayedReply(true);
    // Message and connection are copied now, because the QDBusContext describes the call only
    // while its slot is running.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    const QString accountClient = AccountProxy::accountClient().service;
    auto *watcher = new QDBusPendingCallWatcher(
        bus.interface()->asyncCall(QStringLiteral("GetNameOwner"), accountClient), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [call, bus, accountClient, method, accepted](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<QString> owner = *finished;
                // Both sides are unique connection names, such as ":1.42". If nobody owns the
                // account client's name, the query ends in an error and the caller is refused.
                if (owner.isValid() && owner.value() == call.service()) {
                    // The caller gets its reply before the work starts and does not wait for it.
                    bus.send(call.createReply());
                    accepted();
                    return;
                }
                qCWarning(logMain()) << method << "refused: the caller" << call.service()
                                     << "does not own" << accountClient;
                bus.send(call.createErrorReply(QDBusError::AccessDenied,
                                               QStringLiteral("Only %1 may call %2").arg(accountClient,
                                                                                        QLatin1String(method))));
            });
}

void DBusManager::OnAuthorized(QString code, QString state)
{
    acceptFromAccountClient("OnAuthorized", [this, code, state]() {
        // The login service is made here when it does not exist yet.
        AccountProxy *account = AccountProxy::instance();
        Q_EMIT requestAuthorized(code, state);
        account->authorized(code, state);
    });
}

void DBusManager::OnCancel()
{
    acceptFromAccountClient("OnCancel", [this]() {
        Q_EMIT cancelLogin();
        AccountProxy::instance()->loginCanceled();
        qCDebug(logMain()) << "OnCancel";
    });
}

// Also what ClientHandOff calls for a start without an address.
void DBusManager::newInstence()
{
    Q_EMIT activeWindow();
}

void DBusManager::openInstalledNecessaryPage()
{
    Q_EMIT activeWindow();
    PageRequests::openPage(QStringLiteral("tab/appHot"), PageKeptTimed);
}

void DBusManager::openBusinessUri(QString iUrl, bool isAlwayson)
{
    // Raised before the check, so even a refused address brings the client forward.
    Q_EMIT activeWindow();
    if (!PageRequests::isSafeAddress(iUrl))
        return;
    // The check above saw the address as received; the rewriting comes after it.
    const QString address = businessAddress(iUrl);
    const PageBufferType type = isAlwayson ? PageKeptTimed : PageNotKept;
    PageRequests::openPage(address, type);
}

// A separate slot, since a bus call must match the number of arguments; ClientHandOff sends just
// the address.
void DBusManager::openBusinessUri(QString iUrl)
{
    openBusinessUri(iUrl, false);
}

QString DBusManager::businessAddress(const QString &address)
{
    const int at = address.indexOf(QLatin1String(kSearchPrefix));
    if (at < 0)
        return address;
    // Everything after the prefix counts as keyword, and text before the prefix is dropped:
    // "x/searchApp?keyword=a b&c" becomes "searchApp?keyword=a%20b%26c&package_mode=0,1,2".
    const QString keyword = address.mid(at + int(qstrlen(kSearchPrefix)));
    return QLatin1String(kSearchPrefix) + QString::fromUtf8(QUrl::toPercentEncoding(keyword))
           + QLatin1String(kSearchSuffix);
}
