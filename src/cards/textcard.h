#pragma once

#include "cards/basecard.h"

class QLabel;

// The card of type 14: a heading over a block of the store editors' rich
// text. The text is shown escaped, its link elements turned into links of
// the client's scheme; an activated link opens only where InAppLinks allows
// (type 2 web links through the page router, other web links on the
// desktop, in-app addresses as pages, anything else refused). The card
// neither hides itself nor changes its wish to be shown. GUI thread only.
class TextCard : public BaseCard
{
    Q_OBJECT
public:
    explicit TextCard(QWidget *parent = nullptr);
    ~TextCard() override;

    QLabel *titleLabel() const;
    QLabel *contentLabel() const;

public Q_SLOTS:
    // Only a type 14 header with its record; nothing while the application
    // quits.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotLinkActivated(const QString &link);

private:
    void initUI();
    void initConnections();
    void applyColours();
    void updateUI();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    StoreService::_CardType m_cardType;
    StoreService::_Word_Card m_cardData;
};
