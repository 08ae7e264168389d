#pragma once

#include "common/storeservice.h"
#include "common/dbusendpoint.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <functional>

// The parental-control service: its account object on the system bus (is
// this user a child account?) and its agent on the session bus, which asks
// a parent. Reached through CSingleton<ChildrenGuardDbusInterface>.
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
    // next call asks again). Any thread; it blocks the caller.
    int getAccountType();

    // The agent's package-info text: a compact JSON array, one object per record.
    static QString getChildrenGuardInfoJsonString(const QList<StoreService::_AppBriefInfo> &apps);

    // Blocking agent requests; without an agent they count as granted.
    // The record forms show the packages as waiting meanwhile; a package
    // that is already installing is left out (and, alone, counts as granted).
    bool requestChildrenGuardSetAppUsetime(const QString &packageInfo);
    bool requestChildrenGuardSetAppUsetime(const StoreService::_AppBriefInfo &app);
    bool requestChildrenGuardSetAppUsetime(const QList<StoreService::_AppBriefInfo> &apps);
    bool requestChildrenGuardAuthenticateParent();
    bool requestChildrenGuardAuthenticateParent(const StoreService::_AppBriefInfo &app);
    bool requestChildrenGuardAuthenticateParent(const QList<StoreService::_AppBriefInfo> &apps);

    // Asks the agent ("ApplyForInstallingApp") without blocking; the
    // packages show as waiting until the answer. The answer comes as
    // sigInstallApproval and, while `context` lives (or without one), to
    // `done`, always from the event loop. No agent: approved. An error, a
    // time-out or a reply without a value: refused.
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

    bool askAgent(const AgentTexts &texts, const QVariantList &args);
    bool readAnswer(const AgentTexts &texts, const QDBusMessage &reply);
    static void markWaiting(const QList<StoreService::_AppBriefInfo> &apps);

    DBusEndpoint m_agentInterface;
    DBusEndpoint m_accountInterface;
    QMutex m_accountMutex;
    QString m_logname;
    int m_accountType = -1;
};
