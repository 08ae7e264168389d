#include "common/csingleton.h"
#include "process/localappdatamanagerobj.h"
#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "fixturefiles.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <rvk/core/dconfig.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace HubFixtures;

using namespace FixtureFiles;
using LocalApp = StoreService::_LocalAppBriefInfo;
using LocalList = QList<LocalApp>;
using Model = LocalAppDataManagerObj;

namespace {

const QString kDaemon = QStringLiteral("com.home.wareloft.daemon");

// The same object for the whole run: its lists and status carry over from one test to the next,
// unlike the local models named own.
Model *model()
{
    return CSingleton<Model>::getInstace();
}

// "name (package key)" of each entry, in list order.
QStringList rows(const LocalList &list)
{
    // The key is part of each row because names repeat: the fixture has two packages whose entry
    // is called Twin.
    QStringList out;
    for (const LocalApp &entry : list)
        out.append(QStringLiteral("%1 (%2)").arg(entry.name, entry.package_name));
    return out;
}

// Without a date the entry is undated, and mode 1 puts it on the Wine card. The desktop key joins
// package and file, for example a:1[/usr/share/applications/A.desktop]; that file need not exist,
// since the notices are filed as given.
LocalApp entry(const QString &key, const QString &name, const QDateTime &installed = {}, int mode = 0)
{
    LocalApp app;
    app.package_name = key;
    app.name = name;
    app.installTime = installed;
    app.package_mode = mode;
    app.desktopKey = key + QStringLiteral("[/usr/share/applications/") + name + QStringLiteral(".desktop]");
    return app;
}

// Midnight of the given day, so two dates compare equal whenever the day is the same. Text in
// another format gives an invalid date.
QDateTime day(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// Builds an install notice in the form the model's slot and the hub's signal take: a package key
// with the entries that package brought.
QMap<QString, LocalList> installed(const QString &key, const LocalList &entries)
{
    return {{key, entries}};
}

} // namespace

// Qt Test runs the slots in the order they are declared. fullReadListsAndRegisters has to stay
// ahead of the other tests of the full read, because it expects the shared model never to have
// read before.
class TestLocalAppDataModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // The lists and the name order, on a model of its own.
    void nameOrder_data();
    void nameOrder();
    void newestDateFirstNullDatesLast();
    void otherPageKindsAreEmpty_data();
    void otherPageKindsAreEmpty();
    void emptyInstallNoticesChangeNothing();
    void removalOfUnknownPackageChangesNothing();

    // The full read against the daemon stand-in.
    void fullReadListsAndRegisters();
    void jobsEndInEitherOrder_data();
    void jobsEndInEitherOrder();
    void secondReadWhileReadingIsRefused();
    void followsInstallAndRemoval();
    void removalLeavesNoEntryUnderAnyDate();
    void catalogueChangeRebuilds();

private:
    // Returns the path of the desktop file it wrote, or an empty string if either file could not
    // be written.
    QString desktop(const QString &file, const QString &name, const QByteArray &extra = {});
    // Runs a full read of the singleton model to its end.
    bool fullRead();
    // The day on which the fixture's desktop file was created, or a null date where the file
    // system does not record that.
    QDateTime dateOf(const QString &desktopFile) const;

    // Declared before the daemon control, so it is destroyed after it and the files outlast the
    // control that refers to them.
    QTemporaryDir m_dir;
    std::unique_ptr<StandinControl> m_daemon;
};

void TestLocalAppDataModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Desktop entries can be limited to certain desktops, which are matched against this variable.
    // Without it the lists do not depend on the session the test runs in.
    qunsetenv("XDG_CURRENT_DESKTOP");
    // Cache, staged root, AppStream data and configuration are all directed below the temporary
    // folder, so what the machine has installed does not enter the lists.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    const QString root = m_dir.filePath(QStringLiteral("root"));
    SystemPaths::setStagedRoot(root);
    // Names preapp as built in. The full read must then leave it out of the lists and still
    // register it with the hub.
    QVERIFY(writeFile(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kBuiltInAppsFile)), "preapp,1.0\n"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("appstream"))));
    Utils::setAppStreamDataDir(m_dir.filePath(QStringLiteral("appstream")));
    Rvk::Core::DConfig::setMetaDirectory(m_dir.filePath(QStringLiteral("dconfig-meta")));
    Rvk::Core::DConfig::setDataDirectory(m_dir.filePath(QStringLiteral("dconfig-data")));

    // One package as the daemon reports it. An empty list of desktop files is allowed and stands
    // for a package with nothing to open.
    const auto pkg = [](const QString &key, const QStringList &desktops) {
        return QJsonObject{{QStringLiteral("package"), key}, {QStringLiteral("version"), QStringLiteral("1.0")},
                           {QStringLiteral("size"), 4096}, {QStringLiteral("channel"), QStringLiteral("main")},
                           {QStringLiteral("desktopFiles"), QJsonArray::fromStringList(desktops)}};
    };
    // One catalogue entry. Its record supplies the name and the mode, and it is what a package
    // without a visible desktop entry is listed from.
    const auto shelf = [](const QString &key, const QString &name, int mode) {
        return QJsonObject{{QStringLiteral("package"), key}, {QStringLiteral("version"), QStringLiteral("1.0")},
                           {QStringLiteral("record"), QJsonObject{{QStringLiteral("name"), name},
                                                                  {QStringLiteral("package_mode"), mode}}}};
    };
    // Calling desktop() while the array is built also writes the files. Viewer 10 comes before
    // Viewer 2 and twin-b before twin-a, so the expected order can come only from sorting. The
    // list should hold eight rows: Editor, two Viewers, two Twins, Wine Game, and from the
    // catalogue Shop and No Desktop. Service is hidden and has no catalogue record, and the
    // built-in package and the client itself are left out.
    const QJsonArray installedPackages{
        pkg(QStringLiteral("org.example.editor:1"), {desktop(QStringLiteral("editor"), QStringLiteral("Editor"))}),
        pkg(QStringLiteral("org.example.viewer:1"),
            {desktop(QStringLiteral("viewer10"), QStringLiteral("Viewer 10")),
             desktop(QStringLiteral("viewer2"), QStringLiteral("Viewer 2"))}),
        pkg(QStringLiteral("org.example.twin-b:1"), {desktop(QStringLiteral("twinb"), QStringLiteral("Twin"))}),
        pkg(QStringLiteral("org.example.twin-a:1"), {desktop(QStringLiteral("twina"), QStringLiteral("Twin"))}),
        pkg(QStringLiteral("org.example.wine:1"), {desktop(QStringLiteral("wine"), QStringLiteral("Wine Game"))}),
        pkg(QStringLiteral("org.example.service:1"),
            {desktop(QStringLiteral("service"), QStringLiteral("Service"), "NoDisplay=true\n")}),
        pkg(QStringLiteral("org.example.shop:1"),
            {desktop(QStringLiteral("shop"), QStringLiteral("Shop Entry"), "NoDisplay=true\n")}),
        pkg(QStringLiteral("org.example.nodesk:1"), {}),
        pkg(QStringLiteral("preapp:1"), {desktop(QStringLiteral("preapp"), QStringLiteral("Built In"))}),
        pkg(QStringLiteral("orvane-ware-loft:1"), {desktop(QStringLiteral("wareloft"), QStringLiteral("Ware Loft"))}),
    };
    // The mode 1 here is what makes Wine Game a Windows application; its desktop file says nothing
    // about it. Shop has a hidden entry called Shop Entry, so the name in the list shows which
    // source was used.
    const QJsonArray available{
        shelf(QStringLiteral("org.example.wine:1"), QStringLiteral("Wine Game"), 1),
        shelf(QStringLiteral("org.example.shop:1"), QStringLiteral("Shop"), 0),
        shelf(QStringLiteral("org.example.nodesk:1"), QStringLiteral("No Desktop"), 0),
    };
    // desktop() returns a value and so cannot use the test macros itself; a failed write is
    // noticed here by its empty path.
    for (const QJsonValue &value : installedPackages) {
        for (const QJsonValue &file : value.toObject().value(QStringLiteral("desktopFiles")).toArray())
            QVERIFY2(!file.toString().isEmpty(), "desktop fixture not written");
    }
    const QJsonObject fixture{{QStringLiteral("installed"), installedPackages},
                              {QStringLiteral("available"), available}};
    m_daemon = std::make_unique<StandinControl>(kDaemon);
    QVERIFY2(m_daemon->loadPackages(QString::fromUtf8(QJsonDocument(fixture).toJson(QJsonDocument::Compact))),
             qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(1));
}

