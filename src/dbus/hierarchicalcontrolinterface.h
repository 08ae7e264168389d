#pragma once

#include "common/csingleton.h"
#include "common/dbusendpoint.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <memory>

// The administrator's install policy ("com.orvane.daemon.ACL" on the system
// bus). The blocking form belongs on no thread that must stay responsive;
// the asynchronous form may be used from any thread. The last mode read is
// shared by both.
class HierarchicalControlInterface : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.daemon.ACL";
    static constexpr const char *kPath = "/org/orvane/security/hierarchical/Control";
    static constexpr const char *kInterface = "org.orvane.security.hierarchical.Control";
    // The mode in which the per-type allow flags apply.
    static constexpr int kModeControlled = 1;
    // The application type of the store's own packages.
    static constexpr int kAppTypeStore = 0;

    // Created on first use, without a parent.
    static HierarchicalControlInterface *instance();
    ~HierarchicalControlInterface() override;

    // True without a policy service. Otherwise asks "GetMode" (mode, then
    // a(ib) of application type and allow flag): in controlled mode the
    // flag of type 0 decides (allowed when not listed), in any other mode
    // installing is allowed. A malformed reply, an error or a time-out keeps
    // the last mode and flags in force.
    bool allowInstall();
    // The same questions without waiting (service present or activatable,
    // then "GetMode"), with the same answers and warnings. `done` runs once,
    // from the event loop of `context`'s thread: never inside this call, and
    // not at all once `context` is gone. `context` must not be null.
    using AllowHandler = std::function<void(bool allowed)>;
    void allowInstall(QObject *context, AllowHandler done);

    // The limit of each call; an asynchronous question uses the limit in
    // force when it was asked.
    void setCallTimeoutMs(int ms);

private:
    friend class CSingleton<HierarchicalControlInterface>;
    explicit HierarchicalControlInterface(QObject *parent = nullptr);

    struct Policy;

    DBusEndpoint m_control;
    // Shared with the answers still on their way, which may outlive this object.
    std::shared_ptr<Policy> m_policy;
};
