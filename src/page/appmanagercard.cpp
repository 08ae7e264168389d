/*
 * Builds the installed-applications page and keeps its grid in step with the model, the search
 * keyword and the uninstall switch. A full model read, a visit once the model is ready, a sort
 * change and a return to the first tab lead to slotUpdate(), which rebuilds rows only when the
 * list differs and then lets checkNeedDefaultPage() choose between grid and default view. Keyword
 * filtering picks from rows already built, so m_shownList and m_rowMap must describe the same
 * build. The default view arrives separately, and m_currentStatus remembers that it is wanted
 * before it exists.
 */
#include "page/appmanagercard.h"

#include "cards/searchnoresultcard.h"
#include "cards/wine_accelarate_card.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/appmanagercarditem.h"
#include "controls/cardtitle.h"
#include "controls/rightcontrolwidget.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/sortselectionbuttonbox.h"
#include "controls/sortselectionmenu.h"
#include "dconfig/dconfigwatcher.h"
#include "page/indexwidget.h"
#include "page/pagescrolling.h"
#include "process/localappdatamanagerobj.h"
#include "routing/pageitemfactory.h"
#include "services/cservicesinterfaceex.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Sent with each load state the page reports, whatever address setParam() received.
const QString kManagerAddress = QStringLiteral("tab/manager");
const QString kDisableUninstallKey = QStringLiteral("disableUninstall");
const QString kNoContentPicture = QStringLiteral(":/images/defaultPagePic/noContent.png");
const QString kYoungsterIcon = QStringLiteral(":/images/EducationCenter/titleicons/uninstall.svg");
const QString kYoungsterTitle = QStringLiteral("我的应用管理");
const QColor kYoungsterColour(0xFF, 0x56, 0x81);

// The keyword applied last; the search box is the process's one.
QString &appliedKeyword()
{
    // One value shared by all instances of the page, stored already trimmed. The reference lets
    // slotSearchKeywordChanged() write through it, while lastKeyword() hands out a copy.
    static QString keyword;
    return keyword;
}

StoreService::_SearchNoResult_Card noContentRecord(const QString &word)
{
    StoreService::_SearchNoResult_Card record;
    record.big_image_url = kNoContentPicture;
    record.word = word;
    return record;
}

void setYoungsterTitle(CardTitle *title)
{
    title->setData(kYoungsterIcon, kYoungsterTitle, 24, kYoungsterColour, 0, false, true);
}

} // namespace

// The initialiser's call is what matters: it enters the page in the factory during static
// initialisation, before the router can ask for it.
bool AppManagerCard::__init__ = AppManagerCard::initRegisted();

AppManagerCard::AppManagerCard(QWidget *parent)
    : PageItem(parent)
{
    initUI();
    initConnections();
    // Without a watcher (at quit) uninstalling stays enabled.
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        watcher->getValueAsync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kDisableUninstallKey);
}

AppManagerCard::~AppManagerCard() = default;

PageItem *AppManagerCard::init(QWidget *parent)
{
    return new AppManagerCard(parent);
}

bool AppManagerCard::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("manager"), &AppManagerCard::init);
    return true;
}

IndexWidget *AppManagerCard::defaultContent() const
{
    return m_defaultContent;
}

SearchNoResultCard *AppManagerCard::emptyView() const
{
    return m_emptyView;
}

QString AppManagerCard::lastKeyword()
{
    return appliedKeyword();
}

// ---- Building ----

