#pragma once

#include "common/storeservice.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

class AppControlBaseWidget;
class CardTitle;
class CustomPushButton;
class IgnoreUpdatesDialog;
class IndexWidget;
class NoBearigCommandLinkButton;
class QGridLayout;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;
class ScrollArea;
class SearchNoResultCard;

// The updates page ("tab/update"), registered under the page key "update"
// while static data is initialised. It shows the update list's
// (LocalAppUpdateManager) applications as a two-column grid of rows, one per
// package key, ignored ones kept but hidden and handed to the ignored-updates
// dialog. The ignore list holds package keys ("name:mode") and is kept in the
// DConfig key "appsIgnoreUpdates"; the update list's copy of it is the one
// every decision reads, so a change another process made is never written
// back over. "Update All" hands every pending row that is not ignored, in key
// order and whatever the keyword hides, to the install gate as one batch;
// the gate leaves out what is under way or being removed and checks the
// policy, a forced client update and the free space on "/var". Without any
// update the page shows its default view, the saved copy of "tab/update"
// drawn by a card page. GUI thread only.
class AppUpdatePage : public PageItem
{
    Q_OBJECT

public:
    // The view the page shows.
    enum PageStatus {
        NormalPage = 0,  // the title row and the grid
        DefaultPage = 1, // the saved "tab/update" page
    };
    Q_ENUM(PageStatus)

    explicit AppUpdatePage(QWidget *parent = nullptr);
    ~AppUpdatePage() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "update" with init() and answers true.
    static bool initRegisted();

    // Reads the saved copy of the address, reports Loading and applies the
    // update list's map from the event loop.
    void setParam(const QString &address) override;
    QString getParam() override;
    // Follows the title bar's keyword while shown, starting from none.
    void onShow() override;
    void onLeave() override;

    // What the page is made of, for tests.
    PageStatus currentPage() const { return m_currentStatus; }
    CardTitle *pageTitle() const { return m_pageTitle; }
    NoBearigCommandLinkButton *ignoredLink() const { return m_ignoredLink; }
    CustomPushButton *updateAllButton() const { return m_updateAllButton; }
    // 0 the grid, 1 the no-result card.
    int resultPage() const;
    SearchNoResultCard *noResultCard() const { return m_noResultCard; }
    IgnoreUpdatesDialog *ignoredDialog() const { return m_ignoredDialog; }
    // Null until the saved page has been read.
    IndexWidget *defaultContent() const { return m_defaultContent; }
    // The row of a package key, hidden or not; null when there is none.
    AppControlBaseWidget *row(const QString &packageKey) const { return m_rows.value(packageKey); }
    // The rows the grid shows, in the order laid out.
    QList<AppControlBaseWidget *> shownRows() const { return m_shownRows; }
    QStringList ignoredPackageKeys() const { return m_ignored; }
    // "Update All" was clicked and the install gate has not answered yet.
    bool isUpdateAllPending() const { return m_updateAllPending; }

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void slotUpdataAllButtonClicked();
    // The page always asks with false.
    void slotCheckNeedDefaultPage(bool needGetLocalUpgradeCheckStatus);
    void slotDefaultPageCacheFileChanged(const QString &iUrl, const QString &iPath,
                                         const StoreService::_Business_Page &iPageData);
    void slotReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                          const QString &iPath, const StoreService::_Business_Page &businessPage);
    void slotScrollValueChanged(int value);
    void slotSearchKeywordChanged(const QString &text);
    // The count is not used: the update list's map is read again.
    void slotUpdatableAppCountChanged(int count);
    void slotIgnoredUpdatesPackageNamesChanged(const QStringList &packageNames);
    void slotIgnoreUpdatesActionTriggered();
    void slotNotifyUpdates(const QString &packageName);

private:
    void initUI();
    void initTopWidget();
    void initBottomWidget();
    void initConnections();
    void setDefaultPage(QWidget *widget);
    void setCurrentPage(PageStatus status);
    void updateTitleAndButtonText(int count);
    // "Update All" is offered while a row that is not ignored exists.
    void updateUpdateAllButton();
    void reloadDefaultData(const StoreService::_Business_Page &page);
    void addItems(const QList<AppControlBaseWidget *> &rows);
    QList<AppControlBaseWidget *> getNeedToShowItemList();
    void ignoreUpdatesOrSearchNeedDefaultPage(int count);
    // Empties the grid and lays out what is to be shown again.
    void relayout();
    // The ignore list as it stands in DConfig now.
    QStringList currentIgnoredList() const;
    void writeIgnoredList();

    QStackedLayout *m_viewStack = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    CardTitle *m_pageTitle = nullptr;
    NoBearigCommandLinkButton *m_ignoredLink = nullptr;
    CustomPushButton *m_updateAllButton = nullptr;
    QStackedWidget *m_resultStack = nullptr;
    QGridLayout *m_grid = nullptr;
    SearchNoResultCard *m_noResultCard = nullptr;
    QWidget *m_defaultContainer = nullptr;
    CardTitle *m_defaultTitle = nullptr;
    IndexWidget *m_defaultContent = nullptr;
    // A window of its own under the top-level window; deleted with the page.
    QPointer<IgnoreUpdatesDialog> m_ignoredDialog;
    QString m_address;
    qulonglong m_requestId = 0;
    PageStatus m_currentStatus = NormalPage;
    QMap<QString, StoreService::_AppBriefInfo> m_updateMap;
    QMap<QString, AppControlBaseWidget *> m_rows; // not owned: children of the page
    QList<AppControlBaseWidget *> m_shownRows;
    QStringList m_ignored;
    QString m_lastKeyword;
    bool m_filtering = false;
    bool m_updateAllPending = false;

    static bool __init__;
};
