/*
 * Exercises the package and hardware store through its public calls, then reads the maps, signals
 * and log messages that result. One store serves the whole run, so init() empties its package maps
 * and picks a new key before a test, and cleanup() clears the hub and the staged root after it.
 * State outside those maps, such as hardware records, overrides and the pre-installed list,
 * carries over from test to test, so the tests that depend on it first store known values or
 * switch it back by hand. Signal spies and message captures are created after the setup calls,
 * because filling and clearing the maps emits signals too.
 */
#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "messagecapture.h"
#include "recordingcontrol.h"
#include "watchdog.h"
#include "hubfixtures.h"

#include <rvk/core/dconfig.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace HubFixtures;

using AppMap = QMap<QString, StoreService::_AppBriefInfo>;

namespace {

const QString kMain = QStringLiteral("com.orvane.ware-loft.client");

// Takes the first argument of each recorded emission in order, so one comparison checks both how
// often the signal came and with which numbers. A spy that saw nothing gives an empty list.
QList<int> counts(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &arguments : spy)
        values.append(arguments.first().toInt());
    return values;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private:
    // Differs for each test function and each data row, as init() runs before every one of them:
    // pkg1:1, then pkg2:1 and so on.
    QString m_key;
    // Qt Test uses one object for the whole run, so the number keeps rising and no key comes back
    // in a later test.
    int m_counter = 0;

private Q_SLOTS:
    void init()
    {
        m_key = QStringLiteral("pkg%1:1").arg(++m_counter);
        // This call announces an updatable count of its own, which is why the tests create their
        // spies later, inside the test body.
        store()->clearAllData();
    }

    void cleanup()
    {
        hub()->clear();
        // The root set by writeBuiltInApps() is a temporary directory that is already deleted when
        // the test function has returned. Without this reset the next test would still have its
        // system paths pointing there.
        SystemPaths::setStagedRoot(QString());
    }

    // Absent keys read as empty text, an empty list, 0 or a default record.
    void absentKeysReadAsDefaults()
    {
        DBussMessageStorer *s = store();
        QCOMPARE(s->getLocalPackageVersionMapValue(m_key), QString());
        QCOMPARE(s->getLocalPackageChannelMapValue(m_key), QString());
        QCOMPARE(s->getLocalPackgeSizeMapValue(m_key), qint64(0));
        QCOMPARE(s->getLocalPackageDesktopMapValue(m_key), QStringList());
        QCOMPARE(s->getTargetOnTheShelvesAppInfo(m_key), StoreService::_AppBriefInfo());
    }

