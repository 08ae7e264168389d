// GUI-thread cost of one progress report, whole: the status hub, the 50
// install controls that show the report's package and the download list,
// with what the report leaves queued handled before the next one comes, as
// the event loop does between two reports of the daemon. 10,000 reports for
// 50 packages, each package shown by 50 controls: once with nothing on
// screen (the controls' pages and the list in the background), once with the
// list and one control of each package on screen, painted after each report.

#include "common/csingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "mainwindow/downloadmanageritem.h"
#include "hubfixtures.h"

#include <rvk/widget/dprogressbar.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

using namespace HubFixtures;

namespace {

constexpr int kPackages = 50;
constexpr int kControlsPerPackage = 50;
constexpr int kReports = 10000;
constexpr int kRounds = kReports / kPackages; // reports per package

} // namespace

class BenchHubProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void progressReports_data();
    void progressReports();

private:
    DownLoadManager *list() const { return DownLoadManager::getInstance(nullptr); }
    void show(bool onScreen);

    QStringList m_keys;
    QWidget m_window; // holds the controls on screen; before them, so it goes after them
    std::vector<std::unique_ptr<AppControlBaseWidget>> m_controls;
};

void BenchHubProgress::initTestCase()
{
    StoreService::registerMetaTypes();
    AppControlBaseWidget::registerMetaTypes();
    list();
    auto *grid = new QGridLayout(&m_window);
    for (int p = 0; p < kPackages; ++p) {
        const QString key = QStringLiteral("org.example.bench%1:1").arg(p);
        m_keys.append(key);
        StoreService::_AppBriefInfo app;
        app.package_name = key;
        app.package_version = QStringLiteral("1.0");
        app.name = QStringLiteral("Bench %1").arg(p);
        for (int c = 0; c < kControlsPerPackage; ++c) {
            m_controls.push_back(std::make_unique<AppControlBaseWidget>());
            m_controls.back()->setAppData(app);
        }
        // The first control of each package is the one that goes on screen.
        grid->addWidget(m_controls.at(std::size_t(p) * kControlsPerPackage).get(), p / 5, p % 5);
        // The first report adds the download-list row; measure the steady state.
        hub()->onReceiveDownLoadProgressChanged({}, key, 0, 100, 0, {});
    }
    QCoreApplication::processEvents();
    QCOMPARE(list()->getMapAppItem().size(), kPackages);
}

void BenchHubProgress::show(bool onScreen)
{
    if (!onScreen) {
        list()->hide();
        m_window.hide();
        return;
    }
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    list()->show();
    QVERIFY(QTest::qWaitForWindowExposed(list()));
}

void BenchHubProgress::progressReports_data()
{
    QTest::addColumn<bool>("onScreen");
    QTest::newRow("nothing on screen") << false;
    QTest::newRow("the list and a control of each package on screen") << true;
}

void BenchHubProgress::progressReports()
{
    QFETCH(bool, onScreen);
    show(onScreen);
    const QString id = QStringLiteral("orvane-ware-loft");
    const QString msg = QStringLiteral(
        R"({"appBriefInfo":{"package_name":"org.example.bench:1","package_mode":0},"output":""})");
    qint64 totalNs = 0;
    qint64 hubNs = 0;
    QBENCHMARK_ONCE {
        // A new install of every package: the rings start again from nothing.
        for (const QString &key : std::as_const(m_keys))
            hub()->setPreporeInstall(key);
        QCoreApplication::sendPostedEvents();
        totalNs = 0;
        hubNs = 0;
        QElapsedTimer whole;
        QElapsedTimer inHub;
        whole.start();
        for (int i = 0; i < kReports; ++i) {
            // Per package: download reports to the download's end, then
            // installation reports that stop short of the installation's.
            const int round = i / kPackages;
            const int state = round < kRounds / 2 ? 0 : 1;
            const int progress = (round % (kRounds / 2)) * 100 / (kRounds / 2);
            inHub.start();
            hub()->onReceiveDownLoadProgressChanged(id, m_keys.at(i % kPackages), state, 100, progress, msg);
            hubNs += inHub.nsecsElapsed();
            // The queued announcements the report left, and the paint of
            // what is on screen.
            QCoreApplication::sendPostedEvents();
        }
        totalNs = whole.nsecsElapsed();
    }
    qInfo("GUI thread per report, %s: %.2f us whole (%.2f us in the hub, %.2f us after it)",
          QTest::currentDataTag(), double(totalNs) / kReports / 1000.0, double(hubNs) / kReports / 1000.0,
          double(totalNs - hubNs) / kReports / 1000.0);

    for (const auto &control : m_controls)
        QCOMPARE(control->status(), int(AppControlBaseWidget::Installing));
    QCOMPARE(hub()->currentStatus(m_keys.constFirst()).status, int(AppControlBaseWidget::Installing));
    for (DownLoadManagerItem *row : list()->rows()) {
        QCOMPARE(row->getAppState(), DlInstalling);
        QVERIFY(row->progressBar()->value() > 75);
    }
    show(false);
}

QTEST_MAIN(BenchHubProgress)
#include "bench_hubprogress.moc"
