/*
 * Turns package keys and their desktop files into the records of the installed-application lists.
 * The constructor copies the store's maps into ListInputs, and needToShow then walks the packages:
 * a PackageLister judges each desktop file of a package, while a package without any can get a
 * record from its catalogue data. Both ways build on those copies and on the two answers loaded on
 * demand, which later questions of the same build reuse. Hidden entries and command claims go
 * straight to the store. A replacement on-shelf record has to be set before the question that
 * should use it.
 */
#include "dbus/installedlistbuild.h"

#include "common/csingleton.h"
#include "common/packagefacts.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/utils_daemonlink.h"

#include <QFileInfo>

#include <optional>

namespace {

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
    // A key without a size entry gives an empty text, which fails to convert just as a malformed
    // one does, so both end as 0.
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
    // An empty or malformed date leaves installTime as the record was constructed; "2024-03-05"
    // becomes that day at 00:00.
    if (installed.isValid())
        record.installTime = QDateTime(installed, QTime(0, 0));
    // The path in brackets tells several entries of one package apart: key "foo" with
    // "/a/foo.desktop" gives "foo[/a/foo.desktop]".
    record.desktopKey = key + QLatin1Char('[') + info.desktopFilePath + QLatin1Char(']');
    const auto shelf = inputs.onShelf.constFind(key);
    if (shelf != inputs.onShelf.constEnd()) {
        record.package_mode = shelf->package_mode;
        record.pkgInstallMode = shelf->pkgInstallMode;
    } else {
        // -1 marks a package that has no on-shelf record.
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
    std::optional<PackageFacts::CompulsoryIndex> compulsory; // loaded on first use
    std::optional<PackageFacts::QuillonList> quillon;       // run on first use

    bool isCompulsory(const QString &desktopFileName)
    {
        // The optional, not its content, says whether the index was loaded, so an empty index is
        // not fetched again.
        if (!compulsory)
            compulsory = PackageFacts::compulsoryIndex();
        return compulsory->value(desktopFileName, false);
    }

    const PackageFacts::QuillonList &quillonList()
    {
        if (!quillon)
            quillon = PackageFacts::readQuillonList();
        return *quillon;
    }

    // The pre-installed test goes by package name and comes first, because it is a plain map
    // lookup; the compulsory tests go by file name ("foo.desktop" of "/a/foo.desktop") and may
    // have to load the AppStream index.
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
        // A key that is not on the shelf gives a default record: name, description and icon stay
        // empty, and the empty package_name below keeps the mode at -1.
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
            // Handing over a function instead of the list means that qn-cli runs only if
            // installTimeOf asks for it.
            record.installTime =
                PackageFacts::installTimeOf(key, [this]() -> const PackageFacts::QuillonList & { return quillonList(); });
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
        // recordHidden hands the store the whole list, so it has to begin with what the store
        // already holds for this package.
        m_hidden = build.store->getNoNeedToShowAppMap().value(key);
    }

    // A built-in entry hidden by its own desktop file is dropped without a trace when hideBuiltIn
    // is set; keepOnShelf rescues only entries that want to be shown. With both flags set and the
    // package on the shelf, a visible built-in entry goes on to the command test, while a hidden
    // one is still dropped.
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
        // Without a command there is nothing to claim in the exec-info map, so the entry counts as
        // not shown although its desktop file asks to be shown.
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
        // The same entry comes up again in later builds; this test keeps the stored list from
        // growing each time.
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
    // Without a store the inputs stay empty, and needToShow answers with an empty map before it
    // uses them.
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
    // Only this build's copy changes; the store keeps its own record.
    d->inputs.onShelf.insert(key, record);
}

QMap<QString, QList<StoreService::_LocalAppBriefInfo>>
InstalledListBuild::needToShow(QMap<QString, QStringList> &packageDesktops, bool hideBuiltIn, bool withoutDesktop,
                               bool keepOnShelf)
{
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> result;
    if (!d->store)
        return result;
    // The ascending key order also settles shared commands: if "a" and "b" both offer an unclaimed
    // command, "a" gets it, and "b" is missing from the result unless it has another entry to
    // list.
    for (auto it = packageDesktops.constBegin(); it != packageDesktops.constEnd(); ++it) {
        const QString &key = it.key();
        const QStringList &desktops = it.value();
        if (desktops.isEmpty()) {
            if (!withoutDesktop)
                continue;
            // There is no desktop file name to compare here, so only the pre-installed names count
            // as built-in, and keepOnShelf has no say.
            if (hideBuiltIn && d->inputs.preInstalled.contains(Utils::ensurePackageName(key)))
                continue;
            result.insert(key, {d->recordWithoutDesktop(key)});
            continue;
        }
        Private::PackageLister lister(key, *d);
        for (const QString &desktop : desktops)
            lister.addEntry(desktop, hideBuiltIn, keepOnShelf);
        // A package whose entries were all hidden or lost their claims gets no key at all, rather
        // than an empty list.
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

