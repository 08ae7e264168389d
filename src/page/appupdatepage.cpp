/*
 * Lists the applications that have updates in a two-column grid and starts them singly or all at
 * once. slotUpdatableAppCountChanged() matches m_rows to the update manager's map by key, and
 * relayout() then fills the grid from m_rows, leaving out ignored keys and rows the keyword does
 * not match. The ignore list is changed by a row's action or by the dialog, written to DConfig and
 * laid out at once, without waiting for the change notice. The default view, built from a saved
 * page, replaces the grid only when m_rows is empty, not when rows are merely ignored or filtered
 * out.
 */
#include "page/appupdatepage.h"

#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/appupdatepageitem.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/custompushbutton.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "dconfig/dconfigwatcher.h"
#include "display/utils_display.h"
#include "page/ignoreupdatesdialog.h"
#include "page/indexwidget.h"
#include "process/installgate.h"
#include "process/localappupdatemanager.h"
#include "routing/pageitemfactory.h"
#include "services/cservicesinterfaceex.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sent with each load state, whatever address setParam() received.
const QString kUpdateTab = QStringLiteral("tab/update");
const QString kIgnoreUpdatesKey = QStringLiteral("appsIgnoreUpdates");
const QString kNoContentPicture = QStringLiteral(":/images/defaultPagePic/noContent.png");
const QString kYoungsterIcon = QStringLiteral(":/images/EducationCenter/titleicons/update.svg");
const QString kYoungsterTitle = QStringLiteral("我的应用更新");
const QColor kYoungsterColour = QColor(QStringLiteral("#00CE5D"));
constexpr int kUpdateAllWidth = 110;

// " (n)", " (99+)" past 99, nothing below 1.
QString countSuffix(int count)
{
    if (count > 99)
        return QStringLiteral(" (99+)");
    if (count < 1)
        return QString();
    return QStringLiteral(" (%1)").arg(count);
}

void setYoungsterTitle(CardTitle *title)
{
    title->setData(kYoungsterIcon, kYoungsterTitle, 24, kYoungsterColour, 0, false, true);
    title->catAllButtonShow(false);
}

} // namespace

// Initialising this member runs the registration during static initialisation, so the factory
// knows the page before the router asks for it.
bool AppUpdatePage::__init__ = AppUpdatePage::initRegisted();

// The scroll area is the parent passed to the title and the result stack, so its member must be
// declared before theirs. The ignore list is read last, after the connections that report changes
// to it.
AppUpdatePage::AppUpdatePage(QWidget *parent)
    : PageItem(parent)
    , m_viewStack(new QStackedLayout(this))
    , m_scrollArea(new ScrollArea(this))
    , m_pageTitle(new CardTitle(m_scrollArea))
    , m_resultStack(new QStackedWidget(m_scrollArea))
    , m_ignoredDialog(new IgnoreUpdatesDialog(window()))
{
    initUI();
    initConnections();
    m_ignored = currentIgnoredList();
}

AppUpdatePage::~AppUpdatePage()
{
    // The dialog hangs on the top-level window, which outlives pages the
    // router drops; each page would leave one behind.
    delete m_ignoredDialog.data();
}

PageItem *AppUpdatePage::init(QWidget *parent)
{
    return new AppUpdatePage(parent);
}

bool AppUpdatePage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("update"), &AppUpdatePage::init);
    return true;
}

