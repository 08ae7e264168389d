#include "cards/basecard.h"

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbussignalreceiversig.h"
#include "dconfig/dconfigwatcher.h"

#include <QEvent>

namespace {

const QString kFilterKey = QStringLiteral("filterInstalledApps");

} // namespace

BaseCard::BaseCard(QWidget *parent)
    : QWidget(parent)
{
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish, this,
            &BaseCard::OnGetAllInsatlledAppListFinishStatusChangedSlot);
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        connect(watcher, &DConfigWatcher::sigValueChanged, this, &BaseCard::slotDConfigValueChanged);
}

BaseCard::~BaseCard() = default;

void BaseCard::setIsNeedFilter(bool need)
{
    m_isNeedFilter = need;
}

void BaseCard::setNeedVisible(bool visible)
{
    if (visible == m_needVisible)
        return;
    m_needVisible = visible;
    Q_EMIT sigNeedVisibleChanged(visible);
}

bool BaseCard::isNeedVisible() const
{
    return m_needVisible;
}

void BaseCard::setContainsAdvertisements(bool contains)
{
    m_containsAdvertisements = contains;
}

bool BaseCard::containsAdvertisements() const
{
    return m_containsAdvertisements;
}

void BaseCard::setIsAdvertisement(bool advertisement)
{
    m_isAdvertisement = advertisement;
}

bool BaseCard::isAdvertisement() const
{
    return m_isAdvertisement;
}

QStringList BaseCard::advertisementIds() const
{
    return m_advertisementIds;
}

QStringList BaseCard::currentAdvertisementIds() const
{
    return m_currentAdvertisementIds;
}

QList<StoreService::_RotationChart_Data> BaseCard::currentData() const
{
    return m_currentData;
}

QList<AppControlBaseWidget *> BaseCard::itemcontrolList() const
{
    return m_itemcontrolList;
}

void BaseCard::insertItem(AppControlBaseWidget *item)
{
    m_itemcontrolList.append(item);
}

bool BaseCard::isInstalledPackage(const QString &packageKey)
{
    AppControlBaseWidget::AppStatus status;
    CSingleton<DbusSignalReceiverSig>::getInstace()->findStatus(packageKey, status);
    return status.status == AppControlBaseWidget::Installed || status.status == AppControlBaseWidget::InstalledCantOpen;
}

void BaseCard::slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                                       const QVariant &value)
{
    Q_UNUSED(appId)
    Q_UNUSED(name)
    Q_UNUSED(subpath)
    Q_UNUSED(key)
    Q_UNUSED(value)
}

void BaseCard::StatusChangedSlot(QString packagename)
{
    Q_UNUSED(packagename)
}

void BaseCard::doFilterLayout()
{
}

void BaseCard::OnGetAllInsatlledAppListFinishStatusChangedSlot()
{
}

bool BaseCard::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}

void BaseCard::addFilterEntry(AppApplicationItem *entry, const QString &packageKey)
{
    if (!isInstalledPackage(packageKey)) {
        m_uninstalledItems.append(entry);
        m_uninstalledPackageNames.append(packageKey);
    }
    m_allItems.append(entry);
    m_allPackageNames.append(packageKey);
}

void BaseCard::dropInstalledEntries()
{
    const QStringList names = m_uninstalledPackageNames;
    for (const QString &name : names) {
        if (!m_uninstalledPackageNames.contains(name) || !isInstalledPackage(name))
            continue;
        const qsizetype index = m_uninstalledPackageNames.indexOf(name);
        m_uninstalledPackageNames.removeAt(index);
        m_uninstalledItems.removeAt(index);
    }
}

bool BaseCard::isFilterChange(const QString &appId, const QString &name, const QString &key,
                              const QVariant &value) const
{
    return appId == kDConfigWareLoftAppId && name == kDConfigWareLoftName && key == kFilterKey
           && value.toBool() != m_installFilter;
}

QList<AppApplicationItem *> BaseCard::entriesToLayOut() const
{
    return m_installFilter && m_isNeedFilter ? m_uninstalledItems : m_allItems;
}
