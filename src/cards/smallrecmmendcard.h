#pragma once

#include "cards/recommendgridcard.h"

// The card of types 4 and 35: compact application entries
// (AppSmallRecommendWidget, accessible names "AppSmallRecommendWidget_<index>")
// in the paged grid under the title row; see RecommendGridCard. Type 35 is
// the related-applications card: whatever the server names, its title is
// "Related Apps" (black, 20 pixels, no icon; for a child account pink, 24
// pixels, with the applications icon), it lays out one row and at most its
// first five applications.
class SmallRecmmendCard : public RecommendGridCard
{
    Q_OBJECT
public:
    explicit SmallRecmmendCard(QWidget *parent = nullptr);
    ~SmallRecmmendCard() override;

    // Fills the card from the record; a second call adds a second set of
    // entries.
    void setData(const StoreService::_Hot_Recommendation_Small_Card &data);

public Q_SLOTS:
    // Only a type 4 or 35 header with its record; nothing while the
    // application quits.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;
    // The append path of a detail record of type 4 (not 35), without limit.
    void slot_appDataRecv(const StoreService::_CardDetailInfo &iData);

protected:
    AppControlBaseWidget *makeEntry(const StoreService::_AppBriefInfo &app, int index) override;
    // A type 35 header is rewritten and stored before it is applied.
    void applyTitle() override;
    int entryLimit() const override;
};
