#include "cards/detailpagebigimagecard.h"

#include "cards/cardparts.h"
#include "common/utils.h"

DetailPageBigImageCard::DetailPageBigImageCard(QWidget *parent)
    : BaseCard(parent)
{
    setAccessibleName(QStringLiteral("DetailPageBigImageCard"));
}

DetailPageBigImageCard::~DetailPageBigImageCard() = default;

StoreService::_Big_SliderChart_Card DetailPageBigImageCard::record() const
{
    return m_record;
}

void DetailPageBigImageCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !data || card.card_type != 32)
        return;
    m_record = *static_cast<const StoreService::_Big_SliderChart_Card *>(data);
    m_advertisementIds.append(CardParts::advertisementIdsOf(m_record.datas));
    if (!m_advertisementIds.isEmpty())
        setContainsAdvertisements(true);
}
