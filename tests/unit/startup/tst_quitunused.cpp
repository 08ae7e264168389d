#include "app/wareloftappliction.h"
#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dconfig/dconfigwatcher.h"
#include "dconfig/systemproxymonitor.h"
#include "process/localappdatamanagerobj.h"
#include "process/localappupdatemanager.h"
#include "process/mainprocess.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/uploadlogservicemanager.h"
#include "settings/daemonsetting.h"

#include <QStandardPaths>
#include <QtTest>

#include <atomic>

// Qt's hook table (QtCore exports it for debugging tools): the entry at
// index 3 is called for every QObject that is made.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

constexpr int kAddQObjectHook = 3;
std::atomic<int> g_made{0};

void countMade(QObject *)
{
    g_made.fetch_add(1);
}

} // namespace

// Quitting right after the start, before any service was used: the quit
// handling makes nothing, not even to delete it at once.
class TestQuitUnused : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quitMakesNoService();
};

void TestQuitUnused::quitMakesNoService()
{
    auto *app = static_cast<WareloftAppliction *>(qApp);
    const quintptr before = qtHookData[kAddQObjectHook];
    qtHookData[kAddQObjectHook] = reinterpret_cast<quintptr>(&countMade);
    app->slotAboutToQuit();
    qtHookData[kAddQObjectHook] = before;
    QCOMPARE(g_made.load(), 0);

    // What stays after quit was not made either.
    QVERIFY(!CSingleton<UploadLogServiceManager>::existingInstance());
    QVERIFY(!CSingleton<DbusSignalReceiverSig>::existingInstance());
    QVERIFY(!CSingleton<DBussMessageStorer>::existingInstance());
    QVERIFY(!CSingleton<ImageManager>::existingInstance());
    QVERIFY(!CSingleton<DaemonSetting>::existingInstance());
    QVERIFY(!CSingleton<DConfigWatcher>::existingInstance());
    QVERIFY(!CSingleton<SystemProxyMonitor>::existingInstance());
    // And the ones deleted at quit are not handed out afterwards.
    QVERIFY(!CSingleton<CServicesInterfaceEx>::getInstace());
    QVERIFY(!CSingleton<CWareloftUploadFilesManager>::getInstace());
    QVERIFY(!CSingleton<LocalAppDataManagerObj>::getInstace());
    QVERIFY(!LocalAppUpdateManager::instance());
    QVERIFY(!CSingleton<MainProcess>::getInstace());
}

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    WareloftAppliction app(argc, argv);
    TestQuitUnused test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitunused.moc"
