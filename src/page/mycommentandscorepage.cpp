/*
 * Shows the logged-in user's comments and ratings as two tabs that load page by page. Each tab
 * keeps its request ids, page number, spinners and no-data card in a TabState, and the shared
 * methods take a Tab to choose between them. Showing the page or choosing a tab empties the list
 * and requests page 1; scrolling asks for further pages through nextPage. A reply passes
 * takeListReply, which drops pages no longer awaited, before takePage adds its rows. If the list
 * is still empty, checkDefaultPage fetches a no-data card or shows the one already there.
 */
#include "page/mycommentandscorepage.h"

#include "common/csingleton.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "controls/comments/myallcommentlistview.h"
#include "controls/comments/myallscorelistview.h"
#include "controls/customspinner.h"
#include "controls/sortselectionlistview.h"
#include "page/personalpageparts.h"
#include "routing/pageitemfactory.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftcommentsinterface.h"

#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

// Initialising this static member registers the page under its address during start-up, before any
// page object exists; the value itself carries no information.
bool MycommentAndScorePage::__init__ = MycommentAndScorePage::initRegisted();

namespace {

// These kinds are sent with a no-data request and compared with the page type of its reply, so
// both directions depend on them.
constexpr int kScoreKind = 1;
constexpr int kCommentKind = 2;
const char kAddress[] = "comment";

// The list may ask for its next page again.
void setRequesting(MyAllCommentListView *list, bool requesting)
{
    list->setIsRequestingCommentPage(requesting);
}

// Two overloads under one name let the takePage template serve both list types.
void setRequesting(MyAllScoreListview *list, bool requesting)
{
    list->setIsRequestingScorePage(requesting);
}

} // namespace

MycommentAndScorePage::MycommentAndScorePage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MycommentAndScorePage"));
    m_comments.key = QStringLiteral("tab/comment");
    m_comments.noDataKind = kCommentKind;
    m_scores.key = QStringLiteral("tab/score");
    m_scores.noDataKind = kScoreKind;
    // Has to run before initConnections, which connects to the chooser and the lists created here.
    initUI();
    initConnections();
}

PageItem *MycommentAndScorePage::init(QWidget *parent)
{
    return new MycommentAndScorePage(parent);
}

bool MycommentAndScorePage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("comment"), &MycommentAndScorePage::init);
    return true;
}

void MycommentAndScorePage::initUI()
{
    setFocusPolicy(Qt::StrongFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 20, 0, 20);
    m_layout->setSpacing(20);
    m_layout->setAlignment(Qt::AlignTop);

    m_chooser = new SortSelectionListView(this);
    QList<QString> names{QObject::tr("My Comments/Replies"), QObject::tr("My Ratings")};
    m_chooser->addData(names);
    m_layout->addWidget(m_chooser);

    m_commentList = new MyAllCommentListView(this);
    // Each list starts with one default-constructed entry, which onChooseItemListViewItemChanged
    // clears before the first load.
    m_commentList->addModelItem(StoreService::_MyCommentData());
    m_scoreList = new MyAllScoreListview(this);
    m_scoreList->addModelItem(StoreService::_MyScoreData());
    m_comments.list = m_commentList;
    m_scores.list = m_scoreList;

    auto *tabs = new QWidget(this);
    m_tabStack = new QStackedLayout(tabs);
    m_tabStack->setContentsMargins(20, 0, 20, 0);
    // The order of the tabs has to match the Tab values and the rows of the chooser, comments
    // first, because the stack is switched with the Tab itself as index.
    m_tabStack->addWidget(buildTab(m_comments, m_commentList));
    m_tabStack->addWidget(buildTab(m_scores, m_scoreList));
    m_layout->addWidget(tabs, 1);
    // Row 0 without a signal: the first show loads the tab.
    QSignalBlocker quiet(m_chooser);
    m_chooser->setCurrentIndex(m_chooser->model()->index(0, 0));
}

// Index 0 of the tab's own stack is the list; index 1 stays free for the no-data card, which is
// added when its reply arrives. The page gets its parent when initUI adds it to the tab stack.
QWidget *MycommentAndScorePage::buildTab(TabState &tab, QWidget *list)
{
    auto *page = new QWidget;
    tab.stack = new QStackedLayout(page);
    tab.stack->addWidget(PersonalPageParts::listView(list, tab.top, tab.bottom));
    return page;
}

