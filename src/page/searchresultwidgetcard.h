#pragma once

#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

class App3AdapterScrollListWidget;
class AppApplicationItem;
class AppFilterWidget;
class AppPackageModeCheckBox;
class AppPackageModeHelpWidget;
class ApplicationTextLabel;
class CardTitle;
class CustomPushButton;
class CustomSpinner;
class PageTitleCard;
class QStackedWidget;
class ScrollArea;
class SearchNoResultCard;
class SortSelectionMenu;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The paged application list of search, tag and list pages, which the card
// page shows in place of its column when its page holds an application
// list (card 11). The page kind comes from the address: search
// ("searchApp?keyword=", 1), tag ("tagApps/", 2), any other list such as a
// ranking (0).
//
// Top to bottom: the server's page title, the list's title, on search and
// tag pages a filter row (package modes, install modes, and the wish-list
// offer or the sort menu), then the list, 50 applications per request,
// further pages while the user scrolls near its end. A filter or sort change
// builds a new request address (SearchResultAddress) and starts the list
// again at page 1. A reply with the server's no-result card shows that card
// in the list's place. On list pages a second view hides the installed
// applications and numbers the ranked ones again; "filterInstalledApps"
// chooses the view.
//
// One list request at a time: while it is out the filters and the sort
// menu are disabled, and only the reply of the latest request for the
// current list address counts. GUI thread only.
class SearchResultWidgetCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;

    explicit SearchResultWidgetCard(QWidget *parent = nullptr);
    ~SearchResultWidgetCard() override;

    // The page address; before loadConfigData().
    void setParam(const QString &address);
    QString param() const;
    // The page reply the card page received.
    void loadConfigData(const StoreService::_Business_Page &page);
    StoreService::_Business_Page configData() const;
    bool getBackToTopVisible() const;

    // Starts the list again from page 1 at the address.
    void resetSearchOptions(const QString &address);
    // Puts the "Format:" group in the first or the second filter row.
    void updateAppFilterWidget();
    // Sets both groups of boxes from the page address.
    void initCheckBoxList();

    // What the page is made of, for tests.
    int pageKind() const { return m_pageKind; }
    QString listAddress() const { return m_listData.card_def.uri; }
    StoreService::_AppList_Card listData() const { return m_listData; }
    bool isLoading() const { return m_loading; }
    qulonglong lastRequestId() const { return m_lastRequestId; }
    QStackedWidget *viewStack() const { return m_viewStack; }
    QStackedWidget *contentStack() const { return m_contentStack; }
    ScrollArea *scrollArea() const { return m_scrollArea; }
    App3AdapterScrollListWidget *fullList() const { return m_fullList; }
    App3AdapterScrollListWidget *filteredList() const { return m_filteredList; }
    QMap<int, AppApplicationItem *> rankedItems() const { return m_rankedItems; }
    PageTitleCard *pageTitleCard() const { return m_fullPageTitle; }
    CardTitle *listTitle() const { return m_fullListTitle; }
    SearchNoResultCard *noResultCard() const { return m_noResultCard; }
    AppFilterWidget *filterRow() const { return m_filterRow; }
    AppFilterWidget *secondFilterRow() const { return m_secondFilterRow; }
    QWidget *typeGroup() const { return m_typeGroup; }
    QWidget *formatGroup() const { return m_formatGroup; }
    QWidget *wishArea() const { return m_wishArea; }
    CustomPushButton *wishButton() const { return m_wishButton; }
    SortSelectionMenu *sortMenu() const { return m_sortMenu; }
    AppPackageModeHelpWidget *helpIcon() const { return m_helpIcon; }
    Rvk::Widget::DLabel *typesLabel() const { return m_typesLabel; }
    QList<AppPackageModeCheckBox *> packageModeBoxes() const { return m_packageModeBoxes; }
    QList<AppPackageModeCheckBox *> installModeBoxes() const { return m_installModeBoxes; }

