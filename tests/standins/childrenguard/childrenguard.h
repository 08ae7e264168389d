#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class TestControl;

// One object of the parental-control service with its test control; the
// service name is also the interface name. Subclasses give their settings
// and start state.
class ChildrenGuardObject : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    ChildrenGuardObject(const QDBusConnection &bus, const char *service, const char *path, QObject *parent);
    bool registerOnBus();

protected:
    virtual QString configure(const QString &key, const QVariant &value) = 0;
    virtual void reset() = 0;

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    TestControl *m_control;
};

// The account object on the system bus ("com.orvane.daemon.ChildrenGuard.Account").
class ChildrenGuardAccount : public ChildrenGuardObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ChildrenGuard.Account";
    static constexpr const char *kPath = "/com/orvane/daemon/ChildrenGuard/Account";

    explicit ChildrenGuardAccount(const QDBusConnection &bus, QObject *parent = nullptr);

public Q_SLOTS:
    int GetAccountType(const QString &loginName);

private:
    QString configure(const QString &key, const QVariant &value) override;
    void reset() override;

    int m_defaultType = 1;
    QHash<QString, int> m_types;
};

// The agent on the session bus ("com.orvane.daemon.ChildrenGuard.Agent"), which asks a parent.
class ChildrenGuardAgent : public ChildrenGuardObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ChildrenGuard.Agent";
    static constexpr const char *kPath = "/com/orvane/daemon/ChildrenGuard/Agent";

    explicit ChildrenGuardAgent(const QDBusConnection &bus, QObject *parent = nullptr);

public Q_SLOTS:
    bool IsChildrenGuardSupported();
    bool ApplyForInstallingApp(const QString &packageInfo);
    bool SetAppUseTime(const QString &client, const QString &packageInfo);
    bool AuthenticateParent(const QString &client, int method);

private:
    QString configure(const QString &key, const QVariant &value) override;
    void reset() override;

    bool m_supported = true;
    bool m_approve = true;
};

// The configuration manager on the system bus
// ("com.orvane.daemon.ChildrenGuard.ConfigManager"), which holds the guard switches.
class ChildrenGuardConfig : public ChildrenGuardObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ChildrenGuard.ConfigManager";
    static constexpr const char *kPath = "/com/orvane/daemon/ChildrenGuard/ConfigManager";

    explicit ChildrenGuardConfig(const QDBusConnection &bus, QObject *parent = nullptr);

public Q_SLOTS:
    bool value(const QString &key);

private:
    QString configure(const QString &key, const QVariant &value) override;
    void reset() override;

    QHash<QString, bool> m_switches;
};
