/*
 * Fills a two-view page: a paged grid of the signed-in user's download records, and a default view
 * shown when there are no rows or the account's region is not served. setParam() asks for the
 * stored default view, while onShow() reloads the list from page 1 for a logged-in user. Each list
 * reply that is taken appends rows, refreshes the counts and picks the view; scrolling near the
 * end, or content too short to scroll, then asks for the next page. That loop rests on m_busy, the
 * request ids and m_lastReply, which a reload resets together.
 */
#include "page/mydownloadrecord.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/downloadrecorditem.h"
#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/indexwidget.h"
#include "page/pagescrolling.h"
#include "routing/pageitemfactory.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"
#include "services/downloadrecordservice.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dmessagemanager.h>
#include <rvk/widget/dpalettehelper.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPageKey = u"record"_s;
// This name is used to request the default view and to recognise it in both replies that can
// deliver it, so the three uses have to stay equal.
const QString kDefaultPage = u"tab/noDownloadRecordDefault"_s;
// Every list request passes this same size. Paging goes by page number, so a size that varied
// between requests would make pages overlap or leave gaps.
constexpr int kPageSize = 50;

DownloadRecordService *records()
{
    return CSingleton<DownloadRecordService>::getInstace();
}

CServicesInterfaceEx *pages()
{
    return CSingleton<CServicesInterfaceEx>::getInstace();
}

SignalManagerSingleton *signalHub()
{
    return SignalManagerSingleton::getInstance();
}

} // namespace

// Runs while static data is initialised, which puts the page in the factory before anyone asks for
// it. It has to stay below kPageKey: within one source file such variables are initialised in
// order of definition, and the key must be ready when it is registered.
bool MyDownloadRecord::__init__ = MyDownloadRecord::initRegisted();

MyDownloadRecord::MyDownloadRecord(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(u"MyDownloadRecord"_s);
    // The record service's list reply crosses threads under this name.
    qRegisterMetaType<StoreService::AppList_Card>("AppList_Card");
    // The order matters: initUI() builds the widgets and the dialog, and initConnections()
    // dereferences them.
    initPageData();
    initUI();
    initConnections();
}

MyDownloadRecord::~MyDownloadRecord()
{
    // The dialog belongs to the window, which outlives the page.
    if (m_deleteDialog)
        m_deleteDialog->deleteLater();
}

PageItem *MyDownloadRecord::init(QWidget *parent)
{
    return new MyDownloadRecord(parent);
}

bool MyDownloadRecord::initRegisted()
{
    PageItemFactory::instance()->registerPage(kPageKey, &MyDownloadRecord::init);
    return true;
}

Rvk::Widget::DDialog *MyDownloadRecord::deleteDialog() const
{
    return m_deleteDialog;
}

IndexWidget *MyDownloadRecord::defaultPageWidget() const
{
    return m_defaultIndex;
}

void MyDownloadRecord::initPageData()
{
    m_currentStatus = NormalPage;
    m_lastReply = StoreService::_AppList_Card();
    m_nextRow = 0;
    m_nextColumn = 0;
}

void MyDownloadRecord::initUI()
{
    // The page status is used directly as the index in this stack. The normal view is added first
    // and so holds index 0; the default view joins at index 1 once its data has come.
    m_stack = new QStackedLayout(this);
    m_normalView = new QWidget(this);
    auto *normalLayout = new QVBoxLayout(m_normalView);
    normalLayout->setContentsMargins(0, 0, 0, 0);
    normalLayout->setSpacing(0);
    m_scrollArea = new ScrollArea(m_normalView);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setWidgetResizable(true);
    normalLayout->addWidget(m_scrollArea);

    m_contentWidget = new QWidget(m_scrollArea);
    auto *column = new QVBoxLayout(m_contentWidget);
    column->setContentsMargins(40, 16, 40, 40);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    initTopWidget(column);
    column->addSpacing(24);
    initBottomWidget(column);
    m_scrollArea->setWidget(m_contentWidget);
    initDeleteDialog();

    m_stack->addWidget(m_normalView);
    setCurrentPage(NormalPage);
}

