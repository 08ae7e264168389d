#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"

class QLabel;
class QVBoxLayout;

// The card of type 19: the applications recommended under the search box, a
// caption over one AppSmallRecommendWidget row per application, stacked one
// under another, each row but the last with its separator line. A click on
// a row emits itemClickedText(), which closes the search pop-up that hosts
// the card's page; the row opens the application's page itself.
//
// While "filterInstalledApps" is on and the page allows filtering, installed
// applications are left out; the card withdraws its wish to be shown while
// it would show fewer than two rows, and shows itself again as soon as a
// later pass lays out more. Rows are made once, at the fill; later passes
// only move them in and out of the list.
//
// The card takes only a type 19 header with a record; a card built while the
// application quits has no layout and stays empty.
class SearchRecommendListCard : public BaseCard
{
    Q_OBJECT
public:
    explicit SearchRecommendListCard(QWidget *parent = nullptr);
    ~SearchRecommendListCard() override;

    QLabel *titleLabel() const;
    // The rows shown now, top to bottom.
    QList<AppApplicationItem *> shownRows() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;
    void slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                                 const QVariant &value) override;
    void doFilterLayout() override;
    void OnGetAllInsatlledAppListFinishStatusChangedSlot() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUi();
    // Takes every row out of the list and hides it; the rows stay children
    // of the card.
    void ClearContentLayout();

    QLabel *m_titleLabel = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};