public Q_SLOTS:
    void slotBackToTopClicked();
    void slotMouseWheelRolled(QWheelEvent *event);
    void slotScrollBarValueChanged(int value);
    void slotReplySearchAppPageData(qulonglong id, StoreService::ServicesInterface result, QString uri,
                                    StoreService::_PageTitle_Card pageTitle,
                                    StoreService::_SearchNoResult_Card noResult, StoreService::_AppList_Card appList);
    void slotGetAllInstalledAppListFinish();
    void slotDConfigValueChanged(const QString &appId, const QString &name, const QString &subpath,
                                 const QString &key, const QVariant &value);
    void slotAddToWishListButtonClicked();
    void slotLoginStateChanged(StoreService::LoginState state);
    void slotLoginCanceled();
    void slotAppPackageModeCheckBoxSelected(int packageMode, bool select);
    void slotAppPkgInstallModeCheckBoxSelected(int pkgInstallMode, bool select);
    void slotSortSelectionMenuCurrentChanged(int index);
    void slotAppFilterWidgetSizeChanged();
    void slotStackedWidgetCurrentChanged(int index);

Q_SIGNALS:
    // Once per card of the page given to loadConfigData, with 1.
    void sigAppListFirstLoadComplete(StoreService::ServicesInterface result);
    void sigBackToTopVisible(bool visible);
    // Emitted by the card page on this page; heard by its own slots.
    void sigBackToTopClicked();
    void sigMouseWheelRolled(QWheelEvent *event);

protected:
    void enterEvent(QEnterEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initUI();
    void initNoSelectedWidget();
    void initSelectedWidget();
    void initFilterRow();
    void initConnections();
    void fetchData(const QString &address, int page);
    void addData(const StoreService::_AppList_Card &card);
    void appendItem(const QList<StoreService::_AppBriefInfo> &apps);
    void chooseView();
    // After a list card or reply: the view, the controls again, and a scroll
    // check from the event loop.
    void listSettled();
    void setControlsEnabled(bool enabled);
    void startListSpinners();
    void stopListSpinners();
    void onFullListHeightChanged(int newHeight);
    void applyInk();
    // The values of the selected boxes of a group, in box order.
    static QList<int> selectedValues(const QList<AppPackageModeCheckBox *> &boxes);
    QList<int> selectedPackageModes() const;
    QList<int> selectedInstallModes() const;
    // A box of `group` at `at` changed: the request address with `key`.
    void onBoxChanged(const QList<AppPackageModeCheckBox *> &group, int at, bool select, const QString &key);
    static QString typesText();
    static QString noDesiredText();
    int emptyContentHeight() const;

    ScrollArea *m_scrollArea = nullptr;
    QStackedWidget *m_viewStack = nullptr;
    QWidget *m_fullView = nullptr;
    QWidget *m_filteredView = nullptr;
    PageTitleCard *m_fullPageTitle = nullptr;
    PageTitleCard *m_filteredPageTitle = nullptr;
    CardTitle *m_fullListTitle = nullptr;
    CardTitle *m_filteredListTitle = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    SearchNoResultCard *m_noResultCard = nullptr;
    CustomSpinner *m_loadingSpinner = nullptr;
    App3AdapterScrollListWidget *m_fullList = nullptr;
    App3AdapterScrollListWidget *m_filteredList = nullptr;
    AppFilterWidget *m_filterRow = nullptr;
    AppFilterWidget *m_secondFilterRow = nullptr;
    QWidget *m_typeGroup = nullptr;
    QWidget *m_formatGroup = nullptr;
    Rvk::Widget::DLabel *m_typesLabel = nullptr;
    Rvk::Widget::DLabel *m_formatLabel = nullptr;
    AppPackageModeHelpWidget *m_helpIcon = nullptr;
    QList<AppPackageModeCheckBox *> m_packageModeBoxes;
    QList<AppPackageModeCheckBox *> m_installModeBoxes;
    QWidget *m_wishArea = nullptr;
    ApplicationTextLabel *m_wishLabel = nullptr;
    CustomPushButton *m_wishButton = nullptr;
    SortSelectionMenu *m_sortMenu = nullptr;
    QMap<int, AppApplicationItem *> m_rankedItems;
    QString m_address;
    int m_pageKind = 0;
    StoreService::_PageTitle_Card m_pageTitle;
    StoreService::_CategorySort_Card m_sortCard;
    StoreService::_AppList_Card m_listData;
    qulonglong m_lastRequestId = 0;
    bool m_loading = false;
    bool m_backToTopVisible = false;
    bool m_wishAfterLogin = false;
    bool m_hasPageTitle = false;
    StoreService::_Business_Page m_page;
};
