/*
 * Takes the main window from its first frame to a working state and holds the loading state that
 * its views follow. Services start after the first expose or a time limit, and the first show asks
 * for the hardware description. Its arrival queues initMainWindow(), which builds the page host,
 * wires the signals and requests the navigation; a timeout shows an error view whose Refresh asks
 * again. Flags such as m_servicesStarted, m_hardwareHandled and m_initialized let each stage run
 * once although several events can trigger it. setLoadingState() is the one place that switches
 * between the loading, tab and error views.
 */
#include "mainwindow/wareloftmainwindow.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dconfig/dconfigwatcher.h"
#include "dconfig/systemproxymonitor.h"
#include "controls/customtoolbutton.h"
#include "mainwindow/downloadmanagerwidget.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/mainwindowhoverwidget.h"
#include "mainwindow/myleftwidget.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchcompletionwindow.h"
#include "mainwindow/searchflow.h"
#include "mainwindow/searchrecommendwindow.h"
#include "process/localappdatamanagerobj.h"
#include "process/mainprocess.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dstyle.h>

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFrame>
#include <QMenu>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>

namespace {

const char *stateName(int state)
{
    switch (state) {
    case StoreService::NoLoad:
        return "NoLoad";
    case StoreService::Loading:
        return "Loading";
    case StoreService::LoadSuccess:
        return "LoadSuccess";
    case StoreService::LoadError:
        return "LoadError";
    case StoreService::LoadInterfaceError:
        return "LoadInterfaceError";
    default:
        return "Unknown";
    }
}

// The daemon's "IsQuillonSupported", read without waiting on the bus.
void refreshQuillonSupport(QObject *context)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWareloftDaemonServiceName, kWareloftDaemonServicePath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWareloftDaemonServiceInterface << QStringLiteral("IsQuillonSupported");
    // The context owns the watcher and also guards the lambda, so a window destroyed before the
    // reply takes both with it.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // On an error the store keeps the value it had.
        if (!reply.isError()) {
            if (DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace())
                store->setIsQuillonSupported(reply.value().variant().toBool());
        }
        call->deleteLater();
    });
}

// Lists the widget itself and its children at every depth. A null widget gives an empty list, so
// callers need not test for it.
QList<QWidget *> withDescendants(QWidget *widget)
{
    QList<QWidget *> all;
    if (!widget)
        return all;
    all.append(widget);
    all.append(widget->findChildren<QWidget *>());
    return all;
}

// Services wait for the window's first frame at most this long.
constexpr int kServicesWithoutExposeMs = 1000;

