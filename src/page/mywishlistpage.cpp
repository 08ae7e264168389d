/*
 * Shows the user's wish list as a two-column grid, loads more of it while scrolling and deletes
 * entries after a confirmation. A reload drops the rows and asks for page 1; the reply builds new
 * rows, and checkNeedDefaultPage() then turns from the loading view to the grid or the no-data
 * card. List and delete requests share m_lastRequestId, so only the newest of them is acted on,
 * while m_listRequestId tells when the list request has ended. m_rows owns the display order and
 * m_rowMap finds a row by its id; the two must be changed together.
 */
#include "page/mywishlistpage.h"

#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "controls/cardtitle.h"
#include "controls/comments/commentitemparts.h"
#include "controls/customspinner.h"
#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/pagescrolling.h"
#include "page/wishlistitem.h"
#include "routing/pageitemfactory.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"
#include "services/wishlistservice.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dmessagemanager.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Must stay above the definition of __init__: statics of one file are initialised from top to
// bottom, and initRegisted() reads this string at that time.
const QString kAddress = QStringLiteral("wishlist");
constexpr int kNoDataKind = 18;
// With two columns, a full page fills 25 grid lines.
constexpr int kPageSize = 50;
constexpr int kColumns = 2;

CustomSpinner *makeSpinner(QWidget *parent)
{
    auto *spinner = new CustomSpinner(parent);
    spinner->setSpinnerSize(QSize(40, 40));
    spinner->setText(QString());
    return spinner;
}

// Tells whether the router's current address is this page, so that replies arriving in the
// background neither reload it nor touch the read status.
bool currentlyShown()
{
    UrlManager *router = UrlManager::instance();
    return router && router->getCurrentUrl() == kAddress;
}

} // namespace

bool MyWishListPage::__init__ = MyWishListPage::initRegisted();

MyWishListPage::MyWishListPage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MyWishListPage"));
    // Registering the types under these names lets signals carry them through queued connections.
    qRegisterMetaType<StoreService::ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<StoreService::MyWishListPageInfo>("StoreService::MyWishListPageInfo");
    qRegisterMetaType<StoreService::SearchNoResult_Card>("StoreService::SearchNoResult_Card");
    qRegisterMetaType<StoreService::LoginState>("StoreService::LoginState");
    CommentResources::init();
    initUI();
    // Dialog and scroll area must both exist before initConnections(), which uses them without a
    // test.
    initDeleteDialog();
    initConnections();
}

MyWishListPage::~MyWishListPage()
{
    // The dialog's parent is the window found at construction, not this page, so it would not go
    // away with the page. The pointer is tested because that window may have destroyed it first.
    if (m_deleteDialog)
        m_deleteDialog->deleteLater();
}

PageItem *MyWishListPage::init(QWidget *parent)
{
    return new MyWishListPage(parent);
}

bool MyWishListPage::initRegisted()
{
    PageItemFactory::instance()->registerPage(kAddress, &MyWishListPage::init);
    return true;
}

// The three views enter the stack in the order list, no-data card, loading. setCurrentPage() uses
// the status number as the stack index, so this order must match the values of PageStatus.
void MyWishListPage::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(24);
    layout->setAlignment(Qt::AlignTop);

    m_pageTitle = new CardTitle(this);
    m_pageTitle->setContentsMargins(40, 0, 40, 0);
    // An invalid colour is the window's ink at 0.85, in either palette.
    m_pageTitle->setData(QString(), QObject::tr("My Wish List"), 20, QColor(), -1, false, true);
    m_pageTitle->catAllButtonShow(false);
    layout->addWidget(m_pageTitle);

    auto *container = new QWidget(this);
    container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_viewStack = new QStackedLayout(container);
    layout->addWidget(container);

    initNormalPageWidget(container);

    auto *defaultArea = new ScrollArea(container);
    defaultArea->setFrameShape(QFrame::NoFrame);
    defaultArea->setWidgetResizable(true);
    auto *defaultContent = new QWidget(defaultArea);
    m_defaultLayout = new QHBoxLayout(defaultContent);
    m_defaultLayout->setContentsMargins(0, 0, 0, 108);
    defaultArea->setWidget(defaultContent);
    m_viewStack->addWidget(defaultArea);

    auto *loading = new QWidget(container);
    auto *loadingLayout = new QHBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(makeSpinner(loading));
    m_viewStack->addWidget(loading);

    // Comes last because the index can only be selected once all three views are in the stack.
    setCurrentPage(m_currentStatus);
}