void AppManagerCard::initUI()
{
    setAccessibleName(QStringLiteral("AppManagerCard"));
    // The values of PageStatus are indexes into this stack: the normal view is added first and
    // stays at 0, and a default view, once there is one, takes 1.
    m_viewStack = new QStackedLayout(this);
    m_viewStack->setContentsMargins(0, 0, 0, 0);

    auto *normalView = new QWidget(this);
    normalView->setObjectName(QStringLiteral("AppManagerCardChildWidget"));
    m_normalLayout = new QVBoxLayout(normalView);
    m_normalLayout->setContentsMargins(0, 0, 0, 0);
    m_normalLayout->setSpacing(0);
    m_scrollArea = new ScrollArea(normalView);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Only a window narrower than two rows scrolls sideways.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    m_normalLayout->addWidget(m_scrollArea);
    m_viewStack->addWidget(normalView);
    // The first widget added is already current, so this call only records the status.
    setCurrentPage(NormalPage);

    m_scrollContent = new QWidget(m_scrollArea);
    m_scrollContent->setObjectName(QStringLiteral("AppManagerCardChildScrollAreaWidget"));
    auto *content = new QVBoxLayout(m_scrollContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(24);
    content->setAlignment(Qt::AlignTop);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(40, 16, 40, 0);
    header->setAlignment(Qt::AlignRight);
    m_pageTitle = new CardTitle(m_scrollContent);
    // No colour of its own: the window's ink at 85 %.
    m_pageTitle->setData(QString(), QObject::tr("Manage"), 20, QColor(), -1, false, true);
    if (Utils::getBIsYoungster())
        setYoungsterTitle(m_pageTitle);
    m_pageTitle->catAllButtonShow(false);
    // Created before initAppUninstallWidget(), which reads this control's size hint. The order of
    // the texts must match the order in which the two tab widgets join m_tabStack, because the
    // index is passed straight on.
    m_tabSwitch = new SortSelectionButtonBox(m_scrollContent);
    m_tabSwitch->setTextList({QObject::tr("Uninstallation"), QObject::tr("Acceleration")});
    header->addWidget(m_pageTitle);
    header->addWidget(m_tabSwitch);
    content->addLayout(header);

    m_tabStack = new QStackedWidget(m_scrollContent);
    m_tabStack->setObjectName(QStringLiteral("AppManagerCardChildScrollAreaWidgetChildStackedWidget"));
    initAppUninstallWidget();
    initAppAccelarateWidget();
    // A stacked layout counts a page with an Ignored policy as zero in its size hint. Without this
    // the hidden acceleration tab could stretch the scroll range of the uninstall tab;
    // slotSortSelectionItemChanged() swaps the policies later.
    m_accelerationWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    content->addWidget(m_tabStack);
    m_scrollArea->setWidget(m_scrollContent);
}

void AppManagerCard::initAppUninstallWidget()
{
    m_uninstallWidget = new QWidget(m_tabStack);
    m_uninstallWidget->setObjectName(QStringLiteral("AppManagerCardChildAppUninstallWidget"));
    auto *layout = new QVBoxLayout(m_uninstallWidget);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(7);
    layout->setAlignment(Qt::AlignTop);

    auto *firstRow = new QHBoxLayout;
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    m_countTitle = new CardTitle(m_uninstallWidget);
    m_countTitle->setData(QString(), QObject::tr("%n results found in installed apps", nullptr, 0), 17, QColor(), -1,
                          false, true);
    m_countTitle->catAllButtonShow(false);
    m_sortMenu = new SortSelectionMenu(m_uninstallWidget);
    // The position of a text here is cast to DataSortType in slotUpdate(), so the two texts must
    // keep the order of the enum values.
    m_sortMenu->setTextList({QObject::tr("Update time"), QObject::tr("App Name")});
    firstRow->addWidget(m_countTitle);
    firstRow->addStretch();
    firstRow->addWidget(m_sortMenu);
    layout->addLayout(firstRow);

    m_resultStack = new QStackedWidget(m_uninstallWidget);
    m_resultStack->setObjectName(QStringLiteral("AppManagerCardChildAppUninstallWidgetChildStackedWidget"));
    // The holder is index 0 of m_resultStack and the no-result card index 1;
    // searchNeedDefaultPage() relies on that order.
    auto *gridHolder = new QWidget(m_resultStack);
    gridHolder->setObjectName(QStringLiteral("AppManagerCardChildAppUninstallContentWidget"));
    m_grid = new QGridLayout(gridHolder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(0);
    m_grid->setAlignment(Qt::AlignTop);
    // Equal stretch keeps both columns the same share of the width, also when a lone row leaves
    // the second one empty.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    m_resultStack->addWidget(gridHolder);

    m_noResultCard = new SearchNoResultCard(m_resultStack);
    if (QLayout *own = m_noResultCard->layout()) {
        QMargins margins = own->contentsMargins();
        // Reserves the height of the tab switch and the count title, plus 24, below the card's
        // contents. Both controls must exist by now, as their size hints are read once, here.
        margins.setBottom(m_tabSwitch->sizeHint().height() + m_countTitle->sizeHint().height() + 24);
        own->setContentsMargins(margins);
    }
    m_noResultCard->setData(noContentRecord(QObject::tr("No application found")));
    m_resultStack->addWidget(m_noResultCard);
    layout->addWidget(m_resultStack);
    m_tabStack->addWidget(m_uninstallWidget);
}

void AppManagerCard::initAppAccelarateWidget()
{
    m_accelerationWidget = new QWidget(m_tabStack);
    auto *layout = new QVBoxLayout(m_accelerationWidget);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(40);
    layout->setAlignment(Qt::AlignTop);
    m_accelerationCard = new WineAccelarateCard(m_accelerationWidget);
    layout->addWidget(m_accelerationCard);
    m_tabStack->addWidget(m_accelerationWidget);
}

void AppManagerCard::initConnections()
{
    // Queued, so the tab change runs after the button box has finished its own handling of the
    // click.
    connect(m_tabSwitch, &SortSelectionButtonBox::currentChanged, this, &AppManagerCard::slotSortSelectionItemChanged,
            Qt::QueuedConnection);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AppManagerCard::slotScrollBarValueChanged, Qt::UniqueConnection);
    // The reply signal reaches each connected page, not just the one that asked, so the slot
    // compares the request number and the address.
    connect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData,
            this, &AppManagerCard::slotReplyLocalNavInfoTabPageData);
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    connect(hub, &SignalManagerSingleton::sigDefaultPageChanged, this,
            &AppManagerCard::slotDefaultPageCacheFileChanged);
    connect(hub, &SignalManagerSingleton::getAllInstalledAppListFinish, this, &AppManagerCard::slotUpdate);
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        connect(watcher, &DConfigWatcher::sigValueChanged, this, &AppManagerCard::slotDConfigValueChanged,
                Qt::QueuedConnection);
    connect(m_sortMenu, &SortSelectionMenu::currentChanged, this,
            &AppManagerCard::slotSortSelectionMenuCurrentChanged);
}

