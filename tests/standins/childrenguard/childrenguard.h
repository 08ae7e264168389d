#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>

class TestControl;

// The parental-control service's account object on the system bus
// ("com.orvane.daemon.ChildrenGuard.Account").
class ChildrenGuardAccount : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ChildrenGuard.Account";
    static constexpr const char *kPath = "/com/orvane/daemon/ChildrenGuard/Account";

    explicit ChildrenGuardAccount(const QDBusConnection &bus, QObject *parent = nullptr);
    bool registerOnBus();

public Q_SLOTS:
    int GetAccountType(const QString &loginName);

private:
    QString configure(const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    TestControl *m_control;
    int m_defaultType = 1;
    QHash<QString, int> m_types;
};

// The parental-control service's agent on the session bus
// ("com.orvane.daemon.ChildrenGuard.Agent"), which asks a parent.
class ChildrenGuardAgent : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ChildrenGuard.Agent";
    static constexpr const char *kPath = "/com/orvane/daemon/ChildrenGuard/Agent";

    explicit ChildrenGuardAgent(const QDBusConnection &bus, QObject *parent = nullptr);
    bool registerOnBus();

public Q_SLOTS:
    bool IsChildrenGuardSupported();
    bool ApplyForInstallingApp(const QString &packageInfo);
    bool SetAppUseTime(const QString &client, const QString &packageInfo);
    bool AuthenticateParent(const QString &client, int method);

private:
    QString configure(const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    TestControl *m_control;
    bool m_supported = true;
    bool m_approve = true;
};
