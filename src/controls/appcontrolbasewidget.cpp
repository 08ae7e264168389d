/*
 * Holds one application's record, shows that package's status on the action control at its right,
 * and turns clicks there into install, open and removal requests. Setting a record registers the
 * entry with the status hub under the package name, and its status is looked up by the same name.
 * A status is shown through setStatus(), which picks one handler for it; the handlers treat the
 * installed-apps page differently from the other pages. Installs and removals run through
 * asynchronous steps, during which the control is disabled. As an entry can be given another
 * record in the meantime, these steps compare package names before they act.
 */
#include "controls/appcontrolbasewidget.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/rightcontrolwidget.h"
#include "controls/touchclickfilter.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/packagedesktop.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "dbus/utils_daemonlink.h"
#include "process/installgate.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kHookCancelledByUser = 101;
constexpr int kHookAlreadyRunning = 103;

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

AppControlBaseWidget::DetailPageOpener &detailPageOpener()
{
    // Built at the first use and shared by all entries, so it does not depend on the order in
    // which static objects are initialised.
    static AppControlBaseWidget::DetailPageOpener opener;
    return opener;
}

// Hooks run here, not on the global pool: the application never waits for
// this pool when it quits, so a hook still running cannot hold up the exit.
QThreadPool *hookPool()
{
    // Never deleted, on purpose: the destructor of a QThreadPool waits for its running tasks, so a
    // plain static object would bring back the wait at exit.
    static QThreadPool *pool = new QThreadPool;
    return pool;
}

// The states in which no transfer, removal or failure is on display, so that an update offer may
// take their place.
bool isIdleOrInstalled(int status)
{
    return status == AppStatusCodes::Normal || status == AppStatusCodes::Installed
        || status == AppStatusCodes::InstalledCantOpen;
}

struct HookOutcome
{
    Utils::PreUninstallResult result = Utils::PreUninstallResult::NoHook;
    // Matches neither of the two codes that keep the package, so without an exit code the removal
    // goes ahead.
    int exitCode = -1;
};

} // namespace

AppControlBaseWidget::AppControlBaseWidget(ButtonTypes buttonType, QFlags<Qt::AlignmentFlag> alignment,
                                           PageKind pageKind, QWidget *parent)
    : AppApplicationItem(parent)
    , m_rightControl(new RightControlWidget(buttonType, alignment, pageKind, this))
    , m_pageKind(pageKind)
{
    // Comes before any signal is emitted: a queued connection, like the one to onInstallApp below,
    // copies its arguments through the meta-type system and needs their types registered.
    registerMetaTypes();
    DbusSignalSender::instence();
    connect(this, &AppControlBaseWidget::itemClicked, this, &AppControlBaseWidget::onItemClicked);
    // Queued, so the slot runs from the receiver's event loop after the click that emitted the
    // signal has been handled.
    connect(this, &AppControlBaseWidget::sigInstallApp, DbusMessageManager::instence(),
            &DbusMessageManager::onInstallApp, Qt::QueuedConnection);
    connect(m_rightControl, &RightControlWidget::widgetClicked, this,
            &AppControlBaseWidget::onRightControlWidgetClicked);
    connect(m_rightControl, &RightControlWidget::buttonClicked, this, &AppControlBaseWidget::onRightButtonClicked);
    connect(m_rightControl, &RightControlWidget::changeDownLoadStatus, this,
            &AppControlBaseWidget::onChangeDownLoadStatus);
    connect(m_rightControl, &RightControlWidget::sigIgnoreUpdateActionTriggered, this,
            &AppControlBaseWidget::sigIgnoreUpdateActionTriggered);
    new TouchClickFilter(this);
}

AppControlBaseWidget::AppControlBaseWidget(QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignRight | Qt::AlignVCenter, StorePageKind, parent)
{
}

AppControlBaseWidget::~AppControlBaseWidget()
{
    // The hub was handed a plain pointer to this entry, which must not stay there once the entry
    // is gone.
    unregister();
}

void AppControlBaseWidget::registerMetaTypes()
{
    // Every entry comes here, a page makes dozens: registering once will do.
    static const bool registered = [] {
        AppStatus::registerMetaTypes();
        StoreService::registerMetaTypes();
        return true;
    }();
    Q_UNUSED(registered);
}

void AppControlBaseWidget::setDetailPageOpener(DetailPageOpener opener)
{
    // One opener serves all entries and a later call replaces it; with an empty function, item
    // clicks open nothing.
    detailPageOpener() = std::move(opener);
}