void MycommentAndScorePage::initConnections()
{
    connect(m_chooser, &SortSelectionListView::itemChanged, this,
            &MycommentAndScorePage::onChooseItemListViewItemChanged);
    connect(m_commentList, &MyAllCommentListView::needRequestNextPage, this,
            &MycommentAndScorePage::oncheckIfRequestNextCommentPage);
    connect(m_scoreList, &MyAllScoreListview::needRequestNextPage, this,
            &MycommentAndScorePage::oncheckIfRequestNextScorePage);
    connect(m_commentList, &MyAllCommentListView::needShowDefaultPage, this,
            &MycommentAndScorePage::checkCommentDefaultPage);
    connect(m_commentList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MycommentAndScorePage::slotScrollBarValueChanged);
    connect(m_scoreList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MycommentAndScorePage::slotScrollBarValueChanged);

    auto *comments = CSingleton<CWareloftCommentsInterface>::getInstace();
    connect(comments, &CWareloftCommentsInterface::sigGetAllmycommentFinish, this,
            &MycommentAndScorePage::onSigGetAllmycommentFinish);
    connect(comments, &CWareloftCommentsInterface::sigGetAllmyScoreFinish, this,
            &MycommentAndScorePage::onSigGetAllmyScoreFinish);
    connect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigGetNoDataPageInfoFinish, this,
            &MycommentAndScorePage::onSigGetNoDataPageInfoFinish);
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this,
            &MycommentAndScorePage::onLoginStateChanged);
}

// Each show reloads the current tab from page 1, so rows from an earlier visit don't linger.
void MycommentAndScorePage::onShow()
{
    Q_EMIT SignalManagerSingleton::getInstance()->setMyCommentAnsScorePageReadStatus(false);
    const int current = m_tabStack->currentIndex();
    onChooseItemListViewItemChanged(current, current);
}

int MycommentAndScorePage::rowCount(Tab tab) const
{
    return tab == CommentTab ? m_commentList->getModelItemCount() : m_scoreList->getModelItemCount();
}

void MycommentAndScorePage::clearList(Tab tab)
{
    if (tab == CommentTab)
        m_commentList->clear();
    else
        m_scoreList->clear();
}

// Id 0 means that no reply is awaited, so a late one no longer matches in takeListReply. Allowing
// requests again matters as much: otherwise the next load would be held back by the one just
// dropped.
void MycommentAndScorePage::forgetListRequest(Tab tab)
{
    TabState &s = state(tab);
    s.listId = 0;
    s.requestAllowed = true;
}

void MycommentAndScorePage::onChooseItemListViewItemChanged(int current, int previous)
{
    Q_UNUSED(previous)
    const Tab tab = current == 0 ? CommentTab : ScoreTab;
    TabState &s = state(tab);
    s.currentPage = 0;
    // The list stays hidden until takePage has the first page or checkDefaultPage finds rows.
    s.list->hide();
    clearList(tab);
    // A page still on its way belongs to the load this one replaces.
    forgetListRequest(tab);
    PerformanceLogManager::clickLeftMenuItem(s.key, tab == CommentTab ? QStringLiteral("我的评论")
                                                                      : QStringLiteral("我的评分"));
    // Without a login nothing is requested and currentPage stays 0.
    if (AccountProxy::instance()->getCurrentLoginState() == StoreService::LoggedIn) {
        s.currentPage = 1;
        request(tab, 1);
    }
    m_tabStack->setCurrentIndex(tab);
    // Has to follow the switch of the stack, because the slot reads the scroll bar of the list
    // then current.
    slotScrollBarValueChanged(s.list->verticalScrollBar()->value());
}

void MycommentAndScorePage::requreMyComment(int page)
{
    request(CommentTab, page);
}

void MycommentAndScorePage::requreMyScore(int page)
{
    request(ScoreTab, page);
}

