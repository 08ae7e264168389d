/*
 * Puts install, use-time and authentication requests to an agent on the session bus and turns each
 * outcome into a yes or no. The blocking ones pass through askAgent, while requestInstallApproval
 * reaches the same decisions through callbacks; both read a reply with readAnswer and, without an
 * agent, decide by the account type in answerWithoutAgent. Several threads share the account type,
 * so it sits behind one mutex with its endpoint and login name, and is kept once known. Requests
 * that take records disable the widget controls first, and they are enabled again when the answer
 * is in.
 */
#include "dbus/childrenguarddbusinterface.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPointer>

namespace {

// Blocking calls of the account object use the bus library's default limit.
constexpr int kAccountTimeoutMs = -1;
// The agent's "AuthenticateParent" asks for the parent's password.
constexpr int kAuthenticateByPassword = 3;

void emitWidgetDisable()
{
    Q_EMIT SignalManagerSingleton::getInstance()->setCurrentWidgetDisable();
}

void emitWidgetEnable()
{
    Q_EMIT SignalManagerSingleton::getInstance()->setCurrentWidgetEnable();
}

// Without a hub nothing counts as installing, so the use-time request then goes out for all
// packages it was given.
QList<QString> installingKeys()
{
    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    return hub ? hub->installingList() : QList<QString>();
}

} // namespace

ChildrenGuardDbusInterface::ChildrenGuardDbusInterface(QObject *parent)
    : QObject(parent)
    , m_agentInterface(QDBusConnection::sessionBus(), QString::fromLatin1(kAgentService),
                       QString::fromLatin1(kAgentPath), QString::fromLatin1(kAgentService), kAgentTimeoutMs)
    , m_accountInterface(QDBusConnection::systemBus(), QString::fromLatin1(kAccountService),
                         QString::fromLatin1(kAccountPath), QString::fromLatin1(kAccountService), kAccountTimeoutMs)
{
    // Whoever asks first may be a web client's worker, filling its request
    // headers; the answers without waiting still come on the GUI thread.
    QCoreApplication *app = QCoreApplication::instance();
    // Qt can't move an object that has a parent, and an object can only be moved away by the
    // thread it lives in. That is why the move is made here, by the constructing thread, and just
    // for an object without a parent.
    if (app && !parent && thread() != app->thread())
        moveToThread(app->thread());
}

ChildrenGuardDbusInterface::~ChildrenGuardDbusInterface()
{
    CSingleton<ChildrenGuardDbusInterface>::forget(this);
}

void ChildrenGuardDbusInterface::setAccountCallTimeoutMs(int ms)
{
    const QMutexLocker locker(&m_accountMutex);
    m_accountInterface.setTimeoutMs(ms);
}

void ChildrenGuardDbusInterface::setAgentCallTimeoutMs(int ms)
{
    m_agentInterface.setTimeoutMs(ms);
}

// Hands out a copy, so a bus call of any length can run without the mutex. A time-out set
// meanwhile applies to later copies.
DBusEndpoint ChildrenGuardDbusInterface::accountEndpoint()
{
    const QMutexLocker locker(&m_accountMutex);
    return m_accountInterface;
}

int ChildrenGuardDbusInterface::readAccountType(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(logMain()) << "GetAccountType interface error:" << reply.errorMessage();
        return -1;
    }
    if (reply.arguments().isEmpty())
        return -1;
    qCDebug(logMain()) << "GetAccountType:" << LogText::cut(reply.arguments().first().toString());
    // toInt() gives 0 for text that is no number, and 0 would be kept as a real type. With the
    // flag, "2" gives 2 and "abc" gives -1.
    bool ok = false;
    const int type = reply.arguments().first().toInt(&ok);
    return ok ? type : -1;
}

// Stores only the first good answer: -1 is ignored, and a type already known stays, since a
// blocking question may have finished while this one was on its way.
void ChildrenGuardDbusInterface::keepAccountType(int accountType)
{
    const QMutexLocker locker(&m_accountMutex);
    if (accountType >= 0 && m_accountType < 0)
        m_accountType = accountType;
}

