// The GUI thread's longest step across an install's end and a removal's,
// against the package daemon stand-in, with an AppStream catalogue of 3,000
// components: the status hub, the installed-application model and the
// download list all follow the operation, as in the client. Prints the
// figures, sets no limit.

#include "common/csingleton.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "mainwindow/downloadmanager.h"
#include "process/localappdatamanagerobj.h"
#include "process/reportrouting.h"
#include "services/uploadlogservicemanager.h"
#include "fixturefiles.h"
#include "hubfixtures.h"
#include "installendfixture.h"
#include "recordingcontrol.h"
#include "standincontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace HubFixtures;
using namespace FixtureFiles;

namespace {

constexpr int kComponents = 3000;
constexpr int kInstalledPackages = 20;
constexpr int kRounds = 5;
constexpr int kOperationTimeoutMs = 60000;
const QString kEditor = QStringLiteral("org.example.editor:1");
// A package the model lists until its next rebuild, which drops it.
const QString kGhost = QStringLiteral("org.example.ghost:1");

LocalAppDataManagerObj *model()
{
    return CSingleton<LocalAppDataManagerObj>::getInstace();
}

// Reads the rows the model would show on its manager page and looks for one whose package_name
// equals the key exactly, so the version suffix such as ":1" has to match too.
bool modelLists(const QString &key)
{
    const auto entries = model()->getNeedToShowVector(LocalAppDataManagerObj::AppManagerPage,
                                                      LocalAppDataManagerObj::SortByName);
    return std::any_of(entries.cbegin(), entries.cend(), [&key](const auto &entry) { return entry.package_name == key; });
}

// Takes the list by value, so sorting leaves the caller's order of rounds as it was. With five
// values it returns index 2, the third smallest; an even count would give the upper of the two
// middle values, and an empty list gives 0.0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

} // namespace

class BenchInstallEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installAndRemoval();

private:
    QString desktop(const QString &name);
    void fileGhost();

    QTemporaryDir m_dir;
    std::unique_ptr<StandinControl> m_daemon;
};

// Writes a small desktop entry under the test's temporary folder and returns its path, or an empty
// string if the write failed. The name is repeated in the Exec line, so entries differ there too:
// "c0" gives "/bin/true --c0".
QString BenchInstallEnd::desktop(const QString &name)
{
    const QString path = m_dir.filePath(QStringLiteral("applications/") + name + QStringLiteral(".desktop"));
    const QByteArray body = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=/bin/true --"
                            + name.toUtf8() + "\n";
    return writeFile(path, body) ? path : QString();
}

// Hands the model a row for a package that the daemon fixture doesn't contain. The row works as a
// marker: once it is gone, the model has rebuilt its lists. The check at the end matters because a
// ghost that was never listed would look just like one already dropped.
void BenchInstallEnd::fileGhost()
{
    StoreService::_LocalAppBriefInfo ghost;
    ghost.package_name = kGhost;
    ghost.name = QStringLiteral("Ghost");
    ghost.desktopKey = kGhost + QStringLiteral("[]");
    model()->slotInstallFinished({{kGhost, {ghost}}});
    QVERIFY(modelLists(kGhost));
}

