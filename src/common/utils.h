#pragma once

#include "common/downloaderrorcode.h"
#include "common/localappinfo.h"
#include "common/storeservice.h"
#include "common/storeservice_header.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <QStringList>

#include <atomic>
#include <functional>

class QNetworkRequest;
class QObject;
class QTimeZone;

// Helpers of the whole client; they keep no state of their own beyond the
// process-wide flags declared here. The helpers that read the daemon link's
// state or ask the system's policy and parental-control services are
// declared with the daemon link (dbus/utils_daemonlink.h), those of the
// configuration files with them (config/utils_config.h), those of texts,
// fonts and pictures above the core (display/utils_display.h).
namespace Utils {

// Package operation results.
DownloadErrorCode getErrorCode(const int &rawCode);
QString getDownLoadErrorMessage(const DownloadErrorCode &code);
// The text shown with a removal that failed without a message of its own.
QString getRemoveErrorMessage();
void parseDownloadMessage(const QString &message, DownloadMessage &out);
void parseInstallMessage(const QString &message, StoreService::_AppBriefInfo &out);

// Debian version order; only the sign of the result counts.
int compareVersion(QString first, QString second);

// A mandatory update of the client itself is pending.
void setWareLoftNeedForceUpgrade(bool needed);
bool getWareLoftNeedForceUpgrade();
// True when an install or update of the package must not start because
// the client has to be updated first (asks for the forced-update dialog).
bool checkClientIsNeedToUpgrade(const QString &packageKey);

// System queries and process-wide flags. The flags may be read and
// written from any thread (request headers are built on the web
// clients' threads); setSslConfig and isEnableHttps may run on any thread.
//
// Kilobytes of the partition that holds `path`, read from "df -k". False
// when "df" cannot start, fails, hangs past the time limit or prints
// something unexpected; each case logs its own message.
bool GetDirPartitionSize(const QString &path, qint64 &total, qint64 &used, qint64 &available);
// True when "/var" keeps more than kMinFreeSpaceKb free after the
// application's file_size. A free space that cannot be read does not
// refuse the install: it logs a warning and answers true.
bool isEnoughSpace(const StoreService::_AppBriefInfo &app);
// The same for several installs at once, with their file sizes summed,
// except that exactly kMinFreeSpaceKb may remain.
bool isEnoughSpaceForAll(const QList<StoreService::_AppBriefInfo> &apps);
inline constexpr qint64 kMinFreeSpaceKb = 2097152;
// True when the bus lists `service` among its activatable names; waits
// at most dbusCallTimeoutMs() for the bus daemon.
bool checkDBusServiceAvailable(const QString &service, bool systemBus);
// The same question without waiting: `done` runs once, from the event
// loop of `context`'s thread, unless `context` is gone by then.
void checkDBusServiceAvailable(const QString &service, bool systemBus, QObject *context,
                                      std::function<void(bool available)> done);
// The login name of the user who owns this process; the screen-lock
// service's current user when the password database has no entry.
void getLogname(QString &name);
// The user the screen-lock service reports as current; empty on any failure.
QString currentUserFromLockService();
bool isEnableHttps();
// Peer verification on, TLS 1.2 or later.
void setSslConfig(QNetworkRequest &request);
void setCurrentdate();
// Refreshes the stored current date and returns a copy of it.
QDateTime getCurrentdate();
// The clock the current date is read from, for tests (empty: the system's).
void setDateClock(std::function<QDateTime()> clock);
void setBIsYoungster(bool value);
bool getBIsYoungster();
void setBAppIsFinished(bool value);
bool getBAppIsFinished();
void setInstallFilter(bool value);
bool getInstallFilter();

// Where the system queries reach out; tests point them at fixtures.
// The program that prints the partition table ("df", looked up on PATH).
void setDfProgram(const QString &program);
// How long "df" may run (5000 ms by default).
void setDfTimeoutMs(int ms);
// Time limit of the blocking calls to the bus and the lock service
// (5000 ms by default).
void setDBusCallTimeoutMs(int ms);
int dbusCallTimeoutMs();

// Desktop entries, installed packages and the lists to show (utils_desktop.cpp,
// utils_packages.cpp).
//
// Desktop entries: every call reads the file again; nothing is cached.
LocalAppInfo getDesktopFileInfo(const QString &desktopFilePath);
// The desktop would show the entry: Type, NoDisplay, Hidden, OnlyShowIn,
// NotShowIn (against the whole XDG_CURRENT_DESKTOP) and TryExec.
bool isDesktopNeedToShow(const QString &desktopFilePath);
// Exec after Exec unescaping, or empty.
QString getDesktopExecInfo(const QString &desktopFilePath);
// X-Orvane-PreUninstall as written, or empty.
QString getDesktopPreUninstall(const QString &desktopFilePath);
// The entry's program is a regular executable file (launcher prefixes
// such as "xdg-open" count without a test).
bool desktopIsExecutable(const QString &desktopFilePath);
// The Exec text with its program resolved to a full path and the
// arguments appended without separators: an identity key of the
// application, not a command line. Empty when the program is not found.
QString getCurrentExecInfo(const QString &execText);
// The file's creation date "yyyy-MM-dd"; empty where the file system
// keeps none. The Exec text is not used.
QString getInstallDate(const QString &filePath, const QString &execText);
// The application manager's object path of a desktop file below an
// "applications" folder; empty otherwise.
QString parseDBusObjectPathFromDesktopFilePath(const QString &desktopFilePath);
// The default browser's desktop file ("xdg-mime"), or empty.
QString getHtmlDesktop();
// The program the entry's Exec starts, as an absolute path: a bare name is
// looked for in the system's program folders, then on PATH. Empty when the
// entry names none that can be run.
QString getDesktopProgramPath(const QString &desktopFilePath);
// The installed package that owns the file ("dpkg -S"), or empty.
QString getPackageByFileName(const QString &filePath);

// Null when the time cannot be found. A containerised package runs
// "qn-cli --json list" on each call; a list build (InstalledListBuild)
// runs it once for all its packages.
QDateTime getPackageInstallTime(const QString &packageKey);
// The text before the first colon, or the whole key.
QString ensurePackageName(const QString &packageKey);
// 1 without a colon, else the last colon-separated part (0 when no number).
int getPkgModeByPackageName(const QString &packageKey);
// AppStream marks the application of `desktopFileName` ("x.desktop")
// compulsory for the current desktop. Reloads the metadata on each call.
bool appIsCompolsoryForDesktop(const QString &desktopFileName);
// The package database's file list of a Debian package: exactly
// "<name>.list" or "<name>:<arch>.list" (first by name); empty when none.
QString dpkgListFileOf(const QString &packageName);

// Detail-page address prefix and template id from the navigation reply;
// empty until it has been read. The store server client writes them on its
// own thread and every web client reads them on its: any thread.
QString tabId();
void setTabId(const QString &address);
QString templateId();
void setTemplateId(const QString &id);

// Where these functions reach out; tests point them at fixtures.
enum class ExternalTool { Dpkg, XdgMime, QnCli, XdgOpen };
// The program started for `tool` (its plain name, looked up on PATH, by default).
void setExternalToolProgram(ExternalTool tool, const QString &program);
// How long each of those programs may run (5000 ms by default).
void setExternalToolTimeoutMs(int ms);
// The AppStream metadata folder the compulsory test reads instead of the
// system's catalogue and cache (catalog XML/YAML files); empty: the system's.
void setAppStreamDataDir(const QString &dir);

// System identity for web requests. While isExternalEnvSet(), a query
// answers its non-empty override from externalEnv() instead. Any thread.
// The platform, the features and the whole request header ask the daemon
// link and the parental-control service (dbus/utils_daemonlink.h).
QString systemArch();
bool isWayland();
QString systemMode();
QString systemRegion();
QString systemLanguage();
QString systemMajorVersion();
QString systemMinorVersion();
QString systemOsBuild();
QString getWareloftVersion();
QString getMachineId();
QString getChannel();
int getSystemEditionForActive();
QString internetMacAddress();
// The system time zone tests script (empty: the system's).
void setTimeZoneSource(std::function<QTimeZone()> source);


// Start links of the client's own scheme and their identity overrides.
inline constexpr char kClientLinkPrefix[] = "wareloft://orvane-home-wareloft-client?";
// The page address a start link names; empty for anything else. Sets
// the overrides from its "env=" parts, all of them at once.
QString getUrlFromOutWebParam(const QString &argument);
// Reads the JSON object's known keys into the overrides (the flag stays
// as it is); a malformed text changes nothing.
void parseExternalEnv(const QString &text);
// The identity overrides: copies, safe on any thread. The flag turns on
// only together with a complete record, so a reader that sees it set
// also sees every override.
StoreService::_Request_Pulic_Header externalEnv();
bool isExternalEnvSet();
// The overrides while the flag is on, else an empty record: flag and
// record read as one.
StoreService::_Request_Pulic_Header externalEnvInForce();
// Replaces the whole record and the flag in one step.
void setExternalEnv(const StoreService::_Request_Pulic_Header &overrides, bool active = true);

// Launching installed applications through the desktop's application
// manager, or its start manager when the former is not activatable
// (utils_launch.cpp). Nothing is started through a shell, and nothing
// waits: both return at once; the activatable names are asked without
// blocking and the launch is sent from their answer, on the
// application's thread (any calling thread will do).
void openApplication(const QString &desktopFilePath);
void openApplicationWithPara(const QString &desktopFilePath, const QStringList &fields);

} // namespace Utils