void MyDownloadRecord::initTopWidget(QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->setAlignment(Qt::AlignLeft);

    m_title = new CardTitle(m_contentWidget);
    m_title->setData(QString(), tr("%n apps in download record", nullptr, 0), 20, QColor(), -1, true, true);
    m_title->catAllButtonShow(false);
    m_titleText = tr("%n apps in download record", nullptr, 0);
    header->addWidget(m_title, 1, Qt::AlignLeft);

    m_installableLabel = new Rvk::Widget::DLabel(m_contentWidget);
    m_installableLabel->setTextFormat(Qt::PlainText);
    QFont font = m_installableLabel->font();
    font.setPixelSize(12);
    m_installableLabel->setFont(font);
    header->addWidget(m_installableLabel, 0, Qt::AlignRight);
    header->addSpacing(16);

    m_installButton = new CustomPushButton(tr("Install"), m_contentWidget);
    m_installButton->setBackgroundFollowActiveColor(true);
    m_deleteButton = new CustomPushButton(tr("Delete Record"), m_contentWidget);
    m_deleteButton->setTextFollowActiveColor(false);
    for (CustomPushButton *button : {m_installButton, m_deleteButton}) {
        QFont buttonFont = button->font();
        buttonFont.setPixelSize(14);
        button->setFont(buttonFont);
        // 72 px, or wide enough for the whole text where a language needs more.
        const int textWidth = QFontMetrics(buttonFont).horizontalAdvance(button->text());
        button->setFixedSize(qMax(72, textWidth + 2 * CustomPushButton::textLeftRightMargin + 8), 28);
    }
    header->addWidget(m_installButton, 0, Qt::AlignRight);
    header->addSpacing(8);
    header->addWidget(m_deleteButton, 0, Qt::AlignRight);
    column->addLayout(header);
    // The header starts in the state of an empty list. The buttons stay disabled until
    // checkNeedDefaultPage() finds rows.
    setInstallableText(0);
    setButtonsEnabled(false);
    applyColours();
}

void MyDownloadRecord::initBottomWidget(QVBoxLayout *column)
{
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(20);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);

    m_spinner = new CustomSpinner(m_contentWidget);
    m_spinner->setFixedSize(30, 30);
    m_spinner->setText(QString());
    m_spinner->stop();
    m_spinner->hide();
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
}

void MyDownloadRecord::initDeleteDialog()
{
    // Modal to the parent's window rather than to the page. Without a parent the dialog has no
    // owner at all, so the destructor has to dispose of it in either case.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    auto *dialog = new Rvk::Widget::DDialog(owner);
    dialog->setMessage(tr("Are you sure you want to delete these records?"));
    dialog->setTitle(QString());
    dialog->setModal(true);
    dialog->setIcon(QIcon::fromTheme(u"dialog-warning"_s));
    dialog->addButton(tr("Cancel"), false, Rvk::Widget::DDialog::ButtonNormal);
    dialog->addButton(tr("Delete"), true, Rvk::Widget::DDialog::ButtonWarning);
    m_deleteDialog = dialog;
}

void MyDownloadRecord::initConnections()
{
    connect(m_title, &CardTitle::sig_checkBoxClicked, this, &MyDownloadRecord::slotSelectAll);
    connect(m_installButton, &QPushButton::clicked, this, &MyDownloadRecord::slotInstallButtonClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &MyDownloadRecord::slotDeleteRecordButtonClicked);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MyDownloadRecord::slotScrollBarValueChanged);
    connect(m_deleteDialog.data(), &Rvk::Widget::DDialog::buttonClicked, this,
            &MyDownloadRecord::slotDialogButtonClicked);
    // The services and the signal hub are shared objects, so their signals also arrive for
    // requests made by others. The slots therefore compare the request id or the page name before
    // they act.
    connect(records(), &DownloadRecordService::sigReplyAllRecordDataFinished, this,
            &MyDownloadRecord::slotReplyAllRecordDataFinished);
    connect(records(), &DownloadRecordService::sigReplyDeleteRecordFinished, this,
            &MyDownloadRecord::slotReplyDeleteRecordFinished);
    connect(pages(), &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData, this,
            &MyDownloadRecord::slotReplyLocalNavInfoTabPageData);
    connect(signalHub(), &SignalManagerSingleton::sigDefaultPageChanged, this,
            &MyDownloadRecord::slotDefaultPageCacheFileChanged);
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this, &MyDownloadRecord::slotLoginStateChanged);
}

