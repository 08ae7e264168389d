/*
 * Keeps a cache of option values between the settings dialog and two stores, and reports changes
 * by full key while looking values up by short key. A write leaves the cache alone: it goes to the
 * store, and the cache moves when the store's report arrives in one of the two slots. For daemon
 * nodes a timer bounds that wait, and if it runs out the option is announced again with the cached
 * value. initKeyAndDefaultValue() has to run first, since reports for keys without a cached value
 * are ignored.
 */
#include "settings/customdaemonsettingsbackend.h"

#include "common/dbusendpoint.h"
#include "common/logging.h"
#include "dbus/daemonidentity.h"
#include "dconfig/dconfigwatcher.h"

#include <QDBusMessage>
#include <QHash>
#include <QTimer>

namespace {

const QString kDConfigBackend = QStringLiteral("dconfig");
const QString kDaemonBackend = QStringLiteral("daemon");
const QString kNodeOn = QStringLiteral("2");
const QString kNodeOff = QStringLiteral("0");

// Empty parts are skipped, so "a.b.c" gives "c" and "a.b." gives "b"; a key with no parts gives an
// empty text.
QString shortKeyOf(const QString &fullKey)
{
    const QStringList parts = fullKey.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

QString nodeValue(bool on)
{
    return on ? kNodeOn : kNodeOff;
}

} // namespace

struct CustomDaemonSettingsBackend::Private
{
    explicit Private(const QDBusConnection &bus)
        : daemon(bus, kWareloftDaemonServiceName, kWareloftDaemonServicePath, kWareloftDaemonServiceInterface,
                 kDefaultConfirmTimeoutMs)
    {
    }

    // Sends without waiting; the answer comes as the node's status signal.
    void send(const QString &method, const QVariantList &args) const
    {
        // A failed send is just logged. For a write the pending entry stays, so the confirmation
        // timer later puts the option back.
        if (!daemon.bus().send(daemon.message(method, args)))
            qCWarning(logMain()) << method << "could not be sent:" << daemon.bus().lastError().message();
    }

    DBusEndpoint daemon;
    int confirmTimeoutMs = kDefaultConfirmTimeoutMs;
    // Node -> the value written and not yet reported, with its timer.
    QHash<QString, QString> pendingWrites;
    QHash<QString, QTimer *> confirmTimers; // children of the backend
};

CustomDaemonSettingsBackend::CustomDaemonSettingsBackend(QObject *parent)
    : CustomDaemonSettingsBackend(QDBusConnection::systemBus(), parent)
{
}

CustomDaemonSettingsBackend::CustomDaemonSettingsBackend(const QDBusConnection &bus, QObject *parent)
    : DSettingsBackend(parent)
    , d(std::make_unique<Private>(bus))
{
    QDBusConnection connection = d->daemon.bus();
    // Without this subscription no daemon report arrives, so each write would end in
    // confirmTimedOut() and the cache would stay at the defaults.
    if (!connection.connect(kWareloftDaemonServiceName, kWareloftDaemonServicePath, kWareloftDaemonServiceInterface,
                            QStringLiteral("sigConfigNodeStatusChanged"), this,
                            SLOT(slotConfigNodeStatusChanged(QString, QString))))
        qCWarning(logMain()) << "Cannot follow the daemon's configuration nodes:" << connection.lastError().message();
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        connect(watcher, &DConfigWatcher::sigValueChanged, this, &CustomDaemonSettingsBackend::slotDConfigValueChanged);
}

CustomDaemonSettingsBackend::~CustomDaemonSettingsBackend() = default;

void CustomDaemonSettingsBackend::initKeyAndDefaultValue(const QMap<QString, QVariant> &options)
{
    // Every option enters the two name maps, but one with another store gets no entry in
    // m_valueMap, and that map decides what keys(), getOption() and both slots accept. A default
    // of true is cached as "2" for a daemon node and as a plain true for a dconfig key.
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        const QVariantMap option = it.value().toMap();
        const QString shortKey = shortKeyOf(it.key());
        const QString backend = option.value(QStringLiteral("backend")).toString();
        const bool defaultValue = option.value(QStringLiteral("default")).toBool();
        m_fullKeyMap.insert(shortKey, it.key());
        m_backendMap.insert(it.key(), backend);
        if (backend == kDaemonBackend)
            m_valueMap.insert(shortKey, nodeValue(defaultValue));
        else if (backend == kDConfigBackend)
            m_valueMap.insert(shortKey, defaultValue);
    }
}

QStringList CustomDaemonSettingsBackend::keys() const
{
    return m_valueMap.keys();
}

QString CustomDaemonSettingsBackend::backendOf(const QString &shortKey) const
{
    // An unknown short key leads to an empty full key and from there to an empty store name, which
    // matches neither store.
    return m_backendMap.value(m_fullKeyMap.value(shortKey));
}

