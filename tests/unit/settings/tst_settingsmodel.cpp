#include "common/utils.h"
#include "dconfig/dconfigwatcher.h"
#include "settings/customdaemonsettingsbackend.h"
#include "settings/daemonsetting.h"
#include "standincontrol.h"

#include <rvk/core/dconfig.h>
#include <rvk/core/dsettings.h>

#include <QDBusConnection>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The daemon stand-in and DConfig answer over the bus: on a loaded machine
// that takes longer than QTRY's default.
constexpr int kWaitMs = 15000;
const QString kService = QStringLiteral("com.home.wareloft.daemon");
const QString kPath = QStringLiteral("/wareloft");
const QString kInterface = QStringLiteral("com.home.wareloft.daemon.interface");
const QString kSetNode = QStringLiteral("SetConfigByNodeName");
const QString kGetNode = QStringLiteral("GetConfigByNodeName");
const QString kCreateDesktop = QStringLiteral("setting.download.createDesktop");
const QString kKeepArchives = QStringLiteral("setting.download.keepArchives");
const QString kFilterInstalled = QStringLiteral("setting.download.filterInstalledApps");
// openPath() must hand this folder to the opener; opensWithinTheGuardStartOneProgram() compares it
// with the logged command line.
const QString kArchives = QStringLiteral("/var/cache/orvane/orvane-home-wareloft-daemon/archives");

// Every node status the daemon sends, in arrival order.
class NodeReports : public QObject
{
    Q_OBJECT
public:
    NodeReports()
    {
        // The SLOT() text has to carry the signal's two string arguments. Without a working
        // connection the first wait in init() would time out.
        QDBusConnection::systemBus().connect(kService, kPath, kInterface, QStringLiteral("sigConfigNodeStatusChanged"),
                                             this, SLOT(onReport(QString, QString)));
    }
    // Matches the exact pair anywhere since the last clear(). A second report of the same status
    // cannot be told from the first, which is why settle() uses a new marker name each time.
    bool seen(const QString &node, const QString &status) const
    {
        return m_reports.contains({node, status});
    }
    void clear() { m_reports.clear(); }
private Q_SLOTS:
    void onReport(const QString &node, const QString &status) { m_reports.append({node, status}); }
private:
    QList<QPair<QString, QString>> m_reports;
};

} // namespace

// The settings dialog's model: the description, the two stores behind it and
// the archive folder, against the package daemon stand-in.
class TestSettingsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void descriptionKeepsFileOrderAndFields_data();
    void descriptionKeepsFileOrderAndFields();
    void startAsksTheDaemonForEveryNode();
    void emptyStatusWritesTheCachedValue_data();
    void emptyStatusWritesTheCachedValue();
    void reportedOnTurnsTheOptionOnOnce();
    void statusNeitherOnNorOffIsKeptAsOff();
    void reportsOfOtherNodesAreIgnored_data();
    void reportsOfOtherNodesAreIgnored();
    void daemonWriteCountsOnceReported();
    void unconfirmedWriteIsPutBack_data();
    void unconfirmedWriteIsPutBack();
    void dconfigChangeOutsideTheDialogIsReported_data();
    void dconfigChangeOutsideTheDialogIsReported();
    void dconfigChangeOfAnotherConfigurationIsIgnored_data();
    void dconfigChangeOfAnotherConfigurationIsIgnored();
    void dialogWriteReachesDConfig();
    void optionsOfAnotherStoreAreNotKeys();
    void opensWithinTheGuardStartOneProgram();

private:
    DaemonSetting *settings() const { return DaemonSetting::instance(); }
    Rvk::Core::DSettings *dSettings() const { return settings()->dSettings(); }
    // Every report the daemon sent so far has reached the backend: the
    // stand-in's own signals leave in order, and a marker is the last of them.
    void settle();
    void emitStatus(const QString &node, const QString &status);

    // Holds the DConfig data as well as the scripts and the log of the open test; the directory is
    // removed together with the test object.
    QTemporaryDir m_data;
    // Owned through Qt's parent link to the test object, as is m_reports.
    StandinControl *m_daemon = nullptr;
    NodeReports *m_reports = nullptr;
    std::unique_ptr<QSignalSpy> m_changes; // the backend's optionChanged
    // Goes up over the whole run and is not reset in init(), so a marker seen earlier can never
    // satisfy a later wait.
    int m_markers = 0;
};

