#pragma once

#include "common/storeservice.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

class CardTitle;
class CustomPushButton;
class CustomSpinner;
class DownloadRecordItem;
class IndexWidget;
class QGridLayout;
class QStackedLayout;
class QVBoxLayout;
class ScrollArea;

namespace Rvk {
namespace Widget {
class DDialog;
class DLabel;
} // namespace Widget
} // namespace Rvk

// The user's download record: the applications the store server recorded as
// installed by this user, 50 a page, two to a grid line, with a selection
// that can be installed again (through the install gate, as one batch) or
// deleted on the server. Only a signed-in user of the account region "CN"
// sees the list; everyone else sees the default view, the card page the
// store server defines as "tab/noDownloadRecordDefault", from its local
// copy. Registered under the page key "record" while static data is
// initialised. GUI thread only.
//
// The list and the delete requests share one latest-request id: a reply
// with another id is not taken. One list request runs at a time; it ends
// with its own reply, taken or not, and a reload starts over whatever runs.
class MyDownloadRecord : public PageItem
{
    Q_OBJECT

public:
    enum PageStatus {
        NormalPage = 0,
        DefaultPage = 1,
    };
    Q_ENUM(PageStatus)

    explicit MyDownloadRecord(QWidget *parent = nullptr);
    ~MyDownloadRecord() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "record" with init() and answers true.
    static bool initRegisted();

    // Keeps the address and asks for the default view's local copy.
    void setParam(const QString &address) override;
    QString getParam() override;
    // Signed in: the region test, then the list from its first page.
    void onShow() override;

    // What the page is made of, for tests.
    PageStatus currentPage() const { return m_currentStatus; }
    QList<DownloadRecordItem *> rows() const { return m_allItems; }
    QMap<QString, DownloadRecordItem *> rowMap() const { return m_itemMap; }
    QMap<QString, StoreService::_AppBriefInfo> selection() const { return m_selection; }
    QStringList deleteList() const { return m_deleteList; }
    CardTitle *header() const { return m_title; }
    QString headerText() const { return m_titleText; }
    Rvk::Widget::DLabel *installableLabel() const { return m_installableLabel; }
    CustomPushButton *installButton() const { return m_installButton; }
    CustomPushButton *deleteButton() const { return m_deleteButton; }
    Rvk::Widget::DDialog *deleteDialog() const;
    CustomSpinner *spinner() const { return m_spinner; }
    ScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *contentWidget() const { return m_contentWidget; }
    QGridLayout *grid() const { return m_grid; }
    IndexWidget *defaultPageWidget() const;
    // A list request is under way.
    bool isBusy() const { return m_busy; }

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotScrollBarValueChanged(int value);
    void slotSelectAll(bool select);
    void slotInstallButtonClicked();
    void slotDeleteRecordButtonClicked();
    void slotItemSelected(bool select, StoreService::_AppBriefInfo info);
    void slotItemCheckBoxEnableStatusChanged();
    void slotDialogButtonClicked(int index, QString text);
    void slotReplyAllRecordDataFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                        StoreService::AppList_Card iData);
    void slotReplyDeleteRecordFinished(qulonglong replayCount, StoreService::ServicesInterface ret,
                                       QStringList packageNameList);
    void slotReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString url,
                                          StoreService::Business_Page businessPage);
    void slotDefaultPageCacheFileChanged(QString url, QString path, StoreService::Business_Page pageData);
    void slotLoginStateChanged(StoreService::LoginState state);

private:
    void initPageData();
    void initUI();
    void initTopWidget(QVBoxLayout *column);
    void initBottomWidget(QVBoxLayout *column);
    void initDeleteDialog();
    void initConnections();
    void applyColours();

    void setCurrentPage(PageStatus status);
    void setDefaultPage(QWidget *page);
    void reloadDefaultData(const StoreService::_Business_Page &page);
    void reloadNormalPage();
    void fetchData(int page);
    void addItems(const QList<DownloadRecordItem *> &items);
    void checkNeedDefaultPage();
    void clearItemMap();
    void setTitleText(int apps);
    void setInstallableText(int apps);
    void setButtonsEnabled(bool enabled);
    void sendMessage(QWidget *window, const QIcon &icon, const QString &text);
    void reportLoaded(StoreService::LoadingState state);

    static bool __init__;

    // Views.
    QStackedLayout *m_stack = nullptr;
    PageStatus m_currentStatus = NormalPage;
    QWidget *m_normalView = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_contentWidget = nullptr;
    CardTitle *m_title = nullptr;
    QString m_titleText;
    Rvk::Widget::DLabel *m_installableLabel = nullptr;
    CustomPushButton *m_installButton = nullptr;
    CustomPushButton *m_deleteButton = nullptr;
    QGridLayout *m_grid = nullptr;
    CustomSpinner *m_spinner = nullptr;
    QPointer<Rvk::Widget::DDialog> m_deleteDialog;
    QPointer<QWidget> m_defaultHolder;
    QPointer<IndexWidget> m_defaultIndex;

    // Requests.
    QString m_address;
    qulonglong m_localCopyRequestId = 0;
    qulonglong m_lastRequestId = 0; // the list's and the delete's
    qulonglong m_listRequestId = 0; // the list request under way, 0 for none
    bool m_busy = false;
    StoreService::_AppList_Card m_lastReply;

    // Rows and selection.
    QList<DownloadRecordItem *> m_allItems;
    QMap<QString, DownloadRecordItem *> m_itemMap;
    QMap<QString, StoreService::_AppBriefInfo> m_selection;
    QStringList m_deleteList;
    int m_columns = 2;
    int m_nextRow = 0;
    int m_nextColumn = 0;

    StoreService::LoginState m_lastLoginState = StoreService::LoginState(0);
};