bool AppControlBaseWidget::isHiddenPath(const QString &path)
{
    return Utils::isHiddenPath(path);
}

void AppControlBaseWidget::setBottomLineState(BottomState state)
{
    AppApplicationItem::setBottomLineState(state);
    // The line widget may be absent; then only the base class's state changes.
    if (m_bottomLine)
        m_bottomLine->setVisible(state == Line);
}

// ---- Records and registration ----

void AppControlBaseWidget::copyRecord(const Record &app)
{
    setAccessibleDescription(app.package_name);
    // Two fields outlast a record that does not carry them: an empty copywriting and an
    // enable_mul_select of -1 count as not given. The held values must be saved here, before the
    // assignment overwrites them.
    const QString copywriting = m_appData.copywriting;
    const int mulSelect = m_appData.enable_mul_select;
    m_appData = app;
    if (app.copywriting.isEmpty())
        m_appData.copywriting = copywriting;
    if (app.enable_mul_select == -1)
        m_appData.enable_mul_select = mulSelect;
    Q_EMIT sig_AppInfoChanged();
    // The channel is looked up in the local store by package name, whatever channelId the incoming
    // record had.
    m_appData.channelId = store()->getLocalPackageChannelMapValue(m_appData.package_name);
}

// An entry is registered under one key at a time, and never under the empty
// key, which the hub cannot unregister.
void AppControlBaseWidget::registerUnder(const QString &key)
{
    // A refresh of the same package comes through here too and must not add the entry a second
    // time.
    if (m_registered && m_registeredKey == key)
        return;
    // The old key goes first, or the entry would stay listed for a package it no longer shows.
    unregister();
    if (key.isEmpty())
        return;
    if (DbusSignalReceiverSig *receiver = hub()) {
        receiver->addItem(key, this);
        // Noted only once the entry has been added. Without a hub the entry counts as
        // unregistered, and the next call tries again.
        m_registeredKey = key;
        m_registered = true;
    }
}

void AppControlBaseWidget::unregister()
{
    // Makes a second call harmless, such as the destructor's after an earlier one. The removal
    // below goes by m_registeredKey and not by the record's package name, which copyRecord() has
    // already changed when setAppData() switches packages.
    if (!m_registered)
        return;
    // The hub may be gone already when entries die at quit.
    if (DbusSignalReceiverSig *receiver = CSingleton<DbusSignalReceiverSig>::existingInstance())
        receiver->removeItem(m_registeredKey, this);
    m_registered = false;
    m_registeredKey.clear();
}

void AppControlBaseWidget::setAppData(const StoreService::_AppBriefInfo &app)
{
    // Has to be first: the key, the status lookup and the button decision below all read
    // m_appData.
    copyRecord(app);
    const QString key = m_appData.package_name;
    registerUnder(key);
    const AppStatus current = GetCurrentStatus();
    // The update and installed-apps pages skip this early display; SetCurrentStatus() below shows
    // the status on all but the installed-apps page.
    if (m_pageKind == StorePageKind || m_pageKind == DetailPageKind)
        setStatus(current);
    // True permits an update offer from here; updateAppDataNotify() passes false and gets only the
    // plain button choice.
    decideButton(current, true);
    SetCurrentStatus();
    update();
}

void AppControlBaseWidget::updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status)
{
    // Nothing is copied or redrawn for a repeated notice. The record and all four status fields
    // must match, so a change of progress alone still gets through.
    if (m_appData == info && m_status.status == status.status && m_status.progress == status.progress
        && m_status.bytes == status.bytes && m_status.message == status.message)
        return;
    copyRecord(info);
    // An update offer replaces only the display of an idle or installed package.
    if (status.status == UpdateAvailable && !isIdleOrInstalled(m_status.status))
        return;
    if (m_pageKind == StorePageKind || m_pageKind == DetailPageKind)
        setStatus(status);
    const bool installed = store()->getLocalPackageVersionMap().contains(m_appData.package_name);
    if (m_pageKind == InstalledAppsPageKind && installed)
        return;
    decideButton(status, false);
    // Shown again after decideButton(), so that the handler for the status has the last word. For
    // a package still downloading, decideButton() picks the install button and this call puts the
    // progress ring back.
    if (m_pageKind != InstalledAppsPageKind)
        setStatus(status);
    updateWithStastus(Status(status.status));
}

