// "Ask for update" of the detail header card: the reminder to the maker and
// the count of reminders, through the feedback service.
#include "cards/detailinfostrip.h"
#include "cards/detailpagebaseinfocard.h"
#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentitemparts.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/storeaddress.h"

#include <rvk/widget/dmessagemanager.h>

#include <QFontMetrics>
#include <QIcon>

namespace {

CWareloftFeedbackAndReminderInterface *feedbackService()
{
    return CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace();
}

} // namespace

void DetailPageBaseInfoCard::queryUrgeInfo()
{
    // The id goes into the request's path; a record without one has nothing to ask.
    if (StoreAddress::isPlainId(m_record.id))
        m_urgeInfoRequestId = feedbackService()->getUrgeMoreInfo(m_record.id);
}

bool DetailPageBaseInfoCard::isUrgePending() const
{
    return m_urgePending;
}

void DetailPageBaseInfoCard::slotAskForUpdateButtonClicked()
{
    if (!CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap().contains(m_record.package_name)) {
        sendMessage(false, tr("Please install the app first"));
        return;
    }
    // One reminder at a time: a second click before the answer sends nothing.
    if (m_urgePending || !StoreAddress::isPlainId(m_record.id))
        return;
    m_urgeRequestId = feedbackService()->putUrgeMore(m_record.id);
    m_urgePending = true;
}

void DetailPageBaseInfoCard::slotPutUrgeMoreReplyData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                      QString appid)
{
    if (replyCount != m_urgeRequestId || appid != m_record.id)
        return;
    switch (ret) {
    case StoreService::ServicesSuccess:
        // Pending until the count's answer.
        m_quiet = false;
        queryUrgeInfo();
        break;
    case StoreService::ServicesBadReply:
        sendMessage(false, tr("An error occurred. Please try later."));
        m_urgePending = false;
        break;
    case StoreService::ServicesNetworkError:
        sendMessage(false, tr("Please check the network"));
        m_urgePending = false;
        break;
    default: break;
    }
}

void DetailPageBaseInfoCard::slotGetUrgeMoreReplyData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                      QString appid, StoreService::AppUrgeMoreInfoData urgeInfo)
{
    if (replyCount != m_urgeInfoRequestId || appid != m_record.id)
        return;
    NoBearigCommandLinkButton *ask = m_infoStrip->askButton();
    ApplicationTextLabel *status = m_infoStrip->askStatusLabel();
    if (ret == StoreService::ServicesSuccess) {
        switch (urgeInfo.urge_update_status) {
        case 2: {
            ask->setEnabled(false);
            ask->hide();
            status->setText(tr("%1 asked for update").arg(Utils::transAskForUpdateCount(urgeInfo.urge_update_times)));
            const QFontMetrics metrics(status->font());
            status->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("已催更....")));
            status->setMaximumWidth(metrics.horizontalAdvance(status->text()));
            status->show();
            if (!m_quiet)
                sendMessage(true, tr("Your request was successfully sent"));
            break;
        }
        case 1:
            ask->setEnabled(true);
            ask->show();
            break;
        case 0: ask->hide(); break;
        default: break;
        }
    } else if (ret == StoreService::ServicesNetworkError) {
        ask->show();
        if (!m_quiet)
            sendMessage(false, tr("Please check the network"));
    } else if (ret == StoreService::ServicesBadReply) {
        ask->show();
        if (!m_quiet)
            sendMessage(false, tr("An error occurred. Please try later."));
    }
    m_urgePending = false;
}

void DetailPageBaseInfoCard::sendMessage(bool success, const QString &text)
{
    CommentResources::init();
    const QString icon = success ? QStringLiteral(":/images/ok.svg") : QStringLiteral(":/images/warning_info.svg");
    Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(QIcon(icon).pixmap(40, 40)), text);
}
