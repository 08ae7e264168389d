#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace Rvk {
namespace Core {

// One configuration of an application, identified by (application id,
// configuration name, sub-path). Its keys, their types and defaults come
// from a JSON metadata file:
//
//   {"magic": "rvk.dconfig", "version": "1.0",
//    "contents": {"key": {"type": "bool", "value": false,
//                         "permissions": "readwrite", "description": "..."}}}
//
// types: "bool", "int", "double", "string", "stringlist", "list", "map".
// The metadata is looked up in <meta>/<appId>/<subpath>/<name>.json, then
// <meta>/<appId>/<name>.json, then <meta>/<name>.json. The user's values live
// in <data>/<appId>/<subpath>/<name>.json, a flat JSON object of the keys that
// differ from their defaults. Other processes share that file: a change they
// make is seen by watching the file and its folder, read back and announced;
// a write first reads their values back, under a lock file beside it
// ("<name>.json.lock") that every writer takes, so no write is lost. Meant
// for the GUI thread.
class DConfig : public QObject
{
    Q_OBJECT

public:
    DConfig(const QString &appId, const QString &name, const QString &subpath = QString(), QObject *parent = nullptr);
    ~DConfig() override;

    // A configuration of no application, shared by the whole desktop: its
    // metadata is <meta>/<name>.json, its user values <data>/<name>.json.
    static DConfig *createGeneric(const QString &name, const QString &subpath = QString(), QObject *parent = nullptr);

    QString appId() const;
    QString name() const;
    QString subpath() const;

    // True once the metadata was found and read.
    bool isValid() const;
    // The keys of the metadata, sorted.
    QStringList keyList() const;
    // The user's value, else the default; `fallback` for a key the metadata lacks.
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    // Stores a value of the key's type and announces the change, after the
    // changes other processes made meanwhile. False for an unknown or
    // read-only key, a value of another type, or a failed lock or write.
    bool setValue(const QString &key, const QVariant &value);
    // Back to the default.
    void reset(const QString &key);

    QString metaFilePath() const;
    QString userFilePath() const;

    // The roots, read when a configuration is created: the value set here,
    // else WARELOFT_DCONFIG_META_DIR / WARELOFT_DCONFIG_DATA_DIR, else
    // /usr/share/rvk/dconfig and <user config dir>/rvk/dconfig. An empty
    // text returns to the environment or the default.
    static QString metaDirectory();
    static void setMetaDirectory(const QString &dir);
    static QString dataDirectory();
    static void setDataDirectory(const QString &dir);

Q_SIGNALS:
    // The effective value of the key changed, here or in another process.
    void valueChanged(const QString &key);

private:
    struct Private;
    struct GenericTag
    {
    };

    DConfig(GenericTag, const QString &name, const QString &subpath, QObject *parent);
    void init(const QString &appId, const QString &name, const QString &subpath, bool generic);

    void reload();
    // Reads the user file into the values; the keys whose value changed.
    QStringList takeStored();
    void watchUserFile();
    bool writeUserFile();

    std::unique_ptr<Private> d;
};

} // namespace Core
} // namespace Rvk