void TestSettingsModel::initTestCase()
{
    // Without this variable a system bus connection would fall back to the machine's own bus, so
    // the run stops here when it is unset or empty.
    QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"));
    QVERIFY(m_data.isValid());
    // Both directories are set before the first use of the watcher below, so that what the tests
    // write lands under m_data.
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_data.filePath(QStringLiteral("dconfig")));
    m_daemon = new StandinControl(kService, QDBusConnection::systemBus(), this);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    m_reports = new NodeReports;
    m_reports->setParent(this);
    QVERIFY(DConfigWatcher::instance());
}

void TestSettingsModel::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(2));
    DConfigWatcher *watcher = DConfigWatcher::instance();
    // Undoes the true that the DConfig tests leave behind, ahead of the new start. Of the DConfig
    // options, this is the one the tests write.
    watcher->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), QStringLiteral("filterInstalledApps"), false);
    // unconfirmedWriteIsPutBack() shortens this time-out. Setting it here rather than at the end
    // of that test also covers the case where it fails halfway.
    settings()->setConfirmTimeoutMs(CustomDaemonSettingsBackend::kDefaultConfirmTimeoutMs);
    // Emptied before the start, so the waits below cannot be met by reports recorded in the
    // previous test.
    m_reports->clear();

    settings()->initDSettings();
    QVERIFY(dSettings());
    QVERIFY(settings()->backend());
    // The spy needs the backend to exist, so it is made after initDSettings(). What the backend
    // emitted during that call is therefore not in it.
    m_changes = std::make_unique<QSignalSpy>(settings()->backend(), &CustomDaemonSettingsBackend::optionChanged);
    // The stand-in answers both reads of the start.
    QTRY_VERIFY_WITH_TIMEOUT(m_reports->seen(QStringLiteral("createDesktop"), QStringLiteral("2")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_reports->seen(QStringLiteral("keepArchives"), QStringLiteral("0")), kWaitMs);
    settle();
    // Calls and changes are emptied only after settle(): cleared any sooner, a late start-up
    // report could still add a change that the test would count as its own.
    QVERIFY(m_daemon->clearCalls());
    m_changes->clear();
}

void TestSettingsModel::cleanup()
{
    // The spy watches the current backend, so it is dropped before the next init() starts the
    // settings again.
    m_changes.reset();
    // cleanup() also runs after a failed test, so the opener program and the guard time set by the
    // open test do not carry over.
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgOpen, QString());
    settings()->setOpenPathGuardMs(DaemonSetting::kDefaultOpenPathGuardMs);
}