// ---- Visits ----

void AppManagerCard::setParam(const QString &address)
{
    // Both values identify the reply. A second call replaces them, so a late answer to the earlier
    // request no longer matches and is dropped.
    m_address = address;
    m_requestId = CSingleton<CServicesInterfaceEx>::getInstace()->getLocalJsonPageDataAsyn(address);
    emitLoadComplete(StoreService::Loading, kManagerAddress, QString());
}

void AppManagerCard::onShow()
{
    // Connected only between onShow() and onLeave(), so keywords typed on other pages do not
    // filter this one. UniqueConnection keeps a second onShow() without a leave from running the
    // slot twice per keyword.
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
            &AppManagerCard::slotSearchKeywordChanged, Qt::UniqueConnection);
    m_accelerationCard->connectSearchKeyworkChangedSignal();
    // The matching success comes from checkNeedDefaultPage(), at the end of slotUpdate().
    emitLoadComplete(StoreService::Loading, kManagerAddress, QString());
    // Nothing is listed yet in this case; getAllInstalledAppListFinish runs slotUpdate() once the
    // read is done.
    if (CSingleton<LocalAppDataManagerObj>::getInstace()->status() != LocalAppDataManagerObj::Ready)
        return;
    // Leaves onShow() first and then queues three calls, which run in the order posted: rows
    // refreshed, acceleration items reloaded, keyword cleared. Clearing last means the filter is
    // lifted from the new rows.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMetaObject::invokeMethod(this, "slotUpdate", Qt::QueuedConnection);
            QMetaObject::invokeMethod(m_accelerationCard, "slotReloadItems", Qt::QueuedConnection);
            // The tab is looked up when the queued lambda runs, so a tab change handled in between
            // is respected. Index 0 clears this page's filter, the other index that of the
            // acceleration card.
            QObject *filtered = m_tabStack->currentIndex() == 0 ? static_cast<QObject *>(this)
                                                                : static_cast<QObject *>(m_accelerationCard);
            QMetaObject::invokeMethod(filtered, "slotSearchKeywordChanged", Qt::QueuedConnection,
                                      Q_ARG(QString, QString()));
        },
        Qt::QueuedConnection);
}