void AppControlBaseWidget::update()
{
    // Only schedules a repaint. A subclass that shows parts of the record overrides this to
    // rewrite them, as AppBigRecommendItemWidget does.
    QWidget::update();
}

void AppControlBaseWidget::updateWithStastus(const Status &)
{
    // The status is not used here. As update() is virtual, a subclass's version runs and refreshes
    // its texts and icon.
    update();
}

void AppControlBaseWidget::SetCurrentStatus()
{
    const QString key = m_appData.package_name;
    // Asked from the hub again instead of taken from m_status, which the installed-apps page does
    // not set here.
    const AppStatus current = GetCurrentStatus();
    if (m_pageKind != InstalledAppsPageKind)
        setStatus(current);
    if (DbusSignalReceiverSig *receiver = hub())
        receiver->updateItemData(key, m_appData, this, current);
}

AppControlBaseWidget::AppStatus AppControlBaseWidget::GetCurrentStatus() const
{
    // Stays at its default values when there is no hub to ask.
    AppStatus current;
    if (DbusSignalReceiverSig *receiver = hub())
        receiver->findStatus(m_appData.package_name, current);
    return current;
}

StoreService::_AppBriefInfo AppControlBaseWidget::appData() const
{
    return m_appData;
}

PageKind AppControlBaseWidget::pageKind() const
{
    return m_pageKind;
}

// ---- The button of an installed or missing package ----

void AppControlBaseWidget::decideButton(const AppStatus &status, bool touchStore)
{
    const QString key = m_appData.package_name;
    DBussMessageStorer *storer = store();
    const QMap<QString, QString> versions = storer->getLocalPackageVersionMap();
    // A package missing from the local version map is not installed, so it gets the install button
    // and no version is compared.
    if (!versions.contains(key)) {
        setButtonType(InstallButton);
        m_rightControl->setProgressBarType(RingProgressBar::DownloadType);
        return;
    }
    if (status.status == Installed || status.status == InstalledCantOpen)
        setButtonType(OpenButton);
    const QString channel = storer->getLocalPackageChannelMap().value(key);
    // If the package was installed from a channel that the record also lists, that channel's
    // version is the one to compare. With 2.0 installed, 2.1 in the channel and 3.0 as
    // package_version, 2.1 is offered.
    const bool channelCase = !channel.isEmpty() && m_appData.channelPkgMap.contains(channel);
    const QString offered = channelCase ? m_appData.channelPkgMap.value(channel).pkgVer : m_appData.package_version;
    // Only a strictly newer version goes on to an offer; an equal one compares as 0 and stops
    // here. A package that is busy or has failed is left alone, whatever its version.
    if (!touchStore || !isIdleOrInstalled(status.status) || Utils::compareVersion(offered, versions.value(key)) <= 0)
        return;
    // The policy is asked without waiting; the offer applies only if the
    // entry still shows the same package, idle or installed, by then.
    const Record asked = m_appData;
    // The answer works with copies taken now, while m_appData and m_status are read afresh when it
    // arrives; a download begun in between therefore cancels the offer.
    Utils::checkHierarchicalControlAllowInstall(this, false, [this, asked, offered, channelCase, channel](bool allowed) {
        if (!allowed || m_appData.package_name != asked.package_name || !isIdleOrInstalled(m_status.status))
            return;
        offerUpdate(offered, channelCase, channel);
    });
}

void AppControlBaseWidget::offerUpdate(const QString &offered, bool channelCase, const QString &channel)
{
    const QString key = m_appData.package_name;
    setButtonType(UpdateButton);
    m_rightControl->setProgressBarType(RingProgressBar::DownloadType);
    DBussMessageStorer *storer = store();
    // For a package not on the shelf map, value() gives a default record, whose version is empty.
    const Record shelf = storer->getOnTheShelvesAppMap().value(key);
    const QString shelfVersion =
        channelCase ? shelf.channelPkgMap.value(channel).pkgVer : shelf.package_version;
    // The stored record is replaced only by a newer version, so an entry with older data cannot
    // set it back. Both sides use the same source, the channel's version or the main one, to keep
    // the comparison fair.
    if (Utils::compareVersion(offered, shelfVersion) > 0) {
        storer->addOnTheShelvesAppMapItem(key, m_appData);
        DbusSignalSender::instence()->updateLocalOnTheShelfAppDb(QStringList{key}, true);
    }
    // A record already waiting in the updatable map is kept as it is.
    if (!storer->getUpdatableAppMap().contains(key))
        storer->addUpdateableAppMapItem(key, m_appData);
}

