/*
 * Shows a paged app list for a search, a tag or another address in one scroll area, over two
 * stacked views: the full list, and a filtered one with the ranked apps that are not installed.
 * setParam() has to run before loadConfigData(), which picks the list address by page kind and
 * adds the first rows. Later rows come through fetchData(), whose reply is matched by id and
 * address and ends in listSettled(). That queues a scroll check, which may fetch the next page.
 * resetSearchOptions() empties both lists and starts again at page 1.
 */
#include "page/searchresultwidgetcard.h"

#include "cards/basecard.h"
#include "cards/cardparts.h"
#include "cards/pagetitlecard.h"
#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/applicationtextlabel.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/feedback/wishlistdialog.h"
#include "controls/flowlayout.h"
#include "controls/leaderboardcarditem.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/sortselectionmenu.h"
#include "common/signalmanagersingleton.h"
#include "dconfig/dconfigwatcher.h"
#include "display/utils_display.h"
#include "page/searchresultaddress.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dlistview.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kFilterKey = QStringLiteral("filterInstalledApps");

} // namespace

SearchResultWidgetCard::SearchResultWidgetCard(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("SearchResultWidgetCard"));
    m_scrollArea = new ScrollArea(this);
    m_viewStack = new QStackedWidget(m_scrollArea);
    m_fullView = new QWidget(m_viewStack);
    m_filteredView = new QWidget(m_viewStack);
    m_fullPageTitle = new PageTitleCard(m_fullView);
    m_filteredPageTitle = new PageTitleCard(m_filteredView);
    m_fullListTitle = new CardTitle(m_fullView);
    m_filteredListTitle = new CardTitle(m_filteredView);
    m_contentStack = new QStackedWidget(m_fullView);
    m_noResultCard = new SearchNoResultCard(m_contentStack);
    m_loadingSpinner = new CustomSpinner(m_contentStack);
    m_fullList = new App3AdapterScrollListWidget(m_contentStack, true, App3AdapterScrollListWidget::ItemWidget);
    m_filteredList = new App3AdapterScrollListWidget(m_filteredView, true, App3AdapterScrollListWidget::ItemWidget);
    m_filterRow = new AppFilterWidget(m_fullView);
    m_secondFilterRow = new AppFilterWidget(m_fullView);
    // This size holds until a card of type 15 brings its own.
    m_pageTitle.font_size = 24;
    // The order matters: initConnections() connects the sort menu, the check boxes and the wish
    // button, which must exist by then.
    initUI();
    initConnections();
}

SearchResultWidgetCard::~SearchResultWidgetCard() = default;

void SearchResultWidgetCard::initUI()
{
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // The order of adding fixes the indexes used throughout: 0 is the full view, 1 the filtered
    // one.
    m_viewStack->addWidget(m_fullView);
    m_viewStack->addWidget(m_filteredView);
    m_scrollArea->setWidget(m_viewStack);
    initNoSelectedWidget();
    initSelectedWidget();
    // currentChanged is not connected yet at this point, so the size policies for the starting
    // view are set by a direct call.
    slotStackedWidgetCurrentChanged(0);
    applyInk();
}

void SearchResultWidgetCard::initNoSelectedWidget()
{
    m_fullView->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(m_fullView);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);

    m_fullPageTitle->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_fullPageTitle);
    m_fullListTitle->setContentsMargins(40, 32, 40, 8);
    m_fullListTitle->catAllButtonShow(false);
    // The list title stays hidden until a card of type 11 arrives with a name.
    m_fullListTitle->hide();
    layout->addWidget(m_fullListTitle);

    initFilterRow();
    layout->addWidget(m_filterRow);
    layout->addWidget(m_secondFilterRow);

    m_fullList->setHeightPolicy(App3AdapterScrollListWidget::HeightToRows);
    // The rows stand on the page itself.
    m_fullList->listView()->setFrameShape(QFrame::NoFrame);
    // The indexes of this stack are used as plain numbers elsewhere: 0 the list, 1 the no-result
    // card, 2 the loading spinner. Adding a widget in between would shift them.
    m_contentStack->addWidget(m_fullList);
    m_contentStack->addWidget(m_noResultCard);
    m_contentStack->addWidget(m_loadingSpinner);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(40, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_contentStack);
    layout->addLayout(content);
    // The view is at least the viewport's height: the room left goes below
    // the list, never between the rows of the page.
    layout->addStretch(1);
}

