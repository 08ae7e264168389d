/*
 * Holds in memory what is known about the local packages, the client's own package and the
 * machine's hardware. Each package map has its own mutex; the helpers below take it, and readers
 * walk away with a shared copy instead of a reference. Changes to the updatable map end with its
 * new count being signalled, and a single added update is also offered to the hub. The hardware
 * description sits behind one further mutex, and the first complete one handed in wins until the
 * received flag is reset. The pre-installed list, the compulsory ids, the client's own record and
 * the Wine names have no lock here, so loading and reading them must not overlap between threads.
 */
#include "dbus/dbusmessagestorer.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/dbussignalreceiversig.h"
#include "dconfig/dconfigwatcher.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutexLocker>

#include <utility>

namespace {

using Locker = QMutexLocker<QMutex>;

// Readers iterate their copies without the lock and release them on their
// own threads. Qt decides whether shared data may be changed in place with a
// relaxed look at its reference count; one ordered round trip of that count
// first makes the readers' last reads come before the writes that follow.
// Call it with the lock held, right before changing `shared` in place.
template <typename Shared>
void adopt(const Shared &shared)
{
    // The copy raises the reference count and its end lowers it again; no element is copied. It
    // has to be gone before the caller writes, which is why this is a function of its own: while
    // it lived, the count would be at least two and the next change would clone the whole
    // container.
    const Shared touch = shared;
    Q_UNUSED(touch)
}

template <typename Map>
Map copyOf(QMutex &mutex, const Map &map)
{
    // The returned copy is made before the locker is destroyed, so the count is raised under the
    // lock. The lock is held for that moment alone, however large the map is; a writer that comes
    // later detaches and leaves the reader's copy as it was.
    Locker locker(&mutex);
    return map;
}

template <typename Map, typename Value>
void insertInto(QMutex &mutex, Map &map, const QString &key, const Value &value)
{
    // The lock comes first, then adopt, then the change; adopt without the lock would order
    // nothing. A key that is already there has its value replaced.
    Locker locker(&mutex);
    adopt(map);
    map.insert(key, value);
}

template <typename Map>
void removeFrom(QMutex &mutex, Map &map, const QString &key)
{
    // A key that is not in the map is no error; the contents simply stay the same.
    Locker locker(&mutex);
    adopt(map);
    map.remove(key);
}

template <typename Map>
void clearMap(QMutex &mutex, Map &map)
{
    // Copies handed out earlier keep their entries: if one still shares the data, clearing gives
    // up this map's share of it.
    Locker locker(&mutex);
    adopt(map);
    map.clear();
}

template <typename Map>
auto valueOf(QMutex &mutex, const Map &map, const QString &key)
{
    // The deduced return type is a value, not a reference, so the result stays valid after the
    // lock is released. A missing key gives a default-built value, which a caller cannot tell from
    // a stored empty one.
    Locker locker(&mutex);
    return map.value(key);
}


int toInt(const QString &text)
{
    // Unreadable text counts as 0: "12" gives 12, while "12a" and an empty text give 0, the same
    // as a real "0".
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// The signal manager is fetched once and then used without a null check on every count
// announcement, so it has to outlive this object.
DBussMessageStorer::DBussMessageStorer(QObject *parent)
    : QObject(parent)
    , m_signalManager(SignalManagerSingleton::getInstance())
    , m_cpuInfo(QString())
    , m_boardInfo(QString())
    , m_gpuInfo(QString())
{
}

// Version map.

QMap<QString, QString> DBussMessageStorer::getLocalPackageVersionMap() const
{
    return copyOf(m_localPackageVersionMutex, m_localPackageVersionMap);
}

QString DBussMessageStorer::getLocalPackageVersionMapValue(const QString &key) const
{
    return valueOf(m_localPackageVersionMutex, m_localPackageVersionMap, key);
}

void DBussMessageStorer::addLocalPackageVersionMapItem(const QString &key, const QString &version)
{
    insertInto(m_localPackageVersionMutex, m_localPackageVersionMap, key, version);
}

void DBussMessageStorer::removeLocalPackgeVersionMapItem(const QString &key)
{
    removeFrom(m_localPackageVersionMutex, m_localPackageVersionMap, key);
}

void DBussMessageStorer::clearLocalPackgeVersionMap()
{
    clearMap(m_localPackageVersionMutex, m_localPackageVersionMap);
}

// Channel map.

QMap<QString, QString> DBussMessageStorer::getLocalPackageChannelMap() const
{
    return copyOf(m_localPackageChannelMutex, m_localPackageChannelMap);
}

QString DBussMessageStorer::getLocalPackageChannelMapValue(const QString &key) const
{
    return valueOf(m_localPackageChannelMutex, m_localPackageChannelMap, key);
}

void DBussMessageStorer::addLocalPackageChannelMapItem(const QString &key, const QString &channelId)
{
    insertInto(m_localPackageChannelMutex, m_localPackageChannelMap, key, channelId);
}

void DBussMessageStorer::removeLocalPackageChannelMapItem(const QString &key)
{
    removeFrom(m_localPackageChannelMutex, m_localPackageChannelMap, key);
}

void DBussMessageStorer::clearLocalPackageChannelMap()
{
    clearMap(m_localPackageChannelMutex, m_localPackageChannelMap);
}

// Size map.

QMap<QString, QString> DBussMessageStorer::getLocalPackgeSizeMap() const
{
    return copyOf(m_localPackageSizeMutex, m_localPackageSizeMap);
}

qint64 DBussMessageStorer::getLocalPackgeSizeMapValue(const QString &key) const
{
    // Sizes are kept as the text they came in and read as a decimal number on each call, after the
    // lock is released. "2048" gives 2048; a missing key or a text such as "2 KB" gives 0.
    const QString text = valueOf(m_localPackageSizeMutex, m_localPackageSizeMap, key);
    bool ok = false;
    const qint64 size = text.toLongLong(&ok, 10);
    return ok ? size : 0;
}

void DBussMessageStorer::addLocalPackageSizeMapItem(const QString &key, const QString &size)
{
    insertInto(m_localPackageSizeMutex, m_localPackageSizeMap, key, size);
}

void DBussMessageStorer::removeLocalPackgeSizeMapItem(const QString &key)
{
    removeFrom(m_localPackageSizeMutex, m_localPackageSizeMap, key);
}

void DBussMessageStorer::clearLocalPackgeSizeMap()
{
    clearMap(m_localPackageSizeMutex, m_localPackageSizeMap);
}

// Desktop map.

QMap<QString, QStringList> DBussMessageStorer::getLocalPackageDesktopMap() const
{
    return copyOf(m_localPackageDesktopMutex, m_localPackageDesktopMap);
}

QStringList DBussMessageStorer::getLocalPackageDesktopMapValue(const QString &key) const
{
    return valueOf(m_localPackageDesktopMutex, m_localPackageDesktopMap, key);
}

QStringList DBussMessageStorer::getLocalPackageDesktopKeys() const
{
    // Building the list visits every entry while the lock is held, unlike copyOf, which just
    // shares the map. The keys come out in ascending order.
    Locker locker(&m_localPackageDesktopMutex);
    return m_localPackageDesktopMap.keys();
}

void DBussMessageStorer::addLocalPackageDesktopMap(const QString &key, const QStringList &desktops)
{
    insertInto(m_localPackageDesktopMutex, m_localPackageDesktopMap, key, desktops);
}

void DBussMessageStorer::removeLocalPackgeDesktopMap(const QString &key)
{
    removeFrom(m_localPackageDesktopMutex, m_localPackageDesktopMap, key);
}

void DBussMessageStorer::clearLocalPackgeDesktopMap()
{
    clearMap(m_localPackageDesktopMutex, m_localPackageDesktopMap);
}

// Updatable map: the count is announced once the lock is released, so a
// receiver connected directly may read the store again.

void DBussMessageStorer::emitUpdatableCount(int count)
{
    // Runs in the thread of the caller, which must have released the updatable lock. The number is
    // the size right after that caller's change, not a fresh reading at delivery.
    Q_EMIT m_signalManager->updatableAppCount(count);
}

QMap<QString, StoreService::_AppBriefInfo> DBussMessageStorer::getUpdatableAppMap() const
{
    return copyOf(m_updatableAppMutex, m_updatableAppMap);
}

int DBussMessageStorer::getUpdatableAppMapCount() const
{
    Locker locker(&m_updatableAppMutex);
    return int(m_updatableAppMap.size());
}

void DBussMessageStorer::addUpdateableAppMapItem(const QString &key, const StoreService::_AppBriefInfo &app)
{
    // The count is taken inside the locked block, so it belongs to this very insert even if
    // another thread changes the map right after. By the time the count is signalled the hub
    // already has the offer; without a hub the offer is skipped and the count still goes out.
    // Replacing an existing record signals an unchanged count.
    int count = 0;
    {
        Locker locker(&m_updatableAppMutex);
        adopt(m_updatableAppMap);
        m_updatableAppMap.insert(key, app);
        count = int(m_updatableAppMap.size());
    }
    // The hub may hold its own lock while it calls the store; so the store
    // reaches the hub only with none of its locks held.
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace())
        hub->offerUpdate(key, DbusSignalReceiverSig::UpdateOver::Idle, false);
    emitUpdatableCount(count);
}

void DBussMessageStorer::setUpdateableAppMap(QMap<QString, StoreService::_AppBriefInfo> &map)
{
    int count = 0;
    {
        Locker locker(&m_updatableAppMutex);
        adopt(m_updatableAppMap);
        // Merges into the map instead of replacing it: with a and b held, passing b and c leaves
        // a, b and c, with the new record for b, and announces 3. Callers that want a replacement
        // clear the map first. Unlike the single add, this offers nothing to the hub.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            m_updatableAppMap.insert(it.key(), it.value());
        count = int(m_updatableAppMap.size());
    }
    emitUpdatableCount(count);
}

void DBussMessageStorer::removeUpdateableAppMapItem(const QString &key)
{
    // The count is signalled even when the key was not in the map, so receivers may get the same
    // number twice.
    int count = 0;
    {
        Locker locker(&m_updatableAppMutex);
        adopt(m_updatableAppMap);
        m_updatableAppMap.remove(key);
        count = int(m_updatableAppMap.size());
    }
    emitUpdatableCount(count);
}

void DBussMessageStorer::clearUpdateableAppMap()
{
    {
        Locker locker(&m_updatableAppMutex);
        adopt(m_updatableAppMap);
        m_updatableAppMap.clear();
    }
    emitUpdatableCount(0);
}

// Exec-info map.

bool DBussMessageStorer::addExecInfoMapItem(const QString &command, const QString &key)
{
    // The map goes from a command to the packages that claim it, in order of arrival. The result
    // says whether this is the first claim, not whether the call worked: for a new command,
    // package a gets true and the list is [a]; package b then gets false and the list is [a, b]. A
    // repeated claim by the same package is appended again.
    Locker locker(&m_execInfoMutex);
    adopt(m_execInfoMap);
    const auto it = m_execInfoMap.find(command);
    if (it == m_execInfoMap.end()) {
        m_execInfoMap.insert(command, QStringList{key});
        return true;
    }
    // The list is shared data of its own. A map that has detached still shares its lists with the
    // readers' copies, so the adopt of the outer map does not cover this one.
    adopt(*it);
    it->append(key);
    return false;
}

// Takes no lock itself: the caller must hold m_execInfoMutex.
void DBussMessageStorer::removeExecInfoKey(const QString &key)
{
    // Only this package gives up its claims; the others keep theirs.
    adopt(m_execInfoMap);
    // The package is a value here and not a key, so every command has to be visited. Removing a
    // from {x: [a, b], y: [a]} leaves {x: [b]}; the emptied y must go, or the next package to
    // claim it would be told it is not the first. Erasing yields the next iterator, so the loop
    // steps forward by itself only when nothing was erased.
    for (auto it = m_execInfoMap.begin(); it != m_execInfoMap.end();) {
        adopt(*it);
        it->removeAll(key);
        if (it->isEmpty())
            it = m_execInfoMap.erase(it);
        else
            ++it;
    }
}

// The argument is the package key, not the command the map is sorted by.
void DBussMessageStorer::removeExecInfoMapItem(const QString &key)
{
    Locker locker(&m_execInfoMutex);
    removeExecInfoKey(key);
}

QMap<QString, QStringList> DBussMessageStorer::getExecInfoMap() const
{
    return copyOf(m_execInfoMutex, m_execInfoMap);
}

void DBussMessageStorer::clearExecInfoMap()
{
    clearMap(m_execInfoMutex, m_execInfoMap);
}

// No-desktop map.

QMap<QString, qint64> DBussMessageStorer::getNodesktopAppMap() const
{
    return copyOf(m_nodesktopAppMutex, m_nodesktopAppMap);
}

void DBussMessageStorer::addNodesktopAppMapItem(const QString &key, qint64 size)
{
    insertInto(m_nodesktopAppMutex, m_nodesktopAppMap, key, size);
}

void DBussMessageStorer::removeNodesktopAppMapItem(const QString &key)
{
    removeFrom(m_nodesktopAppMutex, m_nodesktopAppMap, key);
}

void DBussMessageStorer::clearNodesktopAppMap()
{
    clearMap(m_nodesktopAppMutex, m_nodesktopAppMap);
}

// Not-to-show map.

QMap<QString, QList<StoreService::_LocalAppBriefInfo>> DBussMessageStorer::getNoNeedToShowAppMap() const
{
    return copyOf(m_noNeedToShowAppMutex, m_noNeedToShowAppMap);
}

void DBussMessageStorer::addNoNeedToShowAppMapItem(const QString &key,
                                                   const QList<StoreService::_LocalAppBriefInfo> &entries)
{
    insertInto(m_noNeedToShowAppMutex, m_noNeedToShowAppMap, key, entries);
}

void DBussMessageStorer::removeNoNeedToShowAppMapItem(const QString &key)
{
    removeFrom(m_noNeedToShowAppMutex, m_noNeedToShowAppMap, key);
}

void DBussMessageStorer::clearNoNeedToShowAppMap()
{
    clearMap(m_noNeedToShowAppMutex, m_noNeedToShowAppMap);
}

// On-the-shelves map.

QMap<QString, StoreService::_AppBriefInfo> DBussMessageStorer::getOnTheShelvesAppMap() const
{
    return copyOf(m_onTheShelvesAppMutex, m_onTheShelvesAppMap);
}

int DBussMessageStorer::getOnTheShelvesAppMapCount() const
{
    Locker locker(&m_onTheShelvesAppMutex);
    return int(m_onTheShelvesAppMap.size());
}

// A package that is not on the shelf gives a default-built record, not an error.
StoreService::_AppBriefInfo DBussMessageStorer::getTargetOnTheShelvesAppInfo(const QString &key) const
{
    return valueOf(m_onTheShelvesAppMutex, m_onTheShelvesAppMap, key);
}

void DBussMessageStorer::addOnTheShelvesAppMapItem(const QString &key, const StoreService::_AppBriefInfo &app)
{
    insertInto(m_onTheShelvesAppMutex, m_onTheShelvesAppMap, key, app);
}

void DBussMessageStorer::removeOnTheShelvesAppMapItem(const QString &key)
{
    removeFrom(m_onTheShelvesAppMutex, m_onTheShelvesAppMap, key);
}

void DBussMessageStorer::clearOnTheShelvesAppMap()
{
    clearMap(m_onTheShelvesAppMutex, m_onTheShelvesAppMap);
}

void DBussMessageStorer::resetLocalOnTheShelvesAppInfo(const QStringList &jsonTexts)
{
    // Built apart and swapped in: worker threads read the map meanwhile and
    // must not take a half-filled one for the installed store applications.
    QMap<QString, StoreService::_AppBriefInfo> shelf;
    for (const QString &text : jsonTexts) {
        // Blank texts are passed over silently; an unreadable one is logged and skipped, so it
        // does not cost the others their place. If no text is usable, the shelf ends up empty.
        if (text.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // Valid JSON that is not an object, such as an array, is turned away here too; the logged
        // error then reads as no error, because the parsing itself succeeded.
        if (!document.isObject()) {
            qCWarning(logMain()) << "Parse LocalOnTheShelvesAppInfo failed:" << error.errorString()
                                 << LogText::cut(text);
            continue;
        }
        StoreService::_AppBriefInfo app;
        app.fromJsonObject(document.object());
        // The key comes from the record itself; when two texts name the same package, the later
        // one stays.
        shelf.insert(app.package_name, app);
    }
    // Locked just for the swap, which exchanges the two maps without changing shared data in
    // place, so no adopt is needed. The locker is declared after shelf and is therefore destroyed
    // first: the old records, now in shelf, are freed with the lock already released.
    Locker locker(&m_onTheShelvesAppMutex);
    m_onTheShelvesAppMap.swap(shelf);
}

// Whole-store operations: one lock after the other, never two at once.

void DBussMessageStorer::removeDataItem(const QString &key)
{
    // Between these calls another thread can find the package gone from one map and still present
    // in the next. The updatable step signals its count even for a package that had no update.
    removeLocalPackgeVersionMapItem(key);
    removeLocalPackgeSizeMapItem(key);
    removeLocalPackgeDesktopMap(key);
    removeUpdateableAppMapItem(key);
    removeExecInfoMapItem(key);
    removeNodesktopAppMapItem(key);
    removeNoNeedToShowAppMapItem(key);
    removeOnTheShelvesAppMapItem(key);
    removeLocalPackageChannelMapItem(key);
}

void DBussMessageStorer::clearAllData()
{
    // The hardware description, the client's own record and the pre-installed list are kept. The
    // count 0 is signalled partway: a directly connected receiver finds the exec-info and
    // no-desktop maps empty, but the maps cleared further down may still be filled.
    clearExecInfoMap();
    clearNodesktopAppMap();
    clearUpdateableAppMap();
    clearLocalPackgeSizeMap();
    clearNoNeedToShowAppMap();
    clearOnTheShelvesAppMap();
    clearLocalPackgeDesktopMap();
    clearLocalPackgeVersionMap();
    clearLocalPackageChannelMap();
}

// Pre-installed packages and the launcher's compulsory entries.

void DBussMessageStorer::loadPreInstalledAppList()
{
    QFile file(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kBuiltInAppsFile)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Cleared only once the file is open, so a missing or unreadable file leaves the earlier list
    // in place.
    m_preInstalledAppPackgeMap.clear();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // A line counts when it has exactly two non-empty parts: "foo,1" maps foo to 1, and so
        // does "foo,,1", since empty parts are dropped. "foo" and "a,b,c" are ignored. Trimming
        // removes the line end, but spaces next to the comma stay part of the entry.
        const QStringList parts = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() == 2)
            m_preInstalledAppPackgeMap.insert(parts.at(0), parts.at(1));
    }
    file.close();
}

