/*
 * Tests one LocalAppUpdateManager, which keeps its own copy of the store's updatable packages and
 * filters it by an ignore list held in DConfig. Each test changes an input (the store, a
 * DConfigWatcher signal or a hub signal) and reads the result from signal spies and the manager's
 * getters. Two numbers matter throughout: the map holds ignored packages too, while the announced
 * count leaves them out. The manager is shared by the whole run, so init() brings store and ignore
 * list back to one known state, and initTestCase() must prepare the environment before the manager
 * is first asked for.
 */
#include "common/csingleton.h"
#include "process/localappupdatemanager.h"
#include "common/signalmanagersingleton.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dconfig/dconfigwatcher.h"
#include "hubfixtures.h"

#include <rvk/core/dconfig.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace HubFixtures;

namespace {

const QString kIgnoreKey = QStringLiteral("appsIgnoreUpdates");

// The first call must come after initTestCase() has set the bus address, the DConfig directories
// and the stored ignore list, because construction reads them.
LocalAppUpdateManager *updates()
{
    return LocalAppUpdateManager::instance();
}

// Fills in just the key and the version. The package name carries the whole key, suffix included,
// such as "a:1", and that is what the ignore list is matched against.
StoreService::_AppBriefInfo offer(const QString &key, const QString &version = QStringLiteral("2.0"))
{
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.package_version = version;
    return app;
}

// Replaces the whole stored list, it does not append. The result says whether the write was
// accepted, not that the manager has taken the list over.
bool setIgnored(const QStringList &keys)
{
    return DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey,
                                                keys);
}

// Keeps the order of the list, so comparing with its result checks the order of the packages as
// well as their presence.
QStringList keysOf(const QList<StoreService::_AppBriefInfo> &list)
{
    QStringList keys;
    for (const StoreService::_AppBriefInfo &app : list)
        keys.append(app.package_name);
    return keys;
}

} // namespace

class TestLocalAppUpdates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void countFollowsTheStore();
    void storeChangeFromAnotherThread();
    void upgradeCheckStatusRefreshes();
    void ignoreListChanges_data();
    void ignoreListChanges();
    void otherSettingsChangeNothing_data();
    void otherSettingsChangeNothing();
    void ignoreListWrittenToDConfigIsFollowed();
    void removal_data();
    void removal();

private:
    // Holds the DConfig data of the run and the path of a bus socket that does not exist. It lives
    // as long as the test object, so the directory outlasts the manager deleted in
    // cleanupTestCase().
    QTemporaryDir m_data;
};

void TestLocalAppUpdates::initTestCase()
{
    QVERIFY(m_data.isValid());
    // No system bus: the daemon questions of the constructor go nowhere.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_data.filePath(QStringLiteral("no-bus")).toLocal8Bit());
    // The descriptions come from the build's meta directory while values go to the temporary
    // directory, so the run neither reads nor changes the user's own settings. Both must be set
    // before setIgnored() touches the configuration.
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_data.filePath(QStringLiteral("dconfig")));
    store()->clearAllData();

    // The ignore list is read once, at construction.
    QVERIFY(setIgnored({QStringLiteral("ignored:1")}));
    // Seeing "ignored:1" without any change signal shows that the constructor itself read the
    // stored value.
    QCOMPARE(updates()->getIgnoredUpdatesPackageNames(), QStringList{QStringLiteral("ignored:1")});
    QVERIFY(updates()->getUpdatableAppBriefInfoMap().isEmpty());
}

// Emits the watcher's signal instead of writing to DConfig, so just the manager's list is reset.
// The stored value stays whatever was last written and may differ from it. With this state one
// update is counted, a:1, out of three known.
void TestLocalAppUpdates::init()
{
    // Ignored: ignored:1 and b:1; on offer: a:1, b:1, ignored:1.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                       kIgnoreKey,
                                                       QStringList{QStringLiteral("ignored:1"), QStringLiteral("b:1")});
    // Clearing first drops packages a former test added, such as c:1; adding alone would leave
    // them in the map.
    store()->clearUpdateableAppMap();
    for (const QString &key : {QStringLiteral("a:1"), QStringLiteral("b:1"), QStringLiteral("ignored:1")})
        store()->addUpdateableAppMapItem(key, offer(key));
    // Checked without waiting: on this thread the manager has followed the store by the time the
    // store's call returns.
    QCOMPARE(updates()->getUpdatableAppBriefInfoMap().size(), 3);
}

void TestLocalAppUpdates::cleanupTestCase()
{
    // Deletes the shared instance while the application object of QTEST_MAIN still exists, instead
    // of leaving it to the end of the process.
    delete LocalAppUpdateManager::instance();
}