// Mirrors the margins and titles of the full view, so switching views does not move the page. It
// has no content stack of its own: the no-result card and the loading spinner belong to the full
// view, which is why a successful reply switches back to view 0 before chooseView() decides.
void SearchResultWidgetCard::initSelectedWidget()
{
    m_filteredView->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(m_filteredView);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    m_filteredPageTitle->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_filteredPageTitle);
    m_filteredListTitle->setContentsMargins(40, 32, 40, 8);
    m_filteredListTitle->catAllButtonShow(false);
    m_filteredListTitle->hide();
    layout->addWidget(m_filteredListTitle);
    m_filteredList->setHeightPolicy(App3AdapterScrollListWidget::HeightToRows);
    m_filteredList->listView()->setFrameShape(QFrame::NoFrame);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(40, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_filteredList);
    layout->addLayout(content);
    layout->addStretch(1);
}

void SearchResultWidgetCard::initConnections()
{
    // The card listens to its own signals, so emitting one of these two is enough to scroll it
    // from outside.
    connect(this, &SearchResultWidgetCard::sigBackToTopClicked, this, &SearchResultWidgetCard::slotBackToTopClicked);
    connect(this, &SearchResultWidgetCard::sigMouseWheelRolled, this, &SearchResultWidgetCard::slotMouseWheelRolled);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &SearchResultWidgetCard::slotScrollBarValueChanged);
    connect(m_filterRow, &AppFilterWidget::sigSizeChanged, this, &SearchResultWidgetCard::slotAppFilterWidgetSizeChanged);
    // The row also moves without changing its size, when the titles above
    // it fill: the help icon follows it then as well.
    m_filterRow->installEventFilter(this);
    connect(m_sortMenu, &SortSelectionMenu::currentChanged, this,
            &SearchResultWidgetCard::slotSortSelectionMenuCurrentChanged);
    for (AppPackageModeCheckBox *box : std::as_const(m_packageModeBoxes))
        connect(box, &AppPackageModeCheckBox::packageModeSelected, this,
                &SearchResultWidgetCard::slotAppPackageModeCheckBoxSelected);
    for (AppPackageModeCheckBox *box : std::as_const(m_installModeBoxes))
        connect(box, &AppPackageModeCheckBox::pkgInstallModeSelected, this,
                &SearchResultWidgetCard::slotAppPkgInstallModeCheckBoxSelected);
    connect(m_wishButton, &CustomPushButton::clicked, this, &SearchResultWidgetCard::slotAddToWishListButtonClicked);
    connect(m_viewStack, &QStackedWidget::currentChanged, this, &SearchResultWidgetCard::slotStackedWidgetCurrentChanged);
    connect(m_fullList, &App3AdapterScrollListWidget::heightChanged, this,
            [this](int, int newHeight) { onFullListHeightChanged(newHeight); });
    // The service object is shared, so replies to requests made elsewhere can arrive here too; the
    // slot sorts them out by id and address.
    connect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyAppsListCardNextData, this,
            &SearchResultWidgetCard::slotReplySearchAppPageData);
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish, this,
            &SearchResultWidgetCard::slotGetAllInstalledAppListFinish);
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        connect(watcher, &DConfigWatcher::sigValueChanged, this, &SearchResultWidgetCard::slotDConfigValueChanged);
    AccountProxy *account = AccountProxy::instance();
    connect(account, &AccountProxy::sig_stateChanged, this, &SearchResultWidgetCard::slotLoginStateChanged);
    connect(account, &AccountProxy::sig_loginCancled, this, &SearchResultWidgetCard::slotLoginCanceled);
}

