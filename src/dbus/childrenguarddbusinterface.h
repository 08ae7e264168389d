#pragma once

#include "common/storeservice.h"
#include "common/dbusendpoint.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QWaitCondition>

#include <functional>

// The parental-control service: its account object on the system bus (is
// this user a child account?) and its agent on the session bus, which asks
// a parent. Reached through CSingleton<ChildrenGuardDbusInterface>; it
// belongs to the GUI thread, whichever thread asks for it first.
//
// Without an agent (none owns the name and the bus cannot start one) a
// request counts as granted, unless the user is a child account or the
// account object is there but cannot tell: then it is refused. An agent
// that fails, does not answer in time or answers with anything but a
// boolean refuses.
class ChildrenGuardDbusInterface : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kAgentService = "com.orvane.daemon.ChildrenGuard.Agent";
    static constexpr const char *kAgentPath = "/com/orvane/daemon/ChildrenGuard/Agent";
    static constexpr const char *kAccountService = "com.orvane.daemon.ChildrenGuard.Account";
    static constexpr const char *kAccountPath = "/com/orvane/daemon/ChildrenGuard/Account";
    static constexpr int kChildAccount = 2;
    // The agent waits for a parent to answer.
    static constexpr int kAgentTimeoutMs = 1800000;

    explicit ChildrenGuardDbusInterface(QObject *parent = nullptr);
    ~ChildrenGuardDbusInterface() override;

    // The current user's account type (2: a child account), asked once and
    // kept for the run; -1 while the account object has not answered (the
    // next call asks again). Any thread; it blocks the caller, also while
    // another thread's first question is on its way.
    int getAccountType();
    // The same without waiting: `done` gets the type (-1 as above) and
    // whether the account object is deployed, once, from the event loop of
    // `context`'s thread and not at all once `context` is gone.
    using AccountTypeHandler = std::function<void(int accountType, bool accountDeployed)>;
    void getAccountType(QObject *context, AccountTypeHandler done);

    // The agent's package-info text: a compact JSON array, one object per record.
    static QString getChildrenGuardInfoJsonString(const QList<StoreService::_AppBriefInfo> &apps);

    // Blocking agent requests, for threads that may wait up to the agent's
    // limit. The record forms show the packages as waiting meanwhile; a
    // package that is already installing gets no use-time request (and,
    // alone, counts as granted).
    bool requestChildrenGuardIsChildrenGuardSupported();
    bool requestChildrenGuardApplyInstallApp(const QList<StoreService::_AppBriefInfo> &apps);
    bool requestChildrenGuardSetAppUsetime(const QString &packageInfo);
    bool requestChildrenGuardSetAppUsetime(const StoreService::_AppBriefInfo &app);
    bool requestChildrenGuardSetAppUsetime(const QList<StoreService::_AppBriefInfo> &apps);
    bool requestChildrenGuardAuthenticateParent();
    bool requestChildrenGuardAuthenticateParent(const StoreService::_AppBriefInfo &app);
    bool requestChildrenGuardAuthenticateParent(const QList<StoreService::_AppBriefInfo> &apps);

    // Asks the agent ("ApplyForInstallingApp") without blocking; the
    // packages show as waiting until the answer. The answer comes as
    // sigInstallApproval and, while `context` lives (or without one), to
    // `done`, always from the event loop of this object's thread.
    using ApprovalCallback = std::function<void(bool approved)>;
    void requestInstallApproval(const QList<StoreService::_AppBriefInfo> &apps, QObject *context = nullptr,
                                ApprovalCallback done = {});

    void setAccountCallTimeoutMs(int ms);
    void setAgentCallTimeoutMs(int ms);

Q_SIGNALS:
    void sigInstallApproval(const QStringList &packageKeys, bool approved);

private:
    struct AgentTexts
    {
        const char *method;
        const char *assumed; // warning without an agent, %1 the service
        const char *answer;  // debug line with the answer
        const char *error;   // warning with the error text
    };
    static const AgentTexts kApplyTexts;

    bool askAgent(const AgentTexts &texts, const QVariantList &args);
    bool answerWithoutAgent(const AgentTexts &texts);
    static bool answerWithoutAgent(const AgentTexts &texts, int accountType, bool accountDeployed);
    static bool readAnswer(const AgentTexts &texts, const QDBusMessage &reply);
    static int readAccountType(const QDBusMessage &reply);
    DBusEndpoint accountEndpoint();
    void keepAccountType(int accountType);
    static void markWaiting(const QList<StoreService::_AppBriefInfo> &apps);

    DBusEndpoint m_agentInterface;
    QMutex m_accountMutex;
    QWaitCondition m_accountAnswered;
    DBusEndpoint m_accountInterface; // guarded by m_accountMutex
    QString m_logname;               // guarded by m_accountMutex
    int m_accountType = -1;          // guarded by m_accountMutex
    bool m_accountAsking = false;    // guarded by m_accountMutex
};