void TestSettingsModel::cleanupTestCase()
{
    // The settings go before the watcher, because their backend works with the watcher's values
    // and reports.
    delete DaemonSetting::instance();
    delete DConfigWatcher::instance();
    // No event loop runs after this point, so deletions posted with deleteLater() are carried out
    // by hand. A null receiver covers all objects of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSettingsModel::settle()
{
    const QString marker = QStringLiteral("marker-%1").arg(++m_markers);
    emitStatus(marker, QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(m_reports->seen(marker, QStringLiteral("2")), kWaitMs);
    // The backend's delivery was queued with the recorder's.
    QCoreApplication::processEvents();
}

void TestSettingsModel::emitStatus(const QString &node, const QString &status)
{
    QVERIFY2(m_daemon->emitConfigNodeStatus(node, status), qPrintable(m_daemon->lastError()));
}

void TestSettingsModel::descriptionKeepsFileOrderAndFields_data()
{
    // The index in DSettings::keys(), so the rows fix the order of the description as well as its
    // fields.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("fullKey");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("viewType");
    QTest::addColumn<bool>("defaultValue");
    // text and hide are QVariant columns so that a row can expect a field to be missing: a default
    // QVariant() stands for one the option does not have.
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("hide");

    QTest::newRow("filterInstalledApps") << 0 << kFilterInstalled << "dconfig" << "checkbox" << false
                                         << QVariant(QStringLiteral("Do not show installed applications")) << QVariant();
    QTest::newRow("createDesktop") << 1 << kCreateDesktop << "daemon" << "createDesktopCheckBox" << true << QVariant()
                                   << QVariant(false);
    QTest::newRow("downloadRecord") << 2 << QStringLiteral("setting.download.downloadRecord") << "dconfig"
                                    << "downloadRecordCheckBox" << true << QVariant() << QVariant(false);
    QTest::newRow("keepArchives") << 3 << kKeepArchives << "daemon" << "keepArchivesCheckBox" << false << QVariant()
                                  << QVariant(false);
    QTest::newRow("updateAppsNotNotify")
        << 4 << QStringLiteral("setting.update.updateAppsNotNotify") << "dconfig" << "checkbox" << false
        << QVariant(QStringLiteral("Do not show the reminder of app updates")) << QVariant();
}

void TestSettingsModel::descriptionKeepsFileOrderAndFields()
{
    QFETCH(int, position);
    QFETCH(QString, fullKey);
    QFETCH(QString, backend);
    QFETCH(QString, viewType);
    QFETCH(bool, defaultValue);
    QFETCH(QVariant, text);
    QFETCH(QVariant, hide);

    QCOMPARE(dSettings()->keys().size(), 5);
    // This order differs from the backend's sorted list checked below: filterInstalledApps is at
    // index 0 here and at index 2 there, createDesktop at 1 here and at 0 there.
    QCOMPARE(dSettings()->keys().at(position), fullKey);
    const QPointer<Rvk::Core::DSettingsOption> option = dSettings()->option(fullKey);
    QVERIFY(option);
    QCOMPARE(option->data(QStringLiteral("backend")).toString(), backend);
    QCOMPARE(option->viewType(), viewType);
    QCOMPARE(option->defaultValue(), QVariant(defaultValue));
    QCOMPARE(option->data(QStringLiteral("text")), text);
    QCOMPARE(option->data(QStringLiteral("hide")), hide);
    // The backend keeps short keys, sorted.
    QCOMPARE(settings()->backend()->keys(),
             (QStringList{QStringLiteral("createDesktop"), QStringLiteral("downloadRecord"),
                          QStringLiteral("filterInstalledApps"), QStringLiteral("keepArchives"),
                          QStringLiteral("updateAppsNotNotify")}));
}

void TestSettingsModel::startAsksTheDaemonForEveryNode()
{
    // Starts the settings a second time. init() has emptied the call list, so the reads counted
    // below belong to this start.
    settings()->initDSettings();
    // Waits for both reads before counting. Of the five options only the two kept by the daemon
    // are asked for, in the order of the description.
    QVERIFY(m_daemon->waitForCall(kGetNode, kWaitMs, 2));
    const QList<StandinCall> reads = m_daemon->calls(kGetNode);
    QCOMPARE(reads.size(), 2);
    QCOMPARE(reads.at(0).args, (QVariantList{QStringLiteral("createDesktop")}));
    QCOMPARE(reads.at(1).args, (QVariantList{QStringLiteral("keepArchives")}));
    // The daemon's answers equal the defaults: nothing to show, nothing to write.
    QTRY_VERIFY_WITH_TIMEOUT(m_reports->seen(QStringLiteral("keepArchives"), QStringLiteral("0")), kWaitMs);
    settle();
    // That nothing was written can be checked only after settle(), once the daemon's answers have
    // been delivered to the backend.
    QVERIFY(m_daemon->calls(kSetNode).isEmpty());
    QCOMPARE(dSettings()->value(kCreateDesktop), QVariant(true));
    QCOMPARE(dSettings()->value(kKeepArchives), QVariant(false));
}

void TestSettingsModel::emptyStatusWritesTheCachedValue_data()
{
    QTest::addColumn<QString>("node");
    // Statuses sent beforehand to bring the backend's cache into a known state; an empty list
    // leaves the cache at the default.
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QVariant>("shown");

    QTest::newRow("createDesktop from its default") << "createDesktop" << QStringList() << "2" << QVariant(true);
    QTest::newRow("keepArchives from its default") << "keepArchives" << QStringList() << "0" << QVariant(false);
    QTest::newRow("keepArchives after on") << "keepArchives" << QStringList{QStringLiteral("2")} << "2"
                                           << QVariant(true);
    // A status that is neither on nor off is kept as off, and written back as off.
    QTest::newRow("createDesktop after 1") << "createDesktop" << QStringList{QStringLiteral("1")} << "0"
                                           << QVariant(false);
}

// A status without a value makes the backend send its own cached value to the daemon. In the row
// "keepArchives after on", the status "2" turns the cache on, the empty status then causes one
// SetConfigByNodeName with "keepArchives" and "2", and the option still shows true.
void TestSettingsModel::emptyStatusWritesTheCachedValue()
{
    QFETCH(QString, node);
    QFETCH(QStringList, earlier);
    QFETCH(QString, written);
    QFETCH(QVariant, shown);

    for (const QString &status : earlier)
        emitStatus(node, status);
    settle();
    // Drops the changes made by the earlier statuses, so the count of 0 below speaks for the empty
    // status and its write alone.
    m_changes->clear();

    emitStatus(node, QString());
    QVERIFY(m_daemon->waitForCall(kSetNode));
    const QList<StandinCall> writes = m_daemon->calls(kSetNode);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().args, (QVariantList{node, written}));
    settle();
    QCOMPARE(m_changes->count(), 0);
    QCOMPARE(dSettings()->value(QStringLiteral("setting.download.") + node), shown);
}

void TestSettingsModel::reportedOnTurnsTheOptionOnOnce()
{
    // Counts what DSettings announces, next to the backend's own signal in m_changes. Both must
    // stay at one when the same status arrives twice.
    QSignalSpy shown(dSettings(), &Rvk::Core::DSettings::valueChanged);
    emitStatus(QStringLiteral("keepArchives"), QStringLiteral("2"));
    settle();
    QCOMPARE(m_changes->count(), 1);
    QCOMPARE(m_changes->first(), (QVariantList{kKeepArchives, true}));
    QCOMPARE(dSettings()->value(kKeepArchives), QVariant(true));
    QCOMPARE(shown.count(), 1);

    // The cache already holds on, so this repeat is no change and neither signal may fire again.
    emitStatus(QStringLiteral("keepArchives"), QStringLiteral("2"));
    settle();
    QCOMPARE(m_changes->count(), 1);
    QCOMPARE(shown.count(), 1);
    // A value the daemon reported is not written back.
    QVERIFY(m_daemon->calls(kSetNode).isEmpty());
}

void TestSettingsModel::statusNeitherOnNorOffIsKeptAsOff()
{
    // createDesktop is on after init(), which makes the fall to off visible as a change;
    // keepArchives is off already and would show nothing.
    emitStatus(QStringLiteral("createDesktop"), QStringLiteral("1"));
    settle();
    QCOMPARE(m_changes->count(), 1);
    QCOMPARE(m_changes->first(), (QVariantList{kCreateDesktop, false}));

    // Kept as "0": a later "0" is no change.
    emitStatus(QStringLiteral("createDesktop"), QStringLiteral("0"));
    settle();
    QCOMPARE(m_changes->count(), 1);
    QCOMPARE(dSettings()->value(kCreateDesktop), QVariant(false));
}

void TestSettingsModel::reportsOfOtherNodesAreIgnored_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("status");

    QTest::newRow("a node of the session plug-in") << "upgradeNoticeTime" << "2";
    // An empty status makes the backend write for its own daemon nodes; this row checks that a
    // node it does not know gets no such write.
    QTest::newRow("an unknown node without status") << "noSuchNode" << "";
    // The backend does know this key but keeps it in DConfig, so a daemon report with the same
    // name must not touch it.
    QTest::newRow("a key of the DConfig store") << "filterInstalledApps" << "2";
}