void BenchInstallEnd::initTestCase()
{
    StoreService::registerMetaTypes();
    QVERIFY(m_dir.isValid());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("appstream/xml/catalogue.xml")),
                      InstallEnd::catalogue(kComponents, InstallEnd::component("org.example.editor", "editor.desktop", false))));
    Utils::setAppStreamDataDir(m_dir.filePath(QStringLiteral("appstream")));

    QJsonArray installed;
    // The names c0 to c19 match the first twenty catalogue components, whose launchables are
    // c0.desktop to c19.desktop, so these installed packages have counterparts in the AppStream
    // data.
    for (int p = 0; p < kInstalledPackages; ++p) {
        const QString name = QStringLiteral("c%1").arg(p);
        installed.append(QJsonObject{{QStringLiteral("package"), QStringLiteral("org.example.%1:1").arg(name)},
                                     {QStringLiteral("version"), QStringLiteral("1.0")},
                                     {QStringLiteral("size"), 4096},
                                     {QStringLiteral("channel"), QStringLiteral("main")},
                                     {QStringLiteral("desktopFiles"), QJsonArray{desktop(name)}}});
    }
    // The editor is offered but not installed, so the first round starts with a real install; each
    // round's removal restores that state for the next one.
    const QJsonObject fixture{
        {QStringLiteral("installed"), installed},
        {QStringLiteral("available"), QJsonArray{availablePackage(kEditor, 800000, 2400000, {desktop(QStringLiteral("editor"))})}}};
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY2(m_daemon->loadPackages(QString::fromUtf8(QJsonDocument(fixture).toJson(QJsonDocument::Compact))),
             qPrintable(m_daemon->lastError()));
    QVERIFY(m_daemon->setStepInterval(5));

    DownLoadManager::getInstance(nullptr);
    routeHubReports(hub(), UploadLogServiceManager::instance());
    hub()->slot_agreeValue(QStringLiteral("1"));
    // The spy has to exist before the read is started, or an early finish signal would be missed.
    QSignalSpy read(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
    model()->getAllLocalAppData();
    QVERIFY(read.wait(kOperationTimeoutMs));
    // The signal alone isn't taken as the end of the read: the rounds begin only once the model
    // also reports Ready.
    QTRY_COMPARE_WITH_TIMEOUT(model()->status(), int(LocalAppDataManagerObj::Ready), kOperationTimeoutMs);
}

void BenchInstallEnd::installAndRemoval()
{
    RecordingControl control;
    control.setAppData(makeOffer(kEditor));
    QSignalSpy cards(hub(), &DbusSignalReceiverSig::appManagerCardItemUpdate);
    InstallEnd::StepProbe probe;
    QList<double> installs;
    QList<double> removals;
    for (int round = 0; round < kRounds; ++round) {
        // From the call to the end of everything that follows it: the
        // control shows the package installed, the hub has handed over its
        // rows from the daemon's answer and from the install hook, and the
        // model has rebuilt its lists after the catalogue's change.
        fileGhost();
        // Dropping the previous round's signals makes the count of two below refer to this install
        // alone.
        cards.clear();
        // Started before the request, so work done inside the emit call itself counts towards the
        // first step.
        probe.start();
        DbusSignalSender::instence()->emitInstallAppSignal(makeOffer(kEditor));
        // The wait keeps the event loop turning, which lets the probe's timer fire. The condition
        // runs on this same thread, so its cost falls within the measured steps; modelLists comes
        // last and is evaluated only once the two cheaper tests hold.
        QTRY_VERIFY_WITH_TIMEOUT(control.status() == AppControlBaseWidget::Installed && cards.size() >= 2
                                     && !modelLists(kGhost),
                                 kOperationTimeoutMs);
        probe.stop();
        installs.append(probe.longestMs());

        // The install's rebuild has dropped the ghost, so it is filed again to mark the removal's
        // rebuild. This happens before the probe starts and stays out of the figure.
        fileGhost();
        probe.start();
        DbusSignalSender::instence()->emitRemoveAppSignal(kEditor, QStringLiteral("editor"));
        QTRY_VERIFY_WITH_TIMEOUT(control.status() == AppControlBaseWidget::Removed && !modelLists(kGhost),
                                 kOperationTimeoutMs);
        probe.stop();
        removals.append(probe.longestMs());
    }
    // Dereferencing max_element needs non-empty lists. A wait that times out returns from the
    // function early, so this point is reached with kRounds values in each.
    qInfo("GUI thread's longest step, %d AppStream components, %d rounds: install %.1f ms (median; longest %.1f), "
          "removal %.1f ms (median; longest %.1f)",
          kComponents, kRounds, median(installs), *std::max_element(installs.cbegin(), installs.cend()),
          median(removals), *std::max_element(removals.cbegin(), removals.cend()));
}

QTEST_MAIN(BenchInstallEnd)
#include "bench_installend.moc"