void TestLocalAppDataModel::init()
{
    // Delays scripted by one test would otherwise slow the same calls in the next, and calls
    // already recorded would spoil the tests that count them.
    QVERIFY(m_daemon->clearScript(QStringLiteral("GetLocalPackageList")));
    QVERIFY(m_daemon->clearScript(QStringLiteral("GetLocalOnTheShelvesAppInfo")));
    QVERIFY(m_daemon->clearCalls());
    // As the main window's reload does before a full read.
    store()->clearAllData();
    hub()->clear();
}

void TestLocalAppDataModel::cleanupTestCase()
{
    SystemPaths::setStagedRoot(QString());
}

QString TestLocalAppDataModel::desktop(const QString &file, const QString &name, const QByteArray &extra)
{
    // Each entry runs a program of its own: the first package that offers a
    // command takes it.
    const QString program = m_dir.filePath(QStringLiteral("bin/") + file);
    // The program is written first and made executable, because the desktop entry names it in its
    // Exec line and an entry whose program is missing may not count as usable.
    if (!writeFile(program, "#!/bin/sh\n", kExecutable))
        return {};
    const QString path = m_dir.filePath(QStringLiteral("applications/") + file + QStringLiteral(".desktop"));
    // The extra lines follow the fixed ones inside the same group, so NoDisplay=true applies to
    // this entry.
    const QByteArray body = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + program.toUtf8()
                            + "\n" + extra;
    return writeFile(path, body) ? path : QString();
}

QDateTime TestLocalAppDataModel::dateOf(const QString &desktopFile) const
{
    const QDateTime born =
        QFileInfo(m_dir.filePath(QStringLiteral("applications/") + desktopFile + QStringLiteral(".desktop"))).birthTime();
    // The time of day is dropped by going through text, which gives the same midnight value as
    // day() and can be compared directly with an entry's install date.
    return born.isValid() ? day(born.toString(QStringLiteral("yyyy-MM-dd"))) : QDateTime();
}

bool TestLocalAppDataModel::fullRead()
{
    // The spy is connected before the read starts, so the signal cannot be missed. The result is
    // false if the signal does not come within ten seconds, or if the model is not ready once it
    // has.
    QSignalSpy finished(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
    model()->getAllLocalAppData();
    return finished.wait(10000) && model()->status() == Model::Ready;
}

// ---- lists and order ----

void TestLocalAppDataModel::nameOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    // Plain text order would give App 1, App 10, App 2. Comparing the number at the end by value
    // puts 2 before 10.
    QTest::newRow("trailing number by value") << QStringList{"App 10", "App 2", "App 1"}
                                              << QStringList{"a:1", "b:1", "c:1"}
                                              << QStringList{"App 1 (c:1)", "App 2 (b:1)", "App 10 (a:1)"};
    // Equal names fall back to the package key, compared by character code: a capital B comes
    // before a small a.
    QTest::newRow("equal names by package key") << QStringList{"Twin", "Twin", "Twin"}
                                                << QStringList{"z:1", "B:1", "a:1"}
                                                << QStringList{"Twin (B:1)", "Twin (a:1)", "Twin (z:1)"};
    // The readings are a li and bei jing, so the second name given comes first.
    QTest::newRow("chinese by pinyin") << QStringList{QStringLiteral("北京"), QStringLiteral("阿里")}
                                       << QStringList{"a:1", "b:1"}
                                       << QStringList{QStringLiteral("阿里 (b:1)"), QStringLiteral("北京 (a:1)")};
    QTest::newRow("letters before a higher letter") << QStringList{"beta", "Alpha"} << QStringList{"a:1", "b:1"}
                                                    << QStringList{"Alpha (b:1)", "beta (a:1)"};
}