// ---- Showing a status ----

void AppControlBaseWidget::setStatus(AppStatus status)
{
    // Kept even when showStatus() has no case for the value, so status() reports the last one
    // given.
    m_status = status;
    showStatus(m_status);
}

int AppControlBaseWidget::status() const
{
    return m_status.status;
}

AppStatus AppControlBaseWidget::appStatus() const
{
    return m_status;
}

void AppControlBaseWidget::showStatus(const AppStatus &status)
{
    // Installing goes to onDownloadFinishStatus(), which shows the ring with its install type. A
    // value without a case leaves the display as it was.
    switch (status.status) {
    case Normal:
        onNormalStatus();
        break;
    case Waiting:
        onWaitingStatus(status.progress);
        break;
    case WaitingForRemoval:
        onWaitForRemove();
        break;
    case Downloading:
        onDownloadingStatus(status.progress);
        break;
    case Removing:
        onRemoveIngStatus();
        break;
    case DownloadFailed:
        onDownloadErrorStatus(status.message);
        break;
    case InstallFailed:
        onInstallErrorStatus(status.message);
        break;
    case RemoveFailed:
        onRemoveErrorStatus();
        break;
    case Installing:
        onDownloadFinishStatus(status.progress);
        break;
    case Installed:
        onInstallFinish();
        break;
    case Removed:
        onRemoveFinish();
        break;
    case Paused:
        onPauseStatus(status.progress);
        break;
    case UpdateAvailable:
        onUpdateStatus();
        break;
    case InstalledCantOpen:
        onInstallCantOpenStatus();
        break;
    default:
        break;
    }
}

// What an installed package shows on a store page while it is removed or
// its removal failed.
static ButtonTypes installedButton(const QString &key)
{
    DBussMessageStorer *storer = store();
    // The update test comes first: a package without a desktop file that has an update shows the
    // update button, not the installed one.
    if (storer->getUpdatableAppMap().contains(key))
        return UpdateButton;
    if (storer->getNodesktopAppMap().contains(key))
        return InstalledButton;
    return OpenButton;
}

void AppControlBaseWidget::onNormalStatus()
{
    setRightControlWidgetStatus(ButtonPage);
    // The same status means three things: uninstall on the installed-apps page, update on the
    // updates page and install elsewhere.
    if (m_pageKind == InstalledAppsPageKind) {
        setButtonType(UninstallButton);
        m_rightControl->setProgressBarType(RingProgressBar::UninstallType);
        return;
    }
    setButtonType(m_pageKind == UpdatesPageKind ? UpdateButton : InstallButton);
    m_rightControl->setProgressBarType(RingProgressBar::DownloadType);
}

void AppControlBaseWidget::onWaitingStatus(int progress)
{
    // The installed-apps page follows removals only, so the handlers for waiting, downloads,
    // installs in progress, their failures, pauses and updates return at once there.
    if (m_pageKind == InstalledAppsPageKind)
        return;
    setRightControlWidgetStatus(WaitingPage);
    setIsInstall(true);
    m_rightControl->setPrepareStatus(true);
    // Done before setValue(), so that nothing remains of an earlier run's progress.
    m_rightControl->resetProgressValue();
    setValue(progress);
}

void AppControlBaseWidget::onWaitForRemove()
{
    if (m_pageKind == InstalledAppsPageKind) {
        m_rightControl->setPrepareStatus(true);
        setRightControlWidgetStatus(WaitingPage);
        return;
    }
    // The other pages show no removal progress and keep the button of an installed package;
    // onRemoveIngStatus() and onRemoveErrorStatus() come here for the same display.
    setRightControlWidgetStatus(ButtonPage);
    setButtonType(installedButton(m_appData.package_name));
    m_rightControl->setProgressBarType(RingProgressBar::DownloadType);
}

void AppControlBaseWidget::onDownloadingStatus(int progress)
{
    if (m_pageKind == InstalledAppsPageKind)
        return;
    // Ends the prepare state that onWaitingStatus() switched on.
    m_rightControl->setPrepareStatus(false);
    setIsInstall(true);
    setRightControlWidgetStatus(RingPage);
    m_rightControl->setProgressBarType(RingProgressBar::DownloadType);
    setValue(progress);
}

