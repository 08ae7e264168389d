#pragma once

#include "common/csingleton.h"
#include "dbus/dbusendpoint.h"

#include <QMap>
#include <QObject>

// The administrator's install policy ("com.orvane.daemon.ACL" on the system
// bus). Used on the GUI thread.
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

    void setCallTimeoutMs(int ms);

private:
    friend class CSingleton<HierarchicalControlInterface>;
    explicit HierarchicalControlInterface(QObject *parent = nullptr);

    DBusEndpoint m_control;
    int m_mode = 0;
    QMap<int, bool> m_allowByType;
};
