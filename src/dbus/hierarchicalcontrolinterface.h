#pragma once

#include "common/csingleton.h"
#include "common/dbusendpoint.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QObject>

#include <functional>

// The administrator's install policy ("com.orvane.daemon.ACL" on the system
// bus). The blocking forms belong on no thread that must stay responsive;
// the asynchronous form may be used from any thread. Nothing is cached:
// every question asks the service again.
//
// Installing is allowed without a policy service (none owns the name and the
// bus cannot start one). A service that is there but fails, does not answer
// in time or answers in a form that cannot be read refuses: a policy that
// cannot be read is not taken as permission.
class HierarchicalControlInterface : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ACL";
    static constexpr const char *kPath = "/org/orvane/security/hierarchical/Control";
    static constexpr const char *kInterface = "org.orvane.security.hierarchical.Control";
    // The mode in which the list decides.
    static constexpr int kModeControlled = 1;
    // The application type of the store's own packages.
    static constexpr int kAppTypeStore = 0;

    // One entry of the policy's list, the D-Bus structure (ib).
    struct AppType
    {
        int type = 0;
        bool allowed = false;
    };

    // What one "GetMode" reply said. `read` is false for an error, a
    // time-out or a reply other than (i, a(ib)); the rest is then unset.
    struct Mode
    {
        bool read = false;
        int mode = 0;
        // The first entry of type 0 in the list; false when none is listed.
        bool allowed = false;
        QList<AppType> appTypes;
    };

    // Created on first use, without a parent.
    static HierarchicalControlInterface *instance();
    ~HierarchicalControlInterface() override;

    // Whether installing is allowed, asking the service and waiting: in
    // controlled mode the first entry of type 0 decides and no such entry
    // refuses; any other mode allows.
    bool allowInstall();
    // The same question without waiting. `done` runs once, from the event
    // loop of `context`'s thread: never inside this call, and not at all once
    // `context` is gone. `context` must not be null.
    using AllowHandler = std::function<void(bool allowed)>;
    void allowInstall(QObject *context, AllowHandler done);

    // Asks "GetMode" and waits for it; logs what could not be read.
    Mode getMode();

    // The limit of each call; an asynchronous question uses the limit in
    // force when it was asked.
    void setCallTimeoutMs(int ms);

private:
    friend class CSingleton<HierarchicalControlInterface>;
    explicit HierarchicalControlInterface(QObject *parent = nullptr);

    // What a reply of "GetMode" says, with its warnings.
    static Mode readMode(const QDBusMessage &reply);
    static bool allowedBy(const Mode &mode);

    DBusEndpoint m_control;
};

Q_DECLARE_METATYPE(HierarchicalControlInterface::AppType)

const QDBusArgument &operator>>(const QDBusArgument &argument, HierarchicalControlInterface::AppType &entry);
