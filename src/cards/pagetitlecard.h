#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"

#include <QList>
#include <QMap>
#include <QStringList>

class CardTitle;
class CustomPushButton;
class InstallationNecessaryCard;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The heading row of a store page (type 15). Plain, it shows the page
// title. With one-click installation (enable_click_install not 0) the row
// also carries a select-all box, the count of selected applications and
// "Install All", and the card coordinates the page's essential-software
// cards: it collects the rows ticked in any of them into one selection,
// keyed by package, counting how many ticked rows select each package, so
// that a package stays selected until its last ticked row is cleared or
// hidden. "Install All" hands the selection to the install gate as one
// batch. GUI thread only.
class PageTitleCard : public BaseCard
{
    Q_OBJECT
public:
    explicit PageTitleCard(QWidget *parent = nullptr);
    ~PageTitleCard() override;

    // The title row again from a header and record; the row, the mode and
    // the height stay as they are.
    void updateDataWithOutInit(const StoreService::_CardType &card, StoreService::_Card_Base *data);
    // Connects an essential-software card of the page and has it report its
    // rows at once. Ignored in plain mode.
    void insertBaseData(InstallationNecessaryCard *card);
    // Every essential-software card, in insertion order.
    void selectAll(bool isSelect);

    bool isMultiSelect() const { return m_isMultiSelect; }
    // The selected packages, in key order.
    QStringList selectedPackages() const;
    QStringList enabledPackages() const { return m_enabledPackages; }
    // While an Install All waits for the install gate; a click then does
    // nothing.
    bool isInstallAllPending() const { return m_installAllPending; }
    CardTitle *cardTitle() const { return m_cardTitle; }
    Rvk::Widget::DLabel *countLabel() const { return m_countLabel; }
    CustomPushButton *installAllButton() const { return m_installAllButton; }

public Q_SLOTS:
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;
    void onItemClicked(bool isSelect, StoreService::_AppBriefInfo &info);
    void onItemAllclieked(bool isSelect, QList<StoreService::_AppBriefInfo> &infolist);
    void onInstallAllButtonClicked();
    void onContentItemsCheckBoxEnableStatusChanged(QString packageName, bool isEnable);
    void onItemVisibleChanged(bool isSelected, bool isVisible, StoreService::_AppBriefInfo &info);

private:
    void initUi();
    void initTitleUi();
    void initMultiselectUi();
    void initConnection();
    void parseCardBaseData();
    void refreshCheckBox();
    void refreshCount();
    void refreshButton();

    QList<InstallationNecessaryCard *> m_necessaryCards;
    QStringList m_enabledPackages;
    QMap<QString, StoreService::_AppBriefInfo> m_selectedApps;
    QMap<QString, int> m_selectCounts;
    CardTitle *m_cardTitle = nullptr;
    Rvk::Widget::DLabel *m_countLabel = nullptr;
    CustomPushButton *m_installAllButton = nullptr;
    StoreService::_CardType m_cardType;
    StoreService::_PageTitle_Card m_cardData;
    bool m_isMultiSelect = true;
    bool m_isBoldTitle = true;
    bool m_installAllPending = false;
};
