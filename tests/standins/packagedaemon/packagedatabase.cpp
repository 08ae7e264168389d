/*
 * Holds the installed packages, the store's offers, the history and the daemon settings, and turns
 * them into the texts and JSON records that clients read. A database comes from builtIn() or from
 * a fixture through fromJson(). Installed packages and offers share one key, a package name and a
 * format number joined by a colon, so an installed package finds its offer by a plain lookup.
 * Answers are built afresh for each query, and completedRecord() gives store records a common
 * shape. install() and remove() leave the offers alone.
 */
#include "packagedatabase.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Cuts the format off the key: org.example.notes:2 becomes org.example.notes, and a key without a
// colon comes back whole.
QString bareName(const QString &key)
{
    return key.section(QLatin1Char(':'), 0, 0);
}

int formatOf(const QString &key)
{
    // A key without a number after the colon gives 0 here, which counts as format 1, as does a
    // negative number.
    const int format = key.section(QLatin1Char(':'), 1, 1).toInt();
    return format > 0 ? format : 1;
}

QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// Closes the brace that the callers open, so two files give "[a b]}" and none gives "[]}".
QString desktopPart(const QStringList &desktopFiles)
{
    return QLatin1Char('[') + desktopFiles.join(QLatin1Char(' ')) + QStringLiteral("]}");
}

// Completes a store record with what the client reads of it.
QJsonObject completedRecord(const StorePackage &package)
{
    QJsonObject record = package.record;
    // Fields already in the record win, even when they are null; only absent ones are derived. The
    // built-in package org.example.notes:2 thus keeps its name Notes and gains package_name
    // org.example.notes, pkgInstallMode 2 and file_size 3145728.
    const auto fill = [&record](const QString &key, const QJsonValue &value) {
        if (!record.contains(key))
            record.insert(key, value);
    };
    fill(QStringLiteral("package_name"), bareName(package.key));
    fill(QStringLiteral("pkgInstallMode"), formatOf(package.key));
    fill(QStringLiteral("package_version"), package.version);
    fill(QStringLiteral("name"), bareName(package.key));
    fill(QStringLiteral("file_size"), package.downloadSize);
    fill(QStringLiteral("package_mode"), 0);
    fill(QStringLiteral("channelId"), package.channel);
    fill(QStringLiteral("app_package_url"),
         QStringLiteral("file:///var/cache/wareloft-standin/%1_%2.deb").arg(bareName(package.key), package.version));
    return record;
}

InstalledPackage installedFromJson(const QJsonObject &object)
{
    InstalledPackage package;
    package.key = object.value(QStringLiteral("package")).toString();
    package.version = object.value(QStringLiteral("version")).toString();
    package.size = object.value(QStringLiteral("size")).toInteger();
    package.desktopFiles = stringList(object.value(QStringLiteral("desktopFiles")));
    package.channel = object.value(QStringLiteral("channel")).toString();
    return package;
}

// Fills missing fields from the next source. The download size comes from the entry, then from the
// record's file_size, then is 1048576; the installed size defaults to twice that, so an entry
// without any size gets 1048576 and 2097152. An explicitly empty desktopFiles list means no files,
// while an absent one gives a path made from the bare name.
StorePackage storeFromJson(const QJsonObject &object)
{
    StorePackage package;
    package.record = object.value(QStringLiteral("record")).toObject();
    package.key = object.value(QStringLiteral("package")).toString();
    // The key must be settled here, before the default desktop file path is derived from it.
    if (package.key.isEmpty())
        package.key = packageKeyOf(package.record);
    package.version = object.value(QStringLiteral("version")).toString(
        package.record.value(QStringLiteral("package_version")).toString());
    package.downloadSize = object.value(QStringLiteral("downloadSize")).toInteger(
        package.record.value(QStringLiteral("file_size")).toInteger(1048576));
    package.installedSize = object.value(QStringLiteral("installedSize")).toInteger(package.downloadSize * 2);
    package.desktopFiles = object.contains(QStringLiteral("desktopFiles"))
        ? stringList(object.value(QStringLiteral("desktopFiles")))
        : QStringList{QStringLiteral("/usr/share/applications/%1.desktop").arg(bareName(package.key))};
    package.channel = object.value(QStringLiteral("channel")).toString(
        package.record.value(QStringLiteral("channelId")).toString());
    return package;
}