void TestLocalAppDataModel::nameOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    LocalList list;
    for (int i = 0; i < names.size(); ++i)
        list.append(entry(keys.at(i), names.at(i)));
    // A fresh model starts with empty lists, so the second comparison sees just the entries of
    // this row.
    Model own;
    QCOMPARE(rows(own.sortAppByName(list)), expected);
    // The same through the page's list by name.
    for (const LocalApp &app : list)
        own.slotInstallFinished(installed(app.package_name, {app}));
    QCOMPARE(rows(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByName)), expected);
}

void TestLocalAppDataModel::newestDateFirstNullDatesLast()
{
    Model own;
    own.slotInstallFinished(installed("old:1", {entry("old:1", "Old", day("2020-05-01"))}));
    own.slotInstallFinished(installed("undated:1", {entry("undated:1", "Undated")}));
    // Zulu comes first in the notice, so its date, 2021-05-01, counts for Alpha too, although
    // Alpha carries 2019-01-01. Within that day the two are ordered by name, which puts Alpha in
    // front.
    own.slotInstallFinished(installed("new:1", {entry("new:1", "Zulu", day("2021-05-01")),
                                                entry("new:1", "Alpha", day("2019-01-01"), 1)}));
    // Shares the day 2020-05-01 with Old, so the order of these two comes from their names. With
    // Alpha it is also one of the two entries in mode 1, which is why the Wine card shows both of
    // them and leaves out Zulu.
    own.slotInstallFinished(installed("wine:1", {entry("wine:1", "Wine", day("2020-05-01"), 1)}));

    // Every entry of an install is filed under its first entry's date.
    QCOMPARE(rows(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime)),
             (QStringList{"Alpha (new:1)", "Zulu (new:1)", "Old (old:1)", "Wine (wine:1)", "Undated (undated:1)"}));
    QCOMPARE(rows(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByName)),
             (QStringList{"Alpha (new:1)", "Old (old:1)", "Undated (undated:1)", "Wine (wine:1)", "Zulu (new:1)"}));
    // The Wine card: Windows applications only, newest first, whatever the sort.
    QCOMPARE(rows(own.getNeedToShowVector(Model::WineAppsCard, Model::SortByName)),
             (QStringList{"Alpha (new:1)", "Wine (wine:1)"}));
    // Reinstalling takes the old entries away from their date.
    own.slotInstallFinished(installed("old:1", {entry("old:1", "Old", day("2022-01-01"))}));
    // Old moves from 2020 to the front with 2022 and appears once; a leftover under the earlier
    // day would show up as a sixth row.
    QCOMPARE(rows(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime)),
             (QStringList{"Old (old:1)", "Alpha (new:1)", "Zulu (new:1)", "Wine (wine:1)", "Undated (undated:1)"}));
}

void TestLocalAppDataModel::otherPageKindsAreEmpty_data()
{
    QTest::addColumn<int>("kind");
    // These numbers belong to neither the installed-applications page nor the Wine card, the two
    // kinds the model answers with entries.
    QTest::newRow("kind 1") << 1;
    QTest::newRow("kind 3") << 3;
    QTest::newRow("negative") << -1;
}

void TestLocalAppDataModel::otherPageKindsAreEmpty()
{
    QFETCH(int, kind);
    Model own;
    // In mode 1 the entry qualifies for both the page and the card, so an empty answer can come
    // only from the kind asked for.
    own.slotInstallFinished(installed("a:1", {entry("a:1", "A", day("2020-01-01"), 1)}));
    QVERIFY(own.getNeedToShowVector(Model::PageKind(kind), Model::SortByInstallTime).isEmpty());
    // Asking for an unknown kind must not disturb the lists.
    QCOMPARE(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime).size(), 1);
}

