#pragma once

#include "cards/basecard.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"

#include <QList>
#include <QPointer>
#include <QString>

class App3AdapterScrollListWidget;
class CServicesInterfaceEx;

// The card of type 11: compact application entries (AppSmallRecommendWidget)
// in a responsive grid, as high as its rows and, while a page is on its
// way, the spinner below them. It asks the catalogue client for the list's next
// page whenever the user scrolls near its end while more pages exist. At
// most one page is asked for at a time; the answer is taken only for the
// card's own request and address. A failed page adds nothing and asks again
// at the next scroll to the end. It hides no installed application.
// GUI thread only.
class AppScrollPagedFetchDataCard : public BaseCard
{
    Q_OBJECT
public:
    explicit AppScrollPagedFetchDataCard(QWidget *parent = nullptr);
    // Over a catalogue client of the caller's choosing (tests); null means
    // the process's client, looked up when the first next page is wanted.
    AppScrollPagedFetchDataCard(CServicesInterfaceEx *client, QWidget *parent);
    ~AppScrollPagedFetchDataCard() override;

    // Appends the record's applications and takes its header and paging
    // state; the header's row limit goes to the grid on the first fill and
    // when it changes.
    void addData(const StoreService::_AppList_Card &card);

    // The header and paging state of the last page, with every application
    // received so far.
    StoreService::_AppList_Card cardData() const;
    // A next page is being asked for.
    bool isLoading() const;
    App3AdapterScrollListWidget *listWidget() const;

public Q_SLOTS:
    // Only a type 11 header with its record; nothing while the application quits.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;
    void setMaxRow(int iMax);
    // The grid wants more; asks for the next page unless one is being asked
    // for or there is none. The count is not used.
    void slot_onFectchPageData(int iCurrentAllCount);
    void appendItem(const QList<StoreService::_AppBriefInfo> &apps);
    // The answer to a next-page request: taken only for the card's latest
    // request id and its own address, and its page only when it holds the
    // list's card; whatever its outcome, the spinner stops and the next
    // scroll to the end may ask again.
    void slot_replySearchAppPageData(qulonglong replyCount, StoreService::ServicesInterface ret, const QString &uri,
                                     const StoreService::PageTitle_Card &pageTitleCard,
                                     const StoreService::SearchNoResult_Card &searchNoResCard,
                                     const StoreService::AppList_Card &businessPage);
    // Whether the header's row limit applies (true); from the next fill on.
    void setIsNeedMaxRow(bool isNeed);

private:
    void initUi();
    void initConnections();

    App3AdapterScrollListWidget *m_listWidget = nullptr;
    QPointer<CServicesInterfaceEx> m_client; // the caller's; gone once it is deleted
    const bool m_injectedClient = false;
    bool m_isLoading = false;
    StoreService::_AppList_Card m_cardData;
    qulonglong m_requestId = 0;
    bool m_isNeedMaxRow = true;
    bool m_filled = false;
};
