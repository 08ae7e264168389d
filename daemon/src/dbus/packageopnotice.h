#pragma once

#include <QString>

// What happened to a package, as the package daemon announces it.
enum E_OptStatus {
    OptNone = 0,
    OptInstallSucceeded = 1,
    OptInstallFailed = 2,
    OptUpdateSucceeded = 3,
    OptUpdateFailed = 4,
    OptRemoveSucceeded = 5,
    OptRemoveFailed = 6,
    OptNewVersion = 7,
};

// One announcement of "sigSystemNotificationSent".
struct _System_Notification_Data
{
    int opt = OptNone;
    QString appName;
    QString packageName;
    QString logname;

    // Fills the fields whose keys the JSON object has; false for an empty
    // text or one that is no JSON object.
    bool fromJsonString(const QString &json);
    bool isEmpty() const;
};

namespace PackageOpNotice {

// The notice's summary and icon of an announcement; false for an "opt" that
// names no notice (0 and every value outside the table).
bool describe(int opt, const QString &appName, const QString &packageName, QString *summary, QString *icon);

} // namespace PackageOpNotice