void TestLocalAppDataModel::emptyInstallNoticesChangeNothing()
{
    Model own;
    own.slotInstallFinished(installed("a:1", {entry("a:1", "A", day("2020-01-01"))}));
    // Has to be announced before the call. Qt Test also fails the test if the message does not
    // come, so this checks the warning as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, "No installed app, which should not happen");
    own.slotInstallFinished({});
    QTest::ignoreMessage(QtWarningMsg, "Installed app with empty LocalAppBriefInfo list, which should not happen");
    // Names a package that is already listed. An update that first removed the old entries and
    // then added none would lose it.
    own.slotInstallFinished(installed("a:1", {}));
    QCOMPARE(rows(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime)), QStringList{"A (a:1)"});
}

void TestLocalAppDataModel::removalOfUnknownPackageChangesNothing()
{
    Model own;
    own.slotInstallFinished(installed("a:1", {entry("a:1", "A", day("2020-01-01"))}));
    // The key matches nothing, so the list must stay as it is. The removal of a:1 afterwards shows
    // that the same slot does work for a known key.
    own.slotRemoveFinished(QStringLiteral("b:1"));
    QCOMPARE(rows(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime)), QStringList{"A (a:1)"});
    own.slotRemoveFinished(QStringLiteral("a:1"));
    QVERIFY(own.getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime).isEmpty());
}

// ---- full read ----

void TestLocalAppDataModel::fullReadListsAndRegisters()
{
    // Holds because the earlier tests used models of their own and no full read has yet run on the
    // shared one.
    QCOMPARE(model()->status(), int(Model::NeverRead));
    QVERIFY(fullRead());
    // The model makes this call in the course of a full read, and waiting for it keeps the call
    // from falling into the next test.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("getCacheUpdateInfo")));

    // Desktop entries under their files' dates; the store applications
    // without anything to open from their catalogue records, undated.
    const LocalList byDate = model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime);
    // Entries of the same day are ordered by name: the two Twins by package key, and Viewer 2
    // before Viewer 10.
    const QStringList dated{"Editor (org.example.editor:1)", "Twin (org.example.twin-a:1)",
                            "Twin (org.example.twin-b:1)",   "Viewer 2 (org.example.viewer:1)",
                            "Viewer 10 (org.example.viewer:1)", "Wine Game (org.example.wine:1)"};
    const QStringList undated{"No Desktop (org.example.nodesk:1)", "Shop (org.example.shop:1)"};
    QCOMPARE(rows(byDate), dated + undated);
    // The fixture's desktop files are written together at the start of the run, so the day of one
    // file serves for all of them.
    for (const LocalApp &app : byDate.mid(0, dated.size()))
        QCOMPARE(app.installTime, dateOf(QStringLiteral("editor")));
    for (const LocalApp &app : byDate.mid(dated.size()))
        QVERIFY(app.installTime.isNull());
    // A record from the catalogue has no desktop file, which leaves the brackets after the package
    // key empty.
    QCOMPARE(byDate.last().desktopKey, QStringLiteral("org.example.shop:1[]"));

    // By name the undated records take their places among the others and no longer stand at the
    // end.
    QCOMPARE(rows(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByName)),
             (QStringList{"Editor (org.example.editor:1)", "No Desktop (org.example.nodesk:1)",
                          "Shop (org.example.shop:1)", "Twin (org.example.twin-a:1)", "Twin (org.example.twin-b:1)",
                          "Viewer 2 (org.example.viewer:1)", "Viewer 10 (org.example.viewer:1)",
                          "Wine Game (org.example.wine:1)"}));
    QCOMPARE(rows(model()->getNeedToShowVector(Model::WineAppsCard, Model::SortByInstallTime)),
             QStringList{"Wine Game (org.example.wine:1)"});

    // The hub knows every installed package, the client's own and the
    // built-in ones included; all-hidden packages have nothing to open.
    const QMap<QString, int> expected{
        {"org.example.editor:1", AppControlBaseWidget::Installed},
        {"org.example.viewer:1", AppControlBaseWidget::Installed},
        {"preapp:1", AppControlBaseWidget::Installed},
        {"orvane-ware-loft:1", AppControlBaseWidget::Installed},
        {"org.example.service:1", AppControlBaseWidget::InstalledCantOpen},
        {"org.example.shop:1", AppControlBaseWidget::InstalledCantOpen},
        {"org.example.nodesk:1", AppControlBaseWidget::InstalledCantOpen},
    };
    // Asks the hub for each package in turn, and the message names the one whose status differs.
    // InstalledCantOpen covers hidden entries as well as a package without desktop files.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(hub()->currentStatus(it.key()).status == *it, qPrintable(it.key()));
}

