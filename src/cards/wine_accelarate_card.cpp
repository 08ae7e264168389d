/*
 * Shows installed Wine applications in a two-column grid, each with a switch for its startup
 * acceleration, and keeps the switches in step with the package daemon. A changed application list
 * rebuilds the rows; a search keyword only picks among the existing ones. A click locks all
 * switches and starts m_answerTimer until the daemon's list arrives or the time runs out.
 * m_itemList holds the rows in list order, m_pkgItemsMap groups them by package, and both must be
 * rebuilt together.
 */
#include "cards/wine_accelarate_card.h"

#include "cards/cardparts.h"
#include "cards/searchnoresultcard.h"
#include "cards/wine_accelarate_card_item.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/expandbuttonwidget.h"
#include "controls/touchclickfilter.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "process/localappdatamanagerobj.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNoContentPicture = QStringLiteral(":/images/defaultPagePic/noContent.png");
// Long enough for a daemon under load; the answer comes one step after the call.
constexpr int kDefaultAnswerTimeoutMs = 10000;
// One row of 64 pixels and the grid's vertical spacing.
constexpr int kGridRowHeight = 80;
// Three grid rows, or the default page with its spacing.
constexpr int kLeastRowsHeight = 264;

StoreService::_SearchNoResult_Card defaultPageRecord(const QString &word)
{
    StoreService::_SearchNoResult_Card record;
    record.big_image_url = kNoContentPicture;
    record.word = word;
    return record;
}

} // namespace

// The order matters: initTitle() and initConnections() use widgets that initUI() creates.
WineAccelarateCard::WineAccelarateCard(QWidget *parent)
    : QWidget(parent)
    , m_answerTimer(new QTimer(this))
{
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(kDefaultAnswerTimeoutMs);
    initUI();
    initTitle();
    initConnections();
    new TouchClickFilter(this);
}

WineAccelarateCard::~WineAccelarateCard() = default;

void WineAccelarateCard::initUI()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);

    m_cardTitle = new CardTitle(this);
    m_tipsLabel = new ApplicationTextLabel(this);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setContentsMargins(0, 0, 0, 0);

    m_defaultPage = new SearchNoResultCard(m_stackedWidget);
    m_defaultPage->setContentsMargins(0, 0, 0, 0);
    if (m_defaultPage->layout())
        m_defaultPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_defaultPage->setFixedHeight(240);
    m_defaultPage->setData(defaultPageRecord(QObject::tr("No configurable application")));

    m_contentWidget = new QWidget(m_stackedWidget);
    auto *content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    m_gridLayout = new QGridLayout;
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(20);
    m_gridLayout->setVerticalSpacing(16);
    m_gridLayout->setColumnStretch(0, 1);
    m_gridLayout->setColumnStretch(1, 1);
    content->addLayout(m_gridLayout);
    content->addSpacing(16);
    m_expandButton = new ExpandButtonWidget(m_contentWidget);
    m_expandButton->setExpanded(true);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_expandButton);
    buttonRow->addStretch();
    content->addLayout(buttonRow);
    m_expandButton->hide();

    m_stackedWidget->addWidget(m_defaultPage);
    m_stackedWidget->addWidget(m_contentWidget);
    m_stackedWidget->setCurrentIndex(0);
    // Called by hand because the signal is not connected yet, and setting index 0 again would not
    // emit it anyway: the first page added is already current.
    slotStackedWidgetCurrentChanged(0);

    layout->addWidget(m_cardTitle);
    layout->addSpacing(4);
    layout->addWidget(m_tipsLabel);
    layout->addSpacing(24);
    layout->addWidget(m_stackedWidget);
}

void WineAccelarateCard::initTitle()
{
    // No colour of its own: the title follows the window's ink at 85 %.
    m_titleText = QObject::tr("Startup acceleration for %n Wine apps", nullptr, 0);
    m_cardTitle->setData(QString(), m_titleText, 17, QColor(), -1, false, true);
    m_cardTitle->catAllButtonShow(false);

    applyTipsColour();
    QFont font = m_tipsLabel->font();
    font.setPixelSize(12);
    m_tipsLabel->setFont(font);
    m_tipsLabel->setText(QObject::tr("Enabling it improves the startup speed of applications, but increases the "
                                     "memory occupation. Please enable if for less than 5 apps"));
}

void WineAccelarateCard::applyTipsColour()
{
    CardParts::setInkText(m_tipsLabel, this, 0.45);
}

void WineAccelarateCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_tipsLabel && event->type() == QEvent::PaletteChange)
        applyTipsColour();
}