void AppUpdatePage::initUI()
{
    setAccessibleName(QStringLiteral("AppUpdatePage"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Only when the two columns do not fit: an empty bar along the bottom
    // would read as something to scroll.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    auto *content = new QWidget(m_scrollArea);
    content->setAccessibleName(QStringLiteral("AppUpdatePageChildScrollAreaWidget"));
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(40, 16, 40, 16);
    m_contentLayout->setSpacing(24);
    m_scrollArea->setWidget(content);
    // Becomes index 0 of the stack, the value of NormalPage; a default view later takes index 1.
    m_viewStack->addWidget(m_scrollArea);
    // The order of these two calls is the order on screen, since both append to m_contentLayout.
    initTopWidget();
    initBottomWidget();
    setCurrentPage(NormalPage);
}

void AppUpdatePage::initTopWidget()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_pageTitle->setData(QString(), QObject::tr("Updates"), 20, QColor(), -1, false, true);
    if (Utils::getBIsYoungster())
        setYoungsterTitle(m_pageTitle);
    m_pageTitle->catAllButtonShow(false);
    // The title takes all the spare width, which pushes the link and the button to the right edge.
    row->addWidget(m_pageTitle, 1, Qt::AlignLeft);

    m_ignoredLink = new NoBearigCommandLinkButton(QObject::tr("Ignored updates"), m_scrollArea);
    m_ignoredLink->setAccessibleName(QStringLiteral("AppUpdatePageChildIgnoredUpdatesLink"));
    QFont linkFont = Utils::getRegularFont();
    linkFont.setPixelSize(14);
    m_ignoredLink->setFont(linkFont);
    row->addWidget(m_ignoredLink, 0, Qt::AlignRight);
    row->addSpacing(20);

    m_updateAllButton = new CustomPushButton(QObject::tr("Update All"), m_scrollArea);
    m_updateAllButton->setAccessibleName(QStringLiteral("AppUpdatePageChildUpdateAllButton"));
    m_updateAllButton->setBackgroundFollowActiveColor(true);
    m_updateAllButton->setFixedSize(kUpdateAllWidth, 32);
    QFont buttonFont = Utils::getBoldFont();
    buttonFont.setPixelSize(14);
    m_updateAllButton->setFont(buttonFont);
    // Stays off until updateUpdateAllButton() finds a row that is not ignored.
    m_updateAllButton->setEnabled(false);
    row->addWidget(m_updateAllButton, 0, Qt::AlignRight);

    m_contentLayout->addLayout(row);
}

void AppUpdatePage::initBottomWidget()
{
    m_resultStack->setAccessibleName(QStringLiteral("AppUpdatePageChildStackedWidget"));
    // The grid page is index 0 of the result stack and the card below it index 1, as
    // ignoreUpdatesOrSearchNeedDefaultPage() expects.
    auto *gridPage = new QWidget(m_resultStack);
    gridPage->setAccessibleName(QStringLiteral("AppUpdatePageChildStackedWidgetChildWidget"));
    m_grid = new QGridLayout(gridPage);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(16);
    m_grid->setHorizontalSpacing(20);
    m_grid->setAlignment(Qt::AlignTop);
    // Equal stretch holds both columns at the same share of the width, even if the second one is
    // empty.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    m_resultStack->addWidget(gridPage);

    m_noResultCard = new SearchNoResultCard(m_resultStack);
    if (QLayout *layout = m_noResultCard->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setBottom(m_pageTitle->height() + 24);
        layout->setContentsMargins(margins);
    }
    StoreService::_SearchNoResult_Card record;
    record.big_image_url = kNoContentPicture;
    record.word = QObject::tr("No application updatable");
    m_noResultCard->setData(record);
    m_resultStack->addWidget(m_noResultCard);
    m_contentLayout->addWidget(m_resultStack);
}

void AppUpdatePage::initConnections()
{
    connect(m_ignoredLink, &QAbstractButton::clicked, m_ignoredDialog.data(), &QWidget::show);
    connect(m_updateAllButton, &QAbstractButton::clicked, this, &AppUpdatePage::slotUpdataAllButtonClicked);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &AppUpdatePage::slotScrollValueChanged,
            Qt::UniqueConnection);
    // Queued because the slot lays the page out again and may call back into the dialog; this way
    // the dialog has finished its own change first.
    connect(m_ignoredDialog.data(), &IgnoreUpdatesDialog::sigNotifyUpdates, this, &AppUpdatePage::slotNotifyUpdates,
            Qt::QueuedConnection);
    // The link shows the dialog's own count: 3 gives "Ignored updates (3)", and 0 gives the bare
    // text.
    connect(m_ignoredDialog.data(), &IgnoreUpdatesDialog::sigIgnoredUpdatesAppCountChanged, this,
            [this](int count) { m_ignoredLink->setText(QObject::tr("Ignored updates") + countSuffix(count)); });
    if (CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace())
        connect(client, &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData, this,
                &AppUpdatePage::slotReplyLocalNavInfoTabPageData);
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigDefaultPageChanged, this,
            &AppUpdatePage::slotDefaultPageCacheFileChanged);
    // Without a manager the page still works, as one with no updates:
    // slotUpdatableAppCountChanged() then uses an empty map.
    if (LocalAppUpdateManager *updates = LocalAppUpdateManager::instance()) {
        connect(updates, &LocalAppUpdateManager::sigUpdatableAppCountChanged, this,
                &AppUpdatePage::slotUpdatableAppCountChanged, Qt::QueuedConnection);
        connect(updates, &LocalAppUpdateManager::sigIgnoredUpdatesPackageNamesChanged, this,
                &AppUpdatePage::slotIgnoredUpdatesPackageNamesChanged, Qt::QueuedConnection);
    }
}

