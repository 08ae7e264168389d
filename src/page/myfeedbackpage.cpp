/*
 * Fetches the signed-in user's feedback page by page into a list, and swaps in a no-data card when
 * the list stays empty. A show or a login clears the list and asks for page 1; the reply adds its
 * rows and notes whether another page exists, and the list's own signal then asks for the next.
 * The page and card clients are shared objects, so a reply is taken only when its id matches the
 * one kept here. Failed loads, empty replies and logouts end in checkToShowDefaultPage(), which
 * chooses between list, kept card and a new card request.
 */
#include "page/myfeedbackpage.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "controls/comments/myallfeedbacklistview.h"
#include "controls/customspinner.h"
#include "controls/sortselectionlistview.h"
#include "page/personalpageparts.h"
#include "routing/pageitemfactory.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftfeedbackandreminderinterface.h"

#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

// Initialising this flag is what runs the registration; nothing in this file reads its value.
bool MyFeedbackPage::__init__ = MyFeedbackPage::initRegisted();

namespace {

// Goes out with the card request and is compared again in the reply, whose signal also carries a
// page type.
constexpr int kFeedbackKind = 9;
// Compared with the router's current address and named in load reports. initRegisted() spells the
// same key out itself, so the two must change together.
const char kAddress[] = "feedback";

} // namespace

MyFeedbackPage::MyFeedbackPage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MyFeedbackPage"));
    initUI();
    initConnections();
}

PageItem *MyFeedbackPage::init(QWidget *parent)
{
    return new MyFeedbackPage(parent);
}

bool MyFeedbackPage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("feedback"), &MyFeedbackPage::init);
    return true;
}

// Builds two nested stacks. The outer one holds a single page; the inner one has the list at index
// 0, and index 1 stays free for the no-data card, which is added only when its reply comes.
void MyFeedbackPage::initUI()
{
    setFocusPolicy(Qt::StrongFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 20, 0, 20);
    m_layout->setSpacing(0);

    m_chooser = new SortSelectionListView(this);
    QList<QString> entries{QObject::tr("My Feedback")};
    m_chooser->addData(entries);
    m_chooser->setCurrentIndex(m_chooser->model()->index(0, 0));
    m_layout->addWidget(m_chooser);
    m_layout->addSpacing(20);

    m_feedbackList = new MyAllFeedbackListview(this);
    // An ordinary feedback record whose fields hold the translated column titles, added before any
    // reply can bring real rows.
    StoreService::_MyFeedbackData titles;
    titles.app_name = QObject::tr("App");
    titles.app_version = QObject::tr("Version");
    titles.content_title = QObject::tr("Content");
    titles.fedbak_time = QObject::tr("Time");
    titles.reply_content = QObject::tr("Answer");
    m_feedbackList->addFeedbackModelItem(titles);

    auto *outer = new QWidget(this);
    m_outerStack = new QStackedLayout(outer);
    m_outerStack->setContentsMargins(20, 0, 20, 0);
    auto *page = new QWidget(outer);
    m_innerStack = new QStackedLayout(page);
    // Both spinner members are handed over here and assigned nowhere else, so no load may start
    // before this call.
    m_innerStack->addWidget(PersonalPageParts::listView(m_feedbackList, m_topSpinner, m_bottomSpinner));
    m_outerStack->addWidget(page);
    m_outerStack->setCurrentIndex(0);
    m_layout->addWidget(outer, 1);
}

void MyFeedbackPage::initConnections()
{
    connect(m_feedbackList, &MyAllFeedbackListview::needRequestNextPage, this,
            &MyFeedbackPage::onReceiveNeedRequestNextPage);
    connect(m_feedbackList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MyFeedbackPage::slot_scrollValueChanged);
    connect(CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace(),
            &CWareloftFeedbackAndReminderInterface::sigGetMyfeedbackPageContentFinished, this,
            &MyFeedbackPage::onReceiveSigGetMyfeedbackPageContentFinished);
    connect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigGetNoDataPageInfoFinish, this,
            &MyFeedbackPage::onReceiveSigGetNoDataPageInfoFinish);
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this, &MyFeedbackPage::onLoginStateChanged);
}

// Starts over rather than refreshing: the old rows go, and the list stays hidden until
// stopSpinner() shows it again.
void MyFeedbackPage::onShow()
{
    m_outerStack->setCurrentIndex(0);
    m_feedbackList->clearFeedbackModel();
    m_feedbackList->hide();
    m_currentPage = 1;
    requireFeedbackPage(1);
    Q_EMIT SignalManagerSingleton::getInstance()->setMyFeedbackPageReadStatus(false);
}

void MyFeedbackPage::requireFeedbackPage(int page)
{
    startSpinner(page);
    // Overwrites the id of an earlier request, so a late answer to that one is ignored.
    m_pageId = CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace()->getMyFeedbackPageContent(page);
}

// Counts up before asking, so after page 1 the request is for page 2. The reply then replaces the
// counter with the page number the server reports.
void MyFeedbackPage::onReceiveNeedRequestNextPage()
{
    if (!m_hasNextPage)
        return;
    ++m_currentPage;
    requireFeedbackPage(m_currentPage);
}

