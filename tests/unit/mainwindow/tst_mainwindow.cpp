/*
 * Takes one main window through its whole life in a single process: built hidden, shown, loaded,
 * navigated and closed. Qt Test calls the slots in the order of their declarations, and they share
 * one window, one server control and one daemon control, so each slot starts from the state the
 * one before it left. startupAfterFirstShow() brings the page host into being, and later slots use
 * it without a null check. The last slot closes the window, reads the settings back and lets a
 * second window take its size from them.
 */
#include "windowfixture.h"
#include "widgetpictures.h"

#include "app/wareloftappliction.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "dbus/dbussignalreceiversig.h"
#include "config/configmanager.h"
#include "dbus/daemonidentity.h"
#include "mainwindow/leftmenulistview.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/mainwindowhoverwidget.h"
#include "mainwindow/myleftwidget.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/wareloftmainwindow.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dstyle.h>

#include <QSettings>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

// The whole window against the stand-ins: the start-up after the first show,
// the stand-in's navigation with its icons, the first tab's page, a second
// show and the saved size at close.
class TestMainwindow : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindow(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void startupAfterFirstShow();
    void navigationTabsWithIcons();
    void engineEntryShowsOnce();
    void firstTabOpens();
    void secondShowRunsNothingAgain();
    void loadedWindowPictures();
    void backStepsAreThrottled();
    void closeSavesNormalSize();

private:
    // Held by reference only, so the directory has to outlive this object.
    QTemporaryDir &m_home;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    // Has no parent and is owned here: created in initTestCase(), deleted in cleanupTestCase().
    WareLoftMainwindow *m_window = nullptr;
};

void TestMainwindow::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    m_window = new WareLoftMainwindow;
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
}

void TestMainwindow::cleanupTestCase()
{
    // The application lets go of the pointer before the delete, so it never holds a window that is
    // gone. Deleting a null m_window does nothing.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
    // closeSavesNormalSize() leaves this flag set, and it belongs to the process, not to the
    // window.
    Utils::setBAppIsFinished(false);
}

void TestMainwindow::startupAfterFirstShow()
{
    // Building the window alone must start nothing: the cover is there, but there is no page host
    // and no navigation request yet. This can only be seen before the show() below.
    QVERIFY(m_window->hoverWidget());
    QVERIFY(!m_window->pageHost());
    QCOMPARE(m_window->loadingState(), StoreService::NoLoad);
    QVERIFY(m_server.requests(QStringLiteral("navigation")).isEmpty());

    m_window->show();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetCpuAndBoardInfo")));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->pageHost(), 10000);
    // The cover fades once the description came, and goes.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->hoverWidget(), 10000);
    QVERIFY(m_server.waitForRequests(1, QStringLiteral("navigation")));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, 10000);
    QVERIFY(m_window->leftNavigationBar()->isVisible());
    QVERIFY(m_window->userArea()->isVisible());
    QVERIFY(m_window->searchBox()->isEnabled());
    QVERIFY(m_daemon->waitForCall(QStringLiteral("setNiceAndPriority")));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("AptUpdateSource")));
    // The waitForCall() above has passed, so the list has at least one entry and first() is valid.
    // The extra parentheses below keep the comma in the braces from splitting the macro's
    // arguments.
    const QList<StandinCall> priority = m_daemon->calls(QStringLiteral("setNiceAndPriority"));
    QCOMPARE(priority.first().args, (QVariantList{0, 80}));
    // The first hot word rolls in first.
    QCOMPARE(m_window->searchBox()->scrollingLabel()->displayText(), QStringLiteral("PDF"));
    QVERIFY(m_window->refreshTimer()->isActive());
    QCOMPARE(m_window->refreshTimer()->interval(), WareLoftMainwindow::kRefreshIntervalMs);
}

void TestMainwindow::navigationTabsWithIcons()
{
    LeftMenuListview *list = m_window->leftNavigationBar()->menuList();
    QVERIFY(list);
    QStandardItemModel *model = list->model();
    const QStringList expected{QStringLiteral("Home"), QStringLiteral("Essentials"), QStringLiteral("Categories"),
                               QStringLiteral("Rankings"), QStringLiteral("Education cloud")};
    // Rows arrive with the server's answer, so their number is polled. More rows than the five
    // expected are accepted; the order is fixed only for those five.
    QTRY_VERIFY(model->rowCount() >= expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(model->item(row)->text(), expected.at(row));
    // Covers every row, also those past the expected five. Icons come in later than the texts, so
    // each is waited for, and the row's text is printed if its icon stays away. The accessible
    // name follows the position: row 0 is LeftMenuListViewItem_0.
    for (int row = 0; row < model->rowCount(); ++row) {
        QTRY_VERIFY2_WITH_TIMEOUT(!model->item(row)->icon().isNull(), qPrintable(model->item(row)->text()), 10000);
        QCOMPARE(model->item(row)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("LeftMenuListViewItem_%1").arg(row));
    }
    // Few tabs: the list is exactly as tall as its rows.
    QCOMPARE(list->height(), model->rowCount() * LeftMenuListview::kRowHeight);
}

void TestMainwindow::engineEntryShowsOnce()
{
    // The stand-in offers the compatibility engine.
    LeftNavigationBar *bar = m_window->leftNavigationBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->enjoyWineButton(), 10000);
    QCOMPARE(bar->enjoyWineButton()->text(), QStringLiteral("Enjoy Windows App"));

    // Asked again, the answer adds no second entry.
    const int asked = int(m_server.requests(QStringLiteral("enjoyWineInfo")).size());
    bar->initEnjoyWine();
    QVERIFY(m_server.waitForRequests(asked + 1, QStringLiteral("enjoyWineInfo")));
    // The request has reached the server, but its answer may still be on the way. Counting before
    // it is handled would miss a second button.
    QVERIFY(WindowFixture::settleCatalogue());
    int entries = 0;
    // findChildren() searches all levels below the bar, so a duplicate in a nested layout widget
    // is counted too.
    for (const QToolButton *button : bar->findChildren<QToolButton *>())
        entries += button->text() == QLatin1String("Enjoy Windows App") ? 1 : 0;
    QCOMPARE(entries, 1);
}

