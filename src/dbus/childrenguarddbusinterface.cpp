#include "dbus/childrenguarddbusinterface.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"

#include <QDBusPendingCallWatcher>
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

int ChildrenGuardDbusInterface::getAccountType()
{
    // Request headers are built on several threads; one of them asks.
    const QMutexLocker locker(&m_accountMutex);
    if (m_accountType >= 0)
        return m_accountType;
    if (m_logname.isEmpty())
        Utils::getLogname(m_logname);
    const QDBusMessage reply = m_accountInterface.call(QStringLiteral("GetAccountType"), {m_logname});
    if (reply.type() == QDBusMessage::ReplyMessage) {
        if (!reply.arguments().isEmpty()) {
            qCDebug(logMain()) << "GetAccountType:" << reply.arguments().first();
            m_accountType = reply.arguments().first().toInt();
        }
    } else {
        qCWarning(logMain()) << "GetAccountType interface error:" << reply.errorMessage();
    }
    return m_accountType;
}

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
    bool answer = false;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        if (!reply.arguments().isEmpty()) {
            answer = reply.arguments().first().toBool();
            qCDebug(logMain()) << texts.answer << (answer ? "true" : "false");
        }
    } else {
        qCWarning(logMain()) << texts.error << reply.errorMessage();
    }
    return answer;
}

bool ChildrenGuardDbusInterface::askAgent(const AgentTexts &texts, const QVariantList &args)
{
    bool answer = true;
    if (!m_agentInterface.isValid())
        qCWarning(logMain()).noquote() << QString::fromLatin1(texts.assumed).arg(m_agentInterface.service());
    else
        answer = readAnswer(texts, m_agentInterface.call(QString::fromLatin1(texts.method), args));
    emitWidgetEnable();
    return answer;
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

bool ChildrenGuardDbusInterface::requestChildrenGuardAuthenticateParent(const QList<StoreService::_AppBriefInfo> &apps)
{
    emitWidgetDisable();
    markWaiting(apps);
    return requestChildrenGuardAuthenticateParent();
}

void ChildrenGuardDbusInterface::requestInstallApproval(const QList<StoreService::_AppBriefInfo> &apps,
                                                        QObject *context, ApprovalCallback done)
{
    static constexpr AgentTexts texts{"ApplyForInstallingApp", "D-Bus interface %1 is NOT valid, assuming allow install app",
                                      "ApplyForInstallingApp:", "ApplyForInstallingApp interface error:"};
    emitWidgetDisable();
    markWaiting(apps);
    QStringList keys;
    for (const StoreService::_AppBriefInfo &app : apps)
        keys.append(app.package_name);
    const bool hasContext = context != nullptr;
    const QPointer<QObject> guard(context);
    auto finish = [this, keys, hasContext, guard, done](bool approved) {
        emitWidgetEnable();
        Q_EMIT sigInstallApproval(keys, approved);
        if (done && (!hasContext || guard))
            done(approved);
    };
    if (!m_agentInterface.isValid()) {
        qCWarning(logMain()).noquote() << QString::fromLatin1(texts.assumed).arg(m_agentInterface.service());
        QMetaObject::invokeMethod(this, [finish]() { finish(true); }, Qt::QueuedConnection);
        return;
    }
    const QDBusPendingCall pending = m_agentInterface.bus().asyncCall(
        m_agentInterface.message(QString::fromLatin1(texts.method), {getChildrenGuardInfoJsonString(apps)}),
        m_agentInterface.timeoutMs());
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, finish](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        finish(readAnswer(texts, call->reply()));
    });
}