QJsonObject builtInHardware()
{
    QJsonObject cpu{{QStringLiteral("modelName"), QStringLiteral("Standin CPU 8-Core")},
                    {QStringLiteral("cpuCores"), QStringLiteral("8")},
                    {QStringLiteral("cpuMHz"), QStringLiteral("2400")},
                    {QStringLiteral("vendorID"), QStringLiteral("StandinVendor")},
                    {QStringLiteral("cpuID"), QStringLiteral("0x00a20f12")}};
    QJsonObject board{{QStringLiteral("board_name"), QStringLiteral("SB-100")},
                      {QStringLiteral("board_serial"), QStringLiteral("SB100-0001")},
                      {QStringLiteral("board_vendor"), QStringLiteral("Standin Boards")},
                      {QStringLiteral("board_version"), QStringLiteral("1.0")},
                      {QStringLiteral("board_uuid"), QStringLiteral("5f1c7e2a-0000-4000-8000-000000000001")}};
    QJsonObject gpu{{QStringLiteral("name"), QStringLiteral("Standin Graphics")},
                    {QStringLiteral("manufacturers"), QStringLiteral("Standin")},
                    {QStringLiteral("model"), QStringLiteral("SG-1")},
                    {QStringLiteral("version"), QStringLiteral("1")},
                    {QStringLiteral("gpuMemorySize"), QStringLiteral("2048")},
                    {QStringLiteral("bitWidth"), QStringLiteral("64")},
                    {QStringLiteral("frequency"), QStringLiteral("1000")}};
    return {{QStringLiteral("cpuInfo"), cpu},
            {QStringLiteral("boardInfo"), board},
            {QStringLiteral("gpuInfo"), gpu},
            {QStringLiteral("hardDriveSN"), QStringLiteral("STANDIN-DISK-0001")}};
}

} // namespace