void MyDownloadRecord::changeEvent(QEvent *event)
{
    // Palette events can arrive before the header is built, hence the test of the button. The base
    // class gets the event in every case.
    if (m_deleteButton && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        applyColours();
    PageItem::changeEvent(event);
}

void MyDownloadRecord::applyColours()
{
    // The ink colour is computed once and stored in the button's palette, so it does not follow a
    // theme change by itself; changeEvent() calls this again for that.
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(m_deleteButton);
    palette.setColor(QPalette::Active, QPalette::ButtonText, inkColour(this, 0.85));
    helper->setPalette(m_deleteButton, palette);
}

// ---- Views ----

void MyDownloadRecord::setCurrentPage(PageStatus status)
{
    // The status is stored even when the stack has no such view yet. A switch to the default view
    // before its data came thus leaves the normal view up, and reloadDefaultData() completes the
    // switch later.
    m_currentStatus = status;
    if (int(status) < m_stack->count())
        m_stack->setCurrentIndex(int(status));
}

void MyDownloadRecord::setDefaultPage(QWidget *page)
{
    // Only the normal view is in the stack, so the new page gets index 1.
    if (m_stack->count() == 1) {
        m_stack->addWidget(page);
        return;
    }
    // Removing a widget from the layout does not delete it, so the old one is hidden and deleted
    // here. The new page is added after the removal and so takes index 1 again. If the old page
    // was current, the stack falls back to the normal view meanwhile.
    QWidget *old = m_stack->widget(1);
    m_stack->removeWidget(old);
    m_stack->addWidget(page);
    old->hide();
    old->deleteLater();
}

void MyDownloadRecord::reloadDefaultData(const StoreService::_Business_Page &page)
{
    // Repainting is held back during the exchange so that the half-built state is not drawn.
    setUpdatesEnabled(false);
    // The holder goes with the stack's old widget; the card page in it goes now.
    delete m_defaultIndex;
    auto *index = new IndexWidget(this);
    index->loadPage(page);
    m_defaultIndex = index;

    auto *holder = new QWidget(this);
    holder->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(index);
    m_defaultHolder = holder;
    setDefaultPage(holder);
    // Needed after the exchange: the stack either fell back to the normal view when the old page
    // was removed, or never had a default view to switch to.
    if (m_currentStatus == DefaultPage)
        setCurrentPage(DefaultPage);
    setUpdatesEnabled(true);
}

void MyDownloadRecord::reportLoaded(StoreService::LoadingState state)
{
    emitLoadComplete(state, kPageKey, QString());
}

void MyDownloadRecord::sendMessage(QWidget *window, const QIcon &icon, const QString &text)
{
    // QApplication::activeWindow() is null when no window of the application has the focus; the
    // message then goes to the page's own window.
    Rvk::Widget::DMessageManager::instance()->sendMessage(window ? window : this->window(), icon, text);
}

// ---- Opening and the default view ----

void MyDownloadRecord::setParam(const QString &address)
{
    m_address = address;
    // Only the reply with this id is taken, so a second call makes the reply to the first one
    // void.
    m_localCopyRequestId = pages()->getLocalJsonPageDataAsyn(kDefaultPage);
    reportLoaded(StoreService::Loading);
}

QString MyDownloadRecord::getParam()
{
    return m_address;
}

void MyDownloadRecord::slotReplyLocalNavInfoTabPageData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                        QString url, StoreService::Business_Page businessPage)
{
    if (replyCount != m_localCopyRequestId)
        return;
    // Success reports nothing here: the end of loading is reported by checkNeedDefaultPage() or by
    // the region test in reloadNormalPage(). A failed reply, or one for another page name, ends in
    // a load error.
    if (ret == StoreService::ServicesSuccess && url == kDefaultPage) {
        reloadDefaultData(businessPage);
        return;
    }
    reportLoaded(StoreService::LoadError);
}

// A broadcast, not an answer to a request, so the page name is the only thing to match. The
// default view is rebuilt even while the list is showing, without switching to it.
void MyDownloadRecord::slotDefaultPageCacheFileChanged(QString url, QString path, StoreService::Business_Page pageData)
{
    Q_UNUSED(path)
    if (url == kDefaultPage)
        reloadDefaultData(pageData);
}

void MyDownloadRecord::onShow()
{
    if (AccountProxy::instance()->getCurrentLoginState() == StoreService::LoggedIn)
        reloadNormalPage();
}

void MyDownloadRecord::reloadNormalPage()
{
    // A missing region reads as an empty string and is treated like any other region than "CN":
    // the default view is shown and no list is requested.
    const QString region = AccountProxy::instance()->getUserInfoCache().value(u"Region"_s).toString();
    if (region != "CN"_L1) {
        sendMessage(QApplication::activeWindow(),
                    QIcon(QIcon(u":/images/warning_icon.svg"_s).pixmap(QSize(24, 24))),
                    tr("The function is not open to you"));
        setCurrentPage(DefaultPage);
        reportLoaded(StoreService::LoadSuccess);
        return;
    }
    setCurrentPage(NormalPage);
    clearItemMap();
    // A reload starts over: whatever list request still runs is no longer
    // waited for, and its reply is not taken.
    m_busy = false;
    // Clearing m_busy lets fetchData() below run instead of returning at once. The old reply is
    // shut out only because fetchData() also replaces m_lastRequestId, so the two belong together.
    m_listRequestId = 0;
    m_lastReply = StoreService::_AppList_Card();
    fetchData(1);
}

