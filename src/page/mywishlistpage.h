#pragma once

#include "cards/searchnoresultcard.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <rvk/widget/ddialog.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class CardTitle;
class CustomSpinner;
class QGridLayout;
class QHBoxLayout;
class QStackedLayout;
class ScrollArea;
class WishListItem;

// The user's wish list ("wishlist"), registered under the page key
// "wishlist" while static data is initialised. A signed-in user's wishes
// come from the wish-list service in pages of 50, each shown as a
// WishListItem in a two-column grid; further pages follow as the user
// scrolls near the end. A wish is deleted after a confirmation. Without any
// wish the page shows the store server's no-data card (kind 18) with its
// "Add wish list" button. Showing the page clears the user menu's unread
// marker.
//
// At most one list request runs at a time. The list and the delete request
// share one last-request id and a reply counts only when it carries that id;
// the reply of the list request in flight ends the wait whatever its id
// counts for, and so does a reload, so that a superseded list request never
// leaves the page unable to load. GUI thread only.
class MyWishListPage : public PageItem
{
    Q_OBJECT

public:
    // The view the page shows, the index in its view stack.
    enum PageStatus {
        NormalPage = 0,  // the grid
        DefaultPage = 1, // the no-data card
        LoadingPage = 2, // a spinner
    };
    Q_ENUM(PageStatus)

    explicit MyWishListPage(QWidget *parent = nullptr);
    ~MyWishListPage() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "wishlist" with init() and answers true.
    static bool initRegisted();

    // Keeps the address, asks for the no-data page and reports Loading.
    void setParam(const QString &address) override;
    QString getParam() override { return m_address; }
    // For a signed-in user: clears the unread marker and loads page 1.
    void onShow() override;

    // What the page is made of, for tests.
    PageStatus currentPage() const { return m_currentStatus; }
    int shownView() const;
    CardTitle *pageTitle() const { return m_pageTitle; }
    ScrollArea *scrollArea() const { return m_scrollArea; }
    QGridLayout *grid() const { return m_grid; }
    CustomSpinner *listSpinner() const { return m_listSpinner; }
    SearchNoResultCard *noDataCard() const { return m_noDataCard; }
    Rvk::Widget::DDialog *deleteDialog() const { return m_deleteDialog; }
    // The rows in creation order.
    QList<WishListItem *> rows() const { return m_rows; }
    WishListItem *row(int wishId) const { return m_rowMap.value(wishId); }
    bool isBusy() const { return m_busy; }

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

private Q_SLOTS:
    void slotScrollBarValueChanged(int value);
    void slotDialogButtonClicked(int index, const QString &text);
    void slotDeleteWishListItem(int id);
    void slotReplyDeleteWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret, int wishListId);
    void slotReplyGetAllWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                         const StoreService::MyWishListPageInfo &data);
    void slotGetNoDataPageInfoFinished(qulonglong replyCount, StoreService::ServicesInterface ret, int pageType,
                                       const StoreService::SearchNoResult_Card &cardData);
    void slotLoginStateChanged(StoreService::LoginState state);

private:
    void initUI();
    void initNormalPageWidget(QWidget *container);
    void initDeleteDialog();
    void initConnections();
    void setCurrentPage(PageStatus status);
    void reloadDefaultData(const StoreService::SearchNoResult_Card &card);
    void reloadNormalPage();
    void fetchData(int page);
    void addItems(const QList<WishListItem *> &rows);
    void takeItemsOutOfGrid();
    void checkNeedDefaultPage();
    void clearItemMap();
    void requestNoDataPage();

    CardTitle *m_pageTitle = nullptr;
    QStackedLayout *m_viewStack = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QGridLayout *m_grid = nullptr;
    CustomSpinner *m_listSpinner = nullptr;
    QHBoxLayout *m_defaultLayout = nullptr;
    QPointer<SearchNoResultCard> m_noDataCard;
    // Under the window, which outlives the page: deleted with the page.
    QPointer<Rvk::Widget::DDialog> m_deleteDialog;

    QString m_address;
    PageStatus m_currentStatus = NormalPage;
    qulonglong m_noDataRequestId = 0;
    qulonglong m_lastRequestId = 0;
    // The list request in flight, 0 when none.
    qulonglong m_listRequestId = 0;
    bool m_noDataArrived = false;
    bool m_busy = false;
    int m_currentPage = 0;
    bool m_hasNextPage = false;
    QList<WishListItem *> m_rows;
    QMap<int, WishListItem *> m_rowMap;
    int m_pendingDeleteId = -1;
    int m_nextRow = 0;
    int m_nextColumn = 0;
    StoreService::LoginState m_lastLoginState = StoreService::LoginState(0);

    static bool __init__;
};
