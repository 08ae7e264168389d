/*
 * Opens the window-level dialogs and pop-ups that the title-bar menu, the download indicator and
 * the process-wide hubs call for. initMenu creates the actions, and initDialogConnections later
 * joins them and the hub signals to their handlers, so it has to run second. Dialogs are made when
 * first needed and are mostly held in QPointers, so a destroyed one reads as null and can be made
 * again. The rest places the download list beside its indicator, hides pop-ups when the client
 * loses the focus, removes old web cache folders and passes engine requests to EngineHandOver.
 */
#include "mainwindow/wareloftmainwindow.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/ownpackage.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "common/weblinks.h"
#include "config/config.h"
#include "controls/animationtips.h"
#include "controls/configureinstalldialog.h"
#include "controls/customtoolbutton.h"
#include "controls/featuredapplicationwidget.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/inapplinks.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/clientupdateoffer.h"
#include "mainwindow/focusupdatedialog.h"
#include "mainwindow/updatedialog.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanagerwidget.h"
#include "mainwindow/enginehandover.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/searchflow.h"
#include "mainwindow/settingsdialog.h"
#include "process/installgate.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dapplication.h>
#include <rvk/widget/ddialog.h>
#include <rvk/widget/dsettingsdialog.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

namespace {

constexpr int kMenuFontPixels = 14;
// Used on whichever side of the indicator the list opens.
constexpr int kDownloadListGap = 3;
const char kTitleBarMenuContext[] = "TitleBarMenu";

// Looks the text up in the "TitleBarMenu" context instead of QObject's, so the catalogue needs its
// entries there. Without a translation the English source text comes back, never an empty entry.
QString titleBarMenuText(const char *text)
{
    return QCoreApplication::translate(kTitleBarMenuContext, text);
}

// The red point of a menu entry that has news.
QIcon redPoint()
{
    QPixmap pixmap(8, 8);
    // A new pixmap has undefined content; without this the corners around the circle could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0x57, 0x36));
    painter.drawEllipse(pixmap.rect());
    return QIcon(pixmap);
}

} // namespace

// ---- Menu ----

void WareLoftMainwindow::initMenu()
{
    m_menu = new QMenu(m_titleBar);
    QFont font = m_menu->font();
    font.setPixelSize(kMenuFontPixels);
    m_menu->setFont(font);
    m_settingsAction = new QAction(QObject::tr("Settings"), m_menu);
    m_helpAction = new QAction(titleBarMenuText("Help"), m_menu);
    // Owned by the menu from the start, so it is freed with the menu whether or not it is inserted
    // below.
    m_feedbackAction = new QAction(titleBarMenuText("Feedback"), m_menu);
    m_deliveryAction = new QAction(QObject::tr("App Delivery"), m_menu);
    m_updateAction = new QAction(QObject::tr("Check for updates"), m_menu);

    // As the toolkit's title-bar menu ends up: its own Help and About, no
    // theme switch and no quit.
    m_menu->addAction(m_settingsAction);
    m_menu->addSeparator();
    m_menu->addAction(m_helpAction);
    QAction *about = m_menu->addAction(titleBarMenuText("About"));
    // Does nothing when the application object is not the toolkit's own class, because the cast
    // then yields null.
    connect(about, &QAction::triggered, this, [] {
        if (auto *app = qobject_cast<Rvk::Widget::DApplication *>(QCoreApplication::instance()))
            app->triggerAboutAction();
    });
    m_menu->addSeparator();
    m_menu->addAction(m_deliveryAction);
    m_menu->addAction(m_updateAction);

    // Entries are compared by their translated text, and both sides come from the same lookup, so
    // the test works in any language.
    const QString feedback = titleBarMenuText("Feedback");
    bool hasFeedback = false;
    for (const QAction *action : m_menu->actions())
        hasFeedback = hasFeedback || action->text() == feedback;
    // Placed before About, which gives the order Settings, Help, Feedback, About, App Delivery,
    // Check for updates, with separators after Settings and after About.
    if (!hasFeedback)
        m_menu->insertAction(about, m_feedbackAction);
    m_menu->setAccessibleName(QStringLiteral("MainWindowMainMenu"));
}

