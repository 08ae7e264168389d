#pragma once

#include "cards/basecard.h"

// Type 34 of a detail page: the header with the application's name, icon and
// install button. The card page pins its title strip over the column.
// What it shows is still to come: it keeps its record.
class DetailPageBaseInfoCard : public BaseCard
{
    Q_OBJECT
public:
    explicit DetailPageBaseInfoCard(QWidget *parent = nullptr);
    ~DetailPageBaseInfoCard() override;

    StoreService::_DetailsPage_Card record() const;

    // The title strip the card page pins at the top; owned by the card until
    // the page re-parents it.
    QWidget *titleWidget() const;
    // The application the header shows; empty before updateData.
    StoreService::_AppBriefInfo appData() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

private:
    StoreService::_DetailsPage_Card m_record;
    StoreService::_AppBriefInfo m_appData;
    QWidget *m_titleWidget = nullptr;
};