void TestLocalAppUpdates::countFollowsTheStore()
{
    // Made after init() has run, so the signals of the reset are not among those counted.
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    store()->clearUpdateableAppMap();
    store()->addUpdateableAppMapItem(QStringLiteral("c:1"), offer(QStringLiteral("c:1")));
    store()->addUpdateableAppMapItem(QStringLiteral("ignored:1"), offer(QStringLiteral("ignored:1")));
    // The map holds a:1 alone, yet c:1 is still there afterwards: setUpdateableAppMap() merges
    // into the store and does not replace what it has. Hence the counts run 0 after the clear, 1
    // with c:1, still 1 with ignored:1, and 2 with a:1.
    QMap<QString, StoreService::_AppBriefInfo> more{{QStringLiteral("a:1"), offer(QStringLiteral("a:1"))}};
    store()->setUpdateableAppMap(more);

    // Ignored updates are known but not counted.
    QCOMPARE(count.size(), 4);
    QCOMPARE(count.at(0).at(0).toInt(), 0);
    QCOMPARE(count.at(1).at(0).toInt(), 1);
    QCOMPARE(count.at(2).at(0).toInt(), 1);
    QCOMPARE(count.at(3).at(0).toInt(), 2);
    // QMap hands out its keys sorted, so the expected list is alphabetical and not in the order of
    // insertion.
    QCOMPARE(updates()->getUpdatableAppBriefInfoMap().keys(),
             (QStringList{QStringLiteral("a:1"), QStringLiteral("c:1"), QStringLiteral("ignored:1")}));
    QCOMPARE(keysOf(updates()->getWithoutIgnoredUpdatesAppBriefInfoVector()),
             (QStringList{QStringLiteral("a:1"), QStringLiteral("c:1")}));
}

void TestLocalAppUpdates::storeChangeFromAnotherThread()
{
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    std::unique_ptr<QThread> worker(QThread::create(
        []() { store()->addUpdateableAppMapItem(QStringLiteral("c:1"), offer(QStringLiteral("c:1"))); }));
    worker->start();
    // wait() runs the event loop of this thread, which a notice queued from the worker needs in
    // order to arrive.
    QVERIFY(count.wait());
    // The thread has to be finished before the unique_ptr deletes it, since destroying a running
    // QThread aborts the program.
    QVERIFY(worker->wait());
    // Four packages are known now; b:1 and ignored:1 are ignored, which leaves a:1 and c:1. The
    // last signal is read because the final count matters here, not how many announcements led to
    // it.
    QCOMPARE(count.last().at(0).toInt(), 2);
    QVERIFY(updates()->getUpdatableAppBriefInfoMap().contains(QStringLiteral("c:1")));
}

void TestLocalAppUpdates::upgradeCheckStatusRefreshes()
{
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    {
        // The store changes unannounced; the daemon's answer makes the list read it again.
        const QSignalBlocker quiet(SignalManagerSingleton::getInstance());
        store()->addUpdateableAppMapItem(QStringLiteral("c:1"), offer(QStringLiteral("c:1")));
    }
    // A QSignalBlocker drops signals, it does not hold them back, so nothing is delivered when the
    // block ends. The count of 2 below can thus come just from the hub's signal.
    QVERIFY(count.isEmpty());
    Q_EMIT hub()->sigLocalUpgradeCheckStatusReceived(false);
    QCOMPARE(count.size(), 1);
    QCOMPARE(count.at(0).at(0).toInt(), 2);
    QVERIFY(updates()->getUpdatableAppBriefInfoMap().contains(QStringLiteral("c:1")));
}

void TestLocalAppUpdates::ignoreListChanges_data()
{
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<int>("expectedCount");

    // All three packages on offer are ignored now, so nothing is left to count. The expected
    // counts of the other rows start from the same three packages.
    QTest::newRow("another key added") << QStringList{"ignored:1", "b:1", "a:1"} << true << 0;
    QTest::newRow("same list") << QStringList{"ignored:1", "b:1"} << false << 1;
    // The lists are compared with their order: the same keys in another order are announced
    // although the count stays at 1.
    QTest::newRow("same keys in another order") << QStringList{"b:1", "ignored:1"} << true << 1;
    // Entries must equal the whole key, so "a" does not cover "a:1", and all three packages are
    // counted.
    QTest::newRow("bare name hides nothing") << QStringList{"a", "b", "ignored"} << true << 3;
    QTest::newRow("other case hides nothing") << QStringList{"A:1", "B:1", "IGNORED:1"} << true << 3;
    QTest::newRow("emptied") << QStringList{} << true << 3;
}

