/*
 * Times Utils::compareVersion on 4000 random pairs of version strings, which initTestCase builds
 * once so that making them stays out of the measurement.
 */
#include "common/utils.h"

#include <QRandomGenerator>
#include <QtTest>

// Realistic pairs: what an update check compares for a few thousand packages.
class BenchVersionOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void compareVersion();

private:
    QList<QPair<QString, QString>> m_pairs;
};

void BenchVersionOrder::initTestCase()
{
    static const char *const shapes[] = {
        "%1.%2.%3-%4", "%1:%2.%3.%4-1+deb12u%2", "%1.%2~rc%3-%4", "%1.%2.%3+dfsg-%4ubuntu1",
        "%1.%2.%3-%4.1", "%1.%2a%3-%4", "%1.%2.%3",
    };
    // The fixed seed yields the same pairs on each run, which keeps timings comparable.
    QRandomGenerator random(20261219);
    for (int i = 0; i < 4000; ++i) {
        auto make = [&random]() {
            const QString shape = QString::fromLatin1(shapes[random.bounded(int(std::size(shapes)))]);
            // A marker used twice takes one value: 1, 30, 7 and 4 turn the second shape into
            // 1:30.7.4-1+deb12u30.
            return shape.arg(random.bounded(5)).arg(random.bounded(40)).arg(random.bounded(200)).arg(random.bounded(12));
        };
        m_pairs.append({make(), make()});
    }
}

void BenchVersionOrder::compareVersion()
{
    int sum = 0;
    QBENCHMARK {
        for (const auto &pair : std::as_const(m_pairs))
            sum += Utils::compareVersion(pair.first, pair.second) > 0;
    }
    // Holds for any count; it gives the comparisons a result that is used.
    QVERIFY(sum >= 0);
}

QTEST_GUILESS_MAIN(BenchVersionOrder)
#include "bench_versionorder.moc"