// ---- The list ----

void MyDownloadRecord::fetchData(int page)
{
    // One list request at a time. Scrolling can call this many times in a row, and without the
    // test the same page would be requested and appended repeatedly.
    if (m_busy)
        return;
    m_busy = true;
    m_spinner->show();
    m_spinner->start();
    // Two ids are kept: m_listRequestId tells when the list request has ended, m_lastRequestId
    // whether its reply is still wanted.
    m_lastRequestId = records()->requestAllRecord(page, kPageSize);
    m_listRequestId = m_lastRequestId;
}

void MyDownloadRecord::slotReplyAllRecordDataFinished(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                      StoreService::AppList_Card iData)
{
    // The request under way has ended, whether its reply is taken or a
    // later request (a delete) has taken its place: the page may ask again.
    if (replyCount == m_listRequestId) {
        // Example: the list request is 7 and a delete then takes id 8. Reply 7 still clears m_busy
        // and stops the spinner here, but it fails the next test and its rows are dropped.
        m_listRequestId = 0;
        m_busy = false;
        m_spinner->hide();
        m_spinner->stop();
    }
    if (replyCount != m_lastRequestId)
        return;
    // Rows already loaded stay on a failure, and the default view comes up only when there are
    // none. m_lastReply is left alone, so a later scroll asks for the same page again.
    if (ret != StoreService::ServicesSuccess) {
        slotItemCheckBoxEnableStatusChanged();
        checkNeedDefaultPage();
        return;
    }
    m_lastReply = StoreService::_AppList_Card();
    m_lastReply = iData;
    QList<DownloadRecordItem *> added;
    for (const StoreService::_AppBriefInfo &app : std::as_const(iData.datas)) {
        auto *item = new DownloadRecordItem(app, this);
        connect(item, &DownloadRecordItem::sigItemSelected, this,
                [this](bool select, StoreService::_AppBriefInfo &info) { slotItemSelected(select, info); });
        connect(item, &DownloadRecordItem::sigCheckBoxEnableStatusChanged, this,
                &MyDownloadRecord::slotItemCheckBoxEnableStatusChanged);
        added.append(item);
        m_allItems.append(item);
        // The map has one entry for each package, so a repeated package replaces the earlier row
        // here while both stay in m_allItems. The counts come from the map, the layout work from
        // the list.
        m_itemMap.insert(app.package_name, item);
    }
    // Has to follow the loop: addItems() takes the separators from m_allItems and the counts from
    // m_itemMap, not just from the new rows.
    addItems(added);
    slotItemCheckBoxEnableStatusChanged();
    checkNeedDefaultPage();
    // After the new rows are laid out: a page that does not fill the view
    // asks for the next one.
    QMetaObject::invokeMethod(
        this, [this]() { slotScrollBarValueChanged(m_scrollArea->verticalScrollBar()->value()); },
        Qt::QueuedConnection);
}

void MyDownloadRecord::addItems(const QList<DownloadRecordItem *> &items)
{
    Q_EMIT signalHub()->setUpdatesEnabled(false, 250);
    for (DownloadRecordItem *item : items) {
        // The grid position carries over between pages. With two columns, five rows end with the
        // cursor at row 2, column 1, and the first row of the next page fills that gap.
        m_grid->addWidget(item, m_nextRow, m_nextColumn);
        item->show();
        m_nextColumn = (m_nextColumn + 1) % m_columns;
        if (m_nextColumn == 0)
            ++m_nextRow;
    }
    // Rows of the last grid line have no separator under them.
    const int lined = (m_nextRow - (m_nextColumn == 0 ? 1 : 0)) * m_columns;
    // All rows are set again because the former last grid line gains a separator when more rows
    // follow. With two columns, five rows give (2 - 0) * 2 = 4, so only the fifth has no line;
    // four rows give (2 - 1) * 2 = 2, so the last two have none. This relies on m_allItems being
    // in grid order.
    for (int i = 0; i < m_allItems.size(); ++i)
        m_allItems.at(i)->setBottomLineState(i < lined ? AppApplicationItem::Line : AppApplicationItem::NoLine);

    setTitleText(int(m_itemMap.size()));
    int installable = 0;
    // Counted afresh over the whole map, as the status of earlier rows may have changed since
    // their page came.
    for (DownloadRecordItem *item : std::as_const(m_itemMap)) {
        switch (item->GetCurrentStatus().status) {
        case AppStatusCodes::Normal:
        case AppStatusCodes::DownloadFailed:
        case AppStatusCodes::InstallFailed:
        case AppStatusCodes::Paused:
        case AppStatusCodes::UpdateAvailable:
            ++installable;
            break;
        default:
            break;
        }
    }
    setInstallableText(installable);
    Q_EMIT signalHub()->setUpdatesEnabled(true, 250);
}