// Stores the address and derives the page kind from it. The kind steers the rest: which address
// the list is fetched from, which controls show and whether the install filter applies.
void SearchResultWidgetCard::setParam(const QString &address)
{
    m_address = address;
    m_pageKind = SearchResultAddress::pageKind(address);
    if (m_pageKind == 1 || m_pageKind == 2) {
        initCheckBoxList();
        // A resize before the address may have taken the page for a list.
        m_filterRow->show();
    }
    updateAppFilterWidget();
}

QString SearchResultWidgetCard::param() const
{
    return m_address;
}

// Walks the page's cards in order: type 15 fills both page titles, 29 the sort menu, 11 the list
// title and the first rows. Other types are skipped. Both views get the same titles, so either can
// be shown at once.
void SearchResultWidgetCard::loadConfigData(const StoreService::_Business_Page &page)
{
    m_page = page;
    for (const StoreService::_CardDetailInfo &info : page.datas) {
        const StoreService::_CardDetailInfo card = info;
        switch (card.card_def.card_type) {
        case 15: {
            m_pageTitle.card_def = card.card_def;
            m_pageTitle.name = card.pageTitle.name;
            m_pageTitle.enable_click_install = card.pageTitle.enable_click_install;
            m_pageTitle.font_width = card.pageTitle.font_width;
            m_pageTitle.font_size = card.pageTitle.font_size;
            m_pageTitle.isHover = card.pageTitle.isHover;
            m_fullPageTitle->updateData(m_pageTitle.card_def, &m_pageTitle);
            m_filteredPageTitle->updateData(m_pageTitle.card_def, &m_pageTitle);
            m_hasPageTitle = true;
            break;
        }
        case 29: {
            m_sortCard = card.categorySort;
            m_sortCard.card_def = card.card_def;
            QList<QString> names;
            for (const StoreService::_CategorySort_Data &option : std::as_const(m_sortCard.datas))
                names.append(option.name);
            m_sortMenu->setTextList(names);
            break;
        }
        case 11: {
            const StoreService::_CardType &def = card.card_def;
            for (CardTitle *title : {m_fullListTitle, m_filteredListTitle}) {
                if (def.name.isEmpty()) {
                    title->hide();
                    continue;
                }
                title->setData(def.iconUrl, def.name, def.fontSize, QColor::fromString(def.fontColor), -1, false,
                               true);
                title->show();
            }
            // The list address has to be set before addData(), which keeps whatever is stored
            // here. A search uses the page's own address, a tag page "tagApps/7" turns into
            // "tagApps/7_0_1_2", and another list takes the address its card names.
            if (m_pageKind == 1) {
                m_listData.card_def.uri = m_address;
                m_sortMenu->hide();
                m_wishArea->show();
            } else if (m_pageKind == 2) {
                m_listData.card_def.uri = SearchResultAddress::tagListAddress(m_address);
                m_sortMenu->show();
                m_wishArea->hide();
                m_fullList->setSmallColumn(2);
                m_fullList->setMiddleColumn(2);
                m_fullList->setBigColumn(2);
            } else {
                m_listData.card_def.uri = def.uri;
                m_filterRow->hide();
                m_secondFilterRow->hide();
                m_helpIcon->hide();
            }
            addData(card.appList);
            // The first rows did not come through fetchData(), but they need the same closing
            // steps: choosing the view, enabling the controls and checking whether the page is
            // still too short.
            listSettled();
            break;
        }
        default:
            break;
        }
        Q_EMIT sigAppListFirstLoadComplete(StoreService::ServicesSuccess);
    }
    // Without a type 15 card the empty titles would still take up room in both views.
    if (!m_hasPageTitle) {
        m_fullPageTitle->hide();
        m_filteredPageTitle->hide();
    }
    if (m_pageKind == 0) {
        m_filterRow->hide();
        m_secondFilterRow->hide();
    }
    updateAppFilterWidget();
}