void AppUpdatePage::setParam(const QString &address)
{
    // The address and the request number together identify the reply, so an answer to an earlier
    // call is dropped once they have been replaced.
    m_address = address;
    if (CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace())
        m_requestId = client->getLocalJsonPageDataAsyn(address);
    emitLoadComplete(StoreService::Loading, kUpdateTab, QString());
    // Fills the page even if the manager has nothing new to announce. The -1 has no effect,
    // because the slot ignores the number and reads the map itself.
    QMetaObject::invokeMethod(this, "slotUpdatableAppCountChanged", Qt::QueuedConnection, Q_ARG(int, -1));
}

QString AppUpdatePage::getParam()
{
    return m_address;
}

void AppUpdatePage::onShow()
{
    // Held only while the page is shown, so keywords typed elsewhere do not filter it.
    // UniqueConnection guards against a second onShow() without a leave.
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
            &AppUpdatePage::slotSearchKeywordChanged, Qt::UniqueConnection);
    // Lifts a filter left from the previous visit; if none was in force, the slot returns at once.
    QMetaObject::invokeMethod(this, "slotSearchKeywordChanged", Qt::QueuedConnection, Q_ARG(QString, QString()));
}

void AppUpdatePage::onLeave()
{
    disconnect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
               &AppUpdatePage::slotSearchKeywordChanged);
}

int AppUpdatePage::resultPage() const
{
    return m_resultStack->currentIndex();
}

// Prefers the manager's list, since others may have changed it; without a manager the page's last
// known copy has to do.
QStringList AppUpdatePage::currentIgnoredList() const
{
    if (LocalAppUpdateManager *updates = LocalAppUpdateManager::instance())
        return updates->getIgnoredUpdatesPackageNames();
    return m_ignored;
}

// Writes the whole list, not a difference. Callers therefore start from currentIgnoredList(), or
// keys added elsewhere in the meantime would be lost.
void AppUpdatePage::writeIgnoredList()
{
    if (DConfigWatcher *watcher = DConfigWatcher::instance())
        watcher->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreUpdatesKey, m_ignored);
}