void TestSettingsModel::reportsOfOtherNodesAreIgnored()
{
    QFETCH(QString, node);
    QFETCH(QString, status);

    emitStatus(node, status);
    settle();
    QCOMPARE(m_changes->count(), 0);
    QVERIFY(m_daemon->calls(kSetNode).isEmpty());
    // The option is off after init(); true here would mean that the third row's report had crossed
    // into the DConfig store.
    QCOMPARE(dSettings()->value(kFilterInstalled), QVariant(false));
}

// Follows a write all the way round: the option is set, the daemon gets "2", its report comes
// back, and only then does the backend emit optionChanged. unconfirmedWriteIsPutBack() covers the
// case where the report stays away.
void TestSettingsModel::daemonWriteCountsOnceReported()
{
    dSettings()->setOption(kKeepArchives, true);
    QVERIFY(m_daemon->waitForCall(kSetNode));
    QCOMPARE(m_daemon->calls(kSetNode).first().args, (QVariantList{QStringLiteral("keepArchives"), QStringLiteral("2")}));
    // The stand-in stores the node and reports it; the cache follows.
    // The report may come while the call above is awaited.
    QTRY_COMPARE_WITH_TIMEOUT(m_changes->count(), 1, kWaitMs);
    QCOMPARE(m_changes->first(), (QVariantList{kKeepArchives, true}));
    QCOMPARE(dSettings()->value(kKeepArchives), QVariant(true));
    // Still one write: if the confirming report caused another, writes and reports could chase
    // each other without end.
    QCOMPARE(m_daemon->calls(kSetNode).size(), 1);
}

