#pragma once

#include "common/csingleton.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <tuple>

namespace Rvk {
namespace Core {
class DConfig;
}
} // namespace Rvk

// The client's DConfig application id and configuration name.
extern const QString kDConfigWareLoftAppId;
extern const QString kDConfigWareLoftName;

// The process-wide registry of DConfig objects, by (application id,
// configuration name, sub-path): every read, write and change notice of a
// DConfig key of the client goes through it. Created on first use on the GUI
// thread, without a parent, with the client's own configuration registered;
// deleted at quit, after which instance() is null. Everything runs on the
// GUI thread.
//
// A change of any registered configuration, made here or by another
// process, is announced by sigValueChanged with the triple, the key and the
// new value; receivers pick theirs by triple and key.
class DConfigWatcher : public QObject
{
    Q_OBJECT

public:
    static DConfigWatcher *instance();
    ~DConfigWatcher() override;

    // Registers a configuration once; true when it is registered afterwards.
    // A configuration without usable metadata is warned of and not kept.
    bool addDConfig(const QString &appId, const QString &name, const QString &subpath);
    // Forgets a configuration; an unregistered triple is ignored.
    void removeDConfig(const QString &appId, const QString &name, const QString &subpath);

    // The key's current value; an invalid QVariant for a key the
    // configuration lacks, and, with a warning, for an unregistered triple.
    QVariant getValueSync(const QString &appId, const QString &name, const QString &subpath, const QString &key);
    // Announces the key's current value through sigValueChanged before it
    // returns, to every receiver; nothing when the value is invalid.
    void getValueAsync(const QString &appId, const QString &name, const QString &subpath, const QString &key);
    // Writes the key. Announces nothing itself: the configuration's own
    // notice brings the change back. False, with a warning, for an
    // unregistered triple; false for a value the configuration refuses.
    bool setValue(const QString &appId, const QString &name, const QString &subpath, const QString &key,
                  const QVariant &value);

Q_SIGNALS:
    void sigValueChanged(const QString &appId, const QString &name, const QString &subpath, const QString &key,
                         const QVariant &value);

private Q_SLOTS:
    // The registered configuration that sent it changed `key`.
    void slotValueChanged(const QString &key);

private:
    friend class CSingleton<DConfigWatcher>;
    explicit DConfigWatcher(QObject *parent = nullptr);

    using Triple = std::tuple<QString, QString, QString>;

    // Null, with the "find DConfig failed" warning of `function`, when the triple is unknown.
    Rvk::Core::DConfig *find(const Triple &triple, const char *function) const;

    QMap<Triple, Rvk::Core::DConfig *> m_configs; // children of this object
};