// Meant to run once per window: a second call would make another ClientUpdateOffer and double
// connections such as the Feedback one. The search flow should exist by then, because
// initEngineHandOver, called last, connects to it only if it is there.
void WareLoftMainwindow::initDialogConnections()
{
    connect(m_optionButton, &QAbstractButton::clicked, this, [this] {
        // Opens at the button's lower left corner, one pixel up so that the menu touches it.
        // popup() returns at once and does not block as exec() would.
        m_menu->popup(m_optionButton->mapToGlobal(QPoint(0, m_optionButton->height() - 1)));
    });
    connect(m_settingsAction, &QAction::triggered, this, &WareLoftMainwindow::onActionSettings, Qt::UniqueConnection);
    connect(m_feedbackAction, &QAction::triggered, this, &WareLoftMainwindow::onActionFeedBack);
    connect(m_deliveryAction, &QAction::triggered, this, &WareLoftMainwindow::onActionAppDelivery);

    m_updateOffer = new ClientUpdateOffer(this);
    m_updateOffer->followSignalHub();
    connect(m_updateAction, &QAction::triggered, m_updateOffer, &ClientUpdateOffer::onActionUpdate);
    // One notice drives both marks, the one on the button and the red point in the menu; false
    // takes both away.
    connect(m_updateOffer, &ClientUpdateOffer::newVersionNotice, this, [this](bool shown) {
        m_optionButton->setNewNotification(shown);
        m_updateAction->setIcon(shown ? redPoint() : QIcon());
    });

    if (UrlManager *router = UrlManager::instance()) {
        connect(router, &UrlManager::sig_openUrlFeaturedApplicationWidget, this,
                &WareLoftMainwindow::slot_openUrlFeaturedApplicationWidget);
        connect(router, &UrlManager::sig_pageLoadSuccess, this, &WareLoftMainwindow::onPageLoadSuccess);
    }
    SignalManagerSingleton *hubSignals = SignalManagerSingleton::getInstance();
    connect(hubSignals, &SignalManagerSingleton::sigOutDiskspace, this, &WareLoftMainwindow::onOutOfDiskSpace);
    connect(hubSignals, &SignalManagerSingleton::sigDisallowInstall, this, &WareLoftMainwindow::onDisallowInstall);
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace())
        connect(hub, &DbusSignalReceiverSig::aptOutputRead, this, &WareLoftMainwindow::onAptOutputRead);
    initEngineHandOver();
}

void WareLoftMainwindow::onActionSettings()
{
    if (!m_settingsDialog)
        m_settingsDialog = createSettingsDialog(this);
    // Creation can yield null, and then the menu entry has no effect.
    if (!m_settingsDialog)
        return;
    // Set again at each opening, because the window may have been resized since; the dialog can
    // then not outgrow the window.
    m_settingsDialog->setMaximumSize(size());
    m_settingsDialog->show();
}

void WareLoftMainwindow::onActionFeedBack()
{
    AccountProxy *account = AccountProxy::instance();
    // Feedback needs a login. This click only starts it, and the user has to choose Feedback again
    // once logged in.
    if (account->getCurrentLoginState() != StoreService::LoggedIn) {
        account->login();
        return;
    }
    FeedBackDialog *dialog = CSingleton<FeedBackDialog>::getInstace();
    if (!dialog)
        return;
    // The singleton makes it without a parent; it belongs to the window.
    if (!dialog->parentWidget())
        dialog->setParent(this, dialog->windowFlags());
    // The same dialog serves each opening, so the previous entries are cleared first.
    dialog->clearData();
    // The package name doubles as the mark that the record is filled; later calls reuse it.
    if (m_ownRecord.package_name.isEmpty()) {
        m_ownRecord.appid = 1000005;
        m_ownRecord.package_name = QString::fromLatin1(kOwnPackageKey);
        // The package version is the application version with a fixed revision: 1.2.3 becomes
        // 1.2.3-1.
        m_ownRecord.package_version = QCoreApplication::applicationVersion() + QStringLiteral("-1");
        m_ownRecord.name = QObject::tr("Ware Loft");
    }
    dialog->setAppInfo(m_ownRecord);
    dialog->show();
}