void WineAccelarateCard::initConnections()
{
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish, this,
            &WineAccelarateCard::slotReloadItems);
    // Queued, so a list is handled from the event loop and never in the middle of
    // slotItemSwitched(), even if the signal comes while the request is being sent.
    connect(CSingleton<DbusSignalReceiverSig>::getInstace(), &DbusSignalReceiverSig::sigWineAutoStartChanged, this,
            &WineAccelarateCard::slotWineAutoStartChanged, Qt::QueuedConnection);
    connect(m_expandButton, &ExpandButtonWidget::clicked, this, &WineAccelarateCard::slotExpandButtonClicked);
    connect(m_stackedWidget, &QStackedWidget::currentChanged, this,
            &WineAccelarateCard::slotStackedWidgetCurrentChanged);
    connect(m_answerTimer, &QTimer::timeout, this, &WineAccelarateCard::slotAnswerTimedOut);
}

// The card follows the search box only after this call. The unique connection makes repeated calls
// harmless; with a second connection the slot would run twice for each keyword.
void WineAccelarateCard::connectSearchKeyworkChangedSignal()
{
    connect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
            &WineAccelarateCard::slotSearchKeywordChanged, Qt::UniqueConnection);
}

// Only stops listening: the last keyword and the filtered grid stay as they are.
void WineAccelarateCard::disconnectSearchKeyworkChangedSignal()
{
    disconnect(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigSearchKeywordChanged, this,
               &WineAccelarateCard::slotSearchKeywordChanged);
}

void WineAccelarateCard::setAnswerTimeoutMs(int ms)
{
    // If the timer is running, Qt starts it again with the new interval, so a wait in progress
    // begins anew.
    m_answerTimer->setInterval(ms);
}

bool WineAccelarateCard::isWaitingForAnswer() const
{
    // The timer itself is the waiting state, so there is no separate flag to keep in step. It is
    // single-shot and therefore already inactive when its timeout slot runs.
    return m_answerTimer->isActive();
}

QString WineAccelarateCard::titleText() const
{
    return m_titleText;
}

// Title, tips and the 4 pixels between them. The 24 pixels under the tips are not included;
// updateHeight() has them in its own figures.
int WineAccelarateCard::baseHeight() const
{
    // What the layout gives them: it lays the card out from the top.
    return m_cardTitle->sizeHint().height() + m_tipsLabel->sizeHint().height() + 4;
}

// Nothing is returned here: the switches change when a list reaches slotWineAutoStartChanged().
void WineAccelarateCard::initWineAutoStartPkgNames()
{
    DbusSignalSender::instence()->getWineAutoStartStatus();
}

void WineAccelarateCard::slotReloadItems()
{
    const QList<StoreService::_LocalAppBriefInfo> list =
        CSingleton<LocalAppDataManagerObj>::getInstace()->getNeedToShowVector(LocalAppDataManagerObj::WineAppsCard,
                                                                               LocalAppDataManagerObj::SortByInstallTime);
    // An unchanged list keeps the rows, their switch states and a running wait, and sends no new
    // query.
    if (list == m_appDataList)
        return;
    m_appDataList = list;
    // The rows the wait was for go; the query below answers the new ones.
    endWait();
    discardItems();
    // Called for its effect on m_itemList and m_pkgItemsMap, which both branches below read; the
    // returned list is not needed.
    itemVector(m_appDataList);
    // A keyword applied before the rebuild still holds.
    addItems(m_isSearching ? searchKeywordItemVector(m_lastKeyword) : m_itemList);
    initWineAutoStartPkgNames();
}

// Takes the rows out of the grid first, then cuts their connections so that a row awaiting
// deletion can no longer reach the card. deleteLater() puts the deletion off until control is back
// in the event loop, which matters if a row's own signal is still being handled.
void WineAccelarateCard::discardItems()
{
    takeItemsOutOfGrid();
    for (WineAccelarateCardItem *item : std::as_const(m_itemList)) {
        item->disconnect();
        item->setParent(nullptr);
        item->hide();
        item->deleteLater();
    }
    m_itemList.clear();
    m_pkgItemsMap.clear();
    m_shownItems.clear();
}

// Empties the grid but keeps the row widgets, so a search can lay the same rows out again with
// their switch states. Hiding is needed because a widget without a layout would stay visible where
// it was.
void WineAccelarateCard::takeItemsOutOfGrid()
{
    while (QLayoutItem *entry = m_gridLayout->takeAt(0)) {
        if (QWidget *widget = entry->widget())
            widget->hide();
        delete entry;
    }
    m_shownItems.clear();
}

QList<WineAccelarateCardItem *> WineAccelarateCard::itemVector(const QList<StoreService::_LocalAppBriefInfo> &list)
{
    m_itemList.clear();
    m_pkgItemsMap.clear();
    for (const StoreService::_LocalAppBriefInfo &record : list) {
        auto *item = new WineAccelarateCardItem(record, this);
        connect(item, &WineAccelarateCardItem::sigSwitchButtonClicked, this, &WineAccelarateCard::slotItemSwitched,
                Qt::UniqueConnection);
        m_itemList.append(item);
        // One package may bring several entries, so the map holds a list of rows for each name.
        m_pkgItemsMap[record.package_name].append(item);
    }
    return m_itemList;
}