// Brings m_rows in line with the manager's map while keeping rows whose key remains. Going from
// keys a and b to b and c deletes the row of a, leaves that of b in place and creates one for c.
void AppUpdatePage::slotUpdatableAppCountChanged(int count)
{
    Q_UNUSED(count)
    LocalAppUpdateManager *updates = LocalAppUpdateManager::instance();
    const QMap<QString, StoreService::_AppBriefInfo> map =
        updates ? updates->getUpdatableAppBriefInfoMap() : QMap<QString, StoreService::_AppBriefInfo>();
    // Nothing to lay out, but the load state still has to be ended, because setParam() reported
    // loading.
    if (map == m_updateMap) {
        slotCheckNeedDefaultPage(false);
        return;
    }
    m_updateMap = map;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (map.contains(it.key())) {
            ++it;
            continue;
        }
        // Copied because erase() below destroys the map node that it.key() refers to.
        const QString key = it.key();
        // Taken out of the shown list at once, so that it never holds a row waiting for deletion.
        m_shownRows.removeAll(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        // erase() answers the next position, so the loop must not step forward itself in this
        // branch.
        it = m_rows.erase(it);
        if (m_ignoredDialog)
            m_ignoredDialog->slotRemoveItem(key);
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (m_rows.contains(it.key()))
            continue;
        auto *row = new AppUpdatePageItem(it.value(), this);
        connect(row, &AppControlBaseWidget::sigIgnoreUpdateActionTriggered, this,
                &AppUpdatePage::slotIgnoreUpdatesActionTriggered, Qt::UniqueConnection);
        // The row is a direct child of the page and has no place in a layout yet. It stays hidden
        // until addItems() puts it in the grid, or for as long as it is ignored or filtered out.
        row->hide();
        m_rows.insert(it.key(), row);
    }
    relayout();
    slotCheckNeedDefaultPage(false);
}

// The one way to refresh the grid after a change to the rows, the ignore list or the keyword. It
// empties the grid, selects, places, and then chooses between grid and no-result card.
void AppUpdatePage::relayout()
{
    // takeAt() gives the item to the caller and null when none is left. Deleting the item spares
    // the row, which m_rows still points to.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->hide();
        delete item;
    }
    const QList<AppControlBaseWidget *> rows = getNeedToShowItemList();
    addItems(rows);
    ignoreUpdatesOrSearchNeedDefaultPage(int(rows.size()));
}

// Selects the rows to lay out, in the order of m_rows, and has side effects: rows left out are
// hidden, and ignored ones are handed to the dialog.
QList<AppControlBaseWidget *> AppUpdatePage::getNeedToShowItemList()
{
    QList<AppControlBaseWidget *> rows;
    const QString keyword = m_lastKeyword.toLower();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        AppControlBaseWidget *row = it.value();
        // A copy, so changing its package name for the dialog leaves the row's own data alone.
        StoreService::_AppBriefInfo app = row->appData();
        // Tested before the keyword, so an ignored application reaches the dialog whether or not
        // it matches the search.
        if (m_ignored.contains(it.key())) {
            row->hide();
            // The dialog keys its rows as the ignore list does.
            app.package_name = it.key();
            if (m_ignoredDialog)
                m_ignoredDialog->slotAddItem(app);
            continue;
        }
        // Both sides are in lower case, so "GIMP" finds "gimp"; a match in either the name or the
        // package name is enough.
        if (m_filtering && !app.name.toLower().contains(keyword) && !app.package_name.toLower().contains(keyword)) {
            row->hide();
            continue;
        }
        rows.append(row);
    }
    return rows;
}

