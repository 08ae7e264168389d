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
class QFont;
class QColor;
class QDomElement;
class QImage;
class QPixmap;
class QSize;
class QFontMetrics;
class QTimeZone;
struct LoginConfig;

// Static helpers of the whole client; they keep no state of their own
// beyond the process-wide flags declared here.
class Utils
{
public:
    Utils() = delete;

    // Package operation results.
    static DownloadErrorCode getErrorCode(const int &rawCode);
    static QString getDownLoadErrorMessage(const DownloadErrorCode &code);
    static void parseDownloadMessage(const QString &message, DownloadMessage &out);
    static void parseInstallMessage(const QString &message, StoreService::_AppBriefInfo &out);

    // Debian version order; only the sign of the result counts.
    static int compareVersion(QString first, QString second);

    // A mandatory update of the client itself is pending.
    static void setWareLoftNeedForceUpgrade(bool needed);
    static bool getWareLoftNeedForceUpgrade();
    // True when an install or update of the package must not start because
    // the client has to be updated first (asks for the forced-update dialog).
    static bool checkClientIsNeedToUpgrade(const QString &packageKey);

    // System queries and process-wide flags. The flags may be read and
    // written from any thread (request headers are built on the web
    // clients' threads); setSslConfig and isEnableHttps may run on any thread.
    //
    // Kilobytes of the partition that holds `path`, read from "df -k". False
    // when "df" cannot start, fails, hangs past the time limit or prints
    // something unexpected; each case logs its own message.
    static bool GetDirPartitionSize(const QString &path, qint64 &total, qint64 &used, qint64 &available);
    // True when "/var" keeps more than kMinFreeSpaceKb free after the
    // application's file_size. A free space that cannot be read does not
    // refuse the install: it logs a warning and answers true.
    static bool isEnoughSpace(const StoreService::_AppBriefInfo &app);
    static constexpr qint64 kMinFreeSpaceKb = 2097152;
    // True when the bus lists `service` among its activatable names; waits
    // at most dbusCallTimeoutMs() for the bus daemon.
    static bool checkDBusServiceAvailable(const QString &service, bool systemBus);
    // The same question without waiting: `done` runs once, from the event
    // loop of `context`'s thread, unless `context` is gone by then.
    static void checkDBusServiceAvailable(const QString &service, bool systemBus, QObject *context,
                                          std::function<void(bool available)> done);
    // The login name of the user who owns this process; the screen-lock
    // service's current user when the password database has no entry.
    static void getLogname(QString &name);
    // The user the screen-lock service reports as current; empty on any failure.
    static QString currentUserFromLockService();
    // The administrator's install policy; emits sigDisallowInstall when it
    // refuses and `notify` is set.
    static bool checkHierarchicalControlAllowInstall(bool notify);
    // The same without waiting: `done` runs once, from the event loop of
    // `context`'s thread (never inside this call, never once `context` is
    // gone), after sigDisallowInstall when that is due.
    static void checkHierarchicalControlAllowInstall(QObject *context, bool notify, std::function<void(bool allowed)> done);
    static bool isEnableHttps();
    // Peer verification on, TLS 1.2 or later.
    static void setSslConfig(QNetworkRequest &request);
    static void setCurrentdate();
    // Refreshes the stored current date and returns a copy of it.
    static QDateTime getCurrentdate();
    static void setBIsYoungster(bool value);
    static bool getBIsYoungster();
    static void setBAppIsFinished(bool value);
    static bool getBAppIsFinished();
    static void setInstallFilter(bool value);
    static bool getInstallFilter();

    // Where the system queries reach out; tests point them at fixtures.
    // The program that prints the partition table ("df", looked up on PATH).
    static void setDfProgram(const QString &program);
    // How long "df" may run (5000 ms by default).
    static void setDfTimeoutMs(int ms);
    // Time limit of the blocking calls to the bus and the lock service
    // (5000 ms by default).
    static void setDBusCallTimeoutMs(int ms);
    static int dbusCallTimeoutMs();

    // Desktop entries, installed packages and the lists to show (utils_desktop.cpp,
    // utils_packages.cpp).
    //
    // Desktop entries: every call reads the file again; nothing is cached.
    static LocalAppInfo getDesktopFileInfo(const QString &desktopFilePath);
    // The desktop would show the entry: Type, NoDisplay, Hidden, OnlyShowIn,
    // NotShowIn (against the whole XDG_CURRENT_DESKTOP) and TryExec.
    static bool isDesktopNeedToShow(const QString &desktopFilePath);
    // Exec after Exec unescaping, or empty.
    static QString getDesktopExecInfo(const QString &desktopFilePath);
    // X-Orvane-PreUninstall as written, or empty.
    static QString getDesktopPreUninstall(const QString &desktopFilePath);
    // The entry's program is a regular executable file (launcher prefixes
    // such as "xdg-open" count without a test).
    static bool desktopIsExecutable(const QString &desktopFilePath);
    // The Exec text with its program resolved to a full path and the
    // arguments appended without separators: an identity key of the
    // application, not a command line. Empty when the program is not found.
    static QString getCurrentExecInfo(const QString &execText);
    // The file's creation date "yyyy-MM-dd"; empty where the file system
    // keeps none. The Exec text is not used.
    static QString getInstallDate(const QString &filePath, const QString &execText);
    // The application manager's object path of a desktop file below an
    // "applications" folder; empty otherwise.
    static QString parseDBusObjectPathFromDesktopFilePath(const QString &desktopFilePath);
    // The default browser's desktop file ("xdg-mime"), or empty.
    static QString getHtmlDesktop();
    // The installed package that owns the file ("dpkg -S"), or empty.
    static QString getPackageByFileName(const QString &filePath);

