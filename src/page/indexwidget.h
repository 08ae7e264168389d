#pragma once

#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWheelEvent>

class BaseCard;
class CustomSpinner;
class DetailPageScoreAndCommentCard;
class InstallationNecessaryCard;
class QSpacerItem;
class QTimer;
class QVBoxLayout;

class ScrollArea;

// The generic card page: the home page, every navigation tab, the search and
// detail card pages, opened with the whole address (setParam) or fed a page
// record by a host that embeds it (loadPage).
// Registered under the page key "tab" while static data is initialised.
//
// A normal page becomes a column of cards that grows page by page while the
// user scrolls to its end; a page whose first special card is the category
// card (7), an application list (11) or the education-cloud card (30)
// becomes that page instead, hosted as the only child.
//
// Every page reply of the catalogue client reaches every card page; a page
// keeps the reply of its latest request for its own address only. Only the
// first page's outcome goes to the host: a failed further page leaves the
// cards, hides the loading-more spinner and is asked again at the next
// scroll to the end. Search and tag addresses come whole in one answer and
// are never paged. GUI thread only.
class IndexWidget : public PageItem
{
    Q_OBJECT

public:
    explicit IndexWidget(QWidget *parent = nullptr);
    ~IndexWidget() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "tab" with init() and answers true.
    static bool initRegisted();

    // A new address starts over with its page 1; the address shown again
    // asks for its next page.
    void setParam(const QString &address) override;
    QString getParam() override;
    void onShow() override;
    void onLeave() override;

    // What a host that embeds the page sets before loadPage.
    // The gap after each visible card (40).
    void setSpacing(int spacing);
    // The column's top (16) and bottom (56) margins; the bottom one is also
    // the loading-more holder's height when the column is built.
    void setUpMargin(int margin);
    void setBottomMargin(int margin);
    // Cards built from now on are at least 520 px wide (true).
    void setNeedHorizonScroll(bool need);
    // The column is built with a transparent viewport (false).
    void setNeedTransparentBackground(bool need);
    // Whether the last page built showed at least one card.
    bool getHasContent() const;

    // The wait before a further page is asked for (500 ms) and how long a
    // scroll counts as going on after its last step (200 ms).
    void setFetchDelayMs(int ms);
    void setScrollStateIntervalMs(int ms);

    // The slot of the record that a card of its type is filled from; null,
    // with a critical line, for a type without one.
    static StoreService::_Card_Base *getRightCardData(StoreService::_CardDetailInfo &info);

    // What the page is made of, for its hosts and tests.
    // 0 card column, 1 category page, 2 result list, 3 education-cloud page.
    int specialPageKind() const;
    // The special page, or null.
    QWidget *specialPage() const;
    ScrollArea *scrollArea() const;
    QWidget *contentWidget() const;
    QVBoxLayout *columnLayout() const;
    QSpacerItem *topSpacer() const;
    QWidget *spinnerHolder() const;
    QList<BaseCard *> allCards() const;
    QList<BaseCard *> visibleCards() const;
    BaseCard *pageTitleCard() const;
    QWidget *detailTitleWidget() const;
    DetailPageScoreAndCommentCard *scoreCard() const;
    // current_page and has_next_page of the column and every card record built.
    StoreService::_Business_Page accumulatedPage() const;
    // Advertising item id to whether it was reported while shown.
    QMap<QString, bool> exposureMap() const;
    // Whether a request of this page is scheduled or under way.
    bool isFetching() const;
    // The id of the page's latest request; 0 before the first.
    qulonglong requestId() const;
    StoreService::_AppBriefInfo pageApp() const;

public Q_SLOTS:
    // Shows a page record; true when it is shown now (a column, the category
    // or the education-cloud page), false when it became the result list,
    // which reports its own load.
    bool loadPage(const StoreService::_Business_Page &page);
    // Asks for a further page of the address, one request at a time, after
    // the fetch delay.
    void fetchData(const QString &uri, int page);
    void slot_replyNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString uri,
                                      StoreService::Business_Page businessPage);
    void slot_replyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret, QString iPath,
                                           const StoreService::Business_Page &businessPage);
    void slotFeedBackClicked() override;
    void slotLoginStateChanged(const StoreService::LoginState &state);
    void slotLoginCanceled();
    void slotMouseWheelRolled(QWheelEvent *event) override;
    void slotBackToTopClicked() override;

    void slot_indexScorllBarValueChanged(int value);
    void slotHorizontalScrollBarValueChanged(int value);
    void scrollToMyComment();
    void slotCardPageSwitched();