// Places rows two by two. With 5 rows, pairs is 2: rows 0 to 3 fill grid rows 0 and 1, and row 4
// goes to grid row 3, column 0. An empty list still updates the button text and clears
// m_shownRows, but places nothing.
void AppUpdatePage::addItems(const QList<AppControlBaseWidget *> &rows)
{
    updateTitleAndButtonText(int(rows.size()));
    m_shownRows = rows;
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->setAccessibleName(QStringLiteral("AppUpdatePageItem_%1").arg(i));
    if (rows.size() == 1) {
        rows.first()->setBottomLineState(AppApplicationItem::NoLine);
        m_grid->addWidget(rows.first(), 0, 0, Qt::AlignTop);
        rows.first()->show();
        return;
    }
    const int pairs = int(rows.size()) / 2;
    for (int j = 0; j < pairs; ++j) {
        // The shared height needs members of AppUpdatePageItem, so a row of another type skips
        // that step but is still placed.
        auto *left = qobject_cast<AppUpdatePageItem *>(rows.at(2 * j));
        auto *right = qobject_cast<AppUpdatePageItem *>(rows.at(2 * j + 1));
        // A pair shares one height: the taller changelog's.
        if (left && right) {
            // With minimum heights of 120 and 180 both rows become 180 high; if neither is above
            // 0, the heights are left alone.
            const int height = std::max(left->minHeight(), right->minHeight());
            if (height > 0) {
                left->setFixedHeight(height);
                right->setFixedHeight(height);
            }
        }
        // Only the bottom rows go without a separator. With 4 rows that is the second pair; with 5
        // both pairs keep their line and the single last row has none.
        const bool lastPair = j == pairs - 1 && rows.size() % 2 == 0;
        const AppApplicationItem::BottomState state = lastPair ? AppApplicationItem::NoLine : AppApplicationItem::Line;
        for (int column = 0; column < 2; ++column) {
            AppControlBaseWidget *row = rows.at(2 * j + column);
            row->setBottomLineState(state);
            m_grid->addWidget(row, j, column, Qt::AlignTop);
            row->show();
        }
    }
    if (rows.size() % 2 == 1) {
        AppControlBaseWidget *last = rows.last();
        last->setBottomLineState(AppApplicationItem::NoLine);
        m_grid->addWidget(last, pairs + 1, 0, Qt::AlignTop);
        last->show();
    }
}

void AppUpdatePage::updateTitleAndButtonText(int count)
{
    // The count is that of the rows laid out, so ignored and filtered rows are not in it: 12 gives
    // "Update All (12)", and 0 gives the text alone.
    const QString text = QObject::tr("Update All") + countSuffix(count);
    m_updateAllButton->setText(text);
    // 110 wide unless the count would be cut off.
    const int room = m_updateAllButton->fontMetrics().horizontalAdvance(text)
                     + 2 * CustomPushButton::textLeftRightMargin + 8;
    // The wider value wins: a needed room of 95 keeps the width at 110, while 130 widens the
    // button to 130.
    m_updateAllButton->setFixedWidth(std::max(kUpdateAllWidth, room));
    updateUpdateAllButton();
    if (Utils::getBIsYoungster())
        m_pageTitle->setCountLabelNumber(count);
}

// Enabled as soon as one row is not ignored, even if the keyword hides it, because the click
// handler collects its batch by the same rule. With no rows, or only ignored ones, the button is
// off.
void AppUpdatePage::updateUpdateAllButton()
{
    bool pending = false;
    for (auto it = m_rows.cbegin(); it != m_rows.cend() && !pending; ++it)
        pending = !m_ignored.contains(it.key());
    m_updateAllButton->setEnabled(pending);
}

void AppUpdatePage::ignoreUpdatesOrSearchNeedDefaultPage(int count)
{
    StoreService::_SearchNoResult_Card record;
    record.big_image_url = kNoContentPicture;
    // The same card serves both cases, so its wording is set anew on each layout: an unsuccessful
    // search reads differently from having no updates.
    record.word = m_filtering ? QObject::tr("No application found") : QObject::tr("No application updatable");
    m_noResultCard->setData(record);
    m_resultStack->setCurrentIndex(count < 1 ? 1 : 0);
}

void AppUpdatePage::slotCheckNeedDefaultPage(bool needGetLocalUpgradeCheckStatus)
{
    Q_UNUSED(needGetLocalUpgradeCheckStatus)
    updateUpdateAllButton();
    // Judged by all rows, not by those shown. If each update is ignored or filtered out, the
    // normal view stays, with the ignored-updates link in reach.
    setCurrentPage(m_rows.isEmpty() ? DefaultPage : NormalPage);
    emitLoadComplete(StoreService::LoadSuccess, kUpdateTab, QString());
}