void TestSettingsModel::unconfirmedWriteIsPutBack_data()
{
    QTest::addColumn<QString>("report");

    // A null string means that no status is sent at all, so the put-back has to come from the
    // confirm time-out.
    QTest::newRow("no report") << QString();
    // This status agrees with the off value from before the write, yet the option, which shows on
    // by then, still has to go back.
    QTest::newRow("the daemon keeps off") << QStringLiteral("0");
}

void TestSettingsModel::unconfirmedWriteIsPutBack()
{
    QFETCH(QString, report);

    // Keeps the wait for the put-back short; it has to be set before the write whose confirmation
    // it limits.
    settings()->setConfirmTimeoutMs(150);
    // The write is taken, but nothing of the daemon's own follows.
    QVERIFY(m_daemon->scriptReply(kSetNode, {}));
    dSettings()->setOption(kKeepArchives, true);
    // The new value shows at once, before any answer. Seeing true here also proves that the false
    // awaited below is a real return and not a write that never showed.
    QCOMPARE(dSettings()->value(kKeepArchives), QVariant(true));
    QVERIFY(m_daemon->waitForCall(kSetNode));
    if (!report.isEmpty())
        emitStatus(QStringLiteral("keepArchives"), report);

    QTRY_COMPARE_WITH_TIMEOUT(dSettings()->value(kKeepArchives), QVariant(false), kWaitMs);
    // The single change announced is the return to false; the unconfirmed true is never announced.
    QCOMPARE(m_changes->count(), 1);
    QCOMPARE(m_changes->first(), (QVariantList{kKeepArchives, false}));
    // Putting the option back is not another write.
    QCOMPARE(m_daemon->calls(kSetNode).size(), 1);
}

void TestSettingsModel::dconfigChangeOutsideTheDialogIsReported_data()
{
    QTest::addColumn<bool>("anotherWriter");

    QTest::newRow("through the watcher") << false;
    QTest::newRow("by another writer of the file") << true;
}

void TestSettingsModel::dconfigChangeOutsideTheDialogIsReported()
{
    QFETCH(bool, anotherWriter);

    if (anotherWriter) {
        // A separate object for the same configuration, so the write does not pass through the
        // watcher, which has to notice it by itself. The object is gone before the wait below
        // starts.
        Rvk::Core::DConfig other(kDConfigWareLoftAppId, kDConfigWareLoftName);
        QVERIFY(other.setValue(QStringLiteral("filterInstalledApps"), true));
    } else {
        QVERIFY(DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                     QStringLiteral("filterInstalledApps"), true));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_changes->count(), 1, kWaitMs);
    QCOMPARE(m_changes->first(), (QVariantList{kFilterInstalled, true}));
    QCOMPARE(dSettings()->value(kFilterInstalled), QVariant(true));
}

void TestSettingsModel::dconfigChangeOfAnotherConfigurationIsIgnored_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("name");

    // Each row alters one half of the pair of application and configuration name, so comparing
    // only one of them would let a row through.
    QTest::newRow("another application") << "tlx-launchpad" << kDConfigWareLoftName;
    QTest::newRow("another configuration") << kDConfigWareLoftAppId << "org.orvane.tlx.launchpad.appsmodel";
}

void TestSettingsModel::dconfigChangeOfAnotherConfigurationIsIgnored()
{
    QFETCH(QString, appId);
    QFETCH(QString, name);

    // Emitting the watcher's signal directly means that no such configuration has to exist. The
    // key is one the backend knows, so only the application or the name can be the ground for
    // ignoring it.
    Q_EMIT DConfigWatcher::instance()->sigValueChanged(appId, name, QString(), QStringLiteral("filterInstalledApps"),
                                                       true);
    QCOMPARE(m_changes->count(), 0);
    QCOMPARE(dSettings()->value(kFilterInstalled), QVariant(false));
}

