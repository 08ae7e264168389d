/*
 * Keeps the same apps on two stacked pages, one with every app and one with those not yet
 * installed, and a config switch picks the page. updateData fills both pages once; from then on
 * the rows' signals maintain m_selectedApps and m_canBeSelectedList, and comparing the sizes of
 * these two decides the title's check box. A tick on one page is copied to the same app's row on
 * the other. The filtered page shrinks as apps get installed, and collapse hides the card when at
 * most one is left there.
 */
#include "cards/installationnecessarycard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/cardtitle.h"
#include "controls/installmustitem.h"
#include "dconfig/dconfigwatcher.h"
#include "routing/urlmanager.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kFullPage = 0;
constexpr int kUninstalledPage = 1;
// Qt::CheckState ends at 2, so this value from getCheckBoxStatus cannot be mistaken for a real
// tick state.
constexpr int kDisabledBox = 3;

// The cast is unchecked. It holds because the card fills its item lists only with rows from
// makeRow; an entry of another type would break it.
InstallMustItem *rowOf(AppApplicationItem *entry)
{
    return static_cast<InstallMustItem *>(entry);
}

QList<InstallMustItem *> rowsOf(const QList<AppApplicationItem *> &entries)
{
    QList<InstallMustItem *> rows;
    rows.reserve(entries.size());
    for (AppApplicationItem *entry : entries)
        rows.append(rowOf(entry));
    return rows;
}

bool isTicked(InstallMustItem *row)
{
    return row->getCheckBoxStatus() == Qt::Checked;
}

} // namespace

InstallationNecessaryCard::InstallationNecessaryCard(QWidget *parent)
    : BaseCard(parent)
{
    // Leaves the card without title, pages or connections, which is why later entry points test
    // m_stackedLayout or m_cardTitle first.
    if (Utils::getBAppIsFinished())
        return;
    initUI();
    initConnections();
}

InstallationNecessaryCard::~InstallationNecessaryCard() = default;

void InstallationNecessaryCard::initUI()
{
    setAccessibleName(QStringLiteral("InstallationNecessaryCard"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(7);
    m_mainLayout->setAlignment(Qt::AlignTop);
    initTopWidget();
    initBottomWidget();
    m_installFilter = Utils::getInstallFilter();
    m_stackedLayout->setCurrentIndex(m_installFilter ? kUninstalledPage : kFullPage);
    // Called by hand because the signal is connected only after initUI, and because choosing page
    // 0, already current, would not emit it anyway.
    slotStackedLayoutCurrentChanged(m_stackedLayout->currentIndex());
}

void InstallationNecessaryCard::initTopWidget()
{
    auto *top = new QHBoxLayout;
    top->setContentsMargins(40, 0, 40, 0);
    m_cardTitle = new CardTitle(this);
    top->addWidget(m_cardTitle);
    m_mainLayout->addLayout(top);
}

void InstallationNecessaryCard::initBottomWidget()
{
    m_stackedLayout = new QStackedLayout;
    m_stackedLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_stackedLayout);
    // The order matters: the page added first gets index 0, which is kFullPage, and the second
    // gets kUninstalledPage.
    initNoSelectedBottomWidget();
    initSelectedBottomWidget();
}

namespace {

// Builds a named page with one grid, appends it to the stack and returns the grid. The page's
// index is simply the number of pages added before it.
App3AdapterScrollListWidget *addPage(QWidget *card, QStackedLayout *stack, const QString &pageName,
                                     const QString &gridName)
{
    auto *page = new QWidget(card);
    page->setAccessibleName(pageName);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(40, 0, 0, 0);
    row->setAlignment(Qt::AlignTop);
    auto *grid = new App3AdapterScrollListWidget(page, true, App3AdapterScrollListWidget::ItemWidget);
    grid->setAccessibleName(gridName);
    row->addWidget(grid);
    stack->addWidget(page);
    return grid;
}

} // namespace

void InstallationNecessaryCard::initNoSelectedBottomWidget()
{
    m_noSelectedListWidget = addPage(this, m_stackedLayout, QStringLiteral("InstallationNecessaryCardChildNoSelectedWidget"),
                                     QStringLiteral("InstallationNecessaryCardChildNoSelectedListWidget"));
}

void InstallationNecessaryCard::initSelectedBottomWidget()
{
    m_selectedListWidget = addPage(this, m_stackedLayout, QStringLiteral("InstallationNecessaryCardChildSelectedWidget"),
                                   QStringLiteral("InstallationNecessaryCardChildSelectedListWidget"));
}

void InstallationNecessaryCard::initConnections()
{
    connect(m_cardTitle, &CardTitle::sig_checkBoxClicked, this, &InstallationNecessaryCard::onCheckboxclicked);
    connect(m_stackedLayout, &QStackedLayout::currentChanged, this,
            &InstallationNecessaryCard::slotStackedLayoutCurrentChanged);
}

// The address is compared with the router's current one when the filter is switched off, to decide
// whether the rows are reported.
void InstallationNecessaryCard::setParams(const QString &params)
{
    m_params = params;
}

QString InstallationNecessaryCard::getCardId() const
{
    return m_cardData.card_def.id;
}

int InstallationNecessaryCard::getAllAppCount() const
{
    return m_allAppCount;
}

QStringList InstallationNecessaryCard::getCanBeSelectedItemList() const
{
    return m_canBeSelectedList;
}

QList<InstallMustItem *> InstallationNecessaryCard::allRows() const
{
    return rowsOf(m_allItems);
}

QList<InstallMustItem *> InstallationNecessaryCard::uninstalledRows() const
{
    return rowsOf(m_uninstalledItems);
}

// Gives -1 when the pages were not built, which equals neither page index.
int InstallationNecessaryCard::currentPage() const
{
    return m_stackedLayout ? m_stackedLayout->currentIndex() : -1;
}

// Fills the card a single time; later calls return at once, while a call with null data leaves it
// open for a later one. The caller must pass an _Essential_Softwares_Card, since the cast does not
// check it.
void InstallationNecessaryCard::updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !m_stackedLayout || !data || m_filled)
        return;
    m_filled = true;
    // Stays on while both pages are built, so that onItemCheckBoxEnableStatusChanged accepts the
    // first notices of rows that are not visible yet.
    m_filling = true;
    // Must be stored before any row is made, because makeRow and parseCardBaseData read it.
    m_cardType = cardType;
    m_cardData = *static_cast<StoreService::_Essential_Softwares_Card *>(data);
    parseCardBaseData();
    updateNoSeletedWidgetData(m_cardData.datas);
    updateSeletedWidgetData(m_cardData.datas);
    m_filling = false;
    Q_EMIT appItemList(m_cardData.datas);
}