// Runs `then` once, queued on `context`, after the first expose of `window`.
class AfterFirstExpose : public QObject
{
public:
    // The context becomes the parent, which ties this object's life to it and lets eventFilter()
    // find it again through parent().
    AfterFirstExpose(QWindow *window, QObject *context, std::function<void()> then)
        : QObject(context)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
        // If the window goes before it is ever exposed, this object goes as well and the callback
        // never runs from here.
        connect(window, &QObject::destroyed, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt also sends Expose when a window becomes hidden or obscured, hence the isExposed()
        // test. m_done covers a further expose arriving before the deferred deletion.
        if (event->type() == QEvent::Expose && !m_done && static_cast<QWindow *>(watched)->isExposed()) {
            m_done = true;
            watched->removeEventFilter(this);
            // The filter sees the event before the window does, so calling directly would run
            // ahead of the painting. The zero timer queues the callback behind it, and holds its
            // own copy of m_then, which outlives this object.
            QTimer::singleShot(0, parent(), m_then);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
    bool m_done = false;
};

// A function-local static is created on first use, so the handler can be set before there is a
// window.
std::function<void()> &helpHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

// The help action looks the handler up at each trigger, so a later call takes effect at once. An
// empty function turns the action into a no-op.
void WareLoftMainwindow::setHelpHandler(std::function<void()> handler)
{
    helpHandler() = std::move(handler);
}

// Whichever comes first, the expose or the time limit, starts the services; startServices()
// ignores the other.
void WareLoftMainwindow::startServicesAfterFirstFrame()
{
    // The first turn of the event loop: a window shown by then waits for its
    // first frame, which is painted while its first expose is handled.
    QTimer::singleShot(0, this, [this] {
        QWindow *handle = windowHandle();
        // With no frame to wait for, either because the window is hidden or because it is already
        // exposed, waiting would only cost time.
        if (!isVisible() || !handle || handle->isExposed()) {
            startServices();
            return;
        }
        new AfterFirstExpose(handle, this, [this] { startServices(); });
        // A window never exposed (started minimised) starts them anyway.
        QTimer::singleShot(kServicesWithoutExposeMs, this, &WareLoftMainwindow::startServices);
    });
}

void WareLoftMainwindow::startServices()
{
    if (m_servicesStarted)
        return;
    m_servicesStarted = true;
    // The download list exists before the daemon link can ask for it, and
    // belongs to the window; the hub that starts the link comes after it.
    initDownloadManagerDialog();
    initHubConnections();
    // The window was shown before the services existed, so showEvent() left its question here. It
    // can be asked only now that initHubConnections() has created the timer that askHardwareInfo()
    // starts.
    if (m_hardwareAskPending) {
        m_hardwareAskPending = false;
        askHardwareInfo();
    }
}

void WareLoftMainwindow::initHubConnections()
{
    DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
    // Queued, so the slot runs in a later turn of this window's event loop and not inside the
    // emitter's call.
    if (hub)
        connect(hub, &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived, this,
                &WareLoftMainwindow::slotHardwareInfoReceived, Qt::QueuedConnection);
    m_hardwareTimer = new QTimer(this);
    m_hardwareTimer->setSingleShot(true);
    connect(m_hardwareTimer, &QTimer::timeout, this, &WareLoftMainwindow::slotHardwareInfoTimedOut);
}

// Takes effect with the next askHardwareInfo(); a wait already running keeps its old limit.
void WareLoftMainwindow::setHardwareReplyTimeout(int ms)
{
    m_hardwareTimeoutMs = ms;
}

int WareLoftMainwindow::hardwareReplyTimeout() const
{
    return m_hardwareTimeoutMs;
}

// Only the first show does more than the base class. Hiding and showing the window again neither
// resizes it nor repeats the question.
void WareLoftMainwindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    setWindowSize();
    // The hub carries the answer: it must be there before the question.
    if (m_servicesStarted)
        askHardwareInfo();
    else
        m_hardwareAskPending = true;
    // Left by startAccountOnce() when the navigation reply came while the window was hidden.
    if (m_accountStartDeferred) {
        m_accountStartDeferred = false;
        initAccountState(m_accountStartArgument);
    }
}

// Starts the time limit before asking, so every path is bounded: if there is no process object to
// ask, the timeout still leads to the error view.
void WareLoftMainwindow::askHardwareInfo()
{
    m_hardwareTimer->start(m_hardwareTimeoutMs);
    // The store keeps the first description only and announces no second.
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    if (store && store->getbIsCpuAndBoardInfoReceived()) {
        // The description is already there and no signal will follow, so the slot is queued as if
        // one had come.
        QMetaObject::invokeMethod(this, &WareLoftMainwindow::slotHardwareInfoReceived, Qt::QueuedConnection);
        return;
    }
    if (MainProcess *process = CSingleton<MainProcess>::getInstace())
        QMetaObject::invokeMethod(process, &MainProcess::getHardwareInfo, Qt::QueuedConnection);
}

void WareLoftMainwindow::slotHardwareInfoTimedOut()
{
    if (m_hardwareHandled)
        return;
    qCWarning(logMain()) << "No hardware description from the package daemon within" << m_hardwareTimeoutMs << "ms";
    // The cover must not stay: show the error view, whose Refresh asks again.
    if (m_hoverWidget)
        m_hoverWidget->startFadeAnimation();
    // The timeout comes before initMainWindow(), so the page host may not exist yet, and without
    // it the error page would have nowhere to appear.
    ensurePageHost();
    setLoadingState(StoreService::LoadError);
    // Must follow setLoadingState(), which connects Refresh to initLeftBarData(). That would load
    // the navigation in a window not yet initialised, so Refresh is redirected to the hardware
    // question.
    connectRefresh(false);
}

// The description may have arrived while the error view was up. Then m_hardwareHandled is set and
// a click must not bring the window back to loading.
void WareLoftMainwindow::retryHardwareInfo()
{
    if (m_hardwareHandled)
        return;
    setLoadingState(StoreService::Loading);
    askHardwareInfo();
}

// Accepts a late answer too, since the timeout leaves both the flag and the connection alone.
void WareLoftMainwindow::slotHardwareInfoReceived()
{
    if (m_hardwareHandled)
        return;
    // Set before anything else because a second call may already be queued, one from the signal
    // and one from askHardwareInfo(). Disconnecting alone would not take back the queued
    // invocation.
    m_hardwareHandled = true;
    m_hardwareTimer->stop();
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::existingInstance())
        disconnect(hub, &DbusSignalReceiverSig::sigCpuAndBoardInfoReceived, this,
                   &WareLoftMainwindow::slotHardwareInfoReceived);
    refreshQuillonSupport(this);
    clearWebEngineCache();
    SystemProxyMonitor::instance();
    if (m_hoverWidget)
        m_hoverWidget->startFadeAnimation();
    QMetaObject::invokeMethod(this, &WareLoftMainwindow::initMainWindow, Qt::QueuedConnection);
}