void TestMainwindow::firstTabOpens()
{
    // Nothing was asked for before the navigation: the first row opens.
    QTRY_COMPARE(UrlManager::instance()->getCurrentUrl(), QStringLiteral("tab/home"));
    LeftMenuListview *list = m_window->leftNavigationBar()->menuList();
    QCOMPARE(list->currentIndex().row(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->pageHost()->currentView(), PageControlWidget::NormalView, 10000);
}

void TestMainwindow::secondShowRunsNothingAgain()
{
    // The host's address and the call count are taken beforehand: the same address afterwards
    // means the host was not rebuilt, and the same count means the daemon was not asked again.
    PageControlWidget *host = m_window->pageHost();
    const int asked = int(m_daemon->calls(QStringLiteral("GetCpuAndBoardInfo")).size());
    m_window->hide();
    m_window->show();
    QCoreApplication::processEvents();
    QCOMPARE(int(m_daemon->calls(QStringLiteral("GetCpuAndBoardInfo")).size()), asked);
    QCOMPARE(m_window->pageHost(), host);
    // A later description (the daemon restarted) rebuilds nothing either.
    Q_EMIT CSingleton<DbusSignalReceiverSig>::getInstace()->sigCpuAndBoardInfoReceived();
    QCoreApplication::processEvents();
    QCOMPARE(m_window->pageHost(), host);
}

void TestMainwindow::loadedWindowPictures()
{
    // A fixed size gives the pictures the same dimensions on each run.
    m_window->resize(1264, 800);
    // Painting is off for a moment after a page's cards are built.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->updatesEnabled(), 10000);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_window, QStringLiteral("mainwindow-loaded")));
}

void TestMainwindow::backStepsAreThrottled()
{
    UrlManager *router = UrlManager::instance();
    LeftMenuListview *list = m_window->leftNavigationBar()->menuList();
    // Each step is waited for before the next, so that both pages are entered in turn. The way
    // back is then category, essentials, home.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTRY_COMPARE(router->getCurrentUrl(), QStringLiteral("tab/essentials"));
    list->setCurrentIndex(list->model()->index(2, 0));
    QTRY_COMPARE(router->getCurrentUrl(), QStringLiteral("tab/category"));
    QTRY_VERIFY(m_window->backButton()->isEnabled());

    // Two clicks at once: one step back.
    m_window->backButton()->click();
    m_window->backButton()->click();
    // Compared without polling: the step back is done when click() returns. Had the second click
    // counted as well, this would already be tab/home.
    QCOMPARE(router->getCurrentUrl(), QStringLiteral("tab/essentials"));
    // Once the throttle has run out, the next click steps again.
    QSignalSpy allowed(m_window->backTimer(), &QTimer::timeout);
    // No event loop has run since the clicks, so the timeout cannot have fired before the spy was
    // connected.
    QVERIFY(allowed.wait(2000));
    m_window->backButton()->click();
    QCOMPARE(router->getCurrentUrl(), QStringLiteral("tab/home"));
}

void TestMainwindow::closeSavesNormalSize()
{
    m_window->showNormal();
    m_window->resize(1000, 700);
    // The normal size has to be recorded before the window is maximized, since the close must save
    // 1000 x 700 and not the maximized size.
    QTRY_COMPARE(m_window->savedSize(), QSize(1000, 700));
    m_window->showMaximized();
    QCoreApplication::processEvents();
    m_window->close();
    QSettings *ini = ConfigManager::getInstance()->getSettings();
    // sync() writes pending changes and takes in what is stored, so the values below are the saved
    // ones.
    ini->sync();
    QCOMPARE(ini->value(QStringLiteral("window_info/window_width")).toInt(), 1000);
    QCOMPARE(ini->value(QStringLiteral("window_info/window_height")).toInt(), 700);
    QVERIFY(Utils::getBAppIsFinished());

    // The next start reads it.
    WareLoftMainwindow next;
    // Called directly on a window that is never shown, so the size can come only from the settings
    // and not from a window manager.
    next.setWindowSize();
    QCOMPARE(next.size(), QSize(1000, 700));
}

// The fixture gets the test's type, not an object, because the constructor needs the home
// directory that the fixture supplies.
int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindow>(argc, argv);
}

#include "tst_mainwindow.moc"