void InstallationNecessaryCard::parseCardBaseData()
{
    CardParts::fillTitle(m_cardTitle, m_cardType);
}

// Runs once per app and page, so an app that is not installed has two independent rows whose boxes
// onItemClicked keeps alike.
InstallMustItem *InstallationNecessaryCard::makeRow(const StoreService::_AppBriefInfo &app)
{
    auto *row = new InstallMustItem(app, nullptr);
    connect(row, &InstallMustItem::itemSelected, this, &InstallationNecessaryCard::onItemClicked);
    connect(row, &InstallMustItem::sigCheckBoxEnableStatusChanged, this,
            &InstallationNecessaryCard::onItemCheckBoxEnableStatusChanged);
    row->setEnableCopywriting(m_cardType.enable_copywriting);
    // Connected first, so that the card hears the row's first status and
    // its preselection.
    row->setAppData(app);
    return row;
}

void InstallationNecessaryCard::updateNoSeletedWidgetData(const QList<StoreService::_AppBriefInfo> &apps)
{
    for (const StoreService::_AppBriefInfo &app : apps) {
        // The row and its name join the lists only after makeRow returns, so a preselection notice
        // raised inside it cannot take the new row for its own twin. Both lists grow together: the
        // same index means the same app.
        InstallMustItem *row = makeRow(app);
        m_allItems.append(row);
        m_allPackageNames.append(app.package_name);
        insertItem(row);
    }
    m_noSelectedListWidget->setWidgetList(m_allItems, false);
}

void InstallationNecessaryCard::updateSeletedWidgetData(const QList<StoreService::_AppBriefInfo> &apps)
{
    for (const StoreService::_AppBriefInfo &app : apps) {
        // Skipped before anything is appended, so names and rows stay in step here as well.
        if (isInstalledPackage(app.package_name))
            continue;
        InstallMustItem *row = makeRow(app);
        m_uninstalledPackageNames.append(app.package_name);
        m_uninstalledItems.append(row);
    }
    m_selectedListWidget->setWidgetList(m_uninstalledItems, false);
    if (currentPage() == kUninstalledPage)
        collapse();
}

