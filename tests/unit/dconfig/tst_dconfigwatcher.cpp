// The client's registry of DConfig configurations: registration by triple,
// reads and writes through it, and one signal for every change, also one
// made by another process.
#include "dconfig/dconfigwatcher.h"
#include "messagecapture.h"
#include "writerprocess.h"

#include <rvk/core/dconfig.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Rvk::Core::DConfig;

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
// References: the values are the library's, set by its own initialisers.
const QString &kApp = kDConfigWareLoftAppId;
// A copy would read the library's string while this file's statics are set up, and the language
// does not fix that order between source files.
const QString &kName = kDConfigWareLoftName;

// Registered configurations are direct children of the watcher, so the size of the object tree
// shows how many it keeps.
int configObjects(const DConfigWatcher *watcher)
{
    return int(watcher->findChildren<DConfig *>(Qt::FindDirectChildrenOnly).size());
}

} // namespace

// The cases share one watcher and one data folder, with no clean-up in between, so registrations
// and stored values carry over in the order of the slots. reads expects an empty appsIgnoreUpdates
// and has to run before another process fills it; changeByAnotherProcessReachesEveryReceiver needs
// the "right" entry made by subpathsAreSeparateEntries. Keep this in mind when moving or adding a
// case.
class TestDConfigWatcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void clientConfigurationIsRegisteredAtOnce();
    void addingTwiceMakesOneObject();
    void configurationWithoutMetadataIsNotKept();
    void reads_data();
    void reads();
    void asyncReadAnnouncesValidValuesToAll();
    void writeComesBackThroughItsConfiguration();
    void writeToAnUnregisteredTripleIsDropped();
    void subpathsAreSeparateEntries();
    void changeByAnotherProcessReachesEveryReceiver();
    void removedConfigurationIsForgotten();
    // Last: the watcher ends for good.
    void deletedWatcherIsNotRemade();

private:
    QTemporaryDir m_data;
};

// Has to run before the first DConfigWatcher::instance(), because the watcher registers the
// client's configuration while it is being built and would look for it in other directories.
void TestDConfigWatcher::initTestCase()
{
    QVERIFY(m_data.isValid());
    DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    DConfig::setDataDirectory(m_data.path());
}

void TestDConfigWatcher::clientConfigurationIsRegisteredAtOnce()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QVERIFY(watcher);
    QCOMPARE(DConfigWatcher::instance(), watcher);
    // No parent object deletes the watcher, which leaves deletedWatcherIsNotRemade free to do so.
    QVERIFY(!watcher->parent());
    // The one object is the client's own, under the empty sub-path. The count holds only while no
    // earlier case has added a configuration.
    QCOMPARE(configObjects(watcher), 1);
    QCOMPARE(watcher->getValueSync(kApp, kName, QString(), QStringLiteral("downloadRecord")), QVariant(true));
}

void TestDConfigWatcher::addingTwiceMakesOneObject()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    // Earlier cases leave registrations behind, so the checks count from here and not from zero.
    const int before = configObjects(watcher);
    QVERIFY(watcher->addDConfig(kApp, kName, QStringLiteral("twice")));
    // The result says that the triple is registered, not that it is new: the second call succeeds
    // without making an object.
    QVERIFY(watcher->addDConfig(kApp, kName, QStringLiteral("twice")));
    QCOMPARE(configObjects(watcher), before + 1);
    // The client's own, registered at construction, is not made again either.
    QVERIFY(watcher->addDConfig(kApp, kName, QString()));
    QCOMPARE(configObjects(watcher), before + 1);
}

void TestDConfigWatcher::configurationWithoutMetadataIsNotKept()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    const int before = configObjects(watcher);
    MessageCapture capture;
    QVERIFY(!watcher->addDConfig(QStringLiteral("tlx-launchpad"), QStringLiteral("org.example.none"), QString()));
    // The expected text stops after "subpath = " because the sub-path is empty.
    QCOMPARE(capture.count(QtWarningMsg, kCategory,
                           QStringLiteral("DConfig is invalid: appId = tlx-launchpad, name = org.example.none, "
                                          "subpath = ")),
             1);
    QCOMPARE(configObjects(watcher), before);
    // The refused triple was not remembered, so the read already fails in the watcher's own
    // look-up and logs the other warning.
    QVERIFY(!watcher->getValueSync(QStringLiteral("tlx-launchpad"), QStringLiteral("org.example.none"), QString(),
                                   QStringLiteral("compulsoryAppIdList"))
                 .isValid());
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("find DConfig failed: appId = tlx-launchpad")), 1);
}