// Although const, a read can change the cache and emit optionChanged for a dconfig key. For a
// daemon node it returns the cached state at once, and the answer to the query arrives later in
// slotConfigNodeStatusChanged().
QVariant CustomDaemonSettingsBackend::getOption(const QString &key) const
{
    if (!m_valueMap.contains(key))
        return QVariant(QString());
    const QString backend = backendOf(key);
    if (backend == kDConfigBackend) {
        if (DConfigWatcher *watcher = DConfigWatcher::instance()) {
            const QVariant value = watcher->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), key);
            // Taken as if the watcher had announced it: the cache follows
            // and the change is reported before this returns.
            if (value.isValid())
                const_cast<CustomDaemonSettingsBackend *>(this)->slotDConfigValueChanged(
                    kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), key, value);
        }
        return m_valueMap.value(key).toBool();
    }
    if (backend == kDaemonBackend) {
        d->send(QStringLiteral("GetConfigByNodeName"), {key});
        return m_valueMap.value(key).toString() == kNodeOn;
    }
    return false;
}

void CustomDaemonSettingsBackend::setConfirmTimeoutMs(int ms)
{
    d->confirmTimeoutMs = ms;
    // A timer that is already running starts over with the new interval, so a write under way gets
    // the full new time from now.
    for (QTimer *timer : std::as_const(d->confirmTimers))
        timer->setInterval(ms);
}

// Nothing to flush: doSetOption() passes each write on at once.
void CustomDaemonSettingsBackend::doSync()
{
}

void CustomDaemonSettingsBackend::doSetOption(const QString &key, const QVariant &value)
{
    const QString shortKey = shortKeyOf(key);
    // Looked up by the full key as given; a key that was not registered has no store name, and the
    // write is dropped.
    const QString backend = m_backendMap.value(key);
    if (backend == kDConfigBackend) {
        // The cache follows when the watcher reports the key.
        if (DConfigWatcher *watcher = DConfigWatcher::instance())
            watcher->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), shortKey, value);
    } else if (backend == kDaemonBackend) {
        writeNode(shortKey, nodeValue(value.toBool()));
    }
}

void CustomDaemonSettingsBackend::writeNode(const QString &nodeName, const QString &value)
{
    // A reference into the hash, so the timer made below is stored for the node and reused by
    // later writes. A second write during the wait replaces the pending value and restarts the
    // time. For example, with "0" cached and "2" written, a report of "2" updates the cache and
    // emits true, while silence emits false when the time is up.
    QTimer *&timer = d->confirmTimers[nodeName];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, nodeName]() { confirmTimedOut(nodeName); });
    }
    d->pendingWrites.insert(nodeName, value);
    timer->start(d->confirmTimeoutMs);
    d->send(QStringLiteral("SetConfigByNodeName"), {nodeName, value});
}

void CustomDaemonSettingsBackend::confirmTimedOut(const QString &nodeName)
{
    if (!d->pendingWrites.contains(nodeName))
        return;
    const QString written = d->pendingWrites.take(nodeName);
    const QString cached = m_valueMap.value(nodeName).toString();
    qCWarning(logMain()) << "The daemon did not confirm" << nodeName << "=" << written << "; keeping" << cached;
    // If the written value equals the cached one, the option already shows the right state and no
    // signal is needed.
    if (written != cached)
        Q_EMIT optionChanged(m_fullKeyMap.value(nodeName), cached == kNodeOn);
}

void CustomDaemonSettingsBackend::slotConfigNodeStatusChanged(const QString &nodeName, const QString &status)
{
    if (!m_valueMap.contains(nodeName) || backendOf(nodeName) != kDaemonBackend)
        return;
    const QString fullKey = m_fullKeyMap.value(nodeName);
    if (status.isEmpty()) {
        // The daemon holds no value: give it ours, unless a write of ours is on its way.
        if (!d->pendingWrites.contains(nodeName))
            doSetOption(fullKey, m_valueMap.value(nodeName).toString() == kNodeOn);
        return;
    }
    // Only "2" is on; anything else is kept as off, so it is never written back as on.
    const QString value = status == kNodeOn ? kNodeOn : kNodeOff;
    // Read before take(), which removes the entry and gives an empty text when there was none. Any
    // report with a value ends the wait, also one that differs from what was written.
    const bool wasPending = d->pendingWrites.contains(nodeName);
    const QString written = d->pendingWrites.take(nodeName);
    if (QTimer *timer = d->confirmTimers.value(nodeName))
        timer->stop();
    if (m_valueMap.value(nodeName).toString() != value) {
        m_valueMap.insert(nodeName, value);
        Q_EMIT optionChanged(fullKey, value == kNodeOn);
    } else if (wasPending && written != value) {
        // The daemon kept its value: the option shows it again.
        Q_EMIT optionChanged(fullKey, value == kNodeOn);
    }
}

void CustomDaemonSettingsBackend::slotDConfigValueChanged(const QString &appId, const QString &name,
                                                          const QString &subpath, const QString &key,
                                                          const QVariant &value)
{
    Q_UNUSED(subpath)
    if (appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName || !m_valueMap.contains(key)
        || backendOf(key) != kDConfigBackend || !value.isValid())
        return;
    // An unchanged value ends here, so a getOption() call from an optionChanged handler, which
    // reads the store again, does not emit a second time for the same value. This relies on the
    // cache being updated before the signal goes out.
    if (value == m_valueMap.value(key))
        return;
    m_valueMap.insert(key, value);
    Q_EMIT optionChanged(m_fullKeyMap.value(key), value);
}