// Both values of the reply go on unfiltered, so a failed request also ends in
// onAppDeliveryLinkReply and still opens a page.
void WareLoftMainwindow::onActionAppDelivery()
{
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    if (!client)
        return;
    // Only the latest request's answer opens anything.
    m_deliveryRequest.replace(
        client->getAppDeliveryLink(this, [this](StoreService::ServicesInterface result, const QString &link) {
            onAppDeliveryLinkReply(result, link);
        }));
}

// The outcome serves the log only. What decides is the address: an empty link fails the same test
// as a malformed one, so both lead to the portal.
void WareLoftMainwindow::onAppDeliveryLinkReply(StoreService::ServicesInterface result, const QString &link)
{
    // The address comes from the server: only an absolute web address goes
    // to the desktop; anything else gets the developer portal.
    QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!WebLinks::isAbsoluteWebAddress(url)) {
        // A refused address is a warning, an absent one just information. The text of the refused
        // address is left out of the log.
        if (!link.isEmpty())
            qCWarning(logMain()) << "Delivery address refused, opening the developer portal instead";
        else
            qCInfo(logMain()) << "No delivery address (outcome" << int(result) << "), opening the developer portal";
        url = QUrl(Config::getWareloftDevAddress(), QUrl::StrictMode);
    }
    InAppLinks::openOnDesktop(url);
}

// ---- Download list ----

void WareLoftMainwindow::initDownloadManagerDialog()
{
    // Makes the call cheap to repeat, so the button handler can use it on each click.
    if (m_downloadDialog)
        return;
    DownLoadManager *list = DownLoadManager::getInstance(this);
    m_downloadDialog = list;
    // A list with another parent is kept for showing, but its flags and connections are left
    // alone.
    if (!list || list->parent() != this)
        return;
    // A pop-up window closes by itself on a click outside it.
    list->setWindowFlag(Qt::Popup, true);
    // Placed under the indicator, not centred when shown.
    list->setDisplayPosition(Rvk::Widget::DAbstractDialog::FollowsProgram);
    list->hide();
    connect(list, &DownLoadManager::installOver, m_downloadIndicator, &DownloadManagerWidget::stopDownload);
    connect(list, &DownLoadManager::installStart, m_downloadIndicator, &DownloadManagerWidget::startDownload);
    // Direct, so the question is already on screen when the list's emit returns.
    connect(
        list, &DownLoadManager::showChooseDeleteDialog, this,
        [this] {
            initDeleteDownloadDialog();
            m_deleteDownloadDialog->show();
            // Fixed only after show(), when the layout has settled; before that, size() may still
            // be a provisional value.
            m_deleteDownloadDialog->setFixedSize(m_deleteDownloadDialog->size());
        },
        Qt::DirectConnection);
}

// For an indicator at (300, 10) of 40 x 30 and a list of 360 x 400, x is 300 + 20 - 180 = 140 and
// the lower place is y = 43. With the bottom at 800 the list fits, as 400 is not below 43. With
// the indicator at y = 700 and the bottom at 1000, 600 is less than 733, so the list goes up to
// 700 - 3 - 400 = 297.
QPoint WareLoftMainwindow::downloadListPosition(const QRect &indicator, const QSize &list, int availableBottom)
{
    const int x = indicator.left() + indicator.width() / 2 - list.width() / 2;
    const int below = indicator.top() + indicator.height() + kDownloadListGap;
    if (availableBottom - list.height() < below)
        return QPoint(x, indicator.top() - kDownloadListGap - list.height());
    return QPoint(x, below);
}

