#include "common/logging.h"
#include "common/logtext.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "common/packagefacts.h"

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

using PackageFacts::CompulsoryIndex;
using PackageFacts::QuillonList;

// The answers of compulsoryLocked for every id, in one walk over the pool.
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

} // namespace

CompulsoryIndex PackageFacts::loadCompulsoryIndex()
{
    AppStreamState &s = appStream();
    const QMutexLocker locker(&s.mutex);
    reloadPoolLocked(s);
    return compulsoryIndexLocked(s);
}

QuillonList PackageFacts::readQuillonList()
{
    QuillonList list;
    const ToolRunner::Result result =
        ToolRunner::run(Utils::ExternalTool::QnCli, {QStringLiteral("--json"), QStringLiteral("list")});
    if (!result.succeeded()) {
        qCWarning(logMain()).noquote() << "qn-cli list error:"
                                       << (result.timedOut ? QStringLiteral("timed out")
                                                           : LogText::cut(result.standardError));
        return list;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.standardOutput, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(logMain()).noquote() << "Parse qn-cli list output error:" << parseError.errorString()
                                       << LogText::cut(result.standardOutput);
        return list;
    }
    list.ok = true;
    list.items = document.array();
    return list;
}

namespace {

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

} // namespace

QDateTime PackageFacts::installTimeOf(const QString &packageKey,
                                      const std::function<const QuillonList &()> &quillonList)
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
    return PackageFacts::installTimeOf(packageKey, [&quillon]() -> const QuillonList & {
        if (!quillon)
            quillon = PackageFacts::readQuillonList();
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
