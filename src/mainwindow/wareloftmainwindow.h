#pragma once

#include "common/storeservice.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "services/webanswer.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>

class AnimationTips;
class ClientUpdateOffer;
class ConfigureInstallDialog;
class CustomWindowOptionButton;
class DownloadManagerWidget;
class EngineHandOver;
class FeaturedApplicationWidget;
class LeftNavigationBar;
class MainWindowHoverWidget;
class MyLeftWidget;
class PageControlWidget;
class QAction;
class QEvent;
class QFrame;
class QHBoxLayout;
class QMenu;
class QStackedLayout;
class QTimer;
class ScrollingSearchLineEdit;
class SearchFlow;
namespace Rvk::Widget {
class DDialog;
class DIconButton;
class DSettingsDialog;
} // namespace Rvk::Widget

// The client's single top-level window: the title bar (user area, back
// button, search box, download indicator, option button), the left
// navigation and the page host under a start-up cover. Construction starts
// nothing; the start-up runs after the first show: the package daemon's
// hardware description, then the page host, the navigation, the daemon's
// priority and source refresh and the installed applications. It is the one
// place that joins the process-wide hubs to window-level reactions. Made by
// the start-up with no parent; GUI thread only.
class WareLoftMainwindow : public QMainWindow
{
    Q_OBJECT
public:
    // How long the start-up waits for the hardware description before it
    // shows the error view, whose Refresh asks again.
    static constexpr int kHardwareReplyTimeoutMs = 5000;
    static constexpr int kRefreshIntervalMs = 18000000;
    static constexpr int kBackThrottleMs = 200;

    explicit WareLoftMainwindow(QWidget *parent = nullptr);
    ~WareLoftMainwindow() override;

    // What the menu's Help runs; the application installs it.
    static void setHelpHandler(std::function<void()> handler);

    // Takes effect from the next wait.
    void setHardwareReplyTimeout(int ms);
    int hardwareReplyTimeout() const;

    void setLoadingState(StoreService::LoadingState state);
    StoreService::LoadingState loadingState() const;

    // First show only: the saved size, else one chosen from the screen.
    void setWindowSize();
    void checkSizeChanged();
    void saveWindowInfo();
    // The size written at close: the last normal (not maximized) size.
    QSize savedSize() const;
    // The size chosen for a screen's available area when none is saved.
    static QSize defaultSize(const QSize &available);

    // Starts following the login state; the flag is the auto-login flag.
    void initAccountState(bool autoLogin);

    QWidget *titleBar() const;
    MyLeftWidget *userArea() const;
    Rvk::Widget::DIconButton *backButton() const;
    ScrollingSearchLineEdit *searchBox() const;
    // What the window does with the search box (null until the connections are made).
    SearchFlow *searchFlow() const;
    DownloadManagerWidget *downloadIndicator() const;
    CustomWindowOptionButton *optionButton() const;
    QMenu *titleBarMenu() const;
    LeftNavigationBar *leftNavigationBar() const;
    QFrame *verticalLine() const;
    // Null until the start-up has made it.
    PageControlWidget *pageHost() const;
    // Null once it has faded out.
    MainWindowHoverWidget *hoverWidget() const;
    // Null until the services have started, after the first frame.
    QWidget *downloadListDialog() const;
    QTimer *refreshTimer() const;
    QTimer *hardwareTimer() const;
    QTimer *backTimer() const;

    // The window-wide dialogs; each null until first needed.
    Rvk::Widget::DSettingsDialog *settingsDialog() const;
    Rvk::Widget::DDialog *deleteDownloadDialog() const;
    Rvk::Widget::DDialog *disallowInstallDialog() const;
    ConfigureInstallDialog *configureInstallDialog() const;
    FeaturedApplicationWidget *featuredApplicationWidget() const;
    AnimationTips *newDownloadTip() const;
    // The record the feedback is about: empty until the first Feedback.
    StoreService::_AppBriefInfo ownRecord() const;
    // The engine hand-over and the client's self-update: made with the
    // connections at the start-up, null before.
    EngineHandOver *engineHandOver() const;
    ClientUpdateOffer *updateOffer() const;

    // The old web-engine cache: "/QtWebEngine" under the application's cache
    // and local data folders. Empty or relative locations are skipped, so
    // nothing outside them is ever removed. Returns the folders removed.
    void clearWebEngineCache();
    static QStringList clearWebEngineCache(const QStringList &locations);

