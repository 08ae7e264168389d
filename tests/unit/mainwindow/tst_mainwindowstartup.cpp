#include "fixturefiles.h"
#include "hubfixtures.h"
#include "pluginhooks.h"
#include "recordingcontrol.h"
#include "windowfixture.h"

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "config/configmanager.h"
#include "dbus/daemonidentity.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/leftmenulistview.h"
#include "mainwindow/leftnavigationbar.h"
#include "mainwindow/wareloftmainwindow.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"
#include "services/cservicesinterfaceex.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using namespace HubFixtures;
using namespace PluginHooks;

namespace {

using Tabs = QList<QPair<QString, QString>>;

const QString kClient = QStringLiteral("orvane-ware-loft");
const QString kPluginTab = QStringLiteral("alpha title");

CServicesInterfaceEx *catalogue()
{
    return CSingleton<CServicesInterfaceEx>::getInstace();
}

} // namespace

// What the window's start-up makes once and keeps: the download list, made
// with the window before the daemon link can report anything to it, and the
// page plug-ins, loaded at the first navigation reply and kept through the
// later ones (the local copy's, the server's, the refresh's).
class TestMainwindowStartup : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindowStartup(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void downloadListBelongsToTheWindow();
    void reportsAfterConstructionReachThatList();
    void pluginsLoadOnceOverCopyAndServerReplies();
    void refreshRebuildsTabsAroundTheOpenPluginPage();

private:
    QStringList tabTexts() const;
    int tabRow(const QString &text) const;

    QTemporaryDir &m_home;
    QTemporaryDir m_plugins;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    WareLoftMainwindow *m_window = nullptr;
    QPointer<QWidget> m_pluginPage;
};

void TestMainwindowStartup::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));

    // One page plug-in, "alpha", in a folder of the test's own user.
    QVERIFY(m_plugins.isValid());
    const QString plugin = m_plugins.filePath(QStringLiteral("a.so"));
    QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_BUILD_DIR "/a.so"), plugin));
    QVERIFY(QFile::setPermissions(plugin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ReadOther));
    UrlManager::instance()->setPluginFolder(m_plugins.path(), ::getuid());

    // A local copy of an earlier navigation: the start-up answers from it first.
    const Tabs copy{{QStringLiteral("tab/home"), QStringLiteral("Home (copy)")},
                    {QStringLiteral("tab/update"), QStringLiteral("Updates")}};
    const QString copyPath = ConfigManager::getPageJsonPath(QStringLiteral("pages"), catalogue()->language());
    QVERIFY(!copyPath.isEmpty());
    QVERIFY(FixtureFiles::writeFile(copyPath, WindowFixture::navigationBody(m_server, copy)));
    const Tabs served{{QStringLiteral("tab/home"), QStringLiteral("Home")},
                      {QStringLiteral("tab/essentials"), QStringLiteral("Essentials")},
                      {QStringLiteral("tab/update"), QStringLiteral("Updates")}};
    QVERIFY(m_server.addFault(
        StoreServerFault::body(QStringLiteral("navigation"), WindowFixture::navigationBody(m_server, served)).times(1)));

    takeHooks();
    m_window = new WareLoftMainwindow;
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
}

void TestMainwindowStartup::cleanupTestCase()
{
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (UrlManager *router = UrlManager::instance())
        router->unloadPlugins();
    takeHooks();
}

QStringList TestMainwindowStartup::tabTexts() const
{
    QStandardItemModel *model = m_window->leftNavigationBar()->menuList()->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->item(row)->text());
    return texts;
}

int TestMainwindowStartup::tabRow(const QString &text) const
{
    return int(tabTexts().indexOf(text));
}

void TestMainwindowStartup::downloadListBelongsToTheWindow()
{
    // Constructed, not shown: nothing of the start-up has run yet.
    QVERIFY(!m_window->pageHost());
    // Whoever asks now, with or without a parent, gets the window's list.
    DownLoadManager *list = DownLoadManager::getInstance(nullptr);
    QVERIFY(list);
    QCOMPARE(list->parent(), m_window);
    // The window takes that list up when its services start.
    QTRY_COMPARE(m_window->downloadListDialog(), static_cast<QWidget *>(list));
    QWidget other;
    QCOMPARE(DownLoadManager::getInstance(&other), list);
    QCOMPARE(list->parent(), m_window);
    QVERIFY(list->isHidden());
}

void TestMainwindowStartup::reportsAfterConstructionReachThatList()
{
    // Still before the first show: the daemon reports a download of a
    // package that an application entry shows.
    const QString key = QStringLiteral("org.example.paint:1");
    const QString msg = QStringLiteral(R"({"appBriefInfo":{"package_name":"org.example.paint:1","package_mode":0}})");
    RecordingControl control;
    control.setAppData(makeOffer(key));
    DownLoadManager *list = DownLoadManager::getInstance(nullptr);
    QSignalSpy rowsAsked(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::appDownloadClicked);

    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigIntallProgress"),
                                       {kClient, key, 0, qlonglong(1000), qlonglong(100), msg}));
    QTRY_VERIFY_WITH_TIMEOUT(list->getMapAppItem().contains(key), 10000);
    QCOMPARE(list->getMapAppItem().value(key).state, DlDownloading);

    // The hub finds that row in the window's list: no second row is asked
    // for, and the next report moves the row on.
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigIntallProgress"),
                                       {kClient, key, 0, qlonglong(1000), qlonglong(200), msg}));
    QTRY_COMPARE_WITH_TIMEOUT(list->getMapAppItem().value(key).status.bytes, qint64(200), 10000);
    QCOMPARE(rowsAsked.size(), 1);
    QCOMPARE(rowsAsked.constFirst().at(0).value<StoreService::AppBriefInfo>().package_name, key);
    QCOMPARE(list->rows().size(), 1);
    QCOMPARE(DownLoadManager::getInstance(nullptr), list);
    QCOMPARE(list->parent(), m_window);
}