QMap<QString, QString> DBussMessageStorer::getPreInstalledAppPackgeMap() const
{
    return m_preInstalledAppPackgeMap;
}

void DBussMessageStorer::loadCompulsoryAppIdList()
{
    const QString appId = QStringLiteral("tlx-launchpad");
    const QString name = QStringLiteral("org.orvane.tlx.launchpad.appsmodel");
    DConfigWatcher *watcher = DConfigWatcher::instance();
    if (!watcher) {
        // Quitting: the registry is gone.
        m_compulsoryAppIdList.clear();
        return;
    }
    watcher->addDConfig(appId, name, QString());
    // A value that cannot be converted to a string list gives an empty one, which replaces the ids
    // held before.
    m_compulsoryAppIdList = watcher->getValueSync(appId, name, QString(), QStringLiteral("compulsoryAppIdList")).toStringList();
}

QStringList DBussMessageStorer::getCompulsoryAppIdList() const
{
    return m_compulsoryAppIdList;
}

// The client's own package.

void DBussMessageStorer::setWareLoftClientInfo(const QString &text)
{
    // Empty parts are kept because the fields are found by position; dropping one would shift all
    // that follow. "[7 12 u pkg 1.0 brief desc 1]" gives id "7", appid 12, package name "pkg",
    // version "1.0" and a forced-update value of 1. A text with fewer than eight fields changes
    // nothing.
    const QStringList fields = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (fields.size() < 8) {
        qCWarning(logMain()) << "Parse WareLoftClientInfo error:" << LogText::cut(text);
        return;
    }
    m_wareLoftClientInfo.id = QString(fields.at(0)).remove(QLatin1Char('['));
    m_wareLoftClientInfo.appid = toInt(fields.at(1));
    m_wareLoftClientInfo.uri = fields.at(2);
    m_wareLoftClientInfo.package_name = fields.at(3);
    m_wareLoftClientInfo.package_version = fields.at(4);
    m_wareLoftClientInfo.brief_info = fields.at(5);
    m_wareLoftClientInfo.update_desc = fields.at(6);
    // Read from the end and not from a fixed position, as the closing bracket is on the last field
    // even when there are more than eight.
    m_wareLoftClientInfo.is_forced_update = toInt(QString(fields.last()).remove(QLatin1Char(']')));
}

