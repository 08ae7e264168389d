// The one place that reads AppStream. libappstream and the forty-odd
// libraries it brings are opened on the first question, so that a start
// which never asks (a second start handing over its link, --version) does
// not load them. Only the types and constants of its headers are used here;
// nothing links it.

#include "common/logging.h"
#include "common/packagefacts.h"
#include "common/systempaths.h"
#include "common/utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <appstream.h>

#include <algorithm>

#include <dlfcn.h>
#include <sys/stat.h>

using PackageFacts::CompulsoryIndex;

namespace {

// The functions of libappstream the index needs.
struct AppStreamLibrary
{
    decltype(&as_pool_new) poolNew = nullptr;
    decltype(&as_pool_set_load_std_data_locations) setLoadStdDataLocations = nullptr;
    decltype(&as_pool_set_flags) setFlags = nullptr;
    decltype(&as_pool_add_flags) addFlags = nullptr;
    decltype(&as_pool_remove_flags) removeFlags = nullptr;
    decltype(&as_pool_add_extra_data_location) addExtraDataLocation = nullptr;
    decltype(&as_pool_load) load = nullptr;
    decltype(&as_pool_get_components) components = nullptr;
    decltype(&as_component_get_launchables) launchables = nullptr;
    decltype(&as_launchable_get_kind) launchableKind = nullptr;
    decltype(&as_launchable_get_entries) launchableEntries = nullptr;
    decltype(&as_component_is_compulsory_for_desktop) isCompulsoryForDesktop = nullptr;
};

template <typename Function>
bool lookUp(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// Opens `file` (never closed: the pool lives to the end of the process).
// Empty when it or one of the functions is missing; `why` says which.
bool openLibrary(const QByteArray &file, AppStreamLibrary &library, QString &why)
{
    void *handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = QString::fromLocal8Bit(dlerror());
        return false;
    }
    AppStreamLibrary found;
    const bool complete = lookUp(handle, "as_pool_new", found.poolNew)
        && lookUp(handle, "as_pool_set_load_std_data_locations", found.setLoadStdDataLocations)
        && lookUp(handle, "as_pool_set_flags", found.setFlags) && lookUp(handle, "as_pool_add_flags", found.addFlags)
        && lookUp(handle, "as_pool_remove_flags", found.removeFlags)
        && lookUp(handle, "as_pool_add_extra_data_location", found.addExtraDataLocation)
        && lookUp(handle, "as_pool_load", found.load) && lookUp(handle, "as_pool_get_components", found.components)
        && lookUp(handle, "as_component_get_launchables", found.launchables)
        && lookUp(handle, "as_launchable_get_kind", found.launchableKind)
        && lookUp(handle, "as_launchable_get_entries", found.launchableEntries)
        && lookUp(handle, "as_component_is_compulsory_for_desktop", found.isCompulsoryForDesktop);
    if (!complete) {
        why = QString::fromLocal8Bit(dlerror());
        return false;
    }
    library = found;
    return true;
}

// What the metadata folders look like: a line per folder and per file with
// its identity, size and times, and the seconds in which they last changed.
struct Stamp
{
    QByteArray folders;
    QByteArray files;
    QList<qint64> changedSeconds;
};

// `path` and what lies up to `depth` levels below it. Any change that a
// package tool, an update of the catalogue or a rewrite in place makes shows.
void stampPath(Stamp &stamp, const QString &path, int depth)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(native.constData(), &info) != 0) {
        stamp.folders += native + " -\n";
        return;
    }
    const bool folder = S_ISDIR(info.st_mode);
    (folder ? stamp.folders : stamp.files) +=
        native + ' ' + QByteArray::number(qulonglong(info.st_ino)) + ' ' + QByteArray::number(qlonglong(info.st_size))
        + ' ' + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qlonglong(info.st_ctim.tv_sec))
        + '.' + QByteArray::number(qlonglong(info.st_ctim.tv_nsec)) + '\n';
    stamp.changedSeconds.append(qint64(info.st_ctim.tv_sec));
    if (depth <= 0 || !folder)
        return;
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        stampPath(stamp, path + QLatin1Char('/') + name, depth - 1);
}

