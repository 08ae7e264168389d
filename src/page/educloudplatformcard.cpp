#include "page/educloudplatformcard.h"

EduCloudPlatformCard::EduCloudPlatformCard(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("EduCloudPlatformCard"));
    connect(this, &EduCloudPlatformCard::sigBackToTopClicked, this, &EduCloudPlatformCard::slotBackToTopClicked);
    connect(this, &EduCloudPlatformCard::sigMouseWheelRolled, this, &EduCloudPlatformCard::slotMouseWheelRolled);
}

void EduCloudPlatformCard::loadConfigData(const StoreService::_EduCloudPlatform_Card &card)
{
    m_card = card;
}

StoreService::_EduCloudPlatform_Card EduCloudPlatformCard::configData() const
{
    return m_card;
}

void EduCloudPlatformCard::slotBackToTopClicked()
{
}

void EduCloudPlatformCard::slotMouseWheelRolled(QWheelEvent *event)
{
    Q_UNUSED(event)
}
