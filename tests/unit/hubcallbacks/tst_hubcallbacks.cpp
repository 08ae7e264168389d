// Whole operations played by the stand-in package daemon while every party
// that the status hub calls reads the hub back: install controls from their
// status and record hooks, and a receiver connected directly to every hub
// signal. None of it may hang, and the GUI thread never waits for the daemon.

#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/downloadmanager.h"
#include "process/reportrouting.h"
#include "recordingcontrol.h"
#include "services/uploadlogservicemanager.h"
#include "standincontrol.h"
#include "watchdog.h"
#include "hubfixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace HubFixtures;
using namespace std::chrono_literals;

namespace {

const QString kEditor = QStringLiteral("org.example.editor:1");
const QString kPlayer = QStringLiteral("org.example.player:1");
constexpr int kOperationTimeoutMs = 10000;

// Reads the hub from inside whatever the hub calls.
void readHub(const QString &key)
{
    DbusSignalReceiverSig *h = hub();
    AppStatus status;
    h->findStatus(key, status);
    h->currentStatus(key);
    h->installingList();
    h->getCantOpenList();
}

} // namespace

// Connected directly to every signal of the hub; each call reads the hub.
class HubReader : public QObject
{
    Q_OBJECT
public:
    QString key;
    QSet<QByteArray> signalsRead;

    void follow(DbusSignalReceiverSig *target)
    {
        const QMetaObject *meta = target->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("read()"));
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                QVERIFY(connect(target, method, this, slot, Qt::DirectConnection));
        }
    }

public Q_SLOTS:
    void read()
    {
        readHub(key);
        signalsRead.insert(sender()->metaObject()->method(senderSignalIndex()).name());
    }
};

class TestHubCallbacks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void installUpdateAndRemoval();
    void failuresAndRecovery();
    void pausedOperationRestoredOnReturn();
    void installKeepsTheEventLoopTurning();
    void everyCallbackReadTheHub();

private:
    QString desktopFileOf(const QString &key) const;
    // A control of `key` that reads the hub from both of its hooks and,
    // from its status hook, hands its record to the package's other controls.
    std::unique_ptr<RecordingControl> readingControl(const QString &key);
    void waitForStatus(RecordingControl &control, int status);

    std::unique_ptr<StandinControl> m_daemon;
    QTemporaryDir m_desktopDir;
    HubReader m_reader;
    int m_hookReads = 0;
};

void TestHubCallbacks::initTestCase()
{
    StoreService::registerMetaTypes();
    QVERIFY(m_desktopDir.isValid());
    for (const QString &key : {kEditor, kPlayer}) {
        QFile file(desktopFileOf(key));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/true --%1\n")
                       .arg(Utils::ensurePackageName(key))
                       .toUtf8());
    }
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    DownLoadManager::getInstance(nullptr);
    routeHubReports(hub(), UploadLogServiceManager::instance());
    hub()->slot_agreeValue(QStringLiteral("1"));
    m_reader.key = kEditor;
    m_reader.follow(hub());
}

void TestHubCallbacks::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QJsonArray available;
    for (const QString &key : {kEditor, kPlayer})
        available.append(availablePackage(key, 800000, 2400000, {desktopFileOf(key)}));
    QVERIFY2(m_daemon->loadPackages(availableFixture(available)), qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(5));
}

QString TestHubCallbacks::desktopFileOf(const QString &key) const
{
    return QDir(m_desktopDir.path()).filePath(Utils::ensurePackageName(key) + QStringLiteral(".desktop"));
}

std::unique_ptr<RecordingControl> TestHubCallbacks::readingControl(const QString &key)
{
    auto control = std::make_unique<RecordingControl>();
    RecordingControl *self = control.get();
    auto notifying = std::make_shared<bool>(false);
    control->setOnStatus([this, self, key, notifying](const AppStatus &) {
        readHub(key);
        // As a control that re-reads its status does; not while a sibling's
        // hand-over is being shown, or the two would hand over forever.
        if (!*notifying)
            hub()->updateItemData(key, self->appData(), self, self->appStatus());
        ++m_hookReads;
    });
    // Shows the handed-over status, as every install control does.
    control->setOnNotify([this, self, key, notifying](const RecordingControl::Notify &notify) {
        readHub(key);
        *notifying = true;
        self->setStatus(notify.status);
        *notifying = false;
        ++m_hookReads;
    });
    control->setAppData(makeOffer(key));
    return control;
}

void TestHubCallbacks::waitForStatus(RecordingControl &control, int status)
{
    QTRY_VERIFY2_WITH_TIMEOUT(control.status() == status, qPrintable(QDebug::toString(control.statusCodes())),
                              kOperationTimeoutMs);
}