// Does nothing while the card is hidden with at most one app left to install. Otherwise it sets
// the title box and then every row that is not disabled on both pages; the rows' own notices
// update the selection.
void InstallationNecessaryCard::selectAll(bool isSelect)
{
    if (!m_cardTitle || (m_uninstalledItems.size() <= 1 && !isVisible()))
        return;
    QCheckBox *box = m_cardTitle->getCheckBox();
    if (isSelect) {
        if (box->isEnabled() && box->checkState() == Qt::Unchecked)
            box->setCheckState(Qt::Checked);
    } else {
        box->setCheckState(Qt::Unchecked);
        // Emptied before the rows are walked, so their notices find nothing left to remove and the
        // title box stays unticked.
        m_selectedApps.clear();
    }
    // Copies: a row's notice may reach the lists while they are walked.
    const QList<InstallMustItem *> rows = allRows() + uninstalledRows();
    for (InstallMustItem *row : rows) {
        if (row->getCheckBoxStatus() != kDisabledBox)
            row->setCheckboxStatus(isSelect);
    }
}

void InstallationNecessaryCard::onCheckboxclicked(bool isSelect)
{
    selectAll(isSelect);
}

// The selection is keyed by appid, so a row and its twin count as one app. With three selectable
// apps the title box stays clear at two ticks and is ticked at the third; removing one makes it 2
// against 3 and clears it again.
void InstallationNecessaryCard::onItemClicked(bool isSelect, StoreService::_AppBriefInfo &info)
{
    QCheckBox *box = m_cardTitle->getCheckBox();
    if (isSelect) {
        m_selectedApps.insert(info.appid, info);
        if (!m_canBeSelectedList.isEmpty() && m_canBeSelectedList.size() == m_selectedApps.size())
            box->setCheckState(Qt::Checked);
    } else {
        m_selectedApps.remove(info.appid);
        if (m_selectedApps.size() != m_canBeSelectedList.size())
            box->setCheckState(Qt::Unchecked);
    }
    // The twin on the other page follows; its own notice comes back here,
    // finds this row already so and ends there.
    const bool fullPage = currentPage() == kFullPage;
    // Looks in the lists of the page that is not shown. An installed app has no row on the
    // filtered page, so from the full page the search gives -1 and nothing is copied.
    const QStringList &keys = fullPage ? m_uninstalledPackageNames : m_allPackageNames;
    const QList<AppApplicationItem *> &rows = fullPage ? m_uninstalledItems : m_allItems;
    const int twin = keys.indexOf(info.package_name);
    if (twin >= 0 && twin < rows.size())
        rowOf(rows.at(twin))->setCheckboxStatus(isSelect);
    Q_EMIT itemSelected(isSelect, info);
}

void InstallationNecessaryCard::onItemCheckBoxEnableStatusChanged(bool isEnable)
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot
    // returns here without effect.
    auto *row = qobject_cast<InstallMustItem *>(sender());
    if (!row)
        return;
    // A hidden page's row that was enabled again while the filter is on
    // has said so before; during the fill every row is hidden and speaks
    // for the first time.
    const bool quietTwin = !m_filling && isEnable && !row->isVisible() && row->getIIsInitialized() >= 2
                           && Utils::getInstallFilter();
    if (!quietTwin) {
        const QString key = row->appData().package_name;
        Q_EMIT contentItemsCheckBoxEnableStatusChanged(key, isEnable);
        if (!isEnable)
            m_canBeSelectedList.removeOne(key);
        else if (!m_canBeSelectedList.contains(key))
            m_canBeSelectedList.append(key);
    }
    refreshTitleBox();
}