// Two ways to get no value are kept apart: a registered configuration that lacks the key gives an
// invalid QVariant silently, an unregistered triple gives one with a warning. The last row differs
// from the client's triple only in its sub-path, so the look-up has to compare that as well.
void TestDConfigWatcher::reads_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("subpath");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("warning"); // empty: none of the watcher's

    QTest::newRow("a key of the client") << kApp << QString() << QStringLiteral("appsIgnoreUpdates")
                                         << QVariant(QStringList()) << QString();
    QTest::newRow("a key the configuration lacks") << kApp << QString() << QStringLiteral("noSuchKey") << QVariant()
                                                   << QString();
    QTest::newRow("an unregistered triple")
        << QStringLiteral("other-app") << QStringLiteral("/sub") << QStringLiteral("appsIgnoreUpdates") << QVariant()
        << QStringLiteral("find DConfig failed: appId = other-app, name = org.orvane.ware-loft, subpath = /sub");
    QTest::newRow("another sub-path, not registered")
        << kApp << QStringLiteral("elsewhere") << QStringLiteral("downloadRecord") << QVariant()
        << QStringLiteral("find DConfig failed: appId = orvane-ware-loft, name = org.orvane.ware-loft, "
                          "subpath = elsewhere");
}

void TestDConfigWatcher::reads()
{
    QFETCH(QString, appId);
    QFETCH(QString, subpath);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, warning);

    DConfigWatcher *watcher = DConfigWatcher::instance();
    const int before = configObjects(watcher);
    MessageCapture capture;
    const QVariant read = watcher->getValueSync(appId, kName, subpath, key);
    QCOMPARE(read.isValid(), value.isValid());
    QCOMPARE(read, value);
    if (warning.isEmpty()) {
        // In the rows without an expected text, a warning of this category fails the row whatever
        // it says.
        QCOMPARE(capture.texts(QtWarningMsg, kCategory), QStringList());
    } else {
        QCOMPARE(capture.count(QtWarningMsg, kCategory, warning), 1);
        // The warning names where it came from.
        QVERIFY(capture.texts(QtWarningMsg, kCategory).constFirst().contains(QStringLiteral("getValueSync")));
    }
    // Reading registers nothing.
    QCOMPARE(configObjects(watcher), before);
}

// The answer travels by the same signal as a change, so it reaches both spies and not only the one
// who asked. It is emitted before getValueAsync returns.
void TestDConfigWatcher::asyncReadAnnouncesValidValuesToAll()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QSignalSpy first(watcher, &DConfigWatcher::sigValueChanged);
    QSignalSpy second(watcher, &DConfigWatcher::sigValueChanged);
    watcher->getValueAsync(kApp, kName, QString(), QStringLiteral("downloadRecord"));
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QCOMPARE(first.first(), (QVariantList{kApp, kName, QString(), QStringLiteral("downloadRecord"), QVariant(true)}));

    // Neither the unknown key nor the unregistered triple is answered, so a caller must not count
    // on a signal for each request.
    watcher->getValueAsync(kApp, kName, QString(), QStringLiteral("noSuchKey"));
    watcher->getValueAsync(QStringLiteral("other-app"), kName, QString(), QStringLiteral("downloadRecord"));
    QCOMPARE(first.size(), 1);
}

void TestDConfigWatcher::writeComesBackThroughItsConfiguration()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QSignalSpy changed(watcher, &DConfigWatcher::sigValueChanged);
    QVERIFY(watcher->setValue(kApp, kName, QString(), QStringLiteral("filterInstalledApps"), true));
    QCOMPARE(changed.size(), 1);
    // The five arguments are the triple, the key and the new value, in that order.
    QCOMPARE(changed.first(),
             (QVariantList{kApp, kName, QString(), QStringLiteral("filterInstalledApps"), QVariant(true)}));
    QCOMPARE(watcher->getValueSync(kApp, kName, QString(), QStringLiteral("filterInstalledApps")), QVariant(true));

    // The same value again is no change; a refused one neither.
    QVERIFY(watcher->setValue(kApp, kName, QString(), QStringLiteral("filterInstalledApps"), true));
    QVERIFY(!watcher->setValue(kApp, kName, QString(), QStringLiteral("disableUninstall"), true));
    QVERIFY(watcher->setValue(kApp, kName, QString(), QStringLiteral("filterInstalledApps"), false));
    // Four writes, two changes: false to true by the first and true to false by the last, which
    // also restores the value found on entry.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(4), QVariant(false));
}

void TestDConfigWatcher::writeToAnUnregisteredTripleIsDropped()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QSignalSpy changed(watcher, &DConfigWatcher::sigValueChanged);
    MessageCapture capture;
    // Writing does not register a triple on the way; addDConfig has to come first. The failure is
    // logged with the same text as a failed read.
    QVERIFY(!watcher->setValue(QStringLiteral("other-app"), kName, QString(), QStringLiteral("filterInstalledApps"),
                               true));
    QCOMPARE(capture.count(QtWarningMsg, kCategory,
                           QStringLiteral("find DConfig failed: appId = other-app, name = org.orvane.ware-loft, "
                                          "subpath = ")),
             1);
    QCOMPARE(changed.size(), 0);
}