void WareLoftMainwindow::placeDownloadList(bool nudge)
{
    if (!m_downloadDialog)
        return;
    const QRect global(m_downloadIndicator->mapToGlobal(QPoint(0, 0)), m_downloadIndicator->size());
    // QRect::bottom() is top + height - 1, hence the + 1; this is the same point
    // downloadListPosition works out for the lower place.
    const QPoint below(global.left() + global.width() / 2 - m_downloadDialog->width() / 2,
                       global.bottom() + 1 + kDownloadListGap);
    // The screen under the intended place sets the limit, which matters with several monitors.
    // screenAt() gives null for a point outside all of them.
    QScreen *screen = QGuiApplication::screenAt(below);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the bottom is chosen so that the list just fits, which selects the
    // place below.
    const int bottom = screen ? screen->availableGeometry().bottom() : below.y() + m_downloadDialog->height();
    const QPoint point = downloadListPosition(global, m_downloadDialog->size(), bottom);
    // Moving to the position the widget already believes it has would change nothing, so it is
    // first put one pixel off.
    if (nudge)
        m_downloadDialog->move(point - QPoint(1, 1));
    m_downloadDialog->move(point);
}

void WareLoftMainwindow::onButtonDownloadClicked()
{
    initDownloadManagerDialog();
    if (!m_downloadDialog)
        return;
    // Worked out on each click, since the window may have moved, and before show() so that the
    // list does not appear elsewhere first.
    placeDownloadList(false);
    m_downloadDialog->show();
}

void WareLoftMainwindow::initDeleteDownloadDialog()
{
    if (m_deleteDownloadDialog)
        return;
    auto *dialog = new Rvk::Widget::DDialog(this);
    dialog->setModal(true);
    dialog->setTitle(QString());
    dialog->setMessage(QObject::tr("Are you sure you want to delete this task?"));
    dialog->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    dialog->addButton(QObject::tr("Cancel"), false, Rvk::Widget::DDialog::ButtonNormal);
    dialog->addButton(QObject::tr("Delete"), true, Rvk::Widget::DDialog::ButtonWarning);
    // Reached from a signal of the list, so the instance already exists and needs no parent here.
    DownLoadManager *list = DownLoadManager::getInstance(nullptr);
    connect(dialog, &Rvk::Widget::DDialog::buttonClicked, list, &DownLoadManager::slot_chooseDeleteDialoButtonClicked,
            Qt::DirectConnection);
    // Closing the dialog also gives the list an answer: -1 and an empty text, an index that
    // belongs to no button. Otherwise a task waiting for the decision would hear nothing.
    connect(
        dialog, &Rvk::Widget::DDialog::closed, list, [list] { list->slot_chooseDeleteDialoButtonClicked(-1, QString()); },
        Qt::DirectConnection);
    m_deleteDownloadDialog = dialog;
}

// ---- Installing not possible ----

void WareLoftMainwindow::initDisallowInstallDialog()
{
    // Made anew for each notice, unlike the delete dialog. The old one is hidden at once but
    // deleted later, since one of its own handlers may still be running.
    if (m_disallowInstallDialog) {
        m_disallowInstallDialog->hide();
        m_disallowInstallDialog->deleteLater();
    }
    auto *dialog = new Rvk::Widget::DDialog(this);
    dialog->setModal(true);
    dialog->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    dialog->addButton(QObject::tr("OK"), true, Rvk::Widget::DDialog::ButtonRecommend);
    m_disallowInstallDialog = dialog;
}

void WareLoftMainwindow::showInstallNotice(const QString &message)
{
    initDisallowInstallDialog();
    Rvk::Widget::DDialog *dialog = m_disallowInstallDialog;
    dialog->setMessage(message);
    // setParent() with only a parent clears the window flags and would turn the dialog into an
    // embedded child, so they are kept and put back.
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Over the settings dialog when the notice comes from there.
    QWidget *settings = m_settingsDialog.data();
    // Open settings are not enough: if they are not the active window, the notice belongs to the
    // main window.
    dialog->setParent(settings && QApplication::activeWindow() == settings ? settings : this);
    dialog->setWindowFlags(flags);
    // Must come last, because changing the parent or the flags hides a widget.
    dialog->show();
}