void TestLocalAppDataModel::jobsEndInEitherOrder_data()
{
    // The daemon call to be held back. Delaying one of the two lets the job that waits for the
    // other finish first.
    QTest::addColumn<QString>("later");
    QTest::newRow("shelf job ends first") << QStringLiteral("GetLocalPackageList");
    QTest::newRow("installed job ends first") << QStringLiteral("GetLocalOnTheShelvesAppInfo");
}

void TestLocalAppDataModel::jobsEndInEitherOrder()
{
    QFETCH(QString, later);
    // The 300 ms are long enough for the other job to end and for the checks made during the read.
    QVERIFY(m_daemon->scriptDelay(later, 300));
    QSignalSpy finished(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
    QSignalSpy shelfDone(SignalManagerSingleton::getInstance(),
                         &SignalManagerSingleton::getLocalOnTheShelvesThreadFinish);
    model()->getAllLocalAppData();
    QCOMPARE(model()->status(), int(Model::Reading));
    // The previous tests left eight entries in this model, so the empty list shows that starting a
    // read clears the old contents at once and does not show them until the new ones arrive.
    QVERIFY(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime).isEmpty());
    QVERIFY(finished.wait(10000));
    QCOMPARE(model()->status(), int(Model::Ready));
    QCOMPARE(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime).size(), 8);
    // One rebuild per read: a later notice of the shelf job alone changes nothing.
    QCOMPARE(shelfDone.size(), 1);
    // The signal counts below are taken after this later call has arrived, which leaves time for a
    // second rebuild to show itself if there were one.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("getCacheUpdateInfo")));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_daemon->calls(QStringLiteral("getCacheUpdateInfo")).size(), 1);
}

void TestLocalAppDataModel::secondReadWhileReadingIsRefused()
{
    // Keeps the first read busy, so the second request is sure to come while the model is still
    // reading.
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetLocalPackageList"), 200));
    QSignalSpy finished(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
    model()->getAllLocalAppData();
    model()->getAllLocalAppData();
    QVERIFY(finished.wait(10000));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("getCacheUpdateInfo")));
    // Both jobs asked the daemon once, so the second request was dropped and neither queued nor
    // run in parallel.
    QCOMPARE(m_daemon->calls(QStringLiteral("GetLocalPackageList")).size(), 1);
    QCOMPARE(m_daemon->calls(QStringLiteral("GetLocalOnTheShelvesAppInfo")).size(), 1);
    QCOMPARE(finished.size(), 1);
}

void TestLocalAppDataModel::followsInstallAndRemoval()
{
    QVERIFY(fullRead());
    // Both entries are dated after the day the fixture files were made, so they must move to the
    // front, and they replace the two the read had found.
    const LocalList fresh{entry("org.example.viewer:1", "Viewer 2", day("2030-01-01")),
                          entry("org.example.viewer:1", "Viewer 10", day("2030-01-01"))};
    // The hub hands the model what the installed-applications page lists.
    Q_EMIT hub()->appManagerCardItemUpdate(installed("org.example.viewer:1", fresh));
    // Read straight after the signal without running the event loop, so the model has to take the
    // notice within the emit itself.
    LocalList byDate = model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime);
    QCOMPARE(rows(byDate).mid(0, 3), (QStringList{"Viewer 2 (org.example.viewer:1)",
                                                   "Viewer 10 (org.example.viewer:1)",
                                                   "Editor (org.example.editor:1)"}));
    QCOMPARE(rows(byDate).count(QStringLiteral("Viewer 2 (org.example.viewer:1)")), 1);
    // Still eight: two entries left and two came. Adding without removing would give ten.
    QCOMPARE(byDate.size(), 8);

    Q_EMIT hub()->removeSuccess(QStringLiteral("org.example.viewer:1"));
    Q_EMIT hub()->removeSuccess(QStringLiteral("org.example.editor:1"));
    byDate = model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime);
    // Viewer takes two entries with it and Editor one: 8 - 2 - 1 = 5.
    QCOMPARE(byDate.size(), 5);
    for (const LocalApp &app : byDate) {
        QVERIFY(app.package_name != QLatin1String("org.example.viewer:1"));
        QVERIFY(app.package_name != QLatin1String("org.example.editor:1"));
    }
    // Notices change the lists in place and do not put the model back into reading.
    QCOMPARE(model()->status(), int(Model::Ready));
}