void MyWishListPage::initNormalPageWidget(QWidget *container)
{
    auto *normal = new QWidget(container);
    normal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *normalLayout = new QVBoxLayout(normal);
    normalLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new ScrollArea(normal);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    normalLayout->addWidget(m_scrollArea);

    m_content = new QWidget(m_scrollArea);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(40, 0, 40, 0);
    contentLayout->setSpacing(16);
    contentLayout->setAlignment(Qt::AlignTop);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(20);
    // Equal stretch gives both columns half the width, also when the last line holds a single row.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    contentLayout->addLayout(m_grid);
    // Sits below the grid inside the scrolled content, so it appears after the last row while a
    // further page loads.
    m_listSpinner = makeSpinner(m_content);
    m_listSpinner->setFixedHeight(40);
    m_listSpinner->hide();
    contentLayout->addWidget(m_listSpinner);
    m_scrollArea->setWidget(m_content);
    m_viewStack->addWidget(normal);
}

void MyWishListPage::initDeleteDialog()
{
    using Rvk::Widget::DDialog;
    m_deleteDialog = new DDialog(window());
    m_deleteDialog->setMessage(QObject::tr("Are you sure you want to delete this from wish list?"));
    m_deleteDialog->setTitle(QString());
    m_deleteDialog->setModal(true);
    // The kit's own picture where the icon theme has none.
    m_deleteDialog->setIcon(
        QIcon::fromTheme(QStringLiteral("dialog-warning"), QIcon(QStringLiteral(":/images/dialog-warning.svg"))));
    // The order of the buttons matters: Cancel gets index 0 and Delete index 1, and
    // slotDialogButtonClicked() acts on 1 only.
    m_deleteDialog->addButton(QObject::tr("Cancel"), false, DDialog::ButtonNormal);
    m_deleteDialog->addButton(QObject::tr("Delete"), true, DDialog::ButtonWarning);
}

void MyWishListPage::initConnections()
{
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MyWishListPage::slotScrollBarValueChanged);
    connect(m_deleteDialog.data(), &Rvk::Widget::DDialog::buttonClicked, this,
            &MyWishListPage::slotDialogButtonClicked);
    WishListService *wishes = CSingleton<WishListService>::getInstace();
    // An addition made while another page is in front needs no work here, because onShow() reloads
    // the list for a signed-in user.
    connect(wishes, &WishListService::sigReplyAddWishListFinished, this, [this] {
        if (currentlyShown())
            reloadNormalPage();
    });
    connect(wishes, &WishListService::sigReplyDeleteWishListFinished, this,
            &MyWishListPage::slotReplyDeleteWishListFinished);
    connect(wishes, &WishListService::sigReplyGetAllWishListFinished, this,
            &MyWishListPage::slotReplyGetAllWishListFinished);
    if (CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace())
        connect(client, &CServicesInterfaceEx::sigGetNoDataPageInfoFinish, this,
                &MyWishListPage::slotGetNoDataPageInfoFinished);
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this, &MyWishListPage::slotLoginStateChanged);
}

int MyWishListPage::shownView() const
{
    return m_viewStack->currentIndex();
}

void MyWishListPage::setCurrentPage(PageStatus status)
{
    m_currentStatus = status;
    m_viewStack->setCurrentIndex(int(status));
}

// Asks for the no-data card ahead of time, before it is known whether the list is empty. Loading
// is reported now; success follows when either the card or the rows are in place.
void MyWishListPage::setParam(const QString &address)
{
    m_address = address;
    requestNoDataPage();
    emitLoadComplete(StoreService::Loading, kAddress, QString());
}

void MyWishListPage::requestNoDataPage()
{
    // A newer request replaces the id, so only the latest card reply is taken.
    if (CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace())
        m_noDataRequestId = client->getNoDataPageInfo(kNoDataKind);
}

// Without a signed-in user nothing is requested, and the view and rows stay as they are.
void MyWishListPage::onShow()
{
    if (AccountProxy::instance()->getCurrentLoginState() != StoreService::LoggedIn)
        return;
    Q_EMIT SignalManagerSingleton::getInstance()->setMyWishListPageReadStatus(false);
    reloadNormalPage();
}

void MyWishListPage::slotGetNoDataPageInfoFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                   int pageType, const StoreService::SearchNoResult_Card &cardData)
{
    if (pageType != kNoDataKind || replyCount != m_noDataRequestId)
        return;
    // Means that a reply came, not that a card exists: it is set on failure too.
    // checkNeedDefaultPage() uses the difference to tell waiting from asking again.
    m_noDataArrived = true;
    if (ret == StoreService::ServicesSuccess)
        reloadDefaultData(cardData);
}

