/*
 * Builds the window's fixed frame and keeps its size across runs. The constructor creates the
 * widgets first and then lets initUI, with initMenu and initTitlebar, arrange them, so those
 * functions rely on the pointers being set. Resize and state events then feed two things: a width
 * class handed to WindowStateManagerment, and m_savedSize, which closeEvent writes to the settings
 * that setWindowSize reads. Moving or minimizing the window hides the pop-ups, and closing it
 * takes down the pages and plugins before the size is stored.
 */
#include "mainwindow/wareloftmainwindow.h"

#include "common/csingleton.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "common/windowstatemanagerment.h"
#include "config/configmanager.h"
#include "controls/customtoolbutton.h"
#include "controls/lazystyleicon.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanagerwidget.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/mainwindowhoverwidget.h"
#include "mainwindow/mainwindowresources.h"
#include "mainwindow/myleftwidget.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/searchflow.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/dapplication.h>
#include <rvk/widget/diconbutton.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int kTitleBarHeight = 50;
// Shared by setWindowSize and saveWindowInfo; changing one of these strings makes sizes already
// stored unreadable, and the window falls back to defaultSize.
const QString kWindowGroup = QStringLiteral("window_info");
const QString kWidthKey = QStringLiteral("window_width");
const QString kHeightKey = QStringLiteral("window_height");

// Must not be null: the callers open a group on the result directly, and each has to end that
// group again because the settings object is shared.
QSettings *settings()
{
    return ConfigManager::getInstance()->getSettings();
}

} // namespace

WareLoftMainwindow::WareLoftMainwindow(QWidget *parent)
    : QMainWindow(parent)
{
    MainwindowResources::init();
    m_titleBar = new QWidget(this);
    m_leftContainer = new QWidget(m_titleBar);
    m_userArea = new MyLeftWidget(m_leftContainer);
    m_backButton = new Rvk::Widget::DIconButton(m_leftContainer);
    m_backButton->setIcon(LazyStyleIcon::standardIcon(QStyle::SP_ArrowBack));
    m_searchBox = new ScrollingSearchLineEdit(m_leftContainer);
    m_downloadIndicator = new DownloadManagerWidget(m_leftContainer);
    m_optionButton = new CustomWindowOptionButton(m_leftContainer);
    m_leftBar = new LeftNavigationBar(this);
    m_verticalLine = new QFrame(this);
    m_verticalLine->setFrameShape(QFrame::VLine);
    m_pageHostContainer = new QWidget(this);

    qRegisterMetaType<StoreService::Business_Page>("StoreService::Business_Page");
    // Queued signals copy their arguments through the meta-type system, which can look a type up
    // by its written name. The spellings without the namespace are therefore registered as names
    // of their own.
    qRegisterMetaType<QVector<StoreService::AppBriefInfo>>("QVector<AppBriefInfo>");
    qRegisterMetaType<QMap<QString, StoreService::AppBriefInfo>>("QMap<QString, AppBriefInfo>");
    qRegisterMetaType<StoreService::EnjoyWineInfo>("EnjoyWineInfo");

    // Only after all widgets above exist, since initMenu and initTitlebar dereference them.
    initUI();
    // The list is made after the first frame, but is the window's whoever
    // asks for it first.
    DownLoadManager::setOwnerWindow(this);
    startServicesAfterFirstFrame();
}

WareLoftMainwindow::~WareLoftMainwindow()
{
    // Counterpart of windowCloseStart in closeEvent.
    PerformanceLogManager::windowClosefinish();
}