// Called from the timeout and from initMainWindow(); whichever comes first creates the host and
// the other finds it in place.
void WareLoftMainwindow::ensurePageHost()
{
    if (m_pageHost)
        return;
    m_pageHost = new PageControlWidget(this);
    if (UrlManager *router = UrlManager::instance())
        router->setMainWidget(m_pageHost);
    m_pageHostLayout->addWidget(m_pageHost);
    // Keeps the cover in front while the page host behind it is being filled.
    if (m_hoverWidget)
        m_pageHostLayout->setCurrentWidget(m_hoverWidget);
}

// The order matters. Both timers must exist before initConnections() connects them, and the search
// flow made there must exist before initLeftBarData() sends a request whose reply is handed to it.
void WareLoftMainwindow::initMainWindow()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_backTimer = new QTimer(this);
    m_backTimer->setSingleShot(true);
    m_backTimer->setInterval(kBackThrottleMs);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshIntervalMs);

    m_userArea->load();
    m_leftBar->load();
    ensurePageHost();
    // After a timeout Refresh still points at the hardware question, which is settled by now.
    if (m_pageHost)
        disconnect(m_pageHost, &PageControlWidget::refreshclicked, this, &WareLoftMainwindow::retryHardwareInfo);
    setLoadingState(StoreService::Loading);
    initDownloadManagerDialog();
    initConnections();

    // A late hardware answer may start this after quit, with the watcher gone.
    if (DConfigWatcher *dconfig = DConfigWatcher::instance()) {
        // initConnections() has already connected sigValueChanged by the time these two keys are
        // requested.
        dconfig->getValueAsync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), QStringLiteral("filterInstalledApps"));
        dconfig->getValueAsync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), QStringLiteral("updateAppsNotNotify"));
    }

    initLeftBarData();
    if (MainProcess *process = CSingleton<MainProcess>::getInstace())
        process->process();
    if (LocalAppDataManagerObj *local = CSingleton<LocalAppDataManagerObj>::getInstace())
        QMetaObject::invokeMethod(local, &LocalAppDataManagerObj::getAllLocalAppData, Qt::QueuedConnection);
    // Says that the startup steps have been issued. It does not wait for the navigation reply, so
    // the tabs may still be loading.
    Q_EMIT mainWindowInitialized();
}

