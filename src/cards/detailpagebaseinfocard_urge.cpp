// "Ask for update" of the detail header card, on its information strip.
#include "cards/askforupdate.h"
#include "cards/detailinfostrip.h"
#include "cards/detailpagebaseinfocard.h"
#include "controls/applicationtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentitemparts.h"

#include <rvk/widget/dmessagemanager.h>

#include <QFontMetrics>
#include <QIcon>

void DetailPageBaseInfoCard::initAskForUpdate()
{
    ApplicationTextLabel *status = m_infoStrip->askStatusLabel();
    m_askForUpdate = new AskForUpdate(m_infoStrip->askButton(), status, QStringLiteral("已催更...."),
                                      [this](bool success, const QString &text) { sendMessage(success, text); }, this);
    // The limit is measured anew for each count shown. A width kept from a shorter text, such as
    // one with a 9, would cut off a longer one with a 10.
    connect(m_askForUpdate, &AskForUpdate::countShown, this, [status]() {
        status->setMaximumWidth(QFontMetrics(status->font()).horizontalAdvance(status->text()));
    });
}

// Reads m_record, so the record has to be stored first, and initAskForUpdate must have run.
void DetailPageBaseInfoCard::queryUrgeInfo()
{
    m_askForUpdate->setApplication(m_record.id, m_record.package_name);
}

bool DetailPageBaseInfoCard::isUrgePending() const
{
    return m_askForUpdate->isPending();
}

void DetailPageBaseInfoCard::slotAskForUpdateButtonClicked()
{
    m_askForUpdate->click();
}

void DetailPageBaseInfoCard::sendMessage(bool success, const QString &text)
{
    CommentResources::init();
    const QString icon = success ? QStringLiteral(":/images/ok.svg") : QStringLiteral(":/images/warning_info.svg");
    // The message goes to the top-level window, not to the card. Its icon is rendered once at 40
    // by 40 and wrapped again, so the message receives that one picture instead of the scalable
    // file.
    Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(QIcon(icon).pixmap(40, 40)), text);
}
