#include "dconfig/dconfigwatcher.h"

#include "common/logging.h"

#include <rvk/core/dconfig.h>

const QString kDConfigWareLoftAppId = QStringLiteral("orvane-ware-loft");
const QString kDConfigWareLoftName = QStringLiteral("org.orvane.ware-loft");

DConfigWatcher *DConfigWatcher::instance()
{
    return CSingleton<DConfigWatcher>::getInstace();
}

DConfigWatcher::DConfigWatcher(QObject *parent)
    : QObject(parent)
{
    addDConfig(kDConfigWareLoftAppId, kDConfigWareLoftName, QString());
}

DConfigWatcher::~DConfigWatcher()
{
    CSingleton<DConfigWatcher>::forget(this);
}

QString DConfigWatcher::tripleKey(const QString &appId, const QString &name, const QString &subpath)
{
    // The parts are names and paths; a NUL never occurs in them.
    return appId + QChar(0) + name + QChar(0) + subpath;
}

Rvk::Core::DConfig *DConfigWatcher::find(const QString &appId, const QString &name, const QString &subpath) const
{
    return m_configs.value(tripleKey(appId, name, subpath), nullptr);
}

void DConfigWatcher::addDConfig(QString appId, const QString &name, const QString &subpath)
{
    const QString key = tripleKey(appId, name, subpath);
    if (m_configs.contains(key))
        return;
    auto *config = new Rvk::Core::DConfig(appId, name, subpath, this);
    if (!config->isValid())
        qCWarning(logMain()) << "DConfig has no metadata: appId =" << appId << ", name =" << name
                             << ", subpath =" << subpath;
    m_configs.insert(key, config);
    connect(config, &Rvk::Core::DConfig::valueChanged, this, [this, config, appId, name, subpath](const QString &changed) {
        Q_EMIT sigValueChanged(appId, name, subpath, changed, config->value(changed));
    });
}

QVariant DConfigWatcher::getValueSync(QString appId, const QString &name, const QString &subpath, const QString &key)
{
    const Rvk::Core::DConfig *config = find(appId, name, subpath);
    if (!config) {
        qCWarning(logMain()).noquote()
            << QStringLiteral("find DConfig failed: appId = %1, name = %2, subpath = %3").arg(appId, name, subpath);
        return QVariant();
    }
    return config->value(key);
}

bool DConfigWatcher::setValue(QString appId, const QString &name, const QString &subpath, const QString &key,
                              const QVariant &value)
{
    Rvk::Core::DConfig *config = find(appId, name, subpath);
    if (!config) {
        qCWarning(logMain()).noquote()
            << QStringLiteral("find DConfig failed: appId = %1, name = %2, subpath = %3").arg(appId, name, subpath);
        return false;
    }
    return config->setValue(key, value);
}
