#pragma once

#include <QMetaType>
#include <QString>

// The codes of a package's status, as the status hub stores them and every
// install control shows them. Controls inherit the names
// (AppControlBaseWidget::Installed); code below the widgets says
// AppStatusCodes::Installed.
struct AppStatusCodes
{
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
};

// The per-package status record, passed and stored by value; the zero
// status has every field 0 or empty.
struct AppStatus
{
    int status = AppStatusCodes::Normal;
    int progress = 0;  // percent: the download fills 0-75, the installation 75-100
    qint64 bytes = 0;  // downloaded bytes, or the installed size once installed
    int errorCode = 0; // DownloadErrorCode of the last failure
    QString message;   // text shown with a download or install failure

    bool operator==(const AppStatus &other) const
    {
        return status == other.status && progress == other.progress && bytes == other.bytes
               && errorCode == other.errorCode && message == other.message;
    }
    bool operator!=(const AppStatus &other) const { return !(*this == other); }

    // Registers the record with the meta-type system under the names queued
    // signals carry ("AppStatus", "AppControlBaseWidget::AppStatus").
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(AppStatus)