    // Where the download list opens for the indicator's global rectangle:
    // centred 3 px below it, or 3 px above when the screen's available
    // bottom leaves too little room below.
    static QPoint downloadListPosition(const QRect &indicator, const QSize &list, int availableBottom);

Q_SIGNALS:
    void sigDefaultPageChanged(QString iUrl, QString iPath, StoreService::Business_Page iPageData);
    void sig_hideSearchRecommendDialog();
    void sig_hideSearchCompleteDialog();
    void sig_hideDownloadManagerDialog();
    void sig_agreeValue(QString value);
    // The start-up has built the page host and made its connections.
    void mainWindowInitialized();
    void loadingStateChanged(int state);

public Q_SLOTS:
    // Every event of the process before it is delivered; never consumes it.
    void slot_appNotify(QObject *obj, QEvent *e);
    // Requests the left navigation; the error views' Refresh too.
    void initLeftBarData();
    // The menu's own entries.
    void onActionSettings();
    void onActionFeedBack();
    void onActionAppDelivery();
    // Hides the pop-ups when neither they nor the window are active (the
    // event hook queues it on every focus-out).
    void toggleChildrenDialogVisible();

protected:
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void slotHardwareInfoReceived();
    void slotHardwareInfoTimedOut();
    void retryHardwareInfo();
    void reloadData();
    void checkForUpdateDefaultPageJson(const StoreService::_TemplateTabData &data);
    void slotSavePageJsonSuccess(const QString &iUrl, const QString &iPath,
                                 const StoreService::Business_Page &iPageData);
    void slot_login();
    void slot_loginOut();
    void slotLoginStateChanged(StoreService::LoginState state);
    void slot_hideSearchRecommendDialog();
    void slot_hideSearchCompletionDialog();
    void slot_hideDownloadManagerDialog();
    void onButtonDownloadClicked();
    void slotNewAppDownload(const StoreService::AppBriefInfo &app, bool newDownload);
    void onDConfigValueChanged(const QString &appId, const QString &name, const QString &subpath,
                               const QString &key, const QVariant &value);
    void onBackClicked();
    void slot_openUrlFeaturedApplicationWidget(const QList<StoreService::_AppBriefInfo> &apps,
                                               const QStringList &openParameters);
    void onOutOfDiskSpace();
    void onDisallowInstall();
    void onAptOutputRead(const QString &packageName, const QString &output);
    void onPageLoadSuccess();

private:
    Q_INVOKABLE void initMainWindow();
    void initUI();
    void initMenu();
    void initTitlebar();
    void initConnections();
    void initHubConnections();
    void initDownloadManagerDialog();
    void startServicesAfterFirstFrame();
    void startServices();
    void initDeleteDownloadDialog();
    void initDisallowInstallDialog();
    void initConfigureInstallDialog();
    void initDialogConnections();
    void initEngineHandOver();
    void showInstallNotice(const QString &message);
    void placeDownloadList(bool nudge);
    void installEngineAfterPageLoad(const StoreService::_AppBriefInfo &engine);
    void ensurePageHost();
    void askHardwareInfo();
    void connectRefresh(bool toNavigation);
    // Asks for the navigation; only the latest request's answers count.
    void requestNavigation(bool fromCopy);
    void onNavigationReply(StoreService::ServicesInterface result, const StoreService::TemplateTabData &data);
    void requestReadStatus();
    void onReadStatusReply(StoreService::ServicesInterface result, const StoreService::UserReadStatus &status);
    void onAppDeliveryLinkReply(StoreService::ServicesInterface result, const QString &link);
    QList<StoreService::_TabDefData> withPluginTabs(StoreService::_TemplateTabData &data) const;
    void showTabs(const StoreService::_TemplateTabData &data);
    void startAccountOnce(StoreService::ServicesInterface result);

    QWidget *m_titleBar = nullptr;
    QWidget *m_leftContainer = nullptr;
    MyLeftWidget *m_userArea = nullptr;
    Rvk::Widget::DIconButton *m_backButton = nullptr;
    ScrollingSearchLineEdit *m_searchBox = nullptr;
    DownloadManagerWidget *m_downloadIndicator = nullptr;
    CustomWindowOptionButton *m_optionButton = nullptr;
    QMenu *m_menu = nullptr;
    SearchFlow *m_searchFlow = nullptr;
    QPointer<QWidget> m_downloadDialog;
    QAction *m_settingsAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_feedbackAction = nullptr;
    QAction *m_deliveryAction = nullptr;
    QAction *m_updateAction = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    LeftNavigationBar *m_leftBar = nullptr;
    QFrame *m_verticalLine = nullptr;
    QWidget *m_pageHostContainer = nullptr;
    QStackedLayout *m_pageHostLayout = nullptr;
    MainWindowHoverWidget *m_hoverWidget = nullptr;
    PageControlWidget *m_pageHost = nullptr;
    int m_loadingState = StoreService::NoLoad;
    LatestRequest m_navigationRequest;
    LatestRequest m_readStatusRequest;
    QTimer *m_backTimer = nullptr;
    bool m_backAllowed = true;
    QTimer *m_refreshTimer = nullptr;
    QTimer *m_hardwareTimer = nullptr;
    int m_hardwareTimeoutMs = kHardwareReplyTimeoutMs;
    bool m_firstNavigationReply = true;
    bool m_accountStartPending = true;
    bool m_firstShow = true;
    bool m_hardwareHandled = false;
    bool m_initialized = false;
    int m_lastWindowState = Qt::WindowNoState;
    QSize m_savedSize;
    bool m_accountStartDeferred = false;
    bool m_accountStartArgument = false;
    bool m_servicesStarted = false;
    bool m_hardwareAskPending = false;
    AnimationTips *m_newDownloadTip = nullptr;
    QPointer<Rvk::Widget::DSettingsDialog> m_settingsDialog;
    QPointer<Rvk::Widget::DDialog> m_deleteDownloadDialog;
    QPointer<Rvk::Widget::DDialog> m_disallowInstallDialog;
    QPointer<ConfigureInstallDialog> m_configureInstallDialog;
    QPointer<FeaturedApplicationWidget> m_featuredWindow;
    StoreService::_AppBriefInfo m_ownRecord;
    EngineHandOver *m_engineHandOver = nullptr;
    ClientUpdateOffer *m_updateOffer = nullptr;
    LatestRequest m_deliveryRequest;
};
