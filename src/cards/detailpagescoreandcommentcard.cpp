#include "cards/detailpagescoreandcommentcard.h"

#include "common/utils.h"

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

void DetailPageScoreAndCommentCard::setAppData(const StoreService::_AppBriefInfo &app)
{
    m_appData = app;
}

StoreService::_AppBriefInfo DetailPageScoreAndCommentCard::appData() const
{
    return m_appData;
}

void DetailPageScoreAndCommentCard::requestCommentData()
{
}

void DetailPageScoreAndCommentCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !data || card.card_type != 36)
        return;
    m_record = *static_cast<const StoreService::_ScoreInfo *>(data);
}
