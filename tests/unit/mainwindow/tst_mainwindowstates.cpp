/*
 * Takes one main window through failed and successful loads against a scripted daemon and a store
 * server, checking what each loading state puts on screen. Qt Test runs the private slots in the
 * order they are declared, and they share the window, the daemon control and the server control.
 * Each case therefore starts from the state the one before it left, and cannot be moved or run
 * alone. Replies scripted on the two controls before a refresh decide how that refresh ends.
 */
#include "windowfixture.h"
#include "widgetpictures.h"

#include "app/wareloftappliction.h"
#include "dbus/daemonidentity.h"
#include "mainwindow/leftmenulistview.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/scrollingsearchlineedit.h"
#include "mainwindow/wareloftmainwindow.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dstyle.h>

#include <QStandardItemModel>
#include <QTimer>
#include <QThreadPool>
#include <QtTest>

// The window's loading states, one start-up in order: a package daemon that
// gives no hardware description, a navigation reply that cannot be read, then a
// navigation with the updates tab and a tab no page serves.
class TestMainwindowStates : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindowStates(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void noHardwareReplyShowsErrorView();
    void refreshRecoversOnceDaemonAnswers();
    void refreshAfterBadReplyLoadsNavigation();
    void updatesTabShowsDaemonCount();
    void unservedTabShowsErrorView();

private:
    // Held by reference, so the directory must outlive this object.
    QTemporaryDir &m_home;
    StoreServerControl m_server;
    // Null until stageWithDaemon fills it in; this class never deletes it.
    StandinControl *m_daemon = nullptr;
    // Created without a parent in initTestCase and deleted in cleanupTestCase.
    WareLoftMainwindow *m_window = nullptr;
};

void TestMainwindowStates::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    m_window = new WareLoftMainwindow;
    // The first case waits for a description that never comes.
    m_window->setHardwareReplyTimeout(300);
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
}

void TestMainwindowStates::cleanupTestCase()
{
    // Cleared first, so that the application is not left with a pointer to a deleted window. Qt
    // Test runs this even when initTestCase fails; if staging failed, m_window is still null and
    // the delete does nothing.
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
}

void TestMainwindowStates::noHardwareReplyShowsErrorView()
{
    // Answered, but the description that should follow never comes.
    QVERIFY(m_daemon->scriptReply(QStringLiteral("GetCpuAndBoardInfo"), {}));
    m_window->show();
    // The 300 ms limit from initTestCase leads to this state; the 10 seconds only bound the wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadError, 10000);
    QTRY_VERIFY(!m_window->hoverWidget());
    QVERIFY(m_window->pageHost());
    QCOMPARE(m_window->pageHost()->currentView(), PageControlWidget::RefreshView);
    QVERIFY(!m_window->leftNavigationBar()->isVisible());
    // The navigation is not asked for while the hardware description is outstanding.
    QVERIFY(m_server.requests(QStringLiteral("navigation")).isEmpty());
    QVERIFY(WidgetPictures::saveInBothPalettes(m_window, QStringLiteral("mainwindow-nohardware")));
}

void TestMainwindowStates::refreshRecoversOnceDaemonAnswers()
{
    // From here on every description comes, however slowly.
    m_window->setHardwareReplyTimeout(60000);
    QVERIFY(m_daemon->clearScript(QStringLiteral("GetCpuAndBoardInfo")));
    // Forgets the call of the previous case, which would otherwise satisfy the waitForCall below
    // at once.
    QVERIFY(m_daemon->clearCalls());
    // The first navigation reply cannot be read; there is no local copy.
    QVERIFY(m_server.addFault(StoreServerFault::garbage(QStringLiteral("navigation")).times(1)));
    Q_EMIT m_window->pageHost()->refreshclicked();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetCpuAndBoardInfo")));
    // The previous case saw no navigation request, so a single one is enough to show that this
    // refresh got past the hardware step.
    QVERIFY(m_server.waitForRequests(1, QStringLiteral("navigation"), 10000));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadInterfaceError, 10000);
    QTRY_COMPARE(m_window->pageHost()->currentView(), PageControlWidget::RefreshView);
}

void TestMainwindowStates::refreshAfterBadReplyLoadsNavigation()
{
    // The order fixes the rows that later cases use by number: 1 is the web games tab, 2 the
    // updates tab.
    const QList<QPair<QString, QString>> tabs{{QStringLiteral("tab/home"), QStringLiteral("Home")},
                                              {QStringLiteral("WebGamePage"), QStringLiteral("Web games")},
                                              {QStringLiteral("tab/update"), QStringLiteral("Updates")},
                                              {QStringLiteral("tab/manager"), QStringLiteral("Installed")}};
    // No times(1) here, unlike the unreadable reply before it, so this body is not limited to one
    // request.
    QVERIFY(m_server.addFault(StoreServerFault::body(QStringLiteral("navigation"),
                                                     WindowFixture::navigationBody(m_server, tabs))));
    // Refresh asks for the navigation again, through the spinner.
    Q_EMIT m_window->pageHost()->refreshclicked();
    // Compared without running the event loop, so the state has to change within the signal's
    // emission itself.
    QCOMPARE(m_window->loadingState(), StoreService::Loading);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, 10000);
    QStandardItemModel *model = m_window->leftNavigationBar()->menuList()->model();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->item(2)->text(), QStringLiteral("Updates"));
    QCOMPARE(m_window->searchBox()->scrollingLabel()->displayText(), QStringLiteral("Editor"));
    // Loaded: Refresh reloads the page and asks for no navigation.
    const int asked = int(m_server.requests(QStringLiteral("navigation")).size());
    // The count taken just before is the baseline, so earlier requests do not matter. One pass of
    // the event loop lets queued work run before the comparison.
    Q_EMIT m_window->pageHost()->refreshclicked();
    QCoreApplication::processEvents();
    QCOMPARE(m_window->loadingState(), StoreService::LoadSuccess);
    QCOMPARE(int(m_server.requests(QStringLiteral("navigation")).size()), asked);
}

void TestMainwindowStates::updatesTabShowsDaemonCount()
{
    LeftMenuListview *list = m_window->leftNavigationBar()->menuList();
    // The stand-in's database offers one update (the text editor).
    QTRY_VERIFY_WITH_TIMEOUT(list->redDot() && list->redDot()->count() == 1, 15000);
    QVERIFY(list->isRedDotShown());
    const QRect row = list->visualRect(list->model()->index(2, 0));
    // Only the centre has to lie in the row, so a badge that overlaps the row's edge still passes.
    QVERIFY(row.contains(list->redDot()->geometry().center()));
    list->setUpdateAppsNotNotify(true);
    QVERIFY(!list->isRedDotShown());
    // Switched back on so that the picture saved below includes the badge.
    list->setUpdateAppsNotNotify(false);
    QVERIFY(list->isRedDotShown());
    QVERIFY(WidgetPictures::saveInBothPalettes(m_window, QStringLiteral("mainwindow-updates-badge")));
}

void TestMainwindowStates::unservedTabShowsErrorView()
{
    // No page class serves the web-games page yet.
    LeftMenuListview *list = m_window->leftNavigationBar()->menuList();
    list->setCurrentIndex(list->model()->index(1, 0));
    // The same view that the failed loads showed, reached here with the navigation loaded.
    QTRY_COMPARE(m_window->pageHost()->currentView(), PageControlWidget::RefreshView);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_window, QStringLiteral("mainwindow-unserved-page")));
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindowStates>(argc, argv);
}

#include "tst_mainwindowstates.moc"
