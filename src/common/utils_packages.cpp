#include "common/csingleton.h"
#include "common/logging.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <appstream.h>

QString Utils::tabId;
QString Utils::templateId;

namespace {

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

// Reloads the metadata; true when the pool then holds any component.
bool reloadPoolLocked(AppStreamState &s)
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
    GPtrArray *all = as_pool_get_components(s.pool);
    const bool any = all && all->len > 0;
    if (all)
        g_ptr_array_unref(all);
    return any;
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

// The compulsory test of one list build: the metadata is loaded once, when
// the first entry reaches the test, and kept for the rest of the build.
class CompulsoryLookup
{
public:
    bool isCompulsory(const QString &desktopFileName)
    {
        AppStreamState &s = appStream();
        const QMutexLocker locker(&s.mutex);
        if (!m_loaded) {
            m_hasData = reloadPoolLocked(s);
            m_loaded = true;
        }
        return m_hasData && compulsoryLocked(s, desktopFileName);
    }

private:
    bool m_loaded = false;
    bool m_hasData = false;
};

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
    record.uri = Utils::tabId + QLatin1String("/apppkg/") + key;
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
    if (!info.installDate.isEmpty())
        record.installTime = QDateTime::fromString(info.installDate, QStringLiteral("yyyy-MM-dd"));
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

StoreService::_LocalAppBriefInfo recordWithoutDesktop(const QString &key, const ListInputs &inputs,
                                                      DBussMessageStorer *store)
{
    StoreService::_LocalAppBriefInfo record;
    fillCommon(record, key, inputs);
    const StoreService::_AppBriefInfo catalogue = store->getTargetOnTheShelvesAppInfo(key);
    record.brief_info = catalogue.brief_info;
    record.name = catalogue.name;
    record.icon_url = catalogue.icon_url;
    record.desktopKey = key + QLatin1String("[]");
    record.package_mode = -1;
    record.pkgInstallMode = 0;
    if (!catalogue.package_name.isEmpty()) {
        record.package_mode = catalogue.package_mode;
        record.pkgInstallMode = catalogue.pkgInstallMode;
        record.installTime = Utils::getPackageInstallTime(key);
    }
    return record;
}

// The entries of one package that the lists show; the others are recorded
// in the store's not-shown map.
class PackageLister
{
public:
    PackageLister(const QString &key, const ListInputs &inputs, DBussMessageStorer *store, CompulsoryLookup &compulsory)
        : m_key(key), m_inputs(inputs), m_store(store), m_compulsory(compulsory)
    {
        m_hidden = store->getNoNeedToShowAppMap().value(key);
    }

    void addEntry(const QString &desktopPath, bool hideBuiltIn, bool keepOnShelf)
    {
        const LocalAppInfo info = Utils::getDesktopFileInfo(desktopPath);
        if (!info.needToShow) {
            if (hideBuiltIn && isBuiltIn(desktopPath))
                return;
            recordHidden(recordForEntry(m_key, info, m_inputs));
            return;
        }
        if (hideBuiltIn && isBuiltIn(desktopPath) && !(keepOnShelf && m_inputs.onShelf.contains(m_key)))
            return;
        const StoreService::_LocalAppBriefInfo record = recordForEntry(m_key, info, m_inputs);
        const QString command = Utils::getCurrentExecInfo(info.execLine);
        if (command.isEmpty()) {
            recordHidden(record);
            return;
        }
        // The first package that offers a command claims it.
        if (m_store->addExecInfoMapItem(command, m_key) && !m_shown.contains(record))
            m_shown.append(record);
    }

    const QList<StoreService::_LocalAppBriefInfo> &shown() const { return m_shown; }

private:
    bool isBuiltIn(const QString &desktopPath)
    {
        if (m_inputs.preInstalled.contains(Utils::ensurePackageName(m_key)))
            return true;
        const QString fileName = QFileInfo(desktopPath).fileName();
        return m_compulsory.isCompulsory(fileName) || m_inputs.compulsoryIds.contains(fileName);
    }

    void recordHidden(const StoreService::_LocalAppBriefInfo &record)
    {
        if (!m_hidden.contains(record))
            m_hidden.append(record);
        m_store->addNoNeedToShowAppMapItem(m_key, m_hidden);
    }

    const QString m_key;
    const ListInputs &m_inputs;
    DBussMessageStorer *m_store;
    CompulsoryLookup &m_compulsory;
    QList<StoreService::_LocalAppBriefInfo> m_shown;
    QList<StoreService::_LocalAppBriefInfo> m_hidden;
};

QDateTime quillonInstallTime(const QString &packageKey)
{
    const ToolRunner::Result result =
        ToolRunner::run(Utils::ExternalTool::QnCli, {QStringLiteral("--json"), QStringLiteral("list")});
    if (!result.succeeded()) {
        qCWarning(logMain()).noquote() << "qn-cli list error:"
                                       << (result.timedOut ? QStringLiteral("timed out")
                                                           : QString::fromUtf8(result.standardError));
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.standardOutput, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(logMain()).noquote() << "Parse qn-cli list output error:" << parseError.errorString()
                                       << QString::fromUtf8(result.standardOutput);
        return {};
    }
    const QString name = Utils::ensurePackageName(packageKey);
    const QJsonArray apps = document.array();
    for (const QJsonValue &value : apps) {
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

} // namespace

QMap<QString, QList<StoreService::_LocalAppBriefInfo>>
Utils::getNeedtoShowAppPackageNameList(QMap<QString, QStringList> &packageDesktops, bool hideBuiltIn,
                                       bool withoutDesktop, bool keepOnShelf)
{
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> result;
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    if (!store)
        return result;
    ListInputs inputs;
    inputs.sizes = store->getLocalPackgeSizeMap();
    inputs.onShelf = store->getOnTheShelvesAppMap();
    inputs.preInstalled = store->getPreInstalledAppPackgeMap();
    inputs.compulsoryIds = store->getCompulsoryAppIdList();
    CompulsoryLookup compulsory;

    for (auto it = packageDesktops.constBegin(); it != packageDesktops.constEnd(); ++it) {
        const QString &key = it.key();
        const QStringList &desktops = it.value();
        if (desktops.isEmpty()) {
            if (!withoutDesktop)
                continue;
            if (hideBuiltIn && inputs.preInstalled.contains(ensurePackageName(key)))
                continue;
            result.insert(key, {recordWithoutDesktop(key, inputs, store)});
            continue;
        }
        PackageLister lister(key, inputs, store, compulsory);
        for (const QString &desktop : desktops)
            lister.addEntry(desktop, hideBuiltIn, keepOnShelf);
        if (!lister.shown().isEmpty())
            result.insert(key, lister.shown());
    }
    return result;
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
    switch (getPkgModeByPackageName(packageKey)) {
    case 1: {
        const QString listFile = dpkgListFileOf(ensurePackageName(packageKey));
        if (listFile.isEmpty())
            return {};
        const QDateTime born = QFileInfo(listFile).birthTime();
        return born.isValid() ? born : QDateTime();
    }
    case 2:
        return quillonInstallTime(packageKey);
    default:
        return {};
    }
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
    if (!reloadPoolLocked(s))
        return false;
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