int ChildrenGuardDbusInterface::getAccountType()
{
    // Request headers are built on several threads: one asks, the others wait
    // for its answer, and nobody holds the lock while the bus answers.
    QMutexLocker locker(&m_accountMutex);
    // A loop, because a wait can end without a wake-up and another woken thread may already be
    // asking again. After a failed question the type is still -1, so a waiter carries on below and
    // asks in its turn.
    while (m_accountAsking)
        m_accountAnswered.wait(&m_accountMutex);
    if (m_accountType >= 0)
        return m_accountType;
    m_accountAsking = true;
    // Name and endpoint are copied under the lock because the call below runs without it, while
    // other threads may come in here or set the time-out.
    QString logname = m_logname;
    const DBusEndpoint account = m_accountInterface;
    locker.unlock();

    if (logname.isEmpty())
        Utils::getLogname(logname);
    const int type = readAccountType(account.call(QStringLiteral("GetAccountType"), {logname}));

    // Result and flag change under one lock, so a woken thread sees both. The flag is cleared
    // after a failure too; otherwise the waiters would sleep on and later callers would join them.
    locker.relock();
    m_logname = logname;
    if (type >= 0)
        m_accountType = type;
    m_accountAsking = false;
    m_accountAnswered.wakeAll();
    // The member is returned, not this call's own result: if the call failed with -1 but a
    // non-blocking question stored 2 meanwhile, the caller gets 2.
    return m_accountType;
}

// Works in up to three steps: a known type is handed over directly, otherwise the account object
// is looked for and then asked. It neither waits for m_accountAsking nor sets it, so its question
// may run beside a blocking one; keepAccountType settles which answer stays.
void ChildrenGuardDbusInterface::getAccountType(QObject *context, AccountTypeHandler done)
{
    QString logname;
    int known = -1;
    {
        const QMutexLocker locker(&m_accountMutex);
        known = m_accountType;
        logname = m_logname;
    }
    if (known >= 0) {
        // Queued although the answer is known, so `done` doesn't run inside this call and callers
        // meet the same order with or without a stored type. Deleting `context` also discards the
        // queued call.
        QMetaObject::invokeMethod(context, [known, done]() { done(known, true); }, Qt::QueuedConnection);
        return;
    }
    if (logname.isEmpty())
        Utils::getLogname(logname);
    const DBusEndpoint account = accountEndpoint();
    const QPointer<QObject> guard(context);
    // The handlers hang on `context`, which may outlive this object. Through the weak pointer
    // `done` still gets its answer then; the type is just not kept.
    const QPointer<ChildrenGuardDbusInterface> self(this);
    account.checkValid(context, [account, logname, guard, self, done](bool deployed) {
        if (!deployed) {
            done(-1, false);
            return;
        }
        if (!guard)
            return;
        account.asyncCall(QStringLiteral("GetAccountType"), {logname}, guard, [self, done](const QDBusMessage &reply) {
            const int type = readAccountType(reply);
            if (self)
                self->keepAccountType(type);
            done(type, true);
        });
    });
}

// An empty list gives "[]". The "desktop" field is present but empty in each object. QJsonObject
// sorts its keys itself, so the order of the inserts doesn't show in the text.
QString ChildrenGuardDbusInterface::getChildrenGuardInfoJsonString(const QList<StoreService::_AppBriefInfo> &apps)
{
    QJsonArray infos;
    for (const StoreService::_AppBriefInfo &app : apps) {
        QJsonObject info;
        info.insert(QStringLiteral("app_name"), app.name);
        info.insert(QStringLiteral("deb_name"), app.package_name);
        info.insert(QStringLiteral("app_icon"), app.icon_url);
        info.insert(QStringLiteral("app_type"), app.category_name);
        info.insert(QStringLiteral("desktop"), QString());
        info.insert(QStringLiteral("app_version"), app.package_version);
        info.insert(QStringLiteral("package_mode"), app.package_mode);
        infos.append(info);
    }
    return QString::fromUtf8(QJsonDocument(infos).toJson(QJsonDocument::Compact));
}

void ChildrenGuardDbusInterface::markWaiting(const QList<StoreService::_AppBriefInfo> &apps)
{
    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    if (!hub)
        return;
    for (const StoreService::_AppBriefInfo &app : apps)
        hub->setWaitForReply(app.package_name);
}