void TestLocalAppDataModel::removalLeavesNoEntryUnderAnyDate()
{
    // An install notice during a full read files the package under the
    // notice's date; the rebuild then files it under its desktop file's.
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetLocalPackageList"), 200));
    // Connected before the read begins. The notice below is sent right after the start, while the
    // delayed job is still waiting for the daemon.
    QSignalSpy finished(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
    model()->getAllLocalAppData();
    Q_EMIT hub()->appManagerCardItemUpdate(
        installed("org.example.editor:1", {entry("org.example.editor:1", "Editor", day("2001-01-01"))}));
    QVERIFY(finished.wait(10000));
    // The rebuild files the package once, under its desktop file's date.
    LocalList byDate = model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime);
    QCOMPARE(rows(byDate).count(QStringLiteral("Editor (org.example.editor:1)")), 1);
    QCOMPARE(byDate.size(), 8);

    // If the entry were filed under both 2001-01-01 and its file's day, removing it from one day
    // would leave the other behind. Zero matches and seven rows, in the order by date and by name
    // alike, rule that out.
    Q_EMIT hub()->removeSuccess(QStringLiteral("org.example.editor:1"));
    byDate = model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime);
    QCOMPARE(rows(byDate).count(QStringLiteral("Editor (org.example.editor:1)")), 0);
    QCOMPARE(byDate.size(), 7);
    QVERIFY(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByName).size() == 7);
}

void TestLocalAppDataModel::catalogueChangeRebuilds()
{
    QVERIFY(fullRead());
    // Tells the hub alone; the store still holds the package. The rebuild further down brings
    // Editor back for that reason.
    Q_EMIT hub()->removeSuccess(QStringLiteral("org.example.editor:1"));
    QCOMPARE(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByInstallTime).size(), 7);
    // The catalogue now names one of its applications otherwise.
    StoreService::_AppBriefInfo renamed = store()->getTargetOnTheShelvesAppInfo(QStringLiteral("org.example.nodesk:1"));
    // A changed name makes the rebuild visible: it can appear in the list only if the records were
    // read again from the store.
    renamed.name = QStringLiteral("Renamed");
    store()->addOnTheShelvesAppMapItem(QStringLiteral("org.example.nodesk:1"), renamed);
    // Drops the calls of the full read above, so the last check of this test sees just what the
    // rebuild asked for.
    m_daemon->clearCalls();
    Q_EMIT hub()->onTheShelvesAppInfoChanged();
    // The lists stay as they were until the rebuild comes back.
    QCOMPARE(model()->status(), int(Model::Ready));
    QCOMPARE(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByName).size(), 7);
    // The rebuild ends later through the event loop, so the list is asked again until the new name
    // appears or the macro's time runs out.
    QTRY_VERIFY(rows(model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByName))
                    .contains(QStringLiteral("Renamed (org.example.nodesk:1)")));
    const LocalList byName = model()->getNeedToShowVector(Model::AppManagerPage, Model::SortByName);
    // Seven entries after the removal, plus Editor, which the store still lists. The renamed
    // record replaces No Desktop and adds nothing.
    QCOMPARE(byName.size(), 8);
    // No jobs: the rebuild reads what the store holds.
    QVERIFY(m_daemon->calls(QStringLiteral("GetLocalPackageList")).isEmpty());
}

QTEST_MAIN(TestLocalAppDataModel)
#include "tst_localappdatamodel.moc"