    // The conversion takes decimal digits only, and the whole text or nothing: "12ab" gives 0, not
    // 12. 5000000000 is above 4294967295, so a 32-bit step on the way would turn it into
    // 705032704.
    void sizeValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("decimal digits") << QStringLiteral("1024") << qint64(1024);
        QTest::newRow("beyond 32 bits") << QStringLiteral("5000000000") << qint64(5000000000LL);
        QTest::newRow("digits then letters") << QStringLiteral("12ab") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("hexadecimal") << QStringLiteral("0x10") << qint64(0);
    }

    // The map keeps the text as it was given and the number is derived from it separately: for
    // "12ab" the map still returns "12ab" while the size getter returns 0.
    void sizeValue()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        store()->addLocalPackageSizeMapItem(m_key, text);
        QCOMPARE(store()->getLocalPackgeSizeMapValue(m_key), expected);
        QCOMPARE(store()->getLocalPackgeSizeMap().value(m_key), text);
    }

    // Added in the order b, a, c, so a result in insertion order would fail. a:1 has no desktop
    // file at all and still counts as a key.
    void desktopKeysAscending()
    {
        store()->addLocalPackageDesktopMap(QStringLiteral("b:1"), {QStringLiteral("/b.desktop")});
        store()->addLocalPackageDesktopMap(QStringLiteral("a:1"), {});
        store()->addLocalPackageDesktopMap(QStringLiteral("c:2"), {QStringLiteral("/c1"), QStringLiteral("/c2")});
        QCOMPARE(store()->getLocalPackageDesktopKeys(), (QStringList{"a:1", "b:1", "c:2"}));
        QCOMPARE(store()->getLocalPackageDesktopMapValue(QStringLiteral("c:2")), (QStringList{"/c1", "/c2"}));
    }

    void updatableCountAnnouncedOnEveryChange()
    {
        QSignalSpy spy(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::updatableAppCount);
        AppMap first{{QStringLiteral("b:1"), makeRecord(QStringLiteral("b:1"), QStringLiteral("1"))},
                     {QStringLiteral("c:1"), makeRecord(QStringLiteral("c:1"))}};
        store()->setUpdateableAppMap(first);
        // Lacks c:1 and brings b:1 in version 2, to tell a merge from a replacement: a replacement
        // would leave two keys, the merge leaves three.
        AppMap second{{QStringLiteral("a:1"), makeRecord(QStringLiteral("a:1"))},
                      {QStringLiteral("b:1"), makeRecord(QStringLiteral("b:1"), QStringLiteral("2"))}};
        store()->setUpdateableAppMap(second);
        // Merged: c stays, b holds the newer record.
        const AppMap merged = store()->getUpdatableAppMap();
        QCOMPARE(merged.keys(), (QStringList{"a:1", "b:1", "c:1"}));
        QCOMPARE(merged.value(QStringLiteral("b:1")).package_version, QStringLiteral("2"));

        // Removing an unknown key changes nothing, yet the count goes out again. That is the
        // second 3 in the expected list; the full sequence is 2 after the first map, 3 after the
        // merge, 3 here, 2 without c:1 and 0 after clearing.
        store()->removeUpdateableAppMapItem(QStringLiteral("absent:1"));
        store()->removeUpdateableAppMapItem(QStringLiteral("c:1"));
        store()->clearUpdateableAppMap();
        QCOMPARE(counts(spy), (QList<int>{2, 3, 3, 2, 0}));
        QCOMPARE(store()->getUpdatableAppMapCount(), 0);
    }

    // A receiver connected directly may use the store again: the count goes
    // out with the store's lock released.
    void updatableCountReceiverMayReadTheStore()
    {
        const Watchdog watchdog(std::chrono::seconds(20), "updatable count receiver");
        QList<int> seen;
        // With a direct connection the lambda runs inside the emission, on the calling thread. If
        // the store still held a non-recursive lock there, getUpdatableAppMap() would wait for
        // ever, and the watchdog is there for that case.
        const QMetaObject::Connection connection = connect(
            SignalManagerSingleton::getInstance(), &SignalManagerSingleton::updatableAppCount, this,
            [&seen]() { seen.append(store()->getUpdatableAppMap().size()); }, Qt::DirectConnection);
        store()->addUpdateableAppMapItem(m_key, makeRecord(m_key));
        store()->removeUpdateableAppMapItem(m_key);
        // The lambda refers to the local list, so the connection must end before this function
        // does: the next init() emits the same signal and would append to a list that is gone.
        disconnect(connection);
        // The receiver sees size 1 on the add and 0 on the removal, so the map is already changed
        // when the signal is emitted.
        QCOMPARE(seen, (QList<int>{1, 0}));
    }

    // Only states in which nothing is under way turn into UpdateAvailable. A running, failed or
    // paused download keeps its state, because the control still has to show and continue it.
    void addUpdatableMarksHubStatus_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("normal") << int(AppControlBaseWidget::Normal) << int(AppControlBaseWidget::UpdateAvailable);
        QTest::newRow("installed") << int(AppControlBaseWidget::Installed) << int(AppControlBaseWidget::UpdateAvailable);
        QTest::newRow("removed") << int(AppControlBaseWidget::Removed) << int(AppControlBaseWidget::UpdateAvailable);
        QTest::newRow("nothing to open") << int(AppControlBaseWidget::InstalledCantOpen)
                                         << int(AppControlBaseWidget::UpdateAvailable);
        QTest::newRow("downloading") << int(AppControlBaseWidget::Downloading) << int(AppControlBaseWidget::Downloading);
        QTest::newRow("download failed") << int(AppControlBaseWidget::DownloadFailed)
                                         << int(AppControlBaseWidget::DownloadFailed);
        QTest::newRow("paused") << int(AppControlBaseWidget::Paused) << int(AppControlBaseWidget::Paused);
    }

    void addUpdatableMarksHubStatus()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        auto control = std::make_unique<RecordingControl>();
        control->setAppData(makeRecord(m_key));
        hub()->addAppstatusMapItem(m_key, makeStatus(before));
        // Drops what the control recorded while the starting status was set up, so that the codes
        // compared below come from the add alone.
        control->clearRecords();

        store()->addUpdateableAppMapItem(m_key, makeRecord(m_key, QStringLiteral("2.0")));

        QCOMPARE(hub()->currentStatus(m_key).status, after);
        // When the status stays the same the control must hear nothing, not the old code again;
        // when it changes, it hears the new code exactly once.
        QCOMPARE(control->statusCodes(), before == after ? QList<int>() : QList<int>{after});
        QCOMPARE(store()->getUpdatableAppMap().value(m_key).package_version, QStringLiteral("2.0"));
    }

    // A command maps to the list of packages that claimed it, in order of claiming. Adding returns
    // true only when the command had no claimant yet; a refused claim is recorded all the same,
    // duplicates included, hence second:1 twice in the list.
    void execInfoClaims()
    {
        const QString command = QStringLiteral("/usr/bin/tool");
        const QString other = QStringLiteral("/usr/bin/other");
        QVERIFY(store()->addExecInfoMapItem(command, QStringLiteral("first:1")));
        QVERIFY(!store()->addExecInfoMapItem(command, QStringLiteral("second:1")));
        QVERIFY(!store()->addExecInfoMapItem(command, QStringLiteral("second:1")));
        QVERIFY(store()->addExecInfoMapItem(other, QStringLiteral("second:1")));
        QCOMPARE(store()->getExecInfoMap().value(command), (QStringList{"first:1", "second:1", "second:1"}));

        // The second package gives up its claims only; the first keeps its own.
        store()->removeExecInfoMapItem(QStringLiteral("second:1"));
        // Both entries of second:1 are gone from the first command. The other command had no
        // further claimant, so its key disappears instead of staying with an empty list.
        QCOMPARE(store()->getExecInfoMap(), (QMap<QString, QStringList>{{command, {"first:1"}}}));
        QVERIFY(!store()->addExecInfoMapItem(command, QStringLiteral("third:1")));

        // A command nobody offers any more can be claimed afresh.
        store()->removeExecInfoMapItem(QStringLiteral("first:1"));
        // The refused claim of third:1 was recorded behind first:1, so the command becomes free
        // only when both are removed.
        store()->removeExecInfoMapItem(QStringLiteral("third:1"));
        QVERIFY(store()->getExecInfoMap().isEmpty());
        QVERIFY(store()->addExecInfoMapItem(command, QStringLiteral("third:1")));
    }

    // A reset replaces the whole map: old:1, added beforehand, must not be among the keys
    // afterwards. Texts that cannot be read are left out one by one and do not stop those after
    // them.
    void resetOnTheShelves()
    {
        store()->addOnTheShelvesAppMapItem(QStringLiteral("old:1"), makeRecord(QStringLiteral("old:1")));
        MessageCapture capture;
        store()->resetLocalOnTheShelvesAppInfo({
            QStringLiteral(R"({"package_name":"bare","pkgInstallMode":2,"package_version":"3"})"),
            QStringLiteral("   \t"),
            QStringLiteral("not json"),
            QStringLiteral("[1, 2]"),
            QStringLiteral(R"({"package_name":"keyed:1","package_version":"1"})"),
        });
        const AppMap shelf = store()->getOnTheShelvesAppMap();
        // The map key is the package name with the install mode added when the name has none: bare
        // with mode 2 becomes bare:2, whereas keyed:1 already has its suffix and stays as it is.
        QCOMPARE(shelf.keys(), (QStringList{"bare:2", "keyed:1"}));
        QCOMPARE(shelf.value(QStringLiteral("bare:2")).package_version, QStringLiteral("3"));
        QCOMPARE(store()->getOnTheShelvesAppMapCount(), 2);
        // One warning each for the two texts that are not objects; none for the blank one.
        QCOMPARE(capture.count(QtWarningMsg, kMain, QStringLiteral("Parse LocalOnTheShelvesAppInfo failed:")), 2);

        // An empty list is a valid reading that means nothing is on the shelf, so it empties the
        // map rather than leaving the last one in place.
        store()->resetLocalOnTheShelvesAppInfo({});
        QVERIFY(store()->getOnTheShelvesAppMap().isEmpty());
    }

    // Fills the nine maps for two packages and removes one of them. The second package shows that
    // the removal goes by key and does not clear whole maps.
    void removeDataItemDropsOnePackageEverywhere()
    {
        const QString other = QStringLiteral("other:1");
        for (const QString &key : {m_key, other})
            fillAllMaps(key);

        // Created after the filling, since setting the updatable map announces counts as well. The
        // removal then gives a single emission of 1, for the other package that remains.
        QSignalSpy spy(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::updatableAppCount);
        store()->removeDataItem(m_key);
        QCOMPARE(counts(spy), QList<int>{1});
        QCOMPARE(mapsHolding(m_key), 0);
        QCOMPARE(mapsHolding(other), 9);
    }

    // The clearing announces one count of 0 and leaves the Quillon flag alone, as the flag is not
    // package data.
    void clearAllDataEmptiesTheNineMaps()
    {
        fillAllMaps(m_key);
        store()->setIsQuillonSupported(true);
        QSignalSpy spy(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::updatableAppCount);
        store()->clearAllData();
        QCOMPARE(counts(spy), QList<int>{0});
        QCOMPARE(mapsHolding(m_key), 0);
        QVERIFY(store()->isQuillonSupported());
        // Neither clearAllData() nor cleanup() resets the flag, so the test puts it back for those
        // that follow.
        store()->setIsQuillonSupported(false);
    }

    // A line counts only if it splits into exactly two non-empty parts at the commas. Trimming
    // happens on the line before the split: "  a , b  " becomes "a , b" and then "a " and " b", so
    // inner blanks stay. In the last row a is read twice, as 1 and then as 3; the values come in
    // key order, so 3 stands before 2.
    void preInstalledList_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("two names") << QStringLiteral("editor,Editor\n") << QStringList{"editor"} << QStringList{"Editor"};
        QTest::newRow("two commas count as one") << QStringLiteral("editor,,Editor\n") << QStringList{"editor"}
                                                 << QStringList{"Editor"};
        QTest::newRow("three parts ignored") << QStringLiteral("a,b,c\n") << QStringList{} << QStringList{};
        QTest::newRow("one part ignored") << QStringLiteral("alone\n\n") << QStringList{} << QStringList{};
        QTest::newRow("line trimmed, parts not") << QStringLiteral("  a , b  \n") << QStringList{"a "}
                                                 << QStringList{" b"};
        QTest::newRow("later line wins") << QStringLiteral("a,1\nb,2\na,3") << QStringList{"a", "b"}
                                         << QStringList{"3", "2"};
    }

    void preInstalledList()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, values);
        QTemporaryDir root;
        // A first list is loaded so that the rows expecting nothing prove something: stale must
        // vanish when the second file is read, even if that file has no usable line.
        writeBuiltInApps(root, QStringLiteral("stale,Stale\n"));
        store()->loadPreInstalledAppList();
        writeBuiltInApps(root, content);
        store()->loadPreInstalledAppList();
        const QMap<QString, QString> map = store()->getPreInstalledAppPackgeMap();
        QCOMPARE(map.keys(), keys);
        QCOMPARE(map.values(), values);
    }

    // A file that cannot be found is no error: the list from the last successful load stays and no
    // message is logged. The staged root still points to the same directory, so the second load
    // looks for exactly the file removed here.
    void preInstalledListKeptWithoutFile()
    {
        QTemporaryDir root;
        writeBuiltInApps(root, QStringLiteral("kept,Kept\n"));
        store()->loadPreInstalledAppList();
        QVERIFY(QFile::remove(builtInAppsPath(root)));
        MessageCapture capture;
        store()->loadPreInstalledAppList();
        QCOMPARE(store()->getPreInstalledAppPackgeMap().keys(), QStringList{"kept"});
        QVERIFY(capture.messages().isEmpty());
    }

    // The launcher's own configuration, read through the DConfig registry.
    void compulsoryListFromLauncherConfig()
    {
        QTemporaryDir meta;
        QTemporaryDir data;
        const QString path = meta.path() + QStringLiteral("/tlx-launchpad/org.orvane.tlx.launchpad.appsmodel.json");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"magic": "rvk.dconfig", "version": "1.0", "contents": {"compulsoryAppIdList":
                      {"type": "stringlist", "value": ["a.desktop", "b.desktop"], "permissions": "readonly"}}})");
        // Closing writes out the buffered text; the load below would otherwise find an empty or
        // partial file.
        file.close();
        Rvk::Core::DConfig::setMetaDirectory(meta.path());
        Rvk::Core::DConfig::setDataDirectory(data.path());
        store()->loadCompulsoryAppIdList();
        // The directories are set for the whole process, and the temporary ones vanish with this
        // function. They are reset ahead of the comparison because a failing QCOMPARE returns at
        // once and would skip the lines after it.
        Rvk::Core::DConfig::setMetaDirectory(QString());
        Rvk::Core::DConfig::setDataDirectory(QString());
        QCOMPARE(store()->getCompulsoryAppIdList(), (QStringList{"a.desktop", "b.desktop"}));
    }

    // Fields are separated by single blanks inside the brackets: first the id, second the appid,
    // fourth the package name, fifth the version. The forced flag is taken from the last field,
    // not the eighth, as the row with nine fields shows. Two blanks in a row hold an empty field;
    // if it were dropped, pkg would move to third place and 2.0 would be read as the name. An
    // appid that is no number becomes 0 and the rest of the notice still counts.
    void ownPackageNotice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("appid");
        QTest::addColumn<QString>("packageName");
        QTest::addColumn<int>("forced");
        QTest::newRow("eight fields in brackets")
            << QStringLiteral("[id7 42 /uri orvane-ware-loft 2.0 brief desc 1]") << QStringLiteral("id7") << 42
            << QStringLiteral("orvane-ware-loft") << 1;
        QTest::newRow("appid not a number") << QStringLiteral("[id7 x /uri pkg 2.0 brief desc 0]")
                                            << QStringLiteral("id7") << 0 << QStringLiteral("pkg") << 0;
        QTest::newRow("more fields, last is forced") << QStringLiteral("[i 1 u pkg 2.0 b d unread 1]")
                                                     << QStringLiteral("i") << 1 << QStringLiteral("pkg") << 1;
        QTest::newRow("empty fields kept") << QStringLiteral("[i 1  pkg 2.0 b d 1]") << QStringLiteral("i") << 1
                                           << QStringLiteral("pkg") << 1;
    }

    void ownPackageNotice()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(int, appid);
        QFETCH(QString, packageName);
        QFETCH(int, forced);
        store()->setWareLoftClientInfo(text);
        const StoreService::_AppBriefInfo own = store()->getWareLoftClientInfo();
        QCOMPARE(own.id, id);
        QCOMPARE(own.appid, appid);
        QCOMPARE(own.package_name, packageName);
        QCOMPARE(own.package_version, QStringLiteral("2.0"));
        QCOMPARE(own.is_forced_update, forced);
    }

    // The second notice has six fields instead of eight. It is rejected as a whole with one
    // warning, and the record of the first notice stays, without any of its fields overwritten.
    void ownPackageNoticeTooShort()
    {
        store()->setWareLoftClientInfo(QStringLiteral("[a 1 u kept 1.0 b d 0]"));
        MessageCapture capture;
        store()->setWareLoftClientInfo(QStringLiteral("[b 2 u lost 2.0 b]"));
        QCOMPARE(store()->getWareLoftClientInfo().package_name, QStringLiteral("kept"));
        QCOMPARE(capture.count(QtWarningMsg, kMain, QStringLiteral("Parse WareLoftClientInfo error:")), 1);
    }

    // A start link's override replaces the model and board names, and the
    // replacement stays once the override is gone.
    void hardwareOverrideStays()
    {
        store()->setCpuInfo(CpuInfo(QStringLiteral(R"({"modelName":"daemon cpu","cpuCores":"8"})")));
        store()->setBoardInfo(BoardInfo(QStringLiteral(R"({"board_name":"daemon board"})")));
        StoreService::_Request_Pulic_Header overrides;
        overrides.cpu_clip = QStringLiteral("link cpu");
        overrides.motherboard = QStringLiteral("link board");
        Utils::setExternalEnv(overrides, false);
        QCOMPARE(store()->getCpuInfo().modelName, QStringLiteral("daemon cpu")); // overrides off
        Utils::setExternalEnv(overrides, true);
        // The stored record itself takes over the replaced name. Turning the overrides off further
        // down therefore does not bring "daemon cpu" back; only a new setCpuInfo() does. The core
        // count has no override here and keeps its 8.
        QCOMPARE(store()->getCpuInfo().modelName, QStringLiteral("link cpu"));
        QCOMPARE(store()->getBoardInfo().board_name, QStringLiteral("link board"));
        Utils::setExternalEnv({}, false);
        QCOMPARE(store()->getCpuInfo().modelName, QStringLiteral("link cpu"));
        QCOMPARE(store()->getCpuInfo().cpuCores, QStringLiteral("8"));
        QCOMPARE(store()->getBoardInfo().board_name, QStringLiteral("link board"));

        // An empty override field replaces nothing.
        Utils::setExternalEnv({}, true);
        // The record has to be stored anew, because the one in the store still carries the name
        // from the link. Overrides are on at this point, but their empty field leaves the new name
        // untouched.
        store()->setCpuInfo(CpuInfo(QStringLiteral(R"({"modelName":"daemon cpu"})")));
        QCOMPARE(store()->getCpuInfo().modelName, QStringLiteral("daemon cpu"));
        // Overrides outlive the test and cleanup() does not touch them; left on, they would apply
        // to later hardware tests too.
        Utils::setExternalEnv({}, false);
    }

    // The first description is stored and returns true; the next returns false and is dropped as a
    // whole, so the serial number stays SN1. The flag decides this, which is why it is cleared
    // before the first call and again at the end.
    void hardwareDescriptionStoredAsRecords()
    {
        store()->setbIsCpuAndBoardInfoReceived(false);
        const QString cpu = QStringLiteral(R"({"modelName":"m","cpuCores":4,"vendorID":"v"})");
        QVERIFY(store()->storeHardwareDescriptionOnce(cpu, QStringLiteral("{}"), QStringLiteral("not json"),
                                                      QStringLiteral("SN1")));
        QVERIFY(!store()->storeHardwareDescriptionOnce(QString(), QString(), QString(), QStringLiteral("SN2")));
        const CpuInfo stored = store()->getCpuInfo();
        QCOMPARE(stored.modelName, QStringLiteral("m"));
        QCOMPARE(stored.cpuCores, QString()); // a number is not a string
        QCOMPARE(stored.vendorID, QStringLiteral("v"));
        QCOMPARE(store()->getGpuInfo().name, QString());
        // The text is kept unchanged beside the parsed record, including the numeric cpuCores that
        // the record reads as empty.
        QCOMPARE(store()->getCpuInfoJson(), cpu);
        QCOMPARE(store()->getHardDriveSN(), QStringLiteral("SN1"));
        store()->setbIsCpuAndBoardInfoReceived(false);
    }

    // Empty and blank texts mean that there is no description and pass without a warning. A broken
    // text or an array gives one warning. In all four cases the record keeps its defaults.
    void hardwareRecordTexts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("warnings");
        QTest::newRow("object") << QStringLiteral(R"({"name":"gpu","model":"m"})") << QStringLiteral("gpu") << 0;
        QTest::newRow("empty text") << QString() << QString() << 0;
        QTest::newRow("blank text") << QStringLiteral("  ") << QString() << 0;
        QTest::newRow("not json") << QStringLiteral("{oops") << QString() << 1;
        QTest::newRow("array") << QStringLiteral("[]") << QString() << 1;
    }

    void hardwareRecordTexts()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QFETCH(int, warnings);
        // The parsing happens in the constructor of GpuInfo, so the capture must exist before the
        // record is made.
        MessageCapture capture;
        QCOMPARE(GpuInfo(json).name, name);
        QCOMPARE(capture.count(QtWarningMsg, kMain, QStringLiteral("Parse GpuInfo failed:")), warnings);
    }