// Builds the key from a store record: package_name org.example.notes with pkgInstallMode 2 gives
// org.example.notes:2. A missing or non-numeric mode counts as 1. A name that already holds a
// colon is taken as a full key, and an empty name gives an empty key.
QString packageKeyOf(const QJsonObject &record)
{
    const QString name = record.value(QStringLiteral("package_name")).toString();
    if (name.isEmpty() || name.contains(QLatin1Char(':')))
        return name;
    const int format = record.value(QStringLiteral("pkgInstallMode")).toInt(1);
    return QStringLiteral("%1:%2").arg(name).arg(format);
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The set covers three cases: the text editor is installed as 1.0.0 and offered as 1.2.0, so it
// has an update; the fonts are installed but not offered; paint and notes are offered but not
// installed.
PackageDatabase PackageDatabase::builtIn()
{
    PackageDatabase database;
    database.install({QStringLiteral("org.example.texteditor:1"), QStringLiteral("1.0.0"), 4194304,
                      {QStringLiteral("/usr/share/applications/org.example.texteditor.desktop")}, QString()});
    database.install({QStringLiteral("org.example.fonts:1"), QStringLiteral("2.1"), 10485760, {}, QString()});

    // appid is taken from the store size before the insert, so the three offers get 1000, 1001 and
    // 1002. Reordering the calls changes these numbers.
    const auto offer = [&database](const QString &key, const QString &version, qint64 size, const QString &name) {
        StorePackage package;
        package.key = key;
        package.version = version;
        package.downloadSize = size;
        package.installedSize = size * 3;
        package.desktopFiles = {QStringLiteral("/usr/share/applications/%1.desktop").arg(bareName(key))};
        package.record = {{QStringLiteral("name"), name},
                          {QStringLiteral("id"), QStringLiteral("standin-%1").arg(bareName(key))},
                          {QStringLiteral("appid"), 1000 + int(database.m_store.size())}};
        database.m_store.insert(key, package);
    };
    offer(QStringLiteral("org.example.texteditor:1"), QStringLiteral("1.2.0"), 1572864, QStringLiteral("Text Editor"));
    offer(QStringLiteral("org.example.paint:1"), QStringLiteral("3.1"), 2097152, QStringLiteral("Paint"));
    offer(QStringLiteral("org.example.notes:2"), QStringLiteral("0.9"), 3145728, QStringLiteral("Notes"));
    database.hardware = builtInHardware();
    database.config.insert(QStringLiteral("createDesktop"), QStringLiteral("2"));
    database.config.insert(QStringLiteral("keepArchives"), QStringLiteral("0"));
    database.config.insert(QStringLiteral("upgradeNoticeTime"), QStringLiteral("19700101"));
    return database;
}

// Builds everything in a local database and assigns it at the end, so the caller's database stays
// untouched on failure. error is written only on failure and must not be null. Absent package
// sections count as empty and do not bring in the built-in packages.
bool PackageDatabase::fromJson(const QByteArray &json, PackageDatabase *database, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("Package fixture is not a JSON object: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    PackageDatabase result;
    for (const QJsonValue &value : root.value(QStringLiteral("installed")).toArray())
        result.install(installedFromJson(value.toObject()));
    for (const QJsonValue &value : root.value(QStringLiteral("available")).toArray()) {
        const StorePackage package = storeFromJson(value.toObject());
        result.m_store.insert(package.key, package);
    }
    for (const QJsonValue &value : root.value(QStringLiteral("operations")).toArray())
        result.interruptedOperations.append(value.toObject());
    for (const QJsonValue &value : root.value(QStringLiteral("history")).toArray())
        result.m_history.append(value.toObject());
    // Tested by presence, so an empty hardware object in the fixture stays empty, while a missing
    // one brings in the sample.
    result.hardware = root.contains(QStringLiteral("hardware")) ? root.value(QStringLiteral("hardware")).toObject()
                                                                : builtInHardware();
    result.quillonSupported = root.value(QStringLiteral("quillonSupported")).toBool(true);
    result.qsMainBoard = root.value(QStringLiteral("qsMainBoard")).toInt(0);
    result.agreeState = root.value(QStringLiteral("agreeState")).toString(result.agreeState);
    result.agreeVersion = root.value(QStringLiteral("agreeVersion")).toString(result.agreeVersion);
    result.wineAutoStart = stringList(root.value(QStringLiteral("wineAutoStart")));
    const QJsonObject config = root.value(QStringLiteral("config")).toObject();
    // Config values have to be strings in the fixture: "2" is kept, while a bare 2 is stored as an
    // empty text.
    for (auto it = config.begin(); it != config.end(); ++it)
        result.config.insert(it.key(), it.value().toString());
    // Entries without a name all land under the empty key, so finding that one key is enough to
    // refuse the fixture.
    for (const QString &key : result.m_installed.keys()) {
        if (key.isEmpty()) {
            *error = QStringLiteral("An installed package has no \"package\" key");
            return false;
        }
    }
    *database = result;
    return true;
}

bool PackageDatabase::isInstalled(const QString &key) const
{
    return m_installed.contains(key);
}

InstalledPackage PackageDatabase::installed(const QString &key) const
{
    return m_installed.value(key);
}

// The pointer goes into m_store and is null for a package that is not offered. Use it before the
// database is changed or assigned, since either can leave it dangling.
const StorePackage *PackageDatabase::storePackage(const QString &key) const
{
    const auto it = m_store.constFind(key);
    return it == m_store.constEnd() ? nullptr : &it.value();
}

void PackageDatabase::install(const InstalledPackage &package)
{
    m_installed.insert(package.key, package);
}

void PackageDatabase::remove(const QString &key)
{
    m_installed.remove(key);
}

// Gives one text in braces with key, version, size and desktop files, such as {org.example.fonts:1
// 2.1 10485760 []}. A package that is not installed gives an empty text.
QString PackageDatabase::localPackageInfo(const QString &key) const
{
    if (!isInstalled(key))
        return QString();
    const InstalledPackage package = m_installed.value(key);
    return QStringLiteral("{%1 %2 %3 ").arg(package.key, package.version).arg(package.size)
        + desktopPart(package.desktopFiles);
}

QStringList PackageDatabase::desktopFiles(const QString &key) const
{
    return m_installed.value(key).desktopFiles;
}

QStringList PackageDatabase::localPackageList() const
{
    QStringList list;
    for (const InstalledPackage &package : m_installed) {
        list.append(QStringLiteral("{%1 %2 %3 %4 ").arg(package.key, package.version).arg(package.size).arg(package.channel)
                    + desktopPart(package.desktopFiles));
    }
    return list;
}

// Goes through the store, so an installed package without an offer, like the built-in fonts, does
// not appear in the answer.
QStringList PackageDatabase::onTheShelvesRecords() const
{
    QStringList records;
    for (const StorePackage &package : m_store) {
        if (!isInstalled(package.key))
            continue;
        QJsonObject record = completedRecord(package);
        // The daemon's record of an installed application describes the installed version.
        record.insert(QStringLiteral("package_version"), m_installed.value(package.key).version);
        records.append(compactJson(record));
    }
    return records;
}

// Answers in the order of the keys and skips those not offered, so results have to be matched by
// package name and not by position.
QStringList PackageDatabase::latestRecords(const QStringList &keys) const
{
    QStringList records;
    for (const QString &key : keys) {
        if (const StorePackage *package = storePackage(key))
            records.append(compactJson(completedRecord(*package)));
    }
    return records;
}

QStringList PackageDatabase::updatableRecords() const
{
    QStringList records;
    for (const StorePackage &package : m_store) {
        // Compares for difference, not for order: 1.0.0 installed and 1.2.0 offered is an update,
        // and so is an offer with a lower version.
        if (isInstalled(package.key) && m_installed.value(package.key).version != package.version)
            records.append(compactJson(completedRecord(package)));
    }
    return records;
}

// The order is fixed: three JSON objects, then the disk serial as plain text. A section missing
// from the hardware gives {} and keeps its place.
QStringList PackageDatabase::hardwareList() const
{
    QStringList list;
    for (const char *key : {"cpuInfo", "boardInfo", "gpuInfo"})
        list.append(compactJson(hardware.value(QLatin1String(key)).toObject()));
    list.append(hardware.value(QStringLiteral("hardDriveSN")).toString());
    return list;
}

QStringList PackageDatabase::historyTexts() const
{
    QStringList texts;
    for (const QJsonObject &entry : m_history)
        texts.append(compactJson(entry));
    return texts;
}

void PackageDatabase::addHistory(const QJsonObject &entry)
{
    m_history.append(entry);
}

void PackageDatabase::clearHistory(const QStringList &keys)
{
    // remove_if moves the entries to keep forward in their old order, and erase then cuts off the
    // tail. Every entry of a named package goes, not just the latest.
    m_history.erase(std::remove_if(m_history.begin(), m_history.end(),
                                   [&keys](const QJsonObject &entry) {
                                       return keys.contains(entry.value(QStringLiteral("packageName")).toString());
                                   }),
                    m_history.end());
}
