/*
 * Draws one row of the download list and turns its clicks into requests. A status report enters
 * through setAppState, which stores the state and has showState choose the widgets and text;
 * handleHoverBtnDisplay then swaps the action icons as the pointer comes and goes. setValue moves
 * the bar and samples the speed that the next downloading report prints. Play, restart and update
 * go through the install gate, pause and delete straight to the signal sender; no click changes
 * the row's state, which waits for the next setAppState. Deleting takes two steps, with the
 * dialog's answer coming back through mesDialogCallBack.
 */
#include "mainwindow/downloadmanageritem.h"

#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/clicklabel.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "controls/tiplabels.h"
#include "dbus/dbussignalsender.h"
#include "dbus/packagedesktop.h"
#include "display/utils_display.h"
#include "mainwindow/downloadmanager.h"
#include "process/installgate.h"

#include <rvk/widget/dprogressbar.h>
#include <rvk/widget/dspinner.h>

#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 24;

QPixmap inkIcon(const QWidget *widget, const char *path)
{
    return Utils::renderRecolouredSVG(QString::fromLatin1(path), QSize(kIconSize, kIconSize),
                                      inkColour(widget->window(), 0.7));
}

void setTextColour(QWidget *label, const QColor &colour)
{
    QPalette palette = label->palette();
    // All three groups are set, or the text would fall back to its default colour when the window
    // is inactive or the label disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    label->setPalette(palette);
}

