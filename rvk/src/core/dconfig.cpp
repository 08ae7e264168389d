/*
 * Serves typed settings out of two JSON files: a metadata file that declares keys with their type,
 * default and permission, and a user file with the values that override those defaults. Setup
 * checks the names, loads the metadata and only then the user's values, because these are filtered
 * by the declared keys. Reads prefer the user's value and fall back to the default. A write merges
 * what is on disk under a lock file, replaces the user file and then emits valueChanged, while a
 * file watcher sends changes made elsewhere through the same merge.
 */
#include "rvk/core/dconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(logDConfig, "rvk.core.dconfig")

const QString kMetaEnv = QStringLiteral("WARELOFT_DCONFIG_META_DIR");
const QString kDataEnv = QStringLiteral("WARELOFT_DCONFIG_DATA_DIR");
const QString kDefaultMetaDir = QStringLiteral("/usr/share/rvk/dconfig");
// Writers hold the lock of a user file for one read and one write.
constexpr int kLockWaitMs = 2000;

// Process-wide overrides of the two root directories. An empty string means no override, so the
// environment variable or the built-in default decides. The mutex guards both strings, since the
// static setters and getters may run on different threads.
struct Roots
{
    QMutex mutex;
    QString meta;
    QString data;
};

Roots &roots()
{
    static Roots instance;
    return instance;
}

// A name becomes exactly one component of a path, so separators, the two dot names and the empty
// string are refused. Without this, an application id of ".." would lead out of the root
// directory.
bool isSafeName(const QString &part)
{
    return !part.isEmpty() && !part.contains(QLatin1Char('/')) && part != QLatin1String(".")
        && part != QLatin1String("..");
}