void InstallationNecessaryCard::refreshTitleBox()
{
    QCheckBox *box = m_cardTitle->getCheckBox();
    box->setEnabled(!m_canBeSelectedList.isEmpty());
    // With nothing selectable and nothing selected the sizes match as 0 and 0; the test for an
    // empty list keeps the box from being ticked then.
    const bool all = !m_canBeSelectedList.isEmpty() && m_selectedApps.size() == m_canBeSelectedList.size();
    box->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

void InstallationNecessaryCard::report(bool isSelected, bool isVisible, InstallMustItem *row)
{
    // A copy, so listeners get a record of their own instead of the row's.
    StoreService::_AppBriefInfo record = row->appData();
    Q_EMIT itemVisibleChanged(isSelected, isVisible, record);
}

// Reports each row of both pages, so an app that is not installed is reported twice. A row with a
// disabled box always goes out as neither selected nor visible.
void InstallationNecessaryCard::checkItemVisible()
{
    // With the filter on, one app left to install gives false and two give true, the same limit
    // that collapse uses; with the filter off it is true.
    const bool visible = !m_installFilter || m_uninstalledItems.size() > 1;
    const QList<InstallMustItem *> rows = allRows() + uninstalledRows();
    for (InstallMustItem *row : rows) {
        const int state = row->getCheckBoxStatus();
        if (state == Qt::Checked)
            report(true, visible, row);
        else if (state == kDisabledBox)
            report(false, false, row);
        else
            report(false, visible, row);
    }
}

// Meant for the filtered page, so callers check or switch the page first. Two or more apps leave
// the card alone. With none left it is only hidden; with one left, that app's rows on both pages
// are also reported as no longer visible. Nothing here shows the card again: that happens when the
// filter is switched off.
void InstallationNecessaryCard::collapse()
{
    if (m_uninstalledItems.size() > 1)
        return;
    setVisible(false);
    setNeedVisible(false);
    if (m_uninstalledItems.size() != 1)
        return;
    InstallMustItem *last = rowOf(m_uninstalledItems.constFirst());
    const QString key = last->appData().package_name;
    report(isTicked(last), false, last);
    const int twin = m_allPackageNames.indexOf(key);
    if (twin < 0 || twin >= m_allItems.size())
        return;
    // The page's title card lowers its count only for rows reported as
    // ticked, so the twin's report says whether its box is ticked.
    InstallMustItem *full = rowOf(m_allItems.at(twin));
    report(isTicked(full), false, full);
}

void InstallationNecessaryCard::slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath,
                                                        const QString &key, const QVariant &value)
{
    Q_UNUSED(subpath)
    if (!m_stackedLayout || appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName
        || key != QLatin1String("filterInstalledApps"))
        return;
    // Refreshed before the pages change, since checkItemVisible reads it further down.
    m_installFilter = Utils::getInstallFilter();
    if (value.toBool()) {
        m_stackedLayout->setCurrentIndex(kUninstalledPage);
        collapse();
        return;
    }
    m_stackedLayout->setCurrentIndex(kFullPage);
    // A card still on screen needs no more than the page change. One that collapse had hidden is
    // shown again, and its rows are reported only if the router is at this card's own address.
    if (isVisible())
        return;
    setVisible(true);
    setNeedVisible(true);
    UrlManager *router = UrlManager::instance();
    if (router && router->getCurrentUrl() == m_params)
        checkItemVisible();
}

void InstallationNecessaryCard::OnGetAllInsatlledAppListFinishStatusChangedSlot()
{
    onCheckSelectedStatus();
}

// Drops apps that have been installed since the fill from the filtered page; their rows on the
// full page stay. It only removes and never adds a row.
void InstallationNecessaryCard::onCheckSelectedStatus()
{
    if (!m_stackedLayout)
        return;
    const QStringList keys = m_allPackageNames;
    for (const QString &key : keys) {
        if (!m_uninstalledPackageNames.contains(key) || !isInstalledPackage(key))
            continue;
        // Looked up anew for each app because every removal shifts the later ones. The names, the
        // grid and the rows must all lose the same index: from a, b, c the removal of b takes
        // index 1 out of each and leaves c there.
        const int index = m_uninstalledPackageNames.indexOf(key);
        m_uninstalledPackageNames.removeAt(index);
        m_selectedListWidget->removeItem(index);
        m_uninstalledItems.removeAt(index);
    }
    // The removals may have left one app or none, which is too few for the filtered page.
    if (currentPage() == kUninstalledPage)
        collapse();
}

// A stacked layout sizes itself by its largest page, but a page with the Ignored policy counts as
// nothing. With a full page 600 high and a filtered one of 200, the card asks for 200 while the
// filtered page is shown, with no empty space below it.
void InstallationNecessaryCard::slotStackedLayoutCurrentChanged(int index)
{
    for (int i = 0; i < m_stackedLayout->count(); ++i) {
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_stackedLayout->widget(i)->setSizePolicy(policy, policy);
    }
}
