#pragma once

#include "common/storeservice.h"
#include "common/storeservice_outcome.h"
#include "routing/pageitem.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>

class AppManagerCardItem;
class CardTitle;
class IndexWidget;
class QGridLayout;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;
class ScrollArea;
class SearchNoResultCard;
class SortSelectionButtonBox;
class SortSelectionMenu;
class WineAccelarateCard;

// The installed-applications page, "tab/manager".
// Registered under the page key "manager" while static data is initialised.
//
// Two tabs: the installed applications of the installed-application model
// as a two-column grid of rows with their uninstall controls, sortable by
// install date or name and filtered by the search box's keyword while the
// page is shown; and the Wine start-up acceleration card. The rows follow
// the model only when it is asked again (a full read's notice, a show, a
// sort or tab change); an unchanged list keeps its rows, and a rebuild keeps
// the keyword in force. The DConfig key "disableUninstall" disables every
// row's action area, also of rows built later.
//
// With no application listed the page shows its default view: the saved
// copy of the server's "tab/manager" page, or, when no copy can be read, a
// built-in empty view, so the page never stays loading. GUI thread only.
class AppManagerCard : public PageItem
{
    Q_OBJECT

public:
    // The view the page shows.
    enum PageStatus : int {
        NormalPage = 0,
        DefaultPage = 1,
    };

    explicit AppManagerCard(QWidget *parent = nullptr);
    ~AppManagerCard() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "manager" with init() and answers true.
    static bool initRegisted();

    // Reads the saved copy of the address for the default view and reports
    // loading.
    void setParam(const QString &address) override;
    QString getParam() override { return m_address; }
    // Follows the search box's keyword and, once the model is ready, asks it
    // again (queued).
    void onShow() override;
    void onLeave() override;

    // What the page is made of, for tests.
    QStackedLayout *viewStack() const { return m_viewStack; }
    ScrollArea *scrollArea() const { return m_scrollArea; }
    CardTitle *pageTitle() const { return m_pageTitle; }
    CardTitle *countTitle() const { return m_countTitle; }
    SortSelectionMenu *sortMenu() const { return m_sortMenu; }
    SortSelectionButtonBox *tabSwitch() const { return m_tabSwitch; }
    QStackedWidget *tabStack() const { return m_tabStack; }
    QStackedWidget *resultStack() const { return m_resultStack; }
    SearchNoResultCard *noResultCard() const { return m_noResultCard; }
    QGridLayout *grid() const { return m_grid; }
    WineAccelarateCard *accelerationCard() const { return m_accelerationCard; }
    // The saved page's view and its card page, or null.
    QWidget *defaultContainer() const { return m_defaultContainer; }
    IndexWidget *defaultContent() const;
    // The built-in empty view while no saved copy could be read, or null.
    SearchNoResultCard *emptyView() const;
    PageStatus currentStatus() const { return m_currentStatus; }
    qulonglong requestId() const { return m_requestId; }
    // The rows of the last build in list order, and those laid out now.
    QList<AppManagerCardItem *> rows() const { return m_rows; }
    QList<AppManagerCardItem *> shownRows() const { return m_shownRows; }
    QList<StoreService::_LocalAppBriefInfo> shownList() const { return m_shownList; }
    bool isUninstallDisabled() const { return m_uninstallDisabled; }
    bool isFiltering() const { return m_filtering; }
    static QString lastKeyword();

public Q_SLOTS:
    void slotReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString iPath,
                                          StoreService::_Business_Page businessPage);
    void slotDefaultPageCacheFileChanged(QString iUrl, QString iPath, StoreService::_Business_Page iPageData);
    void slotScrollBarValueChanged(int value);
    void slotSortSelectionItemChanged(int current);
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;
    void slotUpdate();
    void slotDConfigValueChanged(QString appId, QString name, QString subpath, QString key, QVariant value);
    void slotSearchKeywordChanged(QString text);
    void slotSortSelectionMenuCurrentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void initAppUninstallWidget();
    void initAppAccelarateWidget();
    void initConnections();
    void setDefaultPage(QWidget *widget);
    void setCurrentPage(PageStatus status);
    void searchNeedDefaultPage(int count);
    void updateDisableUninstallStatus(bool disabled);
    void updateTitle(int count);
    void reloadDefaultData(const StoreService::_Business_Page &page);
    void showEmptyView();
    void checkNeedDefaultPage();
    // Every row out of the grid, hidden; the rows stay.
    void takeRowsOutOfGrid();
    QList<AppManagerCardItem *> searchKeywordItemVec(const QString &keyword);
    void addItems(const QList<AppManagerCardItem *> &rows);
    // The grid cells of addItems.
    void placeRows(const QList<AppManagerCardItem *> &rows);
    QList<AppManagerCardItem *> getNeedToShowItemVec(const QList<StoreService::_LocalAppBriefInfo> &list);

    static bool __init__;

    QStackedLayout *m_viewStack = nullptr;
    QVBoxLayout *m_normalLayout = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_scrollContent = nullptr;
    CardTitle *m_pageTitle = nullptr;
    SortSelectionMenu *m_sortMenu = nullptr;
    SortSelectionButtonBox *m_tabSwitch = nullptr;
    QStackedWidget *m_tabStack = nullptr;
    QWidget *m_uninstallWidget = nullptr;
    CardTitle *m_countTitle = nullptr;
    QStackedWidget *m_resultStack = nullptr;
    SearchNoResultCard *m_noResultCard = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_accelerationWidget = nullptr;
    WineAccelarateCard *m_accelerationCard = nullptr;
    QPointer<QWidget> m_defaultContainer;
    QPointer<CardTitle> m_defaultTitle;
    QPointer<IndexWidget> m_defaultContent;
    QPointer<SearchNoResultCard> m_emptyView;
    PageStatus m_currentStatus = NormalPage;
    QString m_address;
    qulonglong m_requestId = 0;
    QList<StoreService::_LocalAppBriefInfo> m_shownList;
    QMap<QString, AppManagerCardItem *> m_rowMap;
    QList<AppManagerCardItem *> m_rows;
    QList<AppManagerCardItem *> m_shownRows;
    bool m_uninstallDisabled = false;
    bool m_filtering = false;
    int m_sortType = 0;
};