// Matches the keyword without regard to case in the name or the package name and answers with
// whole packages. If a package has the entries "Foo" and "Bar", "foo" finds both rows, and the
// title then counts 2. An empty keyword returns all rows, grouped by package.
QList<WineAccelarateCardItem *> WineAccelarateCard::searchKeywordItemVector(const QString &keyword)
{
    QList<WineAccelarateCardItem *> found;
    const QString wanted = keyword.toLower();
    QStringList taken;
    for (const StoreService::_LocalAppBriefInfo &record : std::as_const(m_appDataList)) {
        const bool matches = wanted.isEmpty() || record.name.toLower().contains(wanted)
                             || record.package_name.toLower().contains(wanted);
        // A package with several entries is listed once, with all its rows.
        if (!matches || taken.contains(record.package_name))
            continue;
        taken.append(record.package_name);
        found.append(m_pkgItemsMap.value(record.package_name));
    }
    return found;
}

// Fills the grid from row 0, so callers must have emptied it before. No rows means the default
// page.
void WineAccelarateCard::addItems(const QList<WineAccelarateCardItem *> &items)
{
    const int n = int(items.size());
    updateTitleAndDefaultPage(n);
    m_shownItems = items;
    if (n == 0) {
        m_stackedWidget->setCurrentIndex(0);
    } else {
        m_stackedWidget->setCurrentIndex(1);
        // Five rows of data fill grid rows 0, 0, 1, 1 and 2, so lastRow is 2: the first four items
        // get a separator line and the fifth does not.
        const int lastRow = (n - 1) / 2;
        for (int i = 0; i < n; ++i) {
            WineAccelarateCardItem *item = items.at(i);
            const int row = i / 2;
            item->setBottomLineState(row < lastRow ? AppApplicationItem::Line : AppApplicationItem::NoLine);
            m_gridLayout->addWidget(item, row, i % 2);
            // Needed for new rows, which start hidden under a visible parent, and for those hidden
            // when the grid was emptied.
            item->show();
        }
    }
    updateHeight(items);
}

void WineAccelarateCard::updateTitleAndDefaultPage(int count)
{
    QString word;
    if (!m_isSearching) {
        // One is handled apart because %n only inserts the number; the plural forms come from a
        // loaded translation, and without one the text would read "1 Wine apps".
        m_titleText = count == 1 ? QObject::tr("Startup acceleration for 1 Wine app")
                                 : QObject::tr("Startup acceleration for %n Wine apps", nullptr, count);
        if (count == 0)
            word = QObject::tr("No configurable application");
    } else {
        m_titleText = count == 1 ? QObject::tr("1 result found in installed wine apps")
                                 : QObject::tr("%n results found in installed wine apps", nullptr, count);
        if (count == 0)
            word = QObject::tr("No application found");
    }
    m_cardTitle->setTitleText(m_titleText);
    // The word is set only for a count of zero, so the default page is left alone while the grid
    // is showing.
    if (count == 0)
        m_defaultPage->setData(defaultPageRecord(word));
}

void WineAccelarateCard::updateHeight(const QList<WineAccelarateCardItem *> &items)
{
    const int n = int(items.size());
    // Rounds up to whole grid rows: seven items take four. Up to three rows share one height, so
    // the card does not jump between few results and the default page.
    const int rows = (n + 1) / 2;
    if (rows <= 3) {
        m_expandButton->hide();
        setFixedHeight(baseHeight() + kLeastRowsHeight);
        return;
    }
    if (m_isExpanded) {
        for (int i = 0; i < n; ++i) {
            if (i < n - 2)
                items.at(i)->setBottomLineState(AppApplicationItem::Line);
            items.at(i)->show();
        }
        // Four rows give 80 * 4 + 24 = 344 pixels over the base; the 24 is the gap between the
        // tips and the stack. At three rows the same sum gives the 264 of kLeastRowsHeight.
        setFixedHeight(baseHeight() + kGridRowHeight * rows + 24);
        return;
    }
    // Collapsed: the first three grid rows.
    for (int i = 4; i < n; ++i) {
        // Items 4 and 5 form the third grid row, now the last to be seen, so they lose their line;
        // later items are hidden.
        if (i < 6)
            items.at(i)->setBottomLineState(AppApplicationItem::NoLine);
        else
            items.at(i)->hide();
    }
    setFixedHeight(baseHeight() + kLeastRowsHeight);
}

