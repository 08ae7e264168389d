#pragma once

#include <QString>

// The one place where the client names the fixed files and folders of the
// system it runs on. Every other file asks for a path here, so that tests and
// the local demo can put a staged tree in front of the real system: with a
// staged root set (WARELOFT_STAGED_ROOT, or setStagedRoot) each path is read
// below that root; without one it is exactly the system path.
namespace SystemPaths {

inline constexpr char kWareLoftConfigDir[] = "/etc/orvane/orvane-ware-loft/";
// The administrator's store-server address and request-address logging switch.
inline constexpr char kServicesConfigFile[] = "/etc/orvane/orvane-ware-loft/wareloft-serveice-0618.conf";
inline constexpr char kOpenUrlDebugFile[] = "/etc/orvane/orvane-ware-loft/wareloft-openurldebug.conf";
// The key the download and install reports are signed with (its first line);
// without it the build's own default applies.
inline constexpr char kReportSignKeyFile[] = "/etc/orvane/orvane-ware-loft/wareloft-report-sign.conf";
inline constexpr char kDaemonHardwareFile[] = "/var/lib/orvane-home-wareloft-daemon/hardware.json";
inline constexpr char kBuiltInAppsFile[] = "/etc/orvane/pre_packages/.built-in-apps";
inline constexpr char kPluginDir[] = "/usr/lib/orvane-home-wareloft-client/plugins";
inline constexpr char kMachineIdFile[] = "/etc/machine-id";
inline constexpr char kGatherKeyFile[] = "/var/cache/gather/key.txt";
inline constexpr char kOsVersionFile[] = "/etc/os-version";
inline constexpr char kEnvironmentFile[] = "/etc/environment";
inline constexpr char kDpkgInfoDir[] = "/var/lib/dpkg/info";
inline constexpr char kApplicationsDir[] = "/usr/share/applications/";
// The partition whose free space decides whether an install may start.
inline constexpr char kVarDir[] = "/var";
inline constexpr char kDaemonArchivesDir[] = "/var/cache/orvane/orvane-home-wareloft-daemon/archives";
// The package daemon's files a consented feedback sends along: its log, its
// database, and the disk and memory descriptions it writes when asked.
inline constexpr char kDaemonLogFile[] = "/var/log/orvane/orvane-home-wareloft-daemon/orvane-home-wareloft-daemon.log";
inline constexpr char kDaemonDatabaseFile[] = "/usr/share/orvane-home-wareloft-daemon/wareloft.db";
inline constexpr char kDaemonDiskInfoFile[] = "/var/cache/orvane/orvane-home-wareloft-daemon/diskInfo.log";
inline constexpr char kDaemonMemInfoFile[] = "/var/cache/orvane/orvane-home-wareloft-daemon/memInfo.log";
inline constexpr char kTranslationsPattern[] = "/usr/share/orvane-home-wareloft-client/translations/orvane-home-wareloft-client_%1.qm";
// Where AppStream reads its metadata by default: the catalogue folders
// (their "xml" and "yaml" folders), the installed applications' metainfo, and
// flatpak's catalogues (the user's below the home folder). AppStream reads
// them itself, so they are used as they stand, never below a staged root.
inline constexpr const char *kAppStreamCatalogueDirs[] = {"/usr/share/swcatalog", "/var/lib/swcatalog",
                                                         "/var/cache/swcatalog", "/usr/share/app-info",
                                                         "/var/lib/app-info",    "/var/cache/app-info"};
inline constexpr char kAppStreamMetainfoDir[] = "/usr/share/metainfo";
inline constexpr char kFlatpakAppStreamDir[] = "/var/lib/flatpak/appstream";
inline constexpr char kUserFlatpakAppStreamDir[] = ".local/share/flatpak/appstream";

// The path to read for a fixed system path: the path itself, or the same path
// below the staged root when one is set.
QString resolve(const QString &fixedPath);

// The staged root in force; empty on a normal run.
QString stagedRoot();

// Puts a staged tree in front of the system (an empty root removes it).
// Meant for tests and the demo; call it before the paths are read.
void setStagedRoot(const QString &root);

} // namespace SystemPaths