// Undoes the connections made by onShow(). The rows and the applied keyword stay as they are until
// the next visit.
void AppManagerCard::onLeave()
{
    disconnect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
               &AppManagerCard::slotSearchKeywordChanged);
    m_accelerationCard->disconnectSearchKeyworkChangedSignal();
}

// ---- Rows ----

void AppManagerCard::slotUpdate()
{
    // The list arrives already sorted, and the rows follow its order.
    const QList<StoreService::_LocalAppBriefInfo> list =
        CSingleton<LocalAppDataManagerObj>::getInstace()->getNeedToShowVector(
            LocalAppDataManagerObj::AppManagerPage, LocalAppDataManagerObj::DataSortType(m_sortType));
    // The comparison includes order, so a new sort type rebuilds the grid even when the same
    // applications are installed.
    if (list != m_shownList) {
        m_shownList = list;
        // The old rows stay children until the event loop deletes them:
        // reparenting a thousand rows one by one walks the window's focus
        // chain and the posted events each time.
        takeRowsOutOfGrid();
        for (AppManagerCardItem *row : std::as_const(m_rowMap))
            row->deleteLater();
        // This call clears m_rowMap, so the old rows must be scheduled for deletion before it;
        // afterwards no pointer to them would be left in the map.
        const QList<AppManagerCardItem *> rows = getNeedToShowItemVec(m_shownList);
        // A keyword in force holds for the new rows too.
        if (m_filtering) {
            // The search reads m_shownList and m_rowMap, which both describe the new build by now.
            const QList<AppManagerCardItem *> found = searchKeywordItemVec(appliedKeyword());
            addItems(found);
            searchNeedDefaultPage(int(found.size()));
        } else {
            addItems(rows);
        }
    }
    // Runs for an unchanged list too, otherwise the loading state sent by onShow() would never be
    // ended.
    checkNeedDefaultPage();
}

// Starts both containers afresh and builds the rows in list order. The caller must have dealt with
// the old rows, because this method only forgets them.
QList<AppManagerCardItem *> AppManagerCard::getNeedToShowItemVec(const QList<StoreService::_LocalAppBriefInfo> &list)
{
    m_rowMap.clear();
    m_rows.clear();
    for (const StoreService::_LocalAppBriefInfo &entry : list) {
        // value() answers null for an unknown key, so one row is built per desktopKey. An entry
        // that repeats a key gets the row made from the first one.
        AppManagerCardItem *row = m_rowMap.value(entry.desktopKey);
        if (!row) {
            // Made where the grid puts it: a move between parents costs a
            // walk of the window's focus chain per row.
            row = new AppManagerCardItem(entry, m_grid->parentWidget());
            m_rowMap.insert(entry.desktopKey, row);
        }
        m_rows.append(row);
    }
    // New rows know nothing of the switch, so the remembered value is applied to them here;
    // slotDConfigValueChanged() acts only when the value changes.
    updateDisableUninstallStatus(m_uninstallDisabled);
    return m_rows;
}

// Expects an emptied grid: it places the given rows but takes none out, so takeRowsOutOfGrid() has
// to run first.
void AppManagerCard::addItems(const QList<AppManagerCardItem *> &rows)
{
    const int count = int(rows.size());
    updateTitle(count);
    m_shownRows = rows;
    // Rows shown into a hidden holder post nothing each; the holder's show
    // lays them out at once.
    QWidget *holder = m_grid->parentWidget();
    // isVisible() is false when a parent is hidden, for example while another tab is open. Then
    // the holder is left alone, and show() below undoes only a hide() made here.
    const bool holderShown = holder->isVisible();
    if (holderShown)
        holder->hide();
    placeRows(rows);
    if (holderShown)
        holder->show();
}

