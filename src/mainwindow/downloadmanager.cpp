/*
 * Keeps the download list: one row per package, newest on top, with a bar of buttons that act on
 * all rows. Packages enter through addContent, and later reports from the signal hub reach
 * onStatusChanged, which reads the current status and updates both the row widget and its map
 * entry. Each such change ends in appStateChanged, from which slot_onAppChanged works out the
 * bar's buttons and the installStart or installOver signal. m_rows holds the order, m_rowMap the
 * state by package key and m_lines the separator of each row, so the three must change together.
 */
#include "mainwindow/downloadmanager.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/controlsresources.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "display/utils_display.h"
#include "mainwindow/downloadmanageritem.h"
#include "process/installgate.h"

#include <rvk/widget/dcommandlinkbutton.h>
#include <rvk/widget/dhorizontalline.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initDownloadResources()
{
    Q_INIT_RESOURCE(downloads);
}

DownLoadManager *DownLoadManager::m_instance = nullptr;

namespace {

// A QPointer, so that a window deleted in the meantime reads as null; getInstance then makes the
// dialog without a parent.
QPointer<QWidget> &ownerWindow()
{
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

namespace {

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

// Sets all three colour groups, since a label would otherwise change colour when its window loses
// the focus or it is disabled.
void setTextColour(QWidget *label, const QColor &colour)
{
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    label->setPalette(palette);
}

Rvk::Widget::DCommandLinkButton *makeBarButton(const QString &text, QWidget *parent)
{
    auto *button = new Rvk::Widget::DCommandLinkButton(text, parent);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    button->setFixedHeight(45);
    // Measured with the 12-pixel font set above, so the width follows the translated text; with
    // another font the text could be cut off.
    button->setFixedWidth(QFontMetrics(font).horizontalAdvance(text));
    return button;
}

// The row state that a hub status stands for when a row is added; -1 for
// none (a removal under way or done).
int addedState(int status, EmDownloadState given)
{
    switch (status) {
    case AppStatusCodes::Waiting:
        return DlWaiting;
    case AppStatusCodes::Downloading:
        return DlDownloading;
    case AppStatusCodes::DownloadFailed:
        return DlDownloadFailed;
    case AppStatusCodes::InstallFailed:
        return DlInstallFailed;
    case AppStatusCodes::Installing:
        return DlInstalling;
    case AppStatusCodes::Installed:
        return DlInstalled;
    case AppStatusCodes::Paused:
        return DlPaused;
    case AppStatusCodes::UpdateAvailable:
        return DlUpdateAvailable;
    case AppStatusCodes::InstalledCantOpen:
        return DlInstalledNothingToOpen;
    case AppStatusCodes::WaitingForRemoval:
    case AppStatusCodes::Removing:
    case AppStatusCodes::RemoveFailed:
    case AppStatusCodes::Removed:
        return -1;
    // A status without a row state of its own, Normal among them, leaves the choice to the caller:
    // Normal with DlWaiting given makes a waiting row.
    default:
        return given;
    }
}

} // namespace

DownLoadManager *DownLoadManager::getInstance(QWidget *parent)
{
    // The parent counts only in the call that creates the list, where it goes before the owner
    // window; later calls ignore it.
    if (!m_instance)
        m_instance = new DownLoadManager(parent ? parent : ownerWindow().data());
    return m_instance;
}

void DownLoadManager::setOwnerWindow(QWidget *window)
{
    ownerWindow() = window;
}

DownLoadManager::DownLoadManager(QWidget *parent)
    : Rvk::Widget::DAbstractDialog(parent)
{
    initDownloadResources();
    ControlsResources::init();
    qRegisterMetaType<StoreService::_AppBriefInfo>("AppBriefInfo");
    qRegisterMetaType<EmDownloadState>("EmDownloadState");
    registerOperationRecordMetaTypes();

    // Gives the clicks back 500 ms after Resume All or Pause All; both buttons share m_canClick,
    // so either one blocks the other as well.
    m_buttonTimer = new QTimer(this);
    m_buttonTimer->setInterval(500);
    m_buttonTimer->setSingleShot(true);
    connect(m_buttonTimer, &QTimer::timeout, this, [this]() { m_canClick = true; });

    initUi();

    DbusSignalReceiverSig *receiver = hub();
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_clearBtn, &QAbstractButton::clicked, this, &DownLoadManager::clearAppInfo);
    // Queued, so the slot runs from the event loop after the hub's code has returned. It is given
    // only the key and reads the status that holds by then, which may be newer than the one that
    // caused the signal.
    connect(receiver, &DbusSignalReceiverSig::checkCurrentStatus, this, &DownLoadManager::onStatusChanged,
            Qt::QueuedConnection);
    connect(receiver, &DbusSignalReceiverSig::removeSuccess, this, &DownLoadManager::onRemoveSuccess);
    connect(m_startAllBtn, &QAbstractButton::clicked, this, &DownLoadManager::slot_onStartAllBtnClicked);
    connect(m_pauseAllBtn, &QAbstractButton::clicked, this, &DownLoadManager::slot_onPauseAllBtnClicked);
    connect(receiver, &DbusSignalReceiverSig::sig_AppDataChanged, this, &DownLoadManager::slot_AppDataChanged,
            Qt::QueuedConnection);
    // Direct, so the bar already fits the rows when the emit returns. The slot must not emit
    // appStateChanged itself, or it would call itself without end.
    connect(this, &DownLoadManager::appStateChanged, this, &DownLoadManager::slot_onAppChanged,
            Qt::DirectConnection);
    SignalManagerSingleton *signals_ = SignalManagerSingleton::getInstance();
    connect(signals_, &SignalManagerSingleton::getAllInstalledAppListFinish, this,
            &DownLoadManager::getDownLoadHistory);
    connect(signals_, &SignalManagerSingleton::appDownloadClicked, this, &DownLoadManager::addContent,
            Qt::QueuedConnection);
    connect(receiver, &DbusSignalReceiverSig::downloadRowRemoved, this, &DownLoadManager::removeWidget);
    connect(DbusSignalSender::instence(), &DbusSignalSender::installSent, this,
            &DownLoadManager::updateDlMgrItemVerInfo);
    // The hub may ask this object about its rows from here on, until the destructor takes the
    // pointer back.
    receiver->setDownloadRows(this);

    // The installed list may have been read before this dialog existed; its finish signal is then
    // past, and the history has to be fetched directly.
    if (signals_->getMainwindowGetLocalPackageThreadFinish())
        getDownLoadHistory();
    // The dialog watches its own events; see eventFilter.
    installEventFilter(this);
    // Brings the button bar in line with the rows present now, without waiting for a first report.
    slot_onAppChanged();
}

DownLoadManager::~DownLoadManager()
{
    // Deleted with its parent: the next caller gets a new list, not a dangling one.
    if (m_instance == this)
        m_instance = nullptr;
    if (DbusSignalReceiverSig *receiver = hub())
        receiver->setDownloadRows(nullptr);
}

void DownLoadManager::initUi()
{
    setWindowFlags(Qt::Dialog);
    setFixedSize(288, 385);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(48);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(18, 0, 0, 0);
    m_titleLabel = new Rvk::Widget::DLabel(tr("Downloads"), m_titleBar);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(12);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_closeButton = new Rvk::Widget::DWindowCloseButton(m_titleBar);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIconSize(QSize(48, 48));
    titleLayout->addWidget(m_titleLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleLayout->addStretch();
    titleLayout->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(m_titleBar);

    m_scrollArea = new ScrollArea(this);
    QPalette viewportPalette = m_scrollArea->viewport()->palette();
    // Lets the dialog's own background show through behind the rows.
    viewportPalette.setColor(QPalette::Window, Qt::transparent);
    m_scrollArea->viewport()->setPalette(viewportPalette);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setLineWidth(0);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_content = new QWidget(m_scrollArea);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listLayout = new QVBoxLayout(m_content);
    m_listLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    // With an empty list the two stretches share the free height as 48 to 178, so that 226 spare
    // pixels put 48 above the picture and 178 below the text. Rows are inserted at index 0, before
    // this stretch, and so both stretches press them to the top.
    m_listLayout->addStretch(48);
    m_emptyPicture = new ImageItem(m_content);
    m_emptyPicture->setFixedSize(200, 127);
    m_emptyPicture->setImage(QStringLiteral(":/images/defaultPagePic/noContent.png"), QSize(200, 127));
    m_listLayout->addWidget(m_emptyPicture, 0, Qt::AlignCenter);
    m_emptyLabel = new Rvk::Widget::DLabel(tr("No download tasks"), m_content);
    QFont emptyFont = m_emptyLabel->font();
    emptyFont.setPixelSize(14);
    m_emptyLabel->setFont(emptyFont);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->resize(65, 19);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_listLayout->addWidget(m_emptyLabel, 0, Qt::AlignCenter);
    m_listLayout->addStretch(178);
    m_scrollArea->setWidget(m_content);
    outer->addWidget(m_scrollArea);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    m_startAllBtn = makeBarButton(tr("Resume All"), this);
    m_pauseAllBtn = makeBarButton(tr("Pause All"), this);
    m_clearBtn = makeBarButton(tr("Clear history"), this);
    bottom->addWidget(m_startAllBtn);
    bottom->addWidget(m_pauseAllBtn);
    bottom->addStretch();
    bottom->addWidget(m_clearBtn);
    outer->addLayout(bottom);
    // Comes after the two labels are made, because it sets their palettes.
    applyColours();
}

void DownLoadManager::applyColours()
{
    setTextColour(m_titleLabel, inkColour(this, 0.45));
    setTextColour(m_emptyLabel, inkColour(this, 0.45));
    // Lines made later get the same colour in addContent; this loop serves those already there
    // when the palette changes.
    for (Rvk::Widget::DHorizontalLine *line : std::as_const(m_lines))
        setTextColour(line, inkColour(this, 0.1));
}

bool DownLoadManager::getCanPause(EmDownloadState state)
{
    return state == DlWaiting || state == DlDownloading;
}

bool DownLoadManager::getCanAllPause(EmDownloadState state)
{
    return getCanPause(state);
}

bool DownLoadManager::getCanStart(EmDownloadState state)
{
    return state == DlPaused || state == DlDownloadFailed || state == DlInstallFailed || state == DlUpdateAvailable;
}

bool DownLoadManager::getCanInstallStart(EmDownloadState state)
{
    // Counts a row as in progress. An installing row belongs here although it can be neither
    // paused nor started, so it keeps installStart going without offering Pause All.
    return state == DlWaiting || state == DlDownloading || state == DlInstalling;
}

bool DownLoadManager::isEmptyStateShown() const
{
    // isHidden() tells whether the widget itself was hidden; isVisible() would also be false while
    // the whole dialog is closed.
    return !m_emptyPicture->isHidden() && !m_emptyLabel->isHidden();
}

bool DownLoadManager::separatorShown(DownLoadManagerItem *row) const
{
    Rvk::Widget::DHorizontalLine *line = m_lines.value(row);
    return line && !line->isHidden();
}

void DownLoadManager::setEmptyStateVisible(bool visible)
{
    m_emptyPicture->setVisible(visible);
    m_emptyLabel->setVisible(visible);
}

// Each row has its line directly below it, and the bottom row shows none. Called after every
// insertion, move or removal that leaves rows, since another row may be the last one by then.
void DownLoadManager::hideBottomSeparator()
{
    if (m_rows.isEmpty())
        return;
    if (Rvk::Widget::DHorizontalLine *line = m_lines.value(m_rows.last()))
        line->hide();
}

void DownLoadManager::onStatusChanged(QString packageKey)
{
    const auto it = m_rowMap.find(packageKey);
    if (it == m_rowMap.end()) {
        // Without a row there is nothing to update, but listeners still learn that a package has
        // changed.
        Q_EMIT appStateChanged();
        return;
    }
    DownLoadManagerItem *row = it->item;
    const EmDownloadState current = it->state;
    AppStatus status;
    hub()->findStatus(packageKey, status);
    // A paused row ignores downloading and failure reports.
    if (current == DlPaused
        && (status.status == AppStatusCodes::Downloading || status.status == AppStatusCodes::DownloadFailed
            || status.status == AppStatusCodes::InstallFailed))
        return;

    EmDownloadState next = current;
    switch (status.status) {
    case AppStatusCodes::Waiting:
        next = DlWaiting;
        row->setAppState(next);
        break;
    case AppStatusCodes::Downloading:
        next = DlDownloading;
        row->setAppState(next);
        row->setValue(status.progress, status.bytes);
        break;
    case AppStatusCodes::DownloadFailed:
        next = DlDownloadFailed;
        row->setDownloadErrorMsg(status.message);
        row->setAppState(next);
        break;
    case AppStatusCodes::InstallFailed:
        next = DlInstallFailed;
        row->setDownloadErrorMsg(status.message);
        row->setAppState(next);
        break;
    case AppStatusCodes::Installing:
        next = DlInstalling;
        row->setAppState(next);
        row->setValue(status.progress, status.bytes);
        break;
    case AppStatusCodes::Installed:
        next = DlInstalled;
        row->setAppState(next);
        row->setPackagesize(status.bytes);
        break;
    case AppStatusCodes::Paused:
        next = DlPaused;
        row->setAppState(next);
        row->setValue(status.progress, status.bytes);
        break;
    case AppStatusCodes::UpdateAvailable:
        next = DlUpdateAvailable;
        row->setAppState(next);
        break;
    case AppStatusCodes::InstalledCantOpen:
        next = DlInstalledNothingToOpen;
        row->setAppState(next);
        row->setPackagesize(status.bytes);
        break;
    case AppStatusCodes::Normal:
        qCWarning(logMain()) << "Assume" << packageKey << "has been removed...";
        // This call erases the map entry and gives up the row, so the iterator and the row pointer
        // must not be used any more; hence the return instead of a break.
        onRemoveSuccess(packageKey);
        return;
    // An unlisted status does not change the row's state. Its numbers are still taken over: as
    // progress for a row that is downloading, paused or installing, as the package size for an
    // installed one.
    default:
        qCWarning(logMain()) << "Unknown Status:" << status.status;
        row->setAppState(current);
        if (current == DlDownloading || current == DlPaused || current == DlInstalling)
            row->setValue(status.progress, status.bytes);
        else if (current == DlInstalled || current == DlInstalledNothingToOpen)
            row->setPackagesize(status.bytes);
        break;
    }
    // The map must agree with the widget: slot_onAppChanged and Pause All read the state here,
    // while Resume All asks the widget.
    it->state = next;
    it->status = status;

    // Failed, paused and finished packages leave the in-flight list, and active ones join it. An
    // available update does neither.
    switch (next) {
    case DlDownloadFailed:
    case DlInstallFailed:
    case DlPaused:
    case DlInstalled:
    case DlInstalledNothingToOpen:
        handleAppDownloading(packageKey, true);
        break;
    case DlWaiting:
    case DlDownloading:
    case DlInstalling:
        handleAppDownloading(packageKey, false);
        break;
    default:
        break;
    }
    Q_EMIT appStateChanged();
}

// Moves a row and its line to the top. With rows A, B and C, moving C gives C, A, B: C's line,
// hidden while C was the bottom row, shows again, and the caller's hideBottomSeparator then hides
// B's.
void DownLoadManager::moveToTop(DownLoadManagerItem *row)
{
    m_rows.removeOne(row);
    m_rows.prepend(row);
    Rvk::Widget::DHorizontalLine *line = m_lines.value(row);
    if (line) {
        line->show();
        m_listLayout->removeWidget(line);
    }
    m_listLayout->removeWidget(row);
    // The line goes in first and the row after it, both at index 0, which leaves the row above its
    // line.
    if (line)
        m_listLayout->insertWidget(0, line);
    m_listLayout->insertWidget(0, row);
}

// Adds a package or brings its present row to the top. The hub's status decides the row's state,
// and the given state counts only where addedState finds none. Either way a package has one row at
// most.
void DownLoadManager::addContent(const StoreService::_AppBriefInfo &app, EmDownloadState state)
{
    if (!m_emptyPicture->isHidden() || !m_emptyLabel->isHidden())
        setEmptyStateVisible(false);
    const QString key = app.package_name;
    AppStatus status;
    hub()->findStatus(key, status);
    const int chosen = addedState(status.status, state);
    if (chosen < 0) {
        // No row for a package being removed; the empty state comes back if
        // nothing else shows.
        if (m_rows.isEmpty())
            setEmptyStateVisible(true);
        return;
    }
    const auto rowState = static_cast<EmDownloadState>(chosen);
    // Marks the package as in flight if the hub has it waiting, or if the hub's status is Normal
    // or above InstalledCantOpen and the caller asks for a waiting row. Other active states are
    // entered when onStatusChanged reports them.
    if (status.status == AppStatusCodes::Waiting
        || ((status.status == AppStatusCodes::Normal || status.status > AppStatusCodes::InstalledCantOpen)
            && state == DlWaiting))
        handleAppDownloading(key, false);

    const auto it = m_rowMap.find(key);
    // A present row keeps the record it has; changed records reach it through slot_AppDataChanged.
    if (it != m_rowMap.end()) {
        DownLoadManagerItem *row = it->item;
        row->setAppState(rowState);
        if (rowState == DlDownloadFailed || rowState == DlInstallFailed)
            row->setDownloadErrorMsg(status.message);
        it->state = rowState;
        it->status = status;
        moveToTop(row);
    } else {
        auto *row = new DownLoadManagerItem(app, m_content);
        connect(row, &DownLoadManagerItem::showChooseDialog, this, &DownLoadManager::onShowChooseDialog);
        connect(row, &DownLoadManagerItem::appItemUpdate, this, &DownLoadManager::addContent);
        if (rowState == DlInstalled || rowState == DlUpdateAvailable || rowState == DlInstalledNothingToOpen)
            row->setPackagesize(status.bytes);
        row->setAppState(rowState);
        if (rowState == DlDownloadFailed || rowState == DlInstallFailed)
            row->setDownloadErrorMsg(status.message);
        // Prepended here and inserted at layout index 0 below, so that the order of m_rows stays
        // the order on the screen.
        m_rows.prepend(row);
        m_rowMap.insert(key, Row{app, rowState, status, row});
        auto *line = new Rvk::Widget::DHorizontalLine(m_content);
        line->setFixedHeight(1);
        // Rounded up, so that 1.25 gives a width of 2 and a value between 0 and 1 still gives 1.
        line->setLineWidth(int(std::ceil(Utils::getScreenResolution())));
        setTextColour(line, inkColour(this, 0.1));
        m_listLayout->insertWidget(0, line);
        m_listLayout->insertWidget(0, row);
        m_lines.insert(row, line);
    }
    hideBottomSeparator();
    Q_EMIT appStateChanged();
}

// Takes a row out of the layout and out of all three containers. An unknown key removes nothing,
// but the empty state, the bottom line and the listeners are still brought up to date. The
// in-flight list is left alone; onRemoveSuccess sees to that.
void DownLoadManager::removeWidget(const QString &packageKey)
{
    const auto it = m_rowMap.find(packageKey);
    if (it != m_rowMap.end()) {
        DownLoadManagerItem *row = it->item;
        // The row lives on until the event loop deletes it; an update signal from it in that time
        // would otherwise bring the package back into the list.
        disconnect(row, &DownLoadManagerItem::appItemUpdate, this, &DownLoadManager::addContent);
        Rvk::Widget::DHorizontalLine *line = m_lines.take(row);
        m_listLayout->removeWidget(row);
        if (line) {
            m_listLayout->removeWidget(line);
            line->hide();
            line->deleteLater();
        }
        m_rows.removeOne(row);
        m_rowMap.erase(it);
        // Hidden at once because deleteLater() acts only from the event loop, which also lets this
        // method run from a signal of the row itself.
        row->hide();
        row->deleteLater();
    }
    if (m_rows.isEmpty())
        setEmptyStateVisible(true);
    else
        hideBottomSeparator();
    Q_EMIT appStateChanged();
}

void DownLoadManager::onRemoveSuccess(QString packageKey)
{
    removeWidget(packageKey);
    // Dropped without a signal of its own; appStateChanged makes slot_onAppChanged send
    // installStart or installOver from the rows that remain.
    m_inFlight.removeAll(packageKey);
    Q_EMIT appStateChanged();
}

// Keeps each key in the list once, however often it is reported, and tells listeners whether
// anything is still under way. The signal goes out on every call, not only on a change, so
// receivers must bear repeats.
void DownLoadManager::handleAppDownloading(QString packageKey, bool remove)
{
    if (remove)
        m_inFlight.removeAll(packageKey);
    else if (!m_inFlight.contains(packageKey))
        m_inFlight.append(packageKey);
    if (m_inFlight.isEmpty())
        Q_EMIT installOver();
    else
        Q_EMIT installStart();
}

// Derives the bar from all rows together. Pausing goes before starting: one downloading and one
// paused row give state 1, Pause All. A failed row beside installed ones gives 0, Resume All, and
// rows that are only installed or installing give 3.
void DownLoadManager::slot_onAppChanged()
{
    if (m_rowMap.isEmpty()) {
        setControlBtnState(2);
        Q_EMIT installOver();
        return;
    }
    bool inProgress = false;
    bool canPause = false;
    bool canStart = false;
    for (const Row &row : std::as_const(m_rowMap)) {
        inProgress = inProgress || getCanInstallStart(row.state);
        canPause = canPause || getCanPause(row.state);
        canStart = canStart || getCanStart(row.state);
    }
    if (inProgress)
        Q_EMIT installStart();
    else
        Q_EMIT installOver();
    setControlBtnState(canPause ? 1 : canStart ? 0 : 3);
}

// State 0 shows Resume All and Clear history, 1 shows Pause All and Clear history, 2 shows no
// button and 3 shows Clear history alone. Values outside this range are ignored.
void DownLoadManager::setControlBtnState(DownLoadManager::ControlBtnState state)
{
    // Every report asks again; the buttons change only when their state does.
    if (state == m_btnState || state < 0 || state > 3)
        return;
    m_btnState = state;
    m_startAllBtn->setVisible(state == 0);
    m_pauseAllBtn->setVisible(state == 1);
    m_clearBtn->setVisible(state == 0 || state == 1 || state == 3);
}

void DownLoadManager::slot_onPauseAllBtnClicked()
{
    if (!m_canClick)
        return;
    m_canClick = false;
    m_buttonTimer->start();
    QStringList keys;
    for (auto it = m_rowMap.cbegin(); it != m_rowMap.cend(); ++it) {
        if (getCanAllPause(it->state))
            keys.append(it.key());
    }
    // Only asks for the pause. The rows keep their states until the hub reports the packages as
    // paused.
    DbusSignalSender::instence()->emitPauseDownloadListSignal(keys);
}

void DownLoadManager::slot_onStartAllBtnClicked()
{
    if (!m_canClick)
        return;
    // The clicks wait for the gate's answer, which comes through the event loop.
    m_canClick = false;
    QList<StoreService::_AppBriefInfo> apps;
    // Walks from the bottom row up, so the packages that have been in the list longest go first:
    // rows shown as C, B, A are sent as A, B, C.
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it) {
        if (getCanStart((*it)->getCurDownloadState()))
            apps.append((*it)->appData());
    }
    // m_canClick stays false until this callback runs, so every outcome has to pass through it,
    // either freeing the buttons directly or starting the timer that does.
    InstallGate::run(this, InstallGate::batch(apps, InstallGate::Send::Install), [this](InstallGate::Outcome outcome) {
        // A refusal of the policy or for the client's own update leaves the
        // buttons usable at once; anything later keeps the 500 ms pause.
        if (outcome == InstallGate::Outcome::RefusedByPolicy || outcome == InstallGate::Outcome::ForcedUpdate)
            m_canClick = true;
        else
            m_buttonTimer->start();
    });
}

void DownLoadManager::clearAppInfo()
{
    QStringList keys;
    // Iterates over a copy, because removeWidget erases entries from m_rowMap during the loop. The
    // row pointers in the copy stay valid, since the rows are deleted only later from the event
    // loop.
    const QMap<QString, Row> rows = m_rowMap;
    for (const Row &row : rows) {
        if (row.state == DlInstalled || row.state == DlUpdateAvailable || row.state == DlInstalledNothingToOpen) {
            const QString key = row.item->appData().package_name;
            removeWidget(key);
            keys.append(key);
        }
    }
    // All removed keys go out in one signal, and none is sent when no row was finished.
    if (!keys.isEmpty())
        DbusSignalSender::instence()->emitDeleteDownloadCompleteListSignal(keys);
}

void DownLoadManager::onShowChooseDialog(const QString &packageKey)
{
    // Remembers which row asked, since the dialog's answer brings only a button index.
    m_pendingDeleteKey = packageKey;
    Q_EMIT showChooseDeleteDialog();
}

void DownLoadManager::slot_chooseDeleteDialoButtonClicked(int index, const QString &text)
{
    Q_UNUSED(text)
    if (m_pendingDeleteKey.isEmpty())
        return;
    // Looked up again by key, because the row may have been removed while the dialog was open.
    const auto it = m_rowMap.find(m_pendingDeleteKey);
    if (it != m_rowMap.end())
        it->item->mesDialogCallBack(index);
}

void DownLoadManager::slot_AppDataChanged(const StoreService::_AppBriefInfo &app)
{
    const auto it = m_rowMap.find(app.package_name);
    if (it != m_rowMap.end())
        it->item->setAppData(app);
}

void DownLoadManager::updateDlMgrItemVerInfo(QString packageKey, QString version)
{
    for (DownLoadManagerItem *row : std::as_const(m_rows))
        row->updateVerInfo(packageKey, version);
}

// Searches the rows' own records, which are the current ones. Without a match the result holds
// nothing but the package name, so a caller that must tell the two cases apart has to ask
// hasDownloadRow.
StoreService::_AppBriefInfo DownLoadManager::getAppInfo(const QString &packageKey) const
{
    for (DownLoadManagerItem *row : m_rows) {
        const StoreService::_AppBriefInfo app = row->appData();
        if (app.package_name == packageKey)
            return app;
    }
    StoreService::_AppBriefInfo app;
    app.package_name = packageKey;
    return app;
}

QMap<QString, DownLoadManager::Row> DownLoadManager::getMapAppItem() const
{
    // The map's records date from when the rows were added; later changes go to the row widgets
    // only. The copy is therefore filled from the widgets before it is returned.
    QMap<QString, Row> rows = m_rowMap;
    for (Row &row : rows)
        row.app = row.item->appData();
    return rows;
}

bool DownLoadManager::hasDownloadRow(const QString &key) const
{
    return m_rowMap.contains(key);
}

StoreService::_AppBriefInfo DownLoadManager::downloadRowRecord(const QString &key) const
{
    return getAppInfo(key);
}

void DownLoadManager::hideThis()
{
    hide();
}

bool DownLoadManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // The event comes both when the dialog gains and when it loses activation, so the active
        // window is compared; the list closes only when it is no longer the active one.
        if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() != this)
            hide();
        else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            applyColours();
    }
    return Rvk::Widget::DAbstractDialog::eventFilter(watched, event);
}