void AppUpdatePage::slotSearchKeywordChanged(const QString &text)
{
    qCInfo(logMain()) << "Current text:" << LogText::cut(text) << "Last keyword:" << LogText::cut(m_lastKeyword);
    // Spaces at the ends are dropped before comparing, so typing a trailing space does not lay the
    // grid out again.
    const QString keyword = text.trimmed();
    if (keyword == m_lastKeyword)
        return;
    m_lastKeyword = keyword;
    // Set before relayout(), which uses it both to select rows and to word the no-result card.
    m_filtering = !m_lastKeyword.isEmpty();
    relayout();
}

void AppUpdatePage::slotIgnoredUpdatesPackageNamesChanged(const QStringList &packageNames)
{
    // Queued: a later write may stand already; the list as it is now counts.
    const QStringList current = LocalAppUpdateManager::instance() ? currentIgnoredList() : packageNames;
    // The page's own writes come back through this notice; m_ignored already equals them, so they
    // end here.
    if (current == m_ignored)
        return;
    m_ignored = current;
    relayout();
    updateUpdateAllButton();
}

void AppUpdatePage::slotIgnoreUpdatesActionTriggered()
{
    // sender() is valid only while the slot runs from a signal, so calling this method directly
    // does nothing. Rows do not pass their key, so it is looked up from the row pointer.
    auto *row = qobject_cast<AppControlBaseWidget *>(sender());
    const QString key = m_rows.key(row);
    if (!row || key.isEmpty())
        return;
    // Read afresh, so that the write below keeps keys added by others since the last notice.
    m_ignored = currentIgnoredList();
    if (m_ignored.contains(key))
        return;
    // Changed locally before writing, so relayout() hides the row now instead of after the
    // manager's queued notice.
    m_ignored.append(key);
    writeIgnoredList();
    relayout();
    updateUpdateAllButton();
    if (!m_ignoredDialog)
        return;
    StoreService::_AppBriefInfo app = row->appData();
    // The dialog later reports this name in sigNotifyUpdates, and slotNotifyUpdates() looks it up
    // in m_rows, so it has to be the map key rather than the row's own package name.
    app.package_name = key;
    m_ignoredDialog->slotAddItem(app);
    m_ignoredDialog->show();
}

void AppUpdatePage::slotNotifyUpdates(const QString &packageName)
{
    // The dialog also announces rows that left because another process took
    // them off the list or the package is no longer updatable: only a key
    // the list in DConfig still holds is taken off here.
    if (!m_rows.contains(packageName))
        return;
    // Works on a copy, so that m_ignored stays unchanged when the key turns out not to be on the
    // list.
    QStringList ignored = currentIgnoredList();
    if (!ignored.contains(packageName))
        return;
    ignored.removeAll(packageName);
    m_ignored = ignored;
    writeIgnoredList();
    relayout();
    updateUpdateAllButton();
}

void AppUpdatePage::slotUpdataAllButtonClicked()
{
    // A second click while the gate is still working would send the same batch again.
    if (m_updateAllPending)
        return;
    // In key order, rows the keyword hides included. The gate leaves out
    // what is waiting, downloading, installing, installed or being removed.
    QList<StoreService::_AppBriefInfo> batch;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!m_ignored.contains(it.key()))
            batch.append(it.value()->appData());
    }
    // Returns before the flag is set; with nothing to run, no callback would come to clear it.
    if (batch.isEmpty())
        return;
    InstallGate::Request request = InstallGate::batch(batch, InstallGate::Send::Install);
    request.announce = InstallGate::Announce::Batch;
    request.skipUnderWay = true;
    request.skipRemoval = true;
    // Set before run(): should the callback come before run() returns, setting it afterwards would
    // leave the button without effect from then on.
    m_updateAllPending = true;
    InstallGate::run(this, std::move(request), [this](InstallGate::Outcome) { m_updateAllPending = false; });
}

