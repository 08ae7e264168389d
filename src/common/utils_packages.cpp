#include "common/csingleton.h"
#include "common/logging.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "common/utils_packages.h"
#include "dbus/dbusmessagestorer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <appstream.h>

#include <functional>
#include <optional>

namespace {

// The navigation's texts; written by one thread, read by others.
struct NavigationTexts
{
    QMutex mutex;
    QString tabId;
    QString templateId;
};

NavigationTexts &navigationTexts()
{
    static NavigationTexts texts;
    return texts;
}

// The AppStream pool lives from its first use to the end of the process.
struct AppStreamState
{
    QMutex mutex;
    AsPool *pool = nullptr;
    QString dataDir; // empty: the system's metadata
    bool desktopTaken = false;
    QString desktop;
};

AppStreamState &appStream()
{
    static AppStreamState instance;
    return instance;
}

// Reloads the metadata. An empty pool (no metadata installed) makes no
// entry compulsory: it launches nothing.
void reloadPoolLocked(AppStreamState &s)
{
    if (!s.pool) {
        s.pool = as_pool_new();
        if (!s.dataDir.isEmpty()) {
            as_pool_set_load_std_data_locations(s.pool, FALSE);
            as_pool_set_flags(s.pool, AS_POOL_FLAG_NONE);
            as_pool_add_extra_data_location(s.pool, QFile::encodeName(s.dataDir).constData(), AS_FORMAT_STYLE_CATALOG);
        }
    }
    GError *error = nullptr;
    if (!as_pool_load(s.pool, nullptr, &error)) {
        qCWarning(logMain()) << "AppStream metadata load incomplete:" << (error ? error->message : "");
        g_clear_error(&error);
    }
}

QString currentDesktopLocked(AppStreamState &s)
{
    if (!s.desktopTaken) {
        s.desktopTaken = true;
        s.desktop = qEnvironmentVariableIsSet("XDG_CURRENT_DESKTOP")
            ? qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':')).first()
            : QStringLiteral("TLX");
    }
    return s.desktop;
}

bool compulsoryLocked(AppStreamState &s, const QString &desktopFileName)
{
    const QString desktop = currentDesktopLocked(s);
    GPtrArray *found = as_pool_get_components_by_launchable(s.pool, AS_LAUNCHABLE_KIND_DESKTOP_ID,
                                                            desktopFileName.toUtf8().constData());
    if (!found)
        return false;
    bool compulsory = false;
    if (found->len > 0) {
        auto *component = static_cast<AsComponent *>(g_ptr_array_index(found, 0));
        compulsory = as_component_is_compulsory_for_desktop(component, desktop.toUtf8().constData());
    }
    g_ptr_array_unref(found);
    return compulsory;
}

// Desktop id to whether the first component that launches it is compulsory
// for the current desktop: the answers of compulsoryLocked for every id, in
// one walk over the pool.
using CompulsoryIndex = QHash<QString, bool>;

CompulsoryIndex compulsoryIndexLocked(AppStreamState &s)
{
    CompulsoryIndex index;
    const QByteArray desktop = currentDesktopLocked(s).toUtf8();
    GPtrArray *all = as_pool_get_components(s.pool);
    if (!all)
        return index;
    for (guint c = 0; c < all->len; ++c) {
        auto *component = static_cast<AsComponent *>(g_ptr_array_index(all, c));
        GPtrArray *launchables = as_component_get_launchables(component);
        for (guint l = 0; launchables && l < launchables->len; ++l) {
            auto *launchable = static_cast<AsLaunchable *>(g_ptr_array_index(launchables, l));
            if (as_launchable_get_kind(launchable) != AS_LAUNCHABLE_KIND_DESKTOP_ID)
                continue;
            GPtrArray *entries = as_launchable_get_entries(launchable);
            for (guint e = 0; entries && e < entries->len; ++e) {
                const QString id = QString::fromUtf8(static_cast<const char *>(g_ptr_array_index(entries, e)));
                if (!index.contains(id))
                    index.insert(id, as_component_is_compulsory_for_desktop(component, desktop.constData()));
            }
        }
    }
    g_ptr_array_unref(all);
    return index;
}