void WareLoftMainwindow::initUI()
{
    setAccessibleName(QStringLiteral("Mainwindow"));
    setObjectName(QStringLiteral("WareLoftMainwindow"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    initMenu();
    initTitlebar();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    // The window's own colour, so both palettes show.
    central->setBackgroundRole(QPalette::Window);
    // Without auto-fill a plain child widget does not paint its background role.
    central->setAutoFillBackground(true);
    setCentralWidget(central);
    // These three were created as children of the window. The divider in particular is never put
    // in a layout, so its parent decides which origin its coordinates count from.
    m_leftBar->setParent(central);
    m_verticalLine->setParent(central);
    m_pageHostContainer->setParent(central);

    m_mainLayout = new QHBoxLayout(central);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_leftBar->setFixedWidth(LeftNavigationBar::kWidth);
    m_mainLayout->addWidget(m_leftBar, 0);
    // A hidden widget takes no room in the layout, so the page host has the full width until the
    // bar is shown.
    m_leftBar->hide();

    // Kept out of the layout so that it can lie over the bar's last pixel column; resizeEvent sets
    // its geometry.
    m_verticalLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_verticalLine->setFixedWidth(1);
    m_verticalLine->setLineWidth(1);
    m_verticalLine->setFrameShadow(QFrame::Plain);
    // A faint divider in either palette.
    m_verticalLine->setForegroundRole(QPalette::Mid);
    m_verticalLine->hide();

    m_pageHostContainer->setAccessibleName(QStringLiteral("CentralWidgetChildWidget"));
    m_pageHostLayout = new QStackedLayout(m_pageHostContainer);
    m_pageHostLayout->setContentsMargins(0, 0, 0, 0);
    // StackAll keeps all stacked widgets visible with the current one on top, so the hover widget
    // can cover another page. The default mode would show the current one alone.
    m_pageHostLayout->setStackingMode(QStackedLayout::StackAll);
    m_hoverWidget = new MainWindowHoverWidget(m_pageHostContainer);
    m_pageHostLayout->addWidget(m_hoverWidget);
    m_mainLayout->addWidget(m_pageHostContainer, 1);

    connect(m_hoverWidget, &MainWindowHoverWidget::sigAnimationFinished, this, [this] {
        // Guards against a second signal before the deferred deletion has happened.
        if (!m_hoverWidget)
            return;
        m_pageHostLayout->removeWidget(m_hoverWidget);
        m_hoverWidget->hide();
        // Deferred, because the widget is the sender of the signal being handled here.
        m_hoverWidget->deleteLater();
        m_hoverWidget = nullptr;
    });
}

void WareLoftMainwindow::initTitlebar()
{
    m_titleBar->setObjectName(QStringLiteral("Titlebar"));
    m_titleBar->setFixedHeight(kTitleBarHeight);
    m_titleBar->setBackgroundRole(QPalette::Window);
    m_titleBar->setAutoFillBackground(true);
    auto *barLayout = new QHBoxLayout(m_titleBar);
    barLayout->setContentsMargins(0, 0, 8, 0);
    barLayout->setSpacing(0);

    m_leftContainer->setObjectName(QStringLiteral("TitleBarLeftWidget"));
    m_leftContainer->setAccessibleName(QStringLiteral("TitleBarLeftWidget"));
    auto *layout = new QHBoxLayout(m_leftContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft);
    // As wide as the navigation below it, and both start hidden. With both shown or both hidden,
    // the back button stands 32 px right of the page host's left edge.
    m_userArea->setFixedWidth(LeftNavigationBar::kWidth);
    layout->addWidget(m_userArea);
    m_userArea->hide();
    layout->addSpacing(32);
    m_backButton->setAccessibleName(QStringLiteral("TitlebarBackButton"));
    m_backButton->setFixedSize(30, 30);
    m_backButton->setEnabled(false);
    layout->addWidget(m_backButton);
    layout->addSpacing(16);
    m_searchBox->setAccessibleName(QStringLiteral("ScrollingSearchLineEdit"));
    m_searchBox->setFixedWidth(250);
    m_searchBox->resize(250, 36);
    m_searchBox->setFixedHeight(36);
    layout->addWidget(m_searchBox);
    layout->addSpacing(24);
    m_downloadIndicator->setAccessibleName(QStringLiteral("TitlebarDownloadButton"));
    layout->addWidget(m_downloadIndicator);
    // The stretch gives this group all spare width, which pushes the option button to the right
    // edge; the alignment keeps the group itself at its own width.
    barLayout->addWidget(m_leftContainer, 1, Qt::AlignLeft);

    // Moved out of the left container, so the maximum width that resizeEvent puts on that
    // container does not affect the button.
    m_optionButton->setParent(m_titleBar);
    m_optionButton->setAccessibleName(QStringLiteral("CustomWindowOptionButton"));
    m_optionButton->setIconSize(QSize(kTitleBarHeight, kTitleBarHeight));
    m_optionButton->setNewNotification(false);
    barLayout->addWidget(m_optionButton, 0, Qt::AlignRight);
    // The bar takes the main window's menu slot and so spans the full width above the central
    // widget.
    setMenuWidget(m_titleBar);
}

QWidget *WareLoftMainwindow::titleBar() const { return m_titleBar; }
MyLeftWidget *WareLoftMainwindow::userArea() const { return m_userArea; }
Rvk::Widget::DIconButton *WareLoftMainwindow::backButton() const { return m_backButton; }
ScrollingSearchLineEdit *WareLoftMainwindow::searchBox() const { return m_searchBox; }
SearchFlow *WareLoftMainwindow::searchFlow() const { return m_searchFlow; }
DownloadManagerWidget *WareLoftMainwindow::downloadIndicator() const { return m_downloadIndicator; }
CustomWindowOptionButton *WareLoftMainwindow::optionButton() const { return m_optionButton; }
QMenu *WareLoftMainwindow::titleBarMenu() const { return m_menu; }
LeftNavigationBar *WareLoftMainwindow::leftNavigationBar() const { return m_leftBar; }
QFrame *WareLoftMainwindow::verticalLine() const { return m_verticalLine; }
PageControlWidget *WareLoftMainwindow::pageHost() const { return m_pageHost; }
MainWindowHoverWidget *WareLoftMainwindow::hoverWidget() const { return m_hoverWidget; }
QWidget *WareLoftMainwindow::downloadListDialog() const { return m_downloadDialog; }
QTimer *WareLoftMainwindow::refreshTimer() const { return m_refreshTimer; }
QTimer *WareLoftMainwindow::hardwareTimer() const { return m_hardwareTimer; }
QTimer *WareLoftMainwindow::backTimer() const { return m_backTimer; }

// Picks the widest of three steps that fits, with 800 as the floor even on a narrower screen. An
// available area of 1366 x 768 gives 1264 wide and int(768 * 0.8) = 614 high.
QSize WareLoftMainwindow::defaultSize(const QSize &available)
{
    const int width = available.width() >= 1264 ? 1264 : (available.width() >= 1064 ? 1064 : 800);
    const int height = available.height() >= 800 ? 800 : int(available.height() * 0.8);
    return QSize(width, height);
}

void WareLoftMainwindow::setWindowSize()
{
    // Set before the resize below, which is then held to it: a stored 700 x 400 opens as 800 x
    // 450.
    setMinimumSize(800, 450);
    QSettings *ini = settings();
    ini->beginGroup(kWindowGroup);
    // A missing key reads as 0, and one bad dimension discards both, so a stored width is never
    // combined with a default height.
    QSize size(ini->value(kWidthKey, 0).toInt(), ini->value(kHeightKey, 0).toInt());
    ini->endGroup();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1264, 800);
    if (size.width() <= 0 || size.height() <= 0)
        size = defaultSize(available.size());
    resize(size);
    // Needs the new size, so it follows the resize: rect() is half of the calculation.
    move(available.center() - rect().center());
    // Resizing to the size the window already has sends no resize event, so the width class is
    // published here as well.
    checkSizeChanged();
}

// Upper bounds are inclusive: 1064 is Narrow, 1065 and 1264 are Compact, 1920 is Wide and 1921 is
// ExtraWide. The class is passed on at each call, changed or not.
void WareLoftMainwindow::checkSizeChanged()
{
    const int w = width();
    WindowStateManagerment::WindowSize sizeClass = WindowStateManagerment::ExtraWide;
    if (w <= 1064)
        sizeClass = WindowStateManagerment::Narrow;
    else if (w <= 1264)
        sizeClass = WindowStateManagerment::Compact;
    else if (w <= 1664)
        sizeClass = WindowStateManagerment::Medium;
    else if (w <= 1920)
        sizeClass = WindowStateManagerment::Wide;
    WindowStateManagerment::instance()->setWindowState(sizeClass);
}

void WareLoftMainwindow::saveWindowInfo()
{
    // No normal size was seen in this run, so the stored one stays as it is.
    if (m_savedSize.isEmpty())
        return;
    QSettings *ini = settings();
    ini->beginGroup(kWindowGroup);
    ini->setValue(kWidthKey, m_savedSize.width());
    ini->setValue(kHeightKey, m_savedSize.height());
    ini->endGroup();
    // Written at once, as this runs while the window is closing.
    ini->sync();
}

QSize WareLoftMainwindow::savedSize() const
{
    return m_savedSize;
}

void WareLoftMainwindow::moveEvent(QMoveEvent *event)
{
    // The download list is placed in screen coordinates and would stay behind when the window
    // moves.
    slot_hideSearchRecommendDialog();
    slot_hideSearchCompletionDialog();
    slot_hideDownloadManagerDialog();
    QMainWindow::moveEvent(event);
}

void WareLoftMainwindow::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::StyleChange && m_optionButton) {
        m_optionButton->setIconSize(QSize(kTitleBarHeight, kTitleBarHeight));
    } else if (e->type() == QEvent::WindowStateChange) {
        checkSizeChanged();
        if (windowState() == Qt::WindowMinimized) {
            slot_hideSearchRecommendDialog();
            slot_hideSearchCompletionDialog();
            slot_hideDownloadManagerDialog();
        }
    }
    QMainWindow::changeEvent(e);
}

