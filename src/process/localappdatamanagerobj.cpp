/*
 * Keeps the installed applications filed by install date and hands them out as lists in date or
 * name order. A full read starts two jobs, and once both have ended a rebuild reads the store
 * through ListBuildThread and files its result here; a catalogue change starts such a rebuild
 * alone. Install and removal notices change the same two maps directly. Because a notice can be
 * newer than what a running rebuild has read, packages changed meanwhile are remembered and left
 * out of its filing, and a generation number discards a rebuild that a later one has overtaken.
 */
#include "process/localappdatamanagerobj.h"

#include "common/logging.h"
#include "common/ownpackage.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/installedlistbuild.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "dbus/listbuildthread.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

using LocalApp = StoreService::_LocalAppBriefInfo;

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

// The name order of compareLocalAppBriefInfoByName under `collator`.
QCollator nameCollator()
{
    QCollator chinese{QLocale(QLocale::Chinese)};
    // Digits compare as numbers: "Tool 2" comes before "Tool 10", where a plain character
    // comparison would put "Tool 10" first.
    chinese.setNumericMode(true);
    return chinese;
}

bool goesBefore(const QCollator &collator, const LocalApp &a, const LocalApp &b)
{
    const int order = collator.compare(a.name, b.name);
    if (order != 0)
        return order < 0;
    // Equal names are ordered by package, so applications of the same name from different packages
    // do not change places from one sort to the next.
    return a.package_name < b.package_name;
}

void sortByName(QList<LocalApp> &list, const QCollator &collator)
{
    std::sort(list.begin(), list.end(),
              [&collator](const LocalApp &a, const LocalApp &b) { return goesBefore(collator, a, b); });
}

// Keeps the order of first appearance and drops empty and repeated paths: "", a, a, b gives a, b.
// readRebuild() compares the result with the package's own path list, order included.
QStringList hiddenDesktopPaths(const QList<LocalApp> &hidden)
{
    QStringList paths;
    for (const LocalApp &entry : hidden) {
        const QString path = entry.desktopFilePath();
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

} // namespace

LocalAppDataManagerObj::LocalAppDataManagerObj(QObject *parent)
    : QObject(parent)
{
    initConnections();
}

LocalAppDataManagerObj::~LocalAppDataManagerObj()
{
    CSingleton<LocalAppDataManagerObj>::forget(this);
}

void LocalAppDataManagerObj::initConnections()
{
    // onOnTheShelvesJobEnded() emits this signal itself, so the end of the shelf job reaches the
    // slot through the hub.
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getLocalOnTheShelvesThreadFinish, this,
            &LocalAppDataManagerObj::slotGetAllOnTheShelvesAppFinish);
    DbusSignalReceiverSig *receiver = hub();
    if (!receiver)
        return;
    connect(receiver, &DbusSignalReceiverSig::onTheShelvesAppInfoChanged, this,
            &LocalAppDataManagerObj::slotOnTheShelfAppsInfoChanged);
    connect(receiver, &DbusSignalReceiverSig::removeSuccess, this, &LocalAppDataManagerObj::slotRemoveFinished);
    connect(receiver, &DbusSignalReceiverSig::appManagerCardItemUpdate, this,
            &LocalAppDataManagerObj::slotInstallFinished);
}

// Full read.

