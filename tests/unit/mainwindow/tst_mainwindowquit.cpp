#include "windowfixture.h"

#include "app/wareloftappliction.h"
#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "controls/allkindsinfolistview.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "dconfig/dconfigwatcher.h"
#include "dconfig/systemproxymonitor.h"
#include "mainwindow/wareloftmainwindow.h"
#include "process/mainprocess.h"
#include "services/cservicesinterfaceex.h"
#include "settings/daemonsetting.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

// Answers that come after the quit teardown, as in the window's last
// moments: the start-up waits for a hardware description that the file
// reader, still on the pool at quit, hands over afterwards, and a category
// list made before the quit gets its categories afterwards. Nothing reaches
// a service deleted at quit or makes one again; the daemon link's hub,
// state store, sender and query manager stay the same objects throughout.
class TestMainwindowQuit : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindowQuit(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();

    void startUpWaitsForTheHardware();
    void lateAnswersAfterTheQuit();
    void windowGoesAfterTheQuit();

private:
    WareloftAppliction *app() const { return static_cast<WareloftAppliction *>(qApp); }
    bool daemonLinkUnchanged() const;

    QTemporaryDir &m_home;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    WareLoftMainwindow *m_window = nullptr;
    QPointer<AllKindsInfoListview> m_categories;
    DbusSignalReceiverSig *m_hub = nullptr;
    DBussMessageStorer *m_store = nullptr;
    DbusSignalSender *m_sender = nullptr;
    DbusMessageManager *m_queries = nullptr;
};

void TestMainwindowQuit::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    // Answered, but the description that should follow never comes.
    QVERIFY(m_daemon->scriptReply(QStringLiteral("GetCpuAndBoardInfo"), {}));
    m_window = new WareLoftMainwindow;
    m_window->setHardwareReplyTimeout(60000);
    app()->setMainWindow(m_window);
}

bool TestMainwindowQuit::daemonLinkUnchanged() const
{
    return CSingleton<DbusSignalReceiverSig>::getInstace() == m_hub
        && CSingleton<DBussMessageStorer>::getInstace() == m_store && DbusSignalSender::instence() == m_sender
        && DbusMessageManager::instence() == m_queries;
}

void TestMainwindowQuit::startUpWaitsForTheHardware()
{
    m_window->show();
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetCpuAndBoardInfo"), 10000));
    QVERIFY(!m_window->refreshTimer());
    m_categories = new AllKindsInfoListview(m_window);
    // Made by the start-up so far: the ones the quit deletes, and the daemon link.
    QVERIFY(CSingleton<MainProcess>::existingInstance());
    QVERIFY(CSingleton<ImageManager>::getInstace());
    m_hub = CSingleton<DbusSignalReceiverSig>::existingInstance();
    m_store = CSingleton<DBussMessageStorer>::existingInstance();
    m_sender = CSingleton<DbusSignalSender>::existingInstance();
    m_queries = CSingleton<DbusMessageManager>::existingInstance();
    QVERIFY(m_hub && m_store && m_sender && m_queries);
    // Made once the description has come.
    QVERIFY(!CSingleton<SystemProxyMonitor>::existingInstance());
}

void TestMainwindowQuit::lateAnswersAfterTheQuit()
{
    app()->slotAboutToQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The file reader's description, from the pool: the start-up goes on.
    QThreadPool::globalInstance()->start([]() {
        CSingleton<DbusSignalReceiverSig>::getInstace()->onReceiveCpuAndBoardInfo(
            {QStringLiteral("{\"modelName\":\"late\"}"), QStringLiteral("{}"), QStringLiteral("{}"),
             QStringLiteral("SN")});
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_window->refreshTimer(), 10000);
    QVERIFY(m_window->searchFlow());

    // A category reply for the list made before the quit: no picture is asked for.
    QList<StoreService::_Total_Category> categories(1);
    categories[0].name = QStringLiteral("Office");
    categories[0].image_url = m_server.baseAddress() + QStringLiteral("/pictures/category/office.svg");
    m_categories->addData(categories);
    QCOMPARE(m_categories->model()->rowCount(), 1);

    QCoreApplication::sendPostedEvents();
    // None of the services the quit ended is handed out or made again.
    QVERIFY(!CSingleton<CServicesInterfaceEx>::getInstace());
    QVERIFY(!CSingleton<MainProcess>::getInstace());
    QVERIFY(!CSingleton<ImageManager>::getInstace());
    QVERIFY(!DConfigWatcher::instance());
    QVERIFY(!DaemonSetting::instance());
    QVERIFY(!SystemProxyMonitor::instance());
    QVERIFY(daemonLinkUnchanged());
}

void TestMainwindowQuit::windowGoesAfterTheQuit()
{
    app()->setMainWindow(nullptr);
    delete m_window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_categories.isNull());
    QVERIFY(daemonLinkUnchanged());
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindowQuit>(argc, argv);
}

#include "tst_mainwindowquit.moc"
