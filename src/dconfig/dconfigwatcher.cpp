/*
 * Holds one DConfig object per registered triple and passes reads, writes and change notices
 * through it. Reads and writes go from triple to object by way of `find`, so a configuration has
 * to be added first. Notices take the opposite way: the slot finds the triple of the object that
 * sent the signal and announces it with a freshly read value. The map decides what is registered,
 * so entries leave it before their objects are deleted later.
 */
#include "dconfig/dconfigwatcher.h"

#include "common/logging.h"

#include <rvk/core/dconfig.h>

#include <algorithm>

using Rvk::Core::DConfig;

const QString kDConfigWareLoftAppId = QStringLiteral("orvane-ware-loft");
const QString kDConfigWareLoftName = QStringLiteral("org.orvane.ware-loft");

namespace {

QString describe(const char *what, const QString &appId, const QString &name, const QString &subpath)
{
    // The texts go in through a single `arg` call, so a "%1" inside a name is not replaced by a
    // later one.
    return QStringLiteral("%1: appId = %2, name = %3, subpath = %4")
        .arg(QLatin1String(what), appId, name, subpath);
}

} // namespace

DConfigWatcher *DConfigWatcher::instance()
{
    return CSingleton<DConfigWatcher>::getInstace();
}

DConfigWatcher::DConfigWatcher(QObject *parent)
    : QObject(parent)
{
    // The result is not checked: if the configuration is invalid, the watcher starts with an empty
    // map and reads return invalid values.
    addDConfig(kDConfigWareLoftAppId, kDConfigWareLoftName, QString());
}

DConfigWatcher::~DConfigWatcher()
{
    // No receiver hears a configuration while it goes.
    for (DConfig *config : std::as_const(m_configs)) {
        // Cuts each receiver's connection, not just this object's, before the deletion.
        config->disconnect();
        delete config;
    }
    m_configs.clear();
    // Makes the singleton drop its pointer, so instance() does not return a deleted object.
    CSingleton<DConfigWatcher>::forget(this);
}

DConfig *DConfigWatcher::find(const Triple &triple, const char *function) const
{
    DConfig *config = m_configs.value(triple, nullptr);
    if (!config) {
        const auto &[appId, name, subpath] = triple;
        qCWarning(logMain()).noquote() << function << describe("find DConfig failed", appId, name, subpath);
    }
    return config;
}

bool DConfigWatcher::addDConfig(const QString &appId, const QString &name, const QString &subpath)
{
    const Triple triple{appId, name, subpath};
    // A second object for the same triple would make each change be announced twice.
    if (m_configs.contains(triple))
        return true;
    auto *config = new DConfig(appId, name, subpath, this);
    if (!config->isValid()) {
        qCWarning(logMain()).noquote() << Q_FUNC_INFO << describe("DConfig is invalid", appId, name, subpath);
        delete config;
        return false;
    }
    connect(config, &DConfig::valueChanged, this, &DConfigWatcher::slotValueChanged);
    m_configs.insert(triple, config);
    return true;
}

void DConfigWatcher::removeDConfig(const QString &appId, const QString &name, const QString &subpath)
{
    // Taken out of the map first, so no lookup can find an object that is waiting for deletion.
    DConfig *config = m_configs.take(Triple{appId, name, subpath});
    if (!config)
        return;
    // The object lives on until the event loop deletes it, and its changes must not be announced
    // in the meantime.
    config->disconnect(this);
    // Later: this may run inside one of the configuration's own notices.
    config->deleteLater();
}

QVariant DConfigWatcher::getValueSync(const QString &appId, const QString &name, const QString &subpath,
                                      const QString &key)
{
    const DConfig *config = find(Triple{appId, name, subpath}, Q_FUNC_INFO);
    // The invalid default is what lets a caller tell a missing key from a stored value.
    return config ? config->value(key, QVariant()) : QVariant();
}

void DConfigWatcher::getValueAsync(const QString &appId, const QString &name, const QString &subpath,
                                   const QString &key)
{
    const QVariant value = getValueSync(appId, name, subpath, key);
    if (value.isValid())
        Q_EMIT sigValueChanged(appId, name, subpath, key, value);
}

bool DConfigWatcher::setValue(const QString &appId, const QString &name, const QString &subpath, const QString &key,
                              const QVariant &value)
{
    DConfig *config = find(Triple{appId, name, subpath}, Q_FUNC_INFO);
    return config && config->setValue(key, value);
}

void DConfigWatcher::slotValueChanged(const QString &key)
{
    // sender() is set only while a signal is being delivered, so calling this slot directly ends
    // in the warning.
    auto *config = qobject_cast<DConfig *>(sender());
    if (!config) {
        qCWarning(logMain()).noquote() << Q_FUNC_INFO << "cast to DConfig failed";
        return;
    }
    // The map is keyed by triple, so finding an object means walking through its values.
    const auto entry = std::find(m_configs.cbegin(), m_configs.cend(), config);
    if (entry == m_configs.cend()) {
        qCWarning(logMain()).noquote() << Q_FUNC_INFO << "find DConfig failed";
        return;
    }
    // `auto` without a reference copies the triple. A receiver may remove this configuration
    // during the signal, which would leave a reference into the map dangling.
    const auto [appId, name, subpath] = entry.key();
    Q_EMIT sigValueChanged(appId, name, subpath, key, config->value(key, QVariant()));
}