// Sends one request at a time for each tab; while one is awaited, a further call only reaches the
// log. Page 1 turns the top spinner, later pages the bottom one. The reply is matched by the id
// stored here.
void MycommentAndScorePage::request(Tab tab, int page)
{
    TabState &s = state(tab);
    PerformanceLogManager::startRequestPage(s.key);
    if (!s.requestAllowed)
        return;
    auto *client = CSingleton<CWareloftCommentsInterface>::getInstace();
    s.listId = tab == CommentTab ? client->getAllMyApplicationComments(page) : client->getAllMyApplicationScore(page);
    PersonalPageParts::startSpinner(page == 1 ? s.top : s.bottom);
    s.requestAllowed = false;
}

// hasNextPage comes from the last accepted reply, so scrolling past the last page asks for
// nothing. The reply then overwrites currentPage with the number the server names.
void MycommentAndScorePage::nextPage(Tab tab)
{
    TabState &s = state(tab);
    if (!s.hasNextPage)
        return;
    ++s.currentPage;
    request(tab, s.currentPage);
}

void MycommentAndScorePage::oncheckIfRequestNextCommentPage()
{
    nextPage(CommentTab);
}

void MycommentAndScorePage::oncheckIfRequestNextScorePage()
{
    nextPage(ScoreTab);
}

// Returns true only for an awaited and successful reply, and only then may the caller add rows. It
// also closes the request, so the next one can start.
bool MycommentAndScorePage::takeListReply(Tab tab, qulonglong id, StoreService::ServicesInterface ret,
                                          int currentPage, bool hasNextPage)
{
    TabState &s = state(tab);
    PerformanceLogManager::finishPageDataParse(s.key);
    // Spinners and flags stay untouched here, as they belong to the newer load.
    if (id != s.listId) {
        // A page of a load since replaced, or of the user before a logout.
        PerformanceLogManager::finishPageLoad(s.key);
        return false;
    }
    s.listId = 0;
    s.requestAllowed = true;
    if (ret != StoreService::ServicesSuccess) {
        // Either spinner may be turning, depending on which page failed, so both stop. Rows
        // already loaded stay on screen; the default page matters only for an empty list.
        PersonalPageParts::stopSpinner(s.top);
        PersonalPageParts::stopSpinner(s.bottom);
        if (rowCount(tab) == 0)
            checkDefaultPage(tab);
        PerformanceLogManager::finishPageLoad(s.key);
        return false;
    }
    s.currentPage = currentPage;
    s.hasNextPage = hasNextPage;
    return true;
}

void MycommentAndScorePage::onSigGetAllmycommentFinish(qulonglong requestcount, StoreService::ServicesInterface ret,
                                                       StoreService::_MyCommentPageComment commentdata)
{
    takePage(CommentTab, m_commentList, requestcount, ret, commentdata);
}

void MycommentAndScorePage::onSigGetAllmyScoreFinish(qulonglong requestcount, StoreService::ServicesInterface ret,
                                                     StoreService::_MyScorePageComment scoredata)
{
    takePage(ScoreTab, m_scoreList, requestcount, ret, scoredata);
}

template<typename List, typename Page>
void MycommentAndScorePage::takePage(Tab tab, List *list, qulonglong id, StoreService::ServicesInterface ret,
                                     const Page &page)
{
    if (!takeListReply(tab, id, ret, page.current_page, page.has_nex_page))
        return;
    TabState &s = state(tab);
    for (const auto &row : page.rows)
        list->addModelItem(row);
    // A page number of 0 counts as the first page too.
    const bool firstPage = page.current_page <= 1;
    PersonalPageParts::stopSpinner(firstPage ? s.top : s.bottom);
    if (firstPage)
        list->show();
    // Has to come after the rows are added, because it decides by counting them.
    checkDefaultPage(tab);
    setRequesting(list, false);
    PerformanceLogManager::finishPageLoad(s.key);
}

void MycommentAndScorePage::checkCommentDefaultPage()
{
    checkDefaultPage(CommentTab);
}

void MycommentAndScorePage::checkScoreDefaultPage()
{
    checkDefaultPage(ScoreTab);
}