bool ChildrenGuardDbusInterface::readAnswer(const AgentTexts &texts, const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(logMain()) << texts.error << reply.errorMessage();
        return false;
    }
    if (reply.arguments().isEmpty())
        return false;
    const QVariant answer = reply.arguments().first();
    // toBool() would turn the number 1 or a text such as "yes" into true and so into consent. The
    // type is checked first, and anything but a real boolean is a refusal.
    if (answer.metaType() != QMetaType::fromType<bool>()) {
        qCWarning(logMain()) << texts.method << "refused: reply signature" << reply.signature() << "is not b";
        return false;
    }
    qCDebug(logMain()) << texts.answer << (answer.toBool() ? "true" : "false");
    return answer.toBool();
}

// Type 2 is refused, and so is -1 when the account object is deployed. Type 0, or -1 without an
// account object, is granted. The two facts are parameters so that the blocking and the
// non-blocking path can share this decision.
bool ChildrenGuardDbusInterface::answerWithoutAgent(const AgentTexts &texts, int accountType, bool accountDeployed)
{
    const QString service = QString::fromLatin1(kAgentService);
    if (accountType == kChildAccount) {
        qCWarning(logMain()).noquote()
            << QStringLiteral("D-Bus interface %1 is NOT valid, %2 refused for a child account").arg(service, QLatin1String(texts.method));
        return false;
    }
    if (accountType < 0 && accountDeployed) {
        qCWarning(logMain()).noquote()
            << QStringLiteral("D-Bus interface %1 is NOT valid, %2 refused: the account type is unknown").arg(service, QLatin1String(texts.method));
        return false;
    }
    qCWarning(logMain()).noquote() << QString::fromLatin1(texts.assumed).arg(service);
    return true;
}

bool ChildrenGuardDbusInterface::answerWithoutAgent(const AgentTexts &texts)
{
    const int accountType = getAccountType();
    // A known type already shows that the account object is there, so the further blocking
    // question to the bus is left for a type of -1.
    return answerWithoutAgent(texts, accountType, accountType >= 0 || accountEndpoint().isValid());
}

bool ChildrenGuardDbusInterface::askAgent(const AgentTexts &texts, const QVariantList &args)
{
    const bool answer = m_agentInterface.isValid()
        ? readAnswer(texts, m_agentInterface.call(QString::fromLatin1(texts.method), args))
        : answerWithoutAgent(texts);
    // Reached after a grant, a refusal and a failed call alike; it ends the disabling done by the
    // record forms. The forms that take a text or nothing also pass here, without having disabled
    // anything themselves.
    emitWidgetEnable();
    return answer;
}

bool ChildrenGuardDbusInterface::requestChildrenGuardIsChildrenGuardSupported()
{
    static constexpr AgentTexts texts{"IsChildrenGuardSupported", "", "IsChildrenGuardSupported:",
                                      "IsChildrenGuardSupported interface error:"};
    // Goes round askAgent on purpose: without an agent the call fails and the answer is false, not
    // an assumed grant, and the controls are left alone. The `assumed` text is therefore empty.
    return readAnswer(texts, m_agentInterface.call(QString::fromLatin1(texts.method)));
}

bool ChildrenGuardDbusInterface::requestChildrenGuardSetAppUsetime(const QString &packageInfo)
{
    static constexpr AgentTexts texts{"SetAppUseTime", "D-Bus interface %1 is NOT valid, assuming SetAppUseTime succeeded",
                                      "SetAppUseTime:", "SetAppUseTime interface error:"};
    return askAgent(texts, {QString::fromLatin1(kClientIdentity), packageInfo});
}

bool ChildrenGuardDbusInterface::requestChildrenGuardSetAppUsetime(const StoreService::_AppBriefInfo &app)
{
    return requestChildrenGuardSetAppUsetime(QList<StoreService::_AppBriefInfo>{app});
}