StoreService::_Business_Page SearchResultWidgetCard::configData() const
{
    return m_page;
}

bool SearchResultWidgetCard::getBackToTopVisible() const
{
    return m_backToTopVisible;
}

// Takes over the card's definition and paging state but keeps the stored address. That address is
// what the next page is fetched from and what replies are compared with, so the card's own uri
// must not replace it.
void SearchResultWidgetCard::addData(const StoreService::_AppList_Card &card)
{
    const QString address = m_listData.card_def.uri;
    m_listData.card_def = card.card_def;
    m_listData.card_def.uri = address;
    m_listData.current_page = card.current_page;
    m_listData.has_next_page = card.has_next_page;
    appendItem(card.datas);
}

// Turns apps into rows. A number below 1 gives a plain row; from 1 on the app is ranked and,
// unless its package is installed, gets a second row for the filtered list, because one widget
// cannot stand in two lists.
void SearchResultWidgetCard::appendItem(const QList<StoreService::_AppBriefInfo> &apps)
{
    QList<AppApplicationItem *> rows;
    QList<AppApplicationItem *> filtered;
    for (const StoreService::_AppBriefInfo &app : apps) {
        AppApplicationItem *row = nullptr;
        if (app.number < 1) {
            auto *item = new AppSmallRecommendWidget(app, this);
            if (m_pageKind == 1 || m_pageKind == 2) {
                item->setShowMoreInfo(true, m_pageKind);
                item->setShowAppTypeIdentifier(true);
            }
            row = item;
        } else {
            row = new LeaderboardCardItem(app.number, app, this);
            if (!BaseCard::isInstalledPackage(app.package_name)) {
                // Ranks in the filtered list run without gaps. If the second of three ranked apps
                // is installed, the first and third get 1 and 2. size() + 1 is a free key only
                // while the keys are exactly 1 to n, which slotGetAllInstalledAppListFinish()
                // restores after removals.
                const int rank = int(m_rankedItems.size()) + 1;
                auto *shown = new LeaderboardCardItem(rank, app, this);
                shown->setAutoFillBackground(true);
                shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
                m_rankedItems.insert(rank, shown);
                filtered.append(shown);
            }
        }
        row->setAutoFillBackground(true);
        row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        rows.append(row);
    }
    const bool more = m_listData.has_next_page != 0;
    m_fullList->addWidgetList(rows, more);
    if (!filtered.isEmpty())
        m_filteredList->addWidgetList(filtered, more);
}

// Search and tag pages ignore the install filter and stay on the full view. For other lists the
// filter selects the filtered view, and fewer than two rows in it hide the whole card; with the
// filter off the card is made visible again.
void SearchResultWidgetCard::chooseView()
{
    if (m_pageKind != 0) {
        m_viewStack->setCurrentIndex(0);
        return;
    }
    if (Utils::getInstallFilter()) {
        m_viewStack->setCurrentIndex(1);
        if (m_rankedItems.size() < 2)
            setVisible(false);
        return;
    }
    setVisible(true);
    m_viewStack->setCurrentIndex(0);
}

void SearchResultWidgetCard::setControlsEnabled(bool enabled)
{
    m_sortMenu->setEnabled(enabled);
    for (AppPackageModeCheckBox *box : std::as_const(m_packageModeBoxes))
        box->setEnabled(enabled);
    for (AppPackageModeCheckBox *box : std::as_const(m_installModeBoxes))
        box->setEnabled(enabled);
}

void SearchResultWidgetCard::startListSpinners()
{
    m_fullList->startSpinner();
    m_filteredList->startSpinner();
}

void SearchResultWidgetCard::stopListSpinners()
{
    m_fullList->stopSpinner();
    m_filteredList->stopSpinner();
}