void TestHubCallbacks::installUpdateAndRemoval()
{
    const Watchdog watchdog(60s, "install, update and removal with reading callbacks");
    auto first = readingControl(kEditor);
    auto second = readingControl(kEditor);

    DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(kEditor));
    waitForStatus(*first, AppControlBaseWidget::Installed);
    QCOMPARE(second->status(), int(AppControlBaseWidget::Installed));

    // The catalogue offers a newer version; the update runs like an install.
    store()->addUpdateableAppMapItem(kEditor, makeOffer(kEditor, QStringLiteral("3.2")));
    QCOMPARE(first->status(), int(AppControlBaseWidget::UpdateAvailable));
    DbusSignalSender::instence()->emitUpgradePackgeSignal(makeOffer(kEditor, QStringLiteral("3.2")));
    waitForStatus(*first, AppControlBaseWidget::Installed);

    DbusSignalSender::instence()->emitRemoveAppSignal(kEditor, QStringLiteral("editor"));
    waitForStatus(*first, AppControlBaseWidget::Removed);
    QCOMPARE(second->status(), int(AppControlBaseWidget::Removed));
}

void TestHubCallbacks::failuresAndRecovery()
{
    const Watchdog watchdog(60s, "failures and recovery with reading callbacks");
    auto control = readingControl(kEditor);

    QVERIFY(m_daemon->failInstall(kEditor, QStringLiteral("download")));
    DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(kEditor));
    waitForStatus(*control, AppControlBaseWidget::DownloadFailed);

    QVERIFY(m_daemon->failInstall(kEditor, QStringLiteral("install")));
    DbusSignalSender::instence()->emitRecoveryDownloadSignal(makeOffer(kEditor));
    waitForStatus(*control, AppControlBaseWidget::InstallFailed);

    DbusSignalSender::instence()->emitRecoveryDownloadSignal(makeOffer(kEditor));
    waitForStatus(*control, AppControlBaseWidget::Installed);
}

void TestHubCallbacks::pausedOperationRestoredOnReturn()
{
    const Watchdog watchdog(60s, "restore on this user's return with reading callbacks");
    auto control = readingControl(kPlayer);
    QVERIFY(m_daemon->setStepInterval(200));
    DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(kPlayer));
    waitForStatus(*control, AppControlBaseWidget::Downloading);
    DbusSignalSender::instence()->emitPauseDownloadSignal(kPlayer);
    waitForStatus(*control, AppControlBaseWidget::Paused);

    // Every status is forgotten and the daemon's operations come back.
    control->clearRecords();
    hub()->reloadAllData(true);
    hub()->updateAllItemData();
    QTRY_COMPARE_WITH_TIMEOUT(hub()->currentStatus(kPlayer).status, int(AppControlBaseWidget::Paused),
                              kOperationTimeoutMs);
    waitForStatus(*control, AppControlBaseWidget::Paused);
    DbusSignalSender::instence()->emitCancelInstalSignal(kPlayer);
    waitForStatus(*control, AppControlBaseWidget::Normal);
}

void TestHubCallbacks::installKeepsTheEventLoopTurning()
{
    const Watchdog watchdog(40s, "install with a slow daemon");
    auto control = readingControl(kPlayer);
    // The daemon holds its answer to the question at the end of the
    // installation until the test lets it go.
    QVERIFY(m_daemon->holdReplies(QStringLiteral("GetLocalPackageInfo")));
    // The install report goes out once the answer is in.
    const auto installReported = []() {
        for (const UploadLogServiceManager::Task &task : UploadLogServiceManager::instance()->queuedTasks()) {
            if (task.app.package_name == kPlayer && task.type == UploadLogServiceManager::InstallReport)
                return true;
        }
        return false;
    };

    // This thread hears that the question reached the daemon, then beats
    // while the answer is held. Had it waited for the answer, it would hear
    // of the question only with the answer in hand, or not at all.
    QObject context;
    bool asked = false;
    int beatsWhileHeld = 0;
    connect(m_daemon.get(), &StandinControl::callReceived, &context, [&](const QString &method) {
        if (method == QLatin1String("GetLocalPackageInfo"))
            asked = true;
    });
    QTimer heartbeat;
    heartbeat.setInterval(20);
    connect(&heartbeat, &QTimer::timeout, &context, [&]() {
        if (asked)
            ++beatsWhileHeld;
    });
    heartbeat.start();

    UploadLogServiceManager::instance()->clearQueuedTasks();
    DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(kPlayer));
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetLocalPackageInfo"), kOperationTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(beatsWhileHeld >= 3, kOperationTimeoutMs);
    QVERIFY(!installReported());

    QVERIFY(m_daemon->releaseReplies() >= 1);
    waitForStatus(*control, AppControlBaseWidget::Installed);
    QTRY_VERIFY_WITH_TIMEOUT(installReported(), kOperationTimeoutMs);
}

void TestHubCallbacks::everyCallbackReadTheHub()
{
    QVERIFY(m_hookReads > 0);
    const QSet<QByteArray> expected{"checkCurrentStatus",      "removeSuccess",          "aptOutputRead",
                                    "appManagerCardItemUpdate", "sig_AppDataChanged",     "sig_reloadData",
                                    "sigInstallPackageSuccess", "sigUploadReport",        "downloadRowRemoved",
                                    "onTheShelvesAppInfoChanged"};
    for (const QByteArray &name : expected)
        QVERIFY2(m_reader.signalsRead.contains(name), name.constData());
}

QTEST_MAIN(TestHubCallbacks)
#include "tst_hubcallbacks.moc"