void TestLocalAppUpdates::ignoreListChanges()
{
    QFETCH(QStringList, ignored);
    QFETCH(bool, announced);
    QFETCH(int, expectedCount);

    QSignalSpy names(updates(), &LocalAppUpdateManager::sigIgnoredUpdatesPackageNamesChanged);
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    // Any subpath: only the application, the configuration and the key count.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName,
                                                       QStringLiteral("/elsewhere"), kIgnoreKey, ignored);
    // Both signals come together or not at all. The count is announced again even where its number
    // has not changed, as with the reordered list.
    QCOMPARE(names.size(), announced ? 1 : 0);
    QCOMPARE(count.size(), announced ? 1 : 0);
    if (announced) {
        QCOMPARE(names.at(0).at(0).toStringList(), ignored);
        QCOMPARE(count.at(0).at(0).toInt(), expectedCount);
    }
    QCOMPARE(updates()->getWithoutIgnoredUpdatesAppBriefInfoVector().size(), expectedCount);
    // Ignored packages stay known.
    QCOMPARE(updates()->getUpdatableAppBriefInfoMap().size(), 3);
}

void TestLocalAppUpdates::otherSettingsChangeNothing_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    // Each row differs from a matching notice in exactly one part, so a row that fails names the
    // comparison that was left out.
    QTest::newRow("another key") << kDConfigWareLoftAppId << kDConfigWareLoftName << QStringLiteral("disableUninstall");
    QTest::newRow("another configuration") << kDConfigWareLoftAppId << QStringLiteral("org.orvane.other") << kIgnoreKey;
    QTest::newRow("another application") << QStringLiteral("tlx-launchpad") << kDConfigWareLoftName << kIgnoreKey;
    QTest::newRow("key in another case") << kDConfigWareLoftAppId << kDConfigWareLoftName
                                         << QStringLiteral("AppsIgnoreUpdates");
}

void TestLocalAppUpdates::otherSettingsChangeNothing()
{
    QFETCH(QString, appId);
    QFETCH(QString, name);
    QFETCH(QString, key);
    QSignalSpy names(updates(), &LocalAppUpdateManager::sigIgnoredUpdatesPackageNamesChanged);
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    // The value sent is an empty list. Were the notice taken for the manager's own, the ignore
    // list would be emptied and the count would go from 1 to 3.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(appId, name, QString(), key, QStringList{});
    QVERIFY(names.isEmpty());
    QVERIFY(count.isEmpty());
    QCOMPARE(updates()->getIgnoredUpdatesPackageNames(), (QStringList{"ignored:1", "b:1"}));
}

void TestLocalAppUpdates::ignoreListWrittenToDConfigIsFollowed()
{
    QSignalSpy names(updates(), &LocalAppUpdateManager::sigIgnoredUpdatesPackageNamesChanged);
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    // As the updates page writes it.
    QVERIFY(setIgnored({QStringLiteral("a:1")}));
    // Tried repeatedly because the notice may need the event loop. The count is compared without
    // another wait, as it is announced along with the names.
    QTRY_COMPARE(names.size(), 1);
    QCOMPARE(names.at(0).at(0).toStringList(), QStringList{QStringLiteral("a:1")});
    QCOMPARE(count.size(), 1);
    // With a:1 alone ignored, b:1 and ignored:1 are counted again.
    QCOMPARE(count.at(0).at(0).toInt(), 2);
}

void TestLocalAppUpdates::removal_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<int>("announcedCount"); // -1: nothing announced
    QTest::addColumn<int>("left");
    // Taking a:1 away leaves b:1 and ignored:1, both ignored: the count is 0 while two packages
    // stay known. Removing ignored:1 instead keeps a:1 counted, so 1 is announced although the
    // number is the same as before.
    QTest::newRow("package with an update") << QStringLiteral("a:1") << 0 << 2;
    QTest::newRow("ignored package with an update") << QStringLiteral("ignored:1") << 1 << 2;
    QTest::newRow("package without an update") << QStringLiteral("z:1") << -1 << 3;
    QTest::newRow("bare name") << QStringLiteral("a") << -1 << 3;
}

void TestLocalAppUpdates::removal()
{
    QFETCH(QString, removed);
    QFETCH(int, announcedCount);
    QFETCH(int, left);
    QSignalSpy count(updates(), &LocalAppUpdateManager::sigUpdatableAppCountChanged);
    // The manager drops the package from its own map on this signal, and just on an exact key; a
    // package it does not know causes no announcement.
    Q_EMIT hub()->removeSuccess(removed);
    QCOMPARE(count.size(), announcedCount < 0 ? 0 : 1);
    if (announcedCount >= 0)
        QCOMPARE(count.at(0).at(0).toInt(), announcedCount);
    QCOMPARE(updates()->getUpdatableAppBriefInfoMap().size(), left);
    // The store is left to its own removal.
    QCOMPARE(store()->getUpdatableAppMapCount(), 3);
}

QTEST_MAIN(TestLocalAppUpdates)
#include "tst_localappupdates.moc"