void AppControlBaseWidget::onRemoveIngStatus()
{
    if (m_pageKind != InstalledAppsPageKind) {
        onWaitForRemove();
        return;
    }
    m_rightControl->setPrepareStatus(true);
    setRightControlWidgetStatus(WaitingPage);
    m_rightControl->setProgressBarType(RingProgressBar::UninstallType);
    // Sets a running removal apart from one that waits: onWaitForRemove() shows the same page
    // without this call.
    m_rightControl->setStartRemove();
}

void AppControlBaseWidget::onDownloadErrorStatus(const QString &message)
{
    if (m_pageKind == InstalledAppsPageKind)
        return;
    m_rightControl->setPrepareStatus(false);
    m_rightControl->setDownloadErrorMsg(message);
    // A click on this page returns through onRightControlWidgetClicked(), which sends the package
    // again.
    setRightControlWidgetStatus(DownloadFailedPage);
}

void AppControlBaseWidget::onInstallErrorStatus(const QString &message)
{
    if (m_pageKind == InstalledAppsPageKind)
        return;
    m_rightControl->setPrepareStatus(false);
    m_rightControl->setInstallErrorMsg(message);
    setRightControlWidgetStatus(InstallFailedPage);
}

void AppControlBaseWidget::onRemoveErrorStatus()
{
    if (m_pageKind != InstalledAppsPageKind) {
        onWaitForRemove();
        return;
    }
    m_rightControl->setPrepareStatus(false);
    // A click on this page starts the removal anew, with the desktop file lookup and the hook.
    setRightControlWidgetStatus(RemoveFailedPage);
}

void AppControlBaseWidget::onDownloadFinishStatus(int progress)
{
    if (m_pageKind == InstalledAppsPageKind)
        return;
    setIsInstall(true);
    setRightControlWidgetStatus(RingPage);
    // The install type tells this phase from the download, which uses the same ring page and
    // value.
    m_rightControl->setProgressBarType(RingProgressBar::InstallType);
    setValue(progress);
}

void AppControlBaseWidget::onInstallFinish()
{
    if (m_pageKind == InstalledAppsPageKind) {
        setButtonType(UninstallButton);
        m_rightControl->setProgressBarType(RingProgressBar::UninstallType);
        return;
    }
    m_rightControl->setPrepareStatus(false);
    // Takes back the running flag that the waiting, download and install phases set, before the
    // ordinary button returns.
    setIsInstall(false);
    setRightControlWidgetStatus(ButtonPage);
    setButtonType(OpenButton);
    m_rightControl->setProgressBarType(RingProgressBar::DownloadType);
}

void AppControlBaseWidget::onRemoveFinish()
{
    setRightControlWidgetStatus(ButtonPage);
    // The installed-apps page keeps the entry with a disabled Removed button; elsewhere the
    // package can be installed again.
    setButtonType(m_pageKind == InstalledAppsPageKind ? RemovedButton : InstallButton);
}

void AppControlBaseWidget::onPauseStatus(int progress)
{
    if (m_pageKind == InstalledAppsPageKind)
        return;
    // The ring stays at its value and only the running flag goes off. The bar keeps the type that
    // the last status gave it.
    setIsInstall(false);
    setRightControlWidgetStatus(RingPage);
    setValue(progress);
}

void AppControlBaseWidget::onUpdateStatus()
{
    if (m_pageKind == InstalledAppsPageKind)
        return;
    setRightControlWidgetStatus(ButtonPage);
    setButtonType(UpdateButton);
}

void AppControlBaseWidget::onInstallCantOpenStatus()
{
    if (m_pageKind == InstalledAppsPageKind) {
        setButtonType(UninstallButton);
        m_rightControl->setProgressBarType(RingProgressBar::UninstallType);
        return;
    }
    setRightControlWidgetStatus(ButtonPage);
    // There is nothing to open, so the disabled Installed button takes the place of the open
    // button.
    setButtonType(InstalledButton);
}

// ---- The action area ----

RightControlWidget *AppControlBaseWidget::rightControlWidget() const
{
    return m_rightControl;
}

void AppControlBaseWidget::setRightControlWidgetStatus(CurrentStatus status)
{
    m_rightControl->setCurrentStatus(status);
}

void AppControlBaseWidget::setButtonType(ButtonTypes type)
{
    m_rightControl->setButtonTypes(type);
}

void AppControlBaseWidget::setValue(int value)
{
    m_rightControl->setProgressValue(value);
}

