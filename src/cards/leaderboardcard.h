#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"

class AppItemAdapterListWidget;
class CardTitle;
class QVBoxLayout;

// The card of type 6: a ranking. Under the title row a paged grid holds one
// numbered row (LeaderboardCardItem) per application of the record, filled
// column by column, as many ranks to a column as the grid has rows. While
// "filterInstalledApps" is on and the page allows filtering, installed
// applications drop out and the rows shown are numbered again from 1; the
// card hides itself when it would show fewer than two rows. Rows are made
// once, at the fill; later changes only show, hide and renumber them.
// "View all" opens the record header's show_all_uri.
//
// The card takes only a type 6 header with a record; a card built while the
// application quits has neither layout nor grid and stays empty.
class LeaderboardCard : public BaseCard
{
    Q_OBJECT
public:
    explicit LeaderboardCard(QWidget *parent = nullptr);
    ~LeaderboardCard() override;

    CardTitle *cardTitle() const;
    AppItemAdapterListWidget *appListWidget() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;
    void slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                                 const QVariant &value) override;
    void doFilterLayout() override;
    void OnGetAllInsatlledAppListFinishStatusChangedSlot() override;
    void fetchData(int page, const QString &iUrl);
    void slot_fetchData();
    // The append path of a detail record of type 6: further rows.
    void slot_appDataRecv(const StoreService::_CardDetailInfo &iData);

Q_SIGNALS:
    // A row was clicked; the row opens the application's page itself.
    void itemClicked(const StoreService::_AppBriefInfo &appData);

private:
    void initUi();
    void initTopWidget();
    void initBottomWidget();
    void initConnections();
    void parseCardBaseData();
    void addRows(const QList<StoreService::_AppBriefInfo> &apps);
    void addData(const StoreService::_Ranking_Card &data);

    AppItemAdapterListWidget *m_appListWidget = nullptr;
    CardTitle *m_cardTitle = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    StoreService::_CardType m_cardType;
    StoreService::_Ranking_Card m_cardData;
};