CompulsoryIndex loadCompulsoryIndex()
{
    AppStreamState &s = appStream();
    const QMutexLocker locker(&s.mutex);
    reloadPoolLocked(s);
    return compulsoryIndexLocked(s);
}

// What "qn-cli --json list" said: the array of installed items, or nothing
// (after a warning) when it failed.
struct QuillonList
{
    bool ok = false;
    QJsonArray items;
};

QuillonList readQuillonList()
{
    QuillonList list;
    const ToolRunner::Result result =
        ToolRunner::run(Utils::ExternalTool::QnCli, {QStringLiteral("--json"), QStringLiteral("list")});
    if (!result.succeeded()) {
        qCWarning(logMain()).noquote() << "qn-cli list error:"
                                       << (result.timedOut ? QStringLiteral("timed out")
                                                           : QString::fromUtf8(result.standardError));
        return list;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.standardOutput, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(logMain()).noquote() << "Parse qn-cli list output error:" << parseError.errorString()
                                       << QString::fromUtf8(result.standardOutput);
        return list;
    }
    list.ok = true;
    list.items = document.array();
    return list;
}

// The install time the list gives for the containerised package `packageKey`.
QDateTime quillonInstallTimeIn(const QuillonList &list, const QString &packageKey)
{
    if (!list.ok)
        return {};
    const QString name = Utils::ensurePackageName(packageKey);
    for (const QJsonValue &value : list.items) {
        const QJsonObject app = value.toObject();
        if (!value.isObject() || app.value(QLatin1String("kind")).toString() != QLatin1String("app")
            || app.value(QLatin1String("id")).toString() != name)
            continue;
        const qint64 seconds = app.value(QLatin1String("install_time")).toInteger(0);
        const QDateTime installed = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        if (!installed.isValid()) {
            qCWarning(logMain()).noquote() << "Invalid install time format for package:" << packageKey;
            return {};
        }
        return installed;
    }
    return {};
}

// Install time by installation mode; `quillonList` is asked only for a
// containerised package.
QDateTime installTimeOf(const QString &packageKey, const std::function<const QuillonList &()> &quillonList)
{
    switch (Utils::getPkgModeByPackageName(packageKey)) {
    case 1: {
        const QString listFile = Utils::dpkgListFileOf(Utils::ensurePackageName(packageKey));
        if (listFile.isEmpty())
            return {};
        const QDateTime born = QFileInfo(listFile).birthTime();
        return born.isValid() ? born : QDateTime();
    }
    case 2:
        return quillonInstallTimeIn(quillonList(), packageKey);
    default:
        return {};
    }
}

// What the list build reads of the state store at its start.
struct ListInputs
{
    QMap<QString, QString> sizes;
    QMap<QString, StoreService::_AppBriefInfo> onShelf;
    QMap<QString, QString> preInstalled;
    QStringList compulsoryIds;
};

void fillCommon(StoreService::_LocalAppBriefInfo &record, const QString &key, const ListInputs &inputs)
{
    record.package_name = key;
    record.uri = Utils::tabId() + QLatin1String("/apppkg/") + key;
    // 64 bits, as the store keeps it: a size past 2 GiB is still a size.
    bool ok = false;
    const qint64 size = inputs.sizes.value(key).toLongLong(&ok, 10);
    record.installedSize = ok ? size : 0;
}

StoreService::_LocalAppBriefInfo recordForEntry(const QString &key, const LocalAppInfo &info, const ListInputs &inputs)
{
    StoreService::_LocalAppBriefInfo record;
    fillCommon(record, key, inputs);
    record.brief_info = info.comment;
    record.name = info.displayName;
    record.iconName = info.icon;
    // Midnight of that day, local time; the general format parser costs more
    // than the rest of the entry.
    const QDate installed = QDate::fromString(info.installDate, Qt::ISODate);
    if (installed.isValid())
        record.installTime = QDateTime(installed, QTime(0, 0));
    record.desktopKey = key + QLatin1Char('[') + info.desktopFilePath + QLatin1Char(']');
    const auto shelf = inputs.onShelf.constFind(key);
    if (shelf != inputs.onShelf.constEnd()) {
        record.package_mode = shelf->package_mode;
        record.pkgInstallMode = shelf->pkgInstallMode;
    } else {
        record.package_mode = -1;
        record.pkgInstallMode = 0;
    }
    return record;
}

} // namespace

