#include "cards/cardfactory.h"

#include "cards/appscrollpagedfetchdatacard.h"
#include "cards/bannerbigcard.h"
#include "cards/bannerdoublecard.h"
#include "cards/bannertriplecard.h"
#include "cards/bigrecommendcard.h"
#include "cards/detailpagebaseinfocard.h"
#include "cards/detailpagebigimagecard.h"
#include "cards/detailpagescoreandcommentcard.h"
#include "cards/installationnecessarycard.h"
#include "cards/leaderboardcard.h"
#include "cards/limangerrwordcard.h"
#include "cards/pagetitlecard.h"
#include "cards/searchhotwordcard.h"
#include "cards/searchnoresultcard.h"
#include "cards/searchrecommendlistcard.h"
#include "cards/smallrecmmendcard.h"
#include "cards/textcard.h"
#include "common/logging.h"

CardFactory *CardFactory::m_cardFactory = nullptr;

CardFactory *CardFactory::instance()
{
    if (!m_cardFactory)
        m_cardFactory = new CardFactory;
    return m_cardFactory;
}

BaseCard *CardFactory::createCard(StoreService::_CardType card, QWidget *parent)
{
    const int code = card.card_type;
    switch (code) {
    case 1: return new BannerBigCard(parent);
    case 2: return new BannerDoubleCard(false, parent);
    case 3: return new BannerTripleCard(BannerTripleCard::TextTiles, parent);
    case 4:
    case 35: return new SmallRecmmendCard(parent);
    case 5: return new BigRecommendCard(parent);
    case 6: return new LeaderboardCard(parent);
    case 11: return new AppScrollPagedFetchDataCard(parent);
    case 12: return new InstallationNecessaryCard(parent);
    case 13: return new LImangerRWordCard(parent);
    case 14: return new TextCard(parent);
    case 15: return new PageTitleCard(parent);
    case 16: return new SearchNoResultCard(parent);
    case 18: return new SearchHotWordCard(parent);
    case 19: return new SearchRecommendListCard(parent);
    case 20: return new BannerDoubleCard(true, parent);
    case 28: return new BannerTripleCard(BannerTripleCard::PictureTiles, parent);
    case 32: return new DetailPageBigImageCard(parent);
    case 33: return new BannerTripleCard(BannerTripleCard::CaptionedTiles, parent);
    case 34: return new DetailPageBaseInfoCard(parent);
    case 36: return new DetailPageScoreAndCommentCard(parent);
    default:
        qCCritical(logMain) << "Undefined card type:" << code;
        return nullptr;
    }
}
