#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

class CustomSpinner;
class MyAllFeedbackListview;
class QStackedLayout;
class QVBoxLayout;
class SearchNoResultCard;
class SortSelectionListView;

// The feedback the signed-in user has sent, with the store's answers,
// paged from the feedback client; with nothing to show, the store's
// no-data card (kind 9), asked for once and kept. Only one no-data request
// is in flight at a time, and the ids of page and no-data requests are kept
// apart (the two clients count them independently). Every show starts
// again from page 1. Registered under the page key "feedback" while static
// data is initialised. GUI thread only.
class MyFeedbackPage : public PageItem
{
    Q_OBJECT

public:
    explicit MyFeedbackPage(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "feedback" with init() and answers true.
    static bool initRegisted();

    void onShow() override;

    void requireFeedbackPage(int page);
    void checkToShowDefaultPage();

    MyAllFeedbackListview *feedbackList() const { return m_feedbackList; }
    SortSelectionListView *chooser() const { return m_chooser; }
    QStackedLayout *innerStack() const { return m_innerStack; }
    CustomSpinner *topSpinner() const { return m_topSpinner; }
    CustomSpinner *bottomSpinner() const { return m_bottomSpinner; }
    // None until the no-data reply came.
    SearchNoResultCard *noDataCard() const { return m_noDataCard; }
    int currentPage() const { return m_currentPage; }

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onReceiveNeedRequestNextPage();
    void onReceiveSigGetMyfeedbackPageContentFinished(qulonglong requestcount, StoreService::ServicesInterface ret,
                                                      StoreService::_MyFeedbackPageInfo feedbackPageData);
    void onReceiveSigGetNoDataPageInfoFinish(qulonglong replyCount, StoreService::ServicesInterface ret, int pageType,
                                             StoreService::_SearchNoResult_Card cardData);
    void slot_scrollValueChanged(int value);
    void onLoginStateChanged(StoreService::LoginState state);

private:
    void initUI();
    void initConnections();
    void startSpinner(const int &page);
    void stopSpinner();

    MyAllFeedbackListview *m_feedbackList = nullptr;
    SortSelectionListView *m_chooser = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QStackedLayout *m_outerStack = nullptr;
    QStackedLayout *m_innerStack = nullptr;
    CustomSpinner *m_topSpinner = nullptr;
    CustomSpinner *m_bottomSpinner = nullptr;
    SearchNoResultCard *m_noDataCard = nullptr;
    quint64 m_pageId = 0;   // of the feedback client
    quint64 m_noDataId = 0; // of the catalogue client; 0 while none is in flight
    int m_currentPage = 0;
    bool m_hasNextPage = true;

    static bool __init__;
};