void SearchResultWidgetCard::fetchData(const QString &address, int page)
{
    // One request runs at a time. A call made meanwhile is dropped, not queued.
    if (m_loading)
        return;
    m_loading = true;
    startListSpinners();
    // A filter or sort choice made during the request would be lost to the check on m_loading, so
    // the controls stay disabled until listSettled().
    setControlsEnabled(false);
    // Only the latest id is kept, so a reply carrying an older one is ignored.
    m_lastRequestId = CSingleton<CServicesInterfaceEx>::getInstace()->getAppsListCardNextDataAsyn(address, page, kPageSize);
}

// Restarts the list for a changed address. The ranked rows are forgotten together with the lists,
// so that new ranks begin at 1, and the loading spinner takes the place of the rows until the
// reply arrives.
void SearchResultWidgetCard::resetSearchOptions(const QString &address)
{
    m_fullList->clear();
    m_filteredList->clear();
    m_rankedItems.clear();
    // Stored before the request goes out, because the reply is accepted only if its address equals
    // this one.
    m_listData.card_def.uri = address;
    m_listData.current_page = 1;
    m_loadingSpinner->start();
    m_contentStack->setCurrentIndex(2);
    fetchData(m_listData.card_def.uri, 1);
}

void SearchResultWidgetCard::slotReplySearchAppPageData(qulonglong id, StoreService::ServicesInterface result,
                                                        QString uri, StoreService::_PageTitle_Card pageTitle,
                                                        StoreService::_SearchNoResult_Card noResult,
                                                        StoreService::_AppList_Card appList)
{
    // Both tests must pass: the id rules out replies to other requests, the address those for a
    // list that has since been replaced.
    if (id != m_lastRequestId || uri != m_listData.card_def.uri)
        return;
    // Leaves the spinner page first, on failure too; a no-result card in the reply then overrides
    // this choice.
    m_contentStack->setCurrentIndex(0);
    m_loadingSpinner->stop();
    if (result == StoreService::ServicesSuccess) {
        if (pageTitle.card_def.card_type == 15) {
            // Just the name is taken from the reply. Font and definition stay as loadConfigData()
            // set them.
            m_pageTitle.name = pageTitle.name;
            m_fullPageTitle->updateDataWithOutInit(m_pageTitle.card_def, &m_pageTitle);
            m_filteredPageTitle->updateDataWithOutInit(m_pageTitle.card_def, &m_pageTitle);
        }
        if (noResult.card_def.card_type == 16) {
            m_noResultCard->setData(noResult);
            m_contentStack->setCurrentIndex(1);
        }
        addData(appList);
        m_viewStack->setCurrentIndex(0);
    }
    // Reached on failure as well: without listSettled() m_loading would stay set, and later
    // fetches would be dropped with the controls still disabled.
    stopListSpinners();
    listSettled();
}

void SearchResultWidgetCard::listSettled()
{
    chooseView();
    // Has to be cleared before the queued check runs, which otherwise would just restart the
    // spinners and return.
    m_loading = false;
    setControlsEnabled(true);
    // The new rows may still leave the page short: the check runs once they
    // are laid out.
    const int value = m_scrollArea->verticalScrollBar()->value();
    // With this card as the context object, Qt discards the queued call if the card is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this, value] { slotScrollBarValueChanged(value); }, Qt::QueuedConnection);
}

