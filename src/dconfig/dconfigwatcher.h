#pragma once

#include "common/csingleton.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Rvk {
namespace Core {
class DConfig;
}
} // namespace Rvk

// The client's DConfig application id and configuration name.
extern const QString kDConfigWareLoftAppId;
extern const QString kDConfigWareLoftName;

// The process-wide registry of DConfig objects, by (application id,
// configuration name, sub-path). Created on first use on the GUI thread,
// without a parent, with the client's own configuration registered; deleted
// at quit, after which instance() is null.
class DConfigWatcher : public QObject
{
    Q_OBJECT

public:
    static DConfigWatcher *instance();
    ~DConfigWatcher() override;

    // Registers a configuration once; later calls for the same triple do nothing.
    void addDConfig(QString appId, const QString &name, const QString &subpath);
    // The key's current value; an invalid QVariant, with a warning, for a
    // triple that was never registered.
    QVariant getValueSync(QString appId, const QString &name, const QString &subpath, const QString &key);
    // Stores the value; false for an unregistered triple or a value the
    // configuration refuses.
    bool setValue(QString appId, const QString &name, const QString &subpath, const QString &key,
                  const QVariant &value);

Q_SIGNALS:
    void sigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                         const QVariant &value);

private:
    friend class CSingleton<DConfigWatcher>;
    explicit DConfigWatcher(QObject *parent = nullptr);

    Rvk::Core::DConfig *find(const QString &appId, const QString &name, const QString &subpath) const;
    static QString tripleKey(const QString &appId, const QString &name, const QString &subpath);

    QMap<QString, Rvk::Core::DConfig *> m_configs; // children of this object
};
