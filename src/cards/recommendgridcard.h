#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"
#include "controls/installcontroltypes.h"

class AppControlBaseWidget;
class AppItemAdapterListWidget;
class CardTitle;

// What the big and the small recommendation cards share: a title row over
// the paged grid of the kit, one application entry per application of the
// record, each with its own install control, and the installed-application
// filter: while "filterInstalledApps" is on and the page allows filtering,
// only the entries of applications that were not installed are laid out, and
// the card withdraws its wish to be shown when fewer than two remain. The
// grid chooses its columns from the main window's size class; the header's
// max_rows gives its rows. "View all" opens the header's show_all_uri.
//
// A card built while the application quits has neither layout nor grid, and
// every later call leaves it so.
class RecommendGridCard : public BaseCard
{
    Q_OBJECT
public:
    ~RecommendGridCard() override;

    // The title row's text; an empty one hides the row.
    void setTitleText(const QString &text);
    // Applies the stored header to the title row and to the grid's paging
    // (supportPageTurning 1: the grid offers only its first page).
    void parseCardBaseData();

    // The header as the card keeps it.
    StoreService::_CardType cardHeader() const;
    QList<StoreService::_AppBriefInfo> apps() const;
    CardTitle *cardTitle() const;
    // Null in a card built while the application quits.
    AppItemAdapterListWidget *appListWidget() const;

public Q_SLOTS:
    void slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath, const QString &key,
                                 const QVariant &value) override;
    void doFilterLayout() override;
    void OnGetAllInsatlledAppListFinishStatusChangedSlot() override;
    void fetchData(int page, const QString &iUrl);
    // Statuses 3 and 4 of one of the card's entries ask for a new install.
    void slot_ItemRightControlWidgetClicked(CurrentStatus status, const StoreService::_AppBriefInfo &appData);
    // Install, Open, Update and Uninstall become the card's signals; the
    // disabled buttons (4 and 5) say nothing.
    void slot_itemRightBottonClicked(ButtonTypes types, const StoreService::_AppBriefInfo &appData);
    void slot_itemPauseButtonClicked(bool isPaused, const StoreService::_AppBriefInfo &appData);
    void slot_fetchData();

Q_SIGNALS:
    void itemClicked(const StoreService::_AppBriefInfo &appData);
    void reInstallItem(const StoreService::_AppBriefInfo &appData);
    void installItem(const StoreService::_AppBriefInfo &appData);
    void openItem(const StoreService::_AppBriefInfo &appData);
    void updateItem(const StoreService::_AppBriefInfo &appData);
    void removeItem(const StoreService::_AppBriefInfo &appData);
    void startDownLoad(const StoreService::_AppBriefInfo &appData);
    void pauseDownLoad(const StoreService::_AppBriefInfo &appData);
    void moreButtonClicked();

protected:
    // `gapUnderTitle`: the 7 pixels under the title row stay when the row is
    // hidden (a fixed spacing) instead of being the layout's spacing.
    RecommendGridCard(const QString &accessibleName, bool gapUnderTitle, QWidget *parent);

    // A new entry for the application at `index` of the record.
    virtual AppControlBaseWidget *makeEntry(const StoreService::_AppBriefInfo &app, int index) = 0;

    // Applies the header to the title row.
    virtual void applyTitle();
    // How many applications of a fill get an entry; -1: all.
    virtual int entryLimit() const;

    // Takes the record's header and applications: the header, the early
    // hide of a short list, one entry for each application up to the limit,
    // the filter setting, the re-layout.
    void fill(const StoreService::_CardType &header, const QList<StoreService::_AppBriefInfo> &apps);
    // The append path: the header replaced, entries for further applications,
    // their clicks relayed as itemClicked; no re-layout.
    void addData(const StoreService::_CardType &header, const QList<StoreService::_AppBriefInfo> &apps);

    AppItemAdapterListWidget *m_appListWidget = nullptr;
    CardTitle *m_cardTitle = nullptr;
    // The record, header and applications, as the card keeps it.
    StoreService::_CardType m_header;
    QList<StoreService::_AppBriefInfo> m_apps;

private:
    void initUi(bool gapUnderTitle);
    void addEntry(AppControlBaseWidget *entry, const StoreService::_AppBriefInfo &app);
};
