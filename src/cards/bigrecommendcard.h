#pragma once

#include "cards/recommendgridcard.h"

// The card of type 5: large application entries (AppBigRecommendItemWidget)
// in the paged grid under the title row; see RecommendGridCard.
class BigRecommendCard : public RecommendGridCard
{
    Q_OBJECT
public:
    explicit BigRecommendCard(QWidget *parent = nullptr);
    ~BigRecommendCard() override;

    // Fills the card from the record; a second call adds a second set of
    // entries.
    void setData(const StoreService::_Hot_Recommendation_Big_Card &data);

public Q_SLOTS:
    // Only a type 5 header with its record; nothing while the application
    // quits.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;
    // The append path of a detail record of type 5.
    void slot_appDataRecv(const StoreService::_CardDetailInfo &iData);

protected:
    AppControlBaseWidget *makeEntry(const StoreService::_AppBriefInfo &app, int index) override;
};