// A catalogue folder: itself and its xml and yaml folders with their files
// (not its icons, nor the cache AppStream writes beside them).
void stampCatalogue(Stamp &stamp, const QString &root)
{
    stampPath(stamp, root, 0);
    stampPath(stamp, root + QStringLiteral("/xml"), 1);
    stampPath(stamp, root + QStringLiteral("/yaml"), 1);
}

// The metadata folders the pool reads, as they are now.
Stamp metadataStamp(const QString &dataDir)
{
    Stamp stamp;
    if (!dataDir.isEmpty()) {
        stampCatalogue(stamp, dataDir);
        return stamp;
    }
    for (const char *root : SystemPaths::kAppStreamCatalogueDirs)
        stampCatalogue(stamp, QString::fromLatin1(root));
    stampPath(stamp, QString::fromLatin1(SystemPaths::kAppStreamMetainfoDir), 1);
    // <remote>/<arch>/active/<files>
    stampPath(stamp, QString::fromLatin1(SystemPaths::kFlatpakAppStreamDir), 4);
    stampPath(stamp, QDir::home().filePath(QString::fromLatin1(SystemPaths::kUserFlatpakAppStreamDir)), 4);
    return stamp;
}

struct IndexState
{
    // What callers set; never held while AppStream reads.
    QMutex settingsMutex;
    QString dataDir; // empty: the system's metadata
    QByteArray libraryFile = WARELOFT_APPSTREAM_LIBRARY;

    // One load at a time; everything below is used only under it.
    QMutex loadMutex;
    QByteArray openedFile; // the library file the fields below came from
    bool libraryTried = false;
    bool libraryOpen = false;
    AppStreamLibrary library;
    AsPool *pool = nullptr;
    QString poolDir;
    bool desktopTaken = false;
    QByteArray desktop;
    bool loaded = false;
    Stamp stamp;
    // The seconds the last load ran in.
    qint64 loadStarted = 0;
    qint64 loadEnded = 0;
    CompulsoryIndex index;
};

// Lives to the very end: a list build may still be reading while the
// process ends.
IndexState &state()
{
    static IndexState *instance = new IndexState;
    return *instance;
}

QByteArray currentDesktopLocked(IndexState &s)
{
    if (!s.desktopTaken) {
        s.desktopTaken = true;
        s.desktop = qEnvironmentVariableIsSet("XDG_CURRENT_DESKTOP")
            ? qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).first().toUtf8()
            : QByteArrayLiteral("TLX");
    }
    return s.desktop;
}

void dropPoolLocked(IndexState &s)
{
    if (s.pool)
        g_object_unref(s.pool);
    s.pool = nullptr;
    s.loaded = false;
    s.index.clear();
}

// The library is looked for once per file; when it is missing nothing is
// compulsory, and that is said once.
bool libraryReadyLocked(IndexState &s, const QByteArray &file)
{
    if (s.openedFile != file) {
        dropPoolLocked(s);
        s.openedFile = file;
        s.libraryTried = false;
        s.libraryOpen = false;
    }
    if (!s.libraryTried) {
        s.libraryTried = true;
        QString why;
        s.libraryOpen = openLibrary(file, s.library, why);
        if (!s.libraryOpen)
            qCWarning(logMain()).noquote() << "AppStream library" << QString::fromLocal8Bit(file)
                                           << "unavailable, no application counts as compulsory:" << why;
    }
    return s.libraryOpen;
}