void LocalAppDataManagerObj::getAllLocalAppData()
{
    // InstalledJobEnded lasts until the rebuild is filed, so a second request during the jobs or
    // the rebuild is dropped, not queued.
    if (m_status == Reading || m_status == InstalledJobEnded) {
        qCDebug(logMain()) << "LocalAppDataManager::getAllLocalAppData is running";
        return;
    }
    qCInfo(logMain()) << "LocalAppDataManager::getAllLocalAppData start";
    // Emptied at once, not when the result arrives. Notices that come in during the jobs file into
    // the empty maps, and the rebuild adds to them.
    m_installTimeAppMap.clear();
    m_packageInstallTimeMap.clear();
    m_status = Reading;
    // A rebuild under way read the store before this read.
    ++m_rebuildGeneration;
    // The overtaken rebuild's callback returns before it would clear this flag, so it has to be
    // cleared here.
    m_rebuilding = false;

    qCDebug(logMain()) << "Preload .built-in-apps and compulsory appids";
    store()->loadPreInstalledAppList();
    store()->loadCompulsoryAppIdList();

    SignalManagerSingleton *manager = SignalManagerSingleton::getInstance();
    qCDebug(logMain()) << "GetAllInstalledApp thread start";
    // Stays false until the rebuild's callback sets it; that callback gives the finish signals
    // only while it is false.
    manager->setMainwindowGetLocalPackageThreadFinish(false);
    // The job has no parent, so its finish handler must free it. deleteLater() is used because the
    // handler runs on a signal of the job itself.
    auto *installedJob = new DbusMessageThread(InstalledPackagesJob, QStringList(), nullptr);
    connect(installedJob, &DbusMessageThread::finish, this, [this, installedJob]() {
        installedJob->deleteLater();
        onInstalledPackagesJobEnded();
    });

    qCDebug(logMain()) << "GetLocalOnTheShelvesAppInfo thread start";
    // Must be cleared for each read: slotGetAllLocalAppFinish() takes a true value as the end of
    // the shelf job, and one left from an earlier read would start the rebuild too early.
    manager->setIsMainWindowgetLocalOnTheShelvesThreadFinish(false);
    auto *shelfJob = new DbusMessageThread(OnTheShelvesAppsJob, QStringList(), nullptr);
    connect(shelfJob, &DbusMessageThread::finish, this, [this, shelfJob]() {
        shelfJob->deleteLater();
        onOnTheShelvesJobEnded();
    });
}

void LocalAppDataManagerObj::onInstalledPackagesJobEnded()
{
    if (Utils::getBAppIsFinished())
        return;
    slotGetAllLocalAppFinish();
}

void LocalAppDataManagerObj::onOnTheShelvesJobEnded()
{
    if (Utils::getBAppIsFinished())
        return;
    SignalManagerSingleton *manager = SignalManagerSingleton::getInstance();
    // Set before the signal. If the installed job is still running, the slot turns the signal
    // away, and this flag is what later tells that job's end that the shelf half is done.
    manager->setIsMainWindowgetLocalOnTheShelvesThreadFinish(true);
    Q_EMIT manager->getLocalOnTheShelvesThreadFinish(store()->getOnTheShelvesAppMap());
}

// Whichever job ends last starts the rebuild. Installed job first: the status moves on, the flag
// is still false, and the shelf signal starts it later. Shelf job first: its signal finds the
// status Reading and is ignored, and this method then finds the flag true.
void LocalAppDataManagerObj::slotGetAllLocalAppFinish()
{
    m_status = InstalledJobEnded;
    if (SignalManagerSingleton::getInstance()->getIsMainWindowgetLocalOnTheShelvesThreadFinish())
        slotGetAllOnTheShelvesAppFinish();
    else
        qCDebug(logMain()) << "Waiting for GetLocalOnTheShelvesAppInfo thread finished...";
}

void LocalAppDataManagerObj::slotGetAllOnTheShelvesAppFinish()
{
    if (m_status != InstalledJobEnded) {
        qCDebug(logMain()) << "Waiting for GetAllInstalledApp thread finished...";
        return;
    }
    handlingOtherData();
}

// Rebuild.

struct LocalAppDataManagerObj::Rebuild
{
    // (package key, size), in key order: the packages with nothing to open,
    // then those installed with an entry.
    QList<QPair<QString, qint64>> cantOpen;
    // The size is the installedSize of the package's first entry, or 0 when it has no entry.
    QList<QPair<QString, qint64>> installed;
    // Every listed package, whose entries the filing replaces.
    QStringList listedKeys;
    // The entries to file by install date, each date's in name order, and
    // the latest date of each package.
    QMap<QDateTime, QList<LocalApp>> byDate;
    // Becomes m_packageInstallTimeMap, which slotRemoveFinished() asks whether a package is filed
    // at all.
    QMap<QString, QDateTime> dateOf;
};