// Rows bring the list to the front. Without rows, the first call requests the card and
// noDataAllowed blocks a second request while that one is under way; once the card exists, it is
// shown again without asking.
void MycommentAndScorePage::checkDefaultPage(Tab tab)
{
    TabState &s = state(tab);
    if (rowCount(tab) > 0) {
        s.list->show();
        s.stack->setCurrentIndex(0);
        return;
    }
    if (!s.card && s.noDataAllowed) {
        s.noDataId = CSingleton<CServicesInterfaceEx>::getInstace()->getNoDataPageInfo(s.noDataKind);
        s.list->hide();
        PersonalPageParts::startSpinner(s.bottom);
        s.noDataAllowed = false;
        return;
    }
    if (s.card)
        s.stack->setCurrentIndex(1);
}

void MycommentAndScorePage::stopAllSpinners()
{
    for (TabState *s : {&m_comments, &m_scores}) {
        PersonalPageParts::stopSpinner(s->top);
        PersonalPageParts::stopSpinner(s->bottom);
    }
}

void MycommentAndScorePage::onSigGetNoDataPageInfoFinish(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                         int pageType, StoreService::_SearchNoResult_Card cardData)
{
    // Only the reply to a tab's own no-data request: the other personal
    // pages ask the same client for cards of their kinds.
    TabState *s = nullptr;
    if (pageType == kCommentKind)
        s = &m_comments;
    else if (pageType == kScoreKind)
        s = &m_scores;
    // The test for 0 keeps a reply from matching a tab that awaits none.
    if (!s || s->noDataId == 0 || replyCount != s->noDataId)
        return;
    s->noDataId = 0;
    if (ret != StoreService::ServicesSuccess) {
        stopAllSpinners();
        emitLoadComplete(StoreService::LoadInterfaceError, QString::fromLatin1(kAddress), QString());
        return;
    }
    s->card = PersonalPageParts::addNoDataView(s->stack, cardData, false);
    // The card has to be the second widget of the tab's stack, behind the list at index 0;
    // checkDefaultPage relies on the same place.
    s->stack->setCurrentIndex(1);
    PersonalPageParts::stopSpinner(s->bottom);
    s->noDataAllowed = true;
}

void MycommentAndScorePage::onLoginStateChanged(StoreService::LoginState state)
{
    switch (state) {
    case StoreService::LoginFailed:
    case StoreService::LoggedOut:
        // Clearing comes before the default-page checks below, which would otherwise still find
        // rows. Forgetting the requests keeps pages of the previous user from filling the emptied
        // lists.
        for (const Tab tab : {CommentTab, ScoreTab}) {
            clearList(tab);
            forgetListRequest(tab);
            // The parameter hides the member function of the same name, hence the explicit this.
            this->state(tab).currentPage = 0;
            PersonalPageParts::stopSpinner(this->state(tab).top);
        }
        checkCommentDefaultPage();
        checkScoreDefaultPage();
        break;
    // Reloads the tab in front; the other one loads when it is chosen.
    case StoreService::LoggedIn: onShow(); break;
    default: break;
    }
}

QAbstractScrollArea *MycommentAndScorePage::currentList() const
{
    return m_tabStack->currentIndex() == CommentTab ? m_comments.list : m_scores.list;
}

// Ignores the value passed in and asks the current list, since the scroll bars of both tabs are
// connected here and the one in the background must not decide.
void MycommentAndScorePage::slotScrollBarValueChanged(int value)
{
    Q_UNUSED(value)
    m_backToTopVisible = PersonalPageParts::wantsBackToTop(this, currentList()->verticalScrollBar()->value());
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
}

void MycommentAndScorePage::slotBackToTopClicked()
{
    PersonalPageParts::backToTop(currentList());
}

void MycommentAndScorePage::slotMouseWheelRolled(QWheelEvent *event)
{
    PersonalPageParts::sendWheel(currentList(), event);
}

// A scroll bar doesn't signal when its value stays the same, yet a new page height can change
// whether the back-to-top button is wanted. Emitting the signal by hand runs
// slotScrollBarValueChanged, and anything else connected to that bar.
void MycommentAndScorePage::resizeEvent(QResizeEvent *event)
{
    QScrollBar *bar = currentList()->verticalScrollBar();
    Q_EMIT bar->valueChanged(bar->value());
    PageItem::resizeEvent(event);
}