// Loads the metadata into the pool (made on the first load) and indexes
// every desktop id of its components: the first component that launches an
// id decides. An empty pool (no metadata installed) makes nothing compulsory.
// `fresh`: past AppStream's own cache.
CompulsoryIndex loadIndexLocked(IndexState &s, const QString &dataDir, bool fresh)
{
    const AppStreamLibrary &as = s.library;
    if (!s.pool) {
        s.pool = as.poolNew();
        if (!dataDir.isEmpty()) {
            as.setLoadStdDataLocations(s.pool, FALSE);
            as.setFlags(s.pool, AS_POOL_FLAG_NONE);
            as.addExtraDataLocation(s.pool, QFile::encodeName(dataDir).constData(), AS_FORMAT_STYLE_CATALOG);
        }
    }
    if (fresh)
        as.addFlags(s.pool, AS_POOL_FLAG_IGNORE_CACHE_AGE);
    GError *error = nullptr;
    if (!as.load(s.pool, nullptr, &error)) {
        qCWarning(logMain()) << "AppStream metadata load incomplete:" << (error ? error->message : "");
        g_clear_error(&error);
    }
    if (fresh)
        as.removeFlags(s.pool, AS_POOL_FLAG_IGNORE_CACHE_AGE);

    CompulsoryIndex index;
    const QByteArray desktop = currentDesktopLocked(s);
    GPtrArray *all = as.components(s.pool);
    if (!all)
        return index;
    for (guint c = 0; c < all->len; ++c) {
        auto *component = static_cast<AsComponent *>(g_ptr_array_index(all, c));
        GPtrArray *launchables = as.launchables(component);
        for (guint l = 0; launchables && l < launchables->len; ++l) {
            auto *launchable = static_cast<AsLaunchable *>(g_ptr_array_index(launchables, l));
            if (as.launchableKind(launchable) != AS_LAUNCHABLE_KIND_DESKTOP_ID)
                continue;
            GPtrArray *entries = as.launchableEntries(launchable);
            for (guint e = 0; entries && e < entries->len; ++e) {
                const QString id = QString::fromUtf8(static_cast<const char *>(g_ptr_array_index(entries, e)));
                if (!index.contains(id))
                    index.insert(id, as.isCompulsoryForDesktop(component, desktop.constData()));
            }
        }
    }
    g_ptr_array_unref(all);
    return index;
}

} // namespace

CompulsoryIndex PackageFacts::compulsoryIndex()
{
    IndexState &s = state();
    QString dataDir;
    QByteArray libraryFile;
    {
        const QMutexLocker settings(&s.settingsMutex);
        dataDir = s.dataDir;
        libraryFile = s.libraryFile;
    }
    const QMutexLocker locker(&s.loadMutex);
    if (!libraryReadyLocked(s, libraryFile))
        return {};
    if (s.poolDir != dataDir) {
        dropPoolLocked(s);
        s.poolDir = dataDir;
    }
    // Taken before the load: a change made while it reads shows next time.
    Stamp stamp = metadataStamp(dataDir);
    const bool foldersChanged = stamp.folders != s.stamp.folders;
    if (s.loaded && !foldersChanged && stamp.files == s.stamp.files)
        return s.index;
    // AppStream's cache takes its folders for unchanged unless one of them
    // changed in a later second than the cache was written: a file rewritten
    // in place, or a change within the seconds of the last load (and the
    // file clock's lag), goes past the cache.
    const bool fresh = s.loaded
        && (!foldersChanged
            || std::any_of(stamp.changedSeconds.cbegin(), stamp.changedSeconds.cend(), [&s](qint64 second) {
                   return second >= s.loadStarted - 1 && second <= s.loadEnded;
               }));
    s.loadStarted = QDateTime::currentSecsSinceEpoch();
    s.index = loadIndexLocked(s, dataDir, fresh);
    s.loadEnded = QDateTime::currentSecsSinceEpoch();
    s.stamp = std::move(stamp);
    s.loaded = true;
    return s.index;
}

void PackageFacts::setAppStreamLibrary(const QByteArray &file)
{
    IndexState &s = state();
    const QMutexLocker settings(&s.settingsMutex);
    s.libraryFile = file.isEmpty() ? QByteArrayLiteral(WARELOFT_APPSTREAM_LIBRARY) : file;
}

bool Utils::appIsCompolsoryForDesktop(const QString &desktopFileName)
{
    return PackageFacts::compulsoryIndex().value(desktopFileName, false);
}

void Utils::setAppStreamDataDir(const QString &dir)
{
    IndexState &s = state();
    const QMutexLocker settings(&s.settingsMutex);
    s.dataDir = dir;
}