    // How a pre-uninstall hook went.
    enum class PreUninstallResult {
        NoHook,      // the entry has none (or an empty one)
        NotReported, // the desktop file is not one the daemon reported for the package
        NotStarted,  // the program could not be started
        Finished,    // ended normally with exit code 0
        Failed,      // ended with another code, or crashed
        TimedOut,    // killed at the time limit
    };
    static constexpr int kPreUninstallTimeoutMs = 30000;
    // Runs the hook of `desktopFilePath` before `packageKey` is removed, only
    // when that file is among the package's desktop files in the state store.
    // The hook is split like a command line and started without a shell.
    static PreUninstallResult runDesktopPreUninstall(const QString &packageKey, const QString &desktopFilePath,
                                                     int timeoutMs = kPreUninstallTimeoutMs);

    // Installed packages and the lists to show.
    //
    // Per package key of `packageDesktops` (ascending), the records to list;
    // entries judged not to show go to the state store's not-shown map, and
    // each listed entry's command claims its place in the exec-info map.
    // One question of a fresh InstalledListBuild (common/utils_packages.h).
    static QMap<QString, QList<StoreService::_LocalAppBriefInfo>>
    getNeedtoShowAppPackageNameList(QMap<QString, QStringList> &packageDesktops, bool hideBuiltIn,
                                    bool withoutDesktop, bool keepOnShelf);
    // Null when the time cannot be found. A containerised package runs
    // "qn-cli --json list" on each call; a list build (InstalledListBuild)
    // runs it once for all its packages.
    static QDateTime getPackageInstallTime(const QString &packageKey);
    // The text before the first colon, or the whole key.
    static QString ensurePackageName(const QString &packageKey);
    // 1 without a colon, else the last colon-separated part (0 when no number).
    static int getPkgModeByPackageName(const QString &packageKey);
    // AppStream marks the application of `desktopFileName` ("x.desktop")
    // compulsory for the current desktop. Reloads the metadata on each call.
    static bool appIsCompolsoryForDesktop(const QString &desktopFileName);
    // The package database's file list of a Debian package: exactly
    // "<name>.list" or "<name>:<arch>.list" (first by name); empty when none.
    static QString dpkgListFileOf(const QString &packageName);

    // Detail-page address prefix and template id from the navigation reply;
    // empty until it has been read.
    static QString tabId;
    static QString templateId;

    // Where these functions reach out; tests point them at fixtures.
    enum class ExternalTool { Dpkg, XdgMime, QnCli };
    // The program started for `tool` (its plain name, looked up on PATH, by default).
    static void setExternalToolProgram(ExternalTool tool, const QString &program);
    // How long each of those programs may run (5000 ms by default).
    static void setExternalToolTimeoutMs(int ms);
    // The AppStream metadata folder the compulsory test reads instead of the
    // system's catalogue and cache (catalog XML/YAML files); empty: the system's.
    static void setAppStreamDataDir(const QString &dir);

    // System identity for web requests. While isExternalEnvSet(), a query
    // answers its non-empty override from externalEnv() instead; a child
    // account stays "youngster" whatever the overrides say. Any thread.
    static QString systemArch();
    static bool isWayland();
    static QString systemMode();
    static QString systemPlatform();
    static QString systemRegion();
    static QString systemLanguage();
    static QString systemMajorVersion();
    static QString systemMinorVersion();
    static QString systemOsBuild();
    static QString getWareloftVersion();
    static QString getMachineId();
    static QString getChannel();
    static QString getSupFeatures();
    static bool getIsChildrenGuard();
    static int getSystemEditionForActive();
    static QString internetMacAddress();
    static double getScreenResolution();
    // Fills the whole record once per web client; logs no secret above debug.
    static void getSystemInfo(StoreService::_Request_Pulic_Header &header);
    // Identity sources tests script: the account type (empty: ask the
    // parental-control service) and the system time zone (empty: the system's).
    static void setAccountTypeSource(std::function<int()> source);
    static void setTimeZoneSource(std::function<QTimeZone()> source);