StoreService::_AppBriefInfo DBussMessageStorer::getWareLoftClientInfo() const
{
    return m_wareLoftClientInfo;
}

// Hardware description.

void DBussMessageStorer::setHardwareOverrideReader(HardwareOverrideReader reader)
{
    // The getters call the reader with this mutex held, so it may be replaced only under the same
    // mutex.
    Locker locker(&m_hardwareMutex);
    m_hardwareOverrideReader = std::move(reader);
}

DBussMessageStorer::HardwareOverrides DBussMessageStorer::hardwareOverrides() const
{
    // Called with the hardware lock held. A reader set here must not call a store method that
    // takes this lock, or the thread would wait for itself. Without a reader, the external
    // environment in force supplies both names.
    if (m_hardwareOverrideReader)
        return m_hardwareOverrideReader();
    const StoreService::_Request_Pulic_Header env = Utils::externalEnvInForce();
    return {env.cpu_clip, env.motherboard};
}

CpuInfo DBussMessageStorer::getCpuInfo()
{
    Locker locker(&m_hardwareMutex);
    // The override is asked for on every call and written into the stored description, so it stays
    // there after the override becomes empty, until a new description is set. This is why the
    // getter is not const. The JSON text keeps what was received.
    const QString modelName = hardwareOverrides().cpuModelName;
    if (!modelName.isEmpty())
        m_cpuInfo.modelName = modelName;
    return m_cpuInfo;
}