void TestMainwindowStartup::pluginsLoadOnceOverCopyAndServerReplies()
{
    // Each navigation reply is seen here just before the window takes it
    // (this queued connection comes before the window's own), so the
    // server's reply finds the copy's tabs on show. Between the two the
    // user opens the plug-in's tab.
    QMap<int, QStringList> tabsBefore;
    QObject context;
    connect(
        catalogue(), &CServicesInterfaceEx::sigReplyLeftNavInfoData, &context,
        [this, &tabsBefore](qulonglong, StoreService::ServicesInterface result, const StoreService::TemplateTabData &) {
            tabsBefore.insert(int(result), tabTexts());
            if (result != StoreService::ServicesSuccess || m_pluginPage)
                return;
            LeftMenuListview *menu = m_window->leftNavigationBar()->menuList();
            const int row = tabRow(kPluginTab);
            if (row < 0)
                return;
            menu->setCurrentIndex(menu->model()->index(row, 0));
            m_pluginPage = m_window->pageHost()->getCurrentPage();
        },
        Qt::QueuedConnection);

    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(tabsBefore.contains(StoreService::ServicesSuccess), 20000);
    QTRY_COMPARE(m_window->loadingState(), StoreService::LoadSuccess);

    QVERIFY(tabsBefore.contains(StoreService::ServicesFromCopy));
    // The copy's tabs, with the plug-in's just above the updates tab.
    QCOMPARE(tabsBefore.value(StoreService::ServicesSuccess),
             (QStringList{QStringLiteral("Home (copy)"), kPluginTab, QStringLiteral("Updates")}));
    QVERIFY(m_pluginPage);
    QCOMPARE(m_pluginPage->objectName(), QStringLiteral("a-page"));

    // The server's tabs, the plug-in's among them again.
    QTRY_COMPARE(tabTexts(), (QStringList{QStringLiteral("Home"), QStringLiteral("Essentials"), kPluginTab,
                                          QStringLiteral("Updates")}));
    // Loaded once for both replies; the page opened in between lives on.
    QCOMPARE(takeHooks(), initialised(QStringLiteral("a")) << QStringLiteral("a createPageItem"));
    QCOMPARE(UrlManager::instance()->getPluginMap().keys(), QStringList{QStringLiteral("alpha")});
    QVERIFY(m_pluginPage);
    QCOMPARE(m_window->pageHost()->getCurrentPage(), m_pluginPage.data());
    QCOMPARE(UrlManager::instance()->getCurrentUrl(), QStringLiteral("plugin/alpha"));
    QCOMPARE(m_window->leftNavigationBar()->menuList()->currentIndex().row(), tabRow(kPluginTab));
}

void TestMainwindowStartup::refreshRebuildsTabsAroundTheOpenPluginPage()
{
    QVERIFY(m_pluginPage);
    const Tabs refreshed{{QStringLiteral("tab/home"), QStringLiteral("Home")},
                         {QStringLiteral("tab/new"), QStringLiteral("New")},
                         {QStringLiteral("tab/update"), QStringLiteral("Updates")}};
    QVERIFY(m_server.clearFaults());
    QVERIFY(m_server.addFault(StoreServerFault::body(QStringLiteral("navigation"),
                                                     WindowFixture::navigationBody(m_server, refreshed))));

    // The five-hour refresh, now.
    QVERIFY(QMetaObject::invokeMethod(m_window->refreshTimer(), "timeout"));
    QTRY_COMPARE_WITH_TIMEOUT(tabTexts(), (QStringList{QStringLiteral("Home"), QStringLiteral("New"), kPluginTab,
                                                       QStringLiteral("Updates")}),
                              10000);
    QCOMPARE(takeHooks(), QStringList());
    QVERIFY(m_pluginPage);
    QCOMPARE(m_window->pageHost()->getCurrentPage(), m_pluginPage.data());
    QCOMPARE(m_window->leftNavigationBar()->menuList()->currentIndex().row(), tabRow(kPluginTab));
    // Its tab still opens it: the kept page, no new one.
    LeftMenuListview *menu = m_window->leftNavigationBar()->menuList();
    menu->setCurrentIndex(menu->model()->index(0, 0));
    QTRY_COMPARE(UrlManager::instance()->getCurrentUrl(), QStringLiteral("tab/home"));
    menu->setCurrentIndex(menu->model()->index(tabRow(kPluginTab), 0));
    QTRY_COMPARE(m_window->pageHost()->getCurrentPage(), m_pluginPage.data());
    QCOMPARE(takeHooks(), QStringList());
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindowStartup>(argc, argv);
}

#include "tst_mainwindowstartup.moc"
