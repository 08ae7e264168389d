/*
 * Fills a paged grid with application entries and decides which are laid out and whether the card
 * shows. fill() stores a record, has the subclass build the entries and ends in doFilterLayout(),
 * while addData() only appends and leaves the layout to a later call. A changed filter setting or
 * a finished installed-application list runs the same layout step again. Clicks on an entry's
 * controls come in through slots and leave as the card's signals. A null m_appListWidget marks a
 * card built during shutdown, and the layout and append paths return early on it.
 */
#include "cards/recommendgridcard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/appapplicationitem.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/appitemadapterlistwidget.h"
#include "controls/cardtitle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

RecommendGridCard::RecommendGridCard(const QString &accessibleName, bool gapUnderTitle, QWidget *parent)
    : BaseCard(parent)
    , m_cardTitle(new CardTitle(this))
{
    // Returning here leaves m_appListWidget null, which the later methods test. The title object
    // exists even then, as the initializer list has already created it.
    if (Utils::getBAppIsFinished())
        return;
    setAccessibleName(accessibleName);
    initUi(gapUnderTitle);
    // The lambda reads m_header at the time of the click, so the button follows whichever header
    // fill() or addData() stored last.
    connect(m_cardTitle, &CardTitle::sig_catAllButtonClicked, this,
            [this] { CardParts::openPage(m_header.show_all_uri); });
}

RecommendGridCard::~RecommendGridCard() = default;

void RecommendGridCard::initUi(bool gapUnderTitle)
{
    setContentsMargins(0, 0, 0, 0);
    // The width hint is ignored, so the surrounding layout decides the width, while the height
    // stays at the card's size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Either this spacing or the fixed item added after the title row supplies the 7 pixels, never
    // both, so a visible title has the same gap in both modes.
    layout->setSpacing(gapUnderTitle ? 0 : 7);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(40, 0, 40, 0);
    titleRow->setSpacing(0);
    titleRow->addWidget(m_cardTitle);
    layout->addLayout(titleRow);
    if (gapUnderTitle)
        layout->addSpacing(7);
    m_appListWidget = new AppItemAdapterListWidget(this, {}, 3, AppItemAdapterListWidget::OrientationRows,
                                                   AppItemAdapterListWidget::ItemWidget);
    m_appListWidget->setSwitchBtnLayoutMargin(0, AppApplicationItem::upLineSpcing, 0, 0);
    layout->addWidget(m_appListWidget);
}

StoreService::_CardType RecommendGridCard::cardHeader() const
{
    return m_header;
}

QList<StoreService::_AppBriefInfo> RecommendGridCard::apps() const
{
    return m_apps;
}

CardTitle *RecommendGridCard::cardTitle() const
{
    return m_cardTitle;
}

AppItemAdapterListWidget *RecommendGridCard::appListWidget() const
{
    return m_appListWidget;
}

void RecommendGridCard::setTitleText(const QString &text)
{
    m_cardTitle->setTitleText(text);
    m_cardTitle->setVisible(!text.isEmpty());
}

void RecommendGridCard::parseCardBaseData()
{
    if (!m_appListWidget)
        return;
    applyTitle();
    // Only the value 1 selects the first-page mode; any other number, 0 included, takes
    // AdapterAllPages.
    m_appListWidget->setAdapterType(m_header.supportPageTurning == 1 ? AppItemAdapterListWidget::AdapterFirstPageOnly
                                                                 : AppItemAdapterListWidget::AdapterAllPages);
}

void RecommendGridCard::applyTitle()
{
    CardParts::fillTitle(m_cardTitle, m_header);
}

int RecommendGridCard::entryLimit() const
{
    return -1;
}

void RecommendGridCard::fill(const StoreService::_CardType &header, const QList<StoreService::_AppBriefInfo> &apps)
{
    m_header = header;
    m_apps = apps;
    // Reads m_header, so the new header must be stored before this call or the title and paging
    // would follow the old one.
    parseCardBaseData();
    // Counts the whole record, before the entry limit. The hide is provisional: doFilterLayout()
    // at the end shows the card again if at least two entries are laid out.
    if (m_isNeedFilter && apps.size() <= 4) {
        setVisible(false);
        setNeedVisible(false);
    }
    const int limit = entryLimit();
    // A limit of 6 gives 6 entries for 10 applications and 4 for 4; a negative limit takes them
    // all. m_apps keeps the full record either way.
    const qsizetype count = limit < 0 ? apps.size() : qMin<qsizetype>(limit, apps.size());
    for (qsizetype i = 0; i < count; ++i)
        addEntry(makeEntry(apps.at(i), int(i)), apps.at(i));
    // Refreshed before the layout, in the same order as in slotDConfigValueChanged(), so the
    // entries are chosen with the current setting.
    m_installFilter = Utils::getInstallFilter();
    doFilterLayout();
}