// Fills the grid pair by pair. With 5 rows, pairs is 2: rows 0 and 1 go to grid row 0, rows 2 and
// 3 to grid row 1, and row 4 goes alone to grid row 3, column 0. With no rows nothing is placed,
// and neither first() nor last() is reached.
void AppManagerCard::placeRows(const QList<AppManagerCardItem *> &rows)
{
    const int count = int(rows.size());
    // The number is the position among the rows laid out, so a filter or a new sort renumbers
    // them.
    for (int i = 0; i < count; ++i)
        rows.at(i)->setAccessibleName(QStringLiteral("AppManagerCardItem_%1").arg(i));
    if (count == 1) {
        rows.first()->setBottomLineState(AppApplicationItem::NoLine);
        m_grid->addWidget(rows.first(), 0, 0);
        rows.first()->show();
        return;
    }
    const int pairs = count / 2;
    for (int j = 0; j < pairs; ++j) {
        // The bottom line separates rows, so the last ones carry none. With 4 rows the pair j = 1
        // gets NoLine; with 5 both pairs keep their line and only the single last row goes
        // without.
        const bool lastEvenPair = j == pairs - 1 && count % 2 == 0;
        const auto line = lastEvenPair ? AppApplicationItem::NoLine : AppApplicationItem::Line;
        for (int column = 0; column < 2; ++column) {
            AppManagerCardItem *row = rows.at(2 * j + column);
            row->setBottomLineState(line);
            m_grid->addWidget(row, j, column);
            row->show();
        }
    }
    if (count % 2 == 1) {
        AppManagerCardItem *last = rows.last();
        last->setBottomLineState(AppApplicationItem::NoLine);
        m_grid->addWidget(last, pairs + 1, 0);
        last->show();
    }
}

void AppManagerCard::updateTitle(int count)
{
    // While filtering, only the count title changes; the number beside the page title stays the
    // total from the last unfiltered layout.
    if (m_filtering) {
        m_countTitle->setTitleText(count == 1 ? QObject::tr("1 result found in installed apps")
                                              : QObject::tr("%n results found in installed apps", nullptr, count));
        return;
    }
    m_pageTitle->setCountLabelNumber(Utils::getBIsYoungster() ? count : -1);
    // One application has a source text of its own, because without a loaded translation Qt fills
    // in %n but does not choose a plural form.
    m_countTitle->setTitleText(count == 1 ? QObject::tr("%n installed app", nullptr, 1)
                                          : QObject::tr("%n installed apps", nullptr, count));
}

void AppManagerCard::takeRowsOutOfGrid()
{
    // takeAt() returns null once the grid is empty, which ends the loop. Each item now belongs to
    // the caller and is deleted, while its row stays a child of the holder and must be hidden or
    // it would still be painted.
    while (QLayoutItem *entry = m_grid->takeAt(0)) {
        if (QWidget *row = entry->widget())
            row->hide();
        delete entry;
    }
    m_shownRows.clear();
}

// ---- Keyword, sort and tabs ----

void AppManagerCard::slotSearchKeywordChanged(QString text)
{
    qCInfo(logMain()) << "Current text:" << text << "Last keyword:" << appliedKeyword();
    // Spaces at the ends do not count, so " fire " after "fire" changes nothing. Case does count
    // here: "Fire" after "fire" runs the search again, with the same result.
    const QString keyword = text.trimmed();
    if (keyword == appliedKeyword())
        return;
    appliedKeyword() = keyword;
    // Must be set before addItems(), since updateTitle() chooses its wording by it.
    m_filtering = !keyword.isEmpty();
    takeRowsOutOfGrid();
    const QList<AppManagerCardItem *> found = searchKeywordItemVec(keyword);
    addItems(found);
    searchNeedDefaultPage(int(found.size()));
}

// Matches without regard to case in the name or the package name: "FIRE" finds an entry named
// "Firefox". An empty keyword finds each entry. It walks m_shownList rather than the map, so the
// result keeps the sort order instead of key order.
QList<AppManagerCardItem *> AppManagerCard::searchKeywordItemVec(const QString &keyword)
{
    const QString wanted = keyword.toLower();
    QList<AppManagerCardItem *> found;
    for (const StoreService::_LocalAppBriefInfo &entry : std::as_const(m_shownList)) {
        if (wanted.isEmpty() || entry.name.toLower().contains(wanted)
            || entry.package_name.toLower().contains(wanted)) {
            if (AppManagerCardItem *row = m_rowMap.value(entry.desktopKey))
                found.append(row);
        }
    }
    return found;
}

void AppManagerCard::searchNeedDefaultPage(int count)
{
    m_resultStack->setCurrentIndex(count < 1 ? 1 : 0);
}