private:
    static QString builtInAppsPath(const QTemporaryDir &root)
    {
        return root.path() + QString::fromLatin1(SystemPaths::kBuiltInAppsFile);
    }

    // Leaves the staged root set, so that a following loadPreInstalledAppList() reads this file;
    // cleanup() undoes it. A second call with the same root overwrites the earlier content.
    static void writeBuiltInApps(const QTemporaryDir &root, const QString &content)
    {
        SystemPaths::setStagedRoot(root.path());
        const QString path = builtInAppsPath(root);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed when this function returns, which writes out the buffer before the
        // caller loads it.
        file.write(content.toUtf8());
    }

    // Puts one entry for the key into each of the nine maps that mapsHolding() counts. A second
    // call for another key adds to the first, also in the updatable map, since that one merges.
    static void fillAllMaps(const QString &key)
    {
        DBussMessageStorer *s = store();
        s->addLocalPackageVersionMapItem(key, QStringLiteral("1"));
        s->addLocalPackageChannelMapItem(key, QStringLiteral("main"));
        s->addLocalPackageSizeMapItem(key, QStringLiteral("10"));
        s->addLocalPackageDesktopMap(key, {QStringLiteral("/d")});
        AppMap updatable{{key, makeRecord(key)}};
        s->setUpdateableAppMap(updatable);
        s->addExecInfoMapItem(QStringLiteral("/bin/") + key, key);
        s->addNodesktopAppMapItem(key, 10);
        s->addNoNeedToShowAppMapItem(key, {StoreService::_LocalAppBriefInfo(makeRecord(key))});
        s->addOnTheShelvesAppMapItem(key, makeRecord(key));
    }

    // Gives 0 when no map knows the key and 9 when all do. The exec map is keyed by command, so
    // its lists are searched for the package instead. A map added to the store needs an entry here
    // and in fillAllMaps(), and the expected 9 changes with it.
    static int mapsHolding(const QString &key)
    {
        DBussMessageStorer *s = store();
        bool execHeld = false;
        const QMap<QString, QStringList> exec = s->getExecInfoMap();
        for (const QStringList &keys : exec)
            execHeld = execHeld || keys.contains(key);
        return int(s->getLocalPackageVersionMap().contains(key)) + int(s->getLocalPackageChannelMap().contains(key))
               + int(s->getLocalPackgeSizeMap().contains(key)) + int(s->getLocalPackageDesktopMap().contains(key))
               + int(s->getUpdatableAppMap().contains(key)) + int(execHeld)
               + int(s->getNodesktopAppMap().contains(key)) + int(s->getNoNeedToShowAppMap().contains(key))
               + int(s->getOnTheShelvesAppMap().contains(key));
    }
};

QTEST_MAIN(TestStore)
#include "tst_store.moc"