void AppControlBaseWidget::setIsInstall(bool running)
{
    m_rightControl->setIsInstall(running);
}

void AppControlBaseWidget::setIsNeedCheckChildrenGuard(bool check)
{
    // Read in onInstallStart(), which passes it on with sigInstallApp.
    m_isNeedCheckChildrenGuard = check;
}

void AppControlBaseWidget::setOpenParaList(const QList<QString> &arguments)
{
    // A list that is not empty changes both which desktop file openClicked() looks for and how it
    // is launched.
    m_openParaList = arguments;
}

bool AppControlBaseWidget::isBusy() const
{
    return m_busy;
}

void AppControlBaseWidget::setBusy(bool busy)
{
    // One flag covers installs and removals, so neither can start while the other is still in its
    // checks.
    m_busy = busy;
    m_rightControl->setEnabled(!busy);
}

// ---- Clicks ----

void AppControlBaseWidget::runInstallChecks(InstallGate::Request request, std::function<void()> sent)
{
    // Drops further requests until the callback below has cleared the flag.
    if (m_busy)
        return;
    setBusy(true);
    // Taken now because m_appData may hold another package by the time the gate calls stillWanted,
    // which then refuses the install.
    const QString key = m_appData.package_name;
    request.stillWanted = [this, key]() {
        if (m_appData.package_name == key)
            return true;
        qCInfo(logMain()) << "Install of" << key << "dropped: the entry shows another package";
        return false;
    };
    InstallGate::run(this, std::move(request), [this, sent = std::move(sent)](InstallGate::Outcome outcome) {
        // Cleared whatever the outcome, or a refused install would leave the control disabled. The
        // follow-up runs only for a request that was sent, and callers may leave it out.
        setBusy(false);
        if (outcome == InstallGate::Outcome::Sent && sent)
            sent();
    });
}

void AppControlBaseWidget::onRightButtonClicked(ButtonTypes type)
{
    switch (type) {
    case InstallButton:
    case UpdateButton:
        installClicked(type);
        break;
    case OpenButton:
        openClicked();
        break;
    case UninstallButton:
        uninstallClicked();
        break;
    default:
        break; // Installed and Removed are shown disabled
    }
}

void AppControlBaseWidget::installClicked(ButtonTypes type)
{
    using namespace InstallGate;
    // A first install is handed back to onInstallStart(), which emits sigInstallApp with the
    // children-guard flag; an update is sent by the gate itself.
    Request request = one(m_appData, type == InstallButton ? Send::HandOver : Send::Install);
    request.announce = Announce::NewDownload;
    // The request is built from this one record, so the first package in the list is the one
    // wanted.
    request.handOver = [this](const QList<Record> &packages) { onInstallStart(packages.constFirst()); };
    runInstallChecks(std::move(request));
}

void AppControlBaseWidget::onInstallStart(const StoreService::_AppBriefInfo &app)
{
    Q_EMIT sigInstallApp(app, m_isNeedCheckChildrenGuard);
}

void AppControlBaseWidget::onUpdateStart(const StoreService::_AppBriefInfo &app)
{
    DbusSignalSender::instence()->emitUpgradePackgeSignal(app);
}

void AppControlBaseWidget::onRightControlWidgetClicked(CurrentStatus page)
{
    // This page offers a retry of the removal, so it must be told apart before the install retries
    // below.
    if (page == RemoveFailedPage) {
        uninstallClicked();
        return;
    }
    if (page != DownloadFailedPage && page != InstallFailedPage)
        return;
    using namespace InstallGate;
    // The failure page hides the button, but the control still knows its type, and that tells a
    // failed update from a failed install.
    Request request = one(m_appData, m_rightControl->buttonTypes() == UpdateButton ? Send::Upgrade : Send::Install);
    request.announce = Announce::Resumed;
    // The waiting page appears only once the request is sent; if the checks refuse it, the failure
    // page stays and can be clicked again.
    runInstallChecks(std::move(request), [this]() { setRightControlWidgetStatus(WaitingPage); });
}

void AppControlBaseWidget::onChangeDownLoadStatus(bool isPause)
{
    if (isPause) {
        // A pause needs no checks and goes out at once, while resuming is a fresh install request
        // that passes all of them again.
        DbusSignalSender::instence()->emitPauseDownloadSignal(m_appData.package_name);
        return;
    }
    InstallGate::Request request = InstallGate::one(m_appData, InstallGate::Send::Install);
    request.announce = InstallGate::Announce::Resumed;
    runInstallChecks(std::move(request));
}

