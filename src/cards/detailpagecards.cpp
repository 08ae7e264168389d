/*
 * Stores the records behind three detail-page cards. Each updateData() passes its arguments
 * through recordOf() with its own type code, 32, 34 or 36, and copies the record only if that
 * check passes, so a rejected update leaves the earlier record in place. The big-image card also
 * collects the advertisement ids of its items.
 */
#include "cards/detailpagecards.h"

#include "cards/cardparts.h"
#include "common/utils.h"

namespace {

// The record of `data` for a header of type `code`; null for another type,
// no record or while the application quits.
template <typename Record>
const Record *recordOf(const StoreService::_CardType &card, StoreService::_Card_Base *data, int code)
{
    // The cast below has no run-time check: the type code is the only evidence that data points to
    // a Record, so code and Record must be changed together.
    if (Utils::getBAppIsFinished() || !data || card.card_type != code)
        return nullptr;
    return static_cast<const Record *>(data);
}

} // namespace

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
    const auto *record = recordOf<StoreService::_Big_SliderChart_Card>(card, data, 32);
    if (!record)
        return;
    // Copied by value, so the card does not depend on data living on after this call.
    m_record = *record;
    m_advertisementIds.append(CardParts::advertisementIdsOf(m_record.datas));
    // An empty list leaves the flag as it was.
    if (!m_advertisementIds.isEmpty())
        setContainsAdvertisements(true);
}

DetailPageBaseInfoCard::DetailPageBaseInfoCard(QWidget *parent)
    : BaseCard(parent)
{
    setAccessibleName(QStringLiteral("DetailPageBaseInfoCard"));
}

DetailPageBaseInfoCard::~DetailPageBaseInfoCard() = default;

StoreService::_DetailsPage_Card DetailPageBaseInfoCard::record() const
{
    return m_record;
}

void DetailPageBaseInfoCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (const auto *record = recordOf<StoreService::_DetailsPage_Card>(card, data, 34))
        m_record = *record;
}

DetailPageScoreAndCommentCard::DetailPageScoreAndCommentCard(QWidget *parent)
    : BaseCard(parent)
{
    setAccessibleName(QStringLiteral("DetailPageScoreAndCommentCard"));
}

DetailPageScoreAndCommentCard::~DetailPageScoreAndCommentCard() = default;

StoreService::_ScoreInfo DetailPageScoreAndCommentCard::record() const
{
    return m_record;
}

void DetailPageScoreAndCommentCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (const auto *record = recordOf<StoreService::_ScoreInfo>(card, data, 36))
        m_record = *record;
}