BoardInfo DBussMessageStorer::getBoardInfo()
{
    Locker locker(&m_hardwareMutex);
    // Works as for the processor: a non-empty override is kept in the stored board, an empty one
    // leaves the stored name alone.
    const QString boardName = hardwareOverrides().boardName;
    if (!boardName.isEmpty())
        m_boardInfo.board_name = boardName;
    return m_boardInfo;
}

GpuInfo DBussMessageStorer::getGpuInfo() const
{
    Locker locker(&m_hardwareMutex);
    return m_gpuInfo;
}

// Replaces the parsed description alone. The JSON text and the received flag stay as they are, so
// a later storeHardwareDescriptionOnce may still overwrite it.
void DBussMessageStorer::setCpuInfo(const CpuInfo &info)
{
    Locker locker(&m_hardwareMutex);
    m_cpuInfo = info;
}

void DBussMessageStorer::setBoardInfo(const BoardInfo &info)
{
    Locker locker(&m_hardwareMutex);
    m_boardInfo = info;
}

void DBussMessageStorer::setGpuInfo(const GpuInfo &info)
{
    Locker locker(&m_hardwareMutex);
    m_gpuInfo = info;
}

// The text exactly as storeHardwareDescriptionOnce received it, not rebuilt from m_cpuInfo;
// overrides and setCpuInfo do not show in it.
QString DBussMessageStorer::getCpuInfoJson() const
{
    Locker locker(&m_hardwareMutex);
    return m_cpuInfoJson;
}

