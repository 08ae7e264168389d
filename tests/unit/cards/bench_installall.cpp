// What Install All costs the GUI thread for 200 selected packages: the
// click itself, and all the GUI thread's work from the click to the install
// gate's answer (the policy's answer, the status lookups, the batch's one
// send to the daemon stand-in and the install record), as that thread's CPU
// time, so that the waits for the bus and for "df" on another thread do not
// count. For comparison, the daemon link's own send of a batch of as many
// packages alone. The client's info lines (two a package) are off while it runs, as
// QtTest would print them all. The goal is at most 5 ms; the figures are
// printed and never fail the run.
#include "../installgate/gatefixture.h"
#include "cardsworld.h"
#include "messagecapture.h"

#include "cards/pagetitlecard.h"
#include "controls/custompushbutton.h"
#include "services/requestheaders.h"

#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>

namespace {

constexpr int kPackages = 200;
constexpr int kRounds = 10;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

const QString kClientCategory = QStringLiteral("com.orvane.ware-loft.client");

// Every request of a batch has arrived at the daemon stand-in or come back
// refused: the bus holds only so many replies pending per connection, and a
// batch sent at once may pass that limit. Polled: many arrive at once.
bool installRequests(StandinControl &daemon, const MessageCapture &log, int count, int *refused)
{
    return QTest::qWaitFor(
        [&] {
            *refused = log.count(QtWarningMsg, kClientCategory, QStringLiteral("Daemon refused IntallPackage"));
            return daemon.calls(QStringLiteral("IntallPackage")).size() + *refused >= count;
        },
        30000);
}

// The daemon link has heard every reply, so that none of them lands in the
// next measurement.
bool repliesHeard()
{
    return QTest::qWaitFor(
        [] { return DbusSignalSender::instence()->findChildren<QDBusPendingCallWatcher *>().isEmpty(); }, 30000);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

class BenchInstallAll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installAll();
    void cleanupTestCase();

private:
    CardsWorld m_world;
    QTemporaryDir m_dfDir;
};

void BenchInstallAll::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY(m_dfDir.isValid());
    QVERIFY(QDir(m_world.staged().root()).mkpath(QStringLiteral("var")));
    GateFixture::stageDf(m_dfDir.path(), 100000000);
    GateFixture::signInForRecords();
    RequestHeaders::setTokenLookup([] { return QStringLiteral("t-bench"); });
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\ncom.orvane.ware-loft.client.info=false"));
    // The installs hardly move: what is measured is the sending.
    QVERIFY(m_world.daemon().setStepInterval(600000));
}

void BenchInstallAll::installAll()
{
    QList<double> clicks;
    QList<double> guiWork;
    QList<double> sends;
    int refused = 0;
    int refusedAtMost = 0;
    MessageCapture log;
    for (int round = 0; round < kRounds; ++round) {
        QList<StoreService::_AppBriefInfo> batch;
        for (int i = 0; i < kPackages; ++i)
            batch.append(CardsTest::app(QStringLiteral("org.example.s%1.p%2:1").arg(round).arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(m_world.daemon().clearCalls());
        log.clear();
        const double sendStart = threadCpuMs();
        DbusSignalSender::instence()->emitInstallAppSignal(batch);
        sends.append(threadCpuMs() - sendStart);
        QVERIFY(installRequests(m_world.daemon(), log, kPackages, &refused));
        refusedAtMost = std::max(refusedAtMost, refused);
        QVERIFY(repliesHeard());

        StoreService::_CardDetailInfo info;
        info.card_def = CardsTest::header(15, QStringLiteral("Page"));
        info.pageTitle.card_def = info.card_def;
        info.pageTitle.name = QStringLiteral("Essentials");
        info.pageTitle.enable_click_install = 1;
        PageTitleCard title;
        title.updateData(info.card_def, &info.pageTitle);
        for (int i = 0; i < kPackages; ++i) {
            StoreService::_AppBriefInfo app =
                CardsTest::app(QStringLiteral("org.example.r%1.p%2:1").arg(round).arg(i, 3, 10, QLatin1Char('0')));
            app.file_size = 1000000;
            title.onContentItemsCheckBoxEnableStatusChanged(app.package_name, true);
            title.onItemClicked(true, app);
        }
        QCOMPARE(title.selectedPackages().size(), kPackages);
        QVERIFY(m_world.daemon().clearCalls());
        log.clear();

        QElapsedTimer wall;
        const double cpuStart = threadCpuMs();
        wall.start();
        title.onInstallAllButtonClicked();
        clicks.append(wall.nsecsElapsed() / 1e6);
        QVERIFY(QTest::qWaitFor([&title] { return !title.isInstallAllPending(); }, 30000));
        guiWork.append(threadCpuMs() - cpuStart);
        QVERIFY(installRequests(m_world.daemon(), log, kPackages, &refused));
        refusedAtMost = std::max(refusedAtMost, refused);
        QVERIFY(repliesHeard());
    }
    const auto least = [](const QList<double> &values) { return *std::min_element(values.cbegin(), values.cend()); };
    qInfo("Install All of %d packages, %d rounds, medians (least): the click %.2f ms (%.2f); the GUI thread's work "
          "up to the install gate's answer %.2f ms (%.2f) of CPU time, of which the daemon link's send of the "
          "batch alone takes %.2f ms (%.2f); goal at most 5 ms; the bus refused up to %d requests of a batch",
          kPackages, kRounds, median(clicks), least(clicks), median(guiWork), least(guiWork), median(sends),
          least(sends), refusedAtMost);
}

void BenchInstallAll::cleanupTestCase()
{
    RequestHeaders::setTokenLookup({});
    m_world.daemon().reset();
}

QTEST_MAIN(BenchInstallAll)
#include "bench_installall.moc"
