#pragma once

#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <QStackedWidget>
#include <QWheelEvent>

#include <optional>

class AllKindsInfoWidget;
class App3AdapterScrollListWidget;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;
class ScrollArea;
class SortSelectionButtonBox;

// A stacked widget as high as the page it shows: the category page fixes
// its height to the current page's, so its hints are those of a frame.
class AdjustSizeStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit AdjustSizeStackedWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The category page: the strip of categories floating at the top, the sort
// choices of the selected category below it, and a grid of that category's
// applications in that order, fetched page by page while the user scrolls.
// The card page builds it for a category card (loadConfigData); it is
// registered under the page key "category" too, but no address routes to it.
//
// Every category reply of the catalogue client reaches it; it keeps only the
// reply of its latest request. Each sort choice starts over from page 1,
// with a page size that fills the screen. The page number moves on only when
// a page arrives, so a failed page is asked for again at the next scroll to
// the end; a failed page keeps the items shown. A category without sort
// rules shows no sort buttons, an empty grid and asks for nothing.
// GUI thread only.
class AllKindsAppCard : public PageItem
{
    Q_OBJECT

public:
    explicit AllKindsAppCard(QWidget *parent = nullptr);
    ~AllKindsAppCard() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "category" with init() and answers true.
    static bool initRegisted();

    // Starts over with these categories: the strip shows them unfolded and
    // the first one is selected, which asks for its first sort order's page 1.
    void loadConfigData(const StoreService::_Total_Category_Card &card);
    StoreService::_Total_Category_Card configData() const;

    // Stores the address; nothing is loaded.
    QString getParam() override;
    void setParam(const QString &param) override;
    bool getBackToTopVisible() override;

    // What the page is made of and where it stands, for tests.
    AllKindsInfoWidget *categoryStrip() const;
    SortSelectionButtonBox *sortButtons() const;
    App3AdapterScrollListWidget *appGrid() const;
    ScrollArea *scrollArea() const;
    QWidget *contentWidget() const;
    AdjustSizeStackedWidget *stackedWidget() const;
    QSpacerItem *topSpacer() const;
    // The selected category and sort rule; nullopt before a choice (and the
    // rule, for a category without rules).
    std::optional<StoreService::_Total_Category> selectedCategory() const;
    std::optional<StoreService::_CategorySort_Data> selectedSortRule() const;
    // The last page that arrived (0 before the first of a sort choice).
    int currentPage() const;
    bool hasNextPage() const;
    bool isFetching() const;
    // The id of the latest request; 0 before the first.
    qulonglong requestId() const;
    // The page size of the current sort choice (50 before the first).
    int pageSize() const;

    // The page size for a screen of `screenHeight`, a strip of `stripHeight`
    // and items of `itemHeight` in `columns` columns: enough rows to fill
    // the screen below the strip, and one more.
    static int pageSizeFor(int screenHeight, int stripHeight, int itemHeight, int columns);

public Q_SLOTS:
    void slotReplyCategoryAppsData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                   StoreService::CategoryApps_Card data);
    void slotScrollBarValueChanged(int value);
    void slotKindSelect(int current, int previous);
    void slotSortSelect(int current, int previous);
    void slotApplistSizeChanged(const QSize &size);
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

Q_SIGNALS:
    void itemClicked(const StoreService::_AppBriefInfo &appData);
    // The card page forwards its host's back-to-top clicks and wheel turns
    // through these; the page hears them with its own slots.
    void sigBackToTopClicked();
    void sigMouseWheelRolled(QWheelEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeStrip();
    void initUI();
    void initConnections();
    void connectScrollBar();
    void updateSortWidget();
    // Asks for `page` of `uri`; without `force`, nothing while a request is
    // under way.
    void fetchData(const QString &uri, int page, bool force);
    // The scrolling steps at the current scroll value.
    void checkScroll();
    void onStripHeightChanged(int height);
    void collapseOrExpandStrip(int value, int maximum);
    void setBackToTopFlag(bool visible);
    void endWaiting();
    void setloadAppStackedWidgetIndex(int index);
    void loadAppStackedWidgetAdjustSize();

    static bool __init__;

    AllKindsInfoWidget *m_strip = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_contentWidget = nullptr;
    QSpacerItem *m_topSpacer = nullptr;
    SortSelectionButtonBox *m_sortButtons = nullptr;
    App3AdapterScrollListWidget *m_appGrid = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QHBoxLayout *m_listPageLayout = nullptr;
    AdjustSizeStackedWidget *m_stackedWidget = nullptr;
    QWidget *m_waitingPage = nullptr;
    QWidget *m_listPage = nullptr;

    StoreService::_Total_Category_Card m_card;
    std::optional<StoreService::_Total_Category> m_selectedCategory;
    std::optional<StoreService::_CategorySort_Data> m_selectedSortRule;
    QString m_address;
    int m_currentPage = 0;
    // The page the request under way asks for.
    int m_requestedPage = 0;
    bool m_hasNextPage = true;
    bool m_fetching = false;
    qulonglong m_requestId = 0;
    int m_pageSize = 50;
    // A page arrived whose items the scroll range has not shown yet.
    bool m_pageToCheck = false;
    int m_lastScrollValue = 0;
    int m_lastScrollMaximum = 0;
};
