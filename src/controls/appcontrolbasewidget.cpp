#include "controls/appcontrolbasewidget.h"

#include "common/csingleton.h"
#include "dbus/dbussignalreceiversig.h"

namespace {

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

} // namespace

AppControlBaseWidget::AppControlBaseWidget(QWidget *parent)
    : AppApplicationItem(parent)
{
}

AppControlBaseWidget::~AppControlBaseWidget()
{
    unregister();
}

void AppControlBaseWidget::registerMetaTypes()
{
    AppStatus::registerMetaTypes();
}

void AppControlBaseWidget::setAppData(const StoreService::_AppBriefInfo &app)
{
    const QString key = app.package_name;
    if (m_registered && m_registeredKey != key)
        unregister();
    m_appData = app;
    DbusSignalReceiverSig *receiver = hub();
    if (!receiver)
        return;
    if (!m_registered) {
        receiver->addItem(key, this);
        m_registeredKey = key;
        m_registered = true;
    }
    AppStatus current;
    receiver->findStatus(key, current);
    setStatus(current);
}

StoreService::_AppBriefInfo AppControlBaseWidget::appData() const
{
    return m_appData;
}

void AppControlBaseWidget::setStatus(AppStatus status)
{
    m_status = status;
    showStatus(m_status);
}

int AppControlBaseWidget::status() const
{
    return m_status.status;
}

AppStatus AppControlBaseWidget::appStatus() const
{
    return m_status;
}

void AppControlBaseWidget::updateAppDataNotify(const StoreService::_AppBriefInfo &info,
                                               AppStatus status)
{
    m_appData = info;
    setStatus(status);
}

void AppControlBaseWidget::SetCurrentStatus()
{
    DbusSignalReceiverSig *receiver = hub();
    if (!receiver)
        return;
    const QString key = m_appData.package_name;
    AppStatus current;
    receiver->findStatus(key, current);
    setStatus(current);
    receiver->updateItemData(key, m_appData, this, current);
}

void AppControlBaseWidget::showStatus(const AppStatus &)
{
}

void AppControlBaseWidget::unregister()
{
    if (!m_registered)
        return;
    // The hub may be gone already when controls die at quit.
    if (DbusSignalReceiverSig *receiver = hub())
        receiver->removeItem(m_registeredKey, this);
    m_registered = false;
    m_registeredKey.clear();
}
