#pragma once

#include "cards/basecard.h"

// Type 32 of a detail page: the big-picture strip. Its advertisement items
// are listed as the banner cards list theirs; what it shows is still to come.
class DetailPageBigImageCard : public BaseCard
{
    Q_OBJECT
public:
    explicit DetailPageBigImageCard(QWidget *parent = nullptr);
    ~DetailPageBigImageCard() override;

    StoreService::_Big_SliderChart_Card record() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

private:
    StoreService::_Big_SliderChart_Card m_record;
};