// "left", "right" and the client's empty sub-path share application, name and metadata but not
// values. Storing false under "left" leaves the other two at the default, true.
void TestDConfigWatcher::subpathsAreSeparateEntries()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QVERIFY(watcher->addDConfig(kApp, kName, QStringLiteral("left")));
    QVERIFY(watcher->addDConfig(kApp, kName, QStringLiteral("right")));
    QSignalSpy changed(watcher, &DConfigWatcher::sigValueChanged);
    QVERIFY(watcher->setValue(kApp, kName, QStringLiteral("left"), QStringLiteral("downloadRecord"), false));
    QCOMPARE(changed.size(), 1);
    // Argument 2 is the sub-path, the only part of the triple by which receivers can tell these
    // entries apart.
    QCOMPARE(changed.first().at(2).toString(), QStringLiteral("left"));
    QCOMPARE(watcher->getValueSync(kApp, kName, QStringLiteral("left"), QStringLiteral("downloadRecord")),
             QVariant(false));
    QCOMPARE(watcher->getValueSync(kApp, kName, QStringLiteral("right"), QStringLiteral("downloadRecord")),
             QVariant(true));
    QCOMPARE(watcher->getValueSync(kApp, kName, QString(), QStringLiteral("downloadRecord")), QVariant(true));
}

void TestDConfigWatcher::changeByAnotherProcessReachesEveryReceiver()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QSignalSpy changed(watcher, &DConfigWatcher::sigValueChanged);
    const QStringList ignored{QStringLiteral("org.prism.paint:1"), QStringLiteral("net.inkpad.notes:1")};
    QCOMPARE(WriterProcess::write(m_data.path(), kApp, kName, QString(), QStringLiteral("appsIgnoreUpdates"),
                                  QStringLiteral(R"(["org.prism.paint:1","net.inkpad.notes:1"])")),
             0);
    // The writer blocks without running the event loop, so the signal cannot have been missed
    // before this wait.
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.size(), 1);
    // The JSON array from the file arrives as a string list, the type of the key's default.
    QCOMPARE(changed.first(), (QVariantList{kApp, kName, QString(), QStringLiteral("appsIgnoreUpdates"),
                                            QVariant(ignored)}));
    QCOMPARE(watcher->getValueSync(kApp, kName, QString(), QStringLiteral("appsIgnoreUpdates")).toStringList(),
             ignored);

    // A configuration under a sub-path hears its own file only.
    changed.clear();
    // "right" is still registered from subpathsAreSeparateEntries.
    QCOMPARE(WriterProcess::write(m_data.path(), kApp, kName, QStringLiteral("right"),
                                  QStringLiteral("filterInstalledApps"), QStringLiteral("true")),
             0);
    QVERIFY(changed.wait(5000));
    // One signal in all: the entries for "left" and the empty sub-path know the same key but stay
    // quiet.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first(), (QVariantList{kApp, kName, QStringLiteral("right"), QStringLiteral("filterInstalledApps"),
                                            QVariant(true)}));
}

void TestDConfigWatcher::removedConfigurationIsForgotten()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QVERIFY(watcher->addDConfig(kApp, kName, QStringLiteral("gone")));
    // QPointer becomes null when its object is destroyed, which makes the deletion visible below.
    QPointer<DConfig> config;
    for (DConfig *child : watcher->findChildren<DConfig *>(Qt::FindDirectChildrenOnly)) {
        if (child->subpath() == QLatin1String("gone"))
            config = child;
    }
    QVERIFY(config);
    watcher->removeDConfig(kApp, kName, QStringLiteral("gone"));
    // Removing a triple that was never added has to pass without harm.
    watcher->removeDConfig(kApp, kName, QStringLiteral("never-added"));
    // Polls with the event loop running, so the object may also be deleted after removeDConfig has
    // returned.
    QTRY_VERIFY(!config);

    MessageCapture capture;
    QVERIFY(!watcher->getValueSync(kApp, kName, QStringLiteral("gone"), QStringLiteral("downloadRecord")).isValid());
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("find DConfig failed")), 1);
    // And it can be registered again.
    QVERIFY(watcher->addDConfig(kApp, kName, QStringLiteral("gone")));
}

void TestDConfigWatcher::deletedWatcherIsNotRemade()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    QList<QPointer<DConfig>> configs;
    for (DConfig *child : watcher->findChildren<DConfig *>(Qt::FindDirectChildrenOnly))
        configs.append(child);
    // The children end with the watcher by QObject ownership, so pointers to its configurations
    // must not be kept beyond this point.
    delete watcher;
    // From now on instance() returns null instead of building a second watcher. Code that may run
    // late in shutdown has to check for that, and a case placed after this one would find no
    // watcher.
    QVERIFY(!DConfigWatcher::instance());
    for (const QPointer<DConfig> &config : std::as_const(configs))
        QVERIFY(!config);
}

QTEST_GUILESS_MAIN(TestDConfigWatcher)
#include "tst_dconfigwatcher.moc"
