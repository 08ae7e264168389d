#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"

#include <QMap>
#include <QStringList>

class App3AdapterScrollListWidget;
class CardTitle;
class InstallMustItem;
class QStackedLayout;
class QVBoxLayout;

// The essential-software card (type 12): the applications of its record as
// rows with a selection box under a title row whose own box selects or
// clears every row. It keeps two pages of rows: page 0 with every
// application, page 1 without those installed when the card was filled
// (each of its rows is the twin of a row of page 0, and ticking one ticks
// the other). Page 1 shows while "filterInstalledApps" is on, and the card
// hides itself while that page holds at most one row.
//
// Every change of a row's selection or selectability is reported by signal
// to the page's title card (PageTitleCard), which counts the selection over
// all essential-software cards of the page; the connections are direct.
// GUI thread only.
class InstallationNecessaryCard : public BaseCard
{
    Q_OBJECT
public:
    explicit InstallationNecessaryCard(QWidget *parent = nullptr);
    ~InstallationNecessaryCard() override;

    // The address of the page that holds the card.
    void setParams(const QString &params);
    QString getCardId() const;
    int getAllAppCount() const;
    // Package keys of the rows whose box can be ticked, each once.
    QStringList getCanBeSelectedItemList() const;

    // Ticks or clears every enabled row, page 0 first; only while page 1
    // holds more than one row or the card is visible.
    void selectAll(bool isSelect);
    // Reports every row, page 0 first, through itemVisibleChanged.
    void checkItemVisible();

    CardTitle *cardTitle() const { return m_cardTitle; }
    QList<InstallMustItem *> allRows() const;
    QList<InstallMustItem *> uninstalledRows() const;
    int currentPage() const;

public Q_SLOTS:
    // A second fill is ignored: the rows of the first stay.
    void updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data) override;
    void slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                                 const QVariant &value) override;
    void OnGetAllInsatlledAppListFinishStatusChangedSlot() override;
    void onCheckboxclicked(bool isSelect);
    void onItemClicked(bool isSelect, StoreService::_AppBriefInfo &info);
    void onItemCheckBoxEnableStatusChanged(bool isEnable);
    void onCheckSelectedStatus();
    void slotStackedLayoutCurrentChanged(int index);

Q_SIGNALS:
    void itemSelected(bool isSelect, StoreService::_AppBriefInfo &info);
    void allItemSelected(bool isSelect, QList<StoreService::_AppBriefInfo> &infolist);
    void itemClicked(StoreService::_AppBriefInfo &appData);
    void appItemsCount(int count);
    void appItemList(QList<StoreService::_AppBriefInfo> list);
    void contentItemsCheckBoxEnableStatusChanged(QString packageName, bool isEnable);
    void itemVisibleChanged(bool isSelected, bool isVisible, StoreService::_AppBriefInfo &info);

private:
    void initUI();
    void initTopWidget();
    void initBottomWidget();
    void initNoSelectedBottomWidget();
    void initSelectedBottomWidget();
    void initConnections();
    void parseCardBaseData();
    void updateNoSeletedWidgetData(const QList<StoreService::_AppBriefInfo> &apps);
    void updateSeletedWidgetData(const QList<StoreService::_AppBriefInfo> &apps);
    InstallMustItem *makeRow(const StoreService::_AppBriefInfo &app);
    // Hides the card while page 1 holds at most one row.
    void collapse();
    // The title row's box after a change of the rows.
    void refreshTitleBox();
    void report(bool isSelected, bool isVisible, InstallMustItem *row);

    QVBoxLayout *m_mainLayout = nullptr;
    CardTitle *m_cardTitle = nullptr;
    QStackedLayout *m_stackedLayout = nullptr;
    App3AdapterScrollListWidget *m_noSelectedListWidget = nullptr;
    App3AdapterScrollListWidget *m_selectedListWidget = nullptr;
    QString m_params;
    StoreService::_CardType m_cardType;
    StoreService::_Essential_Softwares_Card m_cardData;
    QMap<int, StoreService::_AppBriefInfo> m_selectedApps;
    QStringList m_canBeSelectedList;
    int m_allAppCount = 0;
    bool m_filled = false;
    bool m_filling = false;
};