void WareLoftMainwindow::resizeEvent(QResizeEvent *event)
{
    // The 8 is the title bar's right margin. An 800 px window with a 50 px button leaves 742 px;
    // qMax keeps a very small window from giving a negative maximum.
    m_leftContainer->setMaximumWidth(qMax(0, width() - m_optionButton->width() - 8));
    // The height is the whole window's, title bar included; the central widget clips the excess.
    m_verticalLine->setGeometry(LeftNavigationBar::kWidth - 1, 0, 1, height());
    checkSizeChanged();
    // A size is remembered only when the state is normal and the same as at the previous resize.
    // After maximizing, the first event just records the new state and later ones fail the second
    // test; after restoring, the first event again only records the state. This keeps sizes from
    // the middle of a transition out of the settings.
    const int state = int(windowState());
    if (state != m_lastWindowState)
        m_lastWindowState = state;
    else if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        m_savedSize = size();
    QMainWindow::resizeEvent(event);
}

void WareLoftMainwindow::closeEvent(QCloseEvent *event)
{
    PerformanceLogManager::windowCloseStart();
    // Raised before the teardown below, so code that reads it during that work already finds it
    // set.
    Utils::setBAppIsFinished(true);
    if (AccountProxy *account = AccountProxy::existingInstance())
        account->saveLogstate();
    if (UrlManager *router = UrlManager::instance()) {
        // Pages go before the plugins: destroying a page whose code lives in an unloaded library
        // would crash.
        router->deleteAllPages();
        router->unloadPlugins();
    }
    saveWindowInfo();
    QMainWindow::closeEvent(event);
}

void WareLoftMainwindow::slot_hideSearchRecommendDialog()
{
    // Null until the connections are made, while move and state events can arrive earlier.
    if (m_searchFlow)
        m_searchFlow->slot_hideSearchRecommendDialog();
}

void WareLoftMainwindow::slot_hideSearchCompletionDialog()
{
    if (m_searchFlow)
        m_searchFlow->slot_hideSearchCompletionDialog();
}

void WareLoftMainwindow::slot_hideDownloadManagerDialog()
{
    if (m_downloadDialog)
        m_downloadDialog->hide();
}

// The first click closes the gate and starts the timer. Clicks that come while m_backAllowed is
// false are dropped, not queued, so a burst of clicks goes back one page only.
void WareLoftMainwindow::onBackClicked()
{
    if (!m_backAllowed)
        return;
    m_backAllowed = false;
    if (m_backTimer)
        m_backTimer->start();
    if (UrlManager *router = UrlManager::instance())
        router->backPage(nullptr);
}