void AppManagerCard::slotSortSelectionMenuCurrentChanged(int index)
{
    // slotUpdate() casts m_sortType to the enum unchecked, so other indexes are turned away here.
    if (index != LocalAppDataManagerObj::SortByInstallTime && index != LocalAppDataManagerObj::SortByName)
        return;
    // Stored before the queued update runs, which reads it when asking the model.
    m_sortType = index;
    QMetaObject::invokeMethod(this, "slotUpdate", Qt::QueuedConnection);
}

void AppManagerCard::slotSortSelectionItemChanged(int current)
{
    m_tabStack->setCurrentIndex(current);
    if (current == 1) {
        // Only the visible tab may count towards the stack's size hint, so the two policies are
        // swapped at each change. If both were Preferred, a long application list would leave
        // empty scroll space under the acceleration card.
        m_uninstallWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        m_accelerationWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QMetaObject::invokeMethod(m_accelerationCard, "slotReloadItems", Qt::QueuedConnection);
        // The empty keyword lifts a filter left from before; being queued second, it acts on the
        // reloaded items.
        QMetaObject::invokeMethod(m_accelerationCard, "slotSearchKeywordChanged", Qt::QueuedConnection,
                                  Q_ARG(QString, QString()));
    } else if (current == 0) {
        m_uninstallWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_accelerationWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        QMetaObject::invokeMethod(this, "slotUpdate", Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, "slotSearchKeywordChanged", Qt::QueuedConnection, Q_ARG(QString, QString()));
    }
    m_tabStack->adjustSize();
}

// ---- "disableUninstall" ----

void AppManagerCard::slotDConfigValueChanged(QString appId, QString name, QString subpath, QString key,
                                             QVariant value)
{
    Q_UNUSED(subpath)
    if (appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName || key != kDisableUninstallKey)
        return;
    // A value that cannot be read as a boolean, an invalid one included, becomes false and leaves
    // uninstalling enabled.
    const bool disabled = value.toBool();
    if (disabled == m_uninstallDisabled)
        return;
    m_uninstallDisabled = disabled;
    updateDisableUninstallStatus(disabled);
}

// Walks m_rowMap and not m_shownRows, so rows hidden by a keyword are right when they return.
void AppManagerCard::updateDisableUninstallStatus(bool disabled)
{
    for (AppManagerCardItem *row : std::as_const(m_rowMap))
        row->rightControlWidget()->setDisabled(disabled);
}

// ---- Default view ----

void AppManagerCard::checkNeedDefaultPage()
{
    // Asks for rows built, not rows shown: a keyword that finds nothing leads to the no-result
    // card inside the normal view, not to the default view.
    if (!m_rowMap.isEmpty()) {
        setCurrentPage(NormalPage);
        emitLoadComplete(StoreService::LoadSuccess, kManagerAddress, QString());
        return;
    }
    // A saved page read while rows were listed is shown now that none are.
    if (m_viewStack->count() < 2 && m_defaultContainer)
        setDefaultPage(m_defaultContainer);
    // With no second view yet, this only records the wish. reloadDefaultData() or showEmptyView()
    // then switches over and reports success as soon as a view arrives.
    setCurrentPage(DefaultPage);
    if (m_viewStack->count() > 1)
        emitLoadComplete(StoreService::LoadSuccess, kManagerAddress, QString());
}

void AppManagerCard::slotReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                      QString iPath, StoreService::_Business_Page businessPage)
{
    // Drops replies meant for other pages and answers to an earlier request of this one.
    if (replyCount != m_requestId || iPath != m_address)
        return;
    // A failed read never replaces a view that is already there; the built-in one is made only
    // when neither kind exists.
    if (ret == StoreService::ServicesSuccess)
        reloadDefaultData(businessPage);
    else if (!m_defaultContainer && !m_emptyView)
        showEmptyView();
}

void AppManagerCard::slotDefaultPageCacheFileChanged(QString iUrl, QString iPath, StoreService::_Business_Page iPageData)
{
    Q_UNUSED(iPath)
    if (iUrl == m_address)
        reloadDefaultData(iPageData);
}