void MyWishListPage::reloadDefaultData(const StoreService::SearchNoResult_Card &card)
{
    // Painting is held back while the old card is replaced, so the step between is not drawn.
    setUpdatesEnabled(false);
    if (m_noDataCard)
        m_noDataCard->deleteLater();
    m_noDataCard = new SearchNoResultCard(m_defaultLayout->parentWidget());
    m_noDataCard->setData(card);
    // The dialog opens with an empty name: the page knows of no application.
    m_noDataCard->setNeedAddToWishListButton(true, QString());
    m_defaultLayout->addWidget(m_noDataCard);
    // The status may have been DefaultPage for a while with another view still in front, waiting
    // for this card; this brings the stack into line.
    if (m_currentStatus == DefaultPage)
        setCurrentPage(DefaultPage);
    emitLoadComplete(StoreService::LoadSuccess, kAddress, QString());
    setUpdatesEnabled(true);
}

void MyWishListPage::reloadNormalPage()
{
    setCurrentPage(LoadingPage);
    clearItemMap();
    // A list request still out belongs to the list being dropped; waiting
    // for it would keep the new one from being sent.
    m_busy = false;
    m_listRequestId = 0;
    // Takes new ids, so a late answer to the dropped request matches neither of them and adds no
    // rows.
    fetchData(1);
}

// The scroll handler calls this on every movement near the end; the busy flag turns those calls
// into one request. Both ids start out equal and part when a delete takes a newer one.
void MyWishListPage::fetchData(int page)
{
    if (m_busy)
        return;
    m_busy = true;
    m_listSpinner->show();
    m_listSpinner->start();
    m_lastRequestId = CSingleton<WishListService>::getInstace()->requestAllWishList(page, kPageSize);
    m_listRequestId = m_lastRequestId;
}

// Example: the list request has id 7 and a delete then gets id 8. Reply 7 stops the spinner and
// clears the busy flag, but its rows are dropped because 7 is no longer the last id.
void MyWishListPage::slotReplyGetAllWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                     const StoreService::MyWishListPageInfo &data)
{
    // The answer to the list request in flight ends the wait even when a
    // delete has taken the last id since; only it carries the page.
    if (replyCount == m_listRequestId) {
        m_busy = false;
        m_listRequestId = 0;
        m_listSpinner->hide();
        m_listSpinner->stop();
    }
    if (replyCount != m_lastRequestId)
        return;
    if (ret != StoreService::ServicesSuccess) {
        checkNeedDefaultPage();
        return;
    }
    if (currentlyShown())
        Q_EMIT SignalManagerSingleton::getInstance()->setMyWishListPageReadStatus(false);
    // The server's page number is the base for the next fetch, which asks for one more.
    m_currentPage = data.currentPage;
    m_hasNextPage = data.hasNextPage;
    QList<WishListItem *> added;
    for (const StoreService::_MyWishListData &entry : data.datas) {
        auto *row = new WishListItem(entry, m_content);
        connect(row, &WishListItem::sigDeleteWishListItem, this, &MyWishListPage::slotDeleteWishListItem);
        added.append(row);
        m_rows.append(row);
        m_rowMap.insert(entry.id, row);
    }
    addItems(added);
    checkNeedDefaultPage();
    // Queued so that the layout can take in the new rows first; the content height read before
    // that would be the old one. The check then fetches a further page if the rows do not fill the
    // view.
    QMetaObject::invokeMethod(
        this, [this] { slotScrollBarValueChanged(m_scrollArea->verticalScrollBar()->value()); },
        Qt::QueuedConnection);
}

// Continues where the last call stopped. From an empty grid, three rows land at (0,0), (0,1) and
// (1,0), and the next page's first row fills (1,1).
void MyWishListPage::addItems(const QList<WishListItem *> &rows)
{
    for (WishListItem *row : rows) {
        m_grid->addWidget(row, m_nextRow, m_nextColumn);
        // Needed for rows that takeItemsOutOfGrid() has hidden, and for new ones added under a
        // visible parent.
        row->show();
        m_nextColumn = (m_nextColumn + 1) % kColumns;
        if (m_nextColumn == 0)
            ++m_nextRow;
    }
}