// Most of these connections are not unique, so a second run would make their slots fire twice. The
// m_initialized guard in initMainWindow() prevents that.
void WareLoftMainwindow::initConnections()
{
    connect(m_userArea, &MyLeftWidget::nameLabelClicked, this, &WareLoftMainwindow::slot_login);
    connect(m_userArea, &MyLeftWidget::logOutClicked, this, &WareLoftMainwindow::slot_loginOut);
    connect(m_backButton, &QAbstractButton::clicked, this, &WareLoftMainwindow::onBackClicked);
    m_searchFlow = new SearchFlow(m_searchBox, this, UrlManager::instance(),
                                  CSingleton<CServicesInterfaceEx>::getInstace(), this);
    // The search flow reaches the window's loading state and reload through these two callbacks.
    m_searchFlow->setLoadingStateLookup([this] { return loadingState(); });
    m_searchFlow->setNavigationReload([this] { initLeftBarData(); });
    connect(m_downloadIndicator, &DownloadManagerWidget::clicked, this, &WareLoftMainwindow::onButtonDownloadClicked);
    connect(m_helpAction, &QAction::triggered, this, [] {
        if (helpHandler())
            helpHandler()();
    });
    connect(this, &WareLoftMainwindow::sigDefaultPageChanged, SignalManagerSingleton::getInstance(),
            &SignalManagerSingleton::sigDefaultPageChanged);
    connect(this, &WareLoftMainwindow::sig_hideSearchRecommendDialog, this,
            &WareLoftMainwindow::slot_hideSearchRecommendDialog);
    connect(this, &WareLoftMainwindow::sig_hideSearchCompleteDialog, this,
            &WareLoftMainwindow::slot_hideSearchCompletionDialog);
    connect(this, &WareLoftMainwindow::sig_hideDownloadManagerDialog, this,
            &WareLoftMainwindow::slot_hideDownloadManagerDialog);
    connect(m_backTimer, &QTimer::timeout, this, [this] { m_backAllowed = true; });
    // A periodic refresh asks for the navigation without the copy and without entering the Loading
    // state, so the current view stays up meanwhile.
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { requestNavigation(false); });

    if (UrlManager *router = UrlManager::instance()) {
        connect(router, &UrlManager::sig_canBack, this, [this](bool canBack) { m_backButton->setDisabled(!canBack); });
    }

    SignalManagerSingleton *hubSignals = SignalManagerSingleton::getInstance();
    // (false, 200) stops painting at once and ignores the time; (true, -1) resumes at once and
    // repaints before returning; (true, 200) resumes after 200 ms and schedules the repaint.
    connect(hubSignals, &SignalManagerSingleton::setUpdatesEnabled, this, [this](bool enable, int timeout) {
        if (!enable) {
            setUpdatesEnabled(false);
        } else if (timeout < 0) {
            setUpdatesEnabled(true);
            repaint();
        } else {
            QTimer::singleShot(timeout, this, [this] {
                setUpdatesEnabled(true);
                update();
            });
        }
    });
    connect(hubSignals, &SignalManagerSingleton::newAppDownload, this, &WareLoftMainwindow::slotNewAppDownload,
            Qt::QueuedConnection);

    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace()) {
        connect(hub, &DbusSignalReceiverSig::sig_reloadData, this, &WareLoftMainwindow::reloadData);
        connect(this, &WareLoftMainwindow::sig_agreeValue, hub, &DbusSignalReceiverSig::slot_agreeValue);
    }
    if (DConfigWatcher *dconfig = DConfigWatcher::instance())
        connect(dconfig, &DConfigWatcher::sigValueChanged, this, &WareLoftMainwindow::onDConfigValueChanged);
    initDialogConnections();
}

// The watcher reports changes for other applications and configurations as well, so both names
// must match before the key is looked at.
void WareLoftMainwindow::onDConfigValueChanged(const QString &appId, const QString &name, const QString &,
                                               const QString &key, const QVariant &value)
{
    if (appId != kDConfigWareLoftAppId || name != kDConfigWareLoftName)
        return;
    if (key == QLatin1String("filterInstalledApps"))
        Utils::setInstallFilter(value.toBool());
    else if (key == QLatin1String("updateAppsNotNotify"))
        m_leftBar->setUpdateAppsNotNotify(value.toBool());
}

// Gives Refresh exactly one target. Both possible targets are removed first, so one click cannot
// start a navigation request and a hardware question together. Does nothing before the page host
// exists.
void WareLoftMainwindow::connectRefresh(bool toNavigation)
{
    if (!m_pageHost)
        return;
    disconnect(m_pageHost, &PageControlWidget::refreshclicked, this, &WareLoftMainwindow::initLeftBarData);
    disconnect(m_pageHost, &PageControlWidget::refreshclicked, this, &WareLoftMainwindow::retryHardwareInfo);
    if (toNavigation)
        connect(m_pageHost, &PageControlWidget::refreshclicked, this, &WareLoftMainwindow::initLeftBarData,
                Qt::UniqueConnection);
    else
        connect(m_pageHost, &PageControlWidget::refreshclicked, this, &WareLoftMainwindow::retryHardwareInfo,
                Qt::UniqueConnection);
}