Q_SIGNALS:
    void itemClickedText();
    // The host's wheel turn (with an event) or back-to-top click (without)
    // for the special page.
    void sigNormalWidgetRequested(QWheelEvent *event = nullptr);
    void sig_hasContentChanged(bool isVisible);
    // Reaches emitLoadComplete from the event loop.
    void sigEmitLoadComplete(StoreService::LoadingState state, QString url, QString error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void initConnection();
    void sendFirstRequest();
    void afterHandledReply(bool mayScrollToComment);
    // Back to an empty page before a new address: no column content, no
    // special page, nothing accumulated.
    void clearPage();
    void removeSpecialPage();
    void connectSpecialPage(QWidget *special);
    void setBackToTopFlag(bool visible);
    void loadingAllKindAppCard();
    void loadingAppPage(const StoreService::_Business_Page &page);
    void loadingEduCloudPlatformCard();

    // The card column (indexwidget_column.cpp).
    void initIndexArea();
    void initSpinnerCenterWidget();
    void initScrollStateTimer();
    void updateUI();
    void startSpinner();
    void stopSpinner();
    void pinPageTitleCard(BaseCard *card, const StoreService::_CardDetailInfo &record,
                          StoreService::_Card_Base *slot);
    void pinDetailTitle(QWidget *strip);
    void sendFurtherRequest(const QString &uri, int page);
    bool mayPage() const;
    void updateAdvertisedCardShownStatus(BaseCard *card, bool force);
    void resetAdvertisedCardsShownStatus();
    int scrollValue() const;

    static bool __init__;

    QVBoxLayout *m_mainLayout = nullptr;
    // The card column.
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_contentWidget = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    QSpacerItem *m_topSpacer = nullptr;
    CustomSpinner *m_spinner = nullptr;
    QWidget *m_spinnerHolder = nullptr;
    QPointer<BaseCard> m_pageTitleCard;
    QList<QPointer<InstallationNecessaryCard>> m_waitingEssentials;
    QPointer<QWidget> m_detailTitleWidget;
    QPointer<DetailPageScoreAndCommentCard> m_scoreCard;
    QTimer *m_scrollStateTimer = nullptr;

    QString m_address;
    qulonglong m_requestId = 0;
    StoreService::_Business_Page m_accumulated;
    StoreService::_Business_Page m_loaded;
    QList<BaseCard *> m_allCards;
    QList<BaseCard *> m_visibleCards;
    QMap<QString, bool> m_exposure;
    int m_spacing = 40;
    int m_upMargin = 16;
    int m_bottomMargin = 56;
    bool m_hasContent = false;
    bool m_fetching = false;
    bool m_needHorizonScroll = true;
    bool m_needTransparentBackground = false;
    int m_specialKind = 0;
    StoreService::_CardDetailInfo m_specialRecord;
    QPointer<QWidget> m_specialPage;
    StoreService::_AppBriefInfo m_pageApp;
    bool m_feedbackPending = false;
    // The request under way asks for a page after the first.
    bool m_requestIsFurther = false;
    // The scroll value of the last check.
    int m_lastScrollValue = 0;
    // The column has its closing stretch.
    bool m_columnComplete = false;
    int m_fetchDelayMs = 500;
    // Counts requests scheduled, so that a delayed one superseded by a new
    // address is not sent.
    quint64 m_fetchGeneration = 0;
};