ControlLabel *makeIcon(QWidget *parent)
{
    auto *icon = new ControlLabel(parent);
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

// Milliseconds from a monotonic timer, which changes to the system time do not disturb. It starts
// at the first call and all rows share it, so only differences between two readings mean anything.
qint64 steadyMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

DownLoadManagerItem::DownLoadManagerItem(const StoreService::_AppBriefInfo &app, QWidget *parent)
    : QWidget(parent)
    , m_clock(steadyMs)
{
    // Must come before initUi, which reads the icon address and the name from the record.
    setAppData(app);
    initUi();
    setFixedSize(285, 71);
}

DownLoadManagerItem::~DownLoadManagerItem()
{
    // The children report leaving as they are hidden, after this part of the row is gone.
    m_built = false;
    // A hover signal sent while the label is being destroyed would otherwise call a slot of a row
    // that is already partly gone.
    disconnect(m_statusLabel, nullptr, this, nullptr);
    m_statusTip->deleteLater();
}

void DownLoadManagerItem::initUi()
{
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(20, 0, 20, 0);
    m_mainLayout->setSpacing(0);

    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    m_icon->setImage(m_appData.icon_url, QSize(40, 40));
    m_mainLayout->addWidget(m_icon);
    m_mainLayout->addSpacing(8);

    auto *middle = new QVBoxLayout;
    middle->setAlignment(Qt::AlignTop);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addSpacing(15);
    m_nameLabel = new ApplicationTextLabel(this);
    QFont nameFont = m_nameLabel->font();
    nameFont.setPixelSize(13);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setFixedWidth(128);
    m_nameLabel->setText(m_appData.name);
    middle->addWidget(m_nameLabel);
    middle->addSpacing(4);

    auto *statusLine = new QHBoxLayout;
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(0);
    m_statusLabel = new ApplicationTextLabel(this);
    QFont statusFont = m_statusLabel->font();
    statusFont.setPixelSize(12);
    m_statusLabel->setFont(statusFont);
    statusLine->addWidget(m_statusLabel);
    m_errorMark = new ToolTipTextLabel(this);
    m_errorMark->setFixedSize(16, 16);
    m_errorMark->setPixmap(Utils::renderSVG(QStringLiteral(":/images/warning_icon.svg"), QSize(16, 16)));
    m_errorMark->hide();
    statusLine->addWidget(m_errorMark);
    statusLine->addStretch();
    middle->addLayout(statusLine);
    middle->addSpacing(2);

    m_progressBar = new Rvk::Widget::DProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setOrientation(Qt::Horizontal);
    m_progressBar->setFixedSize(113, 4);
    middle->addWidget(m_progressBar);
    m_mainLayout->addLayout(middle);
    m_mainLayout->addSpacing(16);
    m_mainLayout->addStretch();

    // Created without a parent, so it is a window of its own and is not clipped to the row. That
    // also means Qt does not delete it with the row; the destructor does.
    m_statusTip = new AppTipLabel(QString(), nullptr);
    m_statusTip->hide();

    auto *actions = new QWidget(this);
    actions->setFixedWidth(60);
    auto *actionLayout = new QHBoxLayout(actions);
    actionLayout->setSpacing(8);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->addStretch();
    m_updateButton = new CustomPushButton(tr("Update"), actions);
    m_openButton = new CustomPushButton(tr("Open"), actions);
    // Both text buttons start hidden and appear when showState finds a state that needs them. They
    // take no keyboard focus, so a click leaves the focus where it was.
    for (CustomPushButton *button : {m_updateButton, m_openButton}) {
        QFont font = button->font();
        font.setPixelSize(12);
        button->setFont(font);
        button->setFixedSize(56, 24);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    m_playIcon = makeIcon(actions);
    m_pauseIcon = makeIcon(actions);
    m_restartIcon = makeIcon(actions);
    m_restartIcon->setPixmap(Utils::renderSVG(QStringLiteral(":/images/refresh.svg"), QSize(kIconSize, kIconSize)));
    m_spinner = new Rvk::Widget::DSpinner(actions);
    m_spinner->setFixedSize(kIconSize, kIconSize);
    m_deleteIcon = makeIcon(actions);
    actionLayout->addWidget(m_updateButton);
    actionLayout->addWidget(m_openButton);
    actionLayout->addWidget(m_playIcon);
    actionLayout->addWidget(m_pauseIcon);
    actionLayout->addWidget(m_restartIcon);
    actionLayout->addWidget(m_spinner);
    actionLayout->addWidget(m_deleteIcon);
    actionLayout->addStretch();
    m_mainLayout->addWidget(actions, 2);
    applyColours();
    // Set once every widget that event() may touch exists; any earlier, an event would reach
    // pointers not yet assigned.
    m_built = true;

    connect(m_updateButton, &QPushButton::clicked, this, &DownLoadManagerItem::updateApp);
    connect(m_openButton, &QPushButton::clicked, this, &DownLoadManagerItem::openApp);
    connect(m_pauseIcon, &ControlLabel::clicked, this, &DownLoadManagerItem::clickedPauseSlot);
    connect(m_playIcon, &ControlLabel::clicked, this, [this]() { clickedPlaySlot(true); });
    connect(m_deleteIcon, &ControlLabel::clicked, this, &DownLoadManagerItem::clickedDeleteSlot);
    connect(m_restartIcon, &ControlLabel::clicked, this, &DownLoadManagerItem::clickRestartSlot);
    connect(m_statusLabel, &ApplicationTextLabel::hovered, this, &DownLoadManagerItem::onDownloadStatusLabelHovered);
}

// The glyphs and faint texts follow the ink of the list's window, light or
// dark: the list's viewport, which holds the rows, is transparent.
void DownLoadManagerItem::applyColours()
{
    setTextColour(m_nameLabel, inkColour(window(), 0.85));
    setTextColour(m_statusLabel, inkColour(window(), 0.45));
    m_pauseIcon->setPixmap(inkIcon(this, ":/icons/download-pause.svg"));
    m_playIcon->setPixmap(inkIcon(this, ":/icons/download-play.svg"));
    m_deleteIcon->setPixmap(inkIcon(this, ":/icons/download-delete.svg"));
}

// Takes a new state for the row, also when it equals the current one. Callers set the error
// message first, because the warning mark is decided here.
void DownLoadManagerItem::setAppState(EmDownloadState state)
{
    QMutexLocker locker(&m_mutex);
    m_state = state;
    // States in which no bytes arrive clear the speed samples, so the next download does not show
    // the previous speed. Downloading is left out because it is reported again and again while
    // bytes arrive, and clearing each time could keep the speed at 0.
    switch (state) {
    case DlWaiting:
    case DlPaused:
    case DlDownloadFailed:
    case DlInstallFailed:
    case DlInstalled:
    case DlUpdateAvailable:
        m_sampleCounter = 0;
        m_lastBytes = 0;
        m_speed = 0;
        m_lastSampleMs = m_clock();
        break;
    default:
        break;
    }
    // Runs with the lock held; showState and the hover code read m_state without taking the lock
    // themselves.
    showState();
    // While downloading, an open tip may stay, since showState keeps its text current; every other
    // state closes it. Waiting and downloading also apply the hover rule at once, so a pointer
    // already resting on the row gets the right icons.
    if (state == DlWaiting) {
        m_statusTip->hide();
        handleHoverBtnDisplay();
    } else if (state == DlDownloading) {
        handleHoverBtnDisplay();
    } else {
        onDownloadStatusLabelHovered(false);
    }
}

// The widgets and the status text of the stored state.
void DownLoadManagerItem::showState()
{
    const EmDownloadState state = m_state;
    // This state has its own set of widgets and returns early, past the general rules below.
    if (state == DlInstalledNothingToOpen) {
        m_progressBar->hide();
        onCantOpenStatus();
        m_shownState = state;
        return;
    }
    const bool failed = state == DlDownloadFailed || state == DlInstallFailed;
    m_progressBar->setVisible(state == DlDownloading || state == DlPaused || state == DlInstalling);
    // Once a state shows, the hover rule governs these: a report of the same
    // state leaves them as the pointer set them, or every report would show
    // and hide them again and lay the row out twice.
    if (state != m_shownState) {
        m_pauseIcon->setVisible(state == DlInstalling);
        m_playIcon->setVisible(state == DlPaused);
        m_deleteIcon->setVisible(state == DlPaused || state == DlInstalling || failed);
        m_spinner->setVisible(state == DlWaiting);
        m_shownState = state;
    }
    // An installation in progress cannot be paused or deleted from the row: the two icons can be
    // seen but take no clicks.
    m_pauseIcon->setEnabled(state != DlInstalling);
    m_deleteIcon->setEnabled(state != DlInstalling);
    m_restartIcon->setVisible(failed);
    if (state == DlWaiting)
        m_spinner->start();
    else
        m_spinner->stop();
    // A failed download shows the mark whatever its message is; a failed installation needs one
    // that is not blank, as there would be nothing to read in the tip.
    m_errorMark->setVisible(state == DlDownloadFailed
                            || (state == DlInstallFailed && !m_errorMessage.trimmed().isEmpty()));
    // onCantOpenStatus relabels and disables this button, so both are put back in case the row was
    // in that state before.
    m_openButton->setText(tr("Open"));
    m_openButton->setEnabled(true);
    m_openButton->setVisible(state == DlInstalled);
    m_updateButton->setVisible(state == DlUpdateAvailable);

    switch (state) {
    case DlWaiting:
        m_statusLabel->setText(tr("Waiting..."));
        break;
    case DlDownloading:
        // The speed is the last one setValue worked out, so it changes at most once in five of its
        // calls.
        m_statusLabel->setText(tr("Downloading %1/s").arg(Utils::transBSize(m_speed)));
        if (m_statusTip->text() != m_statusLabel->text())
            m_statusTip->setText(m_statusLabel->text());
        break;
    case DlPaused:
        m_statusLabel->setText(tr("Paused"));
        break;
    case DlDownloadFailed:
        m_statusLabel->setText(tr("Download failed"));
        break;
    case DlInstalling:
        m_statusLabel->setText(tr("Installing..."));
        break;
    case DlInstallFailed:
        m_statusLabel->setText(tr("Installation failed"));
        break;
    case DlInstalled:
        m_statusLabel->setText(sizeText(true));
        break;
    case DlUpdateAvailable:
        m_statusLabel->setText(sizeText(false));
        break;
    default:
        break;
    }
}

// An installed row passes true, so a size of 0 reads "Unknown"; a row with an update passes false
// and shows the 0 as a formatted size.
QString DownLoadManagerItem::sizeText(bool unknownBelowOne) const
{
    if (unknownBelowOne && m_installedSizeKb < 1)
        return tr("Unknown");
    return Utils::transSize(m_installedSizeKb);
}

// Here the open button is only a label: it reads "Installed" and cannot be clicked. Nothing brings
// the icons back on hover, since handleHoverBtnDisplay leaves this state alone.
void DownLoadManagerItem::onCantOpenStatus()
{
    m_pauseIcon->hide();
    m_playIcon->hide();
    m_deleteIcon->hide();
    m_updateButton->hide();
    m_errorMark->hide();
    m_openButton->setText(tr("Installed"));
    m_openButton->setEnabled(false);
    m_openButton->show();
    m_restartIcon->hide();
    m_spinner->hide();
    m_spinner->stop();
    m_statusLabel->setText(sizeText(true));
}

// Shows the icons that depend on the pointer: a waiting row trades its spinner for delete, a
// running one reveals pause and delete, a paused one play and delete. event() calls this for every
// event once the row is built; that does not loop, because Qt does nothing when setVisible repeats
// the current value.
void DownLoadManagerItem::handleHoverBtnDisplay()
{
    switch (m_state) {
    case DlWaiting:
        m_deleteIcon->setVisible(m_hovered);
        m_spinner->setVisible(!m_hovered);
        break;
    case DlDownloading:
    case DlInstalling:
        m_pauseIcon->setVisible(m_hovered);
        m_deleteIcon->setVisible(m_hovered);
        break;
    case DlPaused:
        m_playIcon->setVisible(m_hovered);
        m_deleteIcon->setVisible(m_hovered);
        break;
    default:
        return;
    }
    if (!m_hovered && m_statusTip->isVisible())
        m_statusTip->hide();
}

// Sets the hover without a real pointer. It lasts until the next event that finds the pointer
// outside the row.
void DownLoadManagerItem::setHovered(bool hovered)
{
    m_hovered = hovered;
    handleHoverBtnDisplay();
}

bool DownLoadManagerItem::event(QEvent *event)
{
    // The pointer's real position is checked at each event, so the hover ends even if no Leave
    // arrives. Being inside is not enough to start it; that takes an Enter event.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        m_hovered = false;
    else if (event->type() == QEvent::Enter)
        m_hovered = true;
    else if (event->type() == QEvent::Leave)
        m_hovered = false;
    // Children send events while the row is still being built.
    if (m_built) {
        // applyColours changes the palettes of the labels and not of the row itself, so it does
        // not bring another palette event back here.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            applyColours();
        handleHoverBtnDisplay();
    }
    return QWidget::event(event);
}

// Qt's default handler ignores the event, which passes it on to the parent. This empty one leaves
// it accepted, so moves over the row stop here.
void DownLoadManagerItem::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void DownLoadManagerItem::setValue(int progress, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    // Four calls just count and the fifth takes a sample, which smooths the speed. If 2,000,000
    // more bytes came in 2000 ms, the result is 1,000,000 bytes per second. Multiplying before
    // dividing keeps slow rates: 500 bytes in 2000 ms gives 250, not 0.
    if (m_sampleCounter == 4) {
        m_sampleCounter = 0;
        const qint64 now = m_clock();
        const qint64 elapsedMs = now - m_lastSampleMs;
        // Bytes per second over the time the five calls took.
        if (bytes >= m_lastBytes && elapsedMs > 0)
            m_speed = (bytes - m_lastBytes) * 1000 / elapsedMs;
        // The baseline moves even when the byte count fell or no time passed. The old speed then
        // stays on show and the next sample measures from here.
        m_lastBytes = bytes;
        m_lastSampleMs = now;
    } else {
        ++m_sampleCounter;
    }
    // The bar follows every call, whether or not a sample was taken.
    m_progressBar->setValue(progress);
}

qint64 DownLoadManagerItem::speed() const
{
    return m_speed;
}

void DownLoadManagerItem::setClock(Clock clock)
{
    // An empty clock restores the default one, so m_clock can be called without a check.
    m_clock = clock ? std::move(clock) : Clock(steadyMs);
    // A time read from the previous clock cannot be compared with the new one, so the baseline is
    // read again.
    m_lastSampleMs = m_clock();
}

void DownLoadManagerItem::setPackagesize(qint64 size)
{
    // A negative size is ignored and the last one kept; 0 is accepted and shows as "Unknown" on an
    // installed row.
    if (size < 0)
        return;
    m_installedSizeKb = size;
    // Other states use this line for their own text. A row with an update picks the new size up at
    // its next showState.
    if (m_state == DlInstalled || m_state == DlInstalledNothingToOpen)
        m_statusLabel->setText(sizeText(true));
}

qint64 DownLoadManagerItem::packageSize() const
{
    return m_installedSizeKb;
}

// Changes the text and the tip but not whether the mark shows; that is decided at the next
// setAppState, so this has to come before it.
void DownLoadManagerItem::setDownloadErrorMsg(const QString &message)
{
    m_errorMessage = message;
    m_errorMark->setToolTipText(message);
}

// Replaces the record that later clicks send. The name and icon on show stay as initUi set them.
void DownLoadManagerItem::setAppData(const StoreService::_AppBriefInfo &app)
{
    m_appData = app;
}

StoreService::_AppBriefInfo DownLoadManagerItem::appData() const
{
    return m_appData;
}

// A key that is not this row's is ignored. The new version goes out with the next request the row
// makes.
void DownLoadManagerItem::updateVerInfo(QString packageKey, QString version)
{
    if (m_appData.package_name == packageKey)
        m_appData.package_version = version;
}

EmDownloadState DownLoadManagerItem::getAppState() const
{
    return m_state;
}

EmDownloadState DownLoadManagerItem::getCurDownloadState() const
{
    return m_state;
}

void DownLoadManagerItem::onDownloadStatusLabelHovered(bool isHovered)
{
    if (!isHovered || m_statusTip->isVisible()) {
        m_statusTip->hide();
        return;
    }
    // Equal texts mean the label shows everything, so a tip would add nothing.
    if (m_statusLabel->elidedText() == m_statusLabel->text()) {
        m_statusTip->hide();
        return;
    }
    // Measured only when it shows: every report of an installing row passes here.
    m_statusTip->setFixedWidth(m_statusTip->sizeHint().width());
    // Global coordinates, because the tip is a separate window: 5 pixels below the label and 1 to
    // the right.
    const QPoint at = m_statusLabel->mapToGlobal(QPoint(0, m_statusLabel->height() + 5)) + QPoint(1, 0);
    m_statusTip->show(at);
}

void DownLoadManagerItem::clickedPauseSlot()
{
    DbusSignalSender::instence()->emitPauseDownloadSignal(m_appData.package_name);
}

void DownLoadManagerItem::clickedPlaySlot(bool needCheckAllowInstall)
{
    InstallGate::Request request = InstallGate::one(m_appData, InstallGate::Send::Install);
    // Decides whether the gate runs its checks before sending. Both callers here, the play icon
    // and a declined deletion, ask for them.
    request.runChecks = needCheckAllowInstall;
    InstallGate::run(this, std::move(request));
}

void DownLoadManagerItem::clickRestartSlot()
{
    InstallGate::run(this, InstallGate::one(m_appData, InstallGate::Send::Recovery));
}

void DownLoadManagerItem::updateApp()
{
    InstallGate::Request request = InstallGate::one(m_appData, InstallGate::Send::Upgrade);
    request.submitRecord = false;
    InstallGate::run(this, std::move(request));
}

void DownLoadManagerItem::clickedDeleteSlot()
{
    // Recorded before the signal is sent, since the state may be another one by the time the user
    // answers. A waiting or downloading row is to go on if the deletion is declined; a paused or
    // failed one stays as it is.
    m_resumeMark = m_state == DlWaiting || m_state == DlDownloading;
    DbusSignalSender::instence()->emitPrepareToDeletePackageSignal(m_appData.package_name);
    Q_EMIT showChooseDialog(m_appData.package_name);
}

// Takes the answer to the delete dialog: 1 deletes, and any other index counts as declining, which
// restarts a download that was active when delete was clicked.
void DownLoadManagerItem::mesDialogCallBack(int index)
{
    const bool resume = m_resumeMark;
    // Cleared before acting, so one click on delete can resume the download at most once.
    m_resumeMark = false;
    if (index == 1)
        deleteDownload();
    else if (resume)
        clickedPlaySlot(true);
}

// Sends the cancel request and nothing more; the row itself is not removed here.
void DownLoadManagerItem::deleteDownload()
{
    DbusSignalSender::instence()->emitCancelInstalSignal(m_appData.package_name);
}

void DownLoadManagerItem::openApp()
{
    // The list is closed first, so it does not stay open over the application being started.
    DownLoadManager::getInstance(nullptr)->hideThis();
    // The search answers through the callback; an empty file name means nothing launchable was
    // found, and nothing is started.
    PackageDesktop::findLaunchable(m_appData.package_name, this, [](const QString &file) {
        if (!file.isEmpty())
            Utils::openApplication(file);
    });
}
