// What the installed page costs with 1,000 installed packages: the rows
// rebuilt after a change of order (every row made, laid out and the old ones
// deleted), and one keystroke of the filter (the rows taken out and laid out
// again). The lines it prints give the figures; only a page that never
// lists the packages fails.
#include "installedworld.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

using namespace Installed;

namespace {

constexpr int kPackages = 1000;

// Lays out what the page's layouts have asked for, as the event loop would
// before the next paint.
void layOut(AppManagerCard &page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    page.scrollArea()->widget()->layout()->activate();
}

double median(QList<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.isEmpty() ? 0 : figures.at(figures.size() / 2);
}

} // namespace

class BenchInstalledPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rebuild();
    void keystroke_data();
    void keystroke();

private:
    InstalledWorld m_world;
    std::unique_ptr<OpenedPage> m_opened;
};

void BenchInstalledPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    // One package without a launcher entry: undated, it is last by date and
    // first by name, so each change of order gives another list.
    QList<Package> packages = numbered(kPackages - 1);
    packages.append(Package{"org.example.aardvark:1", "Aardvark", false});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_world.install(packages));
    qInfo("full read of %d installed packages: %lld ms", kPackages, clock.elapsed());
    m_opened = std::make_unique<OpenedPage>(QSize(1200, 900));
    clock.restart();
    QVERIFY(m_opened->open(60000));
    layOut(*m_opened->page);
    qInfo("page opened over the model's list: %lld ms", clock.elapsed());
    QCOMPARE(int(m_opened->page->shownRows().size()), kPackages);
}

void BenchInstalledPage::cleanupTestCase()
{
    if (m_opened)
        m_opened->page->slotSearchKeywordChanged(QString());
    m_opened.reset();
}

void BenchInstalledPage::rebuild()
{
    AppManagerCard &page = *m_opened->page;
    // Per round: the refresh itself (the rows made and placed), then what
    // the event loop does next (the old rows deleted, the new rows' own
    // events, the hub's statuses among them), then the layout.
    QStringList rounds;
    // There and back: by name, then by date again.
    for (int round = 0; round < 2; ++round) {
        const QString firstBefore = page.shownRows().value(0)->nameLabel()->text();
        // The menu's pick of the other order; the refresh runs from the queue.
        page.slotSortSelectionMenuCurrentChanged(firstBefore == QLatin1String("Aardvark") ? 0 : 1);
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendPostedEvents(&page, QEvent::MetaCall);
        const double refreshed = clock.nsecsElapsed() / 1e6;
        clock.restart();
        QCoreApplication::sendPostedEvents();
        const double events = clock.nsecsElapsed() / 1e6;
        clock.restart();
        layOut(page);
        const double laidOut = clock.nsecsElapsed() / 1e6;
        rounds.append(QStringLiteral("%1 ms = %2 refresh + %3 events and deletion + %4 layout")
                          .arg(refreshed + events + laidOut, 0, 'f', 1)
                          .arg(refreshed, 0, 'f', 1)
                          .arg(events, 0, 'f', 1)
                          .arg(laidOut, 0, 'f', 1));
        QVERIFY(page.shownRows().value(0)->nameLabel()->text() != firstBefore);
    }
    QCOMPARE(int(page.shownRows().size()), kPackages);
    qInfo("rebuild of %d rows after a change of order: %s", kPackages, qPrintable(rounds.join(QStringLiteral("; "))));
}

void BenchInstalledPage::keystroke_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("shown");

    QTest::newRow("first letter: every row again") << "" << "a" << kPackages;
    QTest::newRow("a keystroke narrowing 100 rows to 10") << "app 01" << "app 012" << 10;
    QTest::newRow("a backspace widening 10 rows to 100") << "app 012" << "app 01" << 100;
}

void BenchInstalledPage::keystroke()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    AppManagerCard &page = *m_opened->page;
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    QList<double> figures;
    for (int round = 0; round < 5; ++round) {
        page.slotSearchKeywordChanged(before);
        layOut(page);
        QElapsedTimer clock;
        clock.start();
        // The search flow's report of the typed text.
        Q_EMIT hub->sigSearchKeywordChanged(after);
        layOut(page);
        figures.append(clock.nsecsElapsed() / 1e6);
    }
    QTEST(int(page.shownRows().size()), "shown");
    qInfo("keystroke \"%s\" -> \"%s\" over %d rows, %lld shown: %.2f ms (median of %lld)", qPrintable(before),
          qPrintable(after), kPackages, qsizetype(page.shownRows().size()), median(figures),
          qsizetype(figures.size()));
}

QTEST_MAIN(BenchInstalledPage)
#include "bench_installedpage.moc"