// Can run before the page host is created, hence the tests on m_pageHost. Setting the current
// state again still applies it and emits the signal.
void WareLoftMainwindow::setLoadingState(StoreService::LoadingState state)
{
    qCDebug(logMain()) << "MainWindow loading state: " << stateName(state);
    const int previous = m_loadingState;
    m_loadingState = state;
    UrlManager *router = UrlManager::instance();
    switch (state) {
    case StoreService::Loading:
        m_userArea->hide();
        m_leftBar->hide();
        m_verticalLine->hide();
        if (m_pageHost)
            m_pageHost->showLoadingPage();
        // Search is blocked only while loading. The error states enable it again, although the
        // tabs stay hidden.
        m_searchBox->setEnabled(false);
        break;
    case StoreService::LoadSuccess:
        m_userArea->show();
        m_leftBar->show();
        m_verticalLine->show();
        m_verticalLine->raise();
        // The loading page fills the gap until a page opens, but only on the way into LoadSuccess.
        // A periodic refresh goes from LoadSuccess to LoadSuccess and must not cover the page
        // being read.
        if (m_pageHost && previous != StoreService::LoadSuccess)
            m_pageHost->showLoadingPage();
        if (m_pageHost)
            disconnect(m_pageHost, &PageControlWidget::refreshclicked, this, &WareLoftMainwindow::initLeftBarData);
        if (router)
            router->setCanRefreshPage(true);
        m_searchBox->setEnabled(true);
        break;
    case StoreService::LoadError:
    case StoreService::LoadInterfaceError:
        m_userArea->hide();
        m_leftBar->hide();
        m_verticalLine->hide();
        if (m_pageHost)
            m_pageHost->showErrorRefeshPage(state);
        connectRefresh(true);
        if (router)
            router->setCanRefreshPage(false);
        m_searchBox->setEnabled(true);
        break;
    default:
        break;
    }
    // Emitted last, so receivers find the widgets and loadingState() already in the new state.
    Q_EMIT loadingStateChanged(state);
}

StoreService::LoadingState WareLoftMainwindow::loadingState() const
{
    return StoreService::LoadingState(m_loadingState);
}

// Clears the stored data first, so that the reload and the item update that follow do not work on
// old entries.
void WareLoftMainwindow::reloadData()
{
    if (DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace())
        store->clearAllData();
    if (LocalAppDataManagerObj *local = CSingleton<LocalAppDataManagerObj>::getInstace())
        local->getAllLocalAppData();
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace())
        hub->updateAllItemData();
}

// Hides the search and download popups when focus moves elsewhere. Styles and Qt's internal
// QWidgetWindow objects are skipped, because their events do not tell which widget has the focus.
void WareLoftMainwindow::slot_appNotify(QObject *obj, QEvent *e)
{
    if (!obj || !e || qobject_cast<QStyle *>(obj) || obj->inherits("QWidgetWindow"))
        return;
    if (e->type() == QEvent::FocusOut) {
        // Queued because at FocusOut the next focus widget may not be settled yet.
        QMetaObject::invokeMethod(this, &WareLoftMainwindow::toggleChildrenDialogVisible, Qt::QueuedConnection);
        return;
    }
    if (e->type() != QEvent::FocusIn)
        return;
    if (m_searchFlow && m_searchFlow->isSearchWidget(qobject_cast<QWidget *>(obj)))
        return;
    // Focus within the search box or the download dialog keeps the popups open. The lists are
    // built afresh on each FocusIn, so children added later are included.
    QList<QWidget *> keep = withDescendants(m_searchBox);
    keep += withDescendants(m_downloadDialog);
    for (QWidget *widget : keep) {
        if (widget == obj)
            return;
    }
    Q_EMIT sig_hideSearchRecommendDialog();
    Q_EMIT sig_hideSearchCompleteDialog();
    Q_EMIT sig_hideDownloadManagerDialog();
}