struct InstalledListBuild::Private
{
    class PackageLister;

    DBussMessageStorer *store = nullptr;
    ListInputs inputs;
    std::optional<CompulsoryIndex> compulsory; // loaded on first use
    std::optional<QuillonList> quillon;        // run on first use

    bool isCompulsory(const QString &desktopFileName)
    {
        if (!compulsory)
            compulsory = loadCompulsoryIndex();
        return compulsory->value(desktopFileName, false);
    }

    const QuillonList &quillonList()
    {
        if (!quillon)
            quillon = readQuillonList();
        return *quillon;
    }

    bool isBuiltIn(const QString &key, const QString &desktopPath)
    {
        if (inputs.preInstalled.contains(Utils::ensurePackageName(key)))
            return true;
        const QString fileName = QFileInfo(desktopPath).fileName();
        return isCompulsory(fileName) || inputs.compulsoryIds.contains(fileName);
    }

    StoreService::_LocalAppBriefInfo recordWithoutDesktop(const QString &key)
    {
        StoreService::_LocalAppBriefInfo record;
        fillCommon(record, key, inputs);
        const StoreService::_AppBriefInfo catalogue = inputs.onShelf.value(key);
        record.brief_info = catalogue.brief_info;
        record.name = catalogue.name;
        record.icon_url = catalogue.icon_url;
        record.desktopKey = key + QLatin1String("[]");
        record.package_mode = -1;
        record.pkgInstallMode = 0;
        if (!catalogue.package_name.isEmpty()) {
            record.package_mode = catalogue.package_mode;
            record.pkgInstallMode = catalogue.pkgInstallMode;
            record.installTime = installTimeOf(key, [this]() -> const QuillonList & { return quillonList(); });
        }
        return record;
    }
};

// The entries of one package that the lists show; the others are recorded
// in the store's not-shown map.
class InstalledListBuild::Private::PackageLister
{
public:
    PackageLister(const QString &key, InstalledListBuild::Private &build)
        : m_key(key), m_build(build)
    {
        m_hidden = build.store->getNoNeedToShowAppMap().value(key);
    }

    void addEntry(const QString &desktopPath, bool hideBuiltIn, bool keepOnShelf)
    {
        const ListInputs &inputs = m_build.inputs;
        const LocalAppInfo info = Utils::getDesktopFileInfo(desktopPath);
        if (!info.needToShow) {
            if (hideBuiltIn && m_build.isBuiltIn(m_key, desktopPath))
                return;
            recordHidden(recordForEntry(m_key, info, inputs));
            return;
        }
        if (hideBuiltIn && m_build.isBuiltIn(m_key, desktopPath) && !(keepOnShelf && inputs.onShelf.contains(m_key)))
            return;
        const StoreService::_LocalAppBriefInfo record = recordForEntry(m_key, info, inputs);
        const QString command = Utils::getCurrentExecInfo(info.execLine);
        if (command.isEmpty()) {
            recordHidden(record);
            return;
        }
        // The first package that offers a command claims it.
        if (m_build.store->addExecInfoMapItem(command, m_key) && !m_shown.contains(record))
            m_shown.append(record);
    }

    const QList<StoreService::_LocalAppBriefInfo> &shown() const { return m_shown; }

private:
    void recordHidden(const StoreService::_LocalAppBriefInfo &record)
    {
        if (!m_hidden.contains(record))
            m_hidden.append(record);
        m_build.store->addNoNeedToShowAppMapItem(m_key, m_hidden);
    }

    const QString m_key;
    InstalledListBuild::Private &m_build;
    QList<StoreService::_LocalAppBriefInfo> m_shown;
    QList<StoreService::_LocalAppBriefInfo> m_hidden;
};

