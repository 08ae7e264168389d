#pragma once

#include <QMetaType>

// The platform an application is for; the value of AppBriefInfo::package_mode.
enum PackageMode : int {
    PackageModeNative = 0,  // a native application of the system
    PackageModeWindows = 1, // run through the Windows compatibility engine
    PackageModeAndroid = 2,
};

// The package format; the value of AppBriefInfo::pkgInstallMode and the
// number after the colon of a package key.
enum PkgInstallMode : int {
    PkgInstallModeDeb = 1,
    PkgInstallModeQuillon = 2, // the containerised format, shown as "Quillset"
};

// The state of a row of the download list. The codes are fixed: they travel
// as ints through queued signals and into the list's stored rows.
enum EmDownloadState : int {
    DlWaiting = 0,
    DlDownloading = 1,
    DlPaused = 2,
    DlDownloadFailed = 3,
    DlInstalling = 4,
    DlInstallFailed = 5,
    DlInstalled = 6,
    DlUpdateAvailable = 7,
    DlInstalledNothingToOpen = 8,
};

Q_DECLARE_METATYPE(PackageMode)
Q_DECLARE_METATYPE(PkgInstallMode)
Q_DECLARE_METATYPE(EmDownloadState)
