// GUI-thread cost of one progress report through the status hub: 10,000
// reports for 50 packages, each shown by 50 install controls.

#include "common/csingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanager.h"
#include "hubfixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

using namespace HubFixtures;

namespace {

constexpr int kPackages = 50;
constexpr int kControlsPerPackage = 50;
constexpr int kReports = 10000;

// A control that only counts what it is shown.
class CountingControl : public AppControlBaseWidget
{
public:
    int shown = 0;

protected:
    void showStatus(const AppControlBaseWidget::AppStatus &) override { ++shown; }
};

} // namespace

class BenchHubProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void progressReports();

private:
    QStringList m_keys;
    std::vector<std::unique_ptr<CountingControl>> m_controls;
};

void BenchHubProgress::initTestCase()
{
    StoreService::registerMetaTypes();
    DownLoadManager::getInstance(nullptr);
    for (int p = 0; p < kPackages; ++p) {
        const QString key = QStringLiteral("org.example.bench%1:1").arg(p);
        m_keys.append(key);
        StoreService::_AppBriefInfo app;
        app.package_name = key;
        app.package_version = QStringLiteral("1.0");
        app.name = QStringLiteral("Bench %1").arg(p);
        for (int c = 0; c < kControlsPerPackage; ++c) {
            m_controls.push_back(std::make_unique<CountingControl>());
            m_controls.back()->setAppData(app);
        }
        // The first report adds the download-list row; measure the steady state.
        hub()->onReceiveDownLoadProgressChanged({}, key, 0, 100, 0, {});
    }
    QCoreApplication::processEvents();
    QCOMPARE(DownLoadManager::getInstance(nullptr)->getMapAppItem().size(), kPackages);
}

void BenchHubProgress::progressReports()
{
    const QString id = QStringLiteral("orvane-ware-loft");
    const QString msg = QStringLiteral(
        R"({"appBriefInfo":{"package_name":"org.example.bench:1","package_mode":0},"output":""})");
    qint64 reportNs = 0;
    qint64 drainNs = 0;
    QBENCHMARK_ONCE {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kReports; ++i) {
            // Per package: 100 download reports, then 100 installation reports
            // that stop short of its end.
            const int round = i / kPackages;
            const int state = round < 100 ? 0 : 1;
            hub()->onReceiveDownLoadProgressChanged(id, m_keys.at(i % kPackages), state, 100, round % 100, msg);
        }
        reportNs = timer.nsecsElapsed();
        // The queued announcements the reports left for the download list.
        QCoreApplication::sendPostedEvents();
        drainNs = timer.nsecsElapsed() - reportNs;
    }
    qInfo("GUI thread per report: %.2f us in the hub, %.2f us more for the queued announcements",
          double(reportNs) / kReports / 1000.0, double(drainNs) / kReports / 1000.0);
    for (const auto &control : m_controls)
        QVERIFY(control->shown >= kReports / kPackages);
    QCOMPARE(hub()->currentStatus(m_keys.constFirst()).status, int(AppControlBaseWidget::Installing));
}

QTEST_MAIN(BenchHubProgress)
#include "bench_hubprogress.moc"