void AppControlBaseWidget::openClicked()
{
    // Copied because the desktop file arrives later, when the entry may already show another
    // package.
    const QString key = m_appData.package_name;
    const QStringList arguments = m_openParaList;
    // Launch parameters need one of the daemon's files, not the system entry.
    PackageDesktop::findLaunchable(
        key, this,
        [key, arguments](const QString &desktop) {
            if (!desktop.isEmpty()) {
                if (arguments.isEmpty())
                    Utils::openApplication(desktop);
                else
                    Utils::openApplicationWithPara(desktop, arguments);
            }
            // Called also when no desktop file was found and nothing was launched.
            PerformanceLogManager::finishOpen(key);
        },
        arguments.isEmpty());
}

void AppControlBaseWidget::uninstallClicked()
{
    if (m_busy)
        return;
    // Stays set through the desktop file lookup and the hook; removeAfterHook() clears it on each
    // of its ways out.
    setBusy(true);
    const QString key = m_appData.package_name;
    const QString name = m_appData.name;
    DbusMessageManager::instence()->requestInstalledAppDesktopFiles(
        key, this, [this, key, name](const QStringList &desktops) { removeAfterHook(key, name, desktops); });
}

// The first desktop file with a hook decides; exit code 101 (the user
// cancelled in the hook) or 103 (the hook runs already) keeps the package.
// A hook that fails, cannot start or is refused lets the removal go ahead.
void AppControlBaseWidget::removeAfterHook(const QString &key, const QString &name, const QStringList &desktops)
{
    auto remove = [this, key, name]() {
        // Comes before the test below, so that a dropped removal also gives the control back.
        setBusy(false);
        if (m_appData.package_name != key) {
            qCInfo(logMain()) << "Removal of" << key << "dropped: the entry shows another package";
            return;
        }
        DbusSignalSender::instence()->emitRemoveAppSignal(key, name);
    };
    QString hooked;
    for (const QString &desktop : desktops) {
        // A hook entry of blanks only counts as none.
        if (!Utils::getDesktopPreUninstall(desktop).trimmed().isEmpty()) {
            hooked = desktop;
            break;
        }
    }
    if (hooked.isEmpty()) {
        remove();
        return;
    }
    // A child of the entry: if the entry goes first, so does the watcher, and the hook runs to its
    // end in the pool without a removal being sent.
    auto *watcher = new QFutureWatcher<HookOutcome>(this);
    connect(watcher, &QFutureWatcher<HookOutcome>::finished, this, [this, watcher, key, remove]() {
        // Deferred, because this code runs inside the watcher's own signal.
        watcher->deleteLater();
        const HookOutcome outcome = watcher->result();
        // The exit code is looked at before the result, so these two codes keep the package
        // whatever the result says.
        if (outcome.exitCode == kHookCancelledByUser || outcome.exitCode == kHookAlreadyRunning) {
            qCInfo(logMain()) << (outcome.exitCode == kHookCancelledByUser ? "Pre-uninstall hook: the user cancelled"
                                                                           : "Pre-uninstall hook runs already")
                              << key;
            setBusy(false);
            return;
        }
        if (outcome.result != Utils::PreUninstallResult::Finished)
            qCWarning(logMain()) << "Pre-uninstall hook of" << key << "did not finish well; removing all the same";
        remove();
    });
    // Set after the connection, so that a hook that ends at once is still noticed. The task
    // captures copies and not the entry, which it may outlive.
    watcher->setFuture(QtConcurrent::run(hookPool(), [key, hooked]() {
        HookOutcome outcome;
        outcome.result = Utils::runDesktopPreUninstall(key, hooked, Utils::kPreUninstallTimeoutMs, &outcome.exitCode);
        return outcome;
    }));
}

void AppControlBaseWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The constructor connects this signal to onItemClicked(), so a left release on the entry
    // opens the detail page.
    if (event->button() == Qt::LeftButton)
        Q_EMIT itemClicked(m_appData);
    QWidget::mouseReleaseEvent(event);
}

void AppControlBaseWidget::onItemClicked(const Record &app)
{
    PerformanceLogManager::clickAppItem(app.uri, app.package_name);
    // Until an opener has been set, a click is logged and does nothing more.
    if (detailPageOpener())
        detailPageOpener()(app.uri);
}