void WareLoftMainwindow::onOutOfDiskSpace()
{
    showInstallNotice(QObject::tr("Unable to install apps: insufficient disk space"));
}

void WareLoftMainwindow::onDisallowInstall()
{
    showInstallNotice(QObject::tr("Installing apps from Ware Loft is set to be disabled on your device. "
                                  "Please contact the Administrator."));
}

// ---- Package configuration, applications that open, new downloads ----

void WareLoftMainwindow::initConfigureInstallDialog()
{
    if (!m_configureInstallDialog)
        m_configureInstallDialog = new ConfigureInstallDialog(this);
}

// One dialog receives the output of all packages; the package name goes with each piece so that it
// can be matched. It is created with the first output.
void WareLoftMainwindow::onAptOutputRead(const QString &packageName, const QString &output)
{
    initConfigureInstallDialog();
    m_configureInstallDialog->on_aptOutputRead(packageName, output);
}

void WareLoftMainwindow::slot_openUrlFeaturedApplicationWidget(const QList<StoreService::_AppBriefInfo> &apps,
                                                               const QStringList &openParameters)
{
    // A new request replaces the window instead of adding one. The old one goes at the next turn
    // of the event loop, after the pointer has already moved on to its successor.
    if (m_featuredWindow)
        m_featuredWindow->deleteLater();
    m_featuredWindow = new FeaturedApplicationWidget(apps, openParameters, this);
    m_featuredWindow->show();
}

void WareLoftMainwindow::slotNewAppDownload(const StoreService::AppBriefInfo &app, bool newDownload)
{
    // An application without an icon leaves the indicator's current one in place.
    if (!app.icon_url.isEmpty())
        m_downloadIndicator->setIconRuning(app.icon_url);
    if (!newDownload)
        return;
    // Made once and reused; only its start point changes between downloads.
    if (!m_newDownloadTip) {
        m_newDownloadTip = new AnimationTips(this);
        m_newDownloadTip->setText(QObject::tr("Added to the downloading list"));
    }
    // Centres the tip on the indicator: heights of 36 and 24 give 6. A taller tip gives a negative
    // offset and starts above the indicator. mapTo() then turns this into window coordinates, as
    // the tip is a child of the window.
    const int y = (m_downloadIndicator->height() - m_newDownloadTip->height()) / 2;
    m_newDownloadTip->setAnimationStartPoint(m_downloadIndicator->mapTo(this, QPoint(0, y)));
    m_newDownloadTip->startAnimation();
}

// ---- Focus ----

void WareLoftMainwindow::toggleChildrenDialogVisible()
{
    QWidget *recommend = m_searchFlow ? m_searchFlow->recommendWindow() : nullptr;
    QWidget *completion = m_searchFlow ? m_searchFlow->completionWindow() : nullptr;
    // Accepts null, so a missing search flow or download list counts as not active.
    const auto active = [](QWidget *widget) { return widget && widget->isActiveWindow(); };
    // If one of the four is active, the focus has only moved within the client and the pop-ups
    // stay.
    if (!active(recommend) && !active(completion) && !active(m_downloadDialog) && !isActiveWindow()) {
        Q_EMIT sig_hideSearchRecommendDialog();
        Q_EMIT sig_hideSearchCompleteDialog();
        Q_EMIT sig_hideDownloadManagerDialog();
        // The window itself takes the focus, so no child such as the search box keeps it while the
        // pop-ups are hidden.
        setFocus();
        return;
    }
    // The compositor may drop a pop-up's place when it takes the focus.
    static const bool wayland = Utils::isWayland();
    // The platform cannot change while the process runs, so it is asked once. Elsewhere the
    // pop-ups need no replacing.
    if (!wayland)
        return;
    if (m_searchFlow)
        m_searchFlow->replaceActivePopups();
    // The nudge is needed here: the list's stored position is probably unchanged, and a plain move
    // would be ignored.
    if (active(m_downloadDialog))
        placeDownloadList(true);
}

// ---- Old web cache ----

