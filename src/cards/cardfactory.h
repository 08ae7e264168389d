#pragma once

#include "common/storeservice_page.h"

#include <QObject>

class BaseCard;
class QWidget;

// Turns a card type code into a new card. One factory for the process,
// made without parent on first use and kept until the process ends. GUI
// thread only.
//
//   1 BannerBigCard             2 BannerDoubleCard         3 BannerTripleCard (0)
//   4 SmallRecmmendCard         5 BigRecommendCard         6 LeaderboardCard
//  20 BannerDoubleCard (two columns)                      28 BannerTripleCard (1)
//  32 DetailPageBigImageCard   33 BannerTripleCard (2)    34 DetailPageBaseInfoCard
//  35 SmallRecmmendCard        36 DetailPageScoreAndCommentCard
//
// The codes 11 to 16, 18 and 19 name cards still to come: they give no card
// yet. Every other code gives none and logs "Undefined card type: <code>".
class CardFactory : public QObject
{
    Q_OBJECT
public:
    static CardFactory *instance();

    // A new card of the header's card_type, owned by `parent`; null for a
    // code without a card.
    BaseCard *createCard(StoreService::_CardType card, QWidget *parent);

private:
    CardFactory() = default;

    static CardFactory *m_cardFactory;
};
