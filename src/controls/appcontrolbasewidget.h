#pragma once

#include "common/storeservice.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

// The base of every install control: a button, row or tile that shows one
// application's package state. It registers with the status hub under its
// package key while it holds an application record, and the hub copies the
// package's status into it with setStatus().
class AppControlBaseWidget : public QWidget
{
    Q_OBJECT
public:
    // Package status codes, as the hub stores and pushes them.
    enum Status : int {
        Normal = 0,             // nothing running; the page's default button
        Waiting = 1,
        WaitingForRemoval = 2,
        Downloading = 3,
        Removing = 4,
        DownloadFailed = 5,
        InstallFailed = 6,
        RemoveFailed = 7,
        Installing = 8,         // download finished
        Installed = 9,
        Removed = 10,
        Paused = 11,
        UpdateAvailable = 12,
        InstalledCantOpen = 13, // installed with nothing to open
    };
    Q_ENUM(Status)

    // The per-package status record; the zero status has every field 0 or empty.
    struct AppStatus
    {
        int status = Normal;
        int progress = 0; // percent: the download fills 0-75, the installation 75-100
        qint64 bytes = 0; // downloaded bytes, or the installed size once installed
        int errorCode = 0; // DownloadErrorCode of the last failure
        QString message;   // text shown with a download or install failure

        bool operator==(const AppStatus &other) const;
        bool operator!=(const AppStatus &other) const { return !(*this == other); }
    };

    explicit AppControlBaseWidget(QWidget *parent = nullptr);
    // Unregisters from the hub.
    ~AppControlBaseWidget() override;

    // Takes the application record: registers under its package key
    // (moving the registration when the key changes) and shows the
    // package's status as the hub has it.
    void setAppData(const StoreService::_AppBriefInfo &app);
    StoreService::_AppBriefInfo appData() const;

    // Stores the five fields, then shows them (showStatus). Called by the
    // hub on the GUI thread.
    void setStatus(AppControlBaseWidget::AppStatus status);
    int status() const;
    AppControlBaseWidget::AppStatus appStatus() const;

    // A refreshed record and status of the same package: takes the record
    // and shows the status.
    virtual void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppControlBaseWidget::AppStatus status);

    // Reads this control's status from the hub, shows it and hands record
    // and status to the package's other controls.
    void SetCurrentStatus();

    // Registers AppStatus with the meta-type system.
    static void registerMetaTypes();

Q_SIGNALS:
    void sigInstallApp(StoreService::_AppBriefInfo app, bool isNeedCheckChildrenGuard);

protected:
    // Switches the display to the stored status; codes above 13 change nothing.
    virtual void showStatus(const AppControlBaseWidget::AppStatus &status);

private:
    void unregister();

    StoreService::_AppBriefInfo m_appData;
    AppStatus m_status;
    QString m_registeredKey;
    bool m_registered = false;
};

Q_DECLARE_METATYPE(AppControlBaseWidget::AppStatus)