// A relative sub-path that stays inside its root; nullopt when it would not.
std::optional<QString> cleanSubpath(const QString &subpath)
{
    // Empty parts and "." are dropped while any ".." refuses the whole path, even one that would
    // stay inside: "/a//./b/" becomes "a/b", but "a/../b" gives nullopt. An empty sub-path is
    // valid and stays empty.
    QStringList parts;
    for (const QString &part : subpath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

bool isIntegral(const QJsonValue &value)
{
    // JSON has one number type, so an integer is told by its value: 3.0 passes, 3.5 does not.
    return value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
}

// Decides whether a JSON value may stand for a declared type; defaults and stored user values both
// pass through here. A whole number fits "int" as well as "double", and an empty array fits
// "stringlist". An unknown type name matches nothing, which drops such a key when the metadata is
// read.
bool matchesType(const QString &type, const QJsonValue &value)
{
    if (type == QLatin1String("bool"))
        return value.isBool();
    if (type == QLatin1String("int"))
        return isIntegral(value);
    if (type == QLatin1String("double"))
        return value.isDouble();
    if (type == QLatin1String("string"))
        return value.isString();
    if (type == QLatin1String("stringlist")) {
        if (!value.isArray())
            return false;
        const QJsonArray items = value.toArray();
        return std::all_of(items.begin(), items.end(), [](const QJsonValue &item) { return item.isString(); });
    }
    if (type == QLatin1String("list"))
        return value.isArray();
    if (type == QLatin1String("map"))
        return value.isObject();
    return false;
}

// Expects a value that has already passed matchesType. "int" and "stringlist" are converted by
// hand so that callers get a 64-bit integer and a QStringList, not a double or a QVariantList.
QVariant toVariant(const QString &type, const QJsonValue &value)
{
    if (type == QLatin1String("int"))
        return QVariant::fromValue(value.toInteger());
    if (type == QLatin1String("stringlist")) {
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list.append(item.toString());
        return list;
    }
    return value.toVariant();
}

// The way back from a caller's QVariant, with nullopt for a value that does not fit. Conversion is
// strict for bool and string and lenient for numbers, so the text "12" is accepted for an "int"
// key and "abc" is not.
std::optional<QJsonValue> toJson(const QString &type, const QVariant &value)
{
    const QMetaType metaType = value.metaType();
    bool ok = false;
    if (type == QLatin1String("bool") && metaType == QMetaType::fromType<bool>())
        return QJsonValue(value.toBool());
    // QVariant would turn true into 1, so a bool is kept out of the numeric types explicitly.
    if (type == QLatin1String("int") && metaType != QMetaType::fromType<bool>()) {
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            return QJsonValue(number);
    }
    if (type == QLatin1String("double") && metaType != QMetaType::fromType<bool>()) {
        const double number = value.toDouble(&ok);
        if (ok)
            return QJsonValue(number);
    }
    if (type == QLatin1String("string") && metaType == QMetaType::fromType<QString>())
        return QJsonValue(value.toString());
    if (type == QLatin1String("stringlist") && value.canConvert<QStringList>())
        return QJsonValue(QJsonArray::fromStringList(value.toStringList()));
    if (type == QLatin1String("list") && value.canConvert<QVariantList>())
        return QJsonValue(QJsonArray::fromVariantList(value.toList()));
    if (type == QLatin1String("map") && value.canConvert<QVariantMap>())
        return QJsonValue(QJsonObject::fromVariantMap(value.toMap()));
    return std::nullopt;
}

} // namespace

namespace Rvk {
namespace Core {

struct DConfig::Private
{
    struct Key
    {
        QString type;
        QJsonValue defaultValue;
        bool readOnly = false;
    };

    QString appId;
    QString name;
    QString subpath;
    QString metaFile;
    QString userFile;
    QMap<QString, Key> keys;
    QJsonObject user; // only keys of the metadata, each of its type
    QFileSystemWatcher watcher;

    // The value in force: the user's if there is one, else the default. Changes are detected by
    // comparing this result, not the raw user entries.
    QJsonValue effective(const QString &key) const
    {
        const auto found = user.constFind(key);
        return found != user.constEnd() ? *found : keys.value(key).defaultValue;
    }

    bool readMeta(const QString &metaRoot)
    {
        const QString app = metaRoot + QLatin1Char('/') + appId;
        const QString file = name + QStringLiteral(".json");
        // Candidates run from the most specific to the shared one: root/app/sub/name.json,
        // root/app/name.json, root/name.json. A generic configuration has an empty appId, which
        // only doubles a slash in the path.
        QStringList candidates;
        if (!subpath.isEmpty())
            candidates.append(app + QLatin1Char('/') + subpath + QLatin1Char('/') + file);
        candidates << app + QLatin1Char('/') + file << metaRoot + QLatin1Char('/') + file;
        for (const QString &candidate : candidates) {
            QFile meta(candidate);
            // A file that cannot be opened passes the search on to the next candidate, whereas one
            // that opens but is malformed ends it. Broken specific metadata is thus reported and
            // not hidden behind a more general file.
            if (!meta.open(QIODevice::ReadOnly))
                continue;
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(meta.readAll(), &error);
            if (!document.isObject() || !document.object().value(QStringLiteral("contents")).isObject()) {
                qCWarning(logDConfig) << "Bad metadata" << candidate << error.errorString();
                return false;
            }
            // Set before the contents are read because their warnings name this file; a non-empty
            // metaFile is also what isValid tests.
            metaFile = candidate;
            readContents(document.object().value(QStringLiteral("contents")).toObject());
            return true;
        }
        qCWarning(logDConfig) << "No metadata for" << appId << name << subpath << "in" << metaRoot;
        return false;
    }

    void readContents(const QJsonObject &contents)
    {
        for (auto it = contents.constBegin(); it != contents.constEnd(); ++it) {
            // An entry that is no object yields an empty one here, so its type is empty and the
            // check below drops it like any other bad key.
            const QJsonObject entry = it.value().toObject();
            Key key;
            key.type = entry.value(QStringLiteral("type")).toString();
            key.defaultValue = entry.value(QStringLiteral("value"));
            key.readOnly = entry.value(QStringLiteral("permissions")).toString() == QLatin1String("readonly");
            // Keys without a fitting default are left out altogether, so a known key can count on
            // a default of its declared type.
            if (!matchesType(key.type, key.defaultValue)) {
                qCWarning(logDConfig) << "Key" << it.key() << "of" << metaFile << "has no default of type" << key.type;
                continue;
            }
            keys.insert(it.key(), key);
        }
    }

    // The user's values; nullopt when the file is there but cannot be read.
    std::optional<QJsonObject> readUser() const
    {
        QFile file(userFile);
        // No file simply means that the user has set nothing, which differs from the nullopt of a
        // file that cannot be read or parsed. Callers keep their current values on nullopt but
        // take an empty object as the new state.
        if (!file.exists())
            return QJsonObject();
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (!document.isObject()) {
            qCWarning(logDConfig) << "Cannot read" << userFile << error.errorString();
            return std::nullopt;
        }
        QJsonObject values;
        const QJsonObject stored = document.object();
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            const auto key = keys.constFind(it.key());
            // Unknown keys and values of the wrong type are filtered out here, which keeps the
            // invariant that user holds only declared keys with fitting values.
            if (key == keys.constEnd())
                continue;
            if (!matchesType(key->type, it.value())) {
                qCWarning(logDConfig) << "Ignoring" << it.key() << "of" << userFile << ": not of type" << key->type;
                continue;
            }
            values.insert(it.key(), it.value());
        }
        return values;
    }
};

DConfig::DConfig(const QString &appId, const QString &name, const QString &subpath, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    init(appId, name, subpath, false);
}

DConfig::DConfig(GenericTag, const QString &name, const QString &subpath, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    init(QString(), name, subpath, true);
}

DConfig *DConfig::createGeneric(const QString &name, const QString &subpath, QObject *parent)
{
    return new DConfig(GenericTag{}, name, subpath, parent);
}

// Shared by both constructors. On a refused name or missing metadata it returns early with no
// keys, no user file and no watching; the object is then invalid, value gives its fallback and
// setValue returns false.
void DConfig::init(const QString &appId, const QString &name, const QString &subpath, bool generic)
{
    d->appId = appId;
    d->name = name;
    d->subpath = subpath;
    const std::optional<QString> cleaned = cleanSubpath(subpath);
    if ((!generic && !isSafeName(appId)) || !isSafeName(name) || !cleaned) {
        qCWarning(logDConfig) << "Refusing configuration" << appId << name << subpath;
        return;
    }
    // The cleaned form replaces the raw one before any path is built. A refused sub-path stays as
    // given, so subpath() still reports it.
    d->subpath = *cleaned;
    // The metadata must come first: readUser looks up each stored key in it and would discard
    // everything while it is empty.
    if (!d->readMeta(metaDirectory()))
        return;
    QString userDir = generic ? dataDirectory() : dataDirectory() + QLatin1Char('/') + appId;
    if (!d->subpath.isEmpty())
        userDir += QLatin1Char('/') + d->subpath;
    d->userFile = userDir + QLatin1Char('/') + name + QStringLiteral(".json");
    d->user = d->readUser().value_or(QJsonObject());
    // The path is watched before the signals are connected, and both signals lead to reload: the
    // directory reports a file that appears or is replaced, the file reports a change in place.
    watchUserFile();
    connect(&d->watcher, &QFileSystemWatcher::directoryChanged, this, &DConfig::reload);
    connect(&d->watcher, &QFileSystemWatcher::fileChanged, this, &DConfig::reload);
}

DConfig::~DConfig() = default;

QString DConfig::appId() const
{
    return d->appId;
}

QString DConfig::name() const
{
    return d->name;
}

QString DConfig::subpath() const
{
    return d->subpath;
}

bool DConfig::isValid() const
{
    return !d->metaFile.isEmpty();
}

QStringList DConfig::keyList() const
{
    return d->keys.keys();
}

// The fallback serves undeclared keys only. A declared key that the user never set gives its
// default from the metadata.
QVariant DConfig::value(const QString &key, const QVariant &fallback) const
{
    const auto found = d->keys.constFind(key);
    if (found == d->keys.constEnd())
        return fallback;
    return toVariant(found->type, d->effective(key));
}

// Stores one value and returns whether it reached the disk. The order is type check, lock, merge
// of the stored values, change in memory, write, unlock and only then the signals.
bool DConfig::setValue(const QString &key, const QVariant &value)
{
    const auto found = d->keys.constFind(key);
    if (found == d->keys.constEnd() || found->readOnly) {
        qCWarning(logDConfig) << "Cannot set" << key << "of" << d->name << ": unknown or read-only";
        return false;
    }
    const std::optional<QJsonValue> json = toJson(found->type, value);
    if (!json) {
        qCWarning(logDConfig) << "Cannot set" << key << "of" << d->name << "to" << value << ": not a" << found->type;
        return false;
    }

    // Another process may have written since the watcher last told us: read
    // its values back first, under the lock every writer of the file takes,
    // so that neither write is lost.
    QStringList changed;
    bool written = false;
    {
        // The inner block ends the lock's life before any signal is sent. A slot that calls
        // setValue again would otherwise wait for the lock this call still holds and fail after
        // kLockWaitMs.
        QLockFile lock(d->userFile + QStringLiteral(".lock"));
        // The directory is made first, since the lock file lies beside the user file and cannot be
        // created without it.
        if (!QDir().mkpath(QFileInfo(d->userFile).path()) || !lock.tryLock(kLockWaitMs)) {
            qCWarning(logDConfig) << "Cannot lock" << d->userFile << "for writing";
            return false;
        }
        changed = takeStored();
        // Both copies are taken after the merge, so a failed write goes back to what the disk
        // holds, and the key is compared with the freshest value.
        const QJsonValue before = d->effective(key);
        const QJsonObject previous = d->user;
        // A value equal to the default is removed rather than stored. With a default of 5, setting
        // 5 leaves no entry, and the key follows the metadata if its default later becomes 7.
        if (*json == found->defaultValue)
            d->user.remove(key);
        else
            d->user.insert(key, *json);
        written = writeUserFile();
        if (!written)
            d->user = previous;
        else if (d->effective(key) != before)
            changed.append(key);
    }
    // The write replaced the file, so the watch on it has to be renewed. The watcher may then
    // report our own write, but reload finds no difference and emits nothing twice.
    watchUserFile();
    for (const QString &changedKey : std::as_const(changed))
        Q_EMIT valueChanged(changedKey);
    return written;
}

// Goes through setValue so that locking, the read-only check and the signal apply here too;
// handing it the default makes it drop the user's entry.
void DConfig::reset(const QString &key)
{
    const auto found = d->keys.constFind(key);
    if (found != d->keys.constEnd())
        setValue(key, toVariant(found->type, found->defaultValue));
}

QString DConfig::metaFilePath() const
{
    return d->metaFile;
}

QString DConfig::userFilePath() const
{
    return d->userFile;
}

bool DConfig::writeUserFile()
{
    // QSaveFile writes a temporary file and puts it in place on commit, so a reader opening the
    // path finds the old or the new content, and a failed write leaves the old one.
    QSaveFile file(d->userFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(d->user).toJson()) < 0 || !file.commit()) {
        qCWarning(logDConfig) << "Cannot write" << d->userFile << file.errorString();
        return false;
    }
    return true;
}

void DConfig::watchUserFile()
{
    const QString dir = QFileInfo(d->userFile).path();
    // The directory is watched as well because a file that does not exist yet cannot be, and its
    // creation has to be noticed.
    if (!d->watcher.directories().contains(dir) && QDir().mkpath(dir))
        d->watcher.addPath(dir);
    // A replaced file is a new one; the watcher lost the old.
    if (QFile::exists(d->userFile) && !d->watcher.files().contains(d->userFile))
        d->watcher.addPath(d->userFile);
}

// Renews the watches before it reads, so that a change arriving after the read is still reported.
void DConfig::reload()
{
    watchUserFile();
    const QStringList changed = takeStored();
    for (const QString &key : changed)
        Q_EMIT valueChanged(key);
}

// Makes the stored values current and returns the keys whose value in force changed, without
// emitting anything; the callers do that once their own work is done.
QStringList DConfig::takeStored()
{
    const std::optional<QJsonObject> stored = d->readUser();
    if (!stored)
        return {}; // half written; the writer's next change brings it
    const QJsonObject previous = d->user;
    d->user = *stored;
    QStringList changed;
    for (auto it = d->keys.constBegin(); it != d->keys.constEnd(); ++it) {
        // With a default of 10 and an old user value of 20, a file that no longer has the key
        // gives 20 before and 10 now, so the key counts as changed. An entry that merely repeats
        // the default does not.
        const QJsonValue before = previous.contains(it.key()) ? previous.value(it.key()) : it->defaultValue;
        if (before != d->effective(it.key()))
            changed.append(it.key());
    }
    return changed;
}

// An override set in the program wins over the environment, and that over the built-in path. The
// result is used at construction, so a later setMetaDirectory does not move existing objects.
QString DConfig::metaDirectory()
{
    Roots &r = roots();
    const QMutexLocker locker(&r.mutex);
    if (!r.meta.isEmpty())
        return r.meta;
    const QString env = qEnvironmentVariable(kMetaEnv.toLatin1().constData());
    return env.isEmpty() ? kDefaultMetaDir : QDir::cleanPath(env);
}

void DConfig::setMetaDirectory(const QString &dir)
{
    Roots &r = roots();
    const QMutexLocker locker(&r.mutex);
    r.meta = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

QString DConfig::dataDirectory()
{
    Roots &r = roots();
    const QMutexLocker locker(&r.mutex);
    if (!r.data.isEmpty())
        return r.data;
    const QString env = qEnvironmentVariable(kDataEnv.toLatin1().constData());
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/rvk/dconfig");
}

// An empty argument removes the override. As with the metadata root, only objects made afterwards
// see the change.
void DConfig::setDataDirectory(const QString &dir)
{
    Roots &r = roots();
    const QMutexLocker locker(&r.mutex);
    r.data = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

} // namespace Core
} // namespace Rvk