// Empties the grid but keeps the rows alive, so the caller can either place them again or delete
// them. takeAt() passes the layout item to the caller, and deleting it does not delete its widget.
void MyWishListPage::takeItemsOutOfGrid()
{
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(m_content);
            widget->hide();
        }
        delete item;
    }
    m_nextRow = 0;
    m_nextColumn = 0;
}

void MyWishListPage::checkNeedDefaultPage()
{
    if (!m_rowMap.isEmpty()) {
        setCurrentPage(NormalPage);
        emitLoadComplete(StoreService::LoadSuccess, kAddress, QString());
        return;
    }
    // Sets the status without switching the stack, since the card may not be there. With no reply
    // yet, the reply will switch it; with a card, it is shown now; after a failed reply, the card
    // is requested again.
    m_currentStatus = DefaultPage;
    if (!m_noDataArrived)
        return;
    if (m_noDataCard) {
        setCurrentPage(DefaultPage);
        emitLoadComplete(StoreService::LoadSuccess, kAddress, QString());
        return;
    }
    requestNoDataPage();
}

void MyWishListPage::clearItemMap()
{
    takeItemsOutOfGrid();
    m_rowMap.clear();
    // Every row is here, also one a later row of the same id replaced in the map.
    for (WishListItem *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
}

// The id is kept because the dialog's answer carries only a button index and text. An id without a
// row is ignored.
void MyWishListPage::slotDeleteWishListItem(int id)
{
    if (!m_rowMap.contains(id))
        return;
    m_pendingDeleteId = id;
    m_deleteDialog->show();
    m_deleteDialog->setFixedSize(m_deleteDialog->size());
}

void MyWishListPage::slotDialogButtonClicked(int index, const QString &text)
{
    Q_UNUSED(text)
    if (index != 1)
        return;
    // Takes over the last id, so the page of a list request still under way will not be added.
    m_lastRequestId = CSingleton<WishListService>::getInstace()->requestDeleteWishList(m_pendingDeleteId);
}

void MyWishListPage::slotReplyDeleteWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                     int wishListId)
{
    if (replyCount != m_lastRequestId)
        return;
    if (ret != StoreService::ServicesSuccess) {
        Rvk::Widget::DMessageManager::instance()->sendMessage(
            window(), QIcon(QStringLiteral(":/images/warning_info.svg")), QObject::tr("Failed to delete it"));
        return;
    }
    // The reply names the deleted entry. If no row has that id, the grid and the server no longer
    // agree, and the list is loaded afresh.
    WishListItem *row = m_rowMap.value(wishListId);
    if (!row) {
        reloadNormalPage();
        return;
    }
    // The remaining rows are laid out again to close the gap: with A, B and C in order, deleting B
    // moves C from (1,0) to (0,1). Nothing is requested for this.
    takeItemsOutOfGrid();
    m_rows.removeAll(row);
    m_rowMap.remove(wishListId);
    row->deleteLater();
    addItems(m_rows);
    checkNeedDefaultPage();
}

// A repeated state is ignored, so the list is not reloaded twice for one login. After a logout the
// view changes at once only if the card is there; otherwise reloadDefaultData() changes it later.
void MyWishListPage::slotLoginStateChanged(StoreService::LoginState state)
{
    if (state == m_lastLoginState)
        return;
    m_lastLoginState = state;
    if (state == StoreService::LoginFailed || state == StoreService::LoggedOut) {
        m_currentStatus = DefaultPage;
        if (m_noDataArrived && m_noDataCard)
            setCurrentPage(DefaultPage);
    } else if (state == StoreService::LoggedIn) {
        reloadNormalPage();
    }
}

void MyWishListPage::slotScrollBarValueChanged(int value)
{
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    const int pageHeight = height();
    const int contentHeight = m_content->height();
    m_backToTopVisible = PageScrolling::wantsBackToTop(contentHeight, pageHeight, value);
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
    if (!m_hasNextPage)
        return;
    // With a maximum of 2000 and a page height of 800, loading starts at 1600, half a page before
    // the end. With a maximum of 300 the limit would be -100, so the second test holds loading
    // back until the user has scrolled.
    const bool nearEnd = value >= int(bar->maximum() - pageHeight * 0.5) && value > bar->minimum();
    // Content no taller than the page cannot be scrolled, so no movement would ever ask for more;
    // the next page is fetched directly.
    if (nearEnd || contentHeight <= pageHeight)
        fetchData(m_currentPage + 1);
}

void MyWishListPage::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

void MyWishListPage::slotMouseWheelRolled(QWheelEvent *event)
{
    // sendEvent() delivers at once and does not take ownership, so the event stays with the
    // caller.
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}
