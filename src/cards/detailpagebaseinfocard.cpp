#include "cards/detailpagebaseinfocard.h"

#include "common/utils.h"

DetailPageBaseInfoCard::DetailPageBaseInfoCard(QWidget *parent)
    : BaseCard(parent)
    , m_titleWidget(new QWidget(this))
{
    setAccessibleName(QStringLiteral("DetailPageBaseInfoCard"));
}

DetailPageBaseInfoCard::~DetailPageBaseInfoCard() = default;

StoreService::_DetailsPage_Card DetailPageBaseInfoCard::record() const
{
    return m_record;
}

QWidget *DetailPageBaseInfoCard::titleWidget() const
{
    return m_titleWidget;
}

StoreService::_AppBriefInfo DetailPageBaseInfoCard::appData() const
{
    return m_appData;
}

void DetailPageBaseInfoCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !data || card.card_type != 34)
        return;
    m_record = *static_cast<const StoreService::_DetailsPage_Card *>(data);
}
