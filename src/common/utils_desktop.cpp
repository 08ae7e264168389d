/*
 * Answers questions about desktop entries from a fresh read of the file each time: may the entry
 * be shown, what does it start, can that be run. Readers go through entryReadable first, so an
 * unreadable file gives an empty record, an empty text or false instead of an error. Exec texts
 * then pass through splitExec, and the program found is looked up in programDirs, in some
 * functions also on PATH. The last two functions ask xdg-mime and dpkg through ToolRunner and
 * block until the tool ends or reaches its time limit. Apart from constant tables no state is kept
 * between calls.
 */
#include "common/csingleton.h"
#include "common/toolrunner.h"
#include "common/logging.h"
#include "common/utils.h"

#include <rvk/core/ddesktopentry.h>

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

using Rvk::Core::DDesktopEntry;

namespace {

const QLatin1String kDesktopGroup(DDesktopEntry::kDefaultGroup);

// Compared with the start of the whole Exec text, not with a split-off program name, so "xdg-open
// https:" matches while "/usr/bin/xdg-open" does not.
const char *const kLauncherPrefixes[] = {"xdg-open", "/usr/bin/tavrel-launch.sh", "dbus-send", "qn-cli"};
// Endings that splitExec cuts off the program piece; codes that stand as separate arguments are
// left alone.
const char *const kFieldCodes[] = {"-u", "-U", "-f", "-F", "%u", "%U", "%f", "%F"};
// Where a bare program name of an Exec line is looked for, in this order.
const QStringList &programDirs()
{
    // Built once, on the first call, and shared by reference afterwards. The order decides which
    // file wins when two folders hold the same name.
    static const QStringList dirs{QStringLiteral("/usr/bin"),        QStringLiteral("/usr/sbin"),
                                  QStringLiteral("/bin"),            QStringLiteral("/usr/local/bin"),
                                  QStringLiteral("/usr/local/games"), QStringLiteral("/usr/games"),
                                  QStringLiteral("/sbin")};
    return dirs;
}

// Ends in a slash because exactly one escaped element is appended to it.
constexpr char kApplicationManagerPath[] = "/org/kelvaro/ApplicationManager1/";

QString statusName(DDesktopEntry::Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<DDesktopEntry::Status>().valueToKey(status));
}

// False on the reader's two error statuses, after the warning.
bool entryReadable(const DDesktopEntry &entry)
{
    const DDesktopEntry::Status status = entry.status();
    if (status == DDesktopEntry::AccessError || status == DDesktopEntry::FormatError) {
        qCWarning(logMain()).noquote() << QStringLiteral("DDesktopEntry %1 Status Error:").arg(entry.filePath())
                                       << statusName(status);
        return false;
    }
    // Any other status is only logged: the entry still counts as readable and its keys are used.
    if (status != DDesktopEntry::NoError)
        qCWarning(logMain()).noquote() << QStringLiteral("DDesktopEntry %1 Unknown Status:").arg(entry.filePath())
                                       << static_cast<int>(status);
    return true;
}