void LocalAppDataManagerObj::handlingOtherData()
{
    // A full read's rebuild adds to the lists that notices filed during its
    // jobs; a catalogue change's replaces the lists.
    const bool fullRead = m_status == InstalledJobEnded;
    // The status is still InstalledJobEnded while a full read's rebuild runs, so a rebuild that
    // overtakes it counts as a full read too and gives the finish signals in its place.
    const quint64 generation = ++m_rebuildGeneration;
    m_rebuilding = true;
    // Changes noted for an overtaken rebuild came before this one reads the store, so they need no
    // protection from it.
    m_changedDuringRebuild.clear();
    // The reading step captures nothing and uses no member of this object; the maps are touched in
    // the callback alone.
    ListBuildThread::run(
        this, []() { return readRebuild(); },
        [this, generation, fullRead](const Rebuild &rebuild) {
            // Example: rebuild 4 is running when the catalogue changes and rebuild 5 starts. The
            // result of 4 finds 5 in the member and is dropped, and the flag and the noted changes
            // stay as they are for 5.
            if (generation != m_rebuildGeneration)
                return;
            m_rebuilding = false;
            fileRebuild(rebuild, !fullRead);
            // Cleared after the filing, which still reads the set.
            m_changedDuringRebuild.clear();
            m_status = Ready;
            if (!fullRead)
                return;
            SignalManagerSingleton *manager = SignalManagerSingleton::getInstance();
            if (manager->getMainwindowGetLocalPackageThreadFinish())
                return;
            qCInfo(logMain()) << "LocalAppDataManagerObj::getAllLocalAppData finish";
            manager->setMainwindowGetLocalPackageThreadFinish(true);
            // Emitted after the lists are filed and the status is Ready, so a receiver can ask for
            // the lists straight away.
            Q_EMIT manager->getAllInstalledAppListFinish();
            DbusSignalSender::instence()->emitGetCacheUpdateData();
        });
}

LocalAppDataManagerObj::Rebuild LocalAppDataManagerObj::readRebuild()
{
    Rebuild rebuild;
    DBussMessageStorer *storer = store();
    storer->clearExecInfoMap();
    QMap<QString, QStringList> desktops = storer->getLocalPackageDesktopMap();
    // One reading of the store and of the AppStream data for the whole rebuild.
    InstalledListBuild build;
    EntryMap shown = build.needToShow(desktops, false, false, false);

    const EntryMap hidden = storer->getNoNeedToShowAppMap();
    for (auto it = hidden.constBegin(); it != hidden.constEnd(); ++it) {
        const QString &key = it.key();
        // Nothing to open only when every desktop file of the package is hidden.
        const auto own = desktops.constFind(key);
        // Example: a package with desktop files a and b of which only a is hidden gives [a, b]
        // against [a] and stays openable; with both hidden the lists match and it goes to
        // cantOpen.
        if (own == desktops.constEnd() || *own != hiddenDesktopPaths(*it))
            continue;
        rebuild.cantOpen.append({key, it->isEmpty() ? 0 : it->first().installedSize});
        // listedEntries() gets this same map. An installed store package taken out here therefore
        // counts there as one without a desktop file and can be listed from its catalogue record.
        desktops.remove(key);
        shown.remove(key);
        storer->removeExecInfoMapItem(key);
    }
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        // Packages put in cantOpen were taken out of `shown` above, so no key lands in both lists.
        rebuild.installed.append({it.key(), it->isEmpty() ? 0 : it->first().installedSize});
        storer->removeExecInfoMapItem(it.key());
    }

    const EntryMap listed = listedEntries(build, desktops);
    // Taken before the client's own package is skipped below, so entries of it that a notice filed
    // are removed by fileRebuild() and not put back.
    rebuild.listedKeys = listed.keys();
    QMap<QDateTime, QMap<QString, LocalApp>> byDate;
    for (const QList<LocalApp> &entries : listed) {
        for (const LocalApp &entry : entries) {
            if (entry.package_name == QLatin1String(kOwnPackageKey))
                continue;
            // Within one date the desktop key is unique: a second entry with the same key replaces
            // the first.
            byDate[entry.installTime].insert(entry.desktopKey, entry);
        }
    }
    const QCollator collator = nameCollator();
    for (auto it = byDate.constBegin(); it != byDate.constEnd(); ++it) {
        QList<LocalApp> sorted = it->values();
        sortByName(sorted, collator);
        // Ascending dates: a package filed under several keeps its latest.
        for (const LocalApp &entry : sorted)
            rebuild.dateOf.insert(entry.package_name, it.key());
        rebuild.byDate.insert(it.key(), sorted);
    }
    return rebuild;
}

