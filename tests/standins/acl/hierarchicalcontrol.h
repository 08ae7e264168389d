#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>

class TestControl;

// One entry of "GetMode"'s list: an application type and whether it may be installed.
struct AllowFlag
{
    int appType = 0;
    bool allow = true;
};
Q_DECLARE_METATYPE(AllowFlag)
QDBusArgument &operator<<(QDBusArgument &argument, const AllowFlag &flag);
const QDBusArgument &operator>>(const QDBusArgument &argument, AllowFlag &flag);

// The stand-in install-policy service ("com.orvane.daemon.ACL").
class HierarchicalControl : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ACL";
    static constexpr const char *kPath = "/org/orvane/security/hierarchical/Control";
    static constexpr const char *kInterface = "org.orvane.security.hierarchical.Control";

    explicit HierarchicalControl(const QDBusConnection &bus, QObject *parent = nullptr);
    bool registerOnBus();

public Q_SLOTS:
    // Replies (i mode, a(ib) flags).
    void GetMode();

private:
    QString configure(const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    TestControl *m_control;
    int m_mode = 0;
    QList<AllowFlag> m_flags;
};

// The stand-in sync helper ("com.orvane.sync.Helper"), which knows whether
// developer mode is on.
class SyncHelper : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.sync.Helper";
    static constexpr const char *kPath = "/com/orvane/sync/Helper";

    explicit SyncHelper(const QDBusConnection &bus, QObject *parent = nullptr);
    bool registerOnBus();

public Q_SLOTS:
    bool IsDeveloperMode();

private:
    QDBusConnection m_bus;
    TestControl *m_control;
    bool m_developerMode = false;
};