// Filters before asking: with one package installing and a second one not, only the second is
// marked as waiting and sent to the agent.
bool ChildrenGuardDbusInterface::requestChildrenGuardSetAppUsetime(const QList<StoreService::_AppBriefInfo> &apps)
{
    emitWidgetDisable();
    const QList<QString> installing = installingKeys();
    QList<StoreService::_AppBriefInfo> asked;
    for (const StoreService::_AppBriefInfo &app : apps) {
        if (installing.contains(app.package_name)) {
            qCWarning(logMain()) << "PackageName:" << app.package_name << "PackageVersion:" << app.package_version
                                 << "is installing";
            continue;
        }
        asked.append(app);
    }
    // This way out doesn't reach askAgent, so it has to enable the controls itself. An empty
    // `apps` ends here too and counts as granted.
    if (asked.isEmpty()) {
        emitWidgetEnable();
        return true;
    }
    markWaiting(asked);
    return requestChildrenGuardSetAppUsetime(getChildrenGuardInfoJsonString(asked));
}

bool ChildrenGuardDbusInterface::requestChildrenGuardAuthenticateParent()
{
    static constexpr AgentTexts texts{"AuthenticateParent", "D-Bus interface %1 is NOT valid, assuming authenticate passed",
                                      "AuthenticateParent:", "AuthenticateParent interface error:"};
    return askAgent(texts, {QString::fromLatin1(kClientIdentity), kAuthenticateByPassword});
}

bool ChildrenGuardDbusInterface::requestChildrenGuardAuthenticateParent(const StoreService::_AppBriefInfo &app)
{
    return requestChildrenGuardAuthenticateParent(QList<StoreService::_AppBriefInfo>{app});
}

// The agent isn't told which packages are meant: they are marked as waiting on this side, and the
// request carries only the client identity and the kind of authentication.
bool ChildrenGuardDbusInterface::requestChildrenGuardAuthenticateParent(const QList<StoreService::_AppBriefInfo> &apps)
{
    emitWidgetDisable();
    markWaiting(apps);
    return requestChildrenGuardAuthenticateParent();
}

const ChildrenGuardDbusInterface::AgentTexts ChildrenGuardDbusInterface::kApplyTexts{
    "ApplyForInstallingApp", "D-Bus interface %1 is NOT valid, assuming allow install app", "ApplyForInstallingApp:",
    "ApplyForInstallingApp interface error:"};

bool ChildrenGuardDbusInterface::requestChildrenGuardApplyInstallApp(const QList<StoreService::_AppBriefInfo> &apps)
{
    emitWidgetDisable();
    return askAgent(kApplyTexts, {getChildrenGuardInfoJsonString(apps)});
}

// First looks for the agent, then either asks it or decides by the account type; each path ends in
// `finish`, called once.
void ChildrenGuardDbusInterface::requestInstallApproval(const QList<StoreService::_AppBriefInfo> &apps,
                                                        QObject *context, ApprovalCallback done)
{
    emitWidgetDisable();
    markWaiting(apps);
    QStringList keys;
    for (const StoreService::_AppBriefInfo &app : apps)
        keys.append(app.package_name);
    // A context that has died and one that was not given both leave the weak pointer null. The
    // flag tells them apart, so a caller without a context still gets `done`.
    const bool hasContext = context != nullptr;
    const QPointer<QObject> guard(context);
    // The signal goes out even when `context` is gone; just the callback depends on it. The
    // package keys are captured by value because `apps` may not exist any more by then.
    auto finish = [this, keys, hasContext, guard, done](bool approved) {
        emitWidgetEnable();
        Q_EMIT sigInstallApproval(keys, approved);
        if (done && (!hasContext || guard))
            done(approved);
    };
    const DBusEndpoint agent = m_agentInterface;
    const QString packageInfo = getChildrenGuardInfoJsonString(apps);
    agent.checkValid(this, [this, agent, packageInfo, finish](bool valid) {
        if (valid) {
            agent.asyncCall(QString::fromLatin1(kApplyTexts.method), {packageInfo}, this,
                            [finish](const QDBusMessage &reply) { finish(readAnswer(kApplyTexts, reply)); });
            return;
        }
        // The non-blocking form is used because the one-argument answerWithoutAgent would hold up
        // this object's thread while the bus answers.
        getAccountType(this, [finish](int accountType, bool accountDeployed) {
            finish(answerWithoutAgent(kApplyTexts, accountType, accountDeployed));
        });
    });
}
