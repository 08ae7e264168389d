#pragma once

#include "common/appstatus.h"
#include "common/storeservice.h"
#include "controls/appapplicationitem.h"
#include "dbus/packagestatuscontrol.h"

#include <QString>

// The base of every install control: a button, row or tile that shows one
// application's package state. It registers with the status hub under its
// package key while it holds an application record, and the hub copies the
// package's status into it with setStatus().
class AppControlBaseWidget : public AppApplicationItem, public AppStatusCodes, public PackageStatusControl
{
    Q_OBJECT
public:
    // The per-package status record (common/appstatus.h); the status codes
    // are inherited from AppStatusCodes (AppControlBaseWidget::Installed).
    using AppStatus = ::AppStatus;

    explicit AppControlBaseWidget(QWidget *parent = nullptr);
    // Unregisters from the hub.
    ~AppControlBaseWidget() override;

    // Takes the application record: registers under its package key
    // (moving the registration when the key changes) and shows the
    // package's status as the hub has it.
    void setAppData(const StoreService::_AppBriefInfo &app);
    StoreService::_AppBriefInfo appData() const override;

    // Stores the five fields, then shows them (showStatus). Called by the
    // hub on the GUI thread.
    void setStatus(AppStatus status) override;
    int status() const;
    AppStatus appStatus() const;

    // A refreshed record and status of the same package: takes the record
    // and shows the status.
    void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status) override;

    // Reads this control's status from the hub, shows it and hands record
    // and status to the package's other controls.
    void SetCurrentStatus();

    // Registers AppStatus with the meta-type system.
    static void registerMetaTypes();

Q_SIGNALS:
    void sigInstallApp(StoreService::_AppBriefInfo app, bool isNeedCheckChildrenGuard);

protected:
    // Switches the display to the stored status; codes above 13 change nothing.
    virtual void showStatus(const AppStatus &status);

private:
    void unregister();

    StoreService::_AppBriefInfo m_appData;
    AppStatus m_status;
    QString m_registeredKey;
    bool m_registered = false;
};