void TestSettingsModel::dialogWriteReachesDConfig()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    dSettings()->setOption(kFilterInstalled, true);
    // Queued: nothing is written before the event loop runs.
    QCOMPARE(watcher->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                   QStringLiteral("filterInstalledApps")),
             QVariant(false));
    // Polling runs the event loop, and that is what lets the queued write happen.
    QTRY_COMPARE_WITH_TIMEOUT(watcher->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                       QStringLiteral("filterInstalledApps")),
                 QVariant(true), kWaitMs);
    // The cache follows the watcher's report.
    QCOMPARE(m_changes->count(), 1);
    // Asks the backend by its short key, past DSettings, to show that its own cache has taken the
    // value over.
    QCOMPARE(settings()->backend()->getOption(QStringLiteral("filterInstalledApps")), QVariant(true));
    // An option of the DConfig store must not be sent to the daemon as well.
    QVERIFY(m_daemon->calls(kSetNode).isEmpty());
}

void TestSettingsModel::optionsOfAnotherStoreAreNotKeys()
{
    // A backend apart from the one in DaemonSetting, filled by hand, because the real description
    // names no store but daemon and dconfig.
    CustomDaemonSettingsBackend backend;
    QMap<QString, QVariant> options;
    options.insert(QStringLiteral("setting.other.wallpaper"),
                   QVariantMap{{QStringLiteral("backend"), QStringLiteral("file")}, {QStringLiteral("default"), true}});
    // The default is true here but false in the real description, so reading true below shows that
    // the value came from this map.
    options.insert(QStringLiteral("setting.download.keepArchives"),
                   QVariantMap{{QStringLiteral("backend"), QStringLiteral("daemon")}, {QStringLiteral("default"), true}});
    backend.initKeyAndDefaultValue(options);

    QCOMPARE(backend.keys(), QStringList{QStringLiteral("keepArchives")});
    // A key of another store and a key that was never given answer alike: with a QVariant holding
    // a QString, not with an invalid one.
    QCOMPARE(backend.getOption(QStringLiteral("wallpaper")), QVariant(QString()));
    QCOMPARE(backend.getOption(QStringLiteral("noSuchKey")), QVariant(QString()));
    QCOMPARE(backend.getOption(QStringLiteral("keepArchives")), QVariant(true));
    // init() emptied the call list, so a read recorded now was sent by this local backend.
    QVERIFY(m_daemon->waitForCall(kGetNode));

    // setOption() takes the full key, while getOption() above takes the short one.
    backend.setOption(QStringLiteral("setting.other.wallpaper"), false);
    // Writes can be queued, so the event loop runs and the bus settles before the absence of a
    // write is checked.
    QCoreApplication::processEvents();
    settle();
    QVERIFY(m_daemon->calls(kSetNode).isEmpty());
}

void TestSettingsModel::opensWithinTheGuardStartOneProgram()
{
    const QString log = m_data.filePath(QStringLiteral("opened.log"));
    // Writes an executable script and returns its path, or a null string if the file cannot be
    // created.
    const auto writeRecorder = [&](const QString &name) {
        const QString path = m_data.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // Each start appends one line of the script's name and its arguments, such as "first-open"
        // followed by the folder. The name tells the two recorders apart in the log they share.
        file.write("#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$*\" >> '" + log.toUtf8() + "'\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QString first = writeRecorder(QStringLiteral("first-open"));
    const QString later = writeRecorder(QStringLiteral("later-open"));
    QVERIFY(!first.isEmpty() && !later.isEmpty());
    // The log does not exist until a recorder has run; that reads as an empty list, not as an
    // error.
    const auto opened = [&]() {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    };

    // Long enough for the two calls below to fall within it, short enough to be waited out by
    // polling.
    settings()->setOpenPathGuardMs(200);
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgOpen, first);
    settings()->openPath();
    settings()->openPath();
    // Opens once the guard is over start the other recorder; an open the
    // guard let through would have started the first one before.
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgOpen, later);
    // Every poll tries another open. Those within the guard start nothing, and they must not
    // extend it either, since the polls follow each other faster than 200 ms. The program runs on
    // its own, so its line may show up only some polls after its start.
    const auto openAgain = [&]() {
        settings()->openPath();
        return opened().filter(QStringLiteral("later-open ")).size() >= 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(openAgain(), kWaitMs);

    const QStringList lines = opened();
    QCOMPARE(lines.first(), QStringLiteral("first-open ") + kArchives);
    QCOMPARE(lines.filter(QStringLiteral("first-open ")).size(), 1);
    // Polling may have started this recorder more than once, so only its first line is compared.
    QCOMPARE(lines.filter(QStringLiteral("later-open ")).first(), QStringLiteral("later-open ") + kArchives);
}

// Supplies a main() with a QCoreApplication and no GUI. The moc file is included because the
// Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
