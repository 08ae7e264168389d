/*
 * Checks what happens when the hub is handed a record newer than the one on the shelf. The test
 * seeds the shared storer with a local and a shelved version, registers a second control for the
 * same package, then makes one update call. It reads the outcome back from the storer, the control
 * and a signal spy.
 */
#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "recordingcontrol.h"

#include <QSignalSpy>
#include <QTest>

namespace {

StoreService::_AppBriefInfo makeApp(const QString &key, const QString &version)
{
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.package_version = version;
    return app;
}

} // namespace

class TestStatusHubShelf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newerRecordReplacesTheShelvedOne()
    {
        const QString key = QStringLiteral("shelfpkg:1");
        DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
        DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
        SignalManagerSingleton::getInstance()->setIsMainWindowgetLocalOnTheShelvesThreadFinish(true);
        storer->addLocalPackageVersionMapItem(key, QStringLiteral("1.0"));
        storer->addOnTheShelvesAppMapItem(key, makeApp(key, QStringLiteral("2.0")));
        RecordingControl sibling;
        sibling.setAppData(makeApp(key, QStringLiteral("2.0")));
        QSignalSpy announced(hub, &DbusSignalReceiverSig::checkCurrentStatus);

        // No control is named as the source, so the sibling must be notified. Version 2.1 replaces
        // the shelved 2.0, with one notification and no checkCurrentStatus.
        hub->updateItemData(key, makeApp(key, QStringLiteral("2.1")), nullptr, AppControlBaseWidget::AppStatus());

        QCOMPARE(storer->getOnTheShelvesAppMap().value(key).package_version, QStringLiteral("2.1"));
        QCOMPARE(sibling.notifies().size(), 1);
        QCOMPARE(announced.size(), 0);
    }
};

QTEST_MAIN(TestStatusHubShelf)
#include "tst_statushub_shelf.moc"