// Collects from three sources in turn: packages with desktop files, installed store packages
// without one, and hidden store packages. The hidden ones come last because they fill in only for
// packages that the first two left unlisted.
LocalAppDataManagerObj::EntryMap LocalAppDataManagerObj::listedEntries(InstalledListBuild &build,
                                                                     QMap<QString, QStringList> &desktops)
{
    DBussMessageStorer *storer = store();
    EntryMap listed = build.needToShow(desktops, true, false, false);

    // Installed store applications without a desktop file: one entry each
    // from the catalogue record.
    const QMap<QString, StoreService::_AppBriefInfo> shelf = storer->getOnTheShelvesAppMap();
    const QMap<QString, QString> versions = storer->getLocalPackageVersionMap();
    QMap<QString, QStringList> withoutDesktop;
    for (auto it = shelf.constBegin(); it != shelf.constEnd(); ++it) {
        // A catalogue record alone does not mean installed; the version map of local packages
        // decides that.
        if (versions.contains(it.key()) && !desktops.contains(it.key()))
            withoutDesktop.insert(it.key(), QStringList());
    }
    const EntryMap catalogueEntries = build.needToShow(withoutDesktop, true, true, false);
    for (auto it = catalogueEntries.constBegin(); it != catalogueEntries.constEnd(); ++it)
        listed.insert(it.key(), *it);

    // A store application whose entries are all hidden is still listed,
    // unless it came with the system.
    const EntryMap hidden = storer->getNoNeedToShowAppMap();
    const QMap<QString, QString> preInstalled = storer->getPreInstalledAppPackgeMap();
    for (auto it = hidden.constBegin(); it != hidden.constEnd(); ++it) {
        // The pre-installed map is looked up by package name, so the key goes through
        // ensurePackageName() first; the other two maps take the key as it is.
        if (shelf.contains(it.key()) && !preInstalled.contains(Utils::ensurePackageName(it.key()))
            && !listed.contains(it.key()))
            listed.insert(it.key(), *it);
    }
    return listed;
}

// Packages in m_changedDuringRebuild are passed over in every step, because the notice that put
// them there is newer than the reading. With `replaces`, everything else filed so far is thrown
// out first.
void LocalAppDataManagerObj::fileRebuild(const Rebuild &rebuild, bool replaces)
{
    const QSet<QString> &changed = m_changedDuringRebuild;
    if (replaces) {
        for (auto it = m_installTimeAppMap.begin(); it != m_installTimeAppMap.end();) {
            it->removeIf([&changed](const LocalApp &entry) { return !changed.contains(entry.package_name); });
            // A date whose last entry has gone is erased with it, so no empty list stays in the
            // map. erase() returns the next position, hence no increment on that branch.
            if (it->isEmpty())
                it = m_installTimeAppMap.erase(it);
            else
                ++it;
        }
        m_packageInstallTimeMap.removeIf([&changed](const auto &entry) { return !changed.contains(entry.key()); });
    }

    DbusSignalReceiverSig *status = hub();
    for (const auto &[key, size] : rebuild.cantOpen) {
        // A package installed or removed since the reading would otherwise have its newer state
        // overwritten by the old one.
        if (!changed.contains(key))
            status->insertInstallCantOpenList(key, size);
    }
    for (const auto &[key, size] : rebuild.installed) {
        if (!changed.contains(key))
            status->insertInstallSuccessList(key, size, false);
    }

    // The rebuild replaces what an install notice filed before it began:
    // each listed package is filed once, under the dates the rebuild gives it.
    for (const QString &key : rebuild.listedKeys) {
        if (!changed.contains(key))
            removeEntriesOf(key);
    }
    for (auto it = rebuild.byDate.constBegin(); it != rebuild.byDate.constEnd(); ++it) {
        QList<LocalApp> entries = *it;
        entries.removeIf([&changed](const LocalApp &entry) { return changed.contains(entry.package_name); });
        if (entries.isEmpty())
            continue;
        const auto filed = m_installTimeAppMap.constFind(it.key());
        // A date can already hold entries, for example of a package changed during the rebuild.
        // Filed [B] and new [A, C] are joined and sorted to [A, B, C]; without filed entries the
        // list is already in name order from readRebuild().
        m_installTimeAppMap.insert(it.key(), filed == m_installTimeAppMap.constEnd() ? entries
                                                                                      : sortAppByName(*filed + entries));
    }
    for (auto it = rebuild.dateOf.constBegin(); it != rebuild.dateOf.constEnd(); ++it) {
        // A changed package keeps the date its notice set, or stays absent if the notice was a
        // removal.
        if (!changed.contains(it.key()))
            m_packageInstallTimeMap.insert(it.key(), *it);
    }
}

// Single changes.

void LocalAppDataManagerObj::removeEntriesOf(const QString &key)
{
    // Walks every date, since the entries of one package can lie under several.
    // m_packageInstallTimeMap is left alone: callers that need it changed do so themselves.
    for (auto it = m_installTimeAppMap.begin(); it != m_installTimeAppMap.end();) {
        it->removeIf([&key](const LocalApp &entry) { return entry.package_name == key; });
        if (it->isEmpty())
            it = m_installTimeAppMap.erase(it);
        else
            ++it;
    }
}

