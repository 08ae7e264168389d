/*
 * Lets the user ask for an application's update and shows how many have asked. A click sends the
 * request, onPut takes its answer and queries the count, and onInfo shows the result on the button
 * and label. m_pending blocks further clicks during that round, and m_quiet keeps the query made
 * on setting an application from raising messages.
 */
#include "cards/askforupdate.h"

#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/storeaddress.h"

#include <QFontMetrics>

namespace {

CWareloftFeedbackAndReminderInterface *feedbackService()
{
    return CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace();
}

} // namespace

AskForUpdate::AskForUpdate(NoBearigCommandLinkButton *button, ApplicationTextLabel *countLabel,
                           const QString &minimumWidthText, Tell tell, QObject *parent)
    : QObject(parent)
    , m_button(button)
    , m_countLabel(countLabel)
    , m_minimumWidthText(minimumWidthText)
    , m_tell(std::move(tell))
{
    // The service is one shared instance, so answers to other objects' requests arrive here too;
    // onPut and onInfo pick out their own by request id and application id.
    CWareloftFeedbackAndReminderInterface *feedback = feedbackService();
    connect(feedback, &CWareloftFeedbackAndReminderInterface::sigReplyGetUrgeMoreInfo, this, &AskForUpdate::onInfo);
    connect(feedback, &CWareloftFeedbackAndReminderInterface::sigReplyPutUrgeMore, this, &AskForUpdate::onPut);
}

void AskForUpdate::setApplication(const QString &id, const QString &packageKey)
{
    // Setting the same id again keeps a running request and its messages; only a different
    // application resets them.
    if (id != m_id) {
        m_quiet = true;
        m_pending = false;
        m_askRequestId = 0;
    }
    m_id = id;
    m_packageKey = packageKey;
    query();
}

// The new request id replaces the former one, so onInfo ignores a late answer to an earlier query.
void AskForUpdate::query()
{
    // The id goes into the request's path; a record without one has nothing to ask.
    if (StoreAddress::isPlainId(m_id))
        m_infoRequestId = feedbackService()->getUrgeMoreInfo(m_id);
}

void AskForUpdate::click()
{
    // Tested before m_pending, so a user without the application is told so at each click.
    if (!CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap().contains(m_packageKey)) {
        m_tell(false, QObject::tr("Please install the app first"));
        return;
    }
    if (m_pending || !StoreAddress::isPlainId(m_id))
        return;
    m_askRequestId = feedbackService()->putUrgeMore(m_id);
    m_pending = true;
}

void AskForUpdate::onPut(qulonglong id, StoreService::ServicesInterface status, const QString &appid)
{
    if (id != m_askRequestId || appid != m_id)
        return;
    switch (status) {
    case StoreService::ServicesSuccess:
        // Pending until the count's answer.
        m_quiet = false;
        query();
        break;
    case StoreService::ServicesBadReply:
        m_tell(false, QObject::tr("An error occurred. Please try later."));
        m_pending = false;
        break;
    case StoreService::ServicesNetworkError:
        m_tell(false, QObject::tr("Please check the network"));
        m_pending = false;
        break;
    default: break;
    }
}

void AskForUpdate::onInfo(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                          const StoreService::AppUrgeMoreInfoData &info)
{
    if (id != m_infoRequestId || appid != m_id || !m_button || !m_countLabel)
        return;
    if (status == StoreService::ServicesSuccess) {
        // 2 replaces the button with the count, 1 offers the button, and 0 hides it.
        switch (info.urge_update_status) {
        case 2:
            m_button->setEnabled(false);
            m_button->hide();
            m_countText = QObject::tr("%1 asked for update").arg(Utils::transAskForUpdateCount(info.urge_update_times));
            m_countLabel->setText(m_countText);
            // Measured in the label's own font, so a short count does not make the label narrower
            // than the caller's sample text.
            m_countLabel->setMinimumWidth(QFontMetrics(m_countLabel->font()).horizontalAdvance(m_minimumWidthText));
            m_countLabel->show();
            Q_EMIT countShown();
            if (!m_quiet)
                m_tell(true, QObject::tr("Your request was successfully sent"));
            break;
        case 1:
            m_button->setEnabled(true);
            m_button->show();
            break;
        case 0: m_button->hide(); break;
        default: break;
        }
    } else if (status == StoreService::ServicesNetworkError) {
        m_button->show();
        if (!m_quiet)
            m_tell(false, QObject::tr("Please check the network"));
    } else if (status == StoreService::ServicesBadReply) {
        // The button is shown on failure too, so the user can try again.
        m_button->show();
        if (!m_quiet)
            m_tell(false, QObject::tr("An error occurred. Please try later."));
    }
    // Reached for failed answers as well; otherwise click() would go on refusing.
    m_pending = false;
}