void MyFeedbackPage::startSpinner(const int &page)
{
    PersonalPageParts::startSpinner(page == 1 ? m_topSpinner : m_bottomSpinner);
}

// Which spinner runs is not recorded, so both are tested. The list is shown here too, which is why
// the paths that finish a load come through this method.
void MyFeedbackPage::stopSpinner()
{
    for (CustomSpinner *spinner : {m_topSpinner, m_bottomSpinner}) {
        if (spinner->isPlaying())
            PersonalPageParts::stopSpinner(spinner);
    }
    m_feedbackList->show();
}

void MyFeedbackPage::onReceiveSigGetMyfeedbackPageContentFinished(qulonglong requestcount,
                                                                  StoreService::ServicesInterface ret,
                                                                  StoreService::_MyFeedbackPageInfo feedbackPageData)
{
    // A page of a show since replaced, or of the user before a logout.
    if (requestcount != m_pageId)
        return;
    m_pageId = 0;
    if (ret != StoreService::ServicesSuccess) {
        qCWarning(logMain()) << "GetMyfeedbackPageContent failed";
        stopSpinner();
        checkToShowDefaultPage();
        return;
    }
    m_currentPage = feedbackPageData.current_page;
    m_hasNextPage = feedbackPageData.has_nex_page;
    // Done before the test for rows, so that an empty page releases the list's request flag as
    // well.
    m_feedbackList->setIsRequestingFeedbackPage(false);
    if (feedbackPageData.rows.isEmpty()) {
        stopSpinner();
        checkToShowDefaultPage();
        return;
    }
    m_feedbackList->addFeedbackModelItems(feedbackPageData.rows);
    // The reply may come after the user has moved to another page; the read status is then left
    // alone.
    if (UrlManager::instance()->getCurrentUrl(QString()) == QLatin1String(kAddress))
        Q_EMIT SignalManagerSingleton::getInstance()->setMyFeedbackPageReadStatus(false);
    stopSpinner();
    if (m_innerStack->currentIndex() != 0)
        m_innerStack->setCurrentIndex(0);
}

// Rows win over the card. An empty page 2 after a filled page 1 therefore keeps the list in front,
// because the count is still above zero.
void MyFeedbackPage::checkToShowDefaultPage()
{
    if (m_feedbackList->feedbackItemModelCount() > 0) {
        m_innerStack->setCurrentIndex(0);
        return;
    }
    if (m_noDataCard) {
        m_innerStack->setCurrentIndex(1);
        return;
    }
    // One card request at a time: its answer serves every empty check.
    if (m_noDataId == 0)
        m_noDataId = CSingleton<CServicesInterfaceEx>::getInstace()->getNoDataPageInfo(kFeedbackKind);
}

void MyFeedbackPage::onReceiveSigGetNoDataPageInfoFinish(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                         int pageType, StoreService::_SearchNoResult_Card cardData)
{
    if (pageType != kFeedbackKind || m_noDataId == 0 || replyCount != m_noDataId)
        return;
    // Cleared before the result is tested, so after a failure the next empty check can ask again.
    m_noDataId = 0;
    if (ret != StoreService::ServicesSuccess) {
        emitLoadComplete(StoreService::LoadInterfaceError, QString::fromLatin1(kAddress), QString());
        return;
    }
    if (!m_noDataCard)
        m_noDataCard = PersonalPageParts::addNoDataView(m_innerStack, cardData, true);
    stopSpinner();
    // Rows that came while the card was on its way keep the list in front.
    if (m_feedbackList->feedbackItemModelCount() > 0)
        m_innerStack->setCurrentIndex(0);
}

// A logout drops the rows and gives up the page under way; a login acts like a fresh show. Other
// states change nothing.
void MyFeedbackPage::onLoginStateChanged(StoreService::LoginState state)
{
    switch (state) {
    case StoreService::LoginFailed:
    case StoreService::LoggedOut:
        m_feedbackList->clearFeedbackModel();
        m_pageId = 0;
        m_currentPage = 0;
        checkToShowDefaultPage();
        break;
    case StoreService::LoggedIn: onShow(); break;
    default: break;
    }
}

void MyFeedbackPage::slot_scrollValueChanged(int value)
{
    m_backToTopVisible = PersonalPageParts::wantsBackToTop(this, value);
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
}

void MyFeedbackPage::slotBackToTopClicked()
{
    PersonalPageParts::backToTop(m_feedbackList);
}

void MyFeedbackPage::slotMouseWheelRolled(QWheelEvent *event)
{
    PersonalPageParts::sendWheel(m_feedbackList, event);
}

void MyFeedbackPage::resizeEvent(QResizeEvent *event)
{
    QScrollBar *bar = m_feedbackList->verticalScrollBar();
    // The bar's value has not changed, but the page's size has. Emitting the signal by hand makes
    // slot_scrollValueChanged() decide again about the back-to-top button.
    Q_EMIT bar->valueChanged(bar->value());
    PageItem::resizeEvent(event);
}