void RecommendGridCard::addData(const StoreService::_CardType &header, const QList<StoreService::_AppBriefInfo> &apps)
{
    if (!m_appListWidget)
        return;
    m_header = header;
    m_apps.append(apps);
    for (const StoreService::_AppBriefInfo &app : apps) {
        // The index continues from the entries already held instead of restarting at 0. It can
        // differ from the position in m_apps, which also keeps applications that a limit left
        // without an entry.
        AppControlBaseWidget *entry = makeEntry(app, int(m_allItems.size()));
        connect(entry, &AppControlBaseWidget::itemClicked, this, &RecommendGridCard::itemClicked);
        addEntry(entry, app);
    }
}

void RecommendGridCard::addEntry(AppControlBaseWidget *entry, const StoreService::_AppBriefInfo &app)
{
    // Entries start hidden and doFilterLayout() shows the chosen ones. Without this, an entry
    // could appear before the grid has given it a place.
    entry->hide();
    insertItem(entry);
    addFilterEntry(entry, app.package_name);
}

void RecommendGridCard::doFilterLayout()
{
    if (!m_appListWidget)
        return;
    const QList<AppApplicationItem *> shown = entriesToLayOut();
    for (AppApplicationItem *entry : shown)
        entry->show();
    // The minimum of two counts only where filtering is allowed; elsewhere the card is shown
    // whatever the number of entries. isVisible() is also false while a parent is hidden, so the
    // second branch can run for a card that was never hidden itself.
    if (m_isNeedFilter && shown.size() < 2) {
        setVisible(false);
        setNeedVisible(false);
    } else if (!isVisible()) {
        setVisible(true);
        setNeedVisible(true);
    }
    // The row count goes in before the widgets, so the refresh that follows works with the current
    // header's max_rows.
    m_appListWidget->setRow(m_header.max_rows);
    m_appListWidget->setWidgetListRefresh(shown);
}

void RecommendGridCard::OnGetAllInsatlledAppListFinishStatusChangedSlot()
{
    if (!m_appListWidget)
        return;
    // Must come before the layout, which then works with the entries this leaves.
    dropInstalledEntries();
    doFilterLayout();
}

void RecommendGridCard::slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath,
                                                const QString &key, const QVariant &value)
{
    Q_UNUSED(subpath)
    if (!m_appListWidget || !isFilterChange(appId, name, key, value))
        return;
    m_installFilter = value.toBool();
    doFilterLayout();
}

void RecommendGridCard::fetchData(int page, const QString &iUrl)
{
    Q_UNUSED(page)
    Q_UNUSED(iUrl)
}

void RecommendGridCard::slot_fetchData()
{
}

void RecommendGridCard::slot_ItemRightControlWidgetClicked(CurrentStatus status,
                                                           const StoreService::_AppBriefInfo &appData)
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing. The cast and the lookup in m_allItems also rule out signals from objects that are
    // not entries of this card.
    auto *entry = qobject_cast<AppApplicationItem *>(sender());
    if ((int(status) == 3 || int(status) == 4) && entry && m_allItems.contains(entry))
        Q_EMIT reInstallItem(appData);
}

void RecommendGridCard::slot_itemRightBottonClicked(ButtonTypes types, const StoreService::_AppBriefInfo &appData)
{
    switch (types) {
    case InstallButton: Q_EMIT installItem(appData); break;
    case OpenButton: Q_EMIT openItem(appData); break;
    case UpdateButton: Q_EMIT updateItem(appData); break;
    case UninstallButton: Q_EMIT removeItem(appData); break;
    default: break;
    }
}

void RecommendGridCard::slot_itemPauseButtonClicked(bool isPaused, const StoreService::_AppBriefInfo &appData)
{
    if (isPaused)
        Q_EMIT pauseDownLoad(appData);
    else
        Q_EMIT startDownLoad(appData);
}
