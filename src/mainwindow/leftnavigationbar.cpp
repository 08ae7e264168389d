/*
 * Holds the tab list and the optional engine button, and connects the list with the router in both
 * directions. A tab chosen in the list arrives in slotCurrentContentChanged, which announces it
 * and has the router create the page; the router's page change comes back through setCurrentData,
 * which selects the row without opening it again, so the two don't chase each other. The children
 * exist only after load, which setData calls itself.
 */
#include "mainwindow/leftnavigationbar.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "mainwindow/leftmenulistview.h"
#include "process/localappupdatemanager.h"
#include "routing/urlmanager.h"
#include "services/cservicesinterfaceex.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

LeftNavigationBar::LeftNavigationBar(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("LeftNavigationBar"));
    setFocusPolicy(Qt::ClickFocus);
    slotHasBlurWindowChanged();
}

LeftNavigationBar::~LeftNavigationBar() = default;

void LeftNavigationBar::slotHasBlurWindowChanged()
{
    // No blurring window manager to ask: the panel takes the window's colour.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

// The order matters: the connections need the list, and the reply to initEnjoyWine adds its row to
// the layout that initUI makes.
void LeftNavigationBar::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    initUI();
    initConnections();
    initEnjoyWine();
}

void LeftNavigationBar::initUI()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 12, 0, 10);
    m_layout->setAlignment(Qt::AlignTop);
    m_menuList = new LeftMenuListview(this);
    m_layout->addWidget(m_menuList);
}

void LeftNavigationBar::initConnections()
{
    connect(m_menuList, &LeftMenuListview::currentContentChanged, this, &LeftNavigationBar::slotCurrentContentChanged);
    if (UrlManager *router = UrlManager::instance())
        connect(router, &UrlManager::sig_pageChanged, this, &LeftNavigationBar::setCurrentData);
}

void LeftNavigationBar::initEnjoyWine()
{
    if (CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace()) {
        m_wineRequest.replace(client->getEnjoyWineInfoAsyn(
            this, [this](StoreService::ServicesInterface ret, const StoreService::EnjoyWineInfo &wineInfo) {
                onEnjoyWineReply(ret, wineInfo);
            }));
    }
}

void LeftNavigationBar::setData(const QList<StoreService::_TabDefData> &tabs)
{
    load();
    m_tabCount = int(tabs.size());
    m_menuList->setData(tabs);
    updateHeight();
}

void LeftNavigationBar::setCurrentData(QString currentUri)
{
    // Before load there is no row to select; setData later asks the router for the address itself.
    if (m_menuList)
        m_menuList->setCurrentSelectByUrl(currentUri);
}

void LeftNavigationBar::setUpdateAppsNotNotify(bool notNotify)
{
    if (m_menuList)
        m_menuList->setUpdateAppsNotNotify(notNotify);
}

void LeftNavigationBar::updateHeight()
{
    if (!m_menuList)
        return;
    // The list takes its rows' height or the room left, whichever is less: 7 tabs need 280 px, so
    // a bar 600 px high without the button gives 280, and one 200 px high gives 180. qMax keeps a
    // very short bar from asking for a negative height.
    int room = height() - 20;
    if (m_wineButton)
        room -= m_wineButton->height() + 10;
    m_menuList->setFixedHeight(qMax(0, qMin(m_tabCount * LeftMenuListview::kRowHeight, room)));
}

LeftMenuListview *LeftNavigationBar::menuList() const
{
    return m_menuList;
}

QToolButton *LeftNavigationBar::enjoyWineButton() const
{
    return m_wineButton;
}

void LeftNavigationBar::resizeEvent(QResizeEvent *event)
{
    // Resizes can come before load; updateHeight returns early while there is no list.
    QWidget::resizeEvent(event);
    updateHeight();
}

void LeftNavigationBar::slotCurrentContentChanged(QString uri, StoreService::WebGameInfo info)
{
    UrlManager *router = UrlManager::instance();
    if (!router)
        return;
    const QString current = router->getCurrentUrl();
    if (uri == current)
        return;
    qCDebug(logMain()) << "Current uri changed:" << LogText::cut(uri) << current;
    // Emitted before createPage, so directly connected listeners hear of the change before the
    // page is requested.
    Q_EMIT currentContentChanged(uri, info);
    // Plugin pages are kept for good and get an empty link record; the other tabs are kept for a
    // time and pass on their own.
    if (uri.startsWith(QLatin1String("plugin/"))) {
        router->createPage(uri, PageKeptAlways, nullptr, false, StoreService::WebGameInfo());
        return;
    }
    // The router is asked about a manual check for the updates tab alone, and the check starts
    // before its page is requested.
    if (uri == QLatin1String("tab/update") && router->checkAppUpgradeManually()) {
        if (LocalAppUpdateManager *updates = LocalAppUpdateManager::instance())
            updates->checkAppUpgrade();
    }
    router->createPage(uri, PageKeptTimed, nullptr, false, info);
}

void LeftNavigationBar::onEnjoyWineReply(StoreService::ServicesInterface ret,
                                         const StoreService::EnjoyWineInfo &wineInfo)
{
    // The last test keeps a repeated reply from adding a second button.
    if (ret != StoreService::ServicesSuccess || !wineInfo.displayEnjoyWineButton || m_wineButton)
        return;
    m_wineInfo = wineInfo;
    auto *row = new QWidget(this);
    row->setFixedHeight(36);
    row->setFixedWidth(width());
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 0, 10, 0);
    m_wineButton = new QToolButton(row);
    m_wineButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_wineButton->setText(QObject::tr("Enjoy Windows App"));
    m_wineButton->setIcon(QIcon::fromTheme(QStringLiteral("enjoy-windows")));
    m_wineButton->setIconSize(QSize(24, 24));
    m_wineButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_wineButton->setAutoRaise(true);
    rowLayout->addWidget(m_wineButton);
    // The stretch takes up the free space, which pushes the button's row to the bottom.
    m_layout->addStretch();
    m_layout->addWidget(row);
    // Called once m_wineButton is set, so that the list gives up the room the button needs.
    updateHeight();
    connect(m_wineButton, &QToolButton::clicked, this, [this] { Q_EMIT sig_clickEnjoyWineButton(m_wineInfo); });
}
