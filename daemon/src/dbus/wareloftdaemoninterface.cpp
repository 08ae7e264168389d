#include "dbus/wareloftdaemoninterface.h"

#include "dbus/updatenotice.h"
#include "plugin/guard.h"
#include "plugin/pluginlog.h"
#include "plugin/sessionenvironment.h"

#include "dconfig/dconfigwatcher.h"
#include "dconfig/systemproxymonitor.h"

#include <rvk/core/dsysinfo.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusServiceWatcher>

#include <malloc.h>

namespace {

const QString kDaemonService = QStringLiteral("com.home.wareloft.daemon");
const QString kDaemonPath = QStringLiteral("/wareloft");
const QString kDaemonInterface = QStringLiteral("com.home.wareloft.daemon.interface");


const QString kIgnoreUpdatesKey = QStringLiteral("appsIgnoreUpdates");

bool sessionIsWayland()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || qEnvironmentVariable("WAYLAND_DISPLAY").contains(QLatin1String("wayland"), Qt::CaseInsensitive);
}

} // namespace

const char WareloftDaemonInterface::kSourceId[] = "8b1f4c2e9a7d4e6b93c05f1ad2e87b64";
const char WareloftDaemonInterface::kUpdatesLink[] = "wareloft://orvane-home-wareloft-client?tab/update";

WareloftDaemonInterface *WareloftDaemonInterface::m_wareloftDaemon = nullptr;

WareloftDaemonInterface *WareloftDaemonInterface::instance()
{
    if (!m_wareloftDaemon)
        m_wareloftDaemon = new WareloftDaemonInterface(nullptr);
    return m_wareloftDaemon;
}

void WareloftDaemonInterface::release()
{
    if (!m_wareloftDaemon)
        return;
    m_wareloftDaemon->disconnectAll();
    m_wareloftDaemon->deleteLater();
    m_wareloftDaemon = nullptr;
}

WareloftDaemonInterface::WareloftDaemonInterface(QObject *parent)
    : QObject(parent)
{
    getLogName();
    m_isCommunityEdition = Rvk::Core::DSysInfo::zelEditionType() == Rvk::Core::DSysInfo::ZelCommunity;
    m_isWayland = sessionIsWayland();
    initConnections();
    DConfigWatcher::instance()->getValueAsync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                              kIgnoreUpdatesKey);
    m_daemonInterface = new QDBusInterface(kDaemonService, kDaemonPath, kDaemonInterface,
                                           QDBusConnection::systemBus(), this);
    initDBusConnections();
    slotSystemProxyEnvironmentChanged();
}

WareloftDaemonInterface::~WareloftDaemonInterface()
{
    disconnectAll();
    if (m_wareloftDaemon == this)
        m_wareloftDaemon = nullptr;
}

void WareloftDaemonInterface::initConnections()
{
    connect(DConfigWatcher::instance(), &DConfigWatcher::sigValueChanged, this,
            &WareloftDaemonInterface::slotDConfigValueChanged);
    connect(SystemProxyMonitor::instance(), &SystemProxyMonitor::sigEnvironmentChanged, this,
            &WareloftDaemonInterface::slotSystemProxyEnvironmentChanged);
}

void WareloftDaemonInterface::initDBusConnections()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.connect(kDaemonService, kDaemonPath, kDaemonInterface, QStringLiteral("sigLocalAppsUpgradeNotify"), this,
                SLOT(slotLocalAppsUpgradeNotify(QStringList)));
    bus.connect(kDaemonService, kDaemonPath, kDaemonInterface, QStringLiteral("sigSystemNotificationSent"), this,
                SLOT(slotSystemNotificationSent(QString)));
    m_lock = checkDBusServiceAvailable(LockServiceNames::current().service, true) ? LockServiceNames::current()
                                                                                   : LockServiceNames::legacy();
    bus.connect(m_lock.service, m_lock.path, m_lock.interface, QStringLiteral("UserChanged"), this,
                SLOT(slotUserChanged(QString)));
    // A daemon that starts (again) has not heard this session's environment.
    m_daemonWatcher = new QDBusServiceWatcher(kDaemonService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_daemonWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &WareloftDaemonInterface::slotDaemonOwnerChanged);
}

void WareloftDaemonInterface::disconnectAll()
{
    if (DConfigWatcher *watcher = CSingleton<DConfigWatcher>::existingInstance())
        disconnect(watcher, nullptr, this, nullptr);
    if (SystemProxyMonitor *monitor = CSingleton<SystemProxyMonitor>::existingInstance())
        disconnect(monitor, nullptr, this, nullptr);
    if (!m_daemonInterface)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.disconnect(kDaemonService, kDaemonPath, kDaemonInterface, QStringLiteral("sigLocalAppsUpgradeNotify"), this,
                   SLOT(slotLocalAppsUpgradeNotify(QStringList)));
    bus.disconnect(kDaemonService, kDaemonPath, kDaemonInterface, QStringLiteral("sigSystemNotificationSent"), this,
                   SLOT(slotSystemNotificationSent(QString)));
    bus.disconnect(m_lock.service, m_lock.path, m_lock.interface, QStringLiteral("UserChanged"), this,
                   SLOT(slotUserChanged(QString)));
    if (m_daemonWatcher)
        m_daemonWatcher->disconnect(this);
    m_daemonInterface = nullptr; // deleted with this object
}

void WareloftDaemonInterface::slotDConfigValueChanged(const QString &appId, const QString &name,
                                                      const QString &subpath, const QString &key,
                                                      const QVariant &value)
{
    Q_UNUSED(subpath)
    if (appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName)
        return;
    TRIM_MEMORY_ON_RETURN();
    if (key != kIgnoreUpdatesKey)
        return;
    m_appsIgnoreUpdates = value.toStringList();
    m_ignoredNames = UpdateNotice::ignoredNames(m_appsIgnoreUpdates);
}