void WineAccelarateCard::slotSearchKeywordChanged(const QString &text)
{
    qCInfo(logMain()) << "Current text:" << text << "Last keyword:" << m_lastKeyword;
    // Trimmed before the comparison, so added blanks do not rebuild the grid and a keyword of
    // blanks alone ends the search.
    const QString keyword = text.trimmed();
    if (keyword == m_lastKeyword)
        return;
    m_lastKeyword = keyword;
    m_isSearching = !keyword.isEmpty();
    takeItemsOutOfGrid();
    addItems(searchKeywordItemVector(m_lastKeyword));
}

// Sends one switch request and locks the card until it is answered. When this runs the clicked
// switch already shows the new state, so its earlier state is the opposite of operate.
void WineAccelarateCard::slotItemSwitched(const QString &packageName, const bool &operate)
{
    const QMap<QString, QString> installed = CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap();
    if (!installed.contains(packageName)) {
        // Nothing goes to the daemon, so no list will correct the switch.
        auto *row = qobject_cast<WineAccelarateCardItem *>(sender());
        // sender() is null when the slot is called directly; then all rows of the package are
        // turned back.
        const QList<WineAccelarateCardItem *> rows = row ? QList<WineAccelarateCardItem *>{row}
                                                         : m_pkgItemsMap.value(packageName);
        for (WineAccelarateCardItem *each : rows)
            each->switchButton()->setChecked(!operate);
        qCInfo(logMain()) << "Wine acceleration not sent, the package is not installed:" << packageName;
        return;
    }
    m_beforeClick.clear();
    auto *clicked = qobject_cast<WineAccelarateCardItem *>(sender());
    for (WineAccelarateCardItem *item : std::as_const(m_itemList)) {
        CustomSwitchButton *button = item->switchButton();
        // A switch just turned on has operate true and is noted as false. The others are noted as
        // they stand, including rows of the same package and rows that a search has taken out of
        // the grid.
        const bool wasChecked = (item == clicked || (!clicked && item->appData().package_name == packageName))
                                    ? !operate
                                    : button->isChecked();
        m_beforeClick.append({button, wasChecked});
    }
    // Locking all switches, not just the clicked one, keeps m_beforeClick valid: no second click
    // can overwrite it during the wait.
    setAllClickable(false);
    m_answerTimer->start();
    DbusSignalSender::instence()->setWineAutoStartStatus(packageName, operate);
}

// Takes each list as the full truth, whether it follows a click, a query or nothing the card did.
// A list that comes after the timeout is therefore still applied.
void WineAccelarateCard::slotWineAutoStartChanged(const QStringList &pkgNames)
{
    endWait();
    const QMap<QString, QString> installed = CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap();
    for (auto it = m_pkgItemsMap.constBegin(); it != m_pkgItemsMap.constEnd(); ++it) {
        for (WineAccelarateCardItem *item : it.value()) {
            CustomSwitchButton *button = item->switchButton();
            if (!button)
                continue;
            // Listed packages go on and installed ones missing from the list go off. A package
            // that is neither listed nor installed keeps its state, as the list says nothing about
            // it.
            if (pkgNames.contains(it.key()))
                button->setChecked(true);
            else if (installed.contains(it.key()))
                button->setChecked(false);
            button->setEnabled(true);
        }
    }
}

void WineAccelarateCard::slotAnswerTimedOut()
{
    qCWarning(logMain()) << "No Wine acceleration list from the package daemon after a switch; the switches show"
                         << "their earlier states again";
    // Puts back all noted states, not only the clicked one, and then unlocks the switches so the
    // user can try again.
    for (const ShownState &shown : std::as_const(m_beforeClick)) {
        if (shown.button)
            shown.button->setChecked(shown.checked);
    }
    m_beforeClick.clear();
    setAllClickable(true);
}

// Ends the wait without unlocking anything. That is left to the callers: one enables each switch
// itself, the other throws the rows away.
void WineAccelarateCard::endWait()
{
    m_answerTimer->stop();
    m_beforeClick.clear();
}

void WineAccelarateCard::setAllClickable(bool clickable)
{
    for (WineAccelarateCardItem *item : std::as_const(m_itemList))
        item->switchButton()->setDisabled(!clickable);
}

void WineAccelarateCard::slotExpandButtonClicked()
{
    m_isExpanded = !m_isExpanded;
    m_expandButton->setExpanded(m_isExpanded);
    updateHeight(m_itemList);
}

// A stacked widget takes its size hint from all its pages. Giving the pages in the background an
// ignored policy leaves them out, so that only the current page counts.
void WineAccelarateCard::slotStackedWidgetCurrentChanged(int index)
{
    for (int i = 0; i < m_stackedWidget->count(); ++i) {
        QWidget *page = m_stackedWidget->widget(i);
        if (i == index)
            page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        else
            page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
}
