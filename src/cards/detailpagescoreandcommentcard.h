#pragma once

#include "cards/basecard.h"

// Type 36 of a detail page: the ratings and comments. The card page hands it
// the header's application and asks it for more comments at the column's end.
// What it shows is still to come: it keeps its record.
class DetailPageScoreAndCommentCard : public BaseCard
{
    Q_OBJECT
public:
    explicit DetailPageScoreAndCommentCard(QWidget *parent = nullptr);
    ~DetailPageScoreAndCommentCard() override;

    StoreService::_ScoreInfo record() const;

    void setAppData(const StoreService::_AppBriefInfo &app);
    StoreService::_AppBriefInfo appData() const;
    // Loads the next page of comments when there is one.
    void requestCommentData();

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

private:
    StoreService::_ScoreInfo m_record;
    StoreService::_AppBriefInfo m_appData;
};