// Decides on the back-to-top button and on loading more. It runs on scrolling, on resizing and
// after a list has settled, so a page too short to scroll can still fill itself, one page per
// reply.
void SearchResultWidgetCard::slotScrollBarValueChanged(int value)
{
    const int h = height();
    // Rows just added have set their heights, but the stack may not have
    // been laid out again yet: a full first page must not look short.
    const int stackHeight = qMax(m_viewStack->height(), m_viewStack->sizeHint().height());
    // In a card 800 high the button needs content of at least 1601 and a scroll value above 1600.
    m_backToTopVisible = stackHeight - 1 >= 2 * h && value > 2 * h;
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
    if (m_loading) {
        startListSpinners();
        return;
    }
    // The last page has been reached or no address is set yet, so there is nothing to fetch.
    if (m_listData.has_next_page == 0 || m_listData.card_def.uri.isEmpty()) {
        stopListSpinners();
        return;
    }
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    // The bar's range follows the new rows only after that layout, too.
    const int maximum = qMax(bar->maximum(), stackHeight - m_scrollArea->viewport()->height());
    // Near the end means within half a card height: with a height of 800 and a maximum of 3000,
    // from 2600 on. The test against the minimum keeps a bar resting at its start from counting as
    // near the end.
    const bool nearEnd = value >= int(maximum - 0.5 * h) && value > bar->minimum();
    // Content no taller than the card cannot be scrolled to its end, so the next page is fetched
    // without waiting for a scroll.
    if (nearEnd || h >= stackHeight)
        fetchData(m_listData.card_def.uri, m_listData.current_page + 1);
    else
        stopListSpinners();
}

// Gives the content stack the height of the rows, so the outer scroll area scrolls them together
// with the titles. An empty list would shrink to nothing, so the room left in the card is used for
// the no-result card or the spinner.
void SearchResultWidgetCard::onFullListHeightChanged(int newHeight)
{
    if (m_fullList->getAllCount() > 0) {
        m_contentStack->setFixedHeight(qMax(0, newHeight));
        return;
    }
    m_contentStack->setFixedHeight(emptyContentHeight());
}

// Subtracts what stands above the content. A card 800 high with a page title of 60, no list title
// and a filter row of 50 leaves 800 - 60 - 40 - 66 = 634; without the filter row it is 660.
// isVisibleTo() is asked because isVisible() would be false for children while the card itself is
// hidden.
int SearchResultWidgetCard::emptyContentHeight() const
{
    int rest = height() - (m_fullPageTitle->isVisibleTo(this) ? m_fullPageTitle->height() : 0) - 40;
    const bool titleShown = m_fullListTitle->isVisibleTo(this);
    if (titleShown)
        rest -= m_fullListTitle->height() + 40;
    if (m_filterRow->isVisibleTo(this))
        rest -= m_filterRow->height() + 16;
    else if (!titleShown)
        rest -= 40;
    return qMax(0, rest);
}