void WareLoftMainwindow::clearWebEngineCache()
{
    // writableLocation() returns an empty string when it cannot determine a folder; the overload
    // skips such entries.
    clearWebEngineCache({QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
                         QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)});
}

// For "/home/u/.cache/app" the folder "/home/u/.cache/app/QtWebEngine" is removed, and its parent
// stays.
QStringList WareLoftMainwindow::clearWebEngineCache(const QStringList &locations)
{
    QStringList removed;
    for (const QString &location : locations) {
        // An unknown location must not turn into "/QtWebEngine".
        if (location.isEmpty() || QDir::isRelativePath(location))
            continue;
        QDir folder(location + QStringLiteral("/QtWebEngine"));
        // A folder counts as removed only if everything in it could be deleted. One that was
        // partly emptied is left out of the result, as is one that was not there.
        if (folder.exists() && folder.removeRecursively())
            removed.append(folder.path());
    }
    return removed;
}

// ---- Engine hand-over ----

void WareLoftMainwindow::initEngineHandOver()
{
    // Keeps a second call from making another object and connecting the navigation button twice.
    if (m_engineHandOver)
        return;
    m_engineHandOver = new EngineHandOver(this, this);
    if (m_searchFlow) {
        // Requests from the search carry the application found and pass false as the last
        // argument; the navigation button below has no application, so it passes an empty record
        // and true.
        m_searchFlow->setEngineHandOff(
            [this](const StoreService::_EnjoyWineInfo &info, const StoreService::_AppBriefInfo &app) {
                m_engineHandOver->openOrvaneTesseldock(info, app, false);
            });
        connect(m_engineHandOver, &EngineHandOver::pendingSearchText, m_searchFlow, &SearchFlow::setPendingText);
    }
    connect(m_leftBar, &LeftNavigationBar::sig_clickEnjoyWineButton, this,
            [this](const StoreService::EnjoyWineInfo &info) {
                m_engineHandOver->openOrvaneTesseldock(info, StoreService::_AppBriefInfo(), true);
            });
}

void WareLoftMainwindow::onPageLoadSuccess()
{
    // Runs on each successful page load and goes on only when the hand-over reports an
    // installation waiting for one.
    if (!m_engineHandOver || !m_engineHandOver->takeInstallEngineAfterPageLoad())
        return;
    installEngineAfterPageLoad(m_engineHandOver->engineInfo().appBriefInfo);
}

void WareLoftMainwindow::installEngineAfterPageLoad(const StoreService::_AppBriefInfo &engine)
{
    // Nothing when the engine is on its way or there already; a new download
    // flashes the indicator.
    InstallGate::Request request = InstallGate::one(engine, InstallGate::Send::Install);
    request.skipUnderWay = true;
    request.announce = InstallGate::Announce::NewDownload;
    // The request is moved into the call and must not be used afterwards.
    InstallGate::run(this, std::move(request));
}

// ---- Accessors ----

Rvk::Widget::DSettingsDialog *WareLoftMainwindow::settingsDialog() const { return m_settingsDialog; }
// Callers should ask again instead of keeping the result: a dialog can be destroyed and remade,
// and the install notice is a new object each time.
Rvk::Widget::DDialog *WareLoftMainwindow::deleteDownloadDialog() const { return m_deleteDownloadDialog; }
Rvk::Widget::DDialog *WareLoftMainwindow::disallowInstallDialog() const { return m_disallowInstallDialog; }
ConfigureInstallDialog *WareLoftMainwindow::configureInstallDialog() const { return m_configureInstallDialog; }
FeaturedApplicationWidget *WareLoftMainwindow::featuredApplicationWidget() const { return m_featuredWindow; }
AnimationTips *WareLoftMainwindow::newDownloadTip() const { return m_newDownloadTip; }
StoreService::_AppBriefInfo WareLoftMainwindow::ownRecord() const { return m_ownRecord; }
EngineHandOver *WareLoftMainwindow::engineHandOver() const { return m_engineHandOver; }
ClientUpdateOffer *WareLoftMainwindow::updateOffer() const { return m_updateOffer; }
