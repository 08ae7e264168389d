#pragma once

#include "common/storeservice.h"
#include "common/storeservice_header.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
struct SystemFacts;

// The Utils helpers that read the daemon link's state (the state store) or
// ask the system's policy and parental-control services; the rest of Utils
// is in common/utils.h.
namespace Utils {

// The system identity's parts that know the account and the daemon: a
// child account on the Home edition is "youngster" whatever the start
// link's overrides say.
QString systemPlatform();
QString getSupFeatures();
bool getIsChildrenGuard();
// Fills the whole record from a fresh read of the system facts and the
// overrides in force; logs no secret above debug. Waits for "dpkg" and
// may ask the parental-control service, blocking.
void getSystemInfo(StoreService::_Request_Pulic_Header &header);
// The same from facts read before and the overrides a web client took when
// it was made (an empty record: none). Only the parental-control question
// may block, on the Home edition, until it has been answered once.
void getSystemInfo(StoreService::_Request_Pulic_Header &header, const SystemFacts &facts,
                   const StoreService::_Request_Pulic_Header &overrides);
// The account type tests script (empty: ask the parental-control service).
void setAccountTypeSource(std::function<int()> source);

// The administrator's install policy; emits sigDisallowInstall when it
// refuses and `notify` is set.
bool checkHierarchicalControlAllowInstall(bool notify);
// The same without waiting: `done` runs once, from the event loop of
// `context`'s thread (never inside this call, never once `context` is
// gone), after sigDisallowInstall when that is due.
void checkHierarchicalControlAllowInstall(QObject *context, bool notify, std::function<void(bool allowed)> done);

// How a pre-uninstall hook went.
enum class PreUninstallResult {
    NoHook,      // the entry has none (or an empty one)
    NotReported, // the desktop file is not one the daemon reported for the package
    NotStarted,  // the program could not be started
    Finished,    // ended normally with exit code 0
    Failed,      // ended with another code, or crashed
    TimedOut,    // killed at the time limit
    Unsafe,      // the program is not one the client runs (see below)
};
inline constexpr int kPreUninstallTimeoutMs = 30000;
// Runs the hook of `desktopFilePath` before `packageKey` is removed, only
// when that file is among the package's desktop files in the state store.
// The hook is split like a command line and started without a shell. Its
// program runs only from its canonical path: an absolute one, or one below
// the home folder for a path whose first part is hidden (".local/bin/x"),
// and never a file that group or others may write. `exitCode`, when given,
// receives the code of a hook that ended normally (else -1).
PreUninstallResult runDesktopPreUninstall(const QString &packageKey, const QString &desktopFilePath,
                                          int timeoutMs = kPreUninstallTimeoutMs, int *exitCode = nullptr);
// True when the first '/'-separated part of `path` is not empty and begins
// with '.': a hook path meant below the home folder.
bool isHiddenPath(const QString &path);

// Installed packages and the lists to show.
//
// Per package key of `packageDesktops` (ascending), the records to list;
// entries judged not to show go to the state store's not-shown map, and
// each listed entry's command claims its place in the exec-info map.
// One question of a fresh InstalledListBuild (dbus/installedlistbuild.h).
QMap<QString, QList<StoreService::_LocalAppBriefInfo>>
getNeedtoShowAppPackageNameList(QMap<QString, QStringList> &packageDesktops, bool hideBuiltIn,
                                bool withoutDesktop, bool keepOnShelf);

} // namespace Utils
