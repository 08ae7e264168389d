// The download-record page's selection, delete and install, and its login changes.
#include "page/mydownloadrecord.h"

#include "common/appstatus.h"
#include "common/csingleton.h"
#include "controls/cardtitle.h"
#include "controls/downloadrecorditem.h"
#include "process/installgate.h"
#include "services/account/accountproxy.h"
#include "services/downloadrecordservice.h"

#include <rvk/widget/ddialog.h>

#include <QCheckBox>

using namespace Qt::Literals::StringLiterals;

namespace {

// Rows whose record may not be deleted now: the daemon is working on them.
bool busyWithPackage(int status)
{
    switch (status) {
    case AppStatusCodes::Waiting:
    case AppStatusCodes::WaitingForRemoval:
    case AppStatusCodes::Downloading:
    case AppStatusCodes::Installing:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Selection ----

void MyDownloadRecord::slotSelectAll(bool select)
{
    if (!select)
        m_selection.clear();
    for (auto it = m_itemMap.cbegin(); it != m_itemMap.cend(); ++it) {
        DownloadRecordItem *item = it.value();
        if (!item->getCheckBox()->isEnabled()) {
            item->setCheckBoxStatus(false);
            m_selection.remove(it.key());
            continue;
        }
        item->setCheckBoxStatus(select);
        if (select)
            m_selection.insert(it.key(), item->appData());
    }
    m_title->getCheckBox()->setCheckState(select ? Qt::Checked : Qt::Unchecked);
}

void MyDownloadRecord::slotItemSelected(bool select, StoreService::_AppBriefInfo info)
{
    if (select)
        m_selection.insert(info.package_name, info);
    else
        m_selection.remove(info.package_name);
    slotItemCheckBoxEnableStatusChanged();
}

void MyDownloadRecord::slotItemCheckBoxEnableStatusChanged()
{
    bool all = true;
    for (DownloadRecordItem *item : std::as_const(m_itemMap)) {
        if (item->getCheckBox()->isEnabled() && !item->getCheckBox()->isChecked()) {
            all = false;
            break;
        }
    }
    const Qt::CheckState state = all ? Qt::Checked : Qt::Unchecked;
    QCheckBox *box = m_title->getCheckBox();
    if (box->checkState() != state)
        box->setCheckState(state);
}

// ---- Deleting records ----

void MyDownloadRecord::slotDeleteRecordButtonClicked()
{
    m_deleteList.clear();
    AccountProxy *account = AccountProxy::instance();
    if (account->getCurrentLoginState() != StoreService::LoggedIn) {
        sendMessage(window(), QIcon(u":/images/warning_info.svg"_s), tr("Failed to delete it"));
        account->login();
        return;
    }
    for (auto it = m_selection.cbegin(); it != m_selection.cend(); ++it) {
        DownloadRecordItem *item = m_itemMap.value(it.key());
        if (item && !busyWithPackage(item->GetCurrentStatus().status))
            m_deleteList.append(it.key());
    }
    // The server takes an empty list as "delete every record".
    if (m_deleteList.isEmpty())
        return;
    m_deleteDialog->show();
    m_deleteDialog->setFixedSize(m_deleteDialog->size());
}

void MyDownloadRecord::slotDialogButtonClicked(int index, QString text)
{
    Q_UNUSED(text)
    if (index != 1 || m_deleteList.isEmpty())
        return;
    m_lastRequestId = CSingleton<DownloadRecordService>::getInstace()->requestDeleteRocord(m_deleteList);
}

void MyDownloadRecord::slotReplyDeleteRecordFinished(qulonglong replayCount, StoreService::ServicesInterface ret,
                                                     QStringList packageNameList)
{
    Q_UNUSED(packageNameList)
    if (replayCount != m_lastRequestId)
        return;
    if (ret == StoreService::ServicesSuccess) {
        reloadNormalPage();
        return;
    }
    sendMessage(window(), QIcon(u":/images/warning_info.svg"_s), tr("Failed to delete it"));
}

// ---- Installing the selection ----

void MyDownloadRecord::slotInstallButtonClicked()
{
    // The records kept when they were ticked, of packages that still have a
    // row; the gate leaves out what is under way or installed, tests the
    // free space for the rest (also when nothing is left) and announces the
    // batch when a package in it was not installed or had an update.
    QList<StoreService::_AppBriefInfo> candidates;
    for (auto it = m_selection.cbegin(); it != m_selection.cend(); ++it) {
        if (m_itemMap.contains(it.key()))
            candidates.append(it.value());
    }
    InstallGate::Request request = InstallGate::batch(candidates, InstallGate::Send::Install);
    request.announce = InstallGate::Announce::Batch;
    request.skipUnderWay = true;
    request.submitRecord = false;
    InstallGate::run(this, std::move(request));
}

// ---- Login ----

void MyDownloadRecord::slotLoginStateChanged(StoreService::LoginState state)
{
    if (state == m_lastLoginState)
        return;
    m_lastLoginState = state;
    switch (state) {
    case StoreService::LoginFailed:
    case StoreService::LoggedOut:
        setCurrentPage(DefaultPage);
        break;
    case StoreService::LoggedIn:
        reloadNormalPage();
        break;
    default:
        break;
    }
}