void AppManagerCard::reloadDefaultData(const StoreService::_Business_Page &page)
{
    // Holds back painting while the old view is torn down and the new one put together; each path
    // must reach the matching call at the end.
    setUpdatesEnabled(false);
    // The guarded pointers turn null with their objects, so a first call merely deletes null.
    // Deleting the container also takes it out of m_viewStack, which leaves the index 1 place free
    // for the new one.
    delete m_defaultContent;
    delete m_defaultTitle;
    delete m_defaultContainer;
    if (m_emptyView) {
        m_viewStack->removeWidget(m_emptyView);
        m_emptyView->hide();
        m_emptyView->deleteLater();
        m_emptyView = nullptr;
    }

    m_defaultContent = new IndexWidget(this);
    m_defaultContent->loadPage(page);
    m_defaultTitle = new CardTitle(this);
    setYoungsterTitle(m_defaultTitle);
    m_defaultTitle->catAllButtonShow(false);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(40, 16, 40, 16);
    titleRow->addWidget(m_defaultTitle);
    m_defaultContainer = new QWidget(this);
    m_defaultContainer->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(m_defaultContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (Utils::getBIsYoungster())
        layout->addLayout(titleRow);
    else {
        // Deleting the layout does not delete the title, because layouts do not own widgets. The
        // title then moves to the container so that it goes when the container goes.
        delete titleRow;
        m_defaultTitle->setParent(m_defaultContainer);
        m_defaultTitle->hide();
    }
    layout->addWidget(m_defaultContent);

    // With applications listed, the new container waits hidden outside the stack, and
    // checkNeedDefaultPage() adds it once the list is empty.
    if (!m_rowMap.isEmpty()) {
        m_defaultContainer->hide();
        setCurrentPage(NormalPage);
    } else {
        setDefaultPage(m_defaultContainer);
        // True only after checkNeedDefaultPage() has found no rows. Before the first model read
        // the status is still NormalPage, so the saved page is stored without being shown.
        if (m_currentStatus == DefaultPage) {
            setCurrentPage(DefaultPage);
            emitLoadComplete(StoreService::LoadSuccess, kManagerAddress, QString());
        }
    }
    setUpdatesEnabled(true);
}

void AppManagerCard::showEmptyView()
{
    qCInfo(logMain()) << "No saved copy of" << m_address << "could be read; the built-in empty view stands in";
    // The guarded pointer is what reloadDefaultData() uses to remove this view when a saved page
    // turns up later.
    m_emptyView = new SearchNoResultCard(this);
    m_emptyView->setData(noContentRecord(QObject::tr("No installed applications")));
    setDefaultPage(m_emptyView);
    if (m_currentStatus == DefaultPage) {
        setCurrentPage(DefaultPage);
        emitLoadComplete(StoreService::LoadSuccess, kManagerAddress, QString());
    }
}

// Keeps at most one view beside the normal one, always at index 1, and schedules the replaced one
// for deletion.
void AppManagerCard::setDefaultPage(QWidget *widget)
{
    if (m_viewStack->count() == 1) {
        m_viewStack->addWidget(widget);
        return;
    }
    QWidget *old = m_viewStack->widget(1);
    if (old == widget)
        return;
    // Removed before the new one is added, so that the new one lands on index 1. If the old view
    // was current, the stack falls back to the normal view, which is why callers select
    // DefaultPage again.
    m_viewStack->removeWidget(old);
    m_viewStack->addWidget(widget);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

// Switches only if the stack already has that index, but records the status either way; the
// methods that supply a default view depend on this record.
void AppManagerCard::setCurrentPage(PageStatus status)
{
    if (m_viewStack->currentIndex() != status && status < m_viewStack->count())
        m_viewStack->setCurrentIndex(status);
    m_currentStatus = status;
}

// ---- Scrolling ----

void AppManagerCard::slotScrollBarValueChanged(int value)
{
    const bool visible = PageScrolling::wantsBackToTop(m_scrollContent->height(), height(), value);
    m_backToTopVisible = visible;
    Q_EMIT sigBackToTopVisible(visible);
}

void AppManagerCard::resizeEvent(QResizeEvent *event)
{
    // The back-to-top decision depends on the page's height, which changes here while the scroll
    // value may not. Sending the signal by hand makes slotScrollBarValueChanged() decide again.
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    Q_EMIT bar->valueChanged(bar->value());
    PageItem::resizeEvent(event);
}

void AppManagerCard::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

void AppManagerCard::slotMouseWheelRolled(QWheelEvent *event)
{
    // Passes the wheel movement to the viewport as if it had happened there. The event stays the
    // caller's, since sendEvent() does not take it over.
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}
