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
    if (m_status == Reading || m_status == InstalledJobEnded) {
        qCDebug(logMain()) << "LocalAppDataManager::getAllLocalAppData is running";
        return;
    }
    qCInfo(logMain()) << "LocalAppDataManager::getAllLocalAppData start";
    m_installTimeAppMap.clear();
    m_packageInstallTimeMap.clear();
    m_status = Reading;

    qCDebug(logMain()) << "Preload .built-in-apps and compulsory appids";
    store()->loadPreInstalledAppList();
    store()->loadCompulsoryAppIdList();

    SignalManagerSingleton *manager = SignalManagerSingleton::getInstance();
    qCDebug(logMain()) << "GetAllInstalledApp thread start";
    manager->setMainwindowGetLocalPackageThreadFinish(false);
    auto *installedJob = new DbusMessageThread(InstalledPackagesJob, QStringList(), nullptr);
    connect(installedJob, &DbusMessageThread::finish, this, [this, installedJob]() {
        installedJob->deleteLater();
        onInstalledPackagesJobEnded();
    });

    qCDebug(logMain()) << "GetLocalOnTheShelvesAppInfo thread start";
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
    manager->setIsMainWindowgetLocalOnTheShelvesThreadFinish(true);
    Q_EMIT manager->getLocalOnTheShelvesThreadFinish(store()->getOnTheShelvesAppMap());
}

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
    SignalManagerSingleton *manager = SignalManagerSingleton::getInstance();
    if (manager->getMainwindowGetLocalPackageThreadFinish())
        return;
    qCInfo(logMain()) << "LocalAppDataManagerObj::getAllLocalAppData finish";
    manager->setMainwindowGetLocalPackageThreadFinish(true);
    Q_EMIT manager->getAllInstalledAppListFinish();
    DbusSignalSender::instence()->emitGetCacheUpdateData();
}

// Rebuild.

void LocalAppDataManagerObj::handlingOtherData()
{
    DBussMessageStorer *storer = store();
    storer->clearExecInfoMap();
    QMap<QString, QStringList> desktops = storer->getLocalPackageDesktopMap();
    // One reading of the store and of the AppStream data for the whole rebuild.
    InstalledListBuild build;
    EntryMap shown = build.needToShow(desktops, false, false, false);
    registerPackagesWithNothingToOpen(desktops, shown);
    registerInstalledPackages(shown);
    fileByInstallDate(listedEntries(build, desktops));
    m_status = Ready;
}

void LocalAppDataManagerObj::registerPackagesWithNothingToOpen(QMap<QString, QStringList> &desktops,
                                                               EntryMap &shown)
{
    DBussMessageStorer *storer = store();
    const EntryMap hidden = storer->getNoNeedToShowAppMap();
    for (auto it = hidden.constBegin(); it != hidden.constEnd(); ++it) {
        const QString &key = it.key();
        // Nothing to open only when every desktop file of the package is hidden.
        const auto own = desktops.constFind(key);
        if (own == desktops.constEnd() || *own != hiddenDesktopPaths(*it))
            continue;
        hub()->insertInstallCantOpenList(key, it->isEmpty() ? 0 : it->first().installedSize);
        desktops.remove(key);
        shown.remove(key);
        storer->removeExecInfoMapItem(key);
    }
}

void LocalAppDataManagerObj::registerInstalledPackages(const EntryMap &shown)
{
    DBussMessageStorer *storer = store();
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        hub()->insertInstallSuccessList(it.key(), it->isEmpty() ? 0 : it->first().installedSize, false);
        storer->removeExecInfoMapItem(it.key());
    }
}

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
        if (shelf.contains(it.key()) && !preInstalled.contains(Utils::ensurePackageName(it.key()))
            && !listed.contains(it.key()))
            listed.insert(it.key(), *it);
    }
    return listed;
}