void MyDownloadRecord::checkNeedDefaultPage()
{
    const bool rows = !m_itemMap.isEmpty();
    setButtonsEnabled(rows);
    // An empty list counts as a successful load; it only changes which view is shown.
    setCurrentPage(rows ? NormalPage : DefaultPage);
    reportLoaded(StoreService::LoadSuccess);
}

void MyDownloadRecord::clearItemMap()
{
    Q_EMIT signalHub()->setUpdatesEnabled(false, 250);
    // takeAt() hands the layout entry to the caller, who must delete it; the row widget survives
    // that. It is hidden at once because deleteLater() acts only when control is back in the event
    // loop, and old rows would otherwise remain visible.
    while (QLayoutItem *entry = m_grid->takeAt(0)) {
        if (QWidget *widget = entry->widget()) {
            widget->setParent(m_contentWidget);
            widget->hide();
        }
        delete entry;
    }
    // Without this reset the first row of the new list would be placed below the emptied grid
    // lines.
    m_nextRow = 0;
    m_nextColumn = 0;
    // erase() returns the next entry, so the row is still read through the iterator before the
    // step. Taking it out of m_allItems leaves only the replaced rows for the loop below.
    for (auto it = m_itemMap.begin(); it != m_itemMap.end(); it = m_itemMap.erase(it)) {
        it.value()->deleteLater();
        m_allItems.removeAll(it.value());
    }
    // Rows that a later row of the same package replaced in the map.
    for (DownloadRecordItem *item : std::as_const(m_allItems))
        item->deleteLater();
    m_allItems.clear();
    m_selection.clear();
    setTitleText(0);
    setInstallableText(0);
    setButtonsEnabled(false);
    Q_EMIT signalHub()->setUpdatesEnabled(true, 250);
}

void MyDownloadRecord::setTitleText(int apps)
{
    // One is handled apart because the "%n" source text has a single form and would read "1 apps"
    // where no translation supplies a singular.
    m_titleText = apps == 1 ? tr("1 app in download record") : tr("%n apps in download record", nullptr, apps);
    m_title->setTitleText(m_titleText);
}

void MyDownloadRecord::setInstallableText(int apps)
{
    m_installableLabel->setText(apps == 1 ? tr("1 app installable") : tr("%n apps installable", nullptr, apps));
}

void MyDownloadRecord::setButtonsEnabled(bool enabled)
{
    m_installButton->setEnabled(enabled);
    m_deleteButton->setEnabled(enabled);
}

// ---- Scrolling ----

void MyDownloadRecord::slotScrollBarValueChanged(int value)
{
    // While a request runs, the back-to-top state is not updated either; the queued call after a
    // taken reply catches up.
    if (m_busy)
        return;
    const int pageHeight = height();
    const int contentHeight = m_contentWidget->height();
    m_backToTopVisible = PageScrolling::wantsBackToTop(contentHeight, pageHeight, value);
    Q_EMIT sigBackToTopVisible(m_backToTopVisible);
    if (m_lastReply.has_next_page == 0)
        return;
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    // The next page is requested half a page height before the end: with a maximum of 2000 and a
    // height of 600, from 1700 on. With a maximum of 200 the limit is -100, which the top position
    // would already pass, so the value must also have left the minimum. Content that fits the view
    // cannot be scrolled, so it asks without that.
    const int end = int(bar->maximum() - pageHeight * 0.5);
    if ((value >= end && value > bar->minimum()) || contentHeight <= pageHeight)
        fetchData(m_lastReply.current_page + 1);
}

void MyDownloadRecord::resizeEvent(QResizeEvent *event)
{
    // A resize changes the heights without necessarily moving the bar, so the signal is emitted by
    // hand. It reaches slotScrollBarValueChanged(), which may then load another page for a taller
    // view.
    SmoothScrollBar *bar = m_scrollArea->verticalScrollBar();
    Q_EMIT bar->valueChanged(bar->value());
    PageItem::resizeEvent(event);
}

void MyDownloadRecord::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

void MyDownloadRecord::slotMouseWheelRolled(QWheelEvent *event)
{
    // Passes a wheel event received elsewhere on to the viewport, so the list scrolls as if the
    // pointer were over it. The event is delivered synchronously and stays the caller's.
    if (event)
        QApplication::sendEvent(m_scrollArea->viewport(), event);
}
