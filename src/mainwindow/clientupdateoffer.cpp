/*
 * Connects the update check with the two dialogs of the main window. The end of an installed-list
 * reading starts the check; a newer version raises the notice and fills the self-update dialog,
 * and a forced one also sets the process-wide flag and fills the forced dialog. Filling does not
 * show a dialog: that is left to the menu action and to the hub's showForceDialog signal.
 */
#include "mainwindow/clientupdateoffer.h"

#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "mainwindow/clientupdatecheck.h"
#include "mainwindow/focusupdatedialog.h"
#include "mainwindow/updatedialog.h"

#include <QWidget>

ClientUpdateOffer::ClientUpdateOffer(QWidget *window, const QDBusConnection &bus)
    : QObject(window)
    , m_window(window)
    , m_check(new ClientUpdateCheck(this, bus))
{
}

ClientUpdateOffer::~ClientUpdateOffer() = default;

void ClientUpdateOffer::followSignalHub()
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    connect(hub, &SignalManagerSingleton::getAllInstalledAppListFinish, this,
            &ClientUpdateOffer::slotGetAllLocalAppDataFinished);
    connect(hub, &SignalManagerSingleton::showForceDialog, this, &ClientUpdateOffer::onFocusUpdateShow);
}

void ClientUpdateOffer::initUpdateDialog()
{
    // The QPointer turns null if the dialog is deleted, so the next call makes a new one. The
    // early return also keeps the connection below from being made twice.
    if (m_updateDialog)
        return;
    m_updateDialog = new UpdateDialog(m_check, m_window);
    connect(m_updateDialog, &UpdateDialog::sigIsNeedUpdate, this, &ClientUpdateOffer::newVersionNotice);
}

void ClientUpdateOffer::initForceUpdateDialog()
{
    if (!m_forceDialog)
        m_forceDialog = new FocusUpdateDialog(m_window);
}

void ClientUpdateOffer::onActionUpdate()
{
    initUpdateDialog();
    m_updateDialog->setFixedSize(kDialogSize);
    m_updateDialog->show();
}

void ClientUpdateOffer::onFocusUpdateShow()
{
    initForceUpdateDialog();
    m_forceDialog->setFixedSize(kDialogSize);
    m_forceDialog->show();
}

void ClientUpdateOffer::slotGetAllLocalAppDataFinished()
{
    // Capturing this is sound because the check is a child of this object and drops its callback
    // when it is destroyed.
    m_check->run([this](ClientUpdateCheck::Outcome outcome, const StoreService::_AppBriefInfo &latest) {
        onStartupAnswer(outcome, latest);
    });
}

void ClientUpdateOffer::onStartupAnswer(int outcome, const StoreService::_AppBriefInfo &latest)
{
    // Once the application is finished, no dialog is made and no signal goes out, startupCheckDone
    // included.
    if (Utils::getBAppIsFinished())
        return;
    if (outcome == ClientUpdateCheck::NewVersion) {
        Q_EMIT newVersionNotice(true);
        initUpdateDialog();
        m_updateDialog->checkWareLoftInfo(true, latest);
        if (ClientUpdateCheck::isForced(latest)) {
            qCInfo(logMain()) << "Forced client update to" << latest.package_version;
            // Set before the dialog is filled; the dialog itself appears only when
            // onFocusUpdateShow runs.
            Utils::setWareLoftNeedForceUpgrade(true);
            initForceUpdateDialog();
            m_forceDialog->setWareLoftData(latest);
        }
    }
    Q_EMIT startupCheckDone();
}

UpdateDialog *ClientUpdateOffer::updateDialog() const
{
    return m_updateDialog;
}

FocusUpdateDialog *ClientUpdateOffer::forceUpdateDialog() const
{
    return m_forceDialog;
}