void LocalAppDataManagerObj::fileByInstallDate(const EntryMap &listed)
{
    // The rebuild replaces what an install notice filed meanwhile: each
    // listed package is filed once, under the dates the rebuild gives it.
    for (auto it = listed.constBegin(); it != listed.constEnd(); ++it)
        removeEntriesOf(it.key());
    QMap<QDateTime, QMap<QString, LocalApp>> byDate;
    for (const QList<LocalApp> &entries : listed) {
        for (const LocalApp &entry : entries) {
            if (entry.package_name == QLatin1String(kOwnPackageKey))
                continue;
            byDate[entry.installTime].insert(entry.desktopKey, entry);
        }
    }
    for (auto it = byDate.constBegin(); it != byDate.constEnd(); ++it) {
        const QList<LocalApp> sorted = sortAppByName(it->values());
        // Ascending dates: a package filed under several keeps its latest.
        for (const LocalApp &entry : sorted)
            m_packageInstallTimeMap.insert(entry.package_name, it.key());
        m_installTimeAppMap.insert(it.key(), sortAppByName(m_installTimeAppMap.value(it.key()) + sorted));
    }
}

// Single changes.

void LocalAppDataManagerObj::removeEntriesOf(const QString &key)
{
    for (auto it = m_installTimeAppMap.begin(); it != m_installTimeAppMap.end();) {
        it->removeIf([&key](const LocalApp &entry) { return entry.package_name == key; });
        if (it->isEmpty())
            it = m_installTimeAppMap.erase(it);
        else
            ++it;
    }
}

void LocalAppDataManagerObj::slotInstallFinished(const QMap<QString, QList<StoreService::_LocalAppBriefInfo>> &info)
{
    if (info.isEmpty()) {
        qCWarning(logMain()) << "No installed app, which should not happen";
        return;
    }
    const QString key = info.firstKey();
    const QList<LocalApp> entries = info.first();
    if (entries.isEmpty()) {
        qCWarning(logMain()) << "Installed app with empty LocalAppBriefInfo list, which should not happen";
        return;
    }
    removeEntriesOf(key);
    const QDateTime installed = entries.first().installTime;
    m_installTimeAppMap.insert(installed, sortAppByName(m_installTimeAppMap.value(installed) + entries));
    m_packageInstallTimeMap.insert(key, installed);
}

void LocalAppDataManagerObj::slotRemoveFinished(const QString &packagename)
{
    if (!m_packageInstallTimeMap.contains(packagename))
        return;
    m_packageInstallTimeMap.remove(packagename);
    // Entries of one package may carry several dates (a rebuild files each
    // under its own, an install during a read under the install's): all go.
    removeEntriesOf(packagename);
}

void LocalAppDataManagerObj::slotOnTheShelfAppsInfoChanged()
{
    m_installTimeAppMap.clear();
    m_packageInstallTimeMap.clear();
    handlingOtherData();
}

// Lists.

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::getNeedToShowVector(PageKind kind, DataSortType sort)
{
    switch (kind) {
    case AppManagerPage:
        return appmanagerGetNeedToShowVector(sort);
    case WineAppsCard:
        return wineAccelarateCardAppsVector();
    }
    return {};
}

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::appmanagerGetNeedToShowVector(DataSortType sort)
{
    QList<LocalApp> all;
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
            if (entry.package_mode == 1)
                wine.append(entry);
        }
    }
    return wine;
}

QList<StoreService::_LocalAppBriefInfo> LocalAppDataManagerObj::sortAppByName(
    const QList<StoreService::_LocalAppBriefInfo> &list)
{
    QList<LocalApp> sorted = list;
    std::sort(sorted.begin(), sorted.end(), &LocalAppDataManagerObj::compareLocalAppBriefInfoByName);
    return sorted;
}

bool LocalAppDataManagerObj::compareLocalAppBriefInfoByName(const StoreService::_LocalAppBriefInfo &a,
                                                            const StoreService::_LocalAppBriefInfo &b)
{
    // GUI thread only, like the model.
    static const QCollator collator = []() {
        QCollator chinese{QLocale(QLocale::Chinese)};
        chinese.setNumericMode(true);
        return chinese;
    }();
    const int order = collator.compare(a.name, b.name);
    if (order != 0)
        return order < 0;
    return a.package_name < b.package_name;
}