void LocalAppDataManagerObj::noteChange(const QString &key)
{
    // Outside a rebuild there is no older reading to guard against, so nothing is collected.
    if (m_rebuilding)
        m_changedDuringRebuild.insert(key);
}

void LocalAppDataManagerObj::slotInstallFinished(const QMap<QString, QList<StoreService::_LocalAppBriefInfo>> &info)
{
    if (info.isEmpty()) {
        qCWarning(logMain()) << "No installed app, which should not happen";
        return;
    }
    // One notice stands for one package: the map's first key and its entries are what gets filed.
    const QString key = info.firstKey();
    const QList<LocalApp> entries = info.first();
    if (entries.isEmpty()) {
        qCWarning(logMain()) << "Installed app with empty LocalAppBriefInfo list, which should not happen";
        return;
    }
    noteChange(key);
    // Without this a reinstalled or updated package would be listed twice, under its old date and
    // its new one. noteChange() comes first so that a running rebuild leaves the new filing alone.
    removeEntriesOf(key);
    // All entries of the notice go under the first one's date, even if others carry a different
    // one.
    const QDateTime installed = entries.first().installTime;
    m_installTimeAppMap.insert(installed, sortAppByName(m_installTimeAppMap.value(installed) + entries));
    m_packageInstallTimeMap.insert(key, installed);
}

void LocalAppDataManagerObj::slotRemoveFinished(const QString &packagename)
{
    // Noted before the test below: during a rebuild the package may be missing from the map here
    // and yet be in what the rebuild has read, which would bring it back after its removal.
    noteChange(packagename);
    if (!m_packageInstallTimeMap.contains(packagename))
        return;
    m_packageInstallTimeMap.remove(packagename);
    // Entries of one package may carry several dates (a rebuild files each
    // under its own, an install during a read under the install's): all go.
    removeEntriesOf(packagename);
}

void LocalAppDataManagerObj::slotOnTheShelfAppsInfoChanged()
{
    // A full read rebuilds once its jobs have ended; one whose rebuild is
    // under way rebuilds again, from the store as it is now.
    if (m_status == Reading || (m_status == InstalledJobEnded && !m_rebuilding))
        return;
    handlingOtherData();
}

// Lists.

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::getNeedToShowVector(PageKind kind, DataSortType sort)
{
    switch (kind) {
    case AppManagerPage:
        return appmanagerGetNeedToShowVector(sort);
    case WineAppsCard:
        // The sort type is not passed on: this list comes in date order whatever the caller asked
        // for.
        return wineAccelarateCardAppsVector();
    }
    return {};
}

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::appmanagerGetNeedToShowVector(DataSortType sort)
{
    QList<LocalApp> all;
    // The map ascends by date, so walking back from the end gives the newest first, with each
    // date's entries in name order. Dates 1: [A, C] and 2: [B] give B, A, C; SortByName turns that
    // into A, B, C.
    for (auto it = m_installTimeAppMap.constEnd(); it != m_installTimeAppMap.constBegin();) {
        --it;
        all += *it;
    }
    return sort == SortByName ? sortAppByName(all) : all;
}

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::wineAccelarateCardAppsVector()
{
    QList<LocalApp> wine;
    for (auto it = m_installTimeAppMap.constEnd(); it != m_installTimeAppMap.constBegin();) {
        --it;
        for (const LocalApp &entry : *it) {
            // Filters by package_mode while keeping the newest-first order of the walk.
            if (entry.package_mode == 1)
                wine.append(entry);
        }
    }
    return wine;
}

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::sortAppByName(
    const QList<StoreService::_LocalAppBriefInfo> &list)
{
    // The sort works on a copy, so the caller's list, often one still held in the map, keeps its
    // order.
    QList<LocalApp> sorted = list;
    std::sort(sorted.begin(), sorted.end(), &LocalAppDataManagerObj::compareLocalAppBriefInfoByName);
    return sorted;
}

// Uses the same rule and collator settings as the rebuild's own sort, so lists sorted there and
// lists merged here agree in order.
bool LocalAppDataManagerObj::compareLocalAppBriefInfoByName(const StoreService::_LocalAppBriefInfo &a,
                                                            const StoreService::_LocalAppBriefInfo &b)
{
    // GUI thread only, like the model; a rebuild sorts with its own.
    static const QCollator collator = nameCollator();
    return goesBefore(collator, a, b);
}
