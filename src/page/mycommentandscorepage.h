#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <QString>

class CustomSpinner;
class MyAllCommentListView;
class MyAllScoreListview;
class QAbstractScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SearchNoResultCard;
class SortSelectionListView;

// The signed-in user's own comments and replies (tab 0) and ratings (tab
// 1), each a list paged from the comments client that shows the store's
// no-data card when empty; the card of a tab is asked for once and kept.
// Each tab keeps the id of its latest list request and of its no-data
// request apart (the two clients count their ids independently), and takes
// only the no-data replies of its own kind and id: the other personal pages
// ask the same client. Every show reloads the current tab from page 1.
// Registered under the page key "comment" while static data is
// initialised. GUI thread only.
class MycommentAndScorePage : public PageItem
{
    Q_OBJECT

public:
    enum Tab { CommentTab = 0, ScoreTab = 1 };

    explicit MycommentAndScorePage(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "comment" with init() and answers true.
    static bool initRegisted();

    void onShow() override;

    void requreMyComment(int page);
    void requreMyScore(int page);
    void checkCommentDefaultPage();
    void checkScoreDefaultPage();

    SortSelectionListView *chooser() const { return m_chooser; }
    MyAllCommentListView *commentList() const { return m_commentList; }
    MyAllScoreListview *scoreList() const { return m_scoreList; }
    QStackedLayout *tabStack() const { return m_tabStack; }
    QStackedLayout *innerStack(Tab tab) const { return state(tab).stack; }
    CustomSpinner *topSpinner(Tab tab) const { return state(tab).top; }
    CustomSpinner *bottomSpinner(Tab tab) const { return state(tab).bottom; }
    // None until the tab's no-data reply came.
    SearchNoResultCard *noDataCard(Tab tab) const { return state(tab).card; }
    int currentPage(Tab tab) const { return state(tab).currentPage; }

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onChooseItemListViewItemChanged(int current, int previous);
    void oncheckIfRequestNextCommentPage();
    void oncheckIfRequestNextScorePage();
    void onSigGetAllmycommentFinish(qulonglong requestcount, StoreService::ServicesInterface ret,
                                    StoreService::_MyCommentPageComment commentdata);
    void onSigGetAllmyScoreFinish(qulonglong requestcount, StoreService::ServicesInterface ret,
                                  StoreService::_MyScorePageComment scoredata);
    void onSigGetNoDataPageInfoFinish(qulonglong replyCount, StoreService::ServicesInterface ret, int pageType,
                                      StoreService::_SearchNoResult_Card cardData);
    void slotScrollBarValueChanged(int value);
    void onLoginStateChanged(StoreService::LoginState state);

private:
    struct TabState
    {
        QString key;  // the performance log's name
        int noDataKind = 0;
        QAbstractScrollArea *list = nullptr;
        QStackedLayout *stack = nullptr;
        CustomSpinner *top = nullptr;
        CustomSpinner *bottom = nullptr;
        SearchNoResultCard *card = nullptr;
        int currentPage = 0;
        bool hasNextPage = true;
        bool requestAllowed = true;
        bool noDataAllowed = true;
        quint64 listId = 0;   // of the comments client
        quint64 noDataId = 0; // of the catalogue client
    };

    void initUI();
    void initConnections();
    QWidget *buildTab(TabState &tab, QWidget *list);
    const TabState &state(Tab tab) const { return tab == CommentTab ? m_comments : m_scores; }
    TabState &state(Tab tab) { return tab == CommentTab ? m_comments : m_scores; }
    int rowCount(Tab tab) const;
    void clearList(Tab tab);
    void request(Tab tab, int page);
    void nextPage(Tab tab);
    // The common part of a list reply; false when it is not the tab's.
    bool takeListReply(Tab tab, qulonglong id, StoreService::ServicesInterface ret, int currentPage,
                       bool hasNextPage);
    // A list reply of the tab: its rows appended when it is the tab's own.
    template<typename List, typename Page>
    void takePage(Tab tab, List *list, qulonglong id, StoreService::ServicesInterface ret, const Page &page);
    void checkDefaultPage(Tab tab);
    void stopAllSpinners();
    // Forgets the list request in flight: its reply is dropped.
    void forgetListRequest(Tab tab);
    QAbstractScrollArea *currentList() const;

    QVBoxLayout *m_layout = nullptr;
    SortSelectionListView *m_chooser = nullptr;
    MyAllCommentListView *m_commentList = nullptr;
    MyAllScoreListview *m_scoreList = nullptr;
    QStackedLayout *m_tabStack = nullptr;
    TabState m_comments;
    TabState m_scores;

    static bool __init__;
};