void AppUpdatePage::slotReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                     const QString &iPath,
                                                     const StoreService::_Business_Page &businessPage)
{
    // A failed read, an answer to an earlier request or one for another address leaves the present
    // default view as it is.
    if (ret != 1 || replyCount != m_requestId || iPath != m_address)
        return;
    reloadDefaultData(businessPage);
}

void AppUpdatePage::slotDefaultPageCacheFileChanged(const QString &iUrl, const QString &iPath,
                                                    const StoreService::_Business_Page &iPageData)
{
    Q_UNUSED(iPath)
    if (iUrl == m_address)
        reloadDefaultData(iPageData);
}

void AppUpdatePage::reloadDefaultData(const StoreService::_Business_Page &page)
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // Paired with the call at the end, so the swap of views is not painted half done. A return
    // added between the two would leave updates switched off.
    Q_EMIT hub->setUpdatesEnabled(false, 250);
    auto *container = new QWidget(this);
    container->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The heading only the youngster layout shows.
    m_defaultTitle = nullptr;
    // The title is a child of the container and is deleted along with it, so the next reload has
    // nothing separate to clean up.
    if (Utils::getBIsYoungster()) {
        m_defaultTitle = new CardTitle(container);
        setYoungsterTitle(m_defaultTitle);
        auto *titleRow = new QHBoxLayout;
        titleRow->setContentsMargins(40, 16, 40, 16);
        titleRow->addWidget(m_defaultTitle);
        column->addLayout(titleRow);
    }
    // The earlier content goes with its container.
    m_defaultContent = new IndexWidget(container);
    m_defaultContent->loadPage(page);
    column->addWidget(m_defaultContent);
    m_defaultContainer = container;
    setDefaultPage(container);
    // Replacing a view that was current makes the stack fall back to the grid, so it is selected
    // again here. This also covers a page that found no rows before the first default view
    // existed.
    if (m_currentStatus == DefaultPage)
        setCurrentPage(DefaultPage);
    Q_EMIT hub->setUpdatesEnabled(true, 250);
}

// Holds at most one default view, at index 1. The old one has to leave before the new one is
// added, or the new one would land on index 2; it is hidden at once and deleted by the event loop.
void AppUpdatePage::setDefaultPage(QWidget *widget)
{
    if (m_viewStack->count() == 1) {
        m_viewStack->addWidget(widget);
        return;
    }
    QWidget *old = m_viewStack->widget(DefaultPage);
    m_viewStack->removeWidget(old);
    m_viewStack->addWidget(widget);
    old->hide();
    old->deleteLater();
}

// Records the status even when the stack has no such index yet, so that reloadDefaultData() knows
// the default view is to be shown as soon as it is built.
void AppUpdatePage::setCurrentPage(PageStatus status)
{
    if (m_viewStack->currentIndex() != status && status < m_viewStack->count())
        m_viewStack->setCurrentIndex(status);
    m_currentStatus = status;
}

void AppUpdatePage::slotScrollValueChanged(int value)
{
    const int twice = height() * 2;
    // The button needs more than two page heights scrolled past. At a height of 600 and contents
    // of 3000, a value of 1200 keeps it hidden and 1201 shows it.
    const bool visible = m_scrollArea->widget()->height() > twice && value > twice;
    m_backToTopVisible = visible;
    Q_EMIT sigBackToTopVisible(visible);
}

void AppUpdatePage::resizeEvent(QResizeEvent *event)
{
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    // The limit depends on the page's height, while a resize may leave the scroll value as it was.
    // Sending the signal by hand makes slotScrollValueChanged() work it out again.
    Q_EMIT bar->valueChanged(bar->value());
    PageItem::resizeEvent(event);
}

void AppUpdatePage::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

void AppUpdatePage::slotMouseWheelRolled(QWheelEvent *event)
{
    // Delivers the wheel event to the viewport as if it had occurred there; the caller keeps the
    // event.
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}