QString DBussMessageStorer::getBoardInfoJson() const
{
    Locker locker(&m_hardwareMutex);
    return m_boardInfoJson;
}

QString DBussMessageStorer::getGpuInfoJson() const
{
    Locker locker(&m_hardwareMutex);
    return m_gpuInfoJson;
}

QString DBussMessageStorer::getHardDriveSN() const
{
    Locker locker(&m_hardwareMutex);
    return m_hardDriveSN;
}

void DBussMessageStorer::setHardDriveSN(const QString &serial)
{
    Locker locker(&m_hardwareMutex);
    m_hardDriveSN = serial;
}

bool DBussMessageStorer::getbIsCpuAndBoardInfoReceived() const
{
    Locker locker(&m_hardwareMutex);
    return m_bIsCpuAndBoardInfoReceived;
}

void DBussMessageStorer::setbIsCpuAndBoardInfoReceived(const bool &received)
{
    // Resetting the flag to false lets the next storeHardwareDescriptionOnce replace the
    // description; setting it to true makes that call refuse.
    Locker locker(&m_hardwareMutex);
    m_bIsCpuAndBoardInfoReceived = received;
}

bool DBussMessageStorer::storeHardwareDescriptionOnce(const QString &cpuJson, const QString &boardJson,
                                                      const QString &gpuJson, const QString &hardDriveSN)
{
    // Parsed before the lock: a bad text logs, and logging may take a while.
    const CpuInfo cpu(cpuJson);
    const BoardInfo board(boardJson);
    const GpuInfo gpu(gpuJson);
    // Test and set under one lock: the file reader's pool thread and the
    // daemon's answer may both arrive, and only one description may win.
    Locker locker(&m_hardwareMutex);
    // The later caller gets false, and what it parsed is dropped without touching the stored set.
    if (m_bIsCpuAndBoardInfoReceived)
        return false;
    m_cpuInfo = cpu;
    m_boardInfo = board;
    m_gpuInfo = gpu;
    m_cpuInfoJson = cpuJson;
    m_boardInfoJson = boardJson;
    m_gpuInfoJson = gpuJson;
    m_hardDriveSN = hardDriveSN;
    // Set under the same lock as the data, so a thread that sees true from this call also finds
    // the parsed values, the texts and the serial number of one and the same description.
    m_bIsCpuAndBoardInfoReceived = true;
    return true;
}

// Single flags.

int DBussMessageStorer::getIsQSMotherBoard() const
{
    // A single atomic value needs no mutex, but it is not tied in time to the hardware description
    // above.
    return m_isQSMotherBoard.load();
}

void DBussMessageStorer::setIsQSMotherBoard(const int &kind)
{
    m_isQSMotherBoard.store(kind);
}

void DBussMessageStorer::setWineAutoStartPkgNames(const QStringList &names)
{
    m_wineAutoStartPkgNames = names;
}

QStringList DBussMessageStorer::getWineAutoStartPkgNames() const
{
    return m_wineAutoStartPkgNames;
}

bool DBussMessageStorer::isQuillonSupported() const
{
    return m_isQuillonSupported.load();
}

void DBussMessageStorer::setIsQuillonSupported(bool supported)
{
    m_isQuillonSupported.store(supported);
}