// A stack normally asks for the size of its largest page. Ignoring the other view's size leaves
// the shown one to set the height, so a short filtered list does not scroll on into empty space as
// long as the full list.
void SearchResultWidgetCard::slotStackedWidgetCurrentChanged(int index)
{
    for (int i = 0; i < m_viewStack->count(); ++i) {
        QWidget *view = m_viewStack->widget(i);
        if (i == index)
            view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        else
            view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
}

// Drops apps installed in the meantime from the filtered list, then closes the gaps in the
// ranking. The full list keeps its rows.
void SearchResultWidgetCard::slotGetAllInstalledAppListFinish()
{
    // A copy of the keys, since the loop removes entries from the map.
    const QList<int> ranks = m_rankedItems.keys();
    for (int rank : ranks) {
        auto *row = qobject_cast<AppControlBaseWidget *>(m_rankedItems.value(rank));
        if (!row || !BaseCard::isInstalledPackage(row->appData().package_name))
            continue;
        // The list wants a position, not a rank, and the position is that of the key among those
        // still present. Once rank 1 is gone, rank 3 of 1, 2, 3 stands at position 1. So the row
        // has to leave the list before its key leaves the map.
        m_filteredList->removeItem(int(m_rankedItems.keys().indexOf(rank)));
        m_rankedItems.remove(rank);
    }
    // Remaining ranks such as 2 and 5 become 1 and 2, in the map as on the rows, so appendItem()
    // can go on counting from the size.
    QMap<int, AppApplicationItem *> renumbered;
    int k = 0;
    for (AppApplicationItem *row : std::as_const(m_rankedItems)) {
        ++k;
        if (auto *ranked = qobject_cast<LeaderboardCardItem *>(row))
            ranked->setNum(k);
        renumbered.insert(k, row);
    }
    m_rankedItems = renumbered;
}

// Applies a change of the install filter at once, without a new request. Search and tag pages are
// left alone, as in chooseView().
void SearchResultWidgetCard::slotDConfigValueChanged(const QString &appId, const QString &name,
                                                     const QString &subpath, const QString &key, const QVariant &value)
{
    Q_UNUSED(subpath)
    if (appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName || key != kFilterKey || m_pageKind != 0)
        return;
    if (value.toBool()) {
        if (m_rankedItems.size() < 2)
            setVisible(false);
        m_viewStack->setCurrentIndex(1);
        return;
    }
    m_viewStack->setCurrentIndex(0);
    int fixed = m_fullList->getCurrentSuitableHeight();
    // An empty list has no row height to follow, so the rest of the card is used: at 800 high with
    // a title of 60, a visible filter row of 50 leaves 634, and no row leaves 668.
    if (m_fullList->getAllCount() == 0) {
        const int title = m_fullPageTitle->height();
        fixed = m_filterRow->isVisibleTo(this) ? height() - title - m_filterRow->height() - 56 : height() - title - 72;
    }
    m_contentStack->setFixedHeight(qMax(0, fixed));
    // The filter may have hidden the card for having too few rows, so switching it off has to show
    // it again.
    setVisible(true);
}

// Opens the wish dialog with the decoded search keyword. Without a login the click is remembered
// in m_wishAfterLogin, and slotLoginStateChanged() repeats it once the user is logged in.
void SearchResultWidgetCard::slotAddToWishListButtonClicked()
{
    AccountProxy *account = AccountProxy::instance();
    if (account->getCurrentLoginState() != StoreService::LoggedIn) {
        // Set before login() is called, so that even a state change reported during that call
        // finds it.
        m_wishAfterLogin = true;
        account->login();
        return;
    }
    WishListDialog::openFor(SearchResultAddress::searchKeyword(m_address));
}

void SearchResultWidgetCard::slotLoginStateChanged(StoreService::LoginState state)
{
    if (!m_wishAfterLogin || state != StoreService::LoggedIn)
        return;
    // Cleared first, so one click opens the dialog once and later logins do not repeat it.
    m_wishAfterLogin = false;
    slotAddToWishListButtonClicked();
}

void SearchResultWidgetCard::slotLoginCanceled()
{
    // Otherwise a later login started for another reason would open the dialog unexpectedly.
    m_wishAfterLogin = false;
}

void SearchResultWidgetCard::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

// Hands a wheel event received elsewhere to the viewport, where the scroll area handles it as its
// own. The caller keeps the event.
void SearchResultWidgetCard::slotMouseWheelRolled(QWheelEvent *event)
{
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}

void SearchResultWidgetCard::enterEvent(QEnterEvent *event)
{
    // Repeats the last state without computing it anew, so a listener is up to date when the
    // pointer enters the card.
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
    QWidget::enterEvent(event);
}

void SearchResultWidgetCard::resizeEvent(QResizeEvent *event)
{
    updateAppFilterWidget();
    // A taller card may leave the loaded rows short of its height, so the check runs again and can
    // fetch the next page.
    slotScrollBarValueChanged(m_scrollArea->verticalScrollBar()->value());
    QWidget::resizeEvent(event);
}

bool SearchResultWidgetCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterRow && event->type() == QEvent::Move)
        slotAppFilterWidgetSizeChanged();
    // The move is only observed here; the event still goes on to the filter row.
    return QWidget::eventFilter(watched, event);
}

void SearchResultWidgetCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyInk();
}

// Runs at the end of initUI() and again on a palette change, so the three labels must have been
// created by then. The wish label gets a lower value than the other two.
void SearchResultWidgetCard::applyInk()
{
    CardParts::setInkText(m_typesLabel, this, 0.85);
    CardParts::setInkText(m_formatLabel, this, 0.85);
    CardParts::setInkText(m_wishLabel, this, 0.45);
}