bool startsWithLauncher(const QString &exec)
{
    for (const char *prefix : kLauncherPrefixes) {
        if (exec.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// A program that can be run: a regular file (or a link to one) with the
// execute permission. Directories do not count.
bool isRunnableFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The execute permission is judged for the user running this process, so the same file can
    // give another answer under another account.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// `empty` is true when the text held no piece at all. `program` can be empty even when `empty` is
// false: an Exec of just "%U" loses its only piece to the field code test, so callers have to
// check `program` too.
struct ExecParts
{
    QString program;
    QStringList arguments;
    bool empty = true;
};

// Splits an Exec text as a command line (quotes group, and are dropped);
// a field code glued to the program is dropped too.
ExecParts splitExec(const QString &exec)
{
    ExecParts parts;
    // For example "\"/opt/my app/run\" --new %U" gives the program "/opt/my app/run" and the
    // arguments "--new" and "%U".
    QStringList pieces = QProcess::splitCommand(exec);
    if (pieces.isEmpty())
        return parts;
    parts.empty = false;
    QString program = pieces.takeFirst();
    // Handles a missing space between program and code: "viewer%U" becomes "viewer".
    for (const char *code : kFieldCodes) {
        const QLatin1String fieldCode(code);
        if (program.endsWith(fieldCode))
            program.remove(fieldCode);
    }
    parts.program = program;
    parts.arguments = pieces;
    return parts;
}

// A TryExec with a slash has to be a runnable file itself; a plain name is searched on PATH, not
// in programDirs.
bool tryExecFound(const QString &tryExec)
{
    if (tryExec.contains(QLatin1Char('/')))
        return isRunnableFile(tryExec);
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// One byte outside [A-Za-z0-9] becomes "_" and two lower-case hex digits,
// so that every name maps to a distinct, valid object path element.
QString escapeObjectPathElement(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    QString escaped;
    // Three characters per byte is the worst case, so the text never has to grow while it is
    // filled.
    escaped.reserve(bytes.size() * 3);
    static const char hex[] = "0123456789abcdef";
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte from 0x80 up would shift to a negative
        // index into `hex`.
        const auto byte = static_cast<unsigned char>(c);
        // The underscore is escaped as well ("_5f"), or a name that already contains "_2d" would
        // collide with one that contains "-". A letter outside ASCII turns into several groups,
        // "é" into "_c3_a9".
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) {
            escaped.append(QLatin1Char(c));
        } else {
            escaped.append(QLatin1Char('_'));
            escaped.append(QLatin1Char(hex[byte >> 4]));
            escaped.append(QLatin1Char(hex[byte & 0x0f]));
        }
    }
    return escaped;
}

// The desktop would show the entry: Type, NoDisplay, Hidden, OnlyShowIn,
// NotShowIn and TryExec of a readable entry.
bool entryNeedsToShow(const DDesktopEntry &entry)
{
    if (entry.stringValue(QStringLiteral("Type"), kDesktopGroup) != QLatin1String("Application"))
        return false;
    // Only the exact lower-case text "true" hides an entry, here and for Hidden.
    if (entry.stringValue(QStringLiteral("NoDisplay"), kDesktopGroup) == QLatin1String("true"))
        return false;
    if (entry.stringValue(QStringLiteral("Hidden"), kDesktopGroup) == QLatin1String("true"))
        return false;
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The presence of the key decides whether the list is consulted; an entry without OnlyShowIn
    // passes on every desktop.
    if (entry.contains(QStringLiteral("OnlyShowIn"), kDesktopGroup)
        && !entry.stringListValue(QStringLiteral("OnlyShowIn"), kDesktopGroup).contains(desktop))
        return false;
    if (entry.contains(QStringLiteral("NotShowIn"), kDesktopGroup)
        && entry.stringListValue(QStringLiteral("NotShowIn"), kDesktopGroup).contains(desktop))
        return false;
    if (!entry.contains(QStringLiteral("TryExec"), kDesktopGroup))
        return true;
    // Comes last because it is the one test that searches the file system; entries refused above
    // never reach it. Quotes are dropped first since the lookup takes a bare path or name.
    QString tryExec = DDesktopEntry::unescape(entry.stringValue(QStringLiteral("TryExec"), kDesktopGroup), false);
    tryExec.remove(QLatin1Char('"'));
    tryExec.remove(QLatin1Char('\''));
    return tryExecFound(tryExec.trimmed());
}

// "yyyy-MM-dd" of the file's birth, or empty; the file's metadata, once
// read, is reused.
QString creationDate(const QFileInfo &file)
{
    const QDateTime born = file.birthTime();
    return born.isValid() ? born.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// A missing key and an unreadable file both give an empty text, so callers cannot tell them apart.
// The value is returned without Exec unescaping; getDesktopExecInfo adds that step itself.
QString keyValueIfPresent(const QString &desktopFilePath, const QString &key)
{
    const DDesktopEntry entry(desktopFilePath);
    if (!entryReadable(entry))
        return {};
    if (!entry.keys(kDesktopGroup).contains(key))
        return {};
    return entry.stringValue(key, kDesktopGroup);
}

} // namespace

LocalAppInfo Utils::getDesktopFileInfo(const QString &desktopFilePath)
{
    LocalAppInfo info;
    const QFileInfo file(desktopFilePath);
    // Returns before the reader is asked for its status, so a missing file leaves no warning in
    // the log here.
    if (!file.exists())
        return info;
    const DDesktopEntry entry(desktopFilePath);
    if (!entryReadable(entry))
        return info;
    info.execLine = DDesktopEntry::unescapeExec(entry.stringValue(QStringLiteral("Exec"), kDesktopGroup));
    info.installDate = creationDate(file);
    info.desktopFilePath = desktopFilePath;
    info.displayName = entry.tlxDisplayName();
    info.icon = entry.stringValue(QStringLiteral("Icon"), kDesktopGroup);
    // One read of the file serves every field.
    info.needToShow = entryNeedsToShow(entry);
    info.comment = entry.comment();
    return info;
}

bool Utils::isDesktopNeedToShow(const QString &desktopFilePath)
{
    const DDesktopEntry entry(desktopFilePath);
    return entryReadable(entry) && entryNeedsToShow(entry);
}

QString Utils::getDesktopExecInfo(const QString &desktopFilePath)
{
    return DDesktopEntry::unescapeExec(keyValueIfPresent(desktopFilePath, QStringLiteral("Exec")));
}

QString Utils::getDesktopPreUninstall(const QString &desktopFilePath)
{
    return keyValueIfPresent(desktopFilePath, QStringLiteral("X-Orvane-PreUninstall"));
}

bool Utils::desktopIsExecutable(const QString &desktopFilePath)
{
    const QString exec = getDesktopExecInfo(desktopFilePath);
    // Launchers are accepted on their name alone; whether they are installed is not checked.
    if (startsWithLauncher(exec))
        return true;
    QString program = splitExec(exec).program;
    // No program at all (empty or missing Exec) is nothing to run.
    if (program.isEmpty())
        return false;
    // Decides whether the program already names a place. "viewer" does not and is tried as
    // "/usr/bin/viewer" first; "/opt/viewer/run" is tested as written.
    const bool keepAsIs = program.contains(QLatin1String("/usr")) || program.contains(QLatin1String("/opt"))
        || program.startsWith(QLatin1Char('/'));
    if (!keepAsIs)
        program.prepend(QLatin1String("/usr/bin/"));
    if (isRunnableFile(program))
        return true;
    // Takes the folder off again so that the bare name can be searched in all of programDirs:
    // "chess" fails as "/usr/bin/chess" but is found as "/usr/games/chess". A path elsewhere keeps
    // its folders and is tested once more as it is.
    program.remove(QLatin1String("/usr/bin/"));
    return !program.isEmpty() && !QStandardPaths::findExecutable(program, programDirs()).isEmpty();
}

QString Utils::getCurrentExecInfo(const QString &execText)
{
    // A launcher's own path would be the same for many applications, so the whole text, arguments
    // and spaces included, serves as the key.
    if (startsWithLauncher(execText))
        return execText;
    const ExecParts parts = splitExec(execText);
    if (parts.empty || parts.program.isEmpty())
        return {};
    QString result = isRunnableFile(parts.program) ? parts.program
                                                   : QStandardPaths::findExecutable(parts.program, programDirs());
    if (result.isEmpty())
        return {};
    // With "viewer" found in /usr/bin, "viewer --new %U" ends as "/usr/bin/viewer--new%U". Field
    // codes stay in, so two entries that differ only in them get different keys.
    for (const QString &argument : parts.arguments)
        result.append(argument);
    return result;
}

// Uses the same helper as getDesktopFileInfo, so both report the same date for a file. The path
// need not be a desktop file.
QString Utils::getInstallDate(const QString &filePath, const QString &execText)
{
    Q_UNUSED(execText)
    return creationDate(QFileInfo(filePath));
}

// Builds the id from the folders below "applications", joined with "-", then escapes it.
// "/usr/share/applications/kde/viewer.desktop" becomes "kde-viewer.desktop", then "kde-viewer",
// and the path ends in "kde_2dviewer".
QString Utils::parseDBusObjectPathFromDesktopFilePath(const QString &desktopFilePath)
{
    const QString path = desktopFilePath.trimmed();
    if (!QFileInfo::exists(path)) {
        qCWarning(logMain()).noquote() << desktopFilePath << "not existed";
        return {};
    }
    if (QFileInfo(path).suffix() != QLatin1String("desktop")) {
        qCWarning(logMain()).noquote() << QStringLiteral("Unsupported file type: %1").arg(path);
        return {};
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Takes the first folder with exactly this name. The test below also refuses a path in which
    // nothing follows it.
    const int applications = parts.indexOf(QStringLiteral("applications"));
    if (applications < 0 || applications == parts.size() - 1)
        return {};
    QString name = parts.mid(applications + 1).join(QLatin1Char('-'));
    // sizeof counts the closing null byte, so 9 - 1 = 8 characters go. The suffix test above
    // guarantees that they are ".desktop".
    name.chop(int(sizeof(".desktop")) - 1);
    // A file called just ".desktop" passes the suffix test but leaves no name.
    if (name.isEmpty())
        return {};
    return QLatin1String(kApplicationManagerPath) + escapeObjectPathElement(name);
}

QString Utils::getDesktopProgramPath(const QString &desktopFilePath)
{
    const QString program = splitExec(getDesktopExecInfo(desktopFilePath)).program;
    if (program.isEmpty())
        return {};
    // A relative path with a slash is refused, since its meaning would depend on the current
    // directory. cleanPath resolves ".." by text: "/opt/a/../b/run" becomes "/opt/b/run".
    if (program.contains(QLatin1Char('/')))
        return QDir::isAbsolutePath(program) && isRunnableFile(program) ? QDir::cleanPath(program) : QString();
    QString found = QStandardPaths::findExecutable(program, programDirs());
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(program);
    return found;
}

QString Utils::getHtmlDesktop()
{
    const ToolRunner::Result result = ToolRunner::run(
        Utils::ExternalTool::XdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    if (!result.succeeded())
        return {};
    const QStringList lines = QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    // Skipping empty parts keeps a line made of blanks only, hence the second test after trimming.
    const QString name = lines.first().trimmed();
    if (name.isEmpty())
        return {};
    // The user's own data folder comes before the system's, so a personal copy of the browser's
    // entry wins.
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dataDirs) {
        const QString candidate = dir + QLatin1String("/applications/") + name;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QString Utils::getPackageByFileName(const QString &filePath)
{
    const ToolRunner::Result result = ToolRunner::run(Utils::ExternalTool::Dpkg, {QStringLiteral("-S"), filePath});
    // dpkg exits with an error when no package owns the file, which ends here as an empty answer.
    if (!result.succeeded())
        return {};
    const QString firstLine = QString::fromUtf8(result.standardOutput).split(QLatin1Char('\n')).first();
    // dpkg prints "name: path" or "name:arch: path"; cutting at the first colon turns
    // "libfoo:amd64: /usr/lib/libfoo.so" into "libfoo".
    return firstLine.split(QLatin1Char(':')).first().trimmed();
}