    // Start links of the client's own scheme and their identity overrides.
    static constexpr char kClientLinkPrefix[] = "wareloft://orvane-home-wareloft-client?";
    // The page address a start link names; empty for anything else. Sets
    // the overrides from its "env=" parts, all of them at once.
    static QString getUrlFromOutWebParam(const QString &argument);
    // Reads the JSON object's known keys into the overrides (the flag stays
    // as it is); a malformed text changes nothing.
    static void parseExternalEnv(const QString &text);
    // The identity overrides: copies, safe on any thread. The flag turns on
    // only together with a complete record, so a reader that sees it set
    // also sees every override.
    static StoreService::_Request_Pulic_Header externalEnv();
    static bool isExternalEnvSet();
    // The overrides while the flag is on, else an empty record: flag and
    // record read as one.
    static StoreService::_Request_Pulic_Header externalEnvInForce();
    // Replaces the whole record and the flag in one step.
    static void setExternalEnv(const StoreService::_Request_Pulic_Header &overrides, bool active = true);

    // Configuration files below the client's system and user config folders.
    static bool checkServicesConfigFile(QString &address);
    static bool checkOpenUrlDebug();
    static bool checkLoginConfigFile(LoginConfig &config);

    // Store texts for display: counts, sizes, the server's small rich-text
    // dialect and fitting text into lines. Every text that ends up in rich
    // text is HTML-escaped; anchors are built only for allowed schemes.
    static QString transDownloadCount(qint64 count);
    static QString transAskForUpdateCount(qint64 count);
    static QString transSize(qint64 kilobytes);
    static QString transBSize(qint64 bytes);
    static QString getElidedText(const QString &text, int width, const QFont &font);
    static QString escapePlainTextToHtml(const QString &text);
    static QString escapeHtmlToPlainText(const QString &html);
    static QString escapeExternalLinkUrlText(const QString &text);
    static QString escapePlainText(const QString &text);
    static QString websiteLinkText(const QString &address, const QString &text);
    // http, https and the client's own "wareloft://" links.
    static bool isAllowedLinkAddress(const QString &address);
    // The input without line breaks, markup and quoting characters, at most
    // 100 UTF-16 units, cut only between user-perceived characters, trimmed.
    static QString getSearchKeyWord(const QString &input);
    static bool getCurrentShowList(const QString &text, const bool &expanded, const QFontMetrics &metrics,
                                   const int &width, QList<QString> &lines, bool indentFirst, int indent,
                                   int maxLines);
    static void getshowList(const QString &text, const bool &all, const QFontMetrics &metrics, const int &width,
                            QList<QString> &lines);
    static QString getlineFeedString(const QString &text);

    // Fonts, the icon font and pictures (utils_pictures.cpp). GUI thread only;
    // the picture caches live as long as the process.
    static QString fontFamily;
    static QFont fontIcon;
    // Makes the built-in fonts and icons of this static library reachable
    // (":/fonts/...", ":/icons/..."); the functions below call it themselves.
    static void initResources();
    static QFont getRegularFont();
    static QFont getMediumFont();
    static QFont getBoldFont();
    static void setTooltipFont();
    // Registers the built-in icon font (and the text font where it is built
    // in) and takes the icon font's first family into fontIcon.
    static void addFontIconFamilies();
    static QFont getFontIcon();
    static bool getPixFromPath(const QString &path, QImage &image);
    static bool getPixFromPathBuffer(const QString &path, QPixmap &pixmap);
    // Rendered at the screen's device pixel ratio; 0 x 0 keeps the picture's own size.
    static QPixmap renderSVG(const QString &path, const QSize &size);
    // Sets attribute on `element` and its descendants named `tag`; a non-empty
    // id must match the starting element's "id" only.
    static void SetAttrRecur(QDomElement &element, const QString &tag, const QString &attribute,
                             const QString &value, const QString &id = QString());
    // A monochrome SVG icon with every "path" (and "polygon") filled in
    // colour, rendered like renderSVG; not cached.
    static QPixmap renderRecolouredSVG(const QString &path, const QSize &size, const QColor &colour);

    // Launching installed applications through the desktop's application
    // manager, or its start manager when the former is not activatable
    // (utils_launch.cpp). Nothing is started through a shell, and nothing
    // waits: both return at once; the activatable names are asked without
    // blocking and the launch is sent from their answer, on the
    // application's thread (any calling thread will do).
    static void openApplication(const QString &desktopFilePath);
    static void openApplicationWithPara(const QString &desktopFilePath, const QStringList &fields);

private:
    // Process-wide flags behind the accessors above.
    static std::atomic<bool> bWareLoftNeedForceUpgrade;
    static std::atomic<bool> bIsYoungster;
    static std::atomic<bool> bAppIsFinished;
    static std::atomic<bool> bFilter;

    static int DoCmpVersion(const char *a, const char *aEnd, const char *b, const char *bEnd);
    static int CmpFragment(const char *a, const char *aEnd, const char *b, const char *bEnd);
    static int order(char c);
};
