#pragma once

#include "cards/basecard.h"

// The cards of an application's detail page, as far as the card page needs
// them so far: each takes the record of its type code and keeps it. What
// they show comes with the detail page.

// Type 32: the big-picture strip. Its advertisement items are listed as the
// banner cards list theirs.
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

// Type 34: the header of the detail page.
class DetailPageBaseInfoCard : public BaseCard
{
    Q_OBJECT
public:
    explicit DetailPageBaseInfoCard(QWidget *parent = nullptr);
    ~DetailPageBaseInfoCard() override;

    StoreService::_DetailsPage_Card record() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

private:
    StoreService::_DetailsPage_Card m_record;
};

// Type 36: the ratings and comments.
class DetailPageScoreAndCommentCard : public BaseCard
{
    Q_OBJECT
public:
    explicit DetailPageScoreAndCommentCard(QWidget *parent = nullptr);
    ~DetailPageScoreAndCommentCard() override;

    StoreService::_ScoreInfo record() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

private:
    StoreService::_ScoreInfo m_record;
};
