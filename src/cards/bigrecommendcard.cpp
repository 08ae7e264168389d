#include "cards/bigrecommendcard.h"

#include "common/utils.h"
#include "controls/appbigrecommenditemwidget.h"

BigRecommendCard::BigRecommendCard(QWidget *parent)
    : RecommendGridCard(QStringLiteral("BigRecommendCard"), false, parent)
{
}

BigRecommendCard::~BigRecommendCard() = default;

void BigRecommendCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !m_appListWidget || !data || card.card_type != 5)
        return;
    setData(*static_cast<StoreService::_Hot_Recommendation_Big_Card *>(data));
}

void BigRecommendCard::setData(const StoreService::_Hot_Recommendation_Big_Card &data)
{
    fill(data.card_def, data.datas);
}

void BigRecommendCard::slot_appDataRecv(const StoreService::_CardDetailInfo &iData)
{
    if (iData.card_def.card_type == 5)
        addData(iData.hotRecommendationBig.card_def, iData.hotRecommendationBig.datas);
}

AppControlBaseWidget *BigRecommendCard::makeEntry(const StoreService::_AppBriefInfo &app, int index)
{
    Q_UNUSED(index)
    return new AppBigRecommendItemWidget(app, this);
}