InstalledListBuild::InstalledListBuild()
    : d(std::make_unique<Private>())
{
    d->store = CSingleton<DBussMessageStorer>::getInstace();
    if (!d->store)
        return;
    d->inputs.sizes = d->store->getLocalPackgeSizeMap();
    d->inputs.onShelf = d->store->getOnTheShelvesAppMap();
    d->inputs.preInstalled = d->store->getPreInstalledAppPackgeMap();
    d->inputs.compulsoryIds = d->store->getCompulsoryAppIdList();
}

InstalledListBuild::~InstalledListBuild() = default;

void InstalledListBuild::setOnShelfRecord(const QString &key, const StoreService::_AppBriefInfo &record)
{
    d->inputs.onShelf.insert(key, record);
}

QMap<QString, QList<StoreService::_LocalAppBriefInfo>>
InstalledListBuild::needToShow(QMap<QString, QStringList> &packageDesktops, bool hideBuiltIn, bool withoutDesktop,
                               bool keepOnShelf)
{
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> result;
    if (!d->store)
        return result;
    for (auto it = packageDesktops.constBegin(); it != packageDesktops.constEnd(); ++it) {
        const QString &key = it.key();
        const QStringList &desktops = it.value();
        if (desktops.isEmpty()) {
            if (!withoutDesktop)
                continue;
            if (hideBuiltIn && d->inputs.preInstalled.contains(Utils::ensurePackageName(key)))
                continue;
            result.insert(key, {d->recordWithoutDesktop(key)});
            continue;
        }
        Private::PackageLister lister(key, *d);
        for (const QString &desktop : desktops)
            lister.addEntry(desktop, hideBuiltIn, keepOnShelf);
        if (!lister.shown().isEmpty())
            result.insert(key, lister.shown());
    }
    return result;
}

QMap<QString, QList<StoreService::_LocalAppBriefInfo>>
Utils::getNeedtoShowAppPackageNameList(QMap<QString, QStringList> &packageDesktops, bool hideBuiltIn,
                                       bool withoutDesktop, bool keepOnShelf)
{
    return InstalledListBuild().needToShow(packageDesktops, hideBuiltIn, withoutDesktop, keepOnShelf);
}

QString Utils::tabId()
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    return texts.tabId;
}

void Utils::setTabId(const QString &address)
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    texts.tabId = address;
}

QString Utils::templateId()
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    return texts.templateId;
}

void Utils::setTemplateId(const QString &id)
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    texts.templateId = id;
}

QString Utils::dpkgListFileOf(const QString &packageName)
{
    if (packageName.isEmpty())
        return {};
    const QDir dir(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDpkgInfoDir)));
    if (!dir.exists())
        return {};
    // Exactly the package's own list, with or without its architecture;
    // "foo.bar.list" belongs to another package.
    const QRegularExpression pattern(
        QStringLiteral("^%1(:[^.:/]+)?\\.list$").arg(QRegularExpression::escape(packageName)),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        if (pattern.match(file).hasMatch())
            return dir.filePath(file);
    }
    return {};
}

QDateTime Utils::getPackageInstallTime(const QString &packageKey)
{
    std::optional<QuillonList> quillon;
    return installTimeOf(packageKey, [&quillon]() -> const QuillonList & {
        if (!quillon)
            quillon = readQuillonList();
        return *quillon;
    });
}

QString Utils::ensurePackageName(const QString &packageKey)
{
    const int colon = packageKey.indexOf(QLatin1Char(':'));
    return colon < 0 ? packageKey : packageKey.left(colon);
}

int Utils::getPkgModeByPackageName(const QString &packageKey)
{
    const int colon = packageKey.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return 1;
    bool ok = false;
    const int mode = packageKey.mid(colon + 1).toInt(&ok, 10);
    return ok ? mode : 0;
}

bool Utils::appIsCompolsoryForDesktop(const QString &desktopFileName)
{
    AppStreamState &s = appStream();
    const QMutexLocker locker(&s.mutex);
    reloadPoolLocked(s);
    return compulsoryLocked(s, desktopFileName);
}

void Utils::setAppStreamDataDir(const QString &dir)
{
    AppStreamState &s = appStream();
    const QMutexLocker locker(&s.mutex);
    s.dataDir = dir;
    // The next use builds a pool for the new source.
    if (s.pool) {
        g_object_unref(s.pool);
        s.pool = nullptr;
    }
}
